#include "model/ZeCmdSelect.h"

#include "model/CommandTips.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/PointerText.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"

#include <QBrush>
#include <QCoreApplication>
#include <QPen>

namespace {

bool analysed(const ZeSession* session)
{
    return session && session->outlines;
}

}  // namespace

ZeCmdSelect::ZeCmdSelect(GmModel* model, Form form, const QString& description)
    : ZembraCommand(model, description), form_(form), selection_{0, 0, 0, 0, 0, 0, nullptr}
{
}

ZeCmdSelect::ZeCmdSelect(GmModel* model, GmBrushing* stroke, ZeStatus otherStatus, ZeStatus newStatus,
                         ZeSelectMode mode, float strength, int skipAutoComplex)
    : ZeCmdSelect(model, BrushForm, QCoreApplication::translate("ZeCmdSelect", "Brushing..."))
{
    stroke_.reset(stroke);
    otherStatus_ = otherStatus;
    newStatus_ = newStatus;
    mode_ = mode;
    strength_ = strength;
    skipAutoComplex_ = skipAutoComplex;
    GmRegion* active = model->activeRegion();
    holder_ = active ? active->smeg() : model->imageSmeg();
    blendMaskWidth_ = active ? active->blending().options.autoBlueWidth : model->imageBlendage()->options.autoBlueWidth;
    // The stroke is complete: its mask is rendered once, into the command.
    if (stroke_) {
        const std::unique_ptr<QImage> mask = stroke_->brushing().renderMask(Qt::NoPen, QBrush(Qt::color1));
        if (mask)
            mask_.assign(*mask);
    }
}

ZeCmdSelect::ZeCmdSelect(GmModel* model, GmRegion* patch, ZeStatus otherStatus, ZeStatus newStatus)
    : ZeCmdSelect(model, patch ? PatchForm : WholeImageForm,
                  QCoreApplication::translate("ZeCmdSelect", "Making Selection..."))
{
    patch_ = patch;
    if (patch)
        holder_ = patch->smeg();
    otherStatus_ = otherStatus;
    newStatus_ = newStatus;
}

ZeCmdSelect* ZeCmdSelect::wholeImage(GmModel* model, ZeStatus otherStatus, ZeStatus newStatus)
{
    return new ZeCmdSelect(model, static_cast<GmRegion*>(nullptr), otherStatus, newStatus);
}

ZeCmdSelect* ZeCmdSelect::inPatch(GmModel* model, GmRegion* patch, ZeStatus otherStatus, ZeStatus newStatus)
{
    // A patch deleted before the command was made is no whole-image edit:
    // the command's prepare fails instead.
    auto* command = new ZeCmdSelect(model, patch, otherStatus, newStatus);
    command->form_ = PatchForm;
    return command;
}

ZeCmdSelect::ZeCmdSelect(GmModel* model, ForcedEdge* edge)
    : ZeCmdSelect(model, ForcedEdgeForm, QCoreApplication::translate("ZeCmdSelect", "Creating Forced Edge...", "[ov3]"))
{
    edge_ = edge;
    otherStatus_ = ZE_UNASSIGNED;
    newStatus_ = ZE_FORCED_EDGE;
    // The stamp is the edge as it is now: a move or delete while the command
    // waits changes nothing here (the select tool re-stamps on leaving). The
    // cached mask may predate a move, so it is rendered again.
    if (edge && model->sourceImage()) {
        edge->endEngineWork();
        mask_.assign(edge->maskImage());
    }
}

ZeCmdSelect::~ZeCmdSelect() = default;

QString ZeCmdSelect::argsString() const
{
    return pointerText(session_);
}

bool ZeCmdSelect::prepare()
{
    imageSession_ = model()->imageSmeg()->session();
    statusImage_ = model()->statusArray()->engineStatusImage();
    present_ = model()->statusArray()->statusesPresent();
    switch (form_) {
    case BrushForm: {
        if (!holder_ || mask_.isEmpty())
            return false;
        // The image's holder is always analysed on its own.
        const bool separate = holder_->isChecked() || !holder_->owner();
        if (mode_ != ZE_SELECT_PAINT && separate && !holder_->hasAnalysedSession()) {
            CommandTips::showTip(
                QCoreApplication::translate("ZeCmdSelect", "Use the <b>Apply</b> button to analyze the patch", "[tip,ov3]"));
            return false;
        }
        session_ = (mode_ != ZE_SELECT_PAINT && separate) ? holder_->analysisSession() : holder_->session();
        patchHolder_ = holder_->owner() != nullptr;
        selection_ = mask_.selection();
        break;
    }
    case ForcedEdgeForm:
        if (mask_.isEmpty())
            return false;
        session_ = imageSession_;
        selection_ = mask_.selection();
        break;
    case PatchForm: {
        if (!patch_ || !holder_)
            return false;
        const QImage* mask = patch_->maskImage();
        if (!mask)
            return false;
        mask_.assign(*mask);
        session_ = holder_->session();
        patchHolder_ = true;
        selection_ = mask_.selection();
        break;
    }
    case WholeImageForm:
        session_ = imageSession_;
        if (session_)
            selection_ = ZeSelection{session_->x, session_->y, session_->width, session_->height, 0, 0, nullptr};
        break;
    }
    selects_ = session_ && statusImage_;
    return selects_;
}

void ZeCmdSelect::execute()
{
    if (patchHolder_)
        result_ = ZeCopyStatusFromParent(session_, statusImage_);
    // Forced edges and protection are not undoable: the engine records
    // neither, so they open no undo group.
    const bool undoStep = otherStatus_ != newStatus_ && form_ != ForcedEdgeForm && newStatus_ != ZE_PROTECTED &&
                          otherStatus_ != ZE_PROTECTED;
    if (result_ == ZE_OK && undoStep)
        result_ = ZeBeginUndoStep(imageSession_);
    if (result_ == ZE_OK && selects_) {
        result_ = ZeSelect(session_, statusImage_, &selection_, newStatus_, otherStatus_, mode_, strength_,
                           &ZembraThread::engineProgressCallback);
        // A keep stroke next to drop (or drop next to keep) grows a blend band.
        const bool opposite =
            (newStatus_ == ZE_KEEP && (present_ & ZE_DROP)) || (newStatus_ == ZE_DROP && (present_ & ZE_KEEP));
        if (form_ == BrushForm && result_ == ZE_OK && skipAutoComplex_ == 0 && opposite) {
            result_ = ZeAutoComplex(session_, statusImage_, blendMaskWidth_, &ZembraThread::engineProgressCallback);
            // Without any analysis there is nothing to grow along: no failure.
            if (!analysed(session_) && !analysed(imageSession_))
                result_ = ZE_OK;
        }
    }
    if (patchHolder_ && result_ == ZE_OK)
        result_ = ZeCopyStatusToParent(session_, statusImage_);
}

void ZeCmdSelect::hasFinished()
{
    throwOnEngineError(result_);
    if (result_ == ZE_NOT_ANALYSED)
        CommandTips::setPlainText(QCoreApplication::translate(
            "ZeCmdSelect",
            "Brushing failed because no segmentation was available. Apply some Edge Detection options to create a "
            "segmentation",
            "[tip]"));
    // The next stamp renders the edge's mask anew (the resolution may change).
    if (edge_)
        edge_->endEngineWork();
    model()->refreshStatusDisplay();
}
