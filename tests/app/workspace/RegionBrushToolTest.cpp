// The Patch Brush on a shown canvas with the real engine: a stroke becomes a
// brush patch with its own sub-session, strokes that paint nothing make no
// patch, and the patch's command keeps the stroke when the patch goes.
#include "BlockingCommand.h"
#include "CanvasDocumentFixture.h"
#include "ToolEvents.h"

#include "model/BrushRegion.h"
#include "model/GmBrushing.h"
#include "model/SegmentationStuff.h"
#include "workspace/BrushingTool.h"
#include "workspace/ParameterStack.h"
#include "workspace/RegionBrushTool.h"

#include <QSpinBox>
#include <QStackedWidget>

namespace {
// Paints strokes with the patch brush on a canvas and follows them from pointer events to a patch
// in the model. The fixture installs a fresh tool for each test and records the patches it
// announces in created_. A release hands the stroke to a command on the engine thread, so a test
// waits for that thread to be idle before it reads the sub-session or expects the model's stroke
// list to be empty. Pixel checks compare canvas paintings taken before and during a stroke.
class RegionBrushToolTest : public CanvasDocumentFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the tool is built on the model and installed at
        // once.
        CanvasDocumentFixture::SetUp();
        tool_ = std::make_unique<RegionBrushTool>(GmModel::instance(), nullptr, nullptr, nullptr, nullptr);
        QObject::connect(tool_.get(), &GmTool::userCreatedRegion, [this](GmRegion* r) { created_ << r; });
        ASSERT_TRUE(tool_->installSlot());
        // The size is a static setting shared by the brush tools, so it is set for each test
        // rather than left to what an earlier one chose.
        BrushingTool::setBrushSize(6);
    }
    void TearDown() override
    {
        // The tool goes before the base fixture is taken down, so it never outlives the document
        // it was built on.
        tool_.reset();
        CanvasDocumentFixture::TearDown();
    }
    std::unique_ptr<RegionBrushTool> tool_;
    QList<GmRegion*> created_;
};

// Adds up the red, green and blue differences and ignores alpha. The sum must exceed 30: (100,
// 100, 100) against (110, 110, 110) gives exactly 30 and still counts as the same colour.
bool differs(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 30;
}
}

TEST_F(RegionBrushToolTest, AStrokeBecomesAnActiveBrushPatch)
{
    EXPECT_EQ(tool_->viewTabs(), ImageView::Workspace);
    EXPECT_EQ(tool_->targetDrawMode(nullptr), 3);
    EXPECT_EQ(tool_->optionsPage(), tool_->optionsWidget()) << "the shared brush options";
    QList<QWidget*> strength;
    ASSERT_TRUE(BrushingTool::parameterStack()->rowWidgets(QStringLiteral("Strength"), &strength));
    EXPECT_FALSE(strength.first()->isEnabled()) << "no strength for a patch brush";

    // Painted before the pointer enters, as the reference for both the outline and the stroke.
    const QImage before = paintCanvas();
    hover({20, 20});
    const QImage outline = paintCanvas(QStringLiteral("patch_brush_cursor.png"));
    ASSERT_TRUE(canvas()->brushCursorRect().isValid());
    int ring = 0;
    // The cursor square is in the pixels of the painted canvas, so it indexes both images
    // directly. Counting changed pixels inside it finds the outline without fixing its exact
    // shape.
    const QRect square = canvas()->brushCursorRect();
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            ring += differs(outline.pixelColor(x, y), before.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GT(ring, 8) << "the brush outline follows the pointer";
    press({10, 20});
    dragTo({20, 20});
    dragTo({30, 20});
    ASSERT_NE(tool_->stroke(), nullptr);
    const QImage stroke = paintCanvas(QStringLiteral("patch_brush_stroke.png"));
    // The point (15, 20) lies on the part already drawn from x = 10 to 30, while (15, 40) is 20
    // image rows below it.
    const QPoint mid = widgetPoint({15, 20});
    EXPECT_TRUE(differs(stroke.pixelColor(mid), before.pixelColor(mid))) << "the stroke is painted as it grows";
    const QPoint away = widgetPoint({15, 40});
    EXPECT_FALSE(differs(stroke.pixelColor(away), before.pixelColor(away)));
    release({30, 20});
    EXPECT_EQ(tool_->stroke(), nullptr);

    ASSERT_EQ(created_.size(), 1);
    ASSERT_EQ(model_->regions().size(), 1);
    auto* patch = static_cast<BrushRegion*>(created_[0]);
    EXPECT_TRUE(patch->isBrushRegion());
    const QRectF bounds = patch->shape()->boundingRect();
    // The stroke runs from x = 10 to 30 at y = 20. The box asks for that length and two pixels to
    // each side, y = 18 to 22, which is less than the brush size of 6 and leaves room for how the
    // ends are formed.
    EXPECT_TRUE(bounds.contains(QRectF(10, 18, 20, 4))) << bounds.x() << "," << bounds.y() << " " << bounds.width();
    EXPECT_FALSE(patch->shape()->contains(QPointF(20, 30)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->activeRegion(), patch);
    EXPECT_NE(patch->smeg()->session(), nullptr) << "its sub-session began";
    paintCanvas(QStringLiteral("patch_brush_patch.png"));
}

TEST_F(RegionBrushToolTest, StrokesThatPaintNothingMakeNoPatch)
{
    const struct {
        const char* what;
        QPointF from, to;
        bool escape;
    } rows[] = {
        {"escape during the stroke", {10, 10}, {30, 10}, true},
        {"outside the image", {-20, -20}, {-10, -20}, false},
    };
    for (const auto& row : rows) {
        hover(row.from);
        press(row.from);
        dragTo(row.to);
        if (row.escape)
            tool_->cancel();
        // The release is sent after Escape too: a cancelled stroke must not be finished by the
        // button coming up.
        release(row.to);
        EXPECT_EQ(tool_->stroke(), nullptr) << row.what;
        EXPECT_TRUE(created_.isEmpty()) << row.what;
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(model_->regions().isEmpty()) << row.what;
        EXPECT_TRUE(model_->strokes().isEmpty()) << row.what;
    }
    // Without an image a stroke cannot start (it is sized from the image).
    model_->closeImage();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(tool_->strokeTo(ImagePointF(5, 5)), nullptr);
    // These events go to the tool itself and not through the canvas, so the tool alone has to cope
    // with the missing image.
    sendToTool(*tool_, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    sendToTool(*tool_, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {5, 5});
    EXPECT_TRUE(created_.isEmpty());
}

TEST_F(RegionBrushToolTest, APatchDeletedWhileItsCommandWaitsLeavesTheCommandItsStroke)
{
    CommandGate gate;
    // This command occupies the engine thread until the gate opens, so the stroke's command is
    // certain to be still waiting when the patch is deleted.
    thread_->submit(new BlockingCommand(&gate, QStringLiteral("Blocking...")));
    drag({10, 10}, {30, 10});
    ASSERT_EQ(created_.size(), 1);
    auto* patch = static_cast<BrushRegion*>(created_[0]);
    EXPECT_EQ(model_->strokes().size(), 1) << "the stroke waits with its command";
    // Compares addresses: the patch and the waiting stroke must hold separate brushing objects, so
    // that deleting the patch leaves the command's data intact.
    EXPECT_NE(&patch->brushing(), &model_->strokes().first()->brushing()) << "the patch holds a copy";
    model_->deleteRegion(patch);
    gate.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->regions().isEmpty());
    EXPECT_TRUE(model_->strokes().isEmpty()) << "the command freed its stroke";

    // The next stroke works as usual.
    drag({10, 30}, {30, 30});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(model_->regions().size(), 1);
    EXPECT_NE(static_cast<GmRegion*>(model_->regions().first()->asRegion())->smeg()->session(), nullptr);
}
