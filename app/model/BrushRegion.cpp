#include "model/BrushRegion.h"

#include "model/GmModel.h"

BrushRegion::BrushRegion(const Brushing& stroke) : brushing_(stroke)
{
    GmModel::instance()->addRegion(this);
}

BrushRegion::BrushRegion(const QVariant& map)
    : GmRegion(map.toMap().value(QStringLiteral("GmRegion"))), brushing_(map.toMap().value(QStringLiteral("brushing_")))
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
