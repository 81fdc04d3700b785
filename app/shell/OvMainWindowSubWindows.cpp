// OvMainWindow: the panels (sub-windows), the sub-window list and the
// "Options" tool bar that holds the current tool's options page.
//
// A panel that cannot be built leaves its member null; everything below and
// every later use checks for that.
#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"
#include "options/ImageBlendingWindow.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionalProperties.h"
#include "shell/TipWindow.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmTool.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/ToolOptions.h"
#include "workspace/ViewOptions.h"
#include "workspace/WorkspaceHooks.h"
#include "workspace/ZoomTool.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

void OvMainWindow::createSubWindows()
{
    // Each panel as a sub-window, for the dock and the list below; null
    // while the panel does not exist.
    GmSubWindow* tip = nullptr;
    GmSubWindow* blending = nullptr;
    GmSubWindow* colour = nullptr;
    GmSubWindow* patch = nullptr;

    tipWindow_ = new TipWindow(this, windowMenu_, tr("Ctrl+T", "[tip]"));
    tipWindow_->setObjectName(QStringLiteral("tipWindow_"));
    showWelcomeTip();
    tip = tipWindow_;

    navigatorWindow_ = new NavigatorWindow(windowMenu_, tr("F6", "[ov3]"), this);
    navigatorWindow_->setObjectName(QStringLiteral("navigatorWindow_"));
    connectNavigator();

    edgeFinder_ = new ImageEdgeFinder(this, windowMenu_, tr("F7", "[ov3]"));
    // Restoring its floating geometry keeps the panel as wide as it was.
    edgeFinder_->setKeepsWidth(true);

    blendingWindow_ = new ImageBlendingWindow(this, windowMenu_, tr("F8", "[ov3]"));
    blendingWindow_->setKeepsWidth(true);
    blending = blendingWindow_;

    createOptionsBar();

    colourWorkspace_ = new ColourWorkspace(QStringLiteral("Color Workspace"), tr("Color Workspace", "[ov3]"),
                                           windowMenu_, tr("C", "[ov3]"), this);
    floatPatchPanel(colourWorkspace_);
    colour = colourWorkspace_;
    connectColourWorkspace();
    regionalProperties_ = new RegionalProperties(this, windowMenu_, QStringLiteral("F9"));
    floatPatchPanel(regionalProperties_);
    patch = regionalProperties_;
    // The canvas's patch menu offers the panel's show/hide action.
    QPointer<GmSubWindow> patchPanel(regionalProperties_);
    WorkspaceHooks::patchPanelToggle = [patchPanel] { return patchPanel ? patchPanel->toggleAction() : nullptr; };

    GmModel* model = GmModel::instance();
    // The bar lives in the status bar and may be missing.
    connect(model, &GmModel::resolutionChanged, this, [](int oldFactor, int factor) {
        if (ViewOptions* options = ViewOptions::instance())
            options->syncResolutionSlot(oldFactor, factor);
    });
    connect(model, &GmModel::resolutionChanged, this, &OvMainWindow::setWindowTitleSlot);

    // The docking panels go into the column beside the image view; the
    // colour workspace and Patch Properties always float.
    for (GmSubWindow* window : {static_cast<GmSubWindow*>(edgeFinder_), blending,
                                static_cast<GmSubWindow*>(navigatorWindow_), tip}) {
        if (window)
            window->setDock(fakeDock_);
    }

    subWindows_.clear();
    for (GmSubWindow* window : {colour, patch, static_cast<GmSubWindow*>(navigatorWindow_),
                                static_cast<GmSubWindow*>(edgeFinder_), blending, tip}) {
        if (window)
            subWindows_.append(window);
    }
}

// The canvas asks the colour workspace whether to paint the highlight and
// has tools clear it; the mask opacity changes the display's highlight pen.
void OvMainWindow::connectColourWorkspace()
{
    QPointer<ColourWorkspace> workspace = colourWorkspace_;
    WorkspaceHooks::clearColourHighlight = [workspace] {
        if (workspace)
            workspace->display()->unHighlight();
    };
    WorkspaceHooks::colourHighlightShown = [workspace] { return workspace && workspace->showsHighlight(); };
    WorkspaceHooks::colourWorkspaceToggle = [workspace] {
        return workspace ? workspace->toggleAction() : static_cast<QAction*>(nullptr);
    };
    if (ViewOptions* options = ViewOptions::instance())
        connect(options, &ViewOptions::opacityChanged, colourWorkspace_, &ColourWorkspace::opacityChanged);
}

void OvMainWindow::floatPatchPanel(GmSubWindow* panel)
{
    if (!panel)
        return;
    panel->setFloating(true, true);
    connect(panel, &GmSubWindow::escapeKeyPressed, this, &OvMainWindow::escapeKeyPressedSlot);
    // Placed again just before it shows, when the window's frame and the
    // panel's contents are final (a panel with a place of its own stays).
    connect(panel, &GmSubWindow::visibilityChanged, this, [this, panel] {
        if (remappingPanels_)
            return;
        if (!panel->isVisible() && panel->isWantedVisible())
            placePatchPanels();
        QTimer::singleShot(0, this, &OvMainWindow::separatePatchPanels);
    });
    // Its contents settle after it shows (eventFilter).
    panel->installEventFilter(this);
}

void OvMainWindow::createOptionsBar()
{
    const QString title = tr("Options", "[ov3]");
    optionsBar_ = addToolBar(title);
    optionsBar_->setObjectName(QStringLiteral("ToolBar-") + title);
    optionsBar_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    if (windowMenu_) {
        windowMenu_->addSeparator();
        windowMenu_->addAction(optionsBar_->toggleViewAction());
    }
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("OptionsWidget"));
    holder->setMinimumHeight(30);
    auto* layout = new QHBoxLayout(holder);
    layout->setObjectName(QStringLiteral("OptionsLayout"));
    layout->setAlignment(Qt::AlignHCenter);
    optionsBar_->addWidget(holder);
    toolOptions_ = GmTool::sharedOptionsPanel();
    layout->addWidget(toolOptions_, 1);
}

void OvMainWindow::connectNavigator()
{
    NavigatorWindow* navigator = navigatorWindow_;
    if (!navigator)
        return;
    connect(GmModel::instance(), &GmModel::tellImageChanged, navigator, &NavigatorWindow::updateImage);
    connect(navigator, &NavigatorWindow::rectChanged, imageView_, &ImageView::moveImageViewportToSlot);
    connect(navigator, &NavigatorWindow::rectCenterChanged, imageView_, &ImageView::centreViewportOnSlot);
    connect(imageView_, &ImageView::sayViewportRectChanged, navigator, &NavigatorWindow::setRectSlot);
    connect(navigator, &NavigatorWindow::requestZoomTo, imageView_, &ImageView::zoomToSlot);
}

// After the tools exist: the zoom actions follow the navigator, the patch
// tools show their panels, and every panel follows the view tab.
void OvMainWindow::connectSubWindows()
{
    if (NavigatorWindow* navigator = navigatorWindow_) {
        for (auto pair : {std::make_pair(ZoomInAction, &NavigatorWindow::zoomInSlot),
                          std::make_pair(ZoomOutAction, &NavigatorWindow::zoomOutSlot)}) {
            if (QAction* zoom = actions_[pair.first]) {
                // The navigator steps along its own scale instead of the view's.
                disconnect(zoom, &QAction::triggered, imageView_, nullptr);
                connect(zoom, &QAction::triggered, navigator, pair.second);
            }
        }
        if (QAction* zoomIn = actions_[ZoomInAction])
            connect(navigator, &NavigatorWindow::zoomInEnabled, zoomIn, &QAction::setEnabled);
        if (QAction* zoomOut = actions_[ZoomOutAction])
            connect(navigator, &NavigatorWindow::zoomOutEnabled, zoomOut, &QAction::setEnabled);
        if (auto* zoomTool = qobject_cast<ZoomTool*>(toolOfClass("ZoomTool"))) {
            connect(zoomTool, &ZoomTool::zoomInSignal, navigator, &NavigatorWindow::zoomInSlot);
            connect(zoomTool, &ZoomTool::zoomOutSignal, navigator, &NavigatorWindow::zoomOutSlot);
            connect(navigator, &NavigatorWindow::zoomInEnabled, zoomTool, &ZoomTool::zoomInEnabledSlot);
            connect(navigator, &NavigatorWindow::zoomOutEnabled, zoomTool, &ZoomTool::zoomOutEnabledSlot);
            connect(navigator, &NavigatorWindow::zoomSliderChange, zoomTool, &ZoomTool::setZoomSliderValue);
            connect(zoomTool, &ZoomTool::zoomSliderChanged, navigator, &NavigatorWindow::syncBoxFromSliderSlot);
        }
    }

    // A new patch shows Patch Properties and the colour workspace (the
    // Select Tool takes it over in any case, see createTools).
    for (const char* name : {"Patch Properties", "Color Workspace"}) {
        GmSubWindow* panel = subWindowNamed(QLatin1String(name));
        if (!panel)
            continue;
        for (const char* className : {"RegionRectTool", "RegionPolyTool", "RegionBrushTool"}) {
            if (GmTool* tool = toolOfClass(className))
                connect(tool, &GmTool::userCreatedRegion, panel, &GmSubWindow::userShow);
        }
    }

    const ImageView::ViewTab tab = imageView_->currentViewTab();
    for (GmSubWindow* window : subWindows_) {
        connect(imageView_, &ImageView::viewTabChanged, window, &GmSubWindow::viewTabChangedSlot);
        window->toggleAction()->setEnabled((window->viewTabs() & int(tab)) != 0);
        window->updateVisibility();
    }
}

GmSubWindow* OvMainWindow::subWindowNamed(const QString& name) const
{
    const QString objectName = QStringLiteral("DockWidget: ") + name;
    for (GmSubWindow* window : subWindows_) {
        if (window->objectName() == objectName)
            return window;
    }
    return nullptr;
}

void OvMainWindow::escapeKeyPressedSlot(QKeyEvent* event)
{
    keyPressEvent(event);
}

bool OvMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A floating patch panel whose contents grew after it was shown may now
    // reach over the other one.
    if (event->type() == QEvent::Resize && !remappingPanels_)
        QTimer::singleShot(0, this, &OvMainWindow::separatePatchPanels);
    return QMainWindow::eventFilter(watched, event);
}
