/*
 * Drives a Brushing through press, cursor move and drag, then reads back the pixel indexes, the
 * bounds and the rectangles that the fixture collects in dirty_. Bounds named reduced are in
 * working pixels, while boundingRect and the dirty rectangles are in image coordinates, so the two
 * differ once the resolution factor is not 1. Later tests cover saving, painting, outlines taken
 * from a session, and how strokes and shapes part from the model in either order of destruction.
 */
#include "ShapeFixture.h"

#include "model/Brushing.h"
#include "model/Polygon.h"
#include "model/Rectangle.h"

#include <QBitmap>
#include "model/GmBrushing.h"
#include "model/StreamTypes.h"
#include "model/BrushSettings.h"

#include <QDataStream>
#include <QPainter>

#include <memory>

#include "zembra.h"

namespace {

class BrushingTest : public ShapeFixture {
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        // The brush size is static state and the expected rectangles below depend on it, so each
        // test starts from 5 whatever ran before.
        BrushSettings::setBrushSize(5);
    }
};

// Sums the indexes, which equals the number of painted pixels only while the map holds nothing but
// 0 and 1.
int paintedPixels(const Brushing& stroke)
{
    int count = 0;
    for (int y = 0; y < stroke.height(); ++y)
        for (int x = 0; x < stroke.width(); ++x)
            count += stroke.pixelIndex(x, y);
    return count;
}

TEST_F(BrushingTest, APressPaintsOneDot)
{
    Brushing stroke{model_, QColor(Qt::red)};
    EXPECT_EQ(stroke.size(), QSize(40, 30));
    stroke.beginStroke(QPointF(10, 10));
    // A brush of size 5 reaches 3 pixels to each side of the centre: 10 - 3 = 7 and 10 + 3 = 13,
    // hence a side of 6.
    EXPECT_EQ(stroke.reducedBounds(), QRectF(7, 7, 6, 6));
    EXPECT_TRUE(stroke.contains(QPointF(10, 10)));
    EXPECT_FALSE(stroke.contains(QPointF(14, 10)));
    const int dot = paintedPixels(stroke);
    // The dot is round, so its exact count is left open: more than a 3 x 3 block, less than the
    // full 6 x 6 bounds.
    EXPECT_GT(dot, 9);
    EXPECT_LT(dot, 36);
    ASSERT_EQ(dirty_.size(), 1u);
    EXPECT_EQ(dirty_[0].first, QRectF(7, 7, 6, 6));
    EXPECT_EQ(dirty_[0].second, 0);
}

TEST_F(BrushingTest, BoundsNearTheBorderAreClippedToTheBitmap)
{
    Brushing stroke{model_, QColor(Qt::red)};
    stroke.beginStroke(QPointF(1, 1));
    // Unclipped, the dot would span -2 to 4 on both axes; cutting at 0 leaves a side of 4.
    EXPECT_EQ(stroke.reducedBounds(), QRectF(0, 0, 4, 4));
    const std::unique_ptr<QImage> mask = stroke.renderMask(QPen(), QBrush());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->offset(), QPoint(0, 0));
    EXPECT_EQ(mask->format(), QImage::Format_Indexed8);
    EXPECT_EQ(mask->pixelIndex(1, 1), 1);
}

TEST_F(BrushingTest, ShiftPreviewPaintsOnlyOnRelease)
{
    Brushing stroke{model_, QColor(Qt::red)};
    stroke.beginStroke(QPointF(5, 5));
    const int dot = paintedPixels(stroke);
    // Drops the entry made by the press, so that the two cursor moves account for both entries
    // counted below.
    dirty_.clear();
    stroke.moveCursor(QPointF(30, 5));
    stroke.moveCursor(QPointF(30, 20));
    EXPECT_EQ(paintedPixels(stroke), dot);
    ASSERT_EQ(dirty_.size(), 2u);
    // The points (5, 5), (30, 5) and (30, 20) span 5..30 by 5..20; grown by the brush reach of 3
    // this is 2..33 by 2..23. Including the old cursor erases the previous preview line.
    EXPECT_EQ(dirty_[1].first, QRectF(2, 2, 31, 21));  // last point, old and new cursor
    stroke.extendStroke(QPointF(30, 20));
    EXPECT_GT(paintedPixels(stroke), dot * 4);
    EXPECT_TRUE(stroke.contains(QPointF(17.5, 12.5)));  // on the straight segment
    EXPECT_FALSE(stroke.contains(QPointF(30, 5)));      // not where the preview went
}

TEST_F(BrushingTest, ContainsRoundsToTheNearestPixel)
{
    Brushing stroke{model_, QColor(Qt::red)};
    stroke.setPixel(11, 4, 1);
    stroke.setPixel(0, 0, 1);
    // Both coordinates round up to the painted pixel (11, 4), whereas 10.4 and 3.4 round down to
    // the unpainted (10, 3).
    EXPECT_TRUE(stroke.contains(QPointF(10.5, 3.5)));
    EXPECT_FALSE(stroke.contains(QPointF(10.4, 3.4)));
    EXPECT_TRUE(stroke.contains(QPointF(-0.4, 0)));
    // -0.6 rounds to -1, which is outside the bitmap and must count as a miss, while -0.4 still
    // rounds to pixel 0.
    EXPECT_FALSE(stroke.contains(QPointF(-0.6, 0)));
}

TEST_F(BrushingTest, MaskIsNeverNull)
{
    Brushing empty{model_, QColor(Qt::red)};
    const std::unique_ptr<QImage> mask = empty.renderMask(QPen(), QBrush());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->offset(), QPoint(0, 0));
    EXPECT_EQ(mask->size(), QSize(1, 1));
    EXPECT_EQ(mask->pixelIndex(0, 0), 0);
}

TEST_F(BrushingTest, WorkingResolutionScalesTheStroke)
{
    // The factor must be set before the stroke is built, because the stroke takes its bitmap size
    // from it: 40 x 30 becomes 20 x 15.
    setResolution(2);
    // The model rescales the brush with the factor; the stroke uses size 5 here.
    BrushSettings::setBrushSize(5);
    Brushing stroke{model_, QColor(Qt::red)};
    EXPECT_EQ(stroke.size(), QSize(20, 15));
    stroke.beginStroke(QPointF(20, 20));
    EXPECT_EQ(stroke.reducedBounds(), QRectF(7, 7, 6, 6));
    // The press at (20, 20) lands on working pixel (10, 10); the reduced bounds 7..13 times 2 give
    // 14..26.
    EXPECT_EQ(stroke.boundingRect(), QRectF(14, 14, 12, 12));
    EXPECT_EQ(dirty_.back().first, QRectF(14, 14, 12, 12));
}

TEST_F(BrushingTest, SavedMapRoundTripsThroughAStream)
{
    registerStreamTypes();
    Brushing stroke{model_, QColor(10, 20, 30, 128)};
    stroke.beginStroke(QPointF(5, 5));
    stroke.extendStroke(QPointF(25, 15));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << stroke.toVariant();
    }
    QVariant map;
    QDataStream in(bytes);
    in >> map;
    const Brushing back(model_, map);
    EXPECT_EQ(back.path(), stroke.path());
    EXPECT_EQ(back.reducedBounds(), stroke.reducedBounds());
    EXPECT_EQ(back.colour(), stroke.colour());
    // Stops the test on a size mismatch, since the loops below would otherwise read outside one of
    // the bitmaps.
    ASSERT_EQ(back.size(), stroke.size());
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            ASSERT_EQ(back.pixelIndex(x, y), stroke.pixelIndex(x, y)) << x << "," << y;
    EXPECT_EQ(back.color(1), QColor(10, 20, 30, 128).rgba());

    // The saved bitmap holds the painted pixels inverted: color0 where painted.
    const QImage saved = stroke.toVariant().toMap().value("Bitmap").value<QBitmap>().toImage();
    ASSERT_EQ(saved.size(), stroke.size());
    const QPoint painted(5, 5), untouched(stroke.width() - 1, 0);
    ASSERT_EQ(stroke.pixelIndex(painted), 1);
    ASSERT_EQ(stroke.pixelIndex(untouched), 0);
    EXPECT_EQ(saved.pixel(painted), QColor(Qt::color0).rgb());
    EXPECT_EQ(saved.pixel(untouched), QColor(Qt::color1).rgb());
}

TEST_F(BrushingTest, PaintingUsesTheStrokeColourWithThePensAlpha)
{
    Brushing stroke{model_, QColor(Qt::red)};
    stroke.beginStroke(QPointF(10, 10));
    QImage canvas(40, 30, QImage::Format_ARGB32);
    // Starts fully transparent, so the alpha read back comes from the stroke alone.
    canvas.fill(0);
    {
        QPainter painter(&canvas);
        painter.setPen(QColor(0, 0, 255, 100));
        stroke.paint(&painter, QRectF(0, 0, 40, 30), 2, 1, 0);
    }
    const QColor c = canvas.pixelColor(10, 10);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.blue(), 0);
    EXPECT_NEAR(c.alpha(), 100, 2);
    EXPECT_EQ(qAlpha(canvas.pixel(30, 25)), 0);
}

TEST_F(BrushingTest, EdgesReplaceTheBounds)
{
    // Two points, (3, 4) and (9, 12), whose box is 6 wide and 8 high; the outline only points into
    // this vector.
    std::vector<float> points = {3.f, 4.f, 9.f, 12.f};
    ZePolyline outline{points.data(), 2, 0};
    ZeSession session = ZeSession();
    session.outlines = &outline;
    session.outlineCount = 1;
    Brushing stroke{model_, QColor(Qt::red)};
    stroke.setEdges(&session);
    EXPECT_EQ(stroke.reducedBounds(), QRectF(3, 4, 6, 8));
}

TEST_F(BrushingTest, ListedStrokesLeaveTheModelWhenDestroyed)
{
    auto* listed = new GmBrushing(model_, Qt::red);
    EXPECT_TRUE(GmModel::instance()->strokes().contains(listed));
    listed->brushing().beginStroke(QPointF(10, 10));
    // Forgets the press, so the one entry left is the area the deleted stroke covered.
    dirty_.clear();
    delete listed;
    EXPECT_TRUE(GmModel::instance()->strokes().isEmpty());
    ASSERT_EQ(dirty_.size(), 1u);
    EXPECT_EQ(dirty_[0].first, QRectF(7, 7, 6, 6));
}

TEST_F(BrushingTest, ShapesOutlivingTheirModelNeitherTouchNorRecreateIt)
{
    auto listed = std::make_unique<GmBrushing>(model_, Qt::red);
    listed->brushing().beginStroke(QPointF(10, 10));
    ov::Polygon poly(model_, QPointF(1, 1), ov::Polygon::Open);
    ov::Rectangle band(model_, QPointF(2, 2), false);
    // The shapes are still alive here; the edits and the deletion that follow must work without a
    // model and must not bring one back.
    GmModel::destroyInstance();
    poly.addPoint(QPointF(5, 5));
    band.dragCornerTo(QPointF(8, 8));
    listed.reset();
    EXPECT_FALSE(GmModel::exists());
    EXPECT_EQ(poly.points().size(), 2);
}

}  // namespace
