// The source image's working copy made by the real engine's scaler.
#include "model/GmModel.h"
#include "model/OvSourceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
    image.setModel(GmModel::instance());
    GmModel::instance()->setResolution(4);
    const QImage working = image.workspaceImage();
    GmModel::instance()->setResolution(1);
    ASSERT_EQ(working.size(), QSize(251, 188));
    // Block medians keep flat areas exact, in R, G, B, A order.
    EXPECT_EQ(working.pixelColor(5, 5), QColor(250, 5, 60, 128));
    EXPECT_EQ(working.pixelColor(250, 187), QColor(10, 200, 30, 255));
}

// Tiny images at 1:8: sizes the engine's scaler refuses (factor 5 for
// 2 x 2 from 10 x 10 and 3 x 1 from 17 x 5, 6 for 2 x 2 from 12 x 12, a
// source smaller than the factor for 1 x 1 from 3 x 3) go to the toolkit's
// scaling; 2 x 13 from 9 x 97 is the engine's own. The working image is
// never blank: every pixel is opaque and lies between the two colours, and
// the engine's pixels come from their own part of the source.
TEST(RealScalerTest, TinyImagesAtFactorEightKeepTheirColours)
{
    const struct {
        int width, height;
        bool engine;
    } sizes[] = {{10, 10, false}, {12, 12, false}, {3, 3, false}, {9, 97, true}, {17, 5, false}};
    const QColor top(250, 5, 60, 255), bottom(10, 200, 30, 255);
    auto between = [&](const QColor& c) {
        auto in = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
        return c.alpha() == 255 && in(c.red(), top.red(), bottom.red()) && in(c.green(), top.green(), bottom.green()) &&
               in(c.blue(), top.blue(), bottom.blue());
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        QImage pixels(size.width, size.height, QImage::Format_RGBA8888);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                pixels.setPixelColor(x, y, y < (size.height + 1) / 2 ? top : bottom);
        OvSourceImage image(pixels, QStringLiteral("tiny"));
        image.setModel(GmModel::instance());
        GmModel::instance()->setResolution(8);
        const QImage working = image.workspaceImage();
        GmModel::instance()->setResolution(1);
        ASSERT_EQ(working.size(), QSize((size.width + 7) / 8, (size.height + 7) / 8));
        for (int y = 0; y < working.height(); ++y)
            for (int x = 0; x < working.width(); ++x)
                EXPECT_TRUE(between(working.pixelColor(x, y))) << x << "," << y;
        if (size.engine) {
            EXPECT_EQ(working.pixelColor(0, 0), top);
            EXPECT_EQ(working.pixelColor(working.width() - 1, working.height() - 1), bottom);
        }
    }
}

}  // namespace
