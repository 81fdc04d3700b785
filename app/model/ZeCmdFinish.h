// Releases the engine instance (and every session and status image still
// registered with it). The model forgets its engine in hasFinished.
#ifndef ORVANE_ZECMDFINISH_H
#define ORVANE_ZECMDFINISH_H

#include "model/ZembraCommand.h"

struct ZeEngine;

class ZeCmdFinish : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdFinish(GmModel* model);
    bool prepare() override;  // false without an engine
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    ZeEngine* engine_ = nullptr;
    int status_ = 1;
};

#endif
