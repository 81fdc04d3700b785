/*
 * Checks the conversions between full-image and working-image coordinates, where the working
 * factor multiplies one way and divides the other, along with rounding and the default rectangle.
 */
#include "model/ImageCoords.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageCoordsTest, PointsScaleByTheWorkingFactor)
{
    EXPECT_EQ(workspaceToImagePoint(QPointF(3, 1), 4), QPointF(12, 4));
    EXPECT_EQ(imageToWorkspacePoint(QPointF(13, 7), 4), QPointF(3.25, 1.75));
    EXPECT_EQ(imageRectFromWorkspace(QRectF(1, 1, 2, 3), 4), QRectF(4, 4, 8, 12));
    EXPECT_EQ(workspaceRectFromImage(QRectF(4, 4, 8, 12), 4), QRectF(1, 1, 2, 3));
}

TEST(ImageCoordsTest, FactorOneChangesNothing)
{
    const QPointF p(-3.7, 12.25);
    const QRectF r(0.5, -2, 7.25, 3);
    EXPECT_EQ(workspaceToImagePoint(p, 1), p);
    EXPECT_EQ(imageToWorkspacePoint(p, 1), p);
    EXPECT_EQ(QRectF(imageRectFromWorkspace(r, 1)), r);
    EXPECT_EQ(workspaceRectFromImage(r, 1), r);
}

TEST(ImageCoordsTest, RectanglesGoThroughTheirCorners)
{
    // Right edge 0.1 + 0.2 scaled lands where the scaled corner lands.
    const QRectF scaled = scaledRect(QRectF(0.1, 0, 0.2, 1), 3);
    // Compared exactly, without a tolerance, so the order of the floating-point steps matters.
    EXPECT_EQ(scaled.x() + scaled.width(), (0.1 + 0.2) * 3);
}

TEST(ImageCoordsTest, RoundingAndTheMissingRectangle)
{
    // Halves round upwards, so -2.5 gives -2. Each value is rounded alone: the height 0.5 becomes
    // 1, where rounded corners would give 0.
    EXPECT_EQ(roundedRect(QRectF(2.5, -2.5, 10.49, 0.5)), QRect(3, -2, 10, 1));
    const ImageRectF none;
    EXPECT_EQ(none.width(), -1);
    EXPECT_EQ(none.height(), -1);
}

}  // namespace
