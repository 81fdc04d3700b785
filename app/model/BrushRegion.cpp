/*
 * Wraps a copy of a brush stroke as a patch and saves the base class's map beside the stroke's
 * own, under the same keys that the restoring constructor reads back.
 */
#include "model/BrushRegion.h"

#include "model/GmModel.h"

BrushRegion::BrushRegion(GmModel* model, const Brushing& stroke) : GmRegion(model), brushing_(stroke)
{
    model->addRegion(this);
}

BrushRegion::BrushRegion(GmModel* model, const QVariant& map)
    : GmRegion(model, map.toMap().value(QStringLiteral("GmRegion"))),
      brushing_(model, map.toMap().value(QStringLiteral("brushing_")))
{
}

BrushRegion::~BrushRegion() = default;

QVariant BrushRegion::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), 2);
    map.insert(QStringLiteral("GmRegion"), regionVariant());
    map.insert(QStringLiteral("brushing_"), brushing_.toVariant());
    return map;
}
