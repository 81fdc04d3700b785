// Builds the smoothed histograms of one feature channel for a strip of cell
// rows: raw histograms of the strip and the rows its windows reach, window
// sums along rows then columns, and copies of the nearest complete cell for
// the cells whose window leaves the grid.
#ifndef ZEMBRA_CLASSIFICATION_CELLHISTOGRAMBUILDER_H
#define ZEMBRA_CLASSIFICATION_CELLHISTOGRAMBUILDER_H

#include "classification/CellGrid.h"
#include "classification/ChannelHistograms.h"
#include "classification/Segmentation.h"

namespace classification {

// One per worker thread; its buffers are reused from strip to strip. Reads
// the segmentation's features and settings; writes only the channel-k
// histograms of the strip's cells, so strips of any split give the same
// result.
class CellHistogramBuilder {
public:
    explicit CellHistogramBuilder(Segmentation& segmentation);

    // Channel k of cellHistograms for the cell rows i0 .. i1.
    void build(int k, int i0, int i1);

    // The cells whose whole smoothing window lies in the grid.
    const ostrel::utility::PixelBox& complete() const { return complete_; }

private:
    Segmentation& seg_;
    CellGrid grid_;
    int w0_, w1_;
    ostrel::utility::PixelBox complete_;
    ChannelHistograms raw_, rowSums_, sums_;
};

}  // namespace classification

#endif
