// The feature stage: disc windows, the opening and closing planes against
// a plain per-pixel computation, and thread-count independence.
#include "AnalysisTestSupport.h"
#include "classification/Rancour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace feature_extraction_test {

using analysistest::Rgba;
using classification::Segmentation;

namespace {

// The p-percentile of `v` as the rank filters define it: rank r = (n-1)p+1,
// the r-th smallest value moved toward the next larger one by r's fraction.
int percentile(std::vector<int> v, float p) {
    std::sort(v.begin(), v.end());
    // Ranks count from 1, so rank k is v[k - 1]. v must hold at least one value, or size() - 1
    // wraps round. Four values with p = 1/6 give r = 1.5, hence k = 1, kc = 2 and w = 0.5; if the
    // two smallest are 10 and 20, the result is 10 + int(5 + 0.5) = 15.
    const float r = float(v.size() - 1) * p + 1.0f;
    // The slack of 0.001 on both roundings lets a rank that float arithmetic puts just beside a
    // whole number count as that number, so k == kc and nothing is interpolated.
    const unsigned k = unsigned(std::floor(r + 0.001f));
    const unsigned kc = unsigned(std::ceil(r - 0.001f));
    const float w = r - float(k);
    const int lo = v[k - 1];
    // This return also covers p = 1, where k equals the size of v and v[k] below would read past
    // the end.
    if (kc == k || v[kc - 1] == lo) return lo;
    return lo + int(float(v[k] - lo) * w + 0.5f);
}

struct Planes {
    blitz::Array<int, 2> open, close;
};

// Opening and closing of colour byte `colour` computed pixel by pixel.
Planes reference(const blitz::Array<Rgba, 2>& im, int colour, int s, int bits, float t) {
    const int H = im.extent(0), W = im.extent(1);
    Planes out{blitz::Array<int, 2>(H, W), blitz::Array<int, 2>(H, W)};
    // Smoothing 0 has no window: the bytes pass through unshifted, and bits and t have no effect.
    if (s == 0) {
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) out.open(r, c) = out.close(r, c) = im(r, c)[colour];
        return out;
    }
    // The window side is one more than the smoothing: s = 1 gives 2 x 2 cells, s = 3 gives the
    // 12-cell disc of side 4.
    const int n = s + 1;
    const blitz::Array<int32_t, 2> disc = classification::makeDiscMask(n);
    // Reads beyond the bottom or right edge repeat the last row or column. The byte keeps its top
    // `bits` bits: 200 at 5 bits is 200 >> 3 = 25, and 0 bits turn any byte into 0.
    auto P = [&](int r, int c) { return int(im(std::min(r, H - 1), std::min(c, W - 1))[colour]) >> (8 - bits); };
    blitz::Array<int, 2> q0(H, W), q1(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            std::vector<int> v;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (disc(i, j)) v.push_back(P(r + i, c + j));
            // First pass: q0 takes the low percentile, a softened minimum, and q1 the high one, a
            // softened maximum. With t = 0 they are the plain minimum and maximum.
            q0(r, c) = percentile(v, t);
            q1(r, c) = percentile(v, 1.0f - t);
        }
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            std::vector<int> v0, v1;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (disc(i, j)) {
                        // The second pass looks up and left where the first looked down and right.
                        // The mirrored window cancels the shift of the first, so the planes stay
                        // aligned with the image; here the clamping is at row and column 0.
                        v0.push_back(q0(std::max(r - i, 0), std::max(c - j, 0)));
                        v1.push_back(q1(std::max(r - i, 0), std::max(c - j, 0)));
                    }
            // The opposite percentile completes each filter: low then high is the opening, high
            // then low the closing.
            out.open(r, c) = percentile(v0, 1.0f - t);
            out.close(r, c) = percentile(v1, t);
        }
    return out;
}

// Settings go into the object first because computeFeatures takes nothing but a progress range.
// Stage 0 asks for a fresh computation; a finished run leaves stage 2, on which a further call
// keeps the existing array.
void runFeatures(Segmentation& seg, int s, int bits, float t) {
    seg.analysis.textureSmoothing = s;
    seg.classes.maxColourBits = bits;
    seg.classes.tPercent = t;
    seg.analysis.featureStage = 0;
    seg.computeFeatures(ostrel::utility::ProgressRange());
}

TEST(FeatureExtraction, DiscMaskCells) {
    // Indexed by the side n, so entry 0 is a placeholder. Sides 1 to 3 are full squares; side 4
    // loses its four corners, 16 - 4 = 12.
    const int cells[] = {0, 1, 4, 9, 12, 21, 32, 37, 52};
    for (int n = 1; n <= 8; ++n) {
        const blitz::Array<int32_t, 2> m = classification::makeDiscMask(n);
        ASSERT_EQ(m.extent(0), n);
        EXPECT_EQ(blitz::sum(m), cells[n]) << "n " << n;
    }
    const blitz::Array<int32_t, 2> m4 = classification::makeDiscMask(4);
    EXPECT_EQ(m4(0, 0), 0);
    EXPECT_EQ(m4(3, 3), 0);
    EXPECT_EQ(m4(0, 1), 1);
}

TEST(FeatureExtraction, PlanesMatchPerPixelOpeningAndClosing) {
    // 70 rows cross the work bands; odd widths and windows cover both the
    // square and the round discs.
    const struct {
        // The rows include the windowless path (s = 0), a shift that clears all bits (bits = 0)
        // and t = 0.5, where both passes take the median and opening and closing coincide.
        int s, bits;
        float t;
    } cases[] = {{0, 7, 1.0f / 6}, {1, 8, 1.0f / 6}, {2, 7, 1.0f / 6}, {3, 6, 0.16f},
                 {4, 5, 0.3f},     {6, 8, 0.1f},     {2, 0, 1.0f / 6}, {5, 8, 0.5f}};
    const blitz::Array<Rgba, 2> im = analysistest::randomImage(70, 23, 7);
    for (const auto& k : cases) {
        Segmentation seg(im, nullptr, true, 4);
        runFeatures(seg, k.s, k.bits, k.t);
        ASSERT_EQ(seg.analysis.features.extent(0), 70);
        for (int i = 0; i < 3; ++i) {
            // Plane i holds the opening of colour byte 2 - i and plane i + 3 the closing of the
            // same byte, so the planes run in reverse byte order.
            const Planes ref = reference(im, 2 - i, k.s, k.bits, k.t);
            int wrong = 0;
            for (int r = 0; r < 70; ++r)
                for (int c = 0; c < 23; ++c) {
                    wrong += seg.analysis.features(r, c)[i] != ref.open(r, c);
                    wrong += seg.analysis.features(r, c)[i + 3] != ref.close(r, c);
                }
            EXPECT_EQ(wrong, 0) << "s " << k.s << " bits " << k.bits << " item " << i;
        }
    }
}

TEST(FeatureExtraction, UniformImageGivesShiftedBytes) {
    blitz::Array<Rgba, 2> im(9, 12);
    im = Rgba(200, 101, 7, 255);
    // Any percentile of a constant window is that constant, so opening and closing both equal the
    // shifted byte: at 5 bits 7, 101 and 200 become 0, 12 and 25. The first row expects unshifted
    // bytes despite its 3 bits, because smoothing 0 skips the shift.
    const struct {
        int s, bits;
        int expected[3];  // planes 0..2: colour bytes 2, 1, 0
    } cases[] = {{0, 3, {7, 101, 200}}, {2, 8, {7, 101, 200}}, {2, 5, {0, 12, 25}}, {3, 0, {0, 0, 0}}};
    for (const auto& k : cases) {
        Segmentation seg(im, nullptr, true, 4);
        runFeatures(seg, k.s, k.bits, 1.0f / 6);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 12; ++c)
                for (int i = 0; i < 3; ++i) {
                    ASSERT_EQ(seg.analysis.features(r, c)[i], k.expected[i]) << k.s << "/" << k.bits;
                    ASSERT_EQ(seg.analysis.features(r, c)[i + 3], k.expected[i]);
                }
    }
}

TEST(FeatureExtraction, PercentileOutsideItsRangeIsClamped) {
    const blitz::Array<Rgba, 2> im = analysistest::randomImage(12, 10, 4);
    // The usable range is 0 to 0.5. Beyond 0.5, t and 1 - t would change places and turn the
    // opening into a closing. NaN must act as 0.
    const struct {
        float given, used;
    } cases[] = {{-0.3f, 0.0f}, {0.9f, 0.5f}, {std::nanf(""), 0.0f}};
    for (const auto& k : cases) {
        Segmentation seg(im, nullptr, true, 4), ref(im, nullptr, true, 4);
        runFeatures(seg, 2, 7, k.given);
        runFeatures(ref, 2, 7, k.used);
        int wrong = 0;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 10; ++c)
                for (int i = 0; i < 6; ++i) wrong += seg.analysis.features(r, c)[i] != ref.analysis.features(r, c)[i];
        EXPECT_EQ(wrong, 0) << k.given;
    }
}

TEST(FeatureExtraction, StageAdoptsFeaturesAndSkipsWhenCurrent) {
    const blitz::Array<Rgba, 2> im = analysistest::twoColourImage(16, 16);
    Segmentation seg(im, nullptr, true, 4);
    // Planted leftovers of earlier stages: the new features make them stale, so the run has to
    // reset both to -1.
    seg.analysis.storedParams[3].colourBits = 5;
    seg.classes.globalClassification.results[2] = 4;
    seg.computeFeatures(ostrel::utility::ProgressRange());
    EXPECT_EQ(seg.analysis.featureStage, 2);
    EXPECT_EQ(seg.analysis.workingImageReady, 0);
    EXPECT_EQ(seg.analysis.workingImage.size(), 0u);
    EXPECT_TRUE(ostrel::utility::PixelBox::equals(seg.analysis.analysisBox, ostrel::utility::PixelBox(0, 0, 15, 15)));
    EXPECT_EQ(seg.analysis.storedParams[3].colourBits, -1);
    EXPECT_EQ(seg.classes.globalClassification.results[2], -1);
    // The classification refers to the same storage, not to a copy.
    EXPECT_EQ(seg.classes.globalClassification.features.data(), seg.analysis.features.data());
    const void* first = seg.analysis.features.data();
    // The stage is now 2, so this call must leave the array in place.
    seg.computeFeatures(ostrel::utility::ProgressRange());
    EXPECT_EQ(seg.analysis.features.data(), first);
}

TEST(FeatureExtraction, WorkingCopyLeftByAnInterruptedRunIsUsed) {
    // A run that stopped after copying the image leaves the copy ready;
    // the next run takes it instead of copying again.
    blitz::Array<Rgba, 2> im(6, 5), kept(6, 5);
    im = Rgba(10, 10, 10, 255);
    kept = Rgba(90, 60, 30, 255);
    Segmentation seg(im, nullptr, true, 4);
    // reference() shares kept's storage. Its bytes differ from im's 10s, so the features show
    // which image was read: with smoothing 0, plane 0 is byte 2 (30) and plane 2 is byte 0 (90).
    seg.analysis.workingImage.reference(kept);
    seg.analysis.workingImageReady = 1;
    runFeatures(seg, 0, 8, 1.0f / 6);
    EXPECT_EQ(seg.analysis.features(3, 3)[0], 30);
    EXPECT_EQ(seg.analysis.features(3, 3)[2], 90);
    EXPECT_EQ(seg.analysis.workingImageReady, 0);
}

TEST(FeatureExtraction, PatchKeepsImageCoordinates) {
    const blitz::Array<Rgba, 2> im = analysistest::randomImage(40, 30, 11);
    blitz::Array<Rgba, 2> patch = im.copy();
    // Only the index base moves; the pixels stay the same. 40 rows from 30 end at 69 and 30
    // columns from 20 end at 49, the box expected below.
    patch.reindexSelf(blitz::TinyVector<int, 2>(30, 20));
    Segmentation whole(im, nullptr, true, 4), part(patch, nullptr, true, 4);
    runFeatures(whole, 3, 7, 1.0f / 6);
    runFeatures(part, 3, 7, 1.0f / 6);
    EXPECT_TRUE(ostrel::utility::PixelBox::equals(part.analysis.analysisBox, ostrel::utility::PixelBox(30, 20, 69, 49)));
    int wrong = 0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 30; ++c)
            for (int i = 0; i < 6; ++i) wrong += whole.analysis.features(r, c)[i] != part.analysis.features(r + 30, c + 20)[i];
    EXPECT_EQ(wrong, 0);
}

std::vector<unsigned char> featureBytes(const Segmentation& seg) {
    std::vector<unsigned char> b;
    // The array may start at any index, so the loops follow its own bounds.
    for (int r = seg.analysis.features.lbound(0); r <= seg.analysis.features.ubound(0); ++r)
        for (int c = seg.analysis.features.lbound(1); c <= seg.analysis.features.ubound(1); ++c)
            for (int i = 0; i < 6; ++i) b.push_back(seg.analysis.features(r, c)[i]);
    return b;
}

TEST(FeatureExtraction, SameBytesOnOneAndEightThreads) {
    const blitz::Array<Rgba, 2> im = analysistest::blobImage(157, 211, 3);
    // Smoothing 0 and 4 take the path without windows and the one with them, over 157 x 211 pixels
    // of six bytes.
    for (int s : {0, 4}) {
        std::vector<unsigned char> bytes[2];
        const int threads[2] = {1, 8};
        for (int k = 0; k < 2; ++k) {
            Segmentation seg(im, nullptr, true, threads[k]);
            runFeatures(seg, s, 7, 1.0f / 6);
            bytes[k] = featureBytes(seg);
        }
        EXPECT_TRUE(bytes[0] == bytes[1]) << "s " << s;
    }
}

}  // namespace

}  // namespace feature_extraction_test
