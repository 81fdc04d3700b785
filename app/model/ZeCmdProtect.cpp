#include "model/ZeCmdProtect.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraThread.h"

#include <QCoreApplication>

ZeCmdProtect::ZeCmdProtect(GmModel* model, GmRegion* patch)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdProtect", "Protecting Patch...", "[ov3]")), patch_(patch)
{
}

bool ZeCmdProtect::prepare()
{
    session_ = model()->imageSmeg()->session();
    statusImage_ = model()->statusArray()->engineStatusImage();
    if (patch_) {
        if (const QImage* mask = patch_->maskImage())
            mask_.assign(*mask);
    }
    return session_ && statusImage_ && !mask_.isEmpty();
}

void ZeCmdProtect::execute()
{
    result_ = ZeSelect(session_, statusImage_, &mask_.selection(), ZE_PROTECTED, 1, 0, 0.0f,
                       &ZembraThread::engineProgressCallback);
}

void ZeCmdProtect::hasFinished()
{
    // Other failures are not checked here (the protection is stamped again
    // on the next reapply), but a refusal is said.
    reportRefusal(result_);
    model()->refreshStatusDisplay();
}
