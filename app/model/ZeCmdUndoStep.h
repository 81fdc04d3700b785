// One undo or redo step of the engine's status editing: the shared body of
// ZeCmdUndo and ZeCmdRedo. prepare and hasFinished run on the main thread,
// execute on the command thread.
#ifndef ORVANE_ZECMDUNDOSTEP_H
#define ORVANE_ZECMDUNDOSTEP_H

#include "model/ZembraCommand.h"

struct ZeSession;

class ZeCmdUndoStep : public ZembraCommand {
    Q_OBJECT
public:
    bool prepare() override;  // false without an image session
    void execute() override;
    void hasFinished() override;
    bool isCancellable() const override { return false; }
    bool affectsUndoStack() const override { return true; }

protected:
    // `step` is the engine's ZeUndo or ZeRedo.
    ZeCmdUndoStep(GmModel* model, const QString& description, int (*step)(ZeSession*));

private:
    int (*step_)(ZeSession*);
    ZeSession* session_ = nullptr;
    int result_ = 1;
};

#endif
