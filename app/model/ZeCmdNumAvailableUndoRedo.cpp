/*
 * Asks the engine for the session's undo and redo counts and passes both to the model together.
 */
#include "model/ZeCmdNumAvailableUndoRedo.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdNumAvailableUndoRedo::ZeCmdNumAvailableUndoRedo(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdNumAvailableUndoRedo", "Examining undo stack..."))
{
}

bool ZeCmdNumAvailableUndoRedo::prepare()
{
    session_ = model()->imageSmeg()->session();
    return session_ != nullptr;
}

void ZeCmdNumAvailableUndoRedo::execute()
{
    // A failing query counts as no steps.
    if (ZeNumAvailableUndo(session_, &undoCount_) != ZE_OK)
        undoCount_ = 0;
    // Queried even if the undo query failed, so one failure does not zero the other count.
    if (ZeNumAvailableRedo(session_, &redoCount_) != ZE_OK)
        redoCount_ = 0;
}

void ZeCmdNumAvailableUndoRedo::hasFinished()
{
    model()->setUndoRedoCounts(undoCount_, redoCount_);
}
