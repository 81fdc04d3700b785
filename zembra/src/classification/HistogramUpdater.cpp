// Step 1 of the segmentation refinement: the smoothed value histograms of
// every cell, one channel per work item.
#include "classification/Segmentation.h"

#include "classification/CellGrid.h"
#include "classification/ChannelHistograms.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

bool channelUpToDate(const AnalysisParams& stored, const AnalysisParams& now) {
    return stored.colourBits == now.colourBits && stored.interpolation == now.interpolation &&
           stored.resolutionSpacing == now.resolutionSpacing && stored.overlap == now.overlap &&
           (stored.histogramGrade == now.histogramGrade || stored.histogramGrade > 2);
}

}  // namespace

bool Segmentation::histogramUpdaterBody(int k, ProgressRange) {
    const AnalysisParams& a = analysisSettings;
    if (channelUpToDate(storedParams[k], a)) return false;

    typedef ostrel::utility::Vec<unsigned char, 6> Feature;
    const CellGrid grid(analysisBox, a.resolutionSpacing);
    const FeaturePlane plane{reinterpret_cast<const unsigned char*>(&features(analysisBox.lower[0],
                                                                              analysisBox.lower[1])) + k,
                             features.stride(0) * std::ptrdiff_t(sizeof(Feature)),
                             features.stride(1) * std::ptrdiff_t(sizeof(Feature)), analysisBox};
    ChannelHistograms raw;
    raw.buildRaw(plane, grid, a.interpolation, a.colourBits);

    // Sums over (2 overlap + 1)^2 cells, rows first, then columns; the cells
    // whose window leaves the grid copy the nearest complete cell.
    const PixelBox cells = grid.cells();
    const int span = 2 * std::max(a.overlap, 0) + 1;
    const int w0 = std::min(span, cells.rows()), w1 = std::min(span, cells.cols());
    ChannelHistograms rowSums, sums;
    const PixelBox b1 = rowSums.sumWindows(raw, cells, 0, w0, w0 / 2, a.colourBits);
    const PixelBox b2 = sums.sumWindows(rowSums, b1, 1, w1, w1 / 2, a.colourBits);

    for (int i = b2.lower[0]; i <= b2.upper[0]; ++i)
        for (int j = b2.lower[1]; j <= b2.upper[1]; ++j) sums.storeNormalised(i, j, cellHistograms(i, j)[k]);
    for (int i = cells.lower[0]; i <= cells.upper[0]; ++i) {
        const int si = std::min(std::max(i, b2.lower[0]), b2.upper[0]);
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j) {
            const int sj = std::min(std::max(j, b2.lower[1]), b2.upper[1]);
            if (si != i || sj != j) cellHistograms(i, j)[k] = cellHistograms(si, sj)[k];
        }
    }
    return true;
}

bool Segmentation::runHistogramUpdater(ProgressRange range) {
    const CellGrid grid(analysisBox, analysisSettings.resolutionSpacing);
    const PixelBox cells = grid.cells();
    if (!PixelBox::equals(PixelBox::domainOf(cellHistograms), cells)) {
        cellHistograms.free();
        cellHistograms.resize(blitz::Range(cells.lower[0], cells.upper[0]),
                              blitz::Range(cells.lower[1], cells.upper[1]));
    }

    // Each hand-out reports the share of channels taken, under the pool's
    // mutex, on whichever thread draws.
    const float from = (1.0f - range.position) * range.start + range.position * range.end;
    ProgressRange poolRange(range.ui, from, range.end, 0.0f);
    histogramPool.start(5, [poolRange](int item) mutable {
        const float f = std::min(float(6 - item) * 0.16666667f, 1.0f);
        if (poolRange.ui) poolRange.report(f);
    });

    // The channels are independent: one thread each, every channel writing
    // only its own histograms, so the result does not depend on the threads.
    std::vector<char> changed(6, 0);
    const int threads = std::min(6, ostrel::utility::workerThreadCount());
    ostrel::utility::runWorkerPool(histogramPool, threads, ostrel::utility::FirstItem::DrawnByStarter, [&] {
        return [&](int k) { changed[size_t(k)] = histogramUpdaterBody(k, ProgressRange()) ? 1 : 0; };
    });
    return std::find(changed.begin(), changed.end(), 1) != changed.end();
}

}  // namespace classification
