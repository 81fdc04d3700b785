#include "model/ZeCmdUndo.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdUndo::ZeCmdUndo(GmModel* model) : ZembraCommand(model, QCoreApplication::translate("ZeCmdUndo", "Undoing...")) {}

bool ZeCmdUndo::prepare()
{
    session_ = model()->imageSmeg()->session();
    return session_ != nullptr;
}

void ZeCmdUndo::execute()
{
    result_ = ZeUndo(session_);
}

void ZeCmdUndo::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
