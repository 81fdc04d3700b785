#include "model/PolyRegion.h"

#include "model/GmModel.h"

PolyRegion::PolyRegion(const QPointF& first) : polygon_(first, ov::Polygon::Closed)
{
    GmModel::instance()->addRegion(this);
}

PolyRegion::PolyRegion(const QVariant& map)
    : GmRegion(map.toMap().value(QStringLiteral("GmRegion"))), polygon_(map.toMap().value(QStringLiteral("poly_")))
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
