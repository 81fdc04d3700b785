// OvMainWindow: the three screen modes and the Tab key that hides panels.
//
// Normal mode docks the column panels beside the image view and gives the
// window back its normal geometry; the two full-screen modes float them.
// The tool palette keeps two places: docked on the left in normal mode, and
// its floating position in the full-screen modes.
#include "shell/OvMainWindow.h"

#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/ToolPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopWidget>
#include <QMenuBar>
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

void OvMainWindow::setScreenAreaHook(std::function<QRect(const QWidget*)> hook)
{
    screenAreaHook() = std::move(hook);
}

QRect OvMainWindow::availableScreenArea() const
{
    if (screenAreaHook())
        return screenAreaHook()(this);
    return QApplication::desktop()->availableGeometry(this);
}

QRect OvMainWindow::keptWithinArea(QRect rect, const QRect& area)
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

void OvMainWindow::setGeometryWithinScreen(QRect& rect)
{
    rect = keptWithinArea(rect, availableScreenArea());
    setGeometry(rect);
}

void OvMainWindow::setScreenMode(int mode, bool restoring)
{
    if (mode < ScreenNormal || mode > ScreenFull)
        return;
    // While restoring, the normal geometry and maximized state just read
    // from the settings are the ones to keep, not the restored full-screen
    // window's.
    if (screenMode_ == ScreenNormal && mode != ScreenNormal && !restoring) {
        savedMaximized_ = isMaximized();
        savedNormalGeometry_ = normalGeometry();
    }
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    arrangePanelsForScreenMode(mode != ScreenNormal, restoring);
    menuBar()->setVisible(mode != ScreenFull);
    setUpdatesEnabled(false);
    setWindowFlags(mode == ScreenFullWithMenu ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
    if (mode == ScreenFull) {
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
    } else {
        setWindowState(windowState() & ~sized);
        if (mode == ScreenFullWithMenu) {
            setGeometry(availableScreenArea());
        } else {
            // A saved layout without a usable normal geometry keeps the
            // geometry the window already has instead of shrinking to nothing.
            if (savedNormalGeometry_.isEmpty())
                savedNormalGeometry_ = geometry();
            setGeometryWithinScreen(savedNormalGeometry_);
            if (savedMaximized_)
                setWindowState(windowState() | Qt::WindowMaximized);
        }
    }
    setUpdatesEnabled(true);
    show();
    keepPanelsAbove();
    const QList<QAction*> modes = screenModeGroup_ ? screenModeGroup_->actions() : QList<QAction*>();
    if (mode == ScreenFull && modes.size() > ScreenFull)
        TipWindow::showActionTip(modes[ScreenFull]);
    if (mode < modes.size())
        modes[mode]->setChecked(true);
    screenMode_ = mode;
    if (isVisible())
        activateWindow();
}

// New window flags may give the window a new native window, and a
// full-screen window gets a stacking layer of its own. Panels floating over
// it that still name the old native window as theirs are stacked below the
// full-screen window by the window manager: they are mapped again, naming
// the window they belong to now, and raised.
void OvMainWindow::keepPanelsAbove()
{
    QList<QWidget*> floating;
    for (GmSubWindow* window : subWindows_)
        floating.append(window);
    if (toolPalette_ && toolPalette_->isFloating())
        floating.append(toolPalette_);
    QWindow* own = windowHandle();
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

void OvMainWindow::setScreenModeNormalSlot()
{
    setScreenMode(ScreenNormal, false);
}

void OvMainWindow::setScreenModeFullWithMenuSlot()
{
    setScreenMode(ScreenFullWithMenu, false);
}

void OvMainWindow::setScreenModeFullSlot()
{
    setScreenMode(ScreenFull, false);
}

void OvMainWindow::toggleScreenModeSlot()
{
    switch (screenMode_) {
    case ScreenNormal:
        setScreenModeFullWithMenuSlot();
        break;
    case ScreenFullWithMenu:
        setScreenModeFullSlot();
        break;
    case ScreenFull:
        setScreenModeNormalSlot();
        break;
    default:
        break;
    }
}

void OvMainWindow::arrangePanelsForScreenMode(bool full, bool restoring)
{
    if (ToolPalette* palette = toolPalette_) {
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
    if (fakeDock_) {
        for (GmSubWindow* window : subWindows_)
            window->setFloating(full, restoring);
        fakeDock_->childVisibilityChanged();
    }
}

void OvMainWindow::tabPressed(bool shift)
{
    if (shift)
        tabState_ = tabState_ == TabPanelsHidden ? TabAllShown : TabPanelsHidden;
    else
        tabState_ = tabState_ == TabAllHidden ? TabAllShown : TabAllHidden;
    if (optionsBar_)
        optionsBar_->setVisible(tabState_ != TabAllHidden);
    if (toolPalette_)
        toolPalette_->setHiddenByTab(tabState_ == TabAllHidden);
    for (GmSubWindow* window : subWindows_) {
        window->setHiddenByTab(tabState_ != TabAllShown);
        window->updateVisibility();
    }
    activateWindow();
}
