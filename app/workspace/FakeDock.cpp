#include "workspace/FakeDock.h"

#include "workspace/GmSubWindow.h"

#include <QSplitter>
#include <QVBoxLayout>

FakeDock::FakeDock(QSplitter* splitter) : QWidget(splitter), splitter_(splitter)
{
    setObjectName(QStringLiteral("FakeDock"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch(1);
    hide();
}

FakeDock::~FakeDock()
{
    // Children go after this body, when the layout is already gone.
    for (GmSubWindow* window : findChildren<GmSubWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->dock() == this)
            window->setDock(nullptr);
    }
}

bool FakeDock::holds(GmSubWindow* window) const
{
    return layout_->indexOf(window) >= 0;
}

void FakeDock::addSubWindow(GmSubWindow* window)
{
    if (!holds(window)) {
        layout_->insertWidget(layout_->count() - 1, window, window->isResizable() ? 10000 : 0);
        connect(window, &GmSubWindow::visibilityChanged, this, &FakeDock::childVisibilityChanged,
                Qt::QueuedConnection);
    }
    if (layout_->count() > 1 && isHidden() && window->isVisibleTo(this))
        show();
}

void FakeDock::removeSubWindow(GmSubWindow* window)
{
    if (holds(window)) {
        layout_->removeWidget(window);
        disconnect(window, &GmSubWindow::visibilityChanged, this, &FakeDock::childVisibilityChanged);
    }
    if (layout_->count() == 1 && isVisible())
        hide();
}

void FakeDock::childVisibilityChanged()
{
    bool anyVisible = false;
    int shortfall = 0;
    for (GmSubWindow* window : findChildren<GmSubWindow*>()) {
        if (!window->isVisibleTo(this))
            continue;
        anyVisible = true;
        if (isHidden())
            show();
        shortfall = qMax(shortfall, window->minimumSizeHint().width() - width());
    }
    if (!anyVisible) {
        if (!isHidden())
            hide();
        return;
    }
    if (shortfall > 0 && splitter_) {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() >= 2) {
            sizes[0] -= shortfall;
            sizes[1] += shortfall;
            splitter_->setSizes(sizes);
        }
    }
}
