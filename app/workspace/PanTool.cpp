/*
 * Turns left-button drags into pan distances, sent through tellPan, and switches between an open
 * and a grabbing hand. last_ holds the pointer's previous screen position, so each move reports
 * the distance since the one before. The tool can also take over briefly from another one, which
 * it remembers in previous_ and asks how targets are to be drawn.
 */
#include "workspace/PanTool.h"

#include "model/GmModel.h"
#include "workspace/BitmapCursor.h"
#include "workspace/HelpLinks.h"
#include "workspace/ImageView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

// current_ borrows its pointer from openHand_, so openHand_ has to be declared before it in the
// class.
PanTool::PanTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : GmTool(model, QStringLiteral("Hand Tool"), QCoreApplication::translate("OvApp", "Hand Tool", "[ov3] As in Pan Tool"),
             QIcon(QStringLiteral(":images/tool_image_pan.png")), QStringLiteral("H"), QString(), actionGroup,
             actionHost, nullptr, optionsPanel),
      openHand_(makeBitmapCursor(7, 7, QStringLiteral(":images/curs_data_handopen.png"),
                                 QStringLiteral(":images/curs_mask_handopen.png"))),
      grabHand_(makeBitmapCursor(8, 9, QStringLiteral(":images/curs_data_handgrab.png"),
                                 QStringLiteral(":images/curs_mask_handgrab.png"))),
      current_(openHand_.get())
{
    setHelpText(tr("<p>Use to drag and pan an image.</p><p>Press and hold the &lsquo;space bar&rsquo; on the "
                   "keyboard at any time when working on the image to temporarily switch to the <b>%1</b>; letting "
                   "go of the space bar returns you to the tool you were using. Click and drag to pan image.</p>")
                    .arg(displayName()) +
                learnMoreParagraph(QStringLiteral("4-Orvane_Tools/About_Orvane_Tools.htm")));
    setOptionsPage(new QWidget);
}

PanTool::~PanTool() = default;

QCursor PanTool::cursor() const
{
    return *current_;
}

// Passes on a pointer to a cursor this tool owns, so it is valid no longer than the tool.
void PanTool::setCurrent(QCursor* cursor)
{
    current_ = cursor;
    emit model()->cursorChanged(current_);
}

void PanTool::mousePress(QMouseEvent* event, const ImagePointF&)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Screen coordinates, because panning moves the image under the pointer and would shift
    // positions measured on it.
    last_ = event->globalPos();
    setCurrent(grabHand_.get());
}

// Qt sends the second press of a double click as this event instead of a press; without it a drag
// begun there would start from an old last_.
void PanTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF& p)
{
    mousePress(event, p);
}

void PanTool::mouseMove(QMouseEvent* event, const ImagePointF&)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Old minus new, as a scroll offset needs: dragging 5 pixels right gives -5, and the image
    // follows the hand.
    emit tellPan(last_ - event->globalPos());
    last_ = event->globalPos();
}

void PanTool::mouseRelease(QMouseEvent* event, const ImagePointF&)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Sends whatever distance the last move event did not cover.
    emit tellPan(last_ - event->globalPos());
    setCurrent(openHand_.get());
}

int PanTool::viewTabs() const
{
    return ImageView::Source | ImageView::Workspace | ImageView::Cutout;
}

bool PanTool::clearsPreviewOnPress() const
{
    return false;
}

bool PanTool::clearsHighlightOnSelect() const
{
    return false;
}

// Targets keep the look they had under the tool that was interrupted.
int PanTool::targetDrawMode(ArrowTarget* target) const
{
    return previous_ ? previous_->targetDrawMode(target) : GmTool::targetDrawMode(target);
}

GmTool* PanTool::previousTool() const
{
    return previous_;
}

void PanTool::activate(GmTool* previous)
{
    // If the tool being replaced is itself covering for another, the one beneath is taken, so the
    // chain stays one deep. A null previous stays null.
    previous_ = previous && previous->previousTool() ? previous->previousTool() : previous;
    // With the button already held no press will follow, so the drag starts from the pointer's
    // present position; otherwise the first move would jump.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        last_ = QCursor::pos();
    leftButton().reset();
}

// previous_ is kept, so previousTool still answers after the switch, until the next activate
// replaces it.
void PanTool::deactivate(GmTool*)
{
    leftButton().reset();
}
