/*
 * Turns a left press just outside the display into a drag that enters the display across its edge.
 * The press picks the band and is kept from its target; later moves and the left release are
 * mapped to the display's coordinates and sent on as copies. Between those events edgeDrag_
 * carries the state, and without it events pass through and only the cursor changes. Global
 * positions are used throughout because the watched widgets have different origins.
 */
#include "options/colour/CWSMouseEventFilter.h"

#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {
constexpr int Band = 20;
}

CWSMouseEventFilter::CWSMouseEventFilter(ColourWorkspace* workspace) : QObject(workspace), workspace_(workspace) {}

int CWSMouseEventFilter::bandAt(const QPoint& global) const
{
    const ColourDisplay* display = workspace_->display();
    const QPoint topLeft = display->mapToGlobal(QPoint(0, 0));
    const int L = topLeft.x(), T = topLeft.y(), W = display->width(), H = display->height();
    const int x = global.x(), y = global.y();
    if (T <= y && y < T + H) {
        // The display's own first column belongs to the left band, while the right band starts
        // just past its last column. With L = 100 and W = 256 the bands are 81 to 100 and 356 to
        // 375, 20 columns each.
        if (L - Band < x && x <= L)
            return ColourDisplay::LeftEdge;
        if (L + W <= x && x < L + W + Band)
            return ColourDisplay::RightEdge;
    }
    // The sides were tested first, so the display's top-left pixel counts as the left edge. Points
    // diagonally off a corner are in no band.
    if (display->mode() == ColourDisplay::ColourMap && L <= x && x < L + W) {
        if (T - Band < y && y <= T)
            return ColourDisplay::TopEdge;
        if (T + H <= y && y < T + H + Band)
            return ColourDisplay::BottomEdge;
    }
    return -1;
}

void CWSMouseEventFilter::updateCursor(QWidget* widget, int band)
{
    // The display keeps its own cross cursor.
    if (!widget || widget == workspace_->display())
        return;
    if (band >= 0) {
        widget->setCursor(Qt::CrossCursor);
        inBand_ = true;
    } else if (inBand_) {
        // The arrow is set only after a band had set the cross, so ordinary moves leave the cursor
        // alone.
        widget->setCursor(Qt::ArrowCursor);
        inBand_ = false;
    }
}

void CWSMouseEventFilter::forward(QMouseEvent* event)
{
    ColourDisplay* display = workspace_->display();
    const QPoint local = display->mapFromGlobal(event->globalPos());
    // Points outside are dropped, not clamped to the edge.
    if (!QRect(0, 0, display->width() - 1, display->height() - 1).contains(local))
        return;
    QMouseEvent copy(event->type(), local, event->globalPos(), event->button(), event->buttons(),
                     event->modifiers());
    // The display is watched too, so the copy passes through this filter again. Without the flag
    // it would be forwarded again, without end.
    forwarding_ = true;
    QCoreApplication::sendEvent(display, &copy);
    forwarding_ = false;
}

bool CWSMouseEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (forwarding_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int band = bandAt(mouse->globalPos());
        // Each press starts afresh, so a drag whose release did not arrive cannot carry over.
        edgeDrag_ = false;
        if (mouse->button() != Qt::LeftButton || band < 0)
            return false;
        edgeDrag_ = true;
        // The display does not get the press itself; these two calls tell it where the drag enters
        // and that it began outside.
        workspace_->display()->setEntryEdge(band);
        workspace_->display()->setPressedInside(false);
        if (widget && widget != workspace_->display())
            widget->setCursor(Qt::CrossCursor);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!edgeDrag_) {
            updateCursor(widget, bandAt(mouse->globalPos()));
            return false;
        }
        forward(mouse);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!edgeDrag_ || mouse->button() != Qt::LeftButton)
            return false;
        forward(mouse);
        // Cleared after forwarding, so isEdgeDragging() is still true while the display handles
        // the release.
        edgeDrag_ = false;
        updateCursor(widget, bandAt(mouse->globalPos()));
        return true;
    }
    default:
        return false;
    }
}
