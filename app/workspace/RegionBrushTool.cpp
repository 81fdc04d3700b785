/*
 * Collects a painted stroke in a GmBrushing and turns it into a BrushRegion when the stroke ends.
 * strokeTo supplies the brushing to paint into, and finishStroke either discards it or hands it to
 * the new patch.
 */
#include "workspace/RegionBrushTool.h"

#include "model/BrushRegion.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "workspace/PatchToolTexts.h"

RegionBrushTool::RegionBrushTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
                                 ToolOptions* optionsPanel)
    : BrushingTool(model, QStringLiteral("Patch Brush"), tr("Patch Brush"),
                   QIcon(QStringLiteral(":images/tool_region_exact.png")), tr("U"), QString(), actionGroup,
                   actionHost, toolBarOrButton, optionsPanel)
{
    setHelpText(patchBrushHelp());
    setOptionsPage(optionsWidget());
}

QColor RegionBrushTool::maskColour() const
{
    AppPreferences* preferences = AppPreferences::instance();
    if (!preferences)
        return QColor(255, 255, 0);
    return preferences->colour(AppPreferences::ActivePatchOrForcedEdge)->current();
}

QWidget* RegionBrushTool::createOptionsPage()
{
    return new QWidget;
}

bool RegionBrushTool::usesStrength() const
{
    return false;
}

Brushing* RegionBrushTool::strokeTo(const ImagePointF&)
{
    if (!model()->sourceImage())
        return nullptr;
    // A stroke left over from an unfinished drag is emptied and reused, keeping the colour it was
    // made with.
    if (stroke_)
        stroke_->brushing().clear();
    else
        stroke_ = new GmBrushing(model(), maskColour());
    return &stroke_->brushing();
}

void RegionBrushTool::finishStroke()
{
    GmBrushing* stroke = stroke_;
    // Detached first, so the member never points to a stroke that is deleted or handed over below.
    stroke_ = nullptr;
    if (!stroke)
        return;
    const QRectF bounds = stroke->brushing().boundingRect();
    // An empty stroke, or a model that takes no more targets, ends here without a patch or a
    // signal.
    if (bounds.width() <= 0 || bounds.height() <= 0 || !model()->mayAddTarget()) {
        delete stroke;
        return;
    }
    auto* patch = new BrushRegion(model(), stroke->brushing());
    // The begin-sub-session command owns the stroke from here on.
    patch->startSubSession(stroke);
    // Sent last, when the patch's sub-session has already been started.
    emit userCreatedRegion(patch);
}
