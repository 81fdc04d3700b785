// Starts the engine instance of a document. The model's engine is set in
// hasFinished, also when the start failed (then it stays null).
#ifndef ORVANE_ZECMDINIT_H
#define ORVANE_ZECMDINIT_H

#include "model/ZembraCommand.h"

struct ZeEngine;

class ZeCmdInit : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdInit(GmModel* model);
    ~ZeCmdInit() override;
    void execute() override;  // command thread
    void hasFinished() override;
    bool isCancellable() const override { return false; }

private:
    ZeEngine* engine_ = nullptr;
};

#endif
