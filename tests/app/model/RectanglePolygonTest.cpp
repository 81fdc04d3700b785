/*
 * Checks the geometry of rectangles and polygons: clipping, snapping, hit testing, dragging, saved
 * maps and masks. A shape starts at an anchor and grows by dragCornerTo() or addPoint();
 * handleAt() then yields a TargetHit that beginDrag() and dragTo() work with, and normalise()
 * tidies up after the drag. The size of the handles reaches a shape only through paint(), so tests
 * that aim at handles paint once beforehand. The changed areas collect in dirty_, which is cleared
 * just before a step whose area is to be measured. Coordinates are those of the full image, 40 x
 * 30 here, while masks use working pixels.
 */
#include "ShapeFixture.h"

#include "model/Polygon.h"
#include "model/Rectangle.h"

#include <QPainter>

namespace {

using RectangleTest = ShapeFixture;
using PolygonTest = ShapeFixture;

// Paints onto a throwaway canvas only to hand over the last argument, the handle size that later
// handleAt() calls use. Call it again for each new shape.
void setHandleSize(Shape& shape, double size)
{
    QImage canvas(50, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    shape.paint(&painter, QRectF(0, 0, 50, 50), 5, 0, size);
}

// The image ends at (40, 30), so dragging from (30, 20) to (50, 45) leaves 10 x 10. A click inside
// gives a valid position with size 0 x 0, while a shape wholly outside gives size -1 x -1; code
// that tests for emptiness has to tell the two apart.
TEST_F(RectangleTest, DraggingOutClipsToTheImage)
{
    struct Case {
        QPointF anchor, to;
        QRectF expected;
    } cases[] = {
        {{30, 20}, {50, 45}, {30, 20, 10, 10}},   // leaves the image: clipped
        {{5, 5}, {5, 5}, {5, 5, 0, 0}},           // a click inside
        {{50, 50}, {60, 70}, {0, 0, -1, -1}},     // entirely outside
        {{45, 5}, {45, 5}, {0, 0, -1, -1}},       // a click outside
        {{10, 12}, {4, 2}, {4, 2, 6, 10}},        // dragged up and left
    };
    for (const Case& c : cases) {
        ov::Rectangle rect(model_, c.anchor, false);
        rect.dragCornerTo(c.to);
        EXPECT_EQ(rect.rect(), c.expected) << c.to.x();
    }
}

TEST_F(RectangleTest, SnappedCornersLandOnWorkingPixels)
{
    setResolution(4);
    ov::Rectangle rect(model_, QPointF(1.9, 2.1), true);
    EXPECT_EQ(rect.anchor(), QPointF(0, 4));
    rect.dragCornerTo(QPointF(10.3, 7.9));
    EXPECT_EQ(rect.rect(), QRectF(0, 4, 12, 4));
    ASSERT_FALSE(dirty_.empty());
    EXPECT_EQ(dirty_.back().second, 1);
}

// Kind 1 is a corner, 2 the outline, 3 the inside and 0 a miss. Corners are numbered clockwise
// from the top left. The point (11, 10.5) is near both the outline and corner 0, within the
// handle's reach of 2, and the corner wins.
TEST_F(RectangleTest, HandlesTakePrecedenceOverTheOutline)
{
    ov::Rectangle rect(model_, QPointF(10, 10), false);
    rect.dragCornerTo(QPointF(30, 30));
    setHandleSize(rect, 4);  // half-size 2
    struct Case {
        QPointF p;
        int kind, part, cursor;
    } cases[] = {
        {{11, 10.5}, 1, 0, Qt::SizeFDiagCursor}, {{29, 9}, 1, 1, Qt::SizeBDiagCursor},
        {{31, 29.5}, 1, 2, Qt::SizeFDiagCursor}, {{9, 31}, 1, 3, Qt::SizeBDiagCursor},
        {{20, 10.5}, 2, 0, Qt::OpenHandCursor},  {{20, 20}, 3, 0, Qt::OpenHandCursor},
        {{40, 40}, 0, 0, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        const TargetHit hit = rect.handleAt(c.p);
        EXPECT_EQ(hit.kind, c.kind) << c.p.x() << "," << c.p.y();
        // On a miss only the kind is compared; the other fields of the hit are left unchecked.
        if (c.kind) {
            EXPECT_EQ(hit.part, c.part);
            EXPECT_EQ(hit.cursor, c.cursor);
            EXPECT_EQ(hit.pressPoint, c.p);
        }
    }
}

TEST_F(RectangleTest, DragPastTheOppositeCornerIsNormalisedAtTheEnd)
{
    ov::Rectangle rect(model_, QPointF(10, 10), false);
    rect.dragCornerTo(QPointF(30, 30));
    setHandleSize(rect, 4);
    TargetHit hit = rect.handleAt(QPointF(10, 10));
    ASSERT_EQ(hit.kind, 1);
    // The press is 1 to the right of the corner, and that offset is kept during the drag: the
    // pointer at (36, 35) puts the corner at (35, 35), not under the pointer.
    rect.beginDrag(hit, QPointF(11, 10));
    dirty_.clear();
    rect.dragTo(hit, 36, 35);
    EXPECT_EQ(rect.rect().topLeft(), QPointF(35, 35));
    // The opposite corner stays at (30, 30), so width and height are -5 until normalise() swaps
    // the edges.
    EXPECT_LT(rect.rect().width(), 0);
    ASSERT_EQ(dirty_.size(), 1u);
    // The area to repaint joins the old rectangle, 10 to 30, with the new one, which reaches 35;
    // otherwise the old outline would stay on screen.
    EXPECT_EQ(dirty_[0].first, QRectF(10, 10, 25, 25));
    EXPECT_EQ(dirty_[0].second, 2);
    EXPECT_TRUE(rect.normalise());
    EXPECT_EQ(rect.rect(), QRectF(30, 30, 5, 5));

    TargetHit inside = rect.handleAt(QPointF(32.5, 32.5));
    // A drag from inside moves the whole rectangle by the pointer's way, here (-20, -30), and
    // keeps its size.
    rect.beginDrag(inside, QPointF(32.5, 32.5));
    rect.dragTo(inside, 12.5, 2.5);
    EXPECT_EQ(rect.rect(), QRectF(10, 0, 5, 5));
}

// The map records snap 0, but the constructor's argument true wins; only the geometry is restored
// from the map.
TEST_F(RectangleTest, SavedMapTakesSnapFromTheOwner)
{
    ov::Rectangle rect(model_, QPointF(3, 4), false);
    rect.dragCornerTo(QPointF(13, 9));
    const QVariant map = rect.toVariant();
    EXPECT_EQ(map.toMap().value("snap_").toInt(), 0);
    ov::Rectangle back(model_, map, true);
    EXPECT_TRUE(back.snaps());
    EXPECT_EQ(back.rect(), rect.rect());
    EXPECT_EQ(back.anchor(), rect.anchor());
}

TEST_F(RectangleTest, MaskIsClippedToTheWorkingImage)
{
    setResolution(2);  // working image 20 x 15
    QVariantMap map;
    map["rect_"] = QRectF(30, 20, 20, 20);
    ov::Rectangle partly(model_, map, false);
    partly.pixelState()->setMask(partly, QPen(Qt::color1), QBrush(Qt::color1));
    const QImage* mask = partly.pixelState()->mask();
    ASSERT_NE(mask, nullptr);
    // In working pixels the rectangle runs from (15, 10) to (25, 20), and the image ends at (20,
    // 15). The mask begins one pixel earlier, at (14, 9), and is cut at the image's edge, hence 6
    // x 6. That margin is why index (0, 0) is 0 while (3, 3) is set.
    EXPECT_EQ(mask->offset(), QPoint(14, 9));
    EXPECT_EQ(mask->size(), QSize(6, 6));
    EXPECT_EQ(mask->format(), QImage::Format_Indexed8);
    EXPECT_GE(mask->colorCount(), 9);
    EXPECT_EQ(mask->pixelIndex(0, 0), 0);
    EXPECT_EQ(mask->pixelIndex(3, 3), 1);
    ASSERT_NE(partly.pixelState()->engineMask(), nullptr);
    EXPECT_EQ(partly.pixelState()->engineMask()->x, 14);
    EXPECT_EQ(partly.pixelState()->engineMask()->block.format, 0);

    // At factor 2 this lies at (50, 50), beyond the 20 x 15 working image: the result is null, not
    // an empty mask.
    map["rect_"] = QRectF(100, 100, 10, 10);
    ov::Rectangle outside(model_, map, false);
    EXPECT_EQ(outside.renderMask(QPen(Qt::color1), QBrush(Qt::color1)), nullptr);
}

// Corners 0 to 3 run clockwise from (10, 10). Despite the name, openness 1 gives a closed polygon
// and 0 an open one.
ov::Polygon square(GmModel* model, int openness)
{
    ov::Polygon poly(model, QPointF(10, 10), openness);
    poly.addPoint(QPointF(20, 10));
    poly.addPoint(QPointF(20, 20));
    poly.addPoint(QPointF(10, 20));
    return poly;
}

TEST_F(PolygonTest, CrossingTestFindsTheInside)
{
    ov::Polygon ell(model_, QPointF(0, 0), 1);
    for (QPointF p : {QPointF(10, 0), QPointF(10, 4), QPointF(4, 4), QPointF(4, 10), QPointF(0, 10)})
        ell.addPoint(p);
    EXPECT_TRUE(ell.contains(QPointF(2, 8)));
    EXPECT_TRUE(ell.contains(QPointF(8, 2)));
    EXPECT_FALSE(ell.contains(QPointF(8, 8)));  // the notch
    EXPECT_FALSE(ell.contains(QPointF(12, 2)));
    // A point whose test line runs through a vertex.
    EXPECT_TRUE(square(model_, 1).contains(QPointF(15, 15)));
    // The height y = 4 is shared by the vertices (10, 4) and (4, 4) and the edge between them.
    // Counting one crossing too many or too few there would turn inside into outside.
    EXPECT_TRUE(ell.contains(QPointF(2, 4)));
}

// A segment has the number of the vertex it starts from, so the closing one from (10, 20) back to
// (10, 10) is part 3. An open polygon misses there and inside, but its vertices and drawn segments
// still respond.
TEST_F(PolygonTest, OpenPolygonsHaveNoClosingSegmentOrInside)
{
    struct Case {
        QPointF p;
        int closedKind, closedPart, openKind;
    } cases[] = {
        {{10.5, 15}, 2, 3, 0},  // on the closing segment
        {{15, 15}, 3, 0, 0},    // inside
        {{15, 10.5}, 2, 0, 2},  // on the first segment
        {{20.5, 19.5}, 1, 2, 1},
    };
    for (int openness : {1, 0}) {
        ov::Polygon poly = square(model_, openness);
        setHandleSize(poly, 2);
        for (const Case& c : cases) {
            const TargetHit hit = poly.handleAt(c.p);
            EXPECT_EQ(hit.kind, openness ? c.closedKind : c.openKind) << openness << " " << c.p.x() << "," << c.p.y();
            // The table holds parts for the closed polygon only.
            if (openness && hit.kind) {
                EXPECT_EQ(hit.part, c.closedPart);
            }
        }
    }
}

TEST_F(PolygonTest, RemovingAndMovingTheRubberBandPoint)
{
    ov::Polygon two(model_, QPointF(1, 1), 1);
    two.addPoint(QPointF(5, 5));
    two.removeLastPoint();
    EXPECT_EQ(two.points(), QPolygonF(QVector<QPointF>{QPointF(1, 1)}));

    ov::Polygon three(model_, QPointF(1, 1), 1);
    three.addPoint(QPointF(5, 5));
    three.addPoint(QPointF(9, 2));
    three.removeLastPoint();
    // With three points it is the middle one that goes: the last is the rubber-band point that
    // follows the pointer, and it stays.
    EXPECT_EQ(three.points(), QPolygonF(QVector<QPointF>{QPointF(1, 1), QPointF(9, 2)}));

    three.addPoint(QPointF(9, 2));
    three.addPoint(QPointF(9, 2 + 1e-13));
    // The list now ends in three points at (9, 2), one off by 1e-13. The comparison is tolerant,
    // so they shrink to one and (1, 1) remains before it.
    three.dropRepeatedEndPoints();
    EXPECT_EQ(three.points().size(), 2);

    dirty_.clear();
    three.moveLastPoint(QPointF(3, 7));
    ASSERT_EQ(dirty_.size(), 1u);
    // The area spans the old end (9, 2) as well as the new one (3, 7), with (1, 1) as the fixed
    // point.
    EXPECT_EQ(dirty_[0].first, QRectF(1, 1, 8, 6));
    EXPECT_EQ(dirty_[0].second, 1);
}

TEST_F(PolygonTest, DraggingVerticesAndTheWholePolygon)
{
    ov::Polygon poly = square(model_, 1);
    setHandleSize(poly, 2);
    TargetHit vertex = poly.handleAt(QPointF(20.5, 10.5));
    ASSERT_EQ(vertex.kind, 1);
    poly.beginDrag(vertex, QPointF(20.5, 10.5));
    poly.dragTo(vertex, 25.5, 5.5);
    EXPECT_EQ(poly.points()[1], QPointF(25, 5));
    EXPECT_TRUE(poly.normalise());

    TargetHit body = poly.handleAt(QPointF(14, 14));
    ASSERT_EQ(body.kind, 3);
    poly.beginDrag(body, QPointF(14, 14));
    poly.dragTo(body, 15, 16);
    // Both steps together move the polygon by (2, 4), the way from the press point. Adding each
    // step's full distance from the press would give (3, 6).
    poly.dragTo(body, 16, 18);
    EXPECT_EQ(poly.points()[0], QPointF(12, 14));
}

TEST_F(PolygonTest, SavedMapRoundTrips)
{
    ov::Polygon poly = square(model_, 0);
    const ov::Polygon back(model_, poly.toVariant());
    EXPECT_EQ(back.points(), poly.points());
    EXPECT_EQ(back.openness(), 0);
    // A value of the wrong type in a saved map yields a polygon without points, not a failure.
    QVariantMap broken;
    broken["qpoly_"] = QStringLiteral("not a polygon");
    EXPECT_TRUE(ov::Polygon(model_, QVariant(broken)).points().isEmpty());
}

}  // namespace
