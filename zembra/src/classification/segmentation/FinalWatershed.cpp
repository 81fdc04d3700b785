// The segmentation refinement's last pass: the region labels, flooded from the
// gradient levels with a height offset from imageTol.
#include "classification/Segmentation.h"

#include "utility/Convert.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "watershed/BucketFlood.h"
#include "watershed/Watershed.h"

#include <algorithm>
#include <cmath>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

bool Segmentation::finalWatershed(bool forced, ProgressRange range) {
    const AnalysisParams& a = analysis.analysisSettings;
    if (!forced && analysis.storedParams[6].imageTol == a.imageTol && analysis.storedParams[6].inFocusEdgeWidth == a.inFocusEdgeWidth)
        return false;
    if (a.imageTol <= 1.0f) {
        analysis.regionLabels.free();
        analysis.regionLabelsInBox.free();
        analysis.regionCount = -1;
        return true;
    }

    // Everything before the flood's first report runs at the range's start.
    const float from = (1.0f - range.position) * range.start + range.position * range.end;
    ProgressRange setUp(range.ui, from, range.end, 0.0f);
    bindGradientLevels(setUp);
    const PixelBox& box = analysis.analysisBox;
    const PixelBox labelBox(box.lower[0] - 2, box.lower[1] - 2, box.upper[0] + 2, box.upper[1] + 2);
    if (analysis.regionLabels.size() == 0 || !PixelBox::equals(PixelBox::domainOf(analysis.regionLabels), labelBox)) {
        analysis.regionLabels.free();
        analysis.regionLabels.resize(blitz::Range(labelBox.lower[0], labelBox.upper[0]),
                            blitz::Range(labelBox.lower[1], labelBox.upper[1]));
        // The margin beyond the frame is never flooded. Filled in bands of
        // rows that hear a cancel, as are the flood's set-up passes below.
        // A cancel leaves no half-filled margin for the next run to keep.
        blitz::Array<int32_t, 2>& all = analysis.regionLabels;
        try {
            ostrel::utility::forRowBands(labelBox, threads, setUp, 0.0f, 0.0f, [&all](int, int r0, int r1) {
                for (int r = r0; r <= r1; ++r) std::fill_n(&all(r, all.lbound(1)), all.extent(1), 0);
            });
        } catch (...) {
            all.free();
            throw;
        }
    }
    analysis.regionLabelsInBox.reference(ostrel::utility::viewOf(analysis.regionLabels, box));

    // The flood area with a one-pixel frame of label 0, which stops the flood
    // at the box's edges (neighbours are not bounds-checked); the frame's
    // values exist because gradientLevels has a margin of 2.
    const PixelBox area(box.lower[0] - 1, box.lower[1] - 1, box.upper[0] + 1, box.upper[1] + 1);
    blitz::Array<int32_t, 2> labels = ostrel::utility::viewOf(analysis.regionLabels, area);
    ostrel::utility::forRowBands(area, threads, setUp, 0.0f, 0.0f, [&labels, &area](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) std::fill_n(&labels(r, area.lower[1]), area.cols(), -1);
    });
    ostrel::utility::fillOutsideBox(labels, box, 0);
    ostrel::watershed::LabelCounter counter(2147483646, 0);
    labels(area.lower[0], area.lower[1]) = counter.newLabel();

    // Levels stop at 255, so a larger offset means the same; held well
    // inside int, since the flood adds a height to it.
    const int offset = ostrel::utility::truncateClamp<int>(std::log(a.imageTol) * analysis.levelScale, -(1 << 30), 1 << 30);
    ostrel::watershed::BucketFlood flood(ostrel::utility::viewOf(analysis.gradientLevels, area), labels, counter, offset,
                                         &setUp);
    ostrel::watershed::watershedInner(flood, setUp);
    analysis.regionCount = counter.next;
    return true;
}

}  // namespace classification
