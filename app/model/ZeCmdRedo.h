// One redo step of the engine's status editing ("Redoing..."). prepare and
// hasFinished run on the main thread, execute on the command thread.
#ifndef ORVANE_ZECMDREDO_H
#define ORVANE_ZECMDREDO_H

#include "model/ZembraCommand.h"

struct ZeSession;

class ZeCmdRedo : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdRedo(GmModel* model);

    bool prepare() override;  // false without an image session
    void execute() override;
    void hasFinished() override;
    bool isCancellable() const override { return false; }
    bool affectsUndoStack() const override { return true; }

private:
    ZeSession* session_ = nullptr;
    int result_ = 1;
};

#endif
