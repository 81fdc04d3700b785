// Pins the exact bytes of complex-hair cut-outs of a synthetic hairy
// picture after a real analysis, at 1 and 8 threads and on the pair scan's
// plain path as well as the one the machine picks, so speed work on the
// matting cannot change a single value unnoticed. The values change only
// with a deliberate change of the cut-out (last: a Blend pixel between clean
// sides whose colour its pair does not explain takes the plain result's
// checks where that result is there).
#include "GenerateMaskSupport.h"
#include "RefinementTestSupport.h"
#include "cutout/MattingTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace matting_regression_test {

using namespace masktest;

namespace {

const uint8_t Keep = 2, Drop = 4, Blend = 8;
const int W = 160, H = 120;

template <class T>
uint64_t fnv1a(const std::vector<T>& v) {
    uint64_t h = 1469598103934665603ull;
    for (T x : v)
        for (size_t b = 0; b < sizeof(T); ++b) {
            h ^= uint64_t((x >> (8 * b)) & 0xff);
            h *= 1099511628211ull;
        }
    return h;
}

// A brown furry disk with thin light strands reaching out over a textured
// dark-green background with bright gaps; trimap: Keep inside radius 30,
// Drop beyond 52, Blend between.
struct HairyPicture {
    enginetest::Engine engine;
    enginetest::Rgba8 image{W, H};
    ZeSession* session;
    ZeImage* status;
    explicit HairyPicture(int threads) : engine(threads) {
        unsigned seed = 2024;
        auto rnd = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % unsigned(n));
        };
        const double cy = 60, cx = 80;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * W + size_t(x)) * 4];
                const bool gap = ((x / 7 + y / 11) % 5) == 0;
                double bg[3] = {double(20 + rnd(30)), double(45 + rnd(50)), double(20 + rnd(25))};
                if (gap)
                    for (double& c : bg) c += 120;
                const double fg[3] = {double(110 + rnd(60)), double(70 + rnd(40)), double(35 + rnd(25))};
                const double dy = y - cy, dx = x - cx, r = std::sqrt(dy * dy + dx * dx);
                const double angle = std::atan2(dy, dx);
                // Strands: narrow angular stripes fading out with the radius.
                const double stripe = std::fabs(std::sin(angle * 23.0 + r * 0.05));
                double a = r < 32 ? 1.0 : 0.0;
                if (r >= 32 && r < 50 && stripe < 0.25) a = (1.0 - stripe / 0.25) * (50 - r) / 18.0;
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(a * fg[c] + (1 - a) * std::min(bg[c], 255.0)));
            }
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double dy = y - cy, dx = x - cx, r = std::sqrt(dy * dy + dx * dx);
                enginetest::at(status, x, y) = r < 30 ? Keep : r > 52 ? Drop : Blend;
            }
    }
    ZeMaskRegion hair() const {
        ZeMaskRegion h{};
        h.selection = enginetest::rect(0, 0, W, H);
        h.blendKind = 1;
        h.value1 = 0.6f;
        h.value2 = 0.4f;
        return h;
    }
};

// The pair scan's path for one scope; then the one picked at the first use.
struct PairScanPath {
    explicit PairScanPath(const ostrel::matting::PairScanKernels* path) {
        ostrel::matting::usePairScanForTesting(path);
    }
    ~PairScanPath() { ostrel::matting::usePairScanForTesting(nullptr); }
};

TEST(MattingRegression, HairyPictureCutoutsKeepTheirBytesAtOneAndEightThreads) {
    // The machine's own path, then the plain one (the same where the
    // machine has no other).
    const ostrel::matting::PairScanKernels* const paths[] = {nullptr, &ostrel::matting::plainPairScan()};
    for (int run = 0; run < 4; ++run) {
        const ostrel::matting::PairScanKernels* const path = paths[run / 2];
        const int threads = run % 2 ? 8 : 1;
        const PairScanPath chosen(path);
        HairyPicture f(threads);
        ASSERT_EQ(ZeAnalyseImage(f.session, nullptr), ZE_OK);
        const ZeMaskRegion hair = f.hair();
        // 8 bits at factor 1.
        Buffer<uint8_t> in8(W, H, 255), out8(W, H, 7);
        for (size_t i = 0; i < in8.pixels.size(); ++i)
            if (i % 4 != 3) in8.pixels[i] = f.image.pixels[i];
        ASSERT_EQ(ZeGenerateMask(f.session, nullptr, out8.descriptor(0), in8.descriptor(1), f.status, nullptr, 0, 1.0f,
                                 0.0f, &hair, 1),
                  ZE_OK);
        // 16 bits at factor 2, with a small ripple between the doubled pixels.
        Buffer<uint16_t> in16(2 * W, 2 * H, 65535), out16(2 * W, 2 * H, 9);
        for (int y = 0; y < 2 * H; ++y)
            for (int x = 0; x < 2 * W; ++x) {
                const uint8_t* p = &f.image.pixels[(size_t(y / 2) * W + size_t(x / 2)) * 4];
                in16.set(x, y, uint16_t(p[0] * 257 + (x & 1) * 200), uint16_t(p[1] * 257 + (y & 1) * 100),
                         uint16_t(p[2] * 257), 65535);
            }
        ASSERT_EQ(ZeGenerateMask(f.session, nullptr, out16.descriptor(0), in16.descriptor(2), f.status, nullptr, 0,
                                 2.0f, 0.0f, &hair, 1),
                  ZE_OK);
        int partial = 0;
        for (size_t i = 3; i < out8.pixels.size(); i += 4) partial += out8.pixels[i] > 0 && out8.pixels[i] < 255;
        EXPECT_GT(partial, 500);
        const char* const pathName = path ? "plain" : "chosen";
        EXPECT_EQ(fnv1a(out8.pixels), 0x149e5b67d6b7bcf0ull)
            << "8-bit, threads " << threads << ", " << pathName << std::hex << " 0x" << fnv1a(out8.pixels);
        EXPECT_EQ(fnv1a(out16.pixels), 0x90e82d951273bc46ull)
            << "16-bit, threads " << threads << ", " << pathName << std::hex << " 0x" << fnv1a(out16.pixels);
    }
}

}  // namespace

}  // namespace matting_regression_test
