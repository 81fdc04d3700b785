/*
 * Turns clicks, moves and Escape into edits of a polygon that the subclass creates, finishes or
 * aborts. The drawing_ flag tells whether one is in progress, and the polygon itself is fetched
 * through polygon() for each event, since it may be gone.
 */
#include "workspace/PolygonTool.h"

#include "model/Polygon.h"
#include "workspace/BitmapCursor.h"

#include <QMouseEvent>

PolygonTool::PolygonTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon,
                         const QString& shortcutText, const QString& tipText, QActionGroup* actionGroup,
                         QWidget* actionHost, ToolOptions* optionsPanel)
    : GmTool(model, name, displayName, icon, shortcutText, tipText, actionGroup, actionHost, nullptr, optionsPanel),
      polygonCursor_(makeBitmapCursor(5, 16, QStringLiteral(":images/curs_data_poly.png"),
                                      QStringLiteral(":images/curs_mask_poly.png")))
{
}

PolygonTool::~PolygonTool() = default;

QCursor PolygonTool::cursor() const
{
    return polygonCursor_ ? *polygonCursor_ : QCursor(Qt::CrossCursor);
}

void PolygonTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!drawing_) {
        beginPolygon(p);
        drawing_ = true;
    }
    if (ov::Polygon* shape = polygon()) {
        // The rubber-band point may already lie where the click falls, so repeated end points are
        // dropped before the new one is added.
        shape->dropRepeatedEndPoints();
        shape->addPoint(p);
    }
}

void PolygonTool::mouseMove(QMouseEvent*, const ImagePointF& p)
{
    if (!drawing_)
        return;
    if (ov::Polygon* shape = polygon())
        shape->moveLastPoint(p);
}

void PolygonTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton || !drawing_)
        return;
    if (ov::Polygon* shape = polygon()) {
        shape->dropRepeatedEndPoints();
        shape->addPoint(p);
    }
    // Cleared before finishPolygon, so a tool change made from there reaches deactivate with no
    // drawing to abort.
    drawing_ = false;
    finishPolygon();
}

void PolygonTool::cancel()
{
    if (!drawing_) {
        GmTool::cancel();
        return;
    }
    ov::Polygon* shape = polygon();
    // Three points become two, a corner and the rubber band; the next Escape finds two and aborts.
    if (shape && shape->points().size() > 2) {
        shape->removeLastPoint();
        return;
    }
    abortPolygon();
    drawing_ = false;
    leftButton().reset();
}

void PolygonTool::activate(GmTool*)
{
    leftButton().reset();
}

void PolygonTool::deactivate(GmTool*)
{
    if (drawing_) {
        abortPolygon();
        drawing_ = false;
    }
    leftButton().reset();
}

void PolygonTool::abort()
{
    // Does not call abortPolygon, because the polygon has already gone with its owner.
    drawing_ = false;
}
