// The segmentation refinement's gradient levels: the upper and lower levels of every
// pixel (bytes 0 and 1 of gradientLevels) from the block likelihoods that
// the gradient workers compute in bands of rows.
#include "classification/Segmentation.h"

#include "classification/GradientUpdater.h"
#include "utility/Checkpoint.h"
#include "utility/Convert.h"
#include "utility/RankFilter.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
using ostrel::utility::forRowBands;
typedef ostrel::utility::Vec<unsigned char, 3> Level;

namespace {

PixelBox grown(const PixelBox& b, int n) {
    return PixelBox(b.lower[0] - n, b.lower[1] - n, b.upper[0] + n, b.upper[1] + n);
}

float pointOf(const ProgressRange& r, float t) { return (1.0f - t) * r.start + t * r.end; }

// Rows of a gradient band between two cancel checks.
const int kPartRows = 16;

// A level byte. Finite values lie in [lo, hi] and map into 0 .. 255; an
// infinite lower value (a crossed valley of count 0) is the lowest level, an
// infinite upper one the highest; NaN counts as lowest.
inline unsigned char levelByte(float q, float lo, float scale) {
    if (std::isnan(q)) return 0;
    if (std::isinf(q)) return q > 0.0f ? 255 : 0;
    return ostrel::utility::truncateClamp<int>((q - lo) * scale + 0.005f, 0, 255);
}

blitz::Array<unsigned char, 2> component(blitz::Array<Level, 2>& a, int k) {
    return a.extractComponent((unsigned char)0, k, 3);
}

// out(p) := the maximum (or minimum) of the block bytes t at p - (1, 1),
// p - (1, 0), p - (0, 1) and p, for p in `box`; t is over q's box.
template <bool Max>
void widen(const unsigned char* t, const PixelBox& qBox, blitz::Array<Level, 2>& levels,
           const PixelBox& box, int k) {
    const int n = qBox.cols();
    const std::ptrdiff_t ls = levels.stride(1);
    for (int r = box.lower[0]; r <= box.upper[0]; ++r) {
        const unsigned char* up = t + size_t(r - 1 - qBox.lower[0]) * size_t(n) - qBox.lower[1];
        const unsigned char* at = up + n;
        unsigned char* o = &levels(r, box.lower[1])[k];
        for (int c = box.lower[1]; c <= box.upper[1]; ++c, o += 3 * ls) {
            const unsigned char a = up[c - 1], b = up[c], d = at[c - 1], e = at[c];
            *o = Max ? std::max(std::max(a, b), std::max(d, e)) : std::min(std::min(a, b), std::min(d, e));
        }
    }
}

}  // namespace

void Segmentation::bindGradientLevels(const ProgressRange& range) {
    const PixelBox levelBox = grown(analysis.analysisBox, 2);
    if (analysis.gradientLevels.size() == 0 || !PixelBox::equals(PixelBox::domainOf(analysis.gradientLevels), levelBox)) {
        blitz::Array<Level, 2>& levels = analysis.gradientLevels;
        levels.free();
        levels.resize(blitz::Range(levelBox.lower[0], levelBox.upper[0]),
                      blitz::Range(levelBox.lower[1], levelBox.upper[1]));
        // In bands that hear a cancel at the range's position; a cancel
        // leaves no half-filled levels for the next run to keep.
        const float at = range.position;
        try {
            forRowBands(levelBox, threads, range, at, at, [&levels](int, int r0, int r1) {
                for (int r = r0; r <= r1; ++r) std::fill_n(&levels(r, levels.lbound(1)), levels.extent(1), Level(0, 0, 0));
            });
        } catch (...) {
            levels.free();
            analysis.gradientLevelsInBox.free();
            throw;
        }
    }
    analysis.gradientLevelsInBox.reference(ostrel::utility::viewOf(analysis.gradientLevels, analysis.analysisBox));
}

bool Segmentation::runGradientUpdaters(bool forced, ProgressRange range) {
    bindGradientLevels(range);
    if (!forced) return false;

    // Q(r, c) belongs to the block (r .. r + 1, c .. c + 1).
    const PixelBox qBox = ostrel::utility::shrinkBox(analysis.analysisBox, PixelBox(0, 0, 1, 1));
    LikelihoodImage q;
    if (!qBox.isEmpty())
        q.resize(blitz::Range(qBox.lower[0], qBox.upper[0]), blitz::Range(qBox.lower[1], qBox.upper[1]));
    range.report(0.1f, ostrel::utility::checkpointLabel("src/classification/Segmentation", 256,
                                                        "After array creation"));

    analysis.rowBands.init(analysis.analysisBox.lower, analysis.analysisBox.upper,
                  ProgressRange(range.ui, pointOf(range, 0.1f), pointOf(range, 0.6f), 0.0f));
    // Bands write disjoint rows of Q, so Q does not depend on the threads.
    // A cancel raised while the first bands are drawn here still joins every
    // thread already started before it leaves.
    // A band is worked in parts of 16 rows with a cancel check between them,
    // so a cancel waits for a part, not a band, on every thread.
    ostrel::utility::runWorkerPool(analysis.rowBands, threads, ostrel::utility::FirstItem::DrawnByStarter, [&] {
        GradientUpdater worker(*this, q);
        return [worker, this](const RowBand& band) mutable {
            for (int r = band.lower[0]; r < band.upper[0]; r += kPartRows) {
                if (r != band.lower[0]) analysis.rowBands.check();
                worker(RowBand(ostrel::utility::Point(r, band.lower[1]),
                               ostrel::utility::Point(std::min(r + kPartRows, band.upper[0]), band.upper[1])));
            }
        };
    });

    if (analysis.analysisBox.rows() < 2 || analysis.analysisBox.cols() < 2) {
        analysis.levelScale = 1.0f;
        analysis.gradientLevels = Level(0, 0, 0);
        return true;
    }

    // The scale spans the finite values only: infinite ones come from crossed
    // valleys of count 0 and take the extreme bytes.
    // Rows of Q in bands on the worker threads; minima and maxima are exact,
    // so the per-band extremes combine to the same scale for any threads.
    const size_t n = size_t(qBox.cols());
    const float* v = &q(qBox.lower[0], qBox.lower[1])[0];
    auto rowsOf = [&](int r0, int r1, size_t& first, size_t& end) {
        first = size_t(r0 - qBox.lower[0]) * n;
        end = size_t(r1 - qBox.lower[0] + 1) * n;
    };
    const int bands = ostrel::utility::rowBandCount(qBox);
    std::vector<float> bandLo(size_t(bands), FLT_MAX), bandHi(size_t(bands), -FLT_MAX);
    forRowBands(qBox, threads, range, 0.6f, 0.7f, [&](int band, int r0, int r1) {
        size_t i, end;
        rowsOf(r0, r1, i, end);
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (; i < end; ++i) {
            if (std::isfinite(v[2 * i + 1]) && v[2 * i + 1] < lo) lo = v[2 * i + 1];
            if (std::isfinite(v[2 * i]) && v[2 * i] > hi) hi = v[2 * i];
        }
        bandLo[size_t(band)] = lo;
        bandHi[size_t(band)] = hi;
    });
    const float lo = *std::min_element(bandLo.begin(), bandLo.end());
    const float hi = *std::max_element(bandHi.begin(), bandHi.end());
    const bool anyFinite = lo <= hi;
    const float base = anyFinite ? lo : 0.0f;
    analysis.levelScale = !anyFinite || hi == lo ? 1.0f : 255.99f / (hi - lo);

    // Every byte is written by the pass below; left unset here, the pages are
    // first touched there, between reports.
    std::unique_ptr<unsigned char[]> upper(new unsigned char[size_t(qBox.area())]);
    std::unique_ptr<unsigned char[]> lower(new unsigned char[size_t(qBox.area())]);
    forRowBands(qBox, threads, range, 0.7f, 0.8f, [&](int, int r0, int r1) {
        size_t i, end;
        rowsOf(r0, r1, i, end);
        for (; i < end; ++i) {
            upper[i] = levelByte(v[2 * i], base, analysis.levelScale);
            lower[i] = levelByte(v[2 * i + 1], base, analysis.levelScale);
        }
    });
    range.report(0.8f);

    // Every pixel takes the extreme of the (up to four) blocks around it.
    const PixelBox b0 = grown(analysis.analysisBox, -1);
    if (b0.isEmpty()) {
        analysis.gradientLevels = Level(0, 0, 0);
        return true;
    }
    forRowBands(b0, threads, range, 0.8f, 0.9f, [&](int, int r0, int r1) {
        widen<true>(upper.get(), qBox, analysis.gradientLevels, PixelBox(r0, b0.lower[1], r1, b0.upper[1]), 0);
    });
    range.report(0.9f);
    forRowBands(b0, threads, range, 0.9f, 1.0f, [&](int, int r0, int r1) {
        widen<false>(lower.get(), qBox, analysis.gradientLevels, PixelBox(r0, b0.lower[1], r1, b0.upper[1]), 1);
    });
    for (int k = 0; k < 2; ++k) {
        blitz::Array<unsigned char, 2> plane = component(analysis.gradientLevels, k);
        ostrel::utility::replicateBorder(plane, b0);
    }
    return true;
}

}  // namespace classification
