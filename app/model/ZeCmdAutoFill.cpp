#include "model/ZeCmdAutoFill.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/PointerText.h"
#include "model/SegmentationStuff.h"
#include "options/BlendingStuff.h"

#include <QCoreApplication>

ZeCmdAutoFill::ZeCmdAutoFill(GmModel* model, GmRegion* patch, int fillValue)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdAutoFill", "Auto-Filling...")),
      holder_(patch ? patch->smeg() : nullptr),
      isPatch_(patch != nullptr),
      fillValue_(fillValue),
      blendMaskWidth_(model->imageBlendage()->options.autoBlueWidth)
{
}

QString ZeCmdAutoFill::argsString() const
{
    return pointerText(patchSession_ ? patchSession_ : imageSession_);
}

bool ZeCmdAutoFill::prepare()
{
    imageSession_ = model()->imageSmeg()->session();
    statusImage_ = model()->statusArray()->engineStatusImage();
    if (isPatch_ && holder_)
        patchSession_ = holder_->analysisSession() ? holder_->analysisSession() : holder_->session();
    return imageSession_ && (!isPatch_ || patchSession_);
}

void ZeCmdAutoFill::execute()
{
    // Each step overwrites the result.
    result_ = ZeBeginUndoStep(imageSession_);
    if (patchSession_) {
        result_ = ZeCopyStatusFromParent(patchSession_, statusImage_);
        result_ = ZeAutoFill(patchSession_, statusImage_, nullptr, fillValue_, blendMaskWidth_);
        result_ = ZeCopyStatusToParent(patchSession_, statusImage_);
    } else {
        result_ = ZeAutoFill(imageSession_, statusImage_, nullptr, fillValue_, blendMaskWidth_);
    }
}

void ZeCmdAutoFill::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
