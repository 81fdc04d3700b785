// The shape drawing tools with the real engine: rectangle and polygon
// patches begin their sub-sessions, too small shapes are deleted, Escape
// takes polygon corners back, and a finished forced edge stamps status 16.
#include "DocumentFixture.h"
#include "ToolEvents.h"
#include "WorkspaceFixture.h"

#include "model/DocumentMapCheck.h"
#include "model/ForcedEdge.h"
#include "model/GmStatusArray.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "workspace/ForcedEdgeTool.h"
#include "workspace/RegionPolyTool.h"
#include "workspace/RegionRectTool.h"

#include <QMouseEvent>

#include <functional>

namespace {
// Draws rectangles, polygons and forced edges by sending mouse events directly to each tool, with
// no canvas between. Every test starts from an open 64 by 48 image. The helpers build clicks,
// double-clicks and drags out of single events, and a tool turns them into patches or edges in the
// model. Engine work follows on another thread, so tests wait for it to be idle before they judge
// what was kept, deleted or stamped.
class ShapeToolsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        ASSERT_TRUE(open(twoColourImage(64, 48)));
    }
    void send(GmTool& tool, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF& p)
    {
        sendToTool(tool, type, button, buttons, p);
    }
    // The pointer moves there first, as a hand does.
    void click(GmTool& tool, const QPointF& p)
    {
        send(tool, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, p);
        send(tool, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, p);
        send(tool, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p);
    }
    // Follows the order in which Qt reports a double-click: press, release, double-click, release.
    // The tool therefore sees a full click at the point before the double-click event arrives
    // there.
    void doubleClick(GmTool& tool, const QPointF& p)
    {
        click(tool, p);
        send(tool, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, p);
        send(tool, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p);
    }
    // Passes through the midpoint, so the tool gets a move that is not yet the final one: from (8,
    // 6) to (40, 30) it goes by (24, 18). Unlike click, it sends no move before the press.
    void drag(GmTool& tool, const QPointF& from, const QPointF& to)
    {
        send(tool, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
        send(tool, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (from + to) / 2);
        send(tool, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        send(tool, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    }
};
}

TEST_F(ShapeToolsTest, RectanglePatchesNeedAnArea)
{
    RegionRectTool tool(GmModel::instance(), nullptr, nullptr, nullptr);
    QList<GmRegion*> created;
    QObject::connect(&tool, &GmTool::userCreatedRegion, [&created](GmRegion* r) { created.append(r); });

    click(tool, {10, 10});
    EXPECT_TRUE(model_->regions().isEmpty()) << "a click makes no patch";
    // Both ends have x = 10, so the rectangle is 20 high but has no width.
    drag(tool, {10, 10}, {10, 30});
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->regions().isEmpty()) << "zero width deletes the patch";

    drag(tool, {8, 6}, {40, 30});
    ASSERT_EQ(created.size(), 1);
    ASSERT_TRUE(waitIdle());
    // Delivers what is still posted to this thread before the active patch is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(model_->regions().size(), 1);
    EXPECT_EQ(model_->activeRegion(), created.at(0)) << "active once its sub-session began";
    // The width is 40 - 8 = 32 and the height 30 - 6 = 24.
    EXPECT_EQ(created.at(0)->shape()->boundingRect(), QRectF(8, 6, 32, 24));
}

TEST_F(ShapeToolsTest, PolygonPatchCornersAndEscape)
{
    RegionPolyTool tool(GmModel::instance(), nullptr, nullptr, nullptr);
    // Two corners only: deleted at the double-click.
    click(tool, {5, 5});
    // A second click on the same point must not add a corner. If it did, the double-click at (30,
    // 5) would bring a third one and the polygon would be kept.
    click(tool, {5, 5});
    doubleClick(tool, {30, 5});
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->regions().isEmpty());
    EXPECT_FALSE(tool.isDrawing());

    // Escape takes corners back until two points remain, then drops the polygon.
    click(tool, {5, 5});
    click(tool, {30, 5});
    click(tool, {30, 30});
    ASSERT_NE(tool.heldPatch(), nullptr);
    // Three clicks give four points, as a polygon being drawn holds one point more than was
    // clicked. Escape then takes it to 3 and to 2, and the next one ends the drawing.
    EXPECT_EQ(tool.heldPatch()->polygon().points().size(), 4);
    tool.cancel();
    EXPECT_EQ(tool.heldPatch()->polygon().points().size(), 3);
    tool.cancel();
    EXPECT_EQ(tool.heldPatch()->polygon().points().size(), 2);
    tool.cancel();
    EXPECT_FALSE(tool.isDrawing());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->regions().isEmpty());

    QList<GmRegion*> created;
    // Connected after the abandoned polygons, so the list holds just the one drawn next.
    QObject::connect(&tool, &GmTool::userCreatedRegion, [&created](GmRegion* r) { created.append(r); });
    click(tool, {5, 5});
    click(tool, {40, 5});
    doubleClick(tool, {40, 40});
    ASSERT_EQ(created.size(), 1);
    ASSERT_TRUE(waitIdle());
    // Once finished, the polygon has exactly the three clicked corners: neither the extra point of
    // the drawing phase nor a duplicate from the double-click remains.
    EXPECT_EQ(static_cast<PolyRegion*>(created.at(0))->polygon().points().size(), 3);
}

TEST_F(ShapeToolsTest, AFinishedForcedEdgeStampsStatusSixteen)
{
    ForcedEdgeTool tool(GmModel::instance(), nullptr, nullptr, nullptr);
    EXPECT_EQ(ForcedEdgeTool::currentFeatherWidth(), 3);
    // A double-click right after the first click leaves one point: no edge.
    doubleClick(tool, {10, 10});
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->forcedEdges().isEmpty());

    click(tool, {10, 24});
    doubleClick(tool, {50, 24});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(model_->forcedEdges().size(), 1);
    auto* edge = static_cast<ForcedEdge*>(model_->forcedEdges().first());
    EXPECT_EQ(edge->width(), 3);
    EXPECT_EQ(model_->activeForcedEdge(), edge);
    ZeImage* statuses = model_->statusArray()->engineStatusImage();
    ASSERT_NE(statuses, nullptr);
    // Steps down by rowBytes and not by the image width, since a row may be longer than its
    // pixels. The point (30, 24) is read at 24 * rowBytes + 30.
    const auto at = [statuses](int x, int y) { return statuses->pixels[y * statuses->rowBytes + x]; };
    // Tests a single bit, so other status bits set on the same pixel do not matter. The edge runs
    // along y = 24 with width 3, which leaves row 5 well outside it.
    EXPECT_TRUE(at(30, 24) & 16) << "on the edge";
    EXPECT_FALSE(at(30, 5) & 16) << "away from it";
}

// A document holds at most as many patches and forced edges as a project
// keeps: at the bound every shape tool draws nothing and says why, and one
// deleted target makes room again.
TEST_F(ShapeToolsTest, AtTheBoundNoToolMakesAnotherTarget)
{
    // Cheap targets: the bound counts them, no engine work is needed.
    for (int i = 0; i < DocumentMapCheck::MaxTargets; ++i)
        new RectRegion(model_, QPointF(i % 60, 1));
    // The three tools exist side by side without being installed, because the helpers hand events
    // to a given tool whichever one is current.
    RegionRectTool rectangle(GmModel::instance(), nullptr, nullptr, nullptr);
    RegionPolyTool polygon(GmModel::instance(), nullptr, nullptr, nullptr);
    ForcedEdgeTool edge(GmModel::instance(), nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        std::function<void()> draw;
    } rows[] = {
        {"rectangle", [&] { drag(rectangle, {8, 6}, {40, 30}); }},
        {"polygon",
         [&] {
             click(polygon, {5, 5});
             click(polygon, {40, 5});
             doubleClick(polygon, {40, 40});
         }},
        {"forced edge",
         [&] {
             click(edge, {10, 24});
             doubleClick(edge, {50, 24});
         }},
    };
    // The whole text is compared, number included, so a change to the wording in the program has
    // to be made here as well.
    const QString bound =
        QStringLiteral("This image already has %1 patches and forced edges, the most a project can keep. Delete one "
                       "before you draw another.")
            .arg(DocumentMapCheck::MaxTargets);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each tool, so that the first warning found afterwards comes from this tool
        // and not from the one before it.
        warnings_.clear();
        row.draw();
        ASSERT_TRUE(waitIdle());
        // This list counts patches and forced edges together, so an unchanged size shows that
        // neither kind was added.
        EXPECT_EQ(model_->arrowTargets().size(), DocumentMapCheck::MaxTargets);
        ASSERT_FALSE(warnings_.isEmpty());
        EXPECT_EQ(warnings_.first(), bound);
    }
    // Leaves MaxTargets - 1 targets. The next rectangle brings the count back to exactly
    // MaxTargets, which is still allowed and gives no warning.
    model_->deleteRegion(model_->regions().first()->asRegion());
    warnings_.clear();
    drag(rectangle, {8, 6}, {40, 30});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->arrowTargets().size(), DocumentMapCheck::MaxTargets);
    EXPECT_TRUE(warnings_.isEmpty());
}
