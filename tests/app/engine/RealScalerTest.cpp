// The source image's working copy made by the real engine's scaler.
#include "model/GmModel.h"
#include "model/OvSourceImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "zembra.h"

namespace {

TEST(RealScalerTest, WorkingImageAtFactorFour)
{
    // A plain request the scaler must accept; a failure here is the
    // regression itself, never a reason to skip.
    std::vector<unsigned char> src(4 * 4 * 4, 7), dst(2 * 2 * 4, 0);
    ASSERT_EQ(ZeScaleImage(2, 2, 8, ZE_FORMAT_RGBA8, dst.data(), 4, 4, 16, ZE_FORMAT_RGBA8, src.data()), ZE_OK);
    QImage two(1001, 750, QImage::Format_RGBA8888);
    two.fill(QColor(10, 200, 30, 255));
    for (int y = 0; y < 375; ++y)
        for (int x = 0; x < 1001; ++x)
            two.setPixelColor(x, y, QColor(250, 5, 60, 128));
    OvSourceImage image(two, QStringLiteral("two colours"));
    GmModel::instance()->setResolution(4);
    const QImage working = image.workspaceImage();
    GmModel::instance()->setResolution(1);
    ASSERT_EQ(working.size(), QSize(251, 188));
    // Block medians keep flat areas exact, in R, G, B, A order.
    EXPECT_EQ(working.pixelColor(5, 5), QColor(250, 5, 60, 128));
    EXPECT_EQ(working.pixelColor(250, 187), QColor(10, 200, 30, 255));
}

}  // namespace
