// Generate Mask end to end through the flat interface, on sessions whose
// analysis flag is set by hand.
#include "GenerateMaskSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace generate_mask_test {

using namespace masktest;
using enginetest::snapshot;

namespace {

const uint8_t Keep = 2, Drop = 4, Blend = 8, Unassigned = 1;

// Left third red, right third blue, a linear mix between; Keep, Blend, Drop.
struct ThreeBands {
    AnalysedSession a{16, 16};
    Buffer<uint8_t> in{16, 16, 0};
    ThreeBands() {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float t = x < 6 ? 0.0f : x > 9 ? 1.0f : float(x - 5) / 5.0f;
                in.set(x, y, uint8_t(200 - t * 170), uint8_t(40 - t * 10), uint8_t(40 + t * 160), 255);
            }
        a.columns(0, 5, Keep);
        a.columns(6, 9, Blend);
        a.columns(10, 15, Drop);
    }
};

float distance(const uint8_t* p, int r, int g, int b) {
    return std::sqrt(float((p[0] - r) * (p[0] - r) + (p[1] - g) * (p[1] - g) + (p[2] - b) * (p[2] - b)));
}

TEST(GenerateMask, KeepDropAndBlendAtEightBits) {
    ThreeBands f;
    Buffer<uint8_t> out(16, 16, 7);
    const std::vector<uint8_t> before = snapshot(f.a.status);
    const unsigned undo = enginetest::undoCount(f.a.session);
    ASSERT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1)), ZE_OK);
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(out.at(2, y)[3], 255);
        EXPECT_EQ(out.at(2, y)[0], f.in.at(2, y)[0]);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out.at(13, y)[c], 0);
        for (int x = 7; x <= 8; ++x) {
            EXPECT_GT(out.at(x, y)[3], 0);
            EXPECT_LT(out.at(x, y)[3], 255);
            // The background's share is taken out: nearer the foreground red than the source.
            EXPECT_LT(distance(out.at(x, y), 200, 40, 40), distance(f.in.at(x, y), 200, 40, 40));
        }
    }
    EXPECT_EQ(snapshot(f.a.status), before);
    EXPECT_EQ(enginetest::undoCount(f.a.session), undo);
}

TEST(GenerateMask, SixteenAndFifteenBitFullValues) {
    struct Row {
        int depth;
        uint16_t full;
        int k;
    };
    // At factor 2 the colours come from the analysed image brought to the depth.
    for (const Row& row : {Row{2, 65535, 1}, Row{3, 32768, 1}, Row{2, 65535, 2}, Row{3, 32768, 2}}) {
        AnalysedSession a(8, 8);
        a.columns(0, 4, Keep);
        a.columns(5, 5, Blend);
        a.columns(6, 7, Drop);
        const int n = 8 * row.k;
        Buffer<uint16_t> in(n, n, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) in.set(x, y, 1000, 2000, 3000, row.full);
        Buffer<uint16_t> out(n, n, 5);
        ASSERT_EQ(generate(a, out.descriptor(0), in.descriptor(row.depth)), ZE_OK) << row.depth;
        EXPECT_EQ(out.at(1, 3)[3], row.full);
        EXPECT_EQ(out.at(1, 3)[1], 2000);
        EXPECT_EQ(out.at(n - 1, 3)[3], 0);
        EXPECT_LE(out.at(5 * row.k, 3)[3], row.full);
        EXPECT_LE(out.at(5 * row.k, 3)[0], row.full);
    }
}

TEST(GenerateMask, OutputFactors) {
    for (int k : {1, 2, 4, 8}) {
        AnalysedSession a(8, 8);
        a.columns(0, 3, Keep);
        a.columns(4, 7, Drop);
        Buffer<uint8_t> in(8 * k, 8 * k, 0);
        for (int y = 0; y < 8 * k; ++y)
            for (int x = 0; x < 8 * k; ++x) in.set(x, y, 90, 60, 30, 255);
        Buffer<uint8_t> out(8 * k, 8 * k, 7);
        ASSERT_EQ(generate(a, out.descriptor(0), in.descriptor(1)), ZE_OK) << k;
        for (int y = 0; y < 8 * k; ++y) {
            for (int x = 0; x < 3 * k; ++x) ASSERT_EQ(out.at(x, y)[3], 255) << k << " " << x << "," << y;
            for (int x = 5 * k; x < 8 * k; ++x) ASSERT_EQ(out.at(x, y)[3], 0) << k << " " << x << "," << y;
        }
    }
}

// Unpainted columns between Keep and Drop, at factor 4: the drop side's
// colour turns from blue to green down the rows, so the unpainted pixels'
// opacity changes from row to row. It changes between the output rows of
// one working pixel as much as across two working pixels: read at the
// nearest working pixel, the side colours drew a step every fourth row.
TEST(GenerateMask, SideColoursChangeSmoothlyBetweenWorkingPixels) {
    const int w = 24, h = 24, k = 4;
    enginetest::Engine engine;
    enginetest::Rgba8 working(w, h);
    auto dropColour = [&](float y) {
        const float t = y / float(h - 1);
        return std::array<float, 3>{30.0f, 40.0f + 180.0f * t, 220.0f - 180.0f * t};
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &working.pixels[(size_t(y) * w + size_t(x)) * 4];
            const std::array<float, 3> d = dropColour(float(y));
            const bool keep = x < 6;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(keep ? (c == 0 ? 210.0f : 40.0f) : d[size_t(c)]));
        }
    ZeSession* session = enginetest::beginSession(engine.e, working);
    ZeImage* status = enginetest::newStatusImage(engine.e, w, h);
    session->analysed = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) enginetest::at(status, x, y) = x < 6 ? Keep : x >= 18 ? Drop : Unassigned;
    // The unpainted pixels: one colour between the keep red and the drop side.
    Buffer<uint8_t> in(w * k, h * k, 0), out(w * k, h * k, 7);
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < w * k; ++x) {
            const float wy = (float(y) + 0.5f) / float(k) - 0.5f;
            const std::array<float, 3> d = dropColour(std::min(std::max(wy, 0.0f), float(h - 1)));
            if (x < 6 * k)
                in.set(x, y, 210, 40, 40, 255);
            else if (x >= 18 * k)
                in.set(x, y, uint8_t(std::lround(d[0])), uint8_t(std::lround(d[1])), uint8_t(std::lround(d[2])), 255);
            else
                in.set(x, y, 120, 90, 110, 255);
        }
    ASSERT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, nullptr, 0, 1.0f, 0.0f,
                             nullptr, 0),
              ZE_OK);
    double across = 0.0, within = 0.0;
    int acrossCount = 0, withinCount = 0;
    for (int x = 9 * k; x < 15 * k; ++x)
        for (int y = 2 * k; y < (h - 2) * k - 1; ++y) {
            const double step = std::abs(int(out.at(x, y + 1)[3]) - int(out.at(x, y)[3]));
            // Output rows 4j + 1 and 4j + 2 take one working row's nearest
            // pixel; a step between them is within.
            if (y % k == 1) {
                within += step;
                ++withinCount;
            } else if (y % k == 3) {
                across += step;
                ++acrossCount;
            }
        }
    across /= acrossCount;
    within /= withinCount;
    EXPECT_GT(across + within, 0.3) << "the opacity does not follow the drop side's colour";
    EXPECT_LT(across, 1.5 * within + 0.1) << across << " across, " << within << " within";
}

// The factor comes from (output height - 1) / (status height - 1) near 1,
// 2 or 4, else from the sizing ceil(output / f), else 8. Only buffers that
// cannot be used are refused.
TEST(GenerateMask, FactorFromTheHeightsAndBadSizesRejected) {
    struct Row {
        int outWidth, outHeight, inWidth, inHeight, result;
    };
    const Row rows[] = {
        {20, 20, 20, 20, ZE_OK},        // 19 / 9 = 2.11: factor 2
        {20, 21, 20, 21, ZE_OK},        // 20 / 9 = 2.22: outside every range, no sizing fits: 8
        {30, 30, 30, 30, ZE_OK},        // 3.22: 8
        {40, 20, 40, 20, ZE_OK},        // widths in another ratio: not compared
        {20, 20, 20, 19, ZE_REJECTED},  // input smaller than the output
        {0, 0, 0, 0, ZE_REJECTED},
    };
    for (const Row& row : rows) {
        AnalysedSession a(10, 10);
        a.columns(0, 4, Keep);
        a.columns(5, 9, Drop);
        Buffer<uint8_t> in(std::max(row.inWidth, 1), std::max(row.inHeight, 1), 255);
        in.width = row.inWidth;
        in.height = row.inHeight;
        Buffer<uint8_t> out(std::max(row.outWidth, 1), std::max(row.outHeight, 1), 7);
        out.width = row.outWidth;
        out.height = row.outHeight;
        const std::vector<uint8_t> pristine = out.pixels;
        EXPECT_EQ(generate(a, out.descriptor(0), in.descriptor(1)), row.result) << row.outWidth << "x" << row.outHeight;
        if (row.result != ZE_OK) {
            EXPECT_EQ(out.pixels, pristine);
        }
    }
}

TEST(GenerateMask, UnknownDepthLeavesTheOutput) {
    for (int depth : {0, 4, -1}) {
        ThreeBands f;
        Buffer<uint8_t> out(16, 16, 7);
        EXPECT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(depth)), ZE_REJECTED);
        EXPECT_EQ(out.pixels, std::vector<uint8_t>(out.pixels.size(), 7));
    }
}

TEST(GenerateMask, NeedsTheAnalysisAndAPatchInsideTheImage) {
    ThreeBands f;
    Buffer<uint8_t> out(16, 16, 7);
    const ZePatchRect outside{40, 40, 5, 5};
    EXPECT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1), &outside), ZE_REJECTED);
    f.a.session->analysed = 0;
    EXPECT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1)), ZE_NOT_ANALYSED);
    EXPECT_EQ(out.pixels, std::vector<uint8_t>(out.pixels.size(), 7));
    EXPECT_EQ(ZeGenerateMask(f.a.session, nullptr, out.descriptor(0), f.in.descriptor(1), nullptr, nullptr, 0, 0, 0,
                             nullptr, 0),
              ZE_BAD_IMAGE);
}

TEST(GenerateMask, WholeImageFillsGoOnTheUndoStack) {
    AnalysedSession a(12, 12);
    a.columns(0, 3, Keep);  // the rest stays unassigned
    Buffer<uint8_t> in(12, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) in.set(x, y, 50, 100, 150, 255);
    Buffer<uint8_t> out(12, 12, 7);
    const unsigned undo = enginetest::undoCount(a.session);
    ASSERT_EQ(generate(a, out.descriptor(0), in.descriptor(1)), ZE_OK);
    EXPECT_EQ(out.at(0, 5)[3], 255);
    EXPECT_EQ(out.at(11, 5)[3], 0);  // a real cut-out, not a copy of the input
    EXPECT_EQ(a.at(11, 5) & 15, Drop);
    EXPECT_EQ(enginetest::undoCount(a.session), undo + 1);
    EXPECT_FALSE(anyWorkingBit(a.status));
    ASSERT_EQ(ZeUndo(a.session), ZE_OK);
    EXPECT_EQ(a.at(11, 5), Unassigned);
}

TEST(GenerateMask, PatchLeavesTheStatusesAsTheyWere) {
    AnalysedSession a(12, 12);
    a.columns(0, 3, Keep);
    Buffer<uint8_t> in(12, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) in.set(x, y, 50, 100, 150, 255);
    Buffer<uint8_t> out(12, 12, 7);
    const std::vector<uint8_t> before = snapshot(a.status);
    const unsigned undo = enginetest::undoCount(a.session);
    const ZePatchRect patch{2, 2, 6, 6};
    // Fill width 0: the fill lays no Blend band, so Keep and the filled Drop show pure.
    ASSERT_EQ(ZeGenerateMask(a.session, &patch, out.descriptor(0), in.descriptor(1), a.status, nullptr, 0, 0.0f, 0.0f,
                             nullptr, 0),
              ZE_OK);
    EXPECT_EQ(snapshot(a.status), before);
    EXPECT_EQ(enginetest::undoCount(a.session), undo);
    EXPECT_EQ(out.at(3, 4)[3], 255);
    EXPECT_EQ(out.at(7, 4)[3], 0);
    // Outside the patch's output box nothing is written.
    EXPECT_EQ(out.at(10, 10)[3], 7);
    EXPECT_EQ(out.at(0, 0)[3], 7);
}

TEST(GenerateMask, ForcedEdgeProfile) {
    AnalysedSession a(16, 16);
    a.rows(0, 3, Keep);
    a.rows(4, 11, Blend);
    a.rows(12, 15, Drop);
    Buffer<uint8_t> in(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) in.set(x, y, 120, 130, 140, 255);
    Buffer<uint8_t> out(16, 16, 7);
    const float points[] = {0.0f, 8.0f, 15.0f, 8.0f};
    const ZeForcedEdgeRecord edge{points, 2, 1.0f};
    ASSERT_EQ(generate(a, out.descriptor(0), in.descriptor(1), nullptr, &edge, 1), ZE_OK);
    for (int x = 3; x <= 12; ++x) {
        EXPECT_EQ(out.at(x, 8)[3], 127) << x;   // on the line
        EXPECT_EQ(out.at(x, 7)[3], 255) << x;   // keep side, one width away
        EXPECT_EQ(out.at(x, 9)[3], 0) << x;     // drop side
        EXPECT_EQ(out.at(x, 8)[0], 120) << x;
    }
    EXPECT_FALSE(anyWorkingBit(a.status));
}

TEST(GenerateMask, EdgesThatDrawNothing) {
    ThreeBands f;
    Buffer<uint8_t> plain(16, 16, 7);
    ASSERT_EQ(generate(f.a, plain.descriptor(0), f.in.descriptor(1)), ZE_OK);
    const float nanPoint[] = {8.0f, 0.0f, 8.0f, std::nanf("")};
    const float line[] = {8.0f, 0.0f, 8.0f, 15.0f};
    const float samePoint[] = {8.0f, 3.0f, 8.0f, 3.0f, 8.0f, 3.0f};
    const ZeForcedEdgeRecord rows[] = {
        {nanPoint, 2, 2.0f},             // a non-finite point
        {line, 2, std::nanf("")},        // a non-finite width
        {line, 1, 2.0f},                 // one point
        {samePoint, 3, 2.0f},            // all points equal
        {line, 2, 0.0f},                 // width 0: no reach
    };
    for (const ZeForcedEdgeRecord& edge : rows) {
        Buffer<uint8_t> out(16, 16, 7);
        ASSERT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1), nullptr, &edge, 1), ZE_OK);
        EXPECT_EQ(out.pixels, plain.pixels) << edge.count << " " << edge.width;
    }
}

ZeMaskRegion region(int x, int y, int w, int h, uint8_t kind, float value1, bool active = false) {
    ZeMaskRegion r{};
    r.selection = enginetest::rect(x, y, w, h);
    r.blendKind = kind;
    r.value1 = value1;
    r.active = active ? 1 : 0;
    return r;
}

// A hair patch with nothing to matte against (no keep, or no drop, pixels
// under it) is left to the plain pass, not reported as a failure.
TEST(GenerateMask, ChoicesPatchWithoutKeepOrDropLeavesItsPixelsToThePlainPass) {
    ThreeBands f;
    Buffer<uint8_t> plain(16, 16, 7);
    ASSERT_EQ(generate(f.a, plain.descriptor(0), f.in.descriptor(1)), ZE_OK);
    for (int x0 : {8, 0}) {  // blend and drop only; keep and blend only
        Buffer<uint8_t> withChoices(16, 16, 7);
        const ZeMaskRegion choices = region(x0, 0, 8, 16, 1, 0.5f);
        ASSERT_EQ(generate(f.a, withChoices.descriptor(0), f.in.descriptor(1), nullptr, nullptr, 0, &choices, 1),
                  ZE_OK);
        EXPECT_EQ(withChoices.pixels, plain.pixels) << x0;
        EXPECT_FALSE(anyWorkingBit(f.a.status));
    }
}

// The plain pass is left out only when the patches produced every pixel:
// beside a hair patch over part of the image it still produces the rest.
TEST(GenerateMask, ChoicesPatchLeavesThePixelsOutsideItToThePlainPass) {
    ThreeBands f;
    Buffer<uint8_t> plain(16, 16, 7);
    ASSERT_EQ(generate(f.a, plain.descriptor(0), f.in.descriptor(1)), ZE_OK);
    struct Case {
        int x, y, w, h;
    };
    for (const Case& p : {Case{0, 4, 16, 8}, Case{3, 0, 10, 16}, Case{0, 0, 16, 16}}) {
        Buffer<uint8_t> out(16, 16, 7);
        const ZeMaskRegion choices = region(p.x, p.y, p.w, p.h, 1, 0.5f);
        ASSERT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1), nullptr, nullptr, 0, &choices, 1), ZE_OK);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                const uint8_t* o = out.at(x, y);
                if (!inside) {
                    EXPECT_TRUE(std::equal(o, o + 4, plain.at(x, y))) << p.x << " " << p.y << " at " << x << "," << y;
                }
                EXPECT_FALSE(o[0] == 7 && o[1] == 7 && o[2] == 7 && o[3] == 7) << p.x << " " << p.y;
            }
        EXPECT_FALSE(anyWorkingBit(f.a.status));
    }
}

TEST(GenerateMask, MembranePatchBlends) {
    ThreeBands f;
    const std::vector<uint8_t> before = snapshot(f.a.status);
    for (float smoothness : {0.0f, 1.0f}) {
        Buffer<uint8_t> out(16, 16, 7);
        const ZeMaskRegion membrane = region(4, 0, 8, 16, 3, smoothness, true);
        ASSERT_EQ(generate(f.a, out.descriptor(0), f.in.descriptor(1), nullptr, nullptr, 0, &membrane, 1), ZE_OK);
        for (int y = 0; y < 16; ++y) {
            EXPECT_EQ(out.at(5, y)[3], 255);
            EXPECT_EQ(out.at(10, y)[3], 0);
            EXPECT_GT(out.at(7, y)[3], 0);
            EXPECT_LT(out.at(8, y)[3], 255);
            EXPECT_EQ(out.at(1, y)[3], 7);  // outside the active patch
        }
        EXPECT_EQ(snapshot(f.a.status), before);
    }
}

}  // namespace

}  // namespace generate_mask_test
