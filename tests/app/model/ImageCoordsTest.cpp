#include "model/GmModel.h"
#include "model/ImageCoords.h"

#include <gtest/gtest.h>

namespace {

class ImageCoordsTest : public ::testing::Test {
protected:
    void TearDown() override { GmModel::instance()->setResolution(1); }
};

TEST_F(ImageCoordsTest, PointsScaleByTheWorkingFactor)
{
    GmModel::instance()->setResolution(4);
    EXPECT_EQ(workspaceToImagePoint(QPointF(3, 1)), QPointF(12, 4));
    EXPECT_EQ(imageToWorkspacePoint(QPointF(13, 7)), QPointF(3.25, 1.75));
    EXPECT_EQ(imageRectFromWorkspace(QRectF(1, 1, 2, 3)), QRectF(4, 4, 8, 12));
    EXPECT_EQ(workspaceRectFromImage(QRectF(4, 4, 8, 12)), QRectF(1, 1, 2, 3));
}

TEST_F(ImageCoordsTest, FactorOneChangesNothing)
{
    const QPointF p(-3.7, 12.25);
    const QRectF r(0.5, -2, 7.25, 3);
    EXPECT_EQ(workspaceToImagePoint(p), p);
    EXPECT_EQ(imageToWorkspacePoint(p), p);
    EXPECT_EQ(QRectF(imageRectFromWorkspace(r)), r);
    EXPECT_EQ(workspaceRectFromImage(r), r);
}

TEST_F(ImageCoordsTest, RectanglesGoThroughTheirCorners)
{
    // Right edge 0.1 + 0.2 scaled lands where the scaled corner lands.
    const QRectF scaled = scaledRect(QRectF(0.1, 0, 0.2, 1), 3);
    EXPECT_EQ(scaled.x() + scaled.width(), (0.1 + 0.2) * 3);
}

TEST_F(ImageCoordsTest, RoundingAndTheMissingRectangle)
{
    EXPECT_EQ(roundedRect(QRectF(2.5, -2.5, 10.49, 0.5)), QRect(3, -2, 10, 1));
    const ImageRectF none;
    EXPECT_EQ(none.width(), -1);
    EXPECT_EQ(none.height(), -1);
}

}  // namespace
