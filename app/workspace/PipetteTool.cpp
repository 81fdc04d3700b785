/*
 * Reports the colour under a left click and then switches back to the tool remembered in activate.
 * The pipetteToolSelected signal brackets the time the tool is active.
 */
#include "workspace/PipetteTool.h"

#include "model/GmModel.h"
#include "workspace/BitmapCursor.h"

#include <QLabel>
#include <QMouseEvent>

PipetteTool::PipetteTool(GmModel* model, const QString& name, const QString& displayName)
    : GmTool(model, name, displayName, QIcon(QStringLiteral(":images/pipette.png")), QString(),
             tr("Pick a color from the image."), nullptr, nullptr, nullptr, nullptr),
      cursor_(makeBitmapCursor(0, 31, QStringLiteral(":images/curs_data_pipette.png"),
                               QStringLiteral(":images/curs_mask_pipette.png")))
{
    setOptionsPage(new QLabel);
}

PipetteTool::~PipetteTool() = default;

QCursor PipetteTool::cursor() const
{
    return *cursor_;
}

void PipetteTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Emitted before cancel, so receivers get the colour while the switch back has not yet begun.
    emit pipetteToolColourSelected(model()->colourAt(p));
    cancel();
}

void PipetteTool::cancel()
{
    // The guarded pointer is null if no tool came before or it has been destroyed; the pipette
    // then stays selected.
    if (previous_)
        previous_->installSlot();
}

int PipetteTool::targetDrawMode(ArrowTarget*) const
{
    return PaintOutline;
}

void PipetteTool::activate(GmTool* previous)
{
    // Going from a brush to one pipette and on to a second, the second remembers the brush, so
    // cancel never bounces between pipettes.
    auto* pipette = qobject_cast<PipetteTool*>(previous);
    previous_ = pipette ? pipette->previous_.data() : previous;
    leftButton().reset();
    emit pipetteToolSelected(true);
}

void PipetteTool::deactivate(GmTool*)
{
    emit pipetteToolSelected(false);
    leftButton().reset();
}
