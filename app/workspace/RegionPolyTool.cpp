/*
 * Draws a polygon patch that exists in the model from its first point: beginPolygon() creates it,
 * polygon() hands out its shape for editing, and finishPolygon() starts its sub-session or deletes
 * it. patch_ is set only while a patch is under construction. Other code may delete that patch
 * meanwhile, so polygon() checks it against the model before handing out its shape.
 */
#include "workspace/RegionPolyTool.h"

#include "model/GmModel.h"
#include "model/PolyRegion.h"
#include "workspace/ImageView.h"
#include "workspace/PatchToolTexts.h"

RegionPolyTool::RegionPolyTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : PolygonTool(model, QStringLiteral("Polygon Patch"), tr("Polygon Patch"),
                  QIcon(QStringLiteral(":images/tool_region_poly.png")), tr("P"), QString(), actionGroup, actionHost,
                  optionsPanel)
{
    setHelpText(polygonPatchHelp());
    setOptionsPage(new QWidget);
}

int RegionPolyTool::viewTabs() const
{
    return ImageView::Workspace | ImageView::Cutout;
}

bool RegionPolyTool::isUsable() const
{
    return true;
}

int RegionPolyTool::targetDrawMode(ArrowTarget* target) const
{
    return target && target == static_cast<ArrowTarget*>(patch_.data()) ? PaintUnderConstruction : PaintOutline;
}

bool RegionPolyTool::heldPatchGone() const
{
    // The QPointer clears itself only once the object is destroyed, so the model's list is asked
    // as well. A null patch_ does not count as gone.
    return patch_ && !model()->regions().contains(patch_.data());
}

void RegionPolyTool::beginPolygon(const ImagePointF& p)
{
    // An unfinished patch is deleted before a new one takes its place; one the model has already
    // dropped is only forgotten.
    if (patch_ && !heldPatchGone())
        model()->deleteRegion(patch_);
    patch_ = nullptr;
    if (!model()->mayAddTarget())
        return;
    patch_ = new PolyRegion(model(), p);
}

ov::Polygon* RegionPolyTool::polygon()
{
    if (heldPatchGone()) {
        // Deleted from elsewhere: stop drawing, the next press starts anew.
        patch_ = nullptr;
        abort();
    }
    return patch_ ? &patch_->polygon() : nullptr;
}

void RegionPolyTool::finishPolygon()
{
    ov::Polygon* shape = polygon();
    if (!shape)
        return;
    // Done before the count, so that points repeated at the end cannot lift a two-corner shape
    // over the limit.
    shape->dropRepeatedEndPoints();
    PolyRegion* patch = patch_;
    // Cleared before the sub-session and the signal, so that code they reach sees no patch under
    // construction.
    patch_ = nullptr;
    if (shape->points().size() > 2) {
        patch->startSubSession(nullptr);
        emit userCreatedRegion(patch);
    } else {
        model()->deleteRegion(patch);
    }
}

void RegionPolyTool::abortPolygon()
{
    PolyRegion* patch = patch_;
    patch_ = nullptr;
    if (patch)
        model()->deleteRegion(patch);
}
