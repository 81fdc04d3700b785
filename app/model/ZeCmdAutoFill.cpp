/*
 * Fills unassigned statuses as one undo step. prepare collects the sessions and the status image,
 * execute makes the engine calls with them, and hasFinished reports the result and refreshes the
 * display. For a patch the fill runs between copying the statuses from the parent and copying them
 * back.
 */
#include "model/ZeCmdAutoFill.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/PointerText.h"
#include "model/SegmentationStuff.h"
#include "values/BlendingStuff.h"

#include <QCoreApplication>

// The blend mask width is read now, so a later change of the option does not reach a queued
// command.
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
    // The patch's analysis session is preferred; its editing session serves when there is none.
    if (isPatch_ && holder_)
        patchSession_ = holder_->analysisSession() ? holder_->analysisSession() : holder_->session();
    // isPatch_ outlives the holder: if the holder goes while the command is queued, this fails
    // instead of filling the whole image.
    return imageSession_ && (!isPatch_ || patchSession_);
}

void ZeCmdAutoFill::execute()
{
    // The first failure ends the command and is what it reports: a patch's
    // statuses are not copied back after its fill failed.
    result_ = ZeBeginUndoStep(imageSession_);
    if (patchSession_) {
        if (result_ == ZE_OK)
            result_ = ZeCopyStatusFromParent(patchSession_, statusImage_);
        if (result_ == ZE_OK)
            result_ = ZeAutoFill(patchSession_, statusImage_, nullptr, fillValue_, blendMaskWidth_);
        if (result_ == ZE_OK)
            result_ = ZeCopyStatusToParent(patchSession_, statusImage_);
    } else if (result_ == ZE_OK) {
        result_ = ZeAutoFill(imageSession_, statusImage_, nullptr, fillValue_, blendMaskWidth_);
    }
}

void ZeCmdAutoFill::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
