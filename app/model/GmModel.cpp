/*
 * Creates and tears down the single document object, installs its images and announces what has to
 * be repainted. Image changes pass through a refreshed display pixmap into rectDirty, whose hint
 * tells content from outlines and whose last argument asks for a shown patch preview to go. The
 * two images are owned here, so installing one deletes its predecessor. Teardown has a fixed
 * order: targets first, then the status array and the engine, and the images last.
 */
#include "model/GmModel.h"

#include "model/ArrowTarget.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"

#include <QAction>
#include <QIcon>

#include <cmath>

namespace {
GmModel* g_model = nullptr;
}

GmModel* GmModel::instance()
{
    if (!g_model)
        g_model = new GmModel;
    return g_model;
}

void GmModel::destroyInstance()
{
    // The pointer is cleared after the delete, so code run by the destructor still finds this
    // model through instance() instead of creating a second one.
    delete g_model;
    g_model = nullptr;
}

bool GmModel::exists()
{
    return g_model != nullptr;
}

GmModel::GmModel()
{
    // The holders are created before anything can ask the model for them.
    g_model = this;
    // Queued signal connections copy their arguments by registered type; zeUndoStackChanged, for
    // one, carries uint32_t.
    qRegisterMetaType<SegmentationStuff>("SegmentationStuff");
    qRegisterMetaType<uint32_t>("uint32_t");
    statusArray_ = new GmStatusArray(this);
    imageBlendage_ = new BlendingStuff;
    imageSmeg_ = new SegmentationStuff(this, nullptr);
    createPatchActions();
}

// Deletes everything the model owns, also what a document left open holds.
GmModel::~GmModel()
{
    // The targets are gathered first because the lists and active pointers are emptied before the
    // deletion, so no destructor can reach a deleted target through them.
    const QList<ArrowTarget*> targets = arrowTargets();
    regions_.clear();
    forcedEdges_.clear();
    activeRegion_ = nullptr;
    activeForcedEdge_ = nullptr;
    qDeleteAll(targets);
    qDeleteAll(pendingDeletions_);
    delete previewRect_;
    delete zoomRect_;
    delete statusArray_;
    statusArray_ = nullptr;
    // The engine must end before the images go, as its session uses the source image's working
    // buffer.
    finishEngineLeftBehind();
    delete imageSmeg_;
    delete imageBlendage_;
    delete sourceImage_;
    delete blendImage_;
}

// A window that goes without its close sequence (an exception, a discarded
// window) never queues the engine's finish: free its sessions and images
// here, once no command can be running.
void GmModel::finishEngineLeftBehind()
{
    if (!engine_)
        return;
    ZembraThread* thread = ZembraThread::instance();
    // A running thread may still be executing a command on the engine, so the engine is then left
    // alone.
    if (thread && thread->isRunning())
        return;
    ZeFinish(engine_);
    engine_ = nullptr;
}

void GmModel::createPatchActions()
{
    // The order must match PatchAction, whose values index actions_ below.
    const char* texts[] = {QT_TR_NOOP("Delete Patch"),
                           QT_TR_NOOP("Delete Forced Edge"),
                           QT_TR_NOOP("Erase Mask in Patch"),
                           QT_TR_NOOP("Protect Patch"),
                           QT_TR_NOOP("Auto-Fill Patch with &Keep"),
                           QT_TR_NOOP("Auto-Fill Patch with &Delete"),
                           QT_TR_NOOP("Preview Cut-out in Patch")};
    for (int i = 0; i < 7; ++i) {
        actions_[i] = new QAction(tr(texts[i]), this);
        actions_[i]->setEnabled(false);
    }
    actions_[ProtectAction]->setCheckable(true);
    actions_[PreviewAction]->setIcon(QIcon(QStringLiteral(":images/tool_mark_preview.png")));
    connect(actions_[DeletePatchAction], &QAction::triggered, this, &GmModel::deleteActiveRegionSlot);
    connect(actions_[ProtectAction], &QAction::triggered, this, &GmModel::protectActiveRegionSlot);
    connect(actions_[PreviewAction], &QAction::triggered, this, &GmModel::testRenderActiveRegionSlot);
    connect(actions_[DeleteForcedEdgeAction], &QAction::triggered, this, &GmModel::deleteActiveForcedEdgeSlot);
    connect(actions_[EraseMaskAction], &QAction::triggered, this, &GmModel::clearMaskInActiveRegionSlot);
    connect(actions_[FillWithKeepAction], &QAction::triggered, this, &GmModel::autoFillWithKeepSlot);
    connect(actions_[FillWithDeleteAction], &QAction::triggered, this, &GmModel::autoFillWithDeleteSlot);
}

int GmModel::resolutionFor(unsigned pixelCount)
{
    const unsigned limit = 4000000u;
    if (pixelCount <= limit)
        return 1;
    // The count is divided by each factor and the first result within the limit wins: 10,000,000
    // pixels give 5,000,000 at 2, which is too many, and 2,500,000 at 4, so the factor is 4. When
    // neither fits, as with 20,000,000, it is 8.
    for (int f : {2, 4})
        if (pixelCount / unsigned(f) <= limit)
            return f;
    return 8;
}

int WorkingFactorChoice::factorFor(int width, int height) const
{
    return bySize ? GmModel::resolutionFor(unsigned(width) * unsigned(height)) : current;
}

void GmModel::chooseResolution(unsigned pixelCount)
{
    const int factor = resolutionFor(pixelCount);
    const int old = resolution_;
    resolution_ = factor;
    emit resolutionChanged(old, factor);
}

void GmModel::setSourceImage(OvSourceImage* image)
{
    // Setting the installed image again must not delete it.
    if (image == sourceImage_)
        return;
    delete sourceImage_;
    sourceImage_ = image;
    if (image)
        image->setModel(this);
    emit tellImageChanged(image);
}

void GmModel::setBlendImage(OvSourceImage* image)
{
    if (image == blendImage_)
        return;
    delete blendImage_;
    blendImage_ = image;
    if (image)
        image->setModel(this);
}

void GmModel::addStroke(GmBrushing* stroke)
{
    strokes_.append(stroke);
}

void GmModel::removeStroke(GmBrushing* stroke)
{
    strokes_.removeAll(stroke);
}

void GmModel::setUndoRedoCounts(uint32_t undo, uint32_t redo)
{
    if (undo != UnchangedCount)
        undoCount_ = undo;
    if (redo != UnchangedCount)
        redoCount_ = redo;
    // The arguments go out as passed, so a listener can receive UnchangedCount and must not take
    // it for a count.
    emit zeUndoStackChanged(undo, redo);
}

void GmModel::setEngine(ZeEngine* engine)
{
    engine_ = engine;
    initPending_ = false;
}

ZeImageBlock GmModel::workingImageBlock() const
{
    if (!sourceImage_ || !sourceImage_->isValid())
        return ZeImageBlock();
    // The working image keeps its buffer while a session uses it.
    return imageBlock(sourceImage_->workspaceImage());
}

QColor GmModel::colourAt(const ImagePointF& point) const
{
    if (!sourceImage_)
        return QColor(Qt::black);
    const QPointF working = imageToWorkspacePoint(point, resolution_);
    // Rounding down sends -0.5 to -1, outside the image; a plain cast to int would give 0 and read
    // an edge pixel.
    const double x = std::floor(working.x()), y = std::floor(working.y());
    const QImage image = sourceImage_->workspaceImage();
    // Negating the whole test also rejects NaN, which fails every comparison in it.
    if (!(x >= 0 && y >= 0 && x < image.width() && y < image.height()))
        return QColor(Qt::black);
    return image.pixelColor(int(x), int(y));
}

void GmModel::revertBlendImage()
{
    if (!sourceImage_ || !blendImage_)
        return;
    blendImage_->copyPixelsFrom(*sourceImage_);
    for (ArrowTarget* target : regions_) {
        Shape* shape = target->shape();
        if (shape && shape->pixelState())
            shape->pixelState()->setSaved(false);
    }
}

void GmModel::signalDirtyImageSlot(PatchPreviewWanted preview)
{
    if (!sourceImage_)
        return;
    sourceImage_->refreshPixmap();
    emit rectDirty(ImageRectF(QRectF(sourceImage_->displayPixmap().rect())), DirtyImageContent, preview);
}

void GmModel::signalDirtyImageSlot()
{
    signalDirtyImageSlot(NoPatchPreview);
}

void GmModel::signalDirtyOutputImageSlot()
{
    if (!blendImage_)
        return;
    blendImage_->setDisplayStale();
    blendImage_->refreshPixmap();
    emit rectDirty(ImageRectF(QRectF(blendImage_->displayPixmap().rect())), DirtyImageContent, NoPatchPreview);
    emit cutoutChanged(blendImage_->fullImage());
}

void GmModel::dirtyRectSlot(const ImageRectF& rect)
{
    emit rectDirty(rect, DirtyImageContent, NoPatchPreview);
}

void GmModel::emitTargetDirtyRects(const ImageRectF& oldBounds, const ImageRectF& newBounds)
{
    // A negative side means no bounds, while a zero side still counts, as for a perfectly
    // horizontal outline.
    const bool oldValid = oldBounds.width() >= 0 && oldBounds.height() >= 0;
    const bool newValid = newBounds.width() >= 0 && newBounds.height() >= 0;
    if (!oldValid) {
        if (newValid)
            emit rectDirty(newBounds, DirtyOutline, NoPatchPreview);
        return;
    }
    if (!newValid) {
        emit rectDirty(oldBounds, DirtyOutline, NoPatchPreview);
        return;
    }
    // Overlapping bounds go out as one rectangle: spans 0 to 10 and 5 to 15 become 0 to 15.
    // Separate ones go out singly, so the gap between them is not marked dirty.
    if (oldBounds.intersects(newBounds)) {
        emit rectDirty(ImageRectF(oldBounds.united(newBounds)), DirtyOutline, NoPatchPreview);
    } else {
        emit rectDirty(oldBounds, DirtyOutline, NoPatchPreview);
        emit rectDirty(newBounds, DirtyOutline, NoPatchPreview);
    }
}

void GmModel::dirtyActiveRegion()
{
    Shape* shape = activeRegion_ ? activeRegion_->shape() : nullptr;
    // Without an active patch, or when it has no shape, the whole source image is refreshed and
    // announced, with no request to remove a preview.
    if (shape)
        emit rectDirty(ImageRectF(shape->boundingRect()), DirtyImageContent, WithPatchPreview);
    else
        signalDirtyImageSlot(NoPatchPreview);
}
