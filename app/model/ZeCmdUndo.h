// One undo step of the engine's status editing ("Undoing...").
#ifndef ORVANE_ZECMDUNDO_H
#define ORVANE_ZECMDUNDO_H

#include "model/ZeCmdUndoStep.h"

class ZeCmdUndo : public ZeCmdUndoStep {
    Q_OBJECT
public:
    explicit ZeCmdUndo(GmModel* model);
};

#endif
