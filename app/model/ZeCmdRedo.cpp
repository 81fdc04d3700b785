/*
 * Hands ZeRedo to ZeCmdUndoStep, which this class otherwise leaves unchanged.
 */
#include "model/ZeCmdRedo.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdRedo::ZeCmdRedo(GmModel* model)
    : ZeCmdUndoStep(model, QCoreApplication::translate("ZeCmdRedo", "Redoing..."), &ZeRedo)
{
}
