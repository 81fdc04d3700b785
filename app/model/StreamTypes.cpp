/*
 * Registers painter paths and polygons with Qt's meta-type system for streaming inside variants.
 */
#include "model/StreamTypes.h"

#include <QDataStream>
#include <QPolygonF>

void registerStreamTypes()
{
    qRegisterMetaType<QPainterPath>("QPainterPath");
    qRegisterMetaTypeStreamOperators<QPainterPath>("QPainterPath");
    qRegisterMetaType<QPolygonF>("QPolygonF");
}
