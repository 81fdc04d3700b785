/*
 * Shuts the engine down on the command thread, then makes the model and the status array let go of
 * it.
 */
#include "model/ZeCmdFinish.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"

#include <QCoreApplication>

#include "zembra.h"

ZeCmdFinish::ZeCmdFinish(GmModel* model)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdFinish", "Finishing..."))
{
}

bool ZeCmdFinish::prepare()
{
    engine_ = model()->engine();
    return engine_ != nullptr;
}

void ZeCmdFinish::execute()
{
    status_ = ZeFinish(engine_);
}

void ZeCmdFinish::hasFinished()
{
    model()->engineEnded();
    // The engine freed every status image: nothing may wrap one any more.
    if (model()->statusArray()->engineStatusImage())
        model()->setStatusImageFromEngine(nullptr);
    // Comes last so that the model is cleaned up even when finishing reported an error.
    throwOnEngineError(status_);
}
