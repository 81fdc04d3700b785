#include "model/ZeCmdInit.h"

#include "model/GmModel.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdInit::ZeCmdInit(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdInit", "Initializing..."))
{
}

void ZeCmdInit::execute()
{
    engine_ = ZeInit();
}

void ZeCmdInit::hasFinished()
{
    model()->setEngine(engine_);
}
