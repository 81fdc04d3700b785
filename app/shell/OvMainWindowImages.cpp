// OvMainWindow: images that arrive by drop, paste or fetch, the welcome
// tip, and the hooks through which the canvas and the panels reach the
// window.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "files/ImageReceiver.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "values/GmColor.h"
#include "product/AppIdentity.h"
#include "shell/TipWindow.h"
#include "workspace/GmTool.h"
#include "workspace/WorkspaceHooks.h"

#include <QBrush>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

void OvMainWindow::receivedImageSlot(const DroppedImages& images)
{
    if (!okToLoseWork(tr("Unsaved changes", "[all]")))
        return;
    // A dropped file opens as File > Open opens it: decoded on the load's
    // worker, its own depth, its folder for the next dialogs, and a place in
    // Recent Files; a download the same way, under its address's name.
    if (fileHandler_)
        fileHandler_->loadDroppedImages(images);
    GmTool* none = GmTool::noTool();
    if (none && GmTool::currentTool() != none)
        none->installSlot();
}

void OvMainWindow::imageChangedSlot(const OvSourceImage* image)
{
    if (image)
        showWelcomeTip();
    else
        toolSet_->fallBackToNoTool();
    actionTable_->updateActionEnabledness(image);
}

void OvMainWindow::showWelcomeTip()
{
    TipWindow::showTipHtml(
        tr("<p>Welcome to <b>%1</b>&mdash;%2.</p><p><b>How to use the Tip Window?</b></p><p>Point at an area of "
           "interest in the interface and hold for a couple of seconds. In this <b>Tip</b> window you will "
           "find:</p><p><ul><li>A brief description of the area.</li><li>Details on how to use it.</li><li>Suggestions "
           "of what to consider doing next.</li><li>Link(s) to the manual for further reading.</li></ul></p>",
           "[tip]")
            .arg(productName(), productTagline()));
}

// The screen-mode commands, the show-edges rule, the canvas's drops and
// tips, and the colour preferences' status messages. The hooks outlive the window harmlessly:
// each checks that the window still exists.
void OvMainWindow::connectLayoutHooks()
{
    layout_->connectScreenModeActions();
    connect(model_, &GmModel::smegChanged, this, &OvMainWindow::updateShowEdgesSlot);
    connect(model_, &GmModel::activeRegionChanged, this, &OvMainWindow::updateShowEdgesSlot);

    QPointer<OvMainWindow> window(this);
    // The drop event ends at once, whatever the drop brought: the drag's
    // source waits for it. The question about unsaved work and the load
    // come after, from the window's own event loop.
    WorkspaceHooks::dropImage = [window](QDropEvent* event) {
        receiveDroppedImage(event, [window](const DroppedImages& images) {
            if (window)
                QTimer::singleShot(0, window, [window, images] {
                    if (window)
                        window->receivedImageSlot(images);
                });
        });
    };
    WorkspaceHooks::showActionTip = [window](QAction* action) {
        if (!window || !window->toolSet_->isQuietToolChange())
            TipWindow::showActionTip(action);
    };
    WorkspaceHooks::backgroundBrush = [window] { return window ? window->backgroundBrush() : QBrush(Qt::white); };
    WorkspaceHooks::selectTool = [window](GmTool* tool) {
        if (window)
            window->selectToolOrFallback(tool);
        else
            tool->installSlot();
    };
    GmColor::setStatusMessageHook([window](const QString& message) {
        if (!window)
            return;
        if (message.isEmpty())
            window->statusBar()->clearMessage();
        else
            window->statusBar()->showMessage(message);
    });
}
