// The region outlines that Analyse Image leaves for the caller to draw.
#include "classification/BoundaryTracer.h"
#include "classification/Segmentation.h"

namespace classification {

using ostrel::utility::PixelBox;

void Segmentation::buildEdgePolylines(FloatPolylines& out, ostrel::utility::ProgressRange) {
    // A NaN tolerance goes on: only a real 1 or less means "no regions".
    if (analysisSettings.imageTol <= 1.0f) return;
    if (analysisBox.isEmpty()) return;
    // Without a label array over the box and its ring there is nothing to trace.
    const PixelBox grown(analysisBox.lower[0] - 1, analysisBox.lower[1] - 1, analysisBox.upper[0] + 1,
                         analysisBox.upper[1] + 1);
    const PixelBox domain = PixelBox::domainOf(regionLabels);
    if (regionLabels.size() == 0 || !domain.contains(grown.lower[0], grown.lower[1]) ||
        !domain.contains(grown.upper[0], grown.upper[1]))
        return;

    // The box border becomes a boundary against -1, which is then skipped.
    ostrel::utility::fillOutsideBox(regionLabels, analysisBox, -1);
    std::vector<BoundaryChain> chains;
    traceLabelChains(chains, regionLabels, analysisBox);

    out.reserve(chains.size());
    for (const BoundaryChain& chain : chains) {
        if (chain.rightLabel == -1 || chain.leftLabel == -1) continue;
        out.emplace_back();
        convertChain(chain.corners, outlinePointMode, out.back());
    }
    if (outlineSimplify != 0.0f) simplifyEdgePolylines(out, outlineSimplify);
    if (outlineSmooth != 0.0f) {
        smoothEdgePolylines(out, outlineSmooth);
        smoothEdgePolylines(out, outlineSmooth);
    }
}

}  // namespace classification
