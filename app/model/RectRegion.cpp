#include "model/RectRegion.h"

#include "model/GmModel.h"

RectRegion::RectRegion(const QPointF& corner) : rectangle_(corner, true)
{
    GmModel::instance()->addRegion(this);
}

RectRegion::RectRegion(const QVariant& map)
    : GmRegion(map.toMap().value(QStringLiteral("GmRegion"))), rectangle_(map.toMap().value(QStringLiteral("rectangle_")), true)
{
}

RectRegion::~RectRegion() = default;

QVariant RectRegion::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), 0);
    map.insert(QStringLiteral("GmRegion"), regionVariant());
    map.insert(QStringLiteral("rectangle_"), rectangle_.toVariant());
    return map;
}
