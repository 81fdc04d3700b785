// Reads the image session's undo and redo counts into the model. The
// command thread runs it synchronously on the main thread after every
// command that affects the undo stack (the command thread is idle then).
#ifndef ORVANE_ZECMDNUMAVAILABLEUNDOREDO_H
#define ORVANE_ZECMDNUMAVAILABLEUNDOREDO_H

#include "model/ZembraCommand.h"

struct ZeSession;

class ZeCmdNumAvailableUndoRedo : public ZembraCommand {
    Q_OBJECT
public:
    explicit ZeCmdNumAvailableUndoRedo(GmModel* model);
    bool prepare() override;  // false without an image session
    void execute() override;
    void hasFinished() override;

private:
    ZeSession* session_ = nullptr;
    unsigned undoCount_ = 0;
    unsigned redoCount_ = 0;
};

#endif
