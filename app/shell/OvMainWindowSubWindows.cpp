// OvMainWindow: the panels (sub-windows) and the sub-window list.
//
// A panel that cannot be built leaves its member null; everything below and
// every later use checks for that.
#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"
#include "options/ImageBlendingWindow.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionalProperties.h"
#include "shell/TipWindow.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmTool.h"
#include "workspace/ImageView.h"
#include "workspace/NavigatorWindow.h"
#include "workspace/ViewOptions.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>

void OvMainWindow::createSubWindows()
{
    // Each panel as a sub-window, for the dock and the list below; null
    // while the panel does not exist.
    GmSubWindow* tip = nullptr;
    GmSubWindow* blending = nullptr;
    GmSubWindow* colour = nullptr;
    GmSubWindow* patch = nullptr;
    QMenu* menu = actionTable_->windowMenu();

    tipWindow_ = new TipWindow(this, menu, tr("Ctrl+T", "[tip]"));
    tipWindow_->setObjectName(QStringLiteral("tipWindow_"));
    showWelcomeTip();
    tip = tipWindow_;

    navigatorWindow_ = new NavigatorWindow(model_, menu, tr("F6", "[ov3]"), this);
    navigatorWindow_->setObjectName(QStringLiteral("navigatorWindow_"));
    connectNavigator();

    edgeFinder_ = new ImageEdgeFinder(model_, this, menu, tr("F7", "[ov3]"));
    // Restoring its floating geometry keeps the panel as wide as it was.
    edgeFinder_->setKeepsWidth(true);

    blendingWindow_ = new ImageBlendingWindow(model_, this, menu, tr("F8", "[ov3]"));
    blendingWindow_->setKeepsWidth(true);
    blending = blendingWindow_;

    toolSet_->createOptionsBar();

    colourWorkspace_ = new ColourWorkspace(model_, QStringLiteral("Color Workspace"), tr("Color Workspace", "[ov3]"),
                                           menu, tr("C", "[ov3]"), this);
    layout_->floatPatchPanel(colourWorkspace_);
    connect(colourWorkspace_, &GmSubWindow::escapeKeyPressed, this, &OvMainWindow::escapeKeyPressedSlot);
    colour = colourWorkspace_;
    connectColourWorkspace();
    regionalProperties_ = new RegionalProperties(model_, this, menu, QStringLiteral("F9"));
    layout_->floatPatchPanel(regionalProperties_);
    connect(regionalProperties_, &GmSubWindow::escapeKeyPressed, this, &OvMainWindow::escapeKeyPressedSlot);
    patch = regionalProperties_;
    // The canvas's patch menu offers the panel's show/hide action.
    QPointer<GmSubWindow> patchPanel(regionalProperties_);
    WorkspaceHooks::patchPanelToggle = [patchPanel] { return patchPanel ? patchPanel->toggleAction() : nullptr; };

    GmModel* model = model_;
    // The bar lives in the status bar and may be missing.
    connect(model, &GmModel::resolutionChanged, this, [](int oldFactor, int factor) {
        if (ViewOptions* options = ViewOptions::instance())
            options->syncResolutionSlot(oldFactor, factor);
    });
    connect(model, &GmModel::resolutionChanged, this, &OvMainWindow::setWindowTitleSlot);
    // The factor shows in the box again; the status bar says why it moved.
    connect(model, &GmModel::resolutionChangeCancelled, this, [this](int factor) {
        const QString text = tr("Canceled: back at %1", "[ov3]").arg(QStringLiteral("1:%1").arg(factor));
        // The commands that drop the new session clear the bar as they end:
        // the text comes once they are done.
        ZembraThread* thread = zembraThread_;
        if (!thread || (!thread->isBusy() && thread->isQueueEmpty())) {
            statusBar()->showMessage(text);
            return;
        }
        auto* waiter = new QObject(this);
        connect(thread, &ZembraThread::queueEmptied, waiter, [this, waiter, text] {
            statusBar()->showMessage(text);
            waiter->deleteLater();
        });
    });
    // The tool in hand before a change of resolution is in hand after it.
    connect(model, &GmModel::resolutionChangeStarted, toolSet_, &ToolSet::keepToolForChange);
    connect(model, &GmModel::resolutionChangeFinished, toolSet_, &ToolSet::restoreToolAfterChange);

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

void OvMainWindow::connectNavigator()
{
    NavigatorWindow* navigator = navigatorWindow_;
    if (!navigator)
        return;
    connect(model_, &GmModel::tellImageChanged, navigator, &NavigatorWindow::updateImage);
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
        actionTable_->followNavigator(navigator);
        toolSet_->followNavigator(navigator);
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
