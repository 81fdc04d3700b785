/*
 * Runs one engine undo or redo call on the image session and refreshes the status display
 * afterwards.
 */
#include "model/ZeCmdUndoStep.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"

ZeCmdUndoStep::ZeCmdUndoStep(GmModel* model, const QString& description, int (*step)(ZeSession*))
    : ZembraCommand(model, description), step_(step)
{
}

bool ZeCmdUndoStep::prepare()
{
    session_ = model()->imageSmeg()->session();
    return session_ != nullptr;
}

void ZeCmdUndoStep::execute()
{
    result_ = step_(session_);
}

void ZeCmdUndoStep::hasFinished()
{
    // Also reached when prepare returned false; result_ is then still 1, which does not throw.
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
