// Writes a block of status bytes into the status image ("Setting Status
// Image..."): the statuses of a loaded project. The command keeps its own
// copy of the 8-bit image; its offset places it. prepare and hasFinished run
// on the main thread, execute on the command thread.
#ifndef ORVANE_ZECMDSETSTATUS_H
#define ORVANE_ZECMDSETSTATUS_H

#include "model/ZeMaskCopy.h"
#include "model/ZembraCommand.h"

class ZeCmdSetStatus : public ZembraCommand {
    Q_OBJECT
public:
    ZeCmdSetStatus(GmModel* model, const QImage& statuses);

    bool prepare() override;  // false without an image session
    void execute() override;
    void hasFinished() override;
    bool modifiesDocument() const override { return false; }
    bool affectsUndoStack() const override { return true; }
    bool isCancellable() const override { return false; }

private:
    ZeMaskCopy statuses_;
    ZeSession* session_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    int result_ = 1;
};

#endif
