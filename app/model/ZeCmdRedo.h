// One redo step of the engine's status editing ("Redoing...").
#ifndef ORVANE_ZECMDREDO_H
#define ORVANE_ZECMDREDO_H

#include "model/ZeCmdUndoStep.h"

class ZeCmdRedo : public ZeCmdUndoStep {
    Q_OBJECT
public:
    explicit ZeCmdRedo(GmModel* model);
};

#endif
