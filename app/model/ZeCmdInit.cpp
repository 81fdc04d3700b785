#include "model/ZeCmdInit.h"

#include "model/GmModel.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdInit::ZeCmdInit(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdInit", "Initializing..."))
{
}

// A command dropped after its engine call ran (its thread destroyed with the
// window, or a step failed) never hands the engine over: it is finished here.
ZeCmdInit::~ZeCmdInit()
{
    if (engine_)
        ZeFinish(engine_);
}

void ZeCmdInit::execute()
{
    engine_ = ZeInit();
}

void ZeCmdInit::hasFinished()
{
    model()->setEngine(engine_);
    engine_ = nullptr;
}
