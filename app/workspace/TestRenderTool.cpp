/*
 * Requests test renders of the cut-out, for a dragged rectangle or for a patch. A drag edits the
 * preview rectangle kept in the model, and finishing it submits a ZeCmdGenerateMask for its
 * bounds, widened to whole working pixels. Patches arrive through the handler that the constructor
 * registers with GmRegion; previewRegion() sets the same rectangle to the patch's bounds but
 * submits a patch command. Cancelling or leaving the tool clears the rectangle from the model.
 */
#include "workspace/TestRenderTool.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/ImageCoords.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZeCmdGenerateMask.h"
#include "workspace/HelpLinks.h"

#include <cmath>

#include "zembra.h"

TestRenderTool::TestRenderTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : RectangleTool(model, QStringLiteral("Preview Cut-out"), tr("Preview Cut-out"),
                    QIcon(QStringLiteral(":images/tool_mark_preview.png")), tr("T"), QString(), actionGroup,
                    actionHost, nullptr, optionsPanel)
{
    setHelpText(tr("<p>Preview part of the image as it will appear when the final cut-out is made.</p><p>Click and "
                   "drag the tool over an area to preview. A test render (a &lsquo;mini cut-out&rsquo;) will appear "
                   "in place of the selection. Click on the image or select a different tool to restore the mask "
                   "view.</p><p>Using the <b>Preview Cut-out</b> tool is a great way of testing and editing masks and "
                   "edge blending as you go.</p>") +
                tr("<p>You can also right click a previously made <b>Patch</b> and select <b>Preview Cut-out</b> and "
                   "the area under the <b>Patch</b> will be cut-out.</p>") +
                learnMoreParagraph(QStringLiteral("2-Using_Orvane/Making_the_Cut-out.htm")));
    setOptionsPage(new QWidget);
    // The lambda keeps a bare this, so the destructor has to take the handler away before the tool
    // is gone.
    GmRegion::setPreviewHandler([this](GmRegion* patch) { previewRegion(patch); });
}

TestRenderTool::~TestRenderTool()
{
    GmRegion::setPreviewHandler(nullptr);
}

bool TestRenderTool::isUsable() const
{
    GmModel* model = this->model();
    SegmentationStuff* image = model->imageSmeg();
    if (!model->sourceImage() || !image || !(image->hasAnalysedSession() || image->isAnalysing()))
        return false;
    GmStatusArray* statuses = model->statusArray();
    // At least one of the two bits must be present: a mask with only unassigned and blend pixels
    // gives 0, and the tool stays unusable.
    return statuses && (statuses->statusesPresent() & (ZE_KEEP | ZE_DROP)) != 0;
}

void TestRenderTool::beginRectangle(const ImagePointF& p)
{
    model()->setPreviewRect(p);
}

ov::Rectangle* TestRenderTool::rectangle()
{
    // Null when the model has no preview rectangle or holds another kind of shape there, so
    // callers must check.
    return dynamic_cast<ov::Rectangle*>(model()->previewRect());
}

void TestRenderTool::finishRectangle(const ImagePointF& p)
{
    if (leftButton().previous != 2)
        return;
    if (ov::Rectangle* band = rectangle()) {
        band->dragCornerTo(p);
        requestPreview(band->boundingRect());
    }
}

void TestRenderTool::requestPreview(const QRectF& rect)
{
    // Written as a negated test, so that a NaN size is refused along with zero and negative ones.
    if (!(rect.width() > 0 && rect.height() > 0))
        return;
    GmModel* model = this->model();
    const double factor = model->resolution();
    const QRectF working(rect.topLeft() / factor, rect.bottomRight() / factor);
    // Rounds outwards so that no touched pixel is lost. With a factor of 2, a rectangle from (5,
    // 3) to (10, 8) becomes (2.5, 1.5) to (5, 4), widens to (2, 1) to (5, 4), and is sent as (4,
    // 2) to (10, 8).
    const double left = std::floor(working.left());
    const double top = std::floor(working.top());
    const double right = std::ceil(working.right());
    const double bottom = std::ceil(working.bottom());
    // The command takes image coordinates and divides them again.
    const ImageRectF whole(QRectF(QPointF(left, top) * factor, QPointF(right, bottom) * factor));
    model->submit(ZeCmdGenerateMask::rectangle(model, whole));
}

void TestRenderTool::previewRegion(GmRegion* patch)
{
    if (!patch)
        return;
    GmModel* model = this->model();
    const QRectF bounds = patch->shape()->boundingRect();
    // The rectangle starts at the patch's top left corner and is then dragged to the bottom right,
    // just as a user would draw it.
    model->setPreviewRect(bounds.topLeft());
    if (ov::Rectangle* band = rectangle())
        band->dragCornerTo(bounds.bottomRight());
    // Emitted on the model's behalf and before the command is submitted. It goes out even for a
    // patch with empty bounds, for which requestRegionPreview() submits nothing.
    emit model->patchPreviewAvailable(patch);
    requestRegionPreview(patch);
}

void TestRenderTool::requestRegionPreview(GmRegion* patch)
{
    const QRectF bounds = patch->shape()->boundingRect();
    if (bounds.width() > 0 && bounds.height() > 0) {
        GmModel* model = this->model();
        model->submit(ZeCmdGenerateMask::patchPreview(model, patch));
    }
}

void TestRenderTool::cancel()
{
    GmModel* model = this->model();
    // An existing preview uses up the cancel; the base tool's cancel runs only when there is none.
    if (model->previewRect()) {
        leftButton().reset();
        model->clearPreviewRect();
        return;
    }
    GmTool::cancel();
}

void TestRenderTool::activate(GmTool*)
{
    leftButton().reset();
}

void TestRenderTool::deactivate(GmTool*)
{
    model()->clearPreviewRect();
    leftButton().reset();
}
