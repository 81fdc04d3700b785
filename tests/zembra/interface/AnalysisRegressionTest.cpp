// Pins the exact output of Analyse Image on one synthetic picture, so that
// work on the speed of the stages cannot change a single label. The
// checksums were taken from the analysis as it stood before that work; a
// change in any of them means the result changed, not the pin.
//
// What is pinned, at 1 and at 8 worker threads:
// - the feature image (all six bytes of every pixel);
// - the gradient levels (all three bytes, margin included);
// - the class of every pixel at each of the seven classification levels;
// - the region labels and the region count;
// - the class labels after the region majority;
// - the published outline points (their float bits, in order);
// and the same again after re-runs with a new imageTol and a new featureTol,
// which take the partial path through the pipeline.
#include "EngineTestSupport.h"
#include "ZeInProgress.h"
#include "ZeInSession.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace analysis_regression_test {

using namespace enginetest;

namespace {

// 90 x 70: three feature bands of 32 rows and two row bands of 64, so the
// band edges of the pools are crossed. Soft stripes, a disc with a hard
// edge, a ramp and a deterministic speckle texture in one corner.
Rgba8 picture() {
    const int w = 90, h = 70;
    Rgba8 img(w, h);
    uint32_t noise = 12345u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27);  // 0..31
            uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
            const bool disc = (x - 30) * (x - 30) + (y - 35) * (y - 35) < 18 * 18;
            const bool stripe = ((x + 2 * y) / 9) % 2 == 0;
            const bool textured = x > 55 && y > 40;
            int r = disc ? 210 : (stripe ? 50 : 95), g = disc ? 70 : (stripe ? 150 : 105);
            int b = disc ? 40 : 60 + 2 * x;
            if (textured) {
                r = 120 + 3 * n;
                g = 90 + (n & 7) * 10;
                b = 30 + 4 * (31 - n);
            }
            p[0] = uint8_t(r);
            p[1] = uint8_t(g);
            p[2] = uint8_t(std::min(b, 255));
            p[3] = 255;
        }
    return img;
}

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

template <class T>
void hashArray(Hash& hash, const blitz::Array<T, 2>& a) {
    hash.value(a.lbound(0));
    hash.value(a.lbound(1));
    hash.value(a.ubound(0));
    hash.value(a.ubound(1));
    for (int r = a.lbound(0); r <= a.ubound(0); ++r)
        for (int c = a.lbound(1); c <= a.ubound(1); ++c) hash.value(a(r, c));
}

// One checksum per pinned output, in the order of `kNames`.
const char* const kNames[] = {"features", "gradient levels", "level classes", "region labels", "class labels",
                              "outlines"};

std::vector<uint64_t> checksums(ZeSession* s) {
    classification::Segmentation& seg = *static_cast<zembra::ZeInSession*>(s)->segmentation;
    std::vector<uint64_t> out;
    Hash f;
    hashArray(f, seg.analysis.features);
    out.push_back(f.h);
    Hash g;
    hashArray(g, seg.analysis.gradientLevels);
    out.push_back(g.h);
    Hash k;
    for (int level = 0; level < classification::GlobalClassification::kLevels; ++level) {
        blitz::Array<int32_t, 2> classes(seg.analysis.features.shape());
        classes.reindexSelf(seg.analysis.features.base());
        k.value(seg.classes.globalClassification.partition(level, classes, ostrel::utility::ProgressRange()));
        hashArray(k, classes);
    }
    out.push_back(k.h);
    Hash r;
    r.value(seg.analysis.regionCount);
    if (seg.analysis.regionLabelsInBox.size()) hashArray(r, seg.analysis.regionLabelsInBox);
    out.push_back(r.h);
    Hash c;
    c.value(seg.classes.classCount);
    hashArray(c, seg.classes.classLabels);
    out.push_back(c.h);
    Hash o;
    o.value(s->outlineCount);
    for (int i = 0; i < s->outlineCount; ++i) {
        o.value(s->outlines[i].count);
        o.bytes(s->outlines[i].points, sizeof(float) * 2 * size_t(s->outlines[i].count));
    }
    out.push_back(o.h);
    return out;
}

// The full run, then the imageTol and the featureTol re-runs.
std::vector<std::vector<uint64_t>> analyseAll(int threads) {
    Engine engine(threads);
    Rgba8 img = picture();
    ZeSession* s = beginSession(engine.e, img);
    std::vector<std::vector<uint64_t>> runs;
    EXPECT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    // A pin is only worth something when there is something to pin.
    EXPECT_GT(static_cast<zembra::ZeInSession*>(s)->segmentation->analysis.regionCount, 3);
    EXPECT_GT(s->outlineCount, 3);
    runs.push_back(checksums(s));
    ZeVariable v{};
    EXPECT_EQ(ZeGetVariable(s, &v, "imageTol"), ZE_OK);
    EXPECT_EQ(ZeSetVariable(s, "imageTol", v.position * 0.8f), ZE_OK);
    EXPECT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    runs.push_back(checksums(s));
    EXPECT_EQ(ZeGetVariable(s, &v, "featureTol"), ZE_OK);
    EXPECT_EQ(ZeSetVariable(s, "featureTol", v.position < 0.5f ? v.position + 0.2f : v.position - 0.2f), ZE_OK);
    EXPECT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    runs.push_back(checksums(s));
    return runs;
}

// Taken from the analysis before its speed work; one row per run.
const uint64_t kPinned[3][6] = {
    {0xc2a1aa601e48930dull, 0xccee9f96c7e5ad62ull, 0x7b3df2e8df75b02cull, 0x1888be1f38e9d7d9ull,
     0xe01c1034e10daf21ull, 0x92b83b4d8070f171ull},
    {0xc2a1aa601e48930dull, 0xccee9f96c7e5ad62ull, 0x7b3df2e8df75b02cull, 0x52c6bedaf1e56485ull,
     0x9ead43db8acbcae1ull, 0x3661276d9a0990e0ull},
    {0xc2a1aa601e48930dull, 0xdfe0d33b15055870ull, 0x7b3df2e8df75b02cull, 0x824c5c0662470e68ull,
     0xf6d3888c0635a807ull, 0x0883a3ddc86ddd47ull},
};

TEST(AnalysisRegression, SameOutputAsPinnedAtOneAndEightThreads) {
    for (int threads : {1, 8}) {
        const auto runs = analyseAll(threads);
        ASSERT_EQ(runs.size(), 3u);
        for (size_t run = 0; run < runs.size(); ++run)
            for (size_t i = 0; i < runs[run].size(); ++i) {
                char actual[32];
                std::snprintf(actual, sizeof actual, "0x%016llx", (unsigned long long)runs[run][i]);
                EXPECT_EQ(runs[run][i], kPinned[run][i])
                    << kNames[i] << " of run " << run << " at " << threads << " threads: " << actual;
            }
    }
}

}  // namespace

namespace {

// Cancels at the first report inside the segmentation refinement, while
// the classification's level floods run beside it.
int percentSeen = 0;
int cancelInRefinement(int percent, void*) {
    percentSeen = std::max(percentSeen, percent);
    return percent >= 30 ? 2 : 0;
}

// A cancelled run leaves nothing behind that the next run would number on
// from or keep: the full run after it gives every pinned output, at any
// thread count.
TEST(AnalysisRegression, CancelDuringRefinementThenFullRunMatchesThePin) {
    for (int threads : {1, 8}) {
        Engine engine(threads);
        Rgba8 img = picture();
        ZeSession* s = beginSession(engine.e, img);
        percentSeen = 0;
        zembra::ZeInProgress::setThrottleInterval(0.0);
        EXPECT_EQ(ZeAnalyseImage(s, cancelInRefinement), ZE_CANCELLED);
        zembra::ZeInProgress::setThrottleInterval(double(0.1f));
        EXPECT_GE(percentSeen, 30);
        EXPECT_EQ(s->analysed, 0);
        ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
        const std::vector<uint64_t> sums = checksums(s);
        for (size_t i = 0; i < sums.size(); ++i)
            EXPECT_EQ(sums[i], kPinned[0][i]) << kNames[i] << " at " << threads << " threads";
    }
}

int g_reports = 0;
int g_cancelAt = -1;
int countOrCancel(int, void*) { return ++g_reports == g_cancelAt ? 2 : 0; }

// A cancel at reports spread over the whole call (features, classification,
// refinement, label refinement, partition, outlines), then a full run: the
// cancelled call answers 2 and the next run gives the pin, every output, at
// one and at eight threads. A stage that left a half-filled
// array or a moved class numbering behind would show here.
TEST(AnalysisRegression, CancelAtAnyReportThenFullRunMatchesThePin) {
    zembra::ZeInProgress::setThrottleInterval(0.0);
    for (int threads : {1, 8}) {
        int total = 0;
        {
            Engine engine(threads);
            Rgba8 img = picture();
            ZeSession* s = beginSession(engine.e, img);
            g_reports = 0;
            g_cancelAt = -1;
            ASSERT_EQ(ZeAnalyseImage(s, countOrCancel), ZE_OK);
            total = g_reports;
        }
        ASSERT_GT(total, 20);
        for (int k = 1; k <= 24; ++k) {
            const int at = std::max(1, (total - 1) * k / 24);
            SCOPED_TRACE(testing::Message() << "cancel at report " << at << " of " << total << ", " << threads
                                            << " threads");
            Engine engine(threads);
            Rgba8 img = picture();
            ZeSession* s = beginSession(engine.e, img);
            g_reports = 0;
            g_cancelAt = at;
            EXPECT_EQ(ZeAnalyseImage(s, countOrCancel), ZE_CANCELLED);
            EXPECT_EQ(s->analysed, 0);
            g_cancelAt = -1;
            ASSERT_EQ(ZeAnalyseImage(s, countOrCancel), ZE_OK);
            const std::vector<uint64_t> sums = checksums(s);
            for (size_t i = 0; i < sums.size(); ++i) EXPECT_EQ(sums[i], kPinned[0][i]) << kNames[i];
        }
    }
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
}

}  // namespace

}  // namespace analysis_regression_test
