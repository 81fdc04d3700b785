/*
 * Flattens a segmentation's mode records and cell histograms into two compact tables. Ratios and
 * inverse squares are worked out once per record here, so later readers need no division for them.
 */
#include "classification/ModeTable.h"

namespace classification {

namespace {

float inverseSquare(int32_t v) {
    // Squared as a float, since 50000 * 50000 would overflow int32_t; a zero count gives infinity.
    const float f = float(v);
    return 1.0f / (f * f);
}

}  // namespace

ModeTable::ModeTable(const Segmentation& s) : box_(ostrel::utility::PixelBox::domainOf(s.cellHistograms)) {
    for (int k = 0; k < 6; ++k) {
        const std::vector<ModeRecord>& records = s.modeRecords[k];
        modes_[k].reserve(records.size());
        for (const ModeRecord& r : records)
            modes_[k].push_back(Mode{r.valleyBin, float(r.saddleHeight) / float(r.valleyCount),
                                     inverseSquare(r.peakCount), inverseSquare(r.saddleHeight),
                                     inverseSquare(r.valleyCount)});
    }
    // Six channels per cell, cells row by row.
    cells_.resize(6 * size_t(box_.area()));
    Channel* out = cells_.data();
    for (int i = box_.lower[0]; i <= box_.upper[0]; ++i)
        for (int j = box_.lower[1]; j <= box_.upper[1]; ++j)
            for (const Histogram1D& h : s.cellHistograms(i, j)) *out++ = Channel{h.firstRecord, h.shift};
}

}  // namespace classification
