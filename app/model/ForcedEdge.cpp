/*
 * Keeps a polyline and a width and turns them into two forms for the engine: a cached mask and a
 * record of float points. Stamping goes through a select command submitted to the model, while an
 * edit only raises the model's changed flag, so several edits can be followed by a single
 * re-application of the whole list.
 */
#include "model/ForcedEdge.h"

#include "model/GmModel.h"
#include "model/ImageCoords.h"
#include "model/ZeCmdSelect.h"

#include <QBrush>
#include <QPen>

ForcedEdge::ForcedEdge(GmModel* model, const QPointF& first, int width)
    : ArrowTarget(model), polyline_(model, first, ov::Polygon::Open), width_(width)
{
    model->addForcedEdge(this);
}

ForcedEdge::ForcedEdge(GmModel* model, const QVariant& map)
    : ArrowTarget(model), polyline_(model, map.toMap().value(QStringLiteral("poly_"))),
      width_(map.toMap().value(QStringLiteral("width_")).toInt())
{
}

ForcedEdge::~ForcedEdge() = default;

void ForcedEdge::activate()
{
    model_->setActiveForcedEdge(this);
}

void ForcedEdge::deactivate()
{
    // Without this check, deactivating one edge would also clear another edge that is active.
    if (isActive())
        model_->setActiveForcedEdge(nullptr);
}

bool ForcedEdge::isActive() const
{
    return model_ && model_->activeForcedEdge() == this;
}

void ForcedEdge::edited()
{
    if (model_)
        model_->setForcedEdgesChanged(true);
}

void ForcedEdge::resetForSession()
{
    applyToEngine();
}

QVariant ForcedEdge::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), 3);
    map.insert(QStringLiteral("poly_"), polyline_.toVariant());
    map.insert(QStringLiteral("width_"), width_);
    return map;
}

void ForcedEdge::endEngineWork()
{
    polyline_.pixelState()->clear();
}

void ForcedEdge::applyToEngine()
{
    model_->submit(new ZeCmdSelect(model_.data(), this));
}

QImage ForcedEdge::maskImage()
{
    PixelState* state = polyline_.pixelState();
    // Rendered only while none is cached; the pen width is the current factor, so a mask kept
    // across a change of factor would no longer fit.
    if (!state->mask()) {
        QPen pen(QBrush(Qt::color1), model_->resolution(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        state->setMask(polyline_, pen, Qt::NoBrush);
    }
    return state->mask() ? *state->mask() : QImage();
}

const ZeForcedEdgeRecord& ForcedEdge::engineRecord()
{
    const QPolygonF& points = polyline_.points();
    const double f = model_ ? model_->resolution() : 1;
    points_.resize(size_t(points.size()) * 2);
    for (int i = 0; i < points.size(); ++i) {
        const QPointF w = imageToWorkspacePoint(points[i], f);
        points_[2 * size_t(i)] = float(w.x());
        points_[2 * size_t(i) + 1] = float(w.y());
    }
    // The record borrows points_, so it is valid only until the next call or the edge's
    // destruction.
    record_.points = points_.data();
    record_.count = uint32_t(points.size());
    record_.width = float(width_) / float(model_->resolution());
    return record_;
}

void ForcedEdge::reapplyAll(GmModel* model)
{
    // The clear is submitted first; after the stamps it would wipe them out again.
    model->submit(ZeCmdSelect::wholeImage(model, ZE_FORCED_EDGE, ZE_UNASSIGNED));
    for (ArrowTarget* target : model->forcedEdges())
        if (ForcedEdge* edge = target->asForcedEdge())
            edge->applyToEngine();
    model->setForcedEdgesChanged(false);
}
