#include "model/ZeCmdRedo.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdRedo::ZeCmdRedo(GmModel* model) : ZembraCommand(model, QCoreApplication::translate("ZeCmdRedo", "Redoing...")) {}

bool ZeCmdRedo::prepare()
{
    session_ = model()->imageSmeg()->session();
    return session_ != nullptr;
}

void ZeCmdRedo::execute()
{
    result_ = ZeRedo(session_);
}

void ZeCmdRedo::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
