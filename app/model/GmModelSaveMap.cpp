// GmModel: the document as a variant tree (a project's contents) and back.
#include "model/GmModel.h"

#include "model/BrushRegion.h"
#include "model/DocumentHooks.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"

QVariant GmModel::toVariant(PendingPng::Timing png) const
{
    QVariantMap map;
    if (sourceImage_)
        map.insert(QStringLiteral("segImg_"), sourceImage_->toVariant(png));
    if (blendImage_)
        map.insert(QStringLiteral("blendImg_"), blendImage_->toVariant(png));
    map.insert(QStringLiteral("imageBlendage_"), imageBlendage_->toVariant());
    QVariantList targets;
    if (resolutionBefore_.statusImage) {
        // A change of resolution under way: until it is final the document
        // is the one it goes back to, kept aside untouched.
        const ResolutionBefore& before = resolutionBefore_;
        const ZeImage* kept = before.statusImage;
        QImage statuses(kept->pixels, kept->width, kept->height, kept->rowBytes, QImage::Format_Indexed8);
        statuses.setColorTable(GmStatusArray::statusColourTable());
        map.insert(QStringLiteral("statusArray_"), statuses.copy());
        QVariantMap smeg = imageSmeg_->toVariant().toMap();
        smeg.insert(QStringLiteral("edos_"), before.options);
        map.insert(QStringLiteral("imageSmeg_"), smeg);
        map.insert(QStringLiteral("resolution_"), before.factor);
        // Brush patches belong to a session: the new one's are not the
        // document's yet, the kept ones still are.
        for (ArrowTarget* target : arrowTargets())
            if (!target->isBrushRegion())
                targets.append(target->toVariant());
        targets.append(before.brushPatches);
    } else {
        // A snapshot: the engine owns the buffer the status array wraps.
        map.insert(QStringLiteral("statusArray_"), statusArray_->statusImage().copy());
        map.insert(QStringLiteral("imageSmeg_"), imageSmeg_->toVariant());
        map.insert(QStringLiteral("resolution_"), resolution_);
        for (ArrowTarget* target : arrowTargets())
            targets.append(target->toVariant());
    }
    map.insert(QStringLiteral("arrowTargetList"), targets);
    return map;
}

bool GmModel::readableDuringChange() const
{
    // While the new session waits, commands of before may still run: they
    // write the statuses kept aside, unless none ran when the change began
    // (what waits then only ends the patches' sessions).
    if (resolutionPhase_ == ResolutionSettled || !resolutionBefore_.statusImage ||
        (waiting_ && !resolutionBefore_.quiet))
        return false;
    const ZembraThread* thread = ZembraThread::instance();
    return !thread || thread->countQueued<ZeCmdGenerateMask>() == 0;
}

ArrowTarget* createArrowTarget(GmModel* model, const QVariant& map)
{
    switch (map.toMap().value(QStringLiteral("type")).toInt()) {
    case 0:
        return new RectRegion(model, map);
    case 1:
        return new PolyRegion(model, map);
    case 2:
        return new BrushRegion(model, map);
    case 3:
        return new ForcedEdge(model, map);
    default:
        return nullptr;
    }
}

bool GmModel::fromVariant(const QVariant& document, DocumentMapCheck::Images images)
{
    const QVariantMap map = document.toMap();
    const int factor = map.value(QStringLiteral("resolution_")).toInt();
    // A damaged factor would divide by zero in the working-image sizes.
    if (factor != 1 && factor != 2 && factor != 4 && factor != 8)
        return false;
    if (factor != resolution_) {
        const int old = resolution_;
        resolution_ = factor;
        emit resolutionChanged(old, factor);
    }
    if (!DocumentHooks::isHandOver()) {
        setSourceImage(images.source ? images.source.release() : new OvSourceImage(map.value(QStringLiteral("segImg_"))));
        setBlendImage(images.blend ? images.blend.release()
                                   : new OvSourceImage(map.value(QStringLiteral("blendImg_"))));
    }
    statusArray_->setPendingStatusImage(map.value(QStringLiteral("statusArray_")).value<QImage>());

    delete imageSmeg_;
    imageSmeg_ = new SegmentationStuff(this, map.value(QStringLiteral("imageSmeg_")), nullptr);
    delete imageBlendage_;
    imageBlendage_ = new BlendingStuff(map.value(QStringLiteral("imageBlendage_")));

    for (const QVariant& entry : map.value(QStringLiteral("arrowTargetList")).toList()) {
        ArrowTarget* target = createArrowTarget(this, entry);
        if (!target)
            continue;
        if (GmRegion* region = target->asRegion())
            addRegion(region);
        else
            addForcedEdge(target);
    }
    if (setImages(GmSession::PreserveSettings, OpenedProject, nullptr, nullptr))
        return true;
    // Nothing half-restored stays: no session refers to these yet.
    statusArray_->setPendingStatusImage(QImage());
    qDeleteAll(regions_);
    regions_.clear();
    qDeleteAll(forcedEdges_);
    forcedEdges_.clear();
    return false;
}
