/*
 * Wraps a rectangle that snaps to working pixels as a patch and converts it to and from a nested
 * map.
 */
#include "model/RectRegion.h"

#include "model/GmModel.h"

RectRegion::RectRegion(GmModel* model, const QPointF& corner) : GmRegion(model), rectangle_(model, corner, true)
{
    model->addRegion(this);
}

RectRegion::RectRegion(GmModel* model, const QVariant& map)
    : GmRegion(model, map.toMap().value(QStringLiteral("GmRegion"))),
      rectangle_(model, map.toMap().value(QStringLiteral("rectangle_")), true)
{
}

RectRegion::~RectRegion() = default;

QVariant RectRegion::toVariant() const
{
    QVariantMap map;
    // PolyRegion writes 1 under this key, so the number tells the two kinds of saved patch apart.
    map.insert(QStringLiteral("type"), 0);
    map.insert(QStringLiteral("GmRegion"), regionVariant());
    map.insert(QStringLiteral("rectangle_"), rectangle_.toVariant());
    return map;
}
