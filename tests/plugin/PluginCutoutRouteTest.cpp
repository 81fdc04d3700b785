// The whole hand-over route: the test host gives the plug-in a layer of two
// colours, the plug-in starts the real program object (stepped by a driver
// through a cut-out and Save and Apply), and the layer comes back with the
// cut-out's transparency.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <vector>

#ifdef CUTOUT_DRIVER_PATH

TEST(PluginCutoutRoute, LayerComesBackWithTheCutOutsAlpha)
{
    const int width = 48, height = 32;
    TestHost host;
    host.installProgram(CUTOUT_DRIVER_PATH);
    host.setLayer(ImageModeRGB, 4, width, height);
    // Left half blue, right half yellow, opaque.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = host.layer.inBuffer.data() + size_t(y) * host.layer.rowBytes + size_t(x) * 4;
            const bool left = x < width / 2;
            p[0] = left ? 20 : 230;
            p[1] = left ? 40 : 220;
            p[2] = left ? 200 : 30;
            p[3] = 255;
        }
    }

    ASSERT_EQ(host.prepareAndStart(), 0);
    const std::vector<unsigned char> out = host.layer.outputWithoutPadding();
    ASSERT_EQ(out.size(), size_t(width) * height * 4);
    auto at = [&](int x, int y, int c) { return out[(size_t(y) * width + x) * 4 + c]; };
    for (int y : {2, height / 2, height - 3}) {
        EXPECT_EQ(at(1, y, 3), 255) << y;          // kept
        EXPECT_EQ(at(width - 2, y, 3), 0) << y;    // dropped
        EXPECT_EQ(at(1, y, 0), 20) << y;           // colours as given
        EXPECT_EQ(at(1, y, 2), 200) << y;
    }
    EXPECT_TRUE(host.layer.outputPaddingUntouched());
    EXPECT_EQ(TestHost::openMappings(), 0);
}

#endif
