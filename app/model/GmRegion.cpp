/*
 * Drives a patch's engine work by submitting commands to the model: a sub-session is begun, the
 * patch is analysed and protected if its settings ask for it, and the session is ended again. An
 * edit ends the old work before it begins the new, so the order of submission matters. The patch's
 * mask is rendered on demand and cached in the shape's pixel state, from which the engine's record
 * is also taken. Without a model the commands are skipped, though flags and counts are still kept.
 */
#include "model/GmRegion.h"

#include "model/GmModel.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZeCmdBeginSubSession.h"
#include "model/ZeCmdEndSession.h"
#include "model/ZeCmdProtect.h"
#include "model/ZembraThread.h"

#include <QBrush>
#include <QPen>

#include "zembra.h"

namespace {

std::function<void(GmRegion*)>& previewHandler()
{
    // One handler serves all patches. As a local static it is constructed on first use, so it can
    // be set at any point of start-up.
    static std::function<void(GmRegion*)> handler;
    return handler;
}

}  // namespace

GmRegion::GmRegion(GmModel* model) : ArrowTarget(model), smeg_(new SegmentationStuff(model, this)) {}

// The keys have to match those regionVariant writes. An absent key yields an invalid QVariant, so
// a map without "isProtected_" gives an unprotected patch.
GmRegion::GmRegion(GmModel* model, const QVariant& part)
    : ArrowTarget(model), smeg_(new SegmentationStuff(model, part.toMap().value(QStringLiteral("smeg_")), this)),
      blending_(part.toMap().value(QStringLiteral("blendage_"))),
      protected_(part.toMap().value(QStringLiteral("isProtected_")).toBool())
{
}

GmRegion::~GmRegion()
{
    delete smeg_;
}

bool GmRegion::isActive() const
{
    return model_ && model_->activeRegion() == this;
}

void GmRegion::activate()
{
    if (model_)
        model_->setActiveRegion(this, 1);
}

void GmRegion::deactivate()
{
    if (isActive())
        model_->setActiveRegion(nullptr, 1);
}

void GmRegion::edited()
{
    ++editCount_;
    ZembraThread* thread = ZembraThread::instance();
    if (thread && smeg_->runningAnalysis())
        thread->cancelCommand(smeg_->runningAnalysis());
    // Null keeps the patch alive, since resetForSession below begins its engine work again.
    endEngineWork(nullptr);
    if (model_)
        model_->setActiveRegion(this, 1);
    resetForSession();
}

void GmRegion::resetForSession()
{
    GmModel* model = model_;
    if (!model)
        return;
    // Submitted first, because the analysis and the protection that follow belong to the
    // sub-session it begins. Null means that no brush stroke comes with it.
    model->submit(new ZeCmdBeginSubSession(model, this, nullptr));
    if (smeg_->isChecked())
        smeg_->analyse();
    if (protected_)
        protect();
}

void GmRegion::endEngineWork(GmRegion* toDelete)
{
    smeg_->outlines().clear();
    GmModel* model = model_;
    if (!model)
        return;
    model->signalDirtyImageSlot(NoPatchPreview);
    // The engine's protection is rebuilt without this patch for the moment.
    if (protected_) {
        // The flag is lowered directly, since setProtected would also announce a change. It is
        // raised again at once, so that resetForSession still finds the patch protected and
        // regionVariant saves it as such.
        protected_ = false;
        model->reapplyProtections();
        protected_ = true;
    }
    if (toDelete) {
        ZembraThread* thread = ZembraThread::instance();
        // With a closed queue nothing takes the patch over; deleteRegion makes the same test and
        // keeps it for later.
        if (thread && thread->isOpen())
            model->submit(new ZeCmdEndSession(model, toDelete));
        return;
    }
    model->submit(new ZeCmdEndSession(model, smeg_, shape()));
}

void GmRegion::previewTarget()
{
    if (previewHandler())
        previewHandler()(this);
}

void GmRegion::setPreviewHandler(std::function<void(GmRegion*)> handler)
{
    previewHandler() = std::move(handler);
}

void GmRegion::startSubSession(GmBrushing* stroke)
{
    GmModel* model = model_;
    if (!model)
        return;
    model->submit(new ZeCmdBeginSubSession(model, this, stroke));
    // A patch that has not been added to the model yet gets its sub-session but does not become
    // the active one.
    if (model->hasTarget(this))
        activate();
}

void GmRegion::protect()
{
    GmModel* model = model_;
    if (!model)
        return;
    model->submit(new ZeCmdProtect(model, this));
}

void GmRegion::setProtected(bool on)
{
    // Stored before anything is rebuilt, so reapplyProtections already sees the new state, and
    // kept even without a model.
    protected_ = on;
    if (!model_)
        return;
    if (on)
        protect();
    else
        model_->reapplyProtections();
    emit model_->protectionChanged(this);
}

QVariant GmRegion::regionVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("smeg_"), smeg_->toVariant());
    map.insert(QStringLiteral("blendage_"), blending_.toVariant());
    map.insert(QStringLiteral("isProtected_"), protected_);
    return map;
}

void GmRegion::setEdgesFromSession(const ZeSession* session)
{
    Shape* s = shape();
    if (!s)
        return;
    s->setEdges(session);
    if (model_)
        emit model_->rectDirty(s->boundingRect(), DirtyShape);
}

const QImage* GmRegion::maskImage()
{
    Shape* s = shape();
    if (!s || !s->pixelState())
        return nullptr;
    PixelState* state = s->pixelState();
    // Rendered only while the pixel state holds no mask; later calls return the cached one.
    // Without a pen, just the filled area counts.
    if (!state->mask())
        state->setMask(*s, Qt::NoPen, QBrush(Qt::color1));
    return state->mask();
}

bool GmRegion::engineMask(ZeSelection* selection)
{
    // Called for its effect too: it makes sure the mask is rendered before the engine's record of
    // it is requested.
    if (!maskImage())
        return false;
    const OffsetImageBlock* block = shape()->pixelState()->engineMask();
    // On failure the caller's selection stays untouched. On success it points at the block's
    // pixels instead of copying them, so it is valid only as long as the pixel state keeps that
    // block.
    if (!block || !block->block.pixels)
        return false;
    *selection = ZeSelection{block->x, block->y, block->block.width, block->block.height, block->block.rowBytes, 0,
                             static_cast<const unsigned char*>(block->block.pixels)};
    return true;
}
