/*
 * Binds the shared step class to ZeUndo and its progress text.
 */
#include "model/ZeCmdUndo.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdUndo::ZeCmdUndo(GmModel* model)
    : ZeCmdUndoStep(model, QCoreApplication::translate("ZeCmdUndo", "Undoing..."), &ZeUndo)
{
}
