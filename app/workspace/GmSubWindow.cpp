/*
 * Frames a panel and moves it between two states: a floating tool window owned by the main window,
 * and a plain widget in the dock's column. Slots and events only change the inputs of the
 * visibility rule, and updateVisibility() compares the result with the real state and shows or
 * hides the frame. The resulting show and hide events flow back through event() to the toggle
 * action. The floating geometry is kept in savedGeometry_ across hiding and docking, and setDock()
 * must have been called before the panel can dock.
 */
#include "workspace/GmSubWindow.h"

#include "model/GmModel.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindowLayout.h"
#include "workspace/PanelScrollArea.h"
#include "workspace/TitleButton.h"
#include "workspace/TitleWidget.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSizeGrip>

namespace {
constexpr int MaxWidgetSize = 16777215;
}

GmSubWindow::GmSubWindow(const QString& name, const QString& title, QWidget* actionHost, const QString& shortcutText,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool), mainWindow_(parent)
{
    layout_ = new GmSubWindowLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    titleWidget_ = new TitleWidget(QStringLiteral("Title"), this);
    layout_->addWidget(titleWidget_, 0);
    toggleAction_ = new QAction(this);
    toggleAction_->setCheckable(true);
    // Connected to triggered, not toggled: event() calls setChecked() to mirror the visibility,
    // and that must not change the user's wish.
    connect(toggleAction_, &QAction::triggered, this, &GmSubWindow::toggleViewSlot);
    connect(titleWidget_->closeButton(), &QAbstractButton::clicked, this, &GmSubWindow::closeViewSlot);

    setObjectName(QStringLiteral("DockWidget: ") + name);
    // The title reaches the action and the title bar through changeEvent(), so both must exist by
    // now.
    setWindowTitle(title);
    if (actionHost) {
        if (!shortcutText.isEmpty())
            toggleAction_->setShortcut(QKeySequence(shortcutText));
        actionHost->addAction(toggleAction_);
    }
    if (!shortcutText.isEmpty()) {
        const QString tip = title + QStringLiteral(" (") + shortcutText + QLatin1Char(')');
        setToolTip(tip);
        toggleAction_->setToolTip(tip);
    }
}

GmSubWindow::~GmSubWindow()
{
    if (dock_)
        dock_->removeSubWindow(this);
}

void GmSubWindow::setWidget(QWidget* content)
{
    if (content_) {
        // Takes the old content out without deleting it; a scroll area deletes its previous widget
        // when it is given a new one.
        if (scroll_)
            scroll_->takeWidget();
        else
            layout_->removeWidget(content_);
        content_ = nullptr;
    }
    if (content) {
        content_ = content;
        if (scroll_)
            scroll_->setWidget(content);
        else
            layout_->addWidget(content, 1);
        if (QLayout* inner = content->layout()) {
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(5);
        }
    }
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(5);
}

int GmSubWindow::viewTabs() const
{
    return 63;
}

bool GmSubWindow::restoresVisible() const
{
    return true;
}

void GmSubWindow::updateVisibility()
{
    // The action's enabled state stands for the view tab, as set by viewTabChangedSlot(), so
    // disabling the action also hides the panel here.
    const bool shown = wantedVisible_ && !hiddenByTab_ && toggleAction_->isEnabled();
    // Asks for the frame's own hidden flag rather than isVisible(), which would be false for a
    // docked panel whenever the main window is hidden.
    if (shown == isVisibleTo(parentWidget()))
        return;
    if (shown) {
        // A floating panel has the title bar of its window, so the frame's own one is only for the
        // docked state.
        titleWidget_->setVisible(!isWindow());
        emit visibilityChanged();
        show();
    } else {
        // Only a floating panel has a geometry worth keeping; a docked one is placed by the
        // column.
        if (isWindow())
            savedGeometry_ = saveGeometry();
        hide();
    }
}

void GmSubWindow::setFloating(bool floating, bool restoring)
{
    if (floating) {
        // Already floating: only the visibility may be out of date. A restore goes on regardless,
        // to set up the constraint or the size grip.
        if (!restoring && isWindow()) {
            updateVisibility();
            return;
        }
        if (dock_)
            dock_->removeSubWindow(this);
        // Changing the parent hides the widget, so it has to be shown again below, or by a later
        // update when restoring.
        setParent(mainWindow_, Qt::Tool);
        titleWidget_->hide();
        if (!resizable_) {
            layout_->setSizeConstraint(QLayout::SetFixedSize);
        } else if (!sizeGrip_) {
            sizeGrip_ = new QSizeGrip(this);
            sizeGrip_->resize(sizeGrip_->sizeHint());
            placeSizeGrip();
            sizeGrip_->show();
        }
        if (!restoring) {
            restoreFloatingGeometry();
            updateVisibility();
        }
        return;
    }
    if (dock_) {
        if (!restoring)
            savedGeometry_ = saveGeometry();
        if (!resizable_) {
            // SetFixedSize has pinned the maximum size, and changing the constraint alone would
            // leave it in force; the limit is lifted so that the column can stretch the panel.
            setMaximumSize(MaxWidgetSize, MaxWidgetSize);
            layout_->setSizeConstraint(QLayout::SetDefaultConstraint);
        }
        delete sizeGrip_;
        sizeGrip_ = nullptr;
        setWindowFlags(Qt::Widget);
        // Explicitly hidden, or the dock's layout would show it; the
        // visibility rule decides.
        hide();
        titleWidget_->show();
        dock_->addSubWindow(this);
    }
    if (!restoring)
        updateVisibility();
}

void GmSubWindow::restoreFloatingGeometry()
{
    if (!savedGeometry_.isEmpty()) {
        restoreGeometry(savedGeometry_);
    } else {
        // Without a valid default size the panel keeps its present size and only moves.
        if (defaultSize_.isValid())
            resize(defaultSize_);
        move(defaultPosition_);
    }
    // Read after the geometry is applied: a panel restored 320 wide never hints at less than 320
    // from then on.
    if (keepsWidth_)
        layout_->setMinimumWidthHint(width());
    if (wantedVisible_)
        show();
}

QByteArray GmSubWindow::saveState()
{
    if (isWindow())
        savedGeometry_ = saveGeometry();
    // A panel that never floated or was never saved gives a state of one byte; restoring that
    // leaves the geometry empty and falls back to the default rectangle.
    QByteArray state(1, wantedVisible_ ? char(1) : char(0));
    return state + savedGeometry_;
}

void GmSubWindow::restoreState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    // Cleared first because restoreFloatingGeometry() shows a wanted panel; the saved wish is set
    // only afterwards.
    wantedVisible_ = false;
    savedGeometry_ = state.mid(1);
    restoreFloatingGeometry();
    wantedVisible_ = state.at(0) != 0 && restoresVisible();
}

void GmSubWindow::setResizable(bool resizable)
{
    if (resizable == resizable_)
        return;
    resizable_ = resizable;
    layout_->setSizeConstraint(!resizable_ && isWindow() ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
}

void GmSubWindow::makeShrinkable()
{
    if (scroll_)
        return;
    scroll_ = new PanelScrollArea(this);
    layout_->addWidget(scroll_, 1);
    if (QWidget* content = content_) {
        layout_->removeWidget(content);
        scroll_->setWidget(content);
        // Its move into the scroll area was reported as its removal.
        content_ = content;
    }
}

QSize GmSubWindow::fullSize() const
{
    if (!scroll_)
        return sizeHint();
    // Swaps the scroll area's own hint for that of its whole contents. With a frame hint of
    // 200x300, a scroll hint of 180x260 and a full scroll hint of 180x500, the result is 200x540.
    return sizeHint() - scroll_->sizeHint() + scroll_->fullSizeHint();
}

void GmSubWindow::setPlacedSize(const QSize& size)
{
    if (scroll_ && !resizable_) {
        const QSize full = fullSize();
        const bool whole = size.width() >= full.width() && size.height() >= full.height();
        // The bracket is what the frame needs around the scroll area. For a full size of 200x540
        // with contents of 180x500 it is 20x40, so a given size of 200x400 limits the scroll area
        // to 180x360.
        scroll_->setLimit(whole ? QSize() : size - (full - scroll_->fullSizeHint()));
        // The frame takes its new size now, not at the next layout pass.
        layout_->invalidate();
        layout_->activate();
    }
    if (resizable_)
        resize(size);
}

void GmSubWindow::userShow()
{
    wantedVisible_ = true;
    updateVisibility();
    show();
}

void GmSubWindow::viewTabChangedSlot(ImageView::ViewTab tab)
{
    // The tab is a flag tested against the panel's mask: a mask of 5 (1 and 4) allows tab 4 but
    // not tab 2.
    toggleAction_->setEnabled((int(tab) & viewTabs()) != 0);
    updateVisibility();
}

void GmSubWindow::toggleViewSlot(bool on)
{
    wantedVisible_ = on;
    // An explicit request to show the panel overrides the Tab key's mode, though not the view tab.
    if (on)
        hiddenByTab_ = false;
    updateVisibility();
}

void GmSubWindow::closeViewSlot()
{
    wantedVisible_ = false;
    updateVisibility();
}

bool GmSubWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        userClosed_ = false;
        emit visibilityChanged();
        toggleAction_->setChecked(true);
        break;
    // The wish stays untouched, so a panel hidden by the rule comes back when the rule allows it.
    case QEvent::Hide:
        emit visibilityChanged();
        toggleAction_->setChecked(false);
        break;
    // Unlike a plain hide, closing the window withdraws the wish, so no later update brings the
    // panel back.
    case QEvent::Close:
        userClosed_ = true;
        wantedVisible_ = false;
        emit visibilityChanged();
        toggleAction_->setChecked(false);
        break;
    case QEvent::ChildRemoved:
        // The child may be half destroyed by now, so only its address is compared.
        if (static_cast<QChildEvent*>(event)->child() == content_.data())
            content_ = nullptr;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GmSubWindow::setModelForKeys(GmModel* model)
{
    keysModel_ = model;
}

void GmSubWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapeKeyPressed(event);
    } else if (event->key() == Qt::Key_Backspace) {
        GmModel* model = keysModel_.data();
        if (GmRegion* patch = model ? model->activeRegion() : nullptr)
            model->deleteRegion(patch);
    } else {
        event->ignore();
    }
}

void GmSubWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSizeGrip();
}

void GmSubWindow::placeSizeGrip()
{
    if (!sizeGrip_)
        return;
    const QSize grip = sizeGrip_->size();
    // The grip sits in the bottom corner where lines end: for a frame 300 wide and a grip 16 wide,
    // x is 284, or 0 in a right-to-left layout.
    const int x = isRightToLeft() ? 0 : width() - grip.width();
    sizeGrip_->move(x, height() - grip.height());
}

void GmSubWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        toggleAction_->setText(windowTitle());
        titleWidget_->setTitle(windowTitle());
    }
    QWidget::changeEvent(event);
}
