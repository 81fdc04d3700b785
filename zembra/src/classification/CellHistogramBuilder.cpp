/*
 * Gives the cells in a strip of rows a histogram of one feature channel, summed over a window of
 * cells around each. Raw histograms per cell are summed along axis 0, then along axis 1, each
 * stage reading the one before. Cells too near the grid's edge for a full window borrow the
 * nearest full sum. The three stages live in members that build overwrites, so one builder can't
 * run two builds at once.
 */
#include "classification/CellHistogramBuilder.h"

#include <algorithm>

namespace classification {

using ostrel::utility::PixelBox;

CellHistogramBuilder::CellHistogramBuilder(Segmentation& segmentation)
    : seg_(segmentation), grid_(segmentation.analysis.analysisBox, segmentation.analysis.analysisSettings.resolutionSpacing) {
    const PixelBox& cells = grid_.cells();
    // An overlap of 2 gives a window of 5 cells, cut down when the grid has fewer. For cell rows 0
    // to 9, the rows with a full window are then 2 to 7.
    const int span = 2 * std::max(seg_.analysis.analysisSettings.overlap, 0) + 1;
    w0_ = std::min(span, cells.rows());
    w1_ = std::min(span, cells.cols());
    // The window that ends at i + w / 2 is written to i.
    complete_ = PixelBox(cells.lower[0] + w0_ - 1 - w0_ / 2, cells.lower[1] + w1_ - 1 - w1_ / 2,
                         cells.upper[0] - w0_ / 2, cells.upper[1] - w1_ / 2);
}

void CellHistogramBuilder::build(int k, int i0, int i1) {
    typedef ostrel::utility::Vec<unsigned char, 6> Feature;
    const AnalysisParams& a = seg_.analysis.analysisSettings;
    const PixelBox& box = seg_.analysis.analysisBox;
    const PixelBox& cells = grid_.cells();
    const PixelBox& b = complete_;
    const int k0 = w0_ / 2, k1 = w1_ / 2;
    const FeaturePlane plane{
        reinterpret_cast<const unsigned char*>(&seg_.analysis.features(box.lower[0], box.lower[1])) + k,
        seg_.analysis.features.stride(0) * std::ptrdiff_t(sizeof(Feature)),
        seg_.analysis.features.stride(1) * std::ptrdiff_t(sizeof(Feature)), box};

    // The complete rows the strip's cells take their histograms from, and
    // the raw rows their windows read.
    const int s0 = std::min(std::max(i0, b.lower[0]), b.upper[0]);
    const int s1 = std::min(std::max(i1, b.lower[0]), b.upper[0]);
    // A window reaches k0 rows down and w0_ - 1 - k0 rows up. With w0_ = 5 the raw rows are s0 - 2
    // to s1 + 2, which the clamping of s0 and s1 keeps inside the grid.
    raw_.buildRaw(plane, grid_, PixelBox(s0 + k0 - w0_ + 1, cells.lower[1], s1 + k0, cells.upper[1]),
                  a.interpolation, a.colourBits);
    rowSums_.sumWindows(raw_, PixelBox(s0, cells.lower[1], s1, cells.upper[1]), 0, w0_, k0, a.colourBits);
    sums_.sumWindows(rowSums_, PixelBox(s0, b.lower[1], s1, b.upper[1]), 1, w1_, k1, a.colourBits);

    // Every cell of the strip takes the sum of the nearest complete cell;
    // their bins share one array.
    auto source = [&](int i, int j) {
        return ostrel::utility::Point(std::min(std::max(i, b.lower[0]), b.upper[0]),
                                      std::min(std::max(j, b.lower[1]), b.upper[1]));
    };
    // A sum borrowed by several cells counts once for each of them, since each gets its own copy
    // in the pool.
    int total = 0;
    for (int i = i0; i <= i1; ++i)
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j) {
            const ostrel::utility::Point p = source(i, j);
            total += sums_.span(p[0], p[1]).count();
        }
    const BinRange pool = BinRange::block(std::size_t(total));
    int offset = 0;
    for (int i = i0; i <= i1; ++i)
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j) {
            const ostrel::utility::Point p = source(i, j);
            sums_.storeNormalised(p[0], p[1], seg_.analysis.cellHistograms(i, j)[size_t(k)], pool, offset);
            offset += sums_.span(p[0], p[1]).count();
        }
}

}  // namespace classification
