/*
 * Sorts a widget's releases and double-click events into two signals. The copy in pending_ carries
 * the state: a first release stores it, and the timer later sends it out as singleClick. A double
 * click stops the timer but leaves the copy, which marks the next release as the second one.
 */
#include "workspace/MouseClickFilter.h"

#include <QApplication>
#include <QMouseEvent>

MouseClickFilter::MouseClickFilter(QObject* parent) : QTimer(parent)
{
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, &MouseClickFilter::singleClickTimeout);
}

MouseClickFilter::~MouseClickFilter() = default;

bool MouseClickFilter::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (pending_) {
            // The second release of a double click.
            pending_.reset();
        } else {
            const auto* release = static_cast<const QMouseEvent*>(event);
            // Qt's event ends with its delivery, so the delayed signal needs a copy.
            pending_ = std::make_unique<QMouseEvent>(release->type(), release->localPos(), release->windowPos(),
                                                     release->screenPos(), release->button(), release->buttons(),
                                                     release->modifiers());
            start(QApplication::doubleClickInterval());
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        stop();
        emit doubleClick(static_cast<const QMouseEvent*>(event));
    }
    return QTimer::eventFilter(object, event);
}

void MouseClickFilter::singleClickTimeout()
{
    if (!pending_)
        return;
    // Emptied before the emission, so a release arriving meanwhile starts a new click.
    std::unique_ptr<QMouseEvent> click = std::move(pending_);
    emit singleClick(click.get());
}
