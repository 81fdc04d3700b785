/*
 * Turns a drag into a RectRegion that belongs to the model from the press on. beginRectangle()
 * creates it, rectangle() hands out its shape during the drag, and finishRectangle() sets the last
 * corner, then keeps or deletes the patch by its size. patch_ is the only state; cancelling or
 * leaving the tool while it is set deletes the patch through discardHeldPatch().
 */
#include "workspace/RegionRectTool.h"

#include "model/GmModel.h"
#include "model/RectRegion.h"
#include "workspace/HelpLinks.h"
#include "workspace/ImageView.h"
#include "workspace/PatchToolTexts.h"

RegionRectTool::RegionRectTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : RectangleTool(model, QStringLiteral("Rectangle Patch"), tr("Rectangle Patch"),
                    QIcon(QStringLiteral(":images/tool_region_rect.png")), tr("R"), QString(), actionGroup,
                    actionHost, nullptr, optionsPanel)
{
    setHelpText(rectanglePatchHelp());
    setOptionsPage(new QWidget);
}

int RegionRectTool::viewTabs() const
{
    return ImageView::Workspace | ImageView::Cutout;
}

bool RegionRectTool::isUsable() const
{
    return true;
}

int RegionRectTool::targetDrawMode(ArrowTarget* target) const
{
    return target && target == static_cast<ArrowTarget*>(patch_.data()) ? PaintUnderConstruction : PaintOutline;
}

void RegionRectTool::beginRectangle(const ImagePointF& p)
{
    // If patch_ is still null after a refusal, rectangle() returns null and finishRectangle()
    // returns at once.
    if (!model()->mayAddTarget())
        return;
    patch_ = new RectRegion(model(), p);
}

ov::Rectangle* RegionRectTool::rectangle()
{
    return patch_ ? &patch_->rectangle() : nullptr;
}

void RegionRectTool::finishRectangle(const ImagePointF& p)
{
    if (!patch_)
        return;
    RectRegion* patch = patch_;
    patch_ = nullptr;
    patch->rectangle().dragCornerTo(p);
    const QRectF bounds = patch->shape()->boundingRect();
    // Both sides must be positive: a drag from (10, 10) to (50, 10) has height 0, so its patch is
    // deleted.
    if (bounds.width() > 0 && bounds.height() > 0) {
        patch->startSubSession(nullptr);
        emit userCreatedRegion(patch);
    } else {
        model()->deleteRegion(patch);
    }
}

void RegionRectTool::discardHeldPatch()
{
    // Both callers check patch_ first, so the patch deleted below is not null.
    leftButton().reset();
    RectRegion* patch = patch_;
    patch_ = nullptr;
    model()->deleteRegion(patch);
}

void RegionRectTool::cancel()
{
    // A drag in progress uses up the cancel; the base tool's cancel runs only when no patch is
    // held.
    if (patch_) {
        discardHeldPatch();
        return;
    }
    GmTool::cancel();
}

void RegionRectTool::activate(GmTool*)
{
    leftButton().reset();
}

void RegionRectTool::deactivate(GmTool*)
{
    if (patch_)
        discardHeldPatch();
    leftButton().reset();
}
