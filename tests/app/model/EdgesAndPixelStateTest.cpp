/*
 * Feeds made-up engine outlines to EdgePolylineSet and checks scaling, hit testing and drawing,
 * then checks how PixelState keeps a patch's statuses in its mask. A patch needs a mask before
 * statuses can be saved; later status images are compared with what was saved to tell whether a
 * preview is still current. Saving for one patch also updates the masks of the patches it
 * overlaps.
 */
#include "ShapeFixture.h"

#include "model/EdgePolylineSet.h"
#include "model/PixelState.h"
#include "model/Rectangle.h"

#include <QPainter>

#include "zembra.h"

namespace {

using EdgePolylineSetTest = ShapeFixture;
using PixelStateTest = ShapeFixture;

// A session publishing the given outlines (x, y pairs in working pixels).
struct FakeSession {
    // The session points into outlines, and these point into points, so the object must outlive
    // each use of its session and must not be copied.
    explicit FakeSession(std::vector<std::vector<float>> lines) : points(std::move(lines))
    {
        for (auto& line : points)
            outlines.push_back(ZePolyline{line.data(), int32_t(line.size() / 2), 0});
        session = ZeSession();
        // Taken only after the loop, because push_back may move the vector's buffer.
        session.outlines = outlines.data();
        session.outlineCount = int32_t(outlines.size());
    }
    std::vector<std::vector<float>> points;
    std::vector<ZePolyline> outlines;
    ZeSession session;
};

TEST_F(EdgePolylineSetTest, OutlinesAreScaledToImageCoordinates)
{
    FakeSession fake({{10.5f, 4.f, 12.f, 9.f}, {1.f, 1.f}});
    EdgePolylineSet set;
    set.build(&fake.session, 2);
    ASSERT_EQ(set.edges().size(), 2u);
    EXPECT_EQ(set.edges()[0].line.first(), QPointF(21, 8));
    EXPECT_EQ(set.edges()[0].rect, QRectF(21, 8, 3, 10));
    // The outline with a single point is kept as an edge, but its rectangle is empty and does not
    // widen the bounds to (2, 2).
    EXPECT_EQ(set.bounds(), QRectF(21, 8, 3, 10));
    set.build(nullptr, 2);
    EXPECT_TRUE(set.isEmpty());
    // A width of -1 marks bounds without any edge, as distinct from an edge of width 0.
    EXPECT_EQ(set.bounds().width(), -1);
}

TEST_F(EdgePolylineSetTest, SegmentsAreHitInsideTheirEndPointBoxes)
{
    FakeSession fake({{0.f, 0.f, 10.f, 10.f, 20.f, 10.f}});
    EdgePolylineSet set;
    set.build(&fake.session, 1);
    // A hit needs the point inside the edge's rectangle, here (0, 0) to (20, 10), and near the box
    // of one of its segments, the closing one included.
    struct Case {
        QPointF p;
        bool hit;
    } cases[] = {
        {{9, 1}, true},     // far from the line, inside the box of (0,0)-(10,10)
        {{15, 2}, true},    // inside the box of the closing segment (20,10)-(0,0)
        {{20, 5}, true},    // on the edge rectangle's border
        {{21, 5}, false},   // within tolerance of a box, but outside the edge's rectangle
        {{40, 40}, false},
    };
    for (const Case& c : cases) {
        const TargetHit hit = set.hitTest(2, c.p);
        EXPECT_EQ(hit.kind, c.hit ? 2 : 0) << c.p.x() << "," << c.p.y();
    }
}

TEST_F(EdgePolylineSetTest, EdgesTouchingTheExposedAreaAreDrawn)
{
    FakeSession fake({{2.f, 2.f, 2.f, 8.f}, {30.f, 2.f, 30.f, 8.f}});
    EdgePolylineSet set;
    set.build(&fake.session, 1);
    QImage canvas(40, 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 0));
    // The first edge is vertical, so its rectangle has no width and lies right on the area's
    // border at x = 2. QRectF::intersects reports false for such a rectangle, so the test pins
    // down that touching is enough.
    set.draw(&painter, QRectF(-10, 0, 12, 3));  // touches the first edge only
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    // Row 5 is below the exposed area, which shows that a touched edge is drawn in full.
    EXPECT_NE(qAlpha(canvas.pixel(2, 5)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(30, 5)), 0);
}

// A one-byte-per-pixel status image of the working size, all `value`.
QImage statuses(int w, int h, uchar value)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}

std::unique_ptr<ov::Rectangle> patch(double x, double y, double w, double h)
{
    QVariantMap map;
    map["rect_"] = QRectF(x, y, w, h);
    std::unique_ptr<ov::Rectangle> rect(new ov::Rectangle(GmModel::instance(), QVariant(map), true));
    // saveStatuses has no effect on a state without a mask.
    rect->pixelState()->setMask(*rect, QPen(Qt::color1), QBrush(Qt::color1));
    return rect;
}

TEST_F(PixelStateTest, SavedStatusesTellWhetherThePreviewIsCurrent)
{
    auto rect = patch(4, 4, 10, 10);
    PixelState* state = rect->pixelState();
    QImage status = statuses(40, 30, 2 | 32);
    EXPECT_TRUE(state->changedSince(status));  // nothing saved yet
    state->saveStatuses(status);
    EXPECT_TRUE(state->isSaved());
    const QImage* mask = state->mask();
    // Mask pixels count from the mask's own offset. The saved value is 2, without the bit 32 that
    // was set beside it.
    EXPECT_EQ(mask->pixelIndex(5 - mask->offset().x(), 5 - mask->offset().y()), 2);
    EXPECT_EQ(mask->pixelIndex(0, 0), 0);  // outside the shape stays 0
    EXPECT_FALSE(state->changedSince(status));
    status.scanLine(8)[8] = 4;
    EXPECT_TRUE(state->changedSince(status));
    status.scanLine(0)[0] = 8;  // outside the patch: no effect
    // Bit 16 is ignored in the comparison too, so this pixel again equals the saved 2.
    status.scanLine(8)[8] = 2 | 16;
    EXPECT_FALSE(state->changedSince(status));
}

TEST_F(PixelStateTest, SavingWithoutAMaskChangesNothing)
{
    PixelState state;
    state.saveStatuses(statuses(40, 30, 2));
    EXPECT_FALSE(state.isSaved());
    EXPECT_TRUE(state.changedSince(statuses(40, 30, 2)));
}

TEST_F(PixelStateTest, PatchPreviewSavesAndSharesItsStatuses)
{
    auto first = patch(4, 4, 10, 10);
    auto second = patch(10, 10, 10, 10);
    auto apart = patch(30, 20, 5, 5);
    second->pixelState()->saveStatuses(statuses(40, 30, 4));
    apart->pixelState()->saveStatuses(statuses(40, 30, 4));
    const QVariant options(QVariantMap{{"blendRatio_", 0.2}});
    // The first patch covers 4..14 and the second 10..20, so they share 10..14; the third starts
    // at 30 and must stay as it is.
    savePatchStatuses(statuses(40, 30, 8), first.get(), options, {first.get(), second.get(), apart.get()});
    EXPECT_EQ(first->pixelState()->savedOptions(), options);
    const QImage* mask = second->pixelState()->mask();
    const QPoint o = mask->offset();
    EXPECT_EQ(mask->pixelIndex(12 - o.x(), 12 - o.y()), 8);  // the overlap took the new statuses
    EXPECT_EQ(mask->pixelIndex(18 - o.x(), 18 - o.y()), 4);  // the rest kept its own
    EXPECT_FALSE(apart->pixelState()->changedSince(statuses(40, 30, 4)));
}

}  // namespace
