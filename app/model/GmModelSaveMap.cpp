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
#include "values/BlendingStuff.h"

QVariant GmModel::toVariant(PendingPng::Timing png) const
{
    QVariantMap map;
    if (sourceImage_)
        map.insert(QStringLiteral("segImg_"), sourceImage_->toVariant(png));
    if (blendImage_)
        map.insert(QStringLiteral("blendImg_"), blendImage_->toVariant(png));
    // A snapshot: the engine owns the buffer the status array wraps.
    map.insert(QStringLiteral("statusArray_"), statusArray_->statusImage().copy());
    map.insert(QStringLiteral("imageSmeg_"), imageSmeg_->toVariant());
    map.insert(QStringLiteral("imageBlendage_"), imageBlendage_->toVariant());
    map.insert(QStringLiteral("resolution_"), resolution_);
    QVariantList targets;
    for (ArrowTarget* target : arrowTargets())
        targets.append(target->toVariant());
    map.insert(QStringLiteral("arrowTargetList"), targets);
    return map;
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
