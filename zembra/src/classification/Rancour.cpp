#include "classification/Rancour.h"

#include "utility/Progress.h"
#include "utility/RankFilter.h"
#include "utility/Views.h"

#include <algorithm>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

blitz::Array<int32_t, 2> makeDiscMask(int n) {
    if (n < 1) return blitz::Array<int32_t, 2>();
    blitz::Array<int32_t, 2> m(n, n);
    const float b = float(n - 1) * 0.5f;
    const float r2 = (b + 0.5f) * (b + 0.5f);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float di = float(i) - b, dj = float(j) - b;
            m(i, j) = di * di + dj * dj <= r2 ? 1 : 0;
        }
    return m;
}

namespace {

// Byte `k` of every element of `a`, sharing its memory.
template <class E>
blitz::Array<unsigned char, 2> byteView(const blitz::Array<E, 2>& a, int k, int count) {
    return a.extractComponent((unsigned char)0, k, count);
}

}  // namespace

RancourStage::RancourStage(const FeatureImage& f, const RgbaImage& im, int s, int b, float tp, int rowsPerBand)
    : features(f), image(im), smoothing(std::max(0, s)), bits(std::min(8, std::max(0, b))),
      // A percentile outside 0..1 would send the rank filters' cursors out
      // of their histograms; NaN becomes 0.
      t(std::min(0.5f, std::max(0.0f, tp))), bandRows(std::max(1, rowsPerBand)) {
    const PixelBox d = box();
    bands = d.isEmpty() ? 0 : (d.rows() + bandRows - 1) / bandRows;
    if (smoothing == 0 || d.isEmpty()) return;
    const int n = windowSize();
    disc.reference(makeDiscMask(n));
    // Grown by n - 1 at the top and left, where the second passes look.
    for (auto& l : lanes)
        l.resize(blitz::Range(d.lower[0] - (n - 1), d.upper[0]), blitz::Range(d.lower[1] - (n - 1), d.upper[1]));
}

PixelBox RancourStage::band(int b) const {
    const PixelBox d = box();
    const int first = d.lower[0] + b * bandRows;
    return PixelBox(first, d.lower[1], std::min(d.upper[0], first + bandRows - 1), d.upper[1]);
}

void Rancour::phase1(int item) {
    const RancourStage& st = *stage_;
    const int i = item / st.bands;
    const int colour = 2 - i;
    const PixelBox band = st.band(item % st.bands);
    const PixelBox d = st.box();
    const int imgStep = 4 * st.image.stride(1);

    if (st.smoothing == 0) {
        // Both planes keep the colour byte, all eight bits.
        FeatureImage f = st.features;
        for (int r = band.lower[0]; r <= band.upper[0]; ++r) {
            const unsigned char* v = reinterpret_cast<const unsigned char*>(&st.image(r, band.lower[1])) + colour;
            unsigned char* out = reinterpret_cast<unsigned char*>(&f(r, band.lower[1]));
            const int outStep = 6 * f.stride(1);
            for (int c = band.lower[1]; c <= band.upper[1]; ++c, v += imgStep, out += outStep) {
                out[i + 3] = *v;
                out[i] = *v;
            }
        }
        return;
    }

    // The rows the band's windows read, quantised to `bits` bits, with the
    // last row and column repeated beyond the image.
    const int n = st.windowSize();
    const int shift = 8 - st.bits;
    const int rows = band.rows() + n - 1;
    const int cols = d.cols() + n - 1;
    if (slab_.size() < std::size_t(rows) * std::size_t(cols)) slab_.resize(rows, cols);
    blitz::Array<unsigned char, 2> P =
        ostrel::utility::wrapRows(slab_.dataFirst(), rows, cols, cols, ostrel::utility::Point(band.lower[0], d.lower[1]));
    for (int k = 0; k < rows; ++k) {
        const int src = std::min(band.lower[0] + k, d.upper[0]);
        const unsigned char* v = reinterpret_cast<const unsigned char*>(&st.image(src, d.lower[1])) + colour;
        unsigned char* p = &P(band.lower[0] + k, d.lower[1]);
        for (int c = 0; c < d.cols(); ++c, v += imgStep) p[c] = (unsigned char)(*v >> shift);
        std::fill(p + d.cols(), p + cols, p[d.cols() - 1]);
    }

    const int maxValue = (1 << st.bits) - 1;
    LanePairs Q = st.lanes[i];
    ostrel::utility::rancourCore<unsigned char>(Q, P, st.disc, st.t, 1.0f - st.t, 0, maxValue, ProgressRange());

    // The first column (and, for the first band, the first row) repeated
    // into the margin the second passes read.
    const int c0 = d.lower[1];
    for (int r = band.lower[0]; r <= band.upper[0]; ++r)
        for (int c = c0 - (n - 1); c < c0; ++c) Q(r, c) = Q(r, c0);
    if (band.lower[0] == d.lower[0])
        for (int r = d.lower[0] - (n - 1); r < d.lower[0]; ++r)
            for (int c = Q.lbound(1); c <= Q.ubound(1); ++c) Q(r, c) = Q(d.lower[0], c);
}

void Rancour::phase2(int item) {
    const RancourStage& st = *stage_;
    if (st.smoothing == 0) return;
    const int i = item / st.bands;
    const PixelBox band = st.band(item % st.bands);
    const int n = st.windowSize();
    const int maxValue = (1 << st.bits) - 1;
    // Reflected windows reach n - 1 rows above the band.
    const PixelBox src(band.lower[0] - (n - 1), st.lanes[i].lbound(1), band.upper[0], st.lanes[i].ubound(1));
    const LanePairs Q = ostrel::utility::viewOf(st.lanes[i], src);
    // Both planes in one pass over the lane pairs.
    ostrel::utility::rankFilterPair<unsigned char>(byteView(st.features, i, 6), byteView(st.features, i + 3, 6), Q,
                                                   st.disc, 1.0f - st.t, st.t, 0, maxValue);
}

}  // namespace classification
