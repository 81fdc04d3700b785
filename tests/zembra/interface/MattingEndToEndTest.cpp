// The matting of a complex-hair patch through ZeGenerateMask, on a really
// analysed image, at the three output depths.
#include "GenerateMaskSupport.h"
#include "RefinementTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace masktest;

namespace {

const uint8_t Keep = 2, Drop = 4, Blend = 8;
const int W = 48, H = 32;

// Red left, blue right, their even mix in a middle band; Keep, Blend, Drop.
struct RedPurpleBlue {
    enginetest::Engine engine;
    enginetest::Rgba8 image{W, H};
    ZeSession* session;
    ZeImage* status;
    RedPurpleBlue() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * W + size_t(x)) * 4];
                const bool left = x < 16, right = x >= 32;
                p[0] = left ? 200 : right ? 30 : 115;
                p[1] = 30;
                p[2] = left ? 30 : right ? 200 : 115;
            }
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) enginetest::at(status, x, y) = x < 16 ? Keep : x >= 32 ? Drop : Blend;
    }
    template <class T>
    Buffer<T> input(int full) const {
        Buffer<T> in(W, H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = &image.pixels[(size_t(y) * W + size_t(x)) * 4];
                in.set(x, y, T(p[0] * full / 255), T(p[1] * full / 255), T(p[2] * full / 255), T(full));
            }
        return in;
    }
    template <class T>
    int generate(Buffer<T>& out, Buffer<T>& in, int depth) {
        ZeMaskRegion hair{};
        hair.selection = enginetest::rect(0, 0, W, H);
        hair.blendKind = 1;
        hair.value1 = 0.5f;
        hair.value2 = 0.5f;
        return ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(depth), status, nullptr, 0, 1.0f,
                              0.0f, &hair, 1);
    }
};

struct Depth {
    int format;
    int full;
    int halfAlpha;  // trunc(0.5 x alpha scale)
};

TEST(MattingEndToEnd, HairPatchTakesTheBackgroundOutAtEveryDepth) {
    RedPurpleBlue f;
    ASSERT_EQ(ZeAnalyseImage(f.session, nullptr), ZE_OK);
    const std::vector<uint8_t> before = enginetest::snapshot(f.status);
    for (const Depth& d : {Depth{1, 255, 127}, Depth{2, 65535, 32767}, Depth{3, 32768, 16384}}) {
        // Values of the depth as 8-bit values, to compare the pictures.
        const double unit = double(d.full) / 255.0;
        std::vector<uint16_t> out(size_t(W) * H * 4);
        if (d.format == 1) {
            Buffer<uint8_t> in = f.input<uint8_t>(255), o(W, H, 7);
            ASSERT_EQ(f.generate(o, in, 1), ZE_OK);
            std::copy(o.pixels.begin(), o.pixels.end(), out.begin());
        } else {
            Buffer<uint16_t> in = f.input<uint16_t>(d.full), o(W, H, 7);
            ASSERT_EQ(f.generate(o, in, d.format), ZE_OK);
            std::copy(o.pixels.begin(), o.pixels.end(), out.begin());
        }
        int inexact = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint16_t* p = &out[(size_t(y) * W + size_t(x)) * 4];
                if (x < 16) {
                    EXPECT_EQ(p[3], d.full) << x << "," << y;
                    EXPECT_EQ(p[0], 200 * d.full / 255);
                    EXPECT_EQ(p[2], 30 * d.full / 255);
                } else if (x >= 32) {
                    for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], 0) << x << "," << y;
                } else {
                    // Half opaque, and the colour is the red with the blue taken out.
                    EXPECT_NEAR(p[3], d.halfAlpha, 2 * unit) << x << "," << y << " depth " << d.format;
                    EXPECT_NEAR(p[0] / unit, 200, 2) << x << "," << y;
                    EXPECT_NEAR(p[1] / unit, 30, 2);
                    EXPECT_NEAR(p[2] / unit, 30, 2) << x << "," << y;
                    inexact += p[3] != d.halfAlpha;
                }
            }
        EXPECT_LE(inexact, 0) << d.format;
        EXPECT_EQ(enginetest::snapshot(f.status), before);
    }
}

// The analysis and the estimate run on the engine's worker threads; the
// cut-out must not depend on how many there are. A noisy picture over several row bands, at factor 2.
TEST(MattingEndToEnd, SameCutoutForAnyThreadCount) {
    const int w = 90, h = 150;
    enginetest::Rgba8 image(w, h);
    unsigned seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 41) - 20;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * w + size_t(x)) * 4];
            const int t = std::min(std::max((x - 30) * 255 / 30, 0), 255);
            p[0] = uint8_t(std::min(std::max(220 - t * 180 / 255 + noise(), 0), 255));
            p[1] = uint8_t(std::min(std::max(60 + (y % 7) * 9 + noise(), 0), 255));
            p[2] = uint8_t(std::min(std::max(40 + t * 170 / 255 + noise(), 0), 255));
        }
    // The analysed image doubled, as a 16-bit input.
    Buffer<uint16_t> in(2 * w, 2 * h, 0);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x) {
            const uint8_t* p = &image.pixels[(size_t(y / 2) * w + size_t(x / 2)) * 4];
            in.set(x, y, uint16_t(p[0] * 257 + (x & 1) * 300), uint16_t(p[1] * 257), uint16_t(p[2] * 257), 65535);
        }
    ZeMaskRegion hair{};
    hair.selection = enginetest::rect(0, 0, w, h);
    hair.blendKind = 1;
    hair.value1 = 0.7f;
    hair.value2 = 0.3f;
    std::vector<std::vector<uint16_t>> results;
    for (int threads : {1, 3, 8}) {
        enginetest::Engine engine(threads);
        ZeSession* session = enginetest::beginSession(engine.e, image);
        ZeImage* status = enginetest::newStatusImage(engine.e, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) enginetest::at(status, x, y) = x < 30 ? Keep : x >= 60 ? Drop : Blend;
        ASSERT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
        Buffer<uint16_t> out(2 * w, 2 * h, 9);
        ASSERT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(2), status, nullptr, 0, 2.0f, 0.0f,
                                 &hair, 1),
                  ZE_OK);
        results.push_back(out.pixels);
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
    // The band really was matted: partial opacity somewhere in it.
    int partial = 0;
    for (size_t i = 3; i < results[0].size(); i += 4) partial += results[0][i] > 0 && results[0][i] < 65535;
    EXPECT_GT(partial, 100);
}

}  // namespace
