// Types that travel inside saved variant maps and need the meta-type system's
// stream operators (a project file streams the whole map).
#ifndef ORVANE_STREAMTYPES_H
#define ORVANE_STREAMTYPES_H

#include <QMetaType>
#include <QPainterPath>

Q_DECLARE_METATYPE(QPainterPath)

// Registers the stream operators of QPainterPath (and makes sure QPolygonF's
// are known). Called once at start-up; calling it again does no harm.
void registerStreamTypes();

#endif
