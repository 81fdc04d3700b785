// OvMainWindow: images that arrive by drop, paste or fetch, the welcome tip,
// and the hooks through which the canvas and the panels reach the window.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "files/ImageReceiver.h"
#include "files/NamedImage.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "options/BackgroundPicker.h"
#include "options/values/GmColor.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionalProperties.h"
#include "shell/AppIdentity.h"
#include "shell/TipWindow.h"
#include "workspace/GmTool.h"
#include "workspace/ViewOptions.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QActionGroup>
#include <QBrush>
#include <QDropEvent>
#include <QPointer>
#include <QStatusBar>

void OvMainWindow::receivedImageSlot(NamedImage image)
{
    if (!okToLoseWork(tr("Unsaved changes", "[all]")))
        return;
    // A dropped file opens as File > Open opens it: its own depth, its
    // folder for the next dialogs, and a place in Recent Files.
    if (image.url().isLocalFile() && fileHandler_) {
        fileHandler_->loadImage(image.url().toLocalFile());
    } else {
        auto* source = new OvSourceImage(image, image.name());
        if (!source->isValid() || !fileHandler_ || !fileHandler_->openSourceImages(source, nullptr))
            delete source;
    }
    GmTool* none = GmTool::noTool();
    if (none && GmTool::currentTool() != none)
        none->installSlot();
}

void OvMainWindow::updateShowEdgesSlot()
{
    ViewOptions* options = ViewOptions::instance();
    if (!options)
        return;
    GmRegion* patch = GmModel::instance()->activeRegion();
    const bool ownEdges = patch && patch->smeg() && patch->smeg()->isChecked();
    if (ownEdges && regionalProperties_)
        setShowEdgesEnabled(regionalProperties_->canShowEdges());
    else if (!ownEdges && edgeFinder_)
        setShowEdgesEnabled(edgeFinder_->canShowEdges());
}

QBrush OvMainWindow::backgroundBrush() const
{
    return backgroundPicker_ ? backgroundPicker_->brush(0) : QBrush(Qt::white);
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
    if (screenModeGroup_) {
        const QList<QAction*> modes = screenModeGroup_->actions();
        void (OvMainWindow::*modeSlots[])() = {&OvMainWindow::setScreenModeNormalSlot,
                                                &OvMainWindow::setScreenModeFullWithMenuSlot,
                                                &OvMainWindow::setScreenModeFullSlot};
        for (int mode = 0; mode < modes.size() && mode <= ScreenFull; ++mode)
            connect(modes[mode], &QAction::triggered, this, modeSlots[mode]);
    }
    if (QAction* toggle = action(ToggleScreenModeAction))
        connect(toggle, &QAction::triggered, this, &OvMainWindow::toggleScreenModeSlot);
    connect(GmModel::instance(), &GmModel::smegChanged, this, &OvMainWindow::updateShowEdgesSlot);
    connect(GmModel::instance(), &GmModel::activeRegionChanged, this, &OvMainWindow::updateShowEdgesSlot);

    QPointer<OvMainWindow> window(this);
    WorkspaceHooks::dropImage = [window](QDropEvent* event) {
        receiveDroppedImage(event, [window](const NamedImage& image) {
            if (window)
                window->receivedImageSlot(image);
        });
    };
    WorkspaceHooks::showActionTip = [window](QAction* action) {
        if (!window || !window->quietToolChange_)
            TipWindow::showActionTip(action);
    };
    WorkspaceHooks::backgroundBrush = [window] { return window ? window->backgroundBrush() : QBrush(Qt::white); };
    GmColor::setStatusMessageHook([window](const QString& message) {
        if (!window)
            return;
        if (message.isEmpty())
            window->statusBar()->clearMessage();
        else
            window->statusBar()->showMessage(message);
    });
}
