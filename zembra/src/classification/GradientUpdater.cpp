/*
 * Computes two log values for each 2 x 2 pixel block of a band from the mode records of the cells
 * around it. The constructor prepares the column weights, which all rows share. For each block,
 * the operator finds the value range of every channel, modeLikelihoods rates those ranges in up to
 * four cells, and mixLogs blends the results into the output. Histograms and mode records are only
 * read here, so they must be complete before a band runs.
 */
#include "classification/GradientUpdater.h"

#include <algorithm>
#include <cmath>

namespace classification {

using ostrel::utility::PixelBox;

GradientUpdater::GradientUpdater(const Segmentation& segmentation, LikelihoodImage q)
    : seg_(segmentation),
      q_(q),
      grid_(segmentation.analysis.analysisBox, segmentation.analysis.analysisSettings.resolutionSpacing),
      firstColumn_(q.lbound(1)) {
    // The block sits half a pixel further on than its first pixel.
    const float half = 0.5f / float(grid_.spacing());
    // The column weights are the same in every row, so they are worked out once; row weights are
    // computed as each row starts.
    columns_ = grid_.mixes(q.lbound(1), q.ubound(1), 1, half);
}

// Sums inverse squares over the channels, so the channel with the smallest count dominates. A
// range within one mode uses its peak count for both sums. If it crosses a valley with saddle
// height 30 and valley count 10, A grows by 1/900 and B by 1/100.
void GradientUpdater::modeLikelihoods(const Segmentation::CellHistograms& cell,
                                      const std::vector<ModeRecord>* records, const int mn[6], const int mx[6],
                                      float& A, float& B) {
    A = 0.0f;
    B = 0.0f;
    for (int k = 0; k < 6; ++k) {
        const Histogram1D& h = cell[size_t(k)];
        const ModeRecord* R = records[k].data();
        const int lb = mn[k] >> h.shift, ub = mx[k] >> h.shift;
        // Finds the first valley at or above the range's low bin. Neither this scan nor the one
        // below checks an index: the records must ascend by valleyBin and end with one that is not
        // below ub.
        int n = h.firstRecord;
        while (lb > R[n].valleyBin) ++n;
        float a, b;
        // A valley in the range's top bin does not count as crossed; one in its bottom bin does,
        // if the range goes on beyond it.
        if (R[n].valleyBin >= ub) {
            a = b = float(R[n].peakCount);
        } else {
            // The strongest valley the range crosses; the first of equal
            // ratios wins.
            int best = n;
            float bestRatio = float(R[n].saddleHeight) / float(R[n].valleyCount);
            for (int m = n + 1; R[m].valleyBin < ub; ++m) {
                const float ratio = float(R[m].saddleHeight) / float(R[m].valleyCount);
                if (ratio > bestRatio) {
                    best = m;
                    bestRatio = ratio;
                }
            }
            a = float(R[best].saddleHeight);
            b = float(R[best].valleyCount);
        }
        A += 1.0f / (a * a);
        B += 1.0f / (b * b);
    }
}

namespace {

// w x, where a zero weight contributes nothing even when x is infinite (a
// crossed valley of count 0), so no NaN enters the levels.
inline float weighted(float w, float x) { return w == 0.0f ? 0.0f : w * x; }

// Blends the four logs bilinearly, the first index being the row. The factor -0.5 undoes the
// inverse square: one channel with count 100 gives log(1/10000), which becomes log(100).
inline float mixLogs(float wRow, float wCol, float l00, float l01, float l10, float l11) {
    return -0.5f * (weighted(wRow, weighted(wCol, l00) + weighted(1.0f - wCol, l01)) +
                    weighted(1.0f - wRow, weighted(wCol, l10) + weighted(1.0f - wCol, l11)));
}

}  // namespace

void GradientUpdater::operator()(const RowBand& band) {
    typedef ostrel::utility::Vec<unsigned char, 6> Feature;
    if (band.lower[1] >= band.upper[1]) return;  // an image one column wide has no blocks
    const Segmentation& s = seg_;
    const float half = 0.5f / float(grid_.spacing());
    const std::ptrdiff_t fr = s.analysis.features.stride(0) * std::ptrdiff_t(sizeof(Feature));
    const std::ptrdiff_t fc = s.analysis.features.stride(1) * std::ptrdiff_t(sizeof(Feature));
    const std::ptrdiff_t hr = s.analysis.cellHistograms.stride(0), hc = s.analysis.cellHistograms.stride(1);
    // The pointer refers to cell (0, 0) even if the array starts elsewhere, so cell indices can be
    // multiplied by the strides directly.
    const Segmentation::CellHistograms* cellOrigin = s.analysis.cellHistograms.dataZero();
    const std::ptrdiff_t qc = q_.stride(1);

    // The band's last row and column are only read, as the lower and right pixels of blocks; no
    // value is written for them.
    for (int r = band.lower[0]; r < band.upper[0]; ++r) {
        const CellMix row = grid_.mix(r, 0, half);
        const Segmentation::CellHistograms* row0 = cellOrigin + row.first * hr;
        const Segmentation::CellHistograms* row1 = cellOrigin + row.second * hr;
        const unsigned char* f = reinterpret_cast<const unsigned char*>(&s.analysis.features(r, band.lower[1]));
        float* q = &q_(r, band.lower[1])[0];
        // The stride counts elements of two floats each, hence the factor 2.
        for (int c = band.lower[1]; c < band.upper[1]; ++c, f += fc, q += 2 * qc) {
            int mn[6], mx[6];
            for (int k = 0; k < 6; ++k) {
                const int v00 = f[k], v01 = f[fc + k], v10 = f[fr + k], v11 = f[fr + fc + k];
                mn[k] = std::min(std::min(v00, v01), std::min(v10, v11));
                mx[k] = std::max(std::max(v00, v01), std::max(v10, v11));
            }
            const CellMix& col = columns_[size_t(c - firstColumn_)];
            float A[4], B[4];
            modeLikelihoods(row0[col.first * hc], s.analysis.modeRecords, mn, mx, A[0], B[0]);
            // Entries run in the order of row, then column, as mixLogs expects. Where clamping
            // made both cells the same, the result is copied instead of computed again.
            if (col.second != col.first)
                modeLikelihoods(row0[col.second * hc], s.analysis.modeRecords, mn, mx, A[1], B[1]);
            else
                A[1] = A[0], B[1] = B[0];
            if (row.second != row.first) {
                modeLikelihoods(row1[col.first * hc], s.analysis.modeRecords, mn, mx, A[2], B[2]);
                if (col.second != col.first)
                    modeLikelihoods(row1[col.second * hc], s.analysis.modeRecords, mn, mx, A[3], B[3]);
                else
                    A[3] = A[2], B[3] = B[2];
            } else {
                A[2] = A[0], B[2] = B[0], A[3] = A[1], B[3] = B[1];
            }
            float lA[4], lB[4];
            for (int n = 0; n < 4; ++n) {
                lA[n] = std::log(A[n]);
                lB[n] = std::log(B[n]);
            }
            q[0] = mixLogs(row.weight, col.weight, lA[0], lA[1], lA[2], lA[3]);
            q[1] = mixLogs(row.weight, col.weight, lB[0], lB[1], lB[2], lB[3]);
        }
    }
}

}  // namespace classification
