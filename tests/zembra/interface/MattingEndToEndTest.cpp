// The matting of a complex-hair patch through ZeGenerateMask, on a really
// analysed image, at the three output depths.
#include "GenerateMaskSupport.h"
#include "MattingSwitches.h"
#include "RefinementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace matting_end_to_end_test {

using namespace masktest;

namespace {

const uint8_t Keep = 2, Drop = 4, Blend = 8;
const int W = 48, H = 32;

// Column u of a scene W wide: red on the left, blue on the right, and
// between them their mix, moved by `streak` towards red.
void paintRedPurpleBlue(uint8_t* p, int u, int streak) {
    const bool left = u < 16, right = u >= 32;
    p[0] = uint8_t(left ? 200 : right ? 30 : 115 + streak);
    p[1] = 30;
    p[2] = uint8_t(left ? 30 : right ? 200 : 115 - streak);
}
uint8_t sideOf(int u) { return u < 16 ? Keep : u >= 32 ? Drop : Blend; }

// Red left, blue right, their even mix in a middle band; Keep, Blend, Drop.
struct RedPurpleBlue {
    enginetest::Engine engine;
    enginetest::Rgba8 image{W, H};
    ZeSession* session;
    ZeImage* status;
    RedPurpleBlue() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) paintRedPurpleBlue(&image.pixels[(size_t(y) * W + size_t(x)) * 4], x, 0);
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) enginetest::at(status, x, y) = sideOf(x);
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


// A patch's mask as the program renders it: a ring of unmasked pixels
// around the shape. At factor 4 the first output rows and columns of the
// shape's first status row and column lie before that status pixel's
// centre; they must still be produced, transparent over the background,
// like every other background pixel along the patch's edges.
TEST(MattingEndToEnd, HairPatchLeavesNoOutlineOverTheBackgroundAtFactorFour) {
    const int w = 40, h = 30, f = 4;
    const double cy = 15, cx = 20;
    auto radius = [&](double y, double x) { return std::sqrt((y - cy) * (y - cy) + (x - cx) * (x - cx)); };
    enginetest::Rgba8 image(w, h);
    Buffer<uint8_t> in(f * w, f * h, 255);
    unsigned seed = 7;
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 21) - 10;
    };
    // A red disk fading into a noisy green background.
    for (int y = 0; y < f * h; ++y)
        for (int x = 0; x < f * w; ++x) {
            const double r = radius((y + 0.5) / f, (x + 0.5) / f);
            const double a = std::min(std::max((9.0 - r) / 3.0, 0.0), 1.0);
            const int g[3] = {40 + noise(), 120 + noise(), 50 + noise()};
            in.set(x, y, uint8_t(std::lround(a * 210 + (1 - a) * g[0])), uint8_t(std::lround(a * 40 + (1 - a) * g[1])),
                   uint8_t(std::lround(a * 30 + (1 - a) * g[2])), 255);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = in.at(f * x + 1, f * y + 1);
            std::copy(p, p + 4, &image.pixels[(size_t(y) * w + size_t(x)) * 4]);
        }
    enginetest::Engine engine;
    ZeSession* session = enginetest::beginSession(engine.e, image);
    ZeImage* status = enginetest::newStatusImage(engine.e, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double r = radius(y + 0.5, x + 0.5);
            enginetest::at(status, x, y) = r < 5 ? Keep : r > 11 ? Drop : Blend;
        }
    ASSERT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    // The shape covers status rows 3..26 and columns 6..33, all its edges
    // over Drop; the mask holds a one-pixel ring around it.
    const int mx = 5, my = 2, mw = 30, mh = 26;
    std::vector<uint8_t> mask(size_t(mw) * mh, 0);
    for (int y = 1; y < mh - 1; ++y)
        for (int x = 1; x < mw - 1; ++x) mask[size_t(y) * mw + size_t(x)] = 1;
    ZeMaskRegion hair{};
    hair.selection = enginetest::rect(mx, my, mw, mh, mask.data(), mw);
    hair.blendKind = 1;
    hair.value1 = 0.5f;
    hair.value2 = 0.5f;
    Buffer<uint8_t> out(f * w, f * h, 255);
    ASSERT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, nullptr, 0, float(f), 0.0f,
                             &hair, 1),
              ZE_OK);
    // The hair really was matted.
    int partial = 0;
    for (size_t i = 3; i < out.pixels.size(); i += 4) partial += out.pixels[i] > 0 && out.pixels[i] < 255;
    EXPECT_GT(partial, 50);
    // Every output pixel within a status pixel of the shape's edges, where
    // that status pixel and its neighbours are Drop.
    const int top = my + 1, bottom = my + mh - 2, left = mx + 1, right = mx + mw - 2;
    auto background = [&](int sy, int sx) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (enginetest::at(status, std::min(std::max(sx + dx, 0), w - 1),
                                   std::min(std::max(sy + dy, 0), h - 1)) != Drop)
                    return false;
        return true;
    };
    int scanned = 0;
    for (int y = 0; y < f * h; ++y)
        for (int x = 0; x < f * w; ++x) {
            const int sy = y / f, sx = x / f;
            const bool nearRow = (sy >= top - 1 && sy <= top) || (sy >= bottom && sy <= bottom + 1);
            const bool nearColumn = (sx >= left - 1 && sx <= left) || (sx >= right && sx <= right + 1);
            const bool alongEdge = (nearRow && sx >= left - 1 && sx <= right + 1) ||
                                   (nearColumn && sy >= top - 1 && sy <= bottom + 1);
            if (!alongEdge || !background(sy, sx)) continue;
            ++scanned;
            EXPECT_EQ(out.at(x, y)[3], 0) << "output pixel " << x << ", " << y;
        }
    EXPECT_GT(scanned, 400);
}


// Keep colours far off can match a background pixel exactly (dark fur
// against a dark background) while the cells around it hold a background
// colour a few units from it. The pixel stays background: the search does
// not climb past the cells that already explain it. Here the band's cells
// reach a brown body and the background; only the coarser cells take in a
// patch of fur of the band's very colour, far to the left.
TEST(MattingEndToEnd, HairPatchKeepsBackgroundThatNearSamplesExplain) {
    const int w = 128, h = 16;
    const uint8_t band[3] = {33, 44, 31};
    enginetest::Rgba8 image(w, h);
    auto paint = [&](int x, int y, int r, int g, int b) {
        uint8_t* p = &image.pixels[(size_t(y) * w + size_t(x)) * 4];
        p[0] = uint8_t(r);
        p[1] = uint8_t(g);
        p[2] = uint8_t(b);
    };
    enginetest::Engine engine;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 4)
                paint(x, y, band[0], band[1], band[2]);  // the fur, Keep
            else if (x < 64)
                paint(x, y, 90 + (x * 7 + y * 13) % 40, 140, 200);  // a far background, Drop
            else if (x < 80)
                paint(x, y, 150, 90, 40);  // the body, Keep
            else if (x < 104)
                paint(x, y, band[0], band[1], band[2]);  // background in the band
            else
                paint(x, y, band[0] + 2, band[1] + 2, band[2] + 2);  // the background nearby, Drop
        }
    ZeSession* session = enginetest::beginSession(engine.e, image);
    ZeImage* status = enginetest::newStatusImage(engine.e, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            enginetest::at(status, x, y) = x < 4 || (x >= 64 && x < 80) ? Keep : x >= 80 && x < 104 ? Blend : Drop;
    ASSERT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    Buffer<uint8_t> in(w, h, 255), out(w, h, 7);
    for (size_t i = 0; i < in.pixels.size(); ++i)
        if (i % 4 != 3) in.pixels[i] = image.pixels[i];
    ZeMaskRegion hair{};
    hair.selection = enginetest::rect(0, 0, w, h);
    hair.blendKind = 1;
    hair.value1 = 0.5f;
    hair.value2 = 0.5f;
    ASSERT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, nullptr, 0, 1.0f, 0.0f,
                             &hair, 1),
              ZE_OK);
    for (int y = 0; y < h; ++y)
        for (int x = 82; x < 102; ++x) EXPECT_LE(out.at(x, y)[3], 16) << "pixel " << x << ", " << y;
}

// Two copies of a red / purple streaks / blue scene side by side, each with
// Keep, Blend and Drop columns; the right one with unpainted pixels in its
// band, which fall back on the plain result.
struct SideBySide {
    static const int w = 2 * W;
    enginetest::Engine engine;
    enginetest::Rgba8 image{w, H};
    ZeSession* session;
    ZeImage* status;
    SideBySide() {
        // Streaks across the band, so that no one pair explains it.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < w; ++x)
                paintRedPurpleBlue(&image.pixels[(size_t(y) * w + size_t(x)) * 4], x % W, (y % 4) * 20);
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, w, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < w; ++x) {
                const int u = x % W;
                const bool unpainted = x >= W && u >= 20 && u < 28 && y >= 8 && y < 24;
                enginetest::at(status, x, y) = unpainted ? 0 : sideOf(u);
            }
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    }
    // A patch over the half from column x; kind 1 is hair.
    static ZeMaskRegion patch(int x, uint8_t kind) {
        ZeMaskRegion p{};
        p.selection = enginetest::rect(x, 0, W, H);
        p.blendKind = kind;
        p.value1 = 0.5f;
        p.value2 = 0.5f;
        return p;
    }
    // The cut-out of the half from column x, over an output that held `before`.
    std::vector<uint8_t> half(std::vector<ZeMaskRegion> patches, uint8_t before, int x) {
        Buffer<uint8_t> in(w, H, 255), out(w, H, before);
        for (size_t i = 0; i < in.pixels.size(); ++i)
            if (i % 4 != 3) in.pixels[i] = image.pixels[i];
        EXPECT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, nullptr, 0, 0.0f,
                                 0.0f, patches.data(), uint32_t(patches.size())),
                  ZE_OK);
        std::vector<uint8_t> cut;
        for (int y = 0; y < H; ++y) cut.insert(cut.end(), out.at(x, y), out.at(x, y) + 4 * W);
        return cut;
    }
};

// The left patch is painted through (nothing for the matting to check), the
// right one is checked. The right one's cut-out is the same whichever patch
// comes first, whether the left one is there at all, and whatever the
// output held before: the plain result it reads is made for it, and its
// pixels to matte stay its own.
TEST(MattingEndToEnd, ACheckedPatchReadsThePlainResultWhateverPatchComesBefore) {
    SideBySide f;
    const std::vector<uint8_t> alone = f.half({f.patch(W, 1)}, 7, W);
    EXPECT_TRUE(f.half({f.patch(W, 1)}, 200, W) == alone) << "over another output";
    EXPECT_TRUE(f.half({f.patch(0, 1), f.patch(W, 1)}, 7, W) == alone) << "after the painted-through patch";
    EXPECT_TRUE(f.half({f.patch(W, 1), f.patch(0, 1)}, 200, W) == alone) << "before it";
    // The hair did matte it: a plain blend patch gives another cut-out.
    EXPECT_FALSE(f.half({f.patch(W, 0)}, 7, W) == alone);
}

// A patch painted through whose Blend pixels all count as near mixed keep
// samples: its checks are found only once its pyramids are being built,
// where it is matted in one go, and before them where its mattings go one
// after the other, its pyramids side by side or in turn. Every way it reads
// the plain result, whatever the output held, and gives the same cut-out.
TEST(MattingEndToEnd, APaintedThroughPatchFoundCheckedReadsThePlainResultOnEitherPath) {
    SideBySide f;
    const MixedEverywhere everywhere;
    std::vector<uint8_t> first;
    for (int frugal : {-1, 1, 2}) {
        const FrugalMatting mode(frugal);
        for (uint8_t before : {uint8_t(7), uint8_t(200)}) {
            const std::vector<uint8_t> cut = f.half({f.patch(0, 1)}, before, 0);
            if (first.empty()) first = cut;
            EXPECT_TRUE(cut == first) << "frugal " << frugal << " over " << int(before);
        }
    }
}

}  // namespace

}  // namespace matting_end_to_end_test
