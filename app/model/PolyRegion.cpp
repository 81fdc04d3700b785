/*
 * Wraps a closed polygon as a patch and converts it to and from a nested map.
 */
#include "model/PolyRegion.h"

#include "model/GmModel.h"

PolyRegion::PolyRegion(GmModel* model, const QPointF& first)
    : GmRegion(model), polygon_(model, first, ov::Polygon::Closed)
{
    // Joining the list happens here only for new patches; a patch restored from a map must not add
    // itself too.
    model->addRegion(this);
}

PolyRegion::PolyRegion(GmModel* model, const QVariant& map)
    : GmRegion(model, map.toMap().value(QStringLiteral("GmRegion"))),
      polygon_(model, map.toMap().value(QStringLiteral("poly_")))
{
}

PolyRegion::~PolyRegion() = default;

QVariant PolyRegion::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), 1);
    map.insert(QStringLiteral("GmRegion"), regionVariant());
    map.insert(QStringLiteral("poly_"), polygon_.toVariant());
    return map;
}
