/*
 * Removes specks from the image session's statuses as one undo step. prepare fetches the session
 * and the status image, execute despeckles either the last selection or one fresh selection per
 * requested status, and hasFinished reports the result and refreshes the display.
 */
#include "model/ZeCmdDespeckleSelection.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraThread.h"

#include <QCoreApplication>

#include <algorithm>

// The strength is clamped before it is narrowed to a byte: 300 becomes 255 rather than wrapping to
// 44, and -5 becomes 0.
ZeCmdDespeckleSelection::ZeCmdDespeckleSelection(GmModel* model, int kind, int strength)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdDespeckleSelection", "Cleaning...")),
      kind_(kind),
      strength_((unsigned char)std::min(std::max(strength, 0), 255))
{
}

bool ZeCmdDespeckleSelection::prepare()
{
    session_ = model()->imageSmeg()->session();
    statusImage_ = model()->statusArray()->engineStatusImage();
    return session_ != nullptr;
}

void ZeCmdDespeckleSelection::execute()
{
    // The first failure ends the command and is what it reports: a later
    // step that succeeds must not hide it.
    result_ = ZeBeginUndoStep(session_);
    if (kind_ == 0) {
        if (result_ == ZE_OK)
            result_ = ZeDespeckleSelection(session_, statusImage_, strength_);
        return;
    }
    const ZeSelection whole{session_->x, session_->y, session_->width, session_->height, 0, 0, nullptr};
    for (int status : {ZE_KEEP, ZE_DROP, ZE_BLEND}) {
        if (result_ != ZE_OK)
            return;
        // kind_ is a bit set: 6 handles keep (2) and drop (4) and skips blend (8).
        if (!(kind_ & status))
            continue;
        // Despeckling works on the last selection, so each status has to be selected just before
        // its own pass.
        result_ = ZeSelect(session_, statusImage_, &whole, uint8_t(status), uint8_t(status), 0, 0.0f,
                           &ZembraThread::engineProgressCallback);
        if (result_ == ZE_OK)
            result_ = ZeDespeckleSelection(session_, statusImage_, strength_);
    }
}

void ZeCmdDespeckleSelection::hasFinished()
{
    throwOnEngineError(result_);
    model()->refreshStatusDisplay();
}
