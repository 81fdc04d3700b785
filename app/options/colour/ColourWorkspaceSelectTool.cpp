/*
 * Implements the sampling tool that links clicks on the image to the colour workspace. The
 * constructor registers the tool with the workspace and builds an options page whose slider is
 * linked to the panel's. A left click then reads a colour from the model and emits it as a signal,
 * while the selecting itself is left to the receiver. On activation the tool remembers its
 * predecessor, which the workspace asks for when its panel is hidden.
 */
#include "options/colour/ColourWorkspaceSelectTool.h"

#include "model/GmModel.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"
#include "workspace/BitmapCursor.h"
#include "workspace/HelpLinks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

ColourWorkspaceSelectTool::ColourWorkspaceSelectTool(QActionGroup* actionGroup, QWidget* actionHost,
                                                     QWidget* toolBarOrButton, ToolOptions* optionsPanel,
                                                     ColourWorkspace* workspace)
    : GmTool(QStringLiteral("Color Sampler"), tr("Color Sampler"), QIcon(QStringLiteral(":images/pipette-box-icon.png")),
             tr("S"), QString(), actionGroup, actionHost, toolBarOrButton, optionsPanel),
      workspace_(workspace),
      cursor_(makeBitmapCursor(0, 31, QStringLiteral(":images/curs_data_pipette.png"),
                               QStringLiteral(":images/curs_mask_pipette.png")))
{
    if (workspace)
        workspace->setSelectTool(this);
    // Needs workspace_ to be set already, since makeOptionsPage links the slider through it.
    setOptionsPage(makeOptionsPage());
    setHelpText(
        tr("<p>Use the Color Sampler to select colors <b><i>from the image </i></b>(either the whole image or from a "
           "Patch) using the &lsquo;eye-dropper&rsquo; and to see those selections appear highlighted in the Color "
           "Workspace.</p><ul><li>Hold down Shift to add to selections.</li><li>Hold down Alt to remove from "
           "selections</li></ul><p><b><i>Note</i></b>: This slider is the same as the Color Workspace Resolution "
           "slider&mdash;both are synchronized, they move together.</p><p><b><i>Consider:</i></b> For very fine "
           "selections consider moving the <b>Resolution</b> slider in the Tool Options to &lsquo;Fine&rsquo;.</p>") +
        learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Using_the_Color_Workspace.htm")));
    // Usable without an image, from the start.
    setEnabledSlot();
}

ColourWorkspaceSelectTool::~ColourWorkspaceSelectTool() = default;

ColourWorkspace* ColourWorkspaceSelectTool::workspace() const
{
    return workspace_.data();
}

// The page has no parent here; the constructor passes it straight to setOptionsPage.
QWidget* ColourWorkspaceSelectTool::makeOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Resolution: "), page));
    layout->addWidget(new QLabel(tr("Coarse  "), page));
    slider_ = new QSlider(Qt::Horizontal, page);
    layout->addWidget(slider_);
    // Without a workspace the slider is still shown, but with Qt's default range and no link.
    if (workspace_)
        workspace_->linkResolutionSlider(slider_);
    layout->addWidget(new QLabel(tr("   Fine"), page));
    // The empty widget takes the stretch, keeping the controls together at the left.
    layout->addWidget(new QWidget(page), 1);
    return page;
}

QCursor ColourWorkspaceSelectTool::cursor() const
{
    return cursor_ ? *cursor_ : QCursor(Qt::CrossCursor);
}

void ColourWorkspaceSelectTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The modifiers are those of the click itself, so releasing Shift or Alt afterwards does not
    // alter the selection.
    emit colourPicked(GmModel::instance()->colourAt(p), event->modifiers());
}

void ColourWorkspaceSelectTool::cancel()
{
    // The first call clears the highlight and stops there; the next one, finding it empty, reaches
    // the base class.
    if (workspace_ && !workspace_->display()->isHighlightEmpty()) {
        workspace_->display()->unHighlight();
        return;
    }
    GmTool::cancel();
}

bool ColourWorkspaceSelectTool::isUsable() const
{
    return true;
}

// Null before the first activation, or when the remembered tool has been destroyed, so callers
// must check.
GmTool* ColourWorkspaceSelectTool::previousTool() const
{
    return previous_;
}

void ColourWorkspaceSelectTool::activate(GmTool* previous)
{
    // Reset here and in deactivate, so no button state carries over between two uses of the tool.
    leftButton().reset();
    previous_ = previous;
}

void ColourWorkspaceSelectTool::deactivate(GmTool*)
{
    leftButton().reset();
}

bool ColourWorkspaceSelectTool::clearsHighlightOnSelect() const
{
    return false;
}
