// ScreenLayout: the window layout saved between runs, the default layout of
// a first start, and the default places of floating panels.
//
// Settings (user scope): "PersistVersion" 2, "UI/Geometry", "UI/ScreenMode",
// "UI/ChildState" (tool bars and dock widgets), "UI/SubWindows/" + each
// panel's object name and the tool palette's, "UI/Maximized" and
// "UI/NormalGeometry" (the normal-mode geometry kept for the way back from
// a full-screen mode). Any other version selects the default layout.
#include "shell/ScreenLayout.h"

#include "shell/ActionTable.h"
#include "shell/ScreenLayoutWindow.h"
#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/ToolPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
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

ScreenLayout::ScreenLayout(ScreenLayoutWindow* window)
    : QObject(window->screenLayoutWidget()), window_(window), windowWidget_(window->screenLayoutWidget())
{
    // A resize of the window moves its bars under the floating panels.
    windowWidget_->installEventFilter(this);
}

void ScreenLayout::saveUiState()
{
    QMainWindow* widget = window_->screenLayoutWidget();
    ToolPalette* palette = window_->toolPalette();
    QToolBar* optionsBar = window_->optionsBar();
    QSettings settings;
    settings.setValue(kPersistVersion, UiStateVersion);
    settings.setValue(kGeometry, widget->saveGeometry());
    settings.setValue(kScreenMode, screenMode_);
    // A palette and tool bar hidden by the Tab key are saved as shown.
    if (palette) {
        palette->setHiddenByTab(false);
        if (palette->placement().wantedVisible && !palette->isVisibleTo(widget))
            palette->show();
    }
    if (optionsBar && optionsBar->isHidden())
        optionsBar->show();
    settings.setValue(kChildState, widget->saveState(UiStateVersion));
    for (GmSubWindow* panel : window_->subWindows())
        settings.setValue(kSubWindows + panel->objectName(), panel->saveState());
    if (screenMode_ == ScreenNormal) {
        if (palette)
            palette->placement().floating = palette->isFloating();
        savedMaximized_ = widget->isMaximized();
        savedNormalGeometry_ = widget->normalGeometry();
    }
    if (palette)
        settings.setValue(kSubWindows + palette->objectName(), palette->saveState());
    settings.setValue(kMaximized, savedMaximized_);
    settings.setValue(kNormalGeometry, savedNormalGeometry_);
}

void ScreenLayout::restoreUiState()
{
    QMainWindow* widget = window_->screenLayoutWidget();
    ToolPalette* palette = window_->toolPalette();
    FakeDock* dock = window_->fakeDock();
    QSettings settings;
    if (settings.value(kPersistVersion, -1).toInt() == UiStateVersion) {
        widget->restoreGeometry(settings.value(kGeometry).toByteArray());
        widget->restoreState(settings.value(kChildState).toByteArray(), UiStateVersion);
        savedMaximized_ = settings.value(kMaximized).toBool();
        savedNormalGeometry_ = settings.value(kNormalGeometry).toRect();
        int mode = settings.value(kScreenMode, ScreenNormal).toInt();
        if (mode < ScreenNormal || mode > ScreenFull)
            mode = ScreenNormal;
        for (GmSubWindow* panel : window_->subWindows())
            panel->restoreState(settings.value(kSubWindows + panel->objectName()).toByteArray());
        if (palette)
            palette->restoreState(settings.value(kSubWindows + palette->objectName()).toByteArray());
        setScreenMode(mode, true);
        if (palette && screenMode_ == ScreenNormal && palette->placement().floating &&
            palette->placement().wantedVisible)
            palette->show();
    } else {
        setDefaultLayout();
    }
    // Floating and docking while restoring leave visibility alone; the panels
    // the user wanted are shown now that each is in its place.
    for (GmSubWindow* panel : window_->subWindows())
        panel->updateVisibility();
    if (dock)
        dock->childVisibilityChanged();
    QTimer::singleShot(0, this, &ScreenLayout::setDefaultSubWindowState);
}

// The first start: a window inset by a tenth of the screen on every side,
// maximized, with the navigator, Edge Finding, Edge Blending and the tip
// window docked and shown.
void ScreenLayout::setDefaultLayout()
{
    QMainWindow* widget = window_->screenLayoutWidget();
    ToolPalette* palette = window_->toolPalette();
    FakeDock* dock = window_->fakeDock();
    NavigatorWindow* navigator = window_->navigatorWindow();
    QActionGroup* modeGroup = window_->actionTable()->screenModeGroup();
    const QRect area = availableScreenArea();
    const int dx = qRound(0.1 * area.width());
    const int dy = qRound(0.1 * area.height());
    widget->setGeometry(area.adjusted(dx, dy, -dx, -dy));
    if (navigator) {
        navigator->setWantedVisible(true);
        navigator->updateVisibility();
    }
    if (dock) {
        for (GmSubWindow* panel : window_->subWindows())
            panel->setFloating(false, true);
    }
    for (GmSubWindow* panel : {window_->subWindowNamed(QStringLiteral("Edge Finding")),
                               window_->subWindowNamed(QStringLiteral("Edge Blending")),
                               static_cast<GmSubWindow*>(window_->tipWindow())}) {
        if (panel) {
            panel->setWantedVisible(true);
            panel->updateVisibility();
        }
    }
    screenMode_ = ScreenNormal;
    if (modeGroup && !modeGroup->actions().isEmpty())
        modeGroup->actions().first()->setChecked(true);
    if (palette) {
        palette->setAllowedAreas(Qt::LeftDockWidgetArea);
        palette->setFeatures(kPaletteFeatures);
        palette->setFloating(false);
    }
    if (dock)
        dock->childVisibilityChanged();
    widget->menuBar()->show();
    widget->showMaximized();
}

// Where each panel goes when it floats without a place of its own: the
// always-floating panels beside the window or over the image
// (ScreenLayoutPanels.cpp), the others in a column at the right edge of the
// screen, continued to the left when the screen is too short.
void ScreenLayout::setDefaultSubWindowState()
{
    ToolPalette* palette = window_->toolPalette();
    QToolBar* optionsBar = window_->optionsBar();
    NavigatorWindow* navigator = window_->navigatorWindow();
    QList<GmSubWindow*> column;
    for (GmSubWindow* panel :
         {static_cast<GmSubWindow*>(navigator), window_->subWindowNamed(QStringLiteral("Edge Finding")),
          window_->subWindowNamed(QStringLiteral("Edge Blending")), static_cast<GmSubWindow*>(window_->tipWindow())}) {
        if (panel)
            column.append(panel);
    }
    const QRect area = availableScreenArea();
    const int columnTop =
        optionsBar ? optionsBar->mapToGlobal(optionsBar->geometry().bottomRight()).y() + 12 : area.top();
    const int titleHeight = frameTitleHeight();
    int columnWidth = -1;
    for (GmSubWindow* panel : column)
        columnWidth = qMax(columnWidth, panel->sizeHint().width());
    QRect layout = area.adjusted(8, 0, -26, 0);
    layout.setTop(columnTop);
    // Floating in a full-screen mode, the column ends above the status bar
    // at the screen's bottom: its controls stay in reach.
    QStatusBar* status = window_->screenLayoutWidget()->statusBar();
    if (status && !status->isHidden())
        layout.setBottom(layout.bottom() - status->sizeHint().height() - 8);

    if (palette) {
        ToolPalette::Placement& placement = palette->placement();
        if (placement.floatingPos == QPoint(-1, -1)) {
            placement.floatingPos = layout.topLeft();
            palette->move(placement.floatingPos);
        }
    }
    placePatchPanels();

    int x = layout.right() - columnWidth;
    int y = layout.top();
    for (GmSubWindow* panel : column) {
        int height = panel->height();
        if (!panel->isWindow() || !panel->isVisible())
            height = panel->layout() ? panel->layout()->sizeHint().height() : panel->sizeHint().height();
        if (y + height + titleHeight > layout.bottom()) {
            x -= columnWidth + titleHeight;
            y = layout.top();
        }
        panel->setDefaultPosition(QPoint(x, y));
        panel->setDefaultSize(QSize(columnWidth, height));
        y += height + titleHeight;
    }
}

int ScreenLayout::frameTitleHeight() const
{
    QMainWindow* widget = window_->screenLayoutWidget();
    int titleHeight = widget->frameGeometry().height() - widget->height();
    for (GmSubWindow* panel : window_->subWindows())
        titleHeight = qMax(titleHeight, panel->frameGeometry().height() - panel->height());
    // Before the window manager has framed any window there is nothing to
    // measure; a frame is at least a title bar high.
    if (titleHeight <= 0)
        titleHeight = widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget);
    return titleHeight;
}
