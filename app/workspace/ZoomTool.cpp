/*
 * Turns clicks, Alt-clicks and drags on the image into zoom signals and leaves the zooming to
 * their receivers. Each mouse handler first brings the cursor up to date with the modifier keys,
 * then asks showsZoomIn() or showsZoomOut() what to do. Zoom-in gestures go through RectangleTool,
 * while the band itself lives in the model as its zoom rectangle. The tool also remembers the one
 * it replaced and lets it decide how targets are drawn.
 */
#include "workspace/ZoomTool.h"

#include "model/GmModel.h"
#include "model/Rectangle.h"
#include "model/Shape.h"
#include "workspace/BitmapCursor.h"
#include "workspace/HelpLinks.h"
#include "workspace/ImageView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {
QCursor* zoomCursor(const char* data)
{
    return makeBitmapCursor(6, 6, QString::fromLatin1(data), QStringLiteral(":images/curs_mask_zoom.png"));
}
}

// current_ points to one of the three cursors and owns none. Members are initialised in the order
// of their declaration, so it has to be declared after zoomIn_.
ZoomTool::ZoomTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : RectangleTool(model, QStringLiteral("Zoom Tool"), QCoreApplication::translate("OvApp", "Zoom Tool", "[ov3]"),
                    QIcon(QStringLiteral(":images/tool_image_zoom.png")), tr("Z"), QString(), actionGroup, actionHost,
                    nullptr, optionsPanel),
      zoomIn_(zoomCursor(":images/curs_data_zoomin.png")),
      zoomOut_(zoomCursor(":images/curs_data_zoomout.png")),
      unavailable_(zoomCursor(":images/curs_data_zoomunavailable.png")),
      current_(zoomIn_.get())
{
    setHelpText(tr("<p>Use to zoom in (or out) of the image:</p><ul><li><b><i>Zoom In</i></b>: Click.</li><li><b><i>"
                   "Zoom Out</i></b>: Hold down the <b>Alt</b> key and click.</li><li><b><i>Marquee (Box) Zoom</i>"
                   "</b>: Click and drag.</li></ul>",
                   "[tip]") +
                tr("<p>You can also use the <b>Navigator</b> window as an alternative way to adjust zoom and panning "
                   "of the whole image.</p>",
                   "[tip]") +
                learnMoreParagraph(QStringLiteral("4-Orvane_Tools/About_Orvane_Tools.htm")));
    setOptionsPage(buildOptionsPage());
}

ZoomTool::~ZoomTool() = default;

QWidget* ZoomTool::buildOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* actual = new QPushButton(tr("Actual Pixels"));
    actual->setToolTip(tr("Show image with no zoom"));
    actual->setWhatsThis(
        tr("<p><b>Actual Pixels</b></p><p>Shows your image in its original form, with no zoom.</p>", "[tip]"));
    connect(actual, &QPushButton::clicked, this, &ZoomTool::actualPixelsSignal);
    auto* fit = new QPushButton(tr("Fit Screen"));
    fit->setToolTip(tr("Zoom to fit image on screen"));
    fit->setWhatsThis(tr("<p><b>Fit Screen</b></p><p>Adjusts the size of your image, automatically, to fit on your "
                         "screen.</p>",
                         "[tip]"));
    connect(fit, &QPushButton::clicked, this, &ZoomTool::fitScreenSignal);
    layout->addWidget(actual);
    layout->addWidget(fit);
    layout->addStretch();
    return page;
}

QCursor ZoomTool::cursor() const
{
    return *current_;
}

// Called on every mouse move, so an unchanged cursor returns early and causes no signal. The
// choice is recorded even while another tool is current, but only the current tool announces it.
void ZoomTool::setCursor(QCursor* cursor)
{
    if (cursor == current_)
        return;
    current_ = cursor;
    if (currentTool() == this)
        emit model()->cursorChanged(current_);
}

void ZoomTool::updateCursorForModifiers(Qt::KeyboardModifiers modifiers)
{
    // While a band is being drawn, Alt is ignored and the cursor stays as it is, so pressing the
    // key halfway does not turn the drag into a zoom out.
    if (modifiers & Qt::AltModifier) {
        if (model()->zoomRect())
            return;
        setCursor(zoomOutEnabled_ ? zoomOut_.get() : unavailable_.get());
    } else {
        setCursor(zoomInEnabled_ ? zoomIn_.get() : unavailable_.get());
    }
}

void ZoomTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    // Done before the button test, because Alt may have changed since the last event this tool
    // received.
    updateCursorForModifiers(event->modifiers());
    if (event->button() != Qt::LeftButton)
        return;
    if (showsZoomIn())
        RectangleTool::mousePress(event, p);
    else if (showsZoomOut())
        emit zoomOutSignal();
}

void ZoomTool::mouseMove(QMouseEvent* event, const ImagePointF& p)
{
    updateCursorForModifiers(event->modifiers());
    if (showsZoomIn())
        RectangleTool::mouseMove(event, p);
}

void ZoomTool::mouseRelease(QMouseEvent* event, const ImagePointF& p)
{
    updateCursorForModifiers(event->modifiers());
    if (showsZoomIn())
        RectangleTool::mouseRelease(event, p);
}

// Qt delivers the second of two quick clicks as a double click instead of a press, so it is
// answered here with a zoom signal of its own and starts no band.
void ZoomTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF&)
{
    updateCursorForModifiers(event->modifiers());
    if (event->button() != Qt::LeftButton)
        return;
    if (showsZoomIn())
        emit zoomInSignal();
    else if (showsZoomOut())
        emit zoomOutSignal();
}

void ZoomTool::beginRectangle(const ImagePointF& p)
{
    model()->setZoomRect(p);
}

ov::Rectangle* ZoomTool::rectangle()
{
    // Null when the model has no zoom rectangle or holds another kind of shape; callers must
    // check.
    return dynamic_cast<ov::Rectangle*>(model()->zoomRect());
}

// Ends the gesture. A previous button state of 2 means the band counts and its bounds are sent;
// any other state is treated as a click and zooms in.
void ZoomTool::finishRectangle(const ImagePointF& p)
{
    GmModel* model = this->model();
    if (leftButton().previous == 2) {
        if (ov::Rectangle* band = rectangle()) {
            // Takes in the release point, which may lie beyond the last move.
            band->dragCornerTo(p);
            const QRectF bounds = band->boundingRect();
            if (bounds.width() >= 0 && bounds.height() >= 0)
                emit zoomToRectSignal(ImageRectF(bounds));
        }
    } else {
        emit zoomInSignal();
    }
    // Clears the band on both paths, and only after its bounds have been copied, as the band
    // belongs to the model.
    model->clearZoomRect();
}

// The first cancel during a gesture drops only the band and the button state. The base class gets
// the call when no gesture is running.
void ZoomTool::cancel()
{
    if (leftButton().state != 0) {
        model()->clearZoomRect();
        leftButton().reset();
        return;
    }
    GmTool::cancel();
}

void ZoomTool::keyEvent(QKeyEvent* event)
{
    // Qt reports the modifiers as they are after the key event, so pressing or releasing Alt
    // changes the cursor at once, without a mouse move.
    if (event->key() == Qt::Key_Alt)
        updateCursorForModifiers(event->modifiers());
}

int ZoomTool::viewTabs() const
{
    return ImageView::Source | ImageView::Workspace | ImageView::Cutout;
}

bool ZoomTool::clearsPreviewOnPress() const
{
    return false;
}

bool ZoomTool::clearsHighlightOnSelect() const
{
    return false;
}

int ZoomTool::targetDrawMode(ArrowTarget* target) const
{
    // Keeps the targets looking as they did under the tool that was active before zooming.
    return previous_ ? previous_->targetDrawMode(target) : GmTool::targetDrawMode(target);
}

GmTool* ZoomTool::previousTool() const
{
    return previous_;
}

void ZoomTool::activate(GmTool* previous)
{
    // Skips over a tool that itself remembers another: coming from a tool whose previousTool() is
    // a brush, this stores the brush. A null previous tool is stored as null.
    previous_ = previous && previous->previousTool() ? previous->previousTool() : previous;
    leftButton().reset();
}

void ZoomTool::deactivate(GmTool*)
{
    // Switching tools in the middle of a drag must not leave the band on the image or the button
    // state half way.
    model()->clearZoomRect();
    leftButton().reset();
}

void ZoomTool::zoomInEnabledSlot(bool enabled)
{
    zoomInEnabled_ = enabled;
    // While the zoom-out cursor shows, it is left alone; the new flag then counts at the next
    // cursor update without Alt.
    if (!showsZoomOut())
        setCursor(enabled ? zoomIn_.get() : unavailable_.get());
}

void ZoomTool::zoomOutEnabledSlot(bool enabled)
{
    zoomOutEnabled_ = enabled;
    // The mirror case: a zoom-in cursor stays, and the flag is read once Alt is pressed.
    if (!showsZoomIn())
        setCursor(enabled ? zoomOut_.get() : unavailable_.get());
}

void ZoomTool::setZoomSliderValue(int value)
{
    sliderValue_ = value;
}
