// The segmentation refinement's cell histograms: the smoothed value histograms of
// every cell; the work items are strips of cell rows of one channel.
#include "classification/Segmentation.h"

#include "classification/CellGrid.h"
#include "classification/CellHistogramBuilder.h"
#include "utility/WorkerPool.h"

#include <algorithm>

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

bool Segmentation::runHistogramUpdater(ProgressRange range) {
    const CellGrid grid(analysis.analysisBox, analysis.analysisSettings.resolutionSpacing);
    const PixelBox cells = grid.cells();
    if (!PixelBox::equals(PixelBox::domainOf(analysis.cellHistograms), cells)) {
        analysis.cellHistograms.free();
        analysis.cellHistograms.resize(blitz::Range(cells.lower[0], cells.upper[0]),
                              blitz::Range(cells.lower[1], cells.upper[1]));
    }
    bool outdated[6];
    for (int k = 0; k < 6; ++k) outdated[k] = !channelUpToDate(analysis.storedParams[k], analysis.analysisSettings);

    // Items count down from the last strip of channel 5 to the first strip
    // of channel 0; large grids split each channel into strips of cell rows
    // so that every thread has work. Each item writes only its own cells, so
    // the result depends neither on the split nor on the threads.
    const int strips = std::min(std::max(cells.rows() / 32, 1), 4);
    const int stripRows = cells.rows() / strips;
    const int items = 6 * strips;

    // Each hand-out reports the share of items taken, under the pool's
    // mutex, on whichever thread draws.
    const float from = (1.0f - range.position) * range.start + range.position * range.end;
    ProgressRange poolRange(range.ui, from, range.end, 0.0f);
    const float perItem = 1.0f / float(items);
    analysis.histogramPool.start(items - 1, [poolRange, items, perItem](int item) mutable {
        const float f = std::min(float(items - item) * perItem, 1.0f);
        if (poolRange.ui) poolRange.report(f);
    });
    const int poolThreads = std::min(items, threads);
    ostrel::utility::runWorkerPool(analysis.histogramPool, poolThreads, ostrel::utility::FirstItem::DrawnByStarter, [&] {
        return [builder = CellHistogramBuilder(*this), &outdated, strips, stripRows,
                cells](int item) mutable {
            const int k = item / strips, t = item % strips;
            if (!outdated[k]) return;
            const int i0 = cells.lower[0] + t * stripRows;
            const int i1 = t == strips - 1 ? cells.upper[0] : i0 + stripRows - 1;
            builder.build(k, i0, i1);
        };
    });
    return std::find(outdated, outdated + 6, true) != outdated + 6;
}

}  // namespace classification
