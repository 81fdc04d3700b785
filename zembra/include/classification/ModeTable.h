// A compact read-only copy of the cell histograms' modes for the gradient
// workers: per cell and channel the first record and the shift, per record
// the valley bin and the precomputed terms, so the hot loop touches small
// contiguous arrays instead of the histograms.
#ifndef ZEMBRA_CLASSIFICATION_MODETABLE_H
#define ZEMBRA_CLASSIFICATION_MODETABLE_H

#include "classification/Segmentation.h"
#include "utility/PixelBox.h"

#include <cstdint>
#include <vector>

namespace classification {

class ModeTable {
public:
    struct Channel {
        int32_t first;  // index of the cell's first record
        int32_t shift;
    };
    struct Mode {
        int32_t valleyBin;
        float ratio;      // saddleHeight / valleyCount
        float invPeak;    // 1 / peakCount^2
        float invSaddle;  // 1 / saddleHeight^2
        float invValley;  // 1 / valleyCount^2, infinite for an empty valley
    };

    // Reads cellHistograms and modeRecords, which must not change while the
    // table is used. Calling thread.
    explicit ModeTable(const Segmentation& s);

    // The six channels of cell (i, j).
    const Channel* cell(int i, int j) const {
        return cells_.data() + 6 * (size_t(i - box_.lower[0]) * size_t(box_.cols()) + size_t(j - box_.lower[1]));
    }

    // A := sum over the channels of 1 / a^2, B := of 1 / b^2, where a = b is
    // the count of the mode holding the block's range [mn, mx] >> shift,
    // or, when the range crosses valleys, a is the saddle height and b the
    // count of the strongest one (largest saddle / count; the first of equal
    // ratios). A crossed valley of count 0 makes B infinite. Any thread.
    void likelihoods(const Channel* cell, const int mn[6], const int mx[6], float& A, float& B) const {
        A = 0.0f;
        B = 0.0f;
        for (int k = 0; k < 6; ++k) {
            const Mode* R = modes_[k].data();
            const int lb = mn[k] >> cell[k].shift, ub = mx[k] >> cell[k].shift;
            int n = cell[k].first;
            while (lb > R[n].valleyBin) ++n;
            if (R[n].valleyBin >= ub) {
                A += R[n].invPeak;
                B += R[n].invPeak;
                continue;
            }
            int best = n;
            for (int m = n + 1; R[m].valleyBin < ub; ++m)
                if (R[m].ratio > R[best].ratio) best = m;
            A += R[best].invSaddle;
            B += R[best].invValley;
        }
    }

private:
    ostrel::utility::PixelBox box_;
    std::vector<Channel> cells_;
    std::vector<Mode> modes_[6];
};

}  // namespace classification

#endif
