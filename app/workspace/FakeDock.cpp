/*
 * Stacks sub-windows in a scrolling column that serves as a splitter pane and shows itself only
 * while it has a visible window. addSubWindow and removeSubWindow change the column, and
 * visibility signals from the windows lead to childVisibilityChanged, which shows or hides the
 * dock and widens it if needed. The layout ends in a stretch item, so its count is always one more
 * than the number of windows.
 */
#include "workspace/FakeDock.h"

#include "workspace/GmSubWindow.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

FakeDock::FakeDock(QSplitter* splitter) : QWidget(splitter), splitter_(splitter)
{
    setObjectName(QStringLiteral("FakeDock"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("FakeDockColumn"));
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch(1);
    scroll_->setWidget(column_);
    outer->addWidget(scroll_);
    // The column's layout events do not reach the dock by themselves; the filter uses them to
    // refresh the size hint.
    column_->installEventFilter(this);
    hide();
}

FakeDock::~FakeDock()
{
    // Children go after this body, when the layout is already gone.
    for (GmSubWindow* window : column_->findChildren<GmSubWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->dock() == this)
            window->setDock(nullptr);
    }
}

bool FakeDock::holds(GmSubWindow* window) const
{
    return layout_->indexOf(window) >= 0;
}

QSize FakeDock::minimumSizeHint() const
{
    // Horizontal scrolling is off, so anything narrower than the column's minimum would be cut
    // off. The vertical bar takes its width from the same space and is added when shown.
    int width = layout_->minimumSize().width();
    if (scroll_->verticalScrollBar()->isVisibleTo(scroll_))
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return QSize(width, scroll_->minimumSizeHint().height());
}

bool FakeDock::eventFilter(QObject* watched, QEvent* event)
{
    // minimumSizeHint() depends on the column, so the splitter has to be told to ask again.
    if (watched == column_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void FakeDock::addSubWindow(GmSubWindow* window)
{
    if (!holds(window)) {
        // Inserting at count - 1 keeps the stretch last. A factor of 10000 against the stretch's 1
        // gives resizable windows nearly all spare height, while the others get none.
        layout_->insertWidget(layout_->count() - 1, window, window->isResizable() ? 10000 : 0);
        // Queued, so the handler runs from the event loop and sees the state after a series of
        // changes. Connecting only on first insertion avoids duplicate calls.
        connect(window, &GmSubWindow::visibilityChanged, this, &FakeDock::childVisibilityChanged,
                Qt::QueuedConnection);
    }
    // isVisible() would be false for every child of a hidden dock, so visibility is asked relative
    // to the column.
    if (layout_->count() > 1 && isHidden() && window->isVisibleTo(column_))
        show();
}

void FakeDock::removeSubWindow(GmSubWindow* window)
{
    if (holds(window)) {
        layout_->removeWidget(window);
        disconnect(window, &GmSubWindow::visibilityChanged, this, &FakeDock::childVisibilityChanged);
    }
    // A count of 1 means that only the stretch is left.
    if (layout_->count() == 1 && isVisible())
        hide();
}

void FakeDock::childVisibilityChanged()
{
    bool anyVisible = false;
    for (GmSubWindow* window : column_->findChildren<GmSubWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!window->isVisibleTo(column_))
            continue;
        anyVisible = true;
        if (isHidden())
            show();
    }
    if (!anyVisible) {
        if (!isHidden())
            hide();
        return;
    }
    const int shortfall = minimumSizeHint().width() - width();
    if (shortfall > 0 && splitter_) {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() >= 2) {
            // Takes the missing width from the first pane, so the dock must be the second: with
            // sizes 800 and 220 and a minimum of 260, the shortfall of 40 gives 760 and 260.
            sizes[0] -= shortfall;
            sizes[1] += shortfall;
            splitter_->setSizes(sizes);
        }
    }
}
