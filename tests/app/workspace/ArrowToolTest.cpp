// The select tool on a shown canvas with the real engine: the hit order, the
// cursors, moving a patch (its sub-session restarts; a press without a move
// does not), the double-click zoom, the feather width page, and a forced edge
// moved while its stamp waits in the queue.
#include "BlockingCommand.h"
#include "CanvasDocumentFixture.h"

#include "model/BrushRegion.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "workspace/ArrowTool.h"
#include "workspace/BrushingTool.h"
#include "workspace/ForcedEdgeTool.h"
#include "workspace/NoTool.h"
#include "workspace/ParameterStack.h"
#include "workspace/RegionBrushTool.h"

#include <QSignalSpy>
#include <QSpinBox>

namespace {
class ArrowToolTest : public CanvasDocumentFixture {
protected:
    void SetUp() override
    {
        CanvasDocumentFixture::SetUp();
        tool_ = std::make_unique<ArrowTool>(GmModel::instance(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(tool_->installSlot());
    }
    void TearDown() override
    {
        tool_.reset();
        CanvasDocumentFixture::TearDown();
    }
    // A rectangle patch with its sub-session begun; it becomes active.
    RectRegion* rectPatch(const QRectF& r)
    {
        auto* patch = new RectRegion(model_, r.topLeft());
        patch->rectangle().dragCornerTo(r.bottomRight());
        patch->startSubSession(nullptr);
        EXPECT_TRUE(waitIdle());
        return patch;
    }
    Qt::CursorShape cursorAt(const QPointF& p)
    {
        hover(p);
        return canvas()->cursor().shape();
    }
    ZeStatus statusAt(int x, int y) const { return ::statusAt(model_, x, y); }

    std::unique_ptr<ArrowTool> tool_;
};
}

TEST_F(ArrowToolTest, ClickSelectsDragMovesAndTheCursorSaysWhatAPressWouldDo)
{
    EXPECT_EQ(GmTool::selectTool(), tool_.get());
    RectRegion* a = rectPatch(QRectF(4, 4, 20, 20));
    RectRegion* b = rectPatch(QRectF(36, 8, 20, 20));
    click({60, 44});
    EXPECT_EQ(model_->activeRegion(), nullptr) << "a press on an empty spot clears the active patch";
    const QImage none = paintCanvas(QStringLiteral("select_tool_none.png"));
    EXPECT_EQ(countPixels(none, b->shape()->boundingRect(), brightYellow), 0);

    EXPECT_EQ(cursorAt({46, 18}), Qt::PointingHandCursor) << "over an inactive patch";
    EXPECT_EQ(cursorAt({30, 40}), Qt::ArrowCursor);
    click({46, 18});
    ASSERT_EQ(model_->activeRegion(), b);
    const QImage chosen = paintCanvas(QStringLiteral("select_tool_active_patch.png"));
    EXPECT_GT(countPixels(chosen, b->shape()->boundingRect(), brightYellow), 80) << "the active outline";
    EXPECT_EQ(countPixels(chosen, a->shape()->boundingRect(), brightYellow), 0);

    const struct {
        QPointF at;
        Qt::CursorShape cursor;
    } hovers[] = {
        {{46, 18}, Qt::OpenHandCursor},    // inside the active rectangle
        {{36, 8}, Qt::SizeFDiagCursor},    // its top-left corner
        {{56, 8}, Qt::SizeBDiagCursor},    // its top-right corner
        {{46, 8}, Qt::OpenHandCursor},     // its outline
        {{14, 14}, Qt::PointingHandCursor},  // the other patch
        {{30, 40}, Qt::ArrowCursor},
    };
    for (const auto& row : hovers)
        EXPECT_EQ(cursorAt(row.at), row.cursor) << row.at.x() << "," << row.at.y();

    // A press and release without a move leaves the sub-session alone.
    click({46, 18});
    EXPECT_EQ(b->editCount(), 0);

    hover({46, 18});
    press({46, 18});
    EXPECT_EQ(canvas()->cursor().shape(), Qt::ClosedHandCursor);
    dragTo({48, 22});
    dragTo({50, 24});
    EXPECT_TRUE(tool_->isDragging());
    EXPECT_EQ(b->shape()->boundingRect(), QRectF(40, 14, 20, 20)) << "moved with the pointer";
    paintCanvas(QStringLiteral("select_tool_dragging.png"));
    release({50, 24});
    EXPECT_FALSE(tool_->isDragging());
    EXPECT_EQ(canvas()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(b->editCount(), 1) << "the moved patch begins its engine work again";
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(model_->hasTarget(b));
    EXPECT_NE(b->smeg()->session(), nullptr);
    const QImage moved = paintCanvas(QStringLiteral("select_tool_moved.png"));
    EXPECT_GT(countPixels(moved, QRectF(56, 30, 4, 4), brightYellow), 0) << "drawn at its new place";

    // A corner drag resizes the active patch even over another's outline.
    drag({40, 14}, {30, 10});
    EXPECT_EQ(b->shape()->boundingRect(), QRectF(30, 10, 30, 24));
    EXPECT_EQ(a->shape()->boundingRect(), QRectF(4, 4, 20, 20));
}

TEST_F(ArrowToolTest, TheActiveTargetKeepsItsHandlesOutlineAndInside)
{
    RectRegion* lower = rectPatch(QRectF(4, 4, 24, 24));
    RectRegion* upper = rectPatch(QRectF(16, 16, 24, 24));
    lower->activate();
    paintCanvas();
    // arrowTargets: upper, lower (the active one is last).
    const struct {
        QPointF at;
        ArrowTarget* target;
        int kind;
    } rows[] = {
        {{28, 28}, lower, TargetHit::Handle},    // the active corner inside the other patch
        {{28, 20}, lower, TargetHit::Outline},   // the active outline inside the other patch
        {{22, 22}, lower, TargetHit::Inside},    // both insides: the active one keeps it
        {{16, 22}, upper, TargetHit::Outline},   // another's outline beats the active inside
        {{34, 34}, upper, TargetHit::Inside},
        {{50, 40}, nullptr, TargetHit::None},
    };
    for (const auto& row : rows) {
        const TargetHit hit = tool_->hitTest(ImagePointF(row.at));
        EXPECT_EQ(hit.kind, row.kind) << row.at.x() << "," << row.at.y();
        if (row.target) {
            EXPECT_EQ(hit.target, row.target) << row.at.x() << "," << row.at.y();
        }
    }
    // Nothing active: of two insides, the patch drawn on top (last) wins.
    model_->setActiveRegion(nullptr, 1);
    EXPECT_EQ(tool_->hitTest(ImagePointF(22, 22)).target, model_->regions().last());
    EXPECT_EQ(model_->regions().last(), lower);
    // The context menu's activation: no drag, the cursor left alone.
    tool_->activateArrowTargetAtSlot(ImagePointF(34, 34));
    EXPECT_EQ(model_->activeRegion(), upper);
    EXPECT_FALSE(tool_->isDragging());
    tool_->activateArrowTargetAtSlot(ImagePointF(50, 40));
    EXPECT_EQ(model_->activeRegion(), nullptr);
}

TEST_F(ArrowToolTest, DoubleClickZoomsOntoTheActiveTargetWithAMargin)
{
    QList<QRectF> zooms;
    QObject scope;  // the listing ends with the list
    QObject::connect(tool_.get(), &ArrowTool::zoomToRectSignal, &scope,
                     [&zooms](const ImageRectF& r) { zooms << r; });
    QObject::connect(tool_.get(), &ArrowTool::zoomToRectSignal, view_, &ImageView::moveImageViewportToSlot);
    rectPatch(QRectF(10, 10, 20, 10));
    click({50, 40});
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {50, 40});
    EXPECT_TRUE(zooms.isEmpty()) << "nothing active";

    click({20, 15});
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {20, 15});
    release({20, 15});
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_DOUBLE_EQ(zooms[0].x(), 9);
    EXPECT_DOUBLE_EQ(zooms[0].y(), 9.5);
    EXPECT_DOUBLE_EQ(zooms[0].width(), 22);
    EXPECT_DOUBLE_EQ(zooms[0].height(), 11);
    EXPECT_GT(canvas()->zoom(), 4.0) << "the view zooms onto the patch";
}

TEST_F(ArrowToolTest, ABrushPatchIsSelectedButNotMoved)
{
    RegionBrushTool brush(GmModel::instance(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(brush.installSlot());
    BrushingTool::setBrushSize(6);
    drag({10, 20}, {30, 20});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(model_->regions().size(), 1);
    auto* patch = static_cast<GmRegion*>(model_->regions().first()->asRegion());
    ASSERT_TRUE(patch->isBrushRegion());
    const QRectF bounds = patch->shape()->boundingRect();

    ASSERT_TRUE(tool_->installSlot());
    click({50, 40});
    EXPECT_EQ(model_->activeRegion(), nullptr);
    click({20, 20});
    EXPECT_EQ(model_->activeRegion(), patch);
    drag({20, 20}, {20, 35});
    EXPECT_EQ(patch->shape()->boundingRect(), bounds);
    EXPECT_EQ(patch->editCount(), 0);
}

TEST_F(ArrowToolTest, DeletingTheTargetUnderADragEndsTheDrag)
{
    RectRegion* patch = rectPatch(QRectF(10, 10, 20, 20));
    hover({20, 20});
    press({20, 20});
    ASSERT_TRUE(tool_->isDragging());
    model_->deleteActiveRegionSlot();
    EXPECT_FALSE(model_->hasTarget(patch));
    dragTo({25, 25});
    EXPECT_FALSE(tool_->isDragging());
    release({25, 25});
    EXPECT_TRUE(waitIdle());
    EXPECT_TRUE(model_->regions().isEmpty());
}

TEST_F(ArrowToolTest, ADragEndsOnTheLeftButtonOnly)
{
    RectRegion* patch = rectPatch(QRectF(10, 10, 20, 20));
    hover({20, 20});
    press({20, 20});
    dragTo({22, 20});
    // The right button goes up while the left is still held: ignored.
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, {22, 20});
    EXPECT_TRUE(tool_->isDragging());
    dragTo({24, 20});
    EXPECT_EQ(patch->shape()->boundingRect(), QRectF(14, 10, 20, 20));
    // The left button was released outside the canvas: the next move ends
    // the drag and the patch counts as edited.
    hover({40, 40});
    EXPECT_FALSE(tool_->isDragging());
    EXPECT_EQ(patch->editCount(), 1);
    EXPECT_EQ(patch->shape()->boundingRect(), QRectF(14, 10, 20, 20));
    EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor) << "then it hovers as usual";
    EXPECT_TRUE(waitIdle());
}

TEST_F(ArrowToolTest, AMovedForcedEdgeIsStampedAgainWhenTheToolIsLeft)
{
    ForcedEdgeTool edgeTool(GmModel::instance(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(edgeTool.installSlot());
    // The stamp of the new edge waits behind a blocked command.
    CommandGate gate;
    thread_->submit(new BlockingCommand(&gate, QStringLiteral("Blocking...")));
    click({10, 24});
    click({50, 24});
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {50, 24});
    release({50, 24});
    ASSERT_EQ(model_->forcedEdges().size(), 1);
    auto* edge = static_cast<ForcedEdge*>(model_->forcedEdges().first());

    ASSERT_TRUE(tool_->installSlot());
    QWidget* page = tool_->optionsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isEnabled()) << "the new edge is active";
    paintCanvas();
    drag({30, 24}, {30, 34});
    EXPECT_EQ(edge->polyline().points().first(), QPointF(10, 34));
    gate.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(statusAt(30, 24) & ZE_FORCED_EDGE) << "the waiting stamp kept the edge as drawn";
    EXPECT_FALSE(statusAt(30, 34) & ZE_FORCED_EDGE) << "not stamped again until the tool is left";

    // The width page follows the active edge.
    QSpinBox* width = tool_->widthStack()->spinBox(QStringLiteral("Feather Width"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->value(), 3);
    width->setValue(7);
    EXPECT_EQ(edge->width(), 7);
    click({60, 5});
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(model_->activeForcedEdge(), nullptr);
    width->setValue(5);
    EXPECT_EQ(edge->width(), 7) << "no active edge, no change";

    NoTool none(GmModel::instance());
    none.installSlot();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(statusAt(30, 24) & ZE_FORCED_EDGE);
    EXPECT_TRUE(statusAt(30, 34) & ZE_FORCED_EDGE) << "leaving the tool stamps the moved edge";
    EXPECT_FALSE(GmModel::instance()->forcedEdgesChanged());
}
