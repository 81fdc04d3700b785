// The segmentation refinement's edge widths: the local edge width of every pixel
// (byte 2 of gradientLevels, in half pixels), from the best valley of each
// cell's histograms, grown by at most a chamfer distance per pixel step.
#include "classification/Segmentation.h"

#include "classification/CellGrid.h"
#include "utility/Convert.h"
#include "utility/RankFilter.h"
#include "utility/Views.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
using ostrel::utility::forRowBands;
using ostrel::utility::truncateTo;

namespace {

float pointOf(const ProgressRange& r, float t) { return (1.0f - t) * r.start + t * r.end; }

// Reports `fraction` inside the part of `range` between its points a and b.
void reportWithin(const ProgressRange& range, float a, float b, float fraction) {
    // Without a ui there is nobody to report to, so the passes run silently.
    if (!range.ui) return;
    ProgressRange part(range.ui, pointOf(range, a), pointOf(range, b), 0.0f);
    part.report(fraction);
}

// The chamfer bound: every width at most its neighbour's plus 70 straight or
// 99 diagonally. `dir` 1 scans forward with the neighbours above and left,
// -1 backward with those below and right; the frame is read, never written.
void chamferPass(blitz::Array<int32_t, 2>& E, const PixelBox& box, int dir, const ProgressRange& range, float a,
                 float b) {
    // Both strides take the sign of `dir`, so the same four offsets mean above and left going
    // forward, below and right going backward. Results are written in place and read again by the
    // next pixel, so the scan order matters and the rows can't be split among threads.
    const std::ptrdiff_t rs = E.stride(0) * dir, cs = E.stride(1) * dir;
    const int rows = box.rows();
    for (int n = 0; n < rows; ++n) {
        const int r = dir > 0 ? box.lower[0] + n : box.upper[0] - n;
        int32_t* e = dir > 0 ? &E(r, box.lower[1]) : &E(r, box.upper[1]);
        for (int m = 0, cols = box.cols(); m < cols; ++m, e += cs) {
            int32_t v = e[0];
            v = std::min(v, e[-cs] + 70);
            v = std::min(v, e[-rs - cs] + 99);
            v = std::min(v, e[-rs] + 70);
            v = std::min(v, e[-rs + cs] + 99);
            e[0] = v;
        }
        if ((r & 511) == 0) reportWithin(range, a, b, float(n) / float(rows));
    }
}

}  // namespace

// Pools the six channels' best valleys into sqrt(N / D): N sums the squared peak distances, scaled
// by 4^shift, and D the inverse squared valley counts. With one channel of distance 3, shift 1 and
// count 200, N is 36 and D is 1/40000, giving about 1200 before the clamp.
int Segmentation::cellEdgeWidth(const CellHistograms& cell, int lower, int upper) const {
    int32_t N = 0;
    float D = 0.0f;
    for (int k = 0; k < 6; ++k) {
        const Histogram1D& h = cell[size_t(k)];
        if (h.bestRecord == -1) continue;
        const ModeRecord& m = analysis.modeRecords[k][size_t(h.bestRecord)];
        N += (m.peakDistance * m.peakDistance) << (2 * h.shift);
        const float v = float(m.valleyCount);
        D += 1.0f / (v * v);
    }
    // No channel with a record, or only zero distances. Leaving here also keeps 0 / 0 out of the
    // division below.
    if (N == 0) return upper;
    // A valley of count 0 makes D infinite and the width the lower limit.
    const int x = truncateTo<int>(std::sqrt(float(N) / D));
    return std::min(std::max(x, lower), upper);
}

// Needs the cell histograms and their mode records in place. Only inFocusEdgeWidth is compared, so
// after a change to the histograms, spacing or overlap the caller has to pass `forced`.
bool Segmentation::pixelStatistics(bool forced, ProgressRange range) {
    const AnalysisParams& a = analysis.analysisSettings;
    if (!forced && analysis.storedParams[6].inFocusEdgeWidth == a.inFocusEdgeWidth) return false;
    bindGradientLevels();

    const CellGrid grid(analysis.analysisBox, a.resolutionSpacing);
    const int W = (2 * a.overlap + 1) * grid.spacing();
    // Both limits scale with W, which the divisor below takes out again. The upper one is four
    // times the lower until the cap of 255 * 1024 * W applies.
    const int lower = 1024 * W * a.inFocusEdgeWidth;
    const int upper = std::min(261120 * W, 4096 * a.inFocusEdgeWidth * W);
    const PixelBox cells = grid.cells();
    blitz::Array<int32_t, 2> G(blitz::Range(cells.lower[0], cells.upper[0]),
                               blitz::Range(cells.lower[1], cells.upper[1]));
    forRowBands(cells, threads, ProgressRange(), 0.0f, 1.0f, [&](int, int i0, int i1) {
        for (int i = i0; i <= i1; ++i)
            for (int j = cells.lower[1]; j <= cells.upper[1]; ++j)
                G(i, j) = cellEdgeWidth(analysis.cellHistograms(i, j), lower, upper);
    });
    range.report(0.1f);

    const PixelBox& box = analysis.analysisBox;
    // The one-pixel frame lets chamferPass read all its neighbours without bounds checks.
    blitz::Array<int32_t, 2> E(blitz::Range(box.lower[0] - 1, box.upper[0] + 1),
                               blitz::Range(box.lower[1] - 1, box.upper[1] + 1));
    const std::vector<CellMix> cols = grid.mixes(box.lower[1], box.upper[1], 1);
    // Rounded up, so the quotients never exceed the byte range at the end: W = 24 gives 168.86,
    // hence 169.
    const double n = std::ceil(double(float(W * 1024) * 0.0068709636f));
    const int32_t divisor = std::max(truncateTo<int32_t>(n), 1);
    const std::ptrdiff_t gs = G.stride(0), es = E.stride(1);
    // dataZero points at the place of element (0, 0), so cell coordinates index it directly even
    // if the cells start elsewhere.
    const int32_t* g = G.dataZero();
    forRowBands(box, threads, range, 0.1f, 0.5f, [&](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const CellMix row = grid.mix(r, 0);
            const float wr = row.weight;
            const int32_t* g0 = g + row.first * gs;
            const int32_t* g1 = g + row.second * gs;
            int32_t* e = &E(r, box.lower[1]);
            for (size_t c = 0; c < cols.size(); ++c, e += es) {
                const CellMix& col = cols[c];
                const float wc = col.weight;
                // In both directions the weight is the share of the `first` cell; the `second`
                // gets the rest.
                const float v = (1.0f - wr) * (wc * float(g1[col.first]) + (1.0f - wc) * float(g1[col.second])) +
                                wr * (wc * float(g0[col.first]) + (1.0f - wc) * float(g0[col.second]));
                *e = truncateTo<int32_t>(v) / divisor;
            }
        }
    });
    // The frame must be filled before the passes. Copies of the edge pixels plus a step cost never
    // pull a width below what its neighbours inside the box allow.
    ostrel::utility::replicateBorder(E, box);
    // The forward pass carries small widths down and right, the backward one takes them up and
    // left; the bound holds in all directions only after both.
    chamferPass(E, box, 1, range, 0.5f, 0.75f);
    chamferPass(E, box, -1, range, 0.75f, 1.0f);

    // A view into gradientLevels, so writing edgeScale fills byte 2 and leaves the level bytes 0
    // and 1 alone.
    blitz::Array<unsigned char, 2> scale = analysis.gradientLevels.extractComponent((unsigned char)0, 2, 3);
    analysis.edgeScale.reference(ostrel::utility::viewOf(scale, box));
    const std::ptrdiff_t os = analysis.edgeScale.stride(1);
    forRowBands(box, threads, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const int32_t* e = &E(r, box.lower[1]);
            unsigned char* o = &analysis.edgeScale(r, box.lower[1]);
            // With W = 24 and inFocusEdgeWidth 2, the lower limit 49152 became 290 and is stored
            // as 2; the upper limit 196608 became 1163 and is stored as 8.
            for (int c = 0, m = box.cols(); c < m; ++c)
                o[c * os] = (unsigned char)(truncateTo<int>(float(e[c * es]) / 145.54f + 0.5f) & 255);
        }
    });
    // Uses the whole plane rather than edgeScale, so that the margin around the box gets values
    // too.
    ostrel::utility::replicateBorder(scale, box);
    return true;
}

}  // namespace classification
