#include "utility/ScaleImage.h"
#include "zembra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace scale_image_test {

namespace {

struct Image {
    int width;
    int height;
    int rowBytes;
    std::vector<unsigned char> bytes;

    Image(int w, int h, int padding = 0, unsigned char fill = 0)
        : width(w), height(h), rowBytes(4 * w + padding), bytes(size_t(std::max(0, h * (4 * w + padding))), fill) {}
    unsigned char& at(int r, int c, int ch) { return bytes[size_t(r) * rowBytes + size_t(c) * 4 + ch]; }
    void setPixel(int r, int c, unsigned char v) {
        for (int ch = 0; ch < 4; ++ch) at(r, c, ch) = v;
    }
    void randomise(unsigned seed) {
        std::mt19937 rng(seed);
        for (unsigned char& b : bytes) b = (unsigned char)(rng() & 0xFF);
    }
};

int scale(Image& dst, const Image& src) {
    return zembra::scaleImage(dst.width, dst.height, dst.rowBytes, ZE_FORMAT_RGBA8, dst.bytes.data(), src.width,
                              src.height, src.rowBytes, ZE_FORMAT_RGBA8, src.bytes.data());
}

// The sample patterns as drawn: '1' marks a sampled pixel of the block.
std::vector<std::string> patternOf(int k) {
    if (k == 2) return {"11", "11"};
    if (k == 4) return {"0110", "1111", "1111", "0110"};
    return {"00111100", "01111110", "11111111", "11111111", "11111111", "11111111", "01111110", "00111100"};
}

// Straightforward reference: full sort of the block's samples per channel;
// the last row (column) of a source that is not a multiple of k comes from
// its last k rows (columns).
Image referenceScale(Image& src, int k, int dstW, int dstH) {
    Image dst(dstW, dstH);
    const std::vector<std::string> pattern = patternOf(k);
    for (int i = 0; i < dstH; ++i)
        for (int j = 0; j < dstW; ++j) {
            const int r0 = (i < src.height / k) ? i * k : src.height - k;
            const int c0 = (j < src.width / k) ? j * k : src.width - k;
            for (int ch = 0; ch < 4; ++ch) {
                std::vector<int> v;
                for (int a = 0; a < k; ++a)
                    for (int b = 0; b < k; ++b)
                        if (pattern[a][b] == '1') v.push_back(src.at(r0 + a, c0 + b, ch));
                std::sort(v.begin(), v.end());
                const size_t h = v.size() / 2;
                dst.at(i, j, ch) = (unsigned char)((v[h - 1] + v[h]) / 2);
            }
        }
    return dst;
}

TEST(ScaleImage, MiddlePairOfTwoByTwo) {
    Image src(100, 100);
    const unsigned char values[4][4] = {{10, 20, 30, 41}, {41, 30, 20, 10}, {0, 255, 254, 1}, {7, 7, 7, 200}};
    const int pos[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int s = 0; s < 4; ++s)
        for (int ch = 0; ch < 4; ++ch) src.at(pos[s][0], pos[s][1], ch) = values[ch][s];
    Image dst(50, 50, 0, 0xAB);
    ASSERT_EQ(scale(dst, src), 0);
    EXPECT_EQ(dst.at(0, 0, 0), 25);
    EXPECT_EQ(dst.at(0, 0, 1), 25);
    EXPECT_EQ(dst.at(0, 0, 2), 127);  // (1 + 254) / 2, truncated
    EXPECT_EQ(dst.at(0, 0, 3), 7);    // alpha alike
    EXPECT_EQ(dst.at(0, 1, 0), 0);
}

// Every pixel against the reference: block placement, sample pattern,
// middle pair, and the overlapping last row and column.
TEST(ScaleImage, MatchesReferenceAtEveryFactor) {
    struct Case { int srcW, srcH, dstW, dstH, k; };
    const Case cases[] = {{100, 100, 50, 50, 2}, {101, 101, 51, 51, 2}, {101, 6, 51, 3, 2},  {9, 9, 3, 3, 4},
                          {10, 10, 3, 3, 4},     {16, 13, 4, 4, 4},     {20, 20, 3, 3, 8},   {64, 40, 8, 5, 8},
                          {23, 9, 3, 2, 8},      {5, 5, 3, 3, 2}};
    for (const Case& c : cases) {
        Image src(c.srcW, c.srcH);
        src.randomise(unsigned(c.srcW * 1000 + c.srcH));
        Image dst(c.dstW, c.dstH, 0, 0xAB);
        ASSERT_EQ(scale(dst, src), 0) << c.srcW << "x" << c.srcH;
        const Image want = referenceScale(src, c.k, c.dstW, c.dstH);
        EXPECT_EQ(dst.bytes, want.bytes) << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
    }
}

TEST(ScaleImage, NineToThreeUsesFourAndTheLastFourRows) {
    Image src(9, 9);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) src.setPixel(r, c, (unsigned char)(r * 10 + c));
    Image dst(3, 3);
    ASSERT_EQ(scale(dst, src), 0);
    // A 4 x 4 block of r·10 + c values: the middle pair of its 12 samples.
    EXPECT_EQ(dst.at(0, 0, 0), 16);  // rows, columns 0..3
    EXPECT_EQ(dst.at(1, 1, 0), 60);  // 4..7
    EXPECT_EQ(dst.at(2, 2, 0), 71);  // 5..8
    EXPECT_EQ(dst.at(0, 2, 0), 21);  // rows 0..3, columns 5..8
}

// The factor rule decides the answer. A factor of 5, 6 or above 8 runs no
// scaler: 1, nothing written. A source lower or narrower than the factor is
// "Image too small": 4, nothing written. A destination other than
// ceil(source / factor) would be written only in part: 1, nothing written.
TEST(ScaleImage, TheFactorRuleDecidesTheAnswer) {
    struct Case {
        int srcW, srcH, dstW, dstH;
        int code;
    };
    const Case cases[] = {
        {7, 7, 1, 1, 4},        // 7 taken as 8, a source of 7
        {3, 3, 1, 1, 4},        // 3 taken as 4
        {7, 64, 1, 8, 4},       // 8 on both axes, 7 columns
        {10, 10, 2, 2, 1},      // 5
        {12, 12, 2, 2, 1},      // 6
        {100, 100, 10, 10, 1},  // 10
        {100, 100, 1, 1, 1},    // 100
        {12, 12, 5, 5, 1},      // 4: three blocks a side, five asked
        {10, 100, 10, 25, 1},   // 4: three blocks across, ten asked
        {9, 97, 2, 13, 0},      // 8 exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " to " << c.dstW << "x" << c.dstH);
        Image src(c.srcW, c.srcH, 0, 200);
        Image dst(c.dstW, c.dstH, 0, 0xAB);
        ASSERT_EQ(scale(dst, src), c.code);
        for (int r = 0; r < c.dstH; ++r)
            for (int col = 0; col < c.dstW; ++col) EXPECT_EQ(dst.at(r, col, 0), c.code == 0 ? 200 : 0xAB) << r << "," << col;
    }
    EXPECT_THROW(zembra::medianDownscale8(zembra::ScalePixels{nullptr, 1, 1, 4},
                                          zembra::ScaleSource{nullptr, 7, 7, 28}),
                 zembra::ImageTooSmall);
    // Through the flat interface too.
    Image src(7, 7, 0, 200);
    Image dst(1, 1, 0, 0xAB);
    EXPECT_EQ(ZeScaleImage(1, 1, 4, ZE_FORMAT_RGBA8, dst.bytes.data(), 7, 7, 28, ZE_FORMAT_RGBA8, src.bytes.data()),
              ZE_FAILED);
    EXPECT_EQ(dst.at(0, 0, 0), 0xAB);
}

TEST(ScaleImage, SameSizeCopiesAndKeepsPadding) {
    Image one(1, 1);
    one.at(0, 0, 0) = 1; one.at(0, 0, 1) = 2; one.at(0, 0, 2) = 3; one.at(0, 0, 3) = 4;
    Image oneOut(1, 1);
    ASSERT_EQ(scale(oneOut, one), 0);
    EXPECT_EQ(oneOut.bytes, one.bytes);

    Image src(5, 3, 8);
    src.randomise(7);
    Image dst(5, 3, 12, 0xAB);
    ASSERT_EQ(scale(dst, src), 0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c)
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(dst.at(r, c, ch), src.at(r, c, ch));
        for (int b = 20; b < 32; ++b) EXPECT_EQ(dst.bytes[size_t(r) * 32 + b], 0xAB);
    }
}

TEST(ScaleImage, LoneBrightPixelVanishes) {
    for (int k : {2, 4, 8}) {
        for (int pos : {0, 1, 3, 5}) {
            Image src(16, 16, 0, 10);
            src.setPixel(pos, pos, 255);
            Image dst(16 / k, 16 / k, 0, 0xAB);
            ASSERT_EQ(scale(dst, src), 0);
            EXPECT_TRUE(std::all_of(dst.bytes.begin(), dst.bytes.end(), [](unsigned char b) { return b == 10; }))
                << "k " << k << " at " << pos;
        }
    }
}

TEST(ScaleImage, CornersAreNotSampledAtFour) {
    // Six disc pixels 0, six 200, corners 255: twelve samples give 100,
    // sixteen would give 200.
    Image src(4, 4);
    const char* rows[] = {"#00#", "0000", "2222", "#22#"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) src.setPixel(r, c, rows[r][c] == '#' ? 255 : rows[r][c] == '2' ? 200 : 0);
    Image dst(1, 1);
    ASSERT_EQ(scale(dst, src), 0);
    EXPECT_EQ(dst.at(0, 0, 0), 100);
    EXPECT_EQ(dst.at(0, 0, 3), 100);
}

TEST(ScaleImage, AlphaIsReducedLikeColour) {
    Image src(37, 29);
    src.randomise(3);
    for (int r = 0; r < 29; ++r)
        for (int c = 0; c < 37; ++c) src.at(r, c, 3) = src.at(r, c, 1);
    for (int k : {2, 4, 8}) {
        Image dst((37 + k - 1) / k, (29 + k - 1) / k);
        ASSERT_EQ(scale(dst, src), 0);
        for (size_t p = 0; p < dst.bytes.size(); p += 4) EXPECT_EQ(dst.bytes[p + 3], dst.bytes[p + 1]) << k;
    }
}

// Requests the scaler cannot honour: answered with 1, nothing written.
TEST(ScaleImage, RejectedRequestsWriteNothing) {
    struct Case {
        const char* what;
        int dstW, dstH, dstRowBytes, dstFormat;
        int srcW, srcH, srcRowBytes, srcFormat;
        bool nullDst, nullSrc;
    };
    const Case cases[] = {
        {"source format 2", 50, 50, 200, 1, 100, 100, 400, 2, false, false},
        {"destination format 0", 50, 50, 200, 0, 100, 100, 400, 1, false, false},
        {"enlargement", 20, 20, 80, 1, 10, 10, 40, 1, false, false},
        {"enlargement on one axis", 5, 20, 80, 1, 10, 10, 40, 1, false, false},
        {"zero destination width", 0, 50, 200, 1, 100, 100, 400, 1, false, false},
        {"negative destination height", 50, -50, 200, 1, 100, 100, 400, 1, false, false},
        {"zero source height", 50, 50, 200, 1, 100, 0, 400, 1, false, false},
        {"null destination", 50, 50, 200, 1, 100, 100, 400, 1, true, false},
        {"null source", 50, 50, 200, 1, 100, 100, 400, 1, false, true},
        {"short destination rows", 50, 50, 199, 1, 100, 100, 400, 1, false, false},
        {"short source rows", 50, 50, 200, 1, 100, 100, 399, 1, false, false},
        {"negative source rows", 50, 50, 200, 1, 100, 100, -400, 1, false, false},
    };
    std::vector<unsigned char> src(100 * 400, 77);
    for (const Case& c : cases) {
        std::vector<unsigned char> dst(100 * 400, 0xAB);
        const int rc = zembra::scaleImage(c.dstW, c.dstH, c.dstRowBytes, c.dstFormat, c.nullDst ? nullptr : dst.data(),
                                          c.srcW, c.srcH, c.srcRowBytes, c.srcFormat, c.nullSrc ? nullptr : src.data());
        EXPECT_EQ(rc, 1) << c.what;
        EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](unsigned char b) { return b == 0xAB; })) << c.what;
    }
}

// The scaler may run on any thread beside the engine's calls: it must leave
// the process-wide new-handler alone. A thread scaling over and over while
// this one watches the handler would see it swapped at least once.
void watchedHandler() { throw std::bad_alloc(); }

TEST(ScaleImage, LeavesTheNewHandlerAlone) {
    const std::new_handler previous = std::set_new_handler(watchedHandler);
    std::atomic<bool> done(false);
    std::thread scaler([&] {
        Image src(2, 2, 0, 9), dst(1, 1);
        for (int i = 0; i < 200000; ++i)
            ZeScaleImage(1, 1, dst.rowBytes, 1, dst.bytes.data(), 2, 2, src.rowBytes, 1, src.bytes.data());
        done = true;
    });
    long swapped = 0;
    while (!done) swapped += std::get_new_handler() != watchedHandler;
    scaler.join();
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(std::get_new_handler(), watchedHandler);
    std::set_new_handler(previous);
}

}  // namespace

}  // namespace scale_image_test
