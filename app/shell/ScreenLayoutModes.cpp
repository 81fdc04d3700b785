// ScreenLayout: the three screen modes and the Tab key that hides panels.
//
// Normal mode docks the column panels beside the image view and gives the
// window back its normal geometry; the two full-screen modes float them.
// The tool palette keeps two places: docked on the left in normal mode, and
// its floating position in the full-screen modes.
#include "shell/ScreenLayout.h"

#include "shell/ActionTable.h"
#include "shell/ScreenLayoutWindow.h"
#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/ToolPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

std::function<QRect(const QWidget*)>& screenAreaHook()
{
    static std::function<QRect(const QWidget*)> hook;
    return hook;
}

constexpr QDockWidget::DockWidgetFeatures kPaletteFeatures =
    QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;

}  // namespace

void ScreenLayout::setScreenAreaHook(std::function<QRect(const QWidget*)> hook)
{
    screenAreaHook() = std::move(hook);
}

QRect ScreenLayout::availableScreenArea() const
{
    QMainWindow* widget = window_->screenLayoutWidget();
    if (screenAreaHook())
        return screenAreaHook()(widget);
    return QApplication::desktop()->availableGeometry(widget);
}

QRect ScreenLayout::keptWithinArea(QRect rect, const QRect& area)
{
    if (area.contains(rect))
        return rect;
    if (rect.height() > area.height())
        rect.setHeight(area.height());
    if (rect.width() > area.width())
        rect.setWidth(area.width());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    return rect;
}

void ScreenLayout::setGeometryWithinScreen(QRect& rect)
{
    rect = keptWithinArea(rect, availableScreenArea());
    window_->screenLayoutWidget()->setGeometry(rect);
}

void ScreenLayout::setScreenMode(int mode, bool restoring)
{
    if (mode < ScreenNormal || mode > ScreenFull)
        return;
    QMainWindow* widget = window_->screenLayoutWidget();
    // While restoring, the normal geometry and maximized state just read
    // from the settings are the ones to keep, not the restored full-screen
    // window's.
    if (screenMode_ == ScreenNormal && mode != ScreenNormal && !restoring) {
        savedMaximized_ = widget->isMaximized();
        savedNormalGeometry_ = widget->normalGeometry();
        keepNormalLayout();
    }
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    arrangePanelsForScreenMode(mode != ScreenNormal, restoring);
    widget->menuBar()->setVisible(mode != ScreenFull);
    widget->setUpdatesEnabled(false);
    widget->setWindowFlags(mode == ScreenFullWithMenu ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
    if (mode == ScreenFull) {
        widget->setWindowState((widget->windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else {
        widget->setWindowState(widget->windowState() & ~sized);
        if (mode == ScreenFullWithMenu) {
            widget->setGeometry(availableScreenArea());
        } else {
            // A saved layout without a usable normal geometry keeps the
            // geometry the window already has instead of shrinking to nothing.
            if (savedNormalGeometry_.isEmpty())
                savedNormalGeometry_ = widget->geometry();
            setGeometryWithinScreen(savedNormalGeometry_);
            if (savedMaximized_)
                widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
        }
    }
    widget->setUpdatesEnabled(true);
    widget->show();
    if (mode == ScreenNormal && screenMode_ != ScreenNormal)
        restoreNormalLayout();
    keepPanelsAbove();
    QActionGroup* modeGroup = window_->actionTable()->screenModeGroup();
    const QList<QAction*> modes = modeGroup ? modeGroup->actions() : QList<QAction*>();
    if (mode == ScreenFull && modes.size() > ScreenFull)
        TipWindow::showActionTip(modes[ScreenFull]);
    if (mode < modes.size())
        modes[mode]->setChecked(true);
    screenMode_ = mode;
    if (widget->isVisible())
        widget->activateWindow();
    // The patch panels still where the program put them go where the new
    // layout leaves room, once it has settled: the column's panels float in
    // front of them otherwise, or the docked Navigator comes back under them.
    if (!restoring)
        QTimer::singleShot(0, this, &ScreenLayout::placePatchPanels);
}

// The docked parts as the normal mode had them: the palette and the tool
// bars, and the width of the docked column, which floating the panels and
// the full-screen sizes would otherwise change.
void ScreenLayout::keepNormalLayout()
{
    normalDockState_ = window_->screenLayoutWidget()->saveState(UiStateVersion);
    const FakeDock* dock = window_->fakeDock();
    const auto* splitter = dock ? qobject_cast<const QSplitter*>(dock->parentWidget()) : nullptr;
    normalDockWidth_ = splitter && dock->isVisible() && splitter->sizes().size() == 2 ? splitter->sizes().at(1) : -1;
}

void ScreenLayout::restoreNormalLayout()
{
    if (!normalDockState_.isEmpty())
        window_->screenLayoutWidget()->restoreState(normalDockState_, UiStateVersion);
    applyNormalDockWidth();
    // A window manager may show the window at other sizes before the normal
    // one arrives (a maximized window at its normal size first); a short one
    // widens the dock for its scroll bar. The width is applied again after
    // each resize until the user moves the divider or leaves the mode.
    if (QSplitter* splitter = dockSplitter()) {
        watchedSplitter_ = splitter;
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, &ScreenLayout::forgetNormalDockWidth,
                Qt::UniqueConnection);
    }
    QTimer::singleShot(0, this, &ScreenLayout::applyNormalDockWidth);
}

QSplitter* ScreenLayout::dockSplitter() const
{
    FakeDock* dock = window_->fakeDock();
    return dock ? qobject_cast<QSplitter*>(dock->parentWidget()) : nullptr;
}

void ScreenLayout::dockSplitterResized()
{
    // After the splitter has laid out its new size, and again once the
    // column's minimum width follows it (its scroll bar shown or hidden).
    if (normalDockWidth_ >= 0)
        QTimer::singleShot(0, this, [this] {
            if (screenMode_ == ScreenNormal)
                applyNormalDockWidth();
        });
}

void ScreenLayout::forgetNormalDockWidth()
{
    normalDockWidth_ = -1;
}

void ScreenLayout::applyNormalDockWidth()
{
    QSplitter* splitter = dockSplitter();
    if (!splitter || normalDockWidth_ < 0 || splitter->sizes().size() != 2)
        return;
    const QList<int> sizes = splitter->sizes();
    if (sizes[1] != normalDockWidth_)
        splitter->setSizes({sizes[0] + sizes[1] - normalDockWidth_, normalDockWidth_});
}

// New window flags may give the window a new native window, and a
// full-screen window gets a stacking layer of its own. Panels floating over
// it that still name the old native window as theirs are stacked below the
// full-screen window by the window manager: they are mapped again, naming
// the window they belong to now, and raised.
void ScreenLayout::keepPanelsAbove()
{
    QList<QWidget*> floating;
    for (GmSubWindow* panel : window_->subWindows())
        floating.append(panel);
    ToolPalette* palette = window_->toolPalette();
    if (palette && palette->isFloating())
        floating.append(palette);
    QWindow* own = window_->screenLayoutWidget()->windowHandle();
    remappingPanels_ = true;
    for (QWidget* panel : floating) {
        if (!panel->isWindow() || !panel->isVisible())
            continue;
        // The transient hint reaches the window manager when the panel is
        // mapped, with the native window the main window has then.
        panel->hide();
        if (QWindow* handle = panel->windowHandle())
            handle->setTransientParent(own);
        panel->show();
        panel->raise();
    }
    remappingPanels_ = false;
}

// The screen-mode actions and F enter and toggle the screen modes.
void ScreenLayout::connectScreenModeActions()
{
    if (QActionGroup* modeGroup = window_->actionTable()->screenModeGroup()) {
        const QList<QAction*> modes = modeGroup->actions();
        for (int mode = 0; mode < modes.size() && mode <= ScreenFull; ++mode)
            connect(modes[mode], &QAction::triggered, this, [this, mode] { setScreenMode(mode, false); });
    }
    if (QAction* toggle = window_->action(MainWindowActionIds::ToggleScreenModeAction))
        connect(toggle, &QAction::triggered, this, &ScreenLayout::toggleScreenMode);
}

void ScreenLayout::toggleScreenMode()
{
    switch (screenMode_) {
    case ScreenNormal:
        setScreenMode(ScreenFullWithMenu, false);
        break;
    case ScreenFullWithMenu:
        setScreenMode(ScreenFull, false);
        break;
    case ScreenFull:
        setScreenMode(ScreenNormal, false);
        break;
    default:
        break;
    }
}

void ScreenLayout::arrangePanelsForScreenMode(bool full, bool restoring)
{
    if (ToolPalette* palette = window_->toolPalette()) {
        ToolPalette::Placement& placement = palette->placement();
        if (full) {
            if (screenMode_ == ScreenNormal)
                placement.floating = palette->isFloating();
            palette->setAllowedAreas(Qt::NoDockWidgetArea);
            palette->setFeatures(kPaletteFeatures);
            if (!palette->isFloating() || restoring) {
                palette->setFloating(true);
                if (placement.floatingPos != QPoint(-1, -1))
                    palette->move(placement.floatingPos);
            }
        } else {
            if (palette->isFloating() && !restoring)
                placement.floatingPos = palette->pos();
            palette->setAllowedAreas(Qt::LeftDockWidgetArea);
            palette->setFeatures(kPaletteFeatures);
            // Docking makes the palette record its docked position as its
            // floating one; the full-screen place just kept must survive it.
            const QPoint fullScreenPos = placement.floatingPos;
            palette->setFloating(placement.floating);
            placement.floatingPos = fullScreenPos;
        }
    }
    if (FakeDock* dock = window_->fakeDock()) {
        for (GmSubWindow* panel : window_->subWindows())
            panel->setFloating(full, restoring);
        dock->childVisibilityChanged();
    }
}

void ScreenLayout::tabPressed(bool shift)
{
    if (shift)
        tabState_ = tabState_ == TabPanelsHidden ? TabAllShown : TabPanelsHidden;
    else
        tabState_ = tabState_ == TabAllHidden ? TabAllShown : TabAllHidden;
    if (QToolBar* optionsBar = window_->optionsBar())
        optionsBar->setVisible(tabState_ != TabAllHidden);
    if (ToolPalette* palette = window_->toolPalette())
        palette->setHiddenByTab(tabState_ == TabAllHidden);
    for (GmSubWindow* panel : window_->subWindows()) {
        panel->setHiddenByTab(tabState_ != TabAllShown);
        panel->updateVisibility();
    }
    window_->screenLayoutWidget()->activateWindow();
}
