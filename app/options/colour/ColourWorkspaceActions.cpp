// ColourWorkspace: axis menus, the panel's visibility with the Color
// Sampler, and the bucket assignment.
#include "options/colour/ColourWorkspace.h"

#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/ZeCmdSelect.h"
#include "values/AppPreferences.h"
#include "options/colour/AxisWidget.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspaceSelectTool.h"
#include "values/GmColor.h"
#include "workspace/BrushingTool.h"
#include "workspace/WorkspaceHooks.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

using namespace Ot::colour;

// Keeps the other axis if the two channels form a pair, otherwise falls back to a fixed partner.
// Choosing hue while the other axis already shows hue is no pair, so the other becomes lightness.
channel ColourWorkspace::otherAxisFor(int chosen, int other)
{
    if (isChannelPair(chosen, other))
        return channel(other);
    switch (chosen) {
    case hue: return lightness;
    case lightness:
    case saturation: return hue;
    case red: return green;
    default: return red;
    }
}

// The position of an entry in axisNames_ is returned as the channel number, so that list must
// follow the order of the channel values: picking the third entry returns 2.
int ColourWorkspace::runAxisMenu(QToolButton* chooser, int current)
{
    QMenu menu;
    QList<QAction*> actions;
    for (int i = 0; i < axisNames_.size(); ++i) {
        QAction* action = menu.addAction(axisNames_[i]);
        action->setCheckable(true);
        action->setChecked(i == current);
        actions.append(action);
    }
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
    WorkspaceHooks::execMenu(&menu, chooser->mapToGlobal(chooser->rect().bottomLeft()));
    // A dismissed menu leaves chosen null, which is not in the list, so indexOf gives -1.
    return actions.indexOf(chosen);
}

// Changes the display and both labels together so that they cannot disagree. Callers get the
// second channel from otherAxisFor, which keeps the two different.
void ColourWorkspace::applyAxes(channel horizontal, channel vertical)
{
    display()->setChannels(horizontal, vertical);
    form_.horizontalAxis_->setChannel(horizontal);
    form_.verticalAxis_->setChannel(vertical);
    display()->unHighlight();
    display()->update();
}

void ColourWorkspace::chooseHorizontalAxis()
{
    const int current = display()->horizontalChannel();
    const int chosen = runAxisMenu(form_.horizontalAxisChooser_, current);
    // Picking the channel already shown changes nothing, so the highlight survives it.
    if (chosen >= 0 && chosen != current)
        applyAxes(channel(chosen), otherAxisFor(chosen, display()->verticalChannel()));
    // Also runs after a dismissed menu, so the button does not stay drawn as pressed.
    form_.horizontalAxisChooser_->setDown(false);
}

void ColourWorkspace::chooseVerticalAxis()
{
    const int current = display()->verticalChannel();
    const int chosen = runAxisMenu(form_.verticalAxisChooser_, current);
    if (chosen >= 0 && chosen != current)
        applyAxes(otherAxisFor(chosen, display()->horizontalChannel()), channel(chosen));
    form_.verticalAxisChooser_->setDown(false);
}

void ColourWorkspace::updateVisibilitySlot()
{
    GmTool* current = GmTool::currentTool();
    GmTool* sampler = selectTool_.data();
    // A switch between two tools that are not the sampler leaves the panel as it is. A call with
    // the tool unchanged goes on, because the active region may differ.
    if (current != rememberedTool_ && current != sampler && rememberedTool_ != sampler) {
        rememberedTool_ = current;
        return;
    }
    const bool samplerCurrent = sampler && current == sampler;
    // Once the user has closed the panel, an active region no longer brings it back; the sampler
    // still does.
    if (userClosed())
        setWantedVisible(samplerCurrent);
    else
        setWantedVisible(model_->activeRegion() != nullptr || samplerCurrent);
    updateVisibility();
    rememberedTool_ = current;
}

void ColourWorkspace::hideEvent(QHideEvent* event)
{
    GmSubWindow::hideEvent(event);
    // Hiding the panel while the sampler is current hands over to the tool used before it. Without
    // such a tool the sampler stays current.
    if (!selectTool_ || GmTool::currentTool() != selectTool_)
        return;
    GmTool* previous = selectTool_->previousTool();
    if (!previous)
        return;
    WorkspaceHooks::selectTool(previous);
}

void ColourWorkspace::toUnassigned()
{
    goTo(ZE_UNASSIGNED);
}

void ColourWorkspace::toKeep()
{
    goTo(ZE_KEEP);
}

void ColourWorkspace::toDrop()
{
    goTo(ZE_DROP);
}

void ColourWorkspace::toBlend()
{
    goTo(ZE_BLEND);
}

void ColourWorkspace::goTo(ZeStatus status)
{
    GmModel* model = model_;
    GmStatusArray* statuses = model->statusArray();
    // The overlay must hold the current selection and no thread may write
    // it while it is read: the running highlight is joined first.
    statuses->settleHighlight();
    // With nothing to paint from, no command is submitted, but the highlight is still cleared.
    if (statuses->overlay().isNull() || picture_.isNull()) {
        display()->unHighlight();
        return;
    }
    // The overlay may differ in size from the picture, so it is stretched to fit exactly. Fast
    // transformation picks existing pixels and mixes no in-between values into the mask edge.
    const QImage bits =
        statuses->overlay().scaled(picture_.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // ZE_UNASSIGNED has no case below and keeps this colour.
    AppPreferences::ColourIndex colour = AppPreferences::PatchOrForcedEdge;
    switch (status) {
    case ZE_KEEP: colour = AppPreferences::KeepMask; break;
    case ZE_DROP: colour = AppPreferences::DeleteMask; break;
    case ZE_BLEND: colour = AppPreferences::BlendMask; break;
    default: break;
    }
    AppPreferences* prefs = AppPreferences::instance();
    auto* stroke = new GmBrushing(model, prefs ? prefs->colour(colour)->current() : QColor(Qt::yellow));
    stroke->brushing().setBitmap(bits, QRectF(bits.rect()));
    // The sense is inverted: a ticked box gives 0, an empty one gives 1.
    const int skipAutoComplex = form_.autoBlend->isChecked() ? 0 : 1;
    // The statuses combined here are 1 + 2 + 4 + 8 = 15, whichever bucket was clicked; the target
    // status follows separately.
    model->submit(new ZeCmdSelect(model, stroke, ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND, status, ZE_SELECT_PAINT,
                                  BrushingTool::brushStrength(), skipAutoComplex));
    display()->unHighlight();
}
