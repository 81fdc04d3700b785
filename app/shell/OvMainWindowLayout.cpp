// OvMainWindow: the window layout saved between runs, the default layout of
// a first start, and the default places of floating panels.
//
// Settings (user scope): "PersistVersion" 2, "UI/Geometry", "UI/ScreenMode",
// "UI/ChildState" (tool bars and dock widgets), "UI/SubWindows/" + each
// panel's object name and the tool palette's, "UI/Maximized" and
// "UI/NormalGeometry" (the normal-mode geometry kept for the way back from
// a full-screen mode). Any other version selects the default layout.
#include "shell/OvMainWindow.h"

#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/ToolPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QLayout>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

const QString kPersistVersion = QStringLiteral("PersistVersion");
const QString kGeometry = QStringLiteral("UI/Geometry");
const QString kScreenMode = QStringLiteral("UI/ScreenMode");
const QString kMaximized = QStringLiteral("UI/Maximized");
const QString kNormalGeometry = QStringLiteral("UI/NormalGeometry");
const QString kChildState = QStringLiteral("UI/ChildState");
const QString kSubWindows = QStringLiteral("UI/SubWindows/");

constexpr QDockWidget::DockWidgetFeatures kPaletteFeatures =
    QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;

}  // namespace

void OvMainWindow::saveUiState()
{
    QSettings settings;
    settings.setValue(kPersistVersion, UiStateVersion);
    settings.setValue(kGeometry, saveGeometry());
    settings.setValue(kScreenMode, screenMode_);
    // A palette and tool bar hidden by the Tab key are saved as shown.
    if (toolPalette_) {
        toolPalette_->setHiddenByTab(false);
        if (toolPalette_->placement().wantedVisible && !toolPalette_->isVisibleTo(this))
            toolPalette_->show();
    }
    if (optionsBar_ && optionsBar_->isHidden())
        optionsBar_->show();
    settings.setValue(kChildState, saveState(UiStateVersion));
    for (GmSubWindow* window : subWindows_)
        settings.setValue(kSubWindows + window->objectName(), window->saveState());
    if (screenMode_ == ScreenNormal) {
        if (toolPalette_)
            toolPalette_->placement().floating = toolPalette_->isFloating();
        savedMaximized_ = isMaximized();
        savedNormalGeometry_ = normalGeometry();
    }
    if (toolPalette_)
        settings.setValue(kSubWindows + toolPalette_->objectName(), toolPalette_->saveState());
    settings.setValue(kMaximized, savedMaximized_);
    settings.setValue(kNormalGeometry, savedNormalGeometry_);
}

void OvMainWindow::restoreUiState()
{
    QSettings settings;
    if (settings.value(kPersistVersion, -1).toInt() == UiStateVersion) {
        restoreGeometry(settings.value(kGeometry).toByteArray());
        restoreState(settings.value(kChildState).toByteArray(), UiStateVersion);
        savedMaximized_ = settings.value(kMaximized).toBool();
        savedNormalGeometry_ = settings.value(kNormalGeometry).toRect();
        int mode = settings.value(kScreenMode, ScreenNormal).toInt();
        if (mode < ScreenNormal || mode > ScreenFull)
            mode = ScreenNormal;
        for (GmSubWindow* window : subWindows_)
            window->restoreState(settings.value(kSubWindows + window->objectName()).toByteArray());
        if (toolPalette_)
            toolPalette_->restoreState(settings.value(kSubWindows + toolPalette_->objectName()).toByteArray());
        setScreenMode(mode, true);
        if (toolPalette_ && screenMode_ == ScreenNormal && toolPalette_->placement().floating &&
            toolPalette_->placement().wantedVisible)
            toolPalette_->show();
    } else {
        setDefaultLayout();
    }
    // Floating and docking while restoring leave visibility alone; the panels
    // the user wanted are shown now that each is in its place.
    for (GmSubWindow* window : subWindows_)
        window->updateVisibility();
    if (fakeDock_)
        fakeDock_->childVisibilityChanged();
    QTimer::singleShot(0, this, &OvMainWindow::setDefaultSubWindowStateSlot);
}

// The first start: a window inset by a tenth of the screen on every side,
// maximized, with the navigator, Edge Finding, Edge Blending and the tip
// window docked and shown.
void OvMainWindow::setDefaultLayout()
{
    const QRect area = availableScreenArea();
    const int dx = qRound(0.1 * area.width());
    const int dy = qRound(0.1 * area.height());
    setGeometry(area.adjusted(dx, dy, -dx, -dy));
    if (navigatorWindow_) {
        navigatorWindow_->setWantedVisible(true);
        navigatorWindow_->updateVisibility();
    }
    if (fakeDock_) {
        for (GmSubWindow* window : subWindows_)
            window->setFloating(false, true);
    }
    for (GmSubWindow* window : {subWindowNamed(QStringLiteral("Edge Finding")),
                                subWindowNamed(QStringLiteral("Edge Blending")),
                                static_cast<GmSubWindow*>(tipWindow_)}) {
        if (window) {
            window->setWantedVisible(true);
            window->updateVisibility();
        }
    }
    screenMode_ = ScreenNormal;
    if (screenModeGroup_ && !screenModeGroup_->actions().isEmpty())
        screenModeGroup_->actions().first()->setChecked(true);
    if (toolPalette_) {
        toolPalette_->setAllowedAreas(Qt::LeftDockWidgetArea);
        toolPalette_->setFeatures(kPaletteFeatures);
        toolPalette_->setFloating(false);
    }
    if (fakeDock_)
        fakeDock_->childVisibilityChanged();
    menuBar()->show();
    showMaximized();
}

// Where each panel goes when it floats without a place of its own: the
// always-floating panels beside the palette, the others in a column at the
// right edge of the screen, continued to the left when the screen is too
// short.
void OvMainWindow::setDefaultSubWindowStateSlot()
{
    QList<GmSubWindow*> column;
    for (GmSubWindow* window :
         {static_cast<GmSubWindow*>(navigatorWindow_), subWindowNamed(QStringLiteral("Edge Finding")),
          subWindowNamed(QStringLiteral("Edge Blending")), static_cast<GmSubWindow*>(tipWindow_)}) {
        if (window)
            column.append(window);
    }
    const QRect area = availableScreenArea();
    const int columnTop =
        optionsBar_ ? optionsBar_->mapToGlobal(optionsBar_->geometry().bottomRight()).y() + 12 : area.top();
    const int titleHeight = frameTitleHeight();
    int columnWidth = -1;
    for (GmSubWindow* window : column)
        columnWidth = qMax(columnWidth, window->sizeHint().width());
    QRect layout = area.adjusted(8, 0, -26, 0);
    layout.setTop(columnTop);

    int offset = titleHeight;
    if (toolPalette_) {
        ToolPalette::Placement& placement = toolPalette_->placement();
        if (placement.floatingPos == QPoint(-1, -1)) {
            placement.floatingPos = layout.topLeft();
            toolPalette_->move(placement.floatingPos);
            offset = toolPalette_->sizeHint().width() + titleHeight;
        }
    }
    patchPanelsLeft_ = layout.left() + offset;
    placePatchPanels();

    int x = layout.right() - columnWidth;
    int y = layout.top();
    for (GmSubWindow* window : column) {
        int height = window->height();
        if (!window->isWindow() || !window->isVisible())
            height = window->layout() ? window->layout()->sizeHint().height() : window->sizeHint().height();
        if (y + height + titleHeight > layout.bottom()) {
            x -= columnWidth + titleHeight;
            y = layout.top();
        }
        window->setDefaultPosition(QPoint(x, y));
        window->setDefaultSize(QSize(columnWidth, height));
        y += height + titleHeight;
    }
}

int OvMainWindow::frameTitleHeight() const
{
    int titleHeight = frameGeometry().height() - height();
    for (GmSubWindow* window : subWindows_)
        titleHeight = qMax(titleHeight, window->frameGeometry().height() - window->height());
    // Before the window manager has framed any window there is nothing to
    // measure; a frame is at least a title bar high.
    if (titleHeight <= 0)
        titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return titleHeight;
}

// The colour workspace and Patch Properties, while they have no place of
// their own: beside the window where the screen has room for them, else
// beside the palette; Patch Properties below the colour workspace with room
// for its title bar, or beside it where the screen is too short. Runs again
// just before either is first shown, when the frames and the panels' final
// contents are known.
void OvMainWindow::placePatchPanels()
{
    GmSubWindow* colour = subWindowNamed(QStringLiteral("Color Workspace"));
    GmSubWindow* patch = subWindowNamed(QStringLiteral("Patch Properties"));
    const bool placeColour = colour && colour->savedGeometry().size() <= 1 && !colour->isVisible();
    const bool placePatch = patch && patch->savedGeometry().size() <= 1 && !patch->isVisible();
    if (!placeColour && !placePatch)
        return;
    const QRect area = availableScreenArea();
    const int titleHeight = frameTitleHeight();
    const int top = optionsBar_ ? optionsBar_->mapToGlobal(optionsBar_->geometry().bottomRight()).y() + 12
                                : area.top();
    int width = 0;
    for (GmSubWindow* window : {colour, patch})
        if (window)
            width = qMax(width, window->sizeHint().width());
    const QRect frame = frameGeometry();
    int left = patchPanelsLeft_;
    if (area.right() - frame.right() >= width + 8)
        left = frame.right() + 8;
    else if (frame.left() - area.left() >= width + 8)
        left = frame.left() - 8 - width;

    auto place = [](GmSubWindow* window, const QPoint& at) {
        window->setDefaultPosition(at);
        window->setDefaultSize(window->sizeHint());
        window->move(at);
        window->resize(window->sizeHint());
    };
    QRect colourFrame;
    if (colour) {
        if (placeColour)
            place(colour, QPoint(left, top));
        colourFrame = QRect(colour->pos(), colour->size()).adjusted(0, 0, 0, titleHeight);
    }
    if (!placePatch)
        return;
    QPoint at(left, top);
    if (colour) {
        // Three title heights below the colour workspace's frame position:
        // its title, its contents and room for this panel's own title.
        at = QPoint(colourFrame.left(), colourFrame.top() + colour->sizeHint().height() + 3 * titleHeight);
        if (colour->isVisible())
            at.setY(colourFrame.bottom() + 1 + 2 * titleHeight);
        if (at.y() + patch->sizeHint().height() + titleHeight > area.bottom())
            at = QPoint(colourFrame.right() + 1 + titleHeight, colourFrame.top());
    }
    place(patch, at);
}

// A window's frame: its frame geometry, or its contents with a title bar
// above them while the window manager has not framed it (yet).
QRect OvMainWindow::panelFrame(const QWidget* panel) const
{
    const QRect frame = panel->frameGeometry();
    const int title = frameTitleHeight();
    if (frame.height() - panel->height() >= title)
        return frame;
    return QRect(panel->pos(), QSize(panel->width(), panel->height() + title));
}

// Once both are shown, their contents have their final sizes: Patch
// Properties, still where it was put for the user, moves below (or beside)
// the colour workspace when it would cover that panel or its own title
// would have no room.
void OvMainWindow::separatePatchPanels()
{
    GmSubWindow* colour = subWindowNamed(QStringLiteral("Color Workspace"));
    GmSubWindow* patch = subWindowNamed(QStringLiteral("Patch Properties"));
    if (!colour || !patch || !colour->isVisible() || !patch->isVisible() || !patch->isWindow() ||
        patch->pos() != patch->defaultPosition())
        return;
    const int title = frameTitleHeight();
    const QRect colourFrame = panelFrame(colour);
    const QRect patchFrame = panelFrame(patch);
    if (!colourFrame.adjusted(0, 0, 0, title).intersects(patchFrame))
        return;
    const QRect area = availableScreenArea();
    QPoint at(colourFrame.left(), colourFrame.bottom() + 1 + 2 * title);
    if (at.y() + patchFrame.height() > area.bottom() + 1)
        at = QPoint(colourFrame.right() + 1 + title, colourFrame.top());
    patch->setDefaultPosition(at);
    patch->move(at);
}
