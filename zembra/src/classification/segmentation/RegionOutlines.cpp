// The region outlines that Analyse Image leaves for the caller to draw.
#include "classification/BoundaryTracer.h"
#include "classification/Segmentation.h"

namespace classification {

using ostrel::utility::PixelBox;

void Segmentation::buildEdgePolylines(FloatPolylines& out, ostrel::utility::ProgressRange range) {
    // A NaN tolerance goes on: only a real 1 or less means "no regions".
    if (analysis.analysisSettings.imageTol <= 1.0f) return;
    if (analysis.analysisBox.isEmpty()) return;
    // Without a label array over the box and its ring there is nothing to trace.
    const PixelBox grown(analysis.analysisBox.lower[0] - 1, analysis.analysisBox.lower[1] - 1, analysis.analysisBox.upper[0] + 1,
                         analysis.analysisBox.upper[1] + 1);
    const PixelBox domain = PixelBox::domainOf(analysis.regionLabels);
    if (analysis.regionLabels.size() == 0 || !domain.contains(grown.lower[0], grown.lower[1]) ||
        !domain.contains(grown.upper[0], grown.upper[1]))
        return;

    // The box border becomes a boundary against -1, which is then skipped.
    ostrel::utility::fillOutsideBox(analysis.regionLabels, analysis.analysisBox, -1);
    std::vector<BoundaryChain> chains;
    traceLabelChains(chains, analysis.regionLabels, analysis.analysisBox, range.subRange(0.9f));

    out.reserve(chains.size());
    for (const BoundaryChain& chain : chains) {
        if (chain.rightLabel == -1 || chain.leftLabel == -1) continue;
        out.emplace_back();
        convertChain(chain.corners, analysis.outlinePointMode, out.back());
    }
    if (analysis.outlineSimplify != 0.0f) simplifyEdgePolylines(out, analysis.outlineSimplify);
    if (analysis.outlineSmooth != 0.0f) {
        smoothEdgePolylines(out, analysis.outlineSmooth);
        smoothEdgePolylines(out, analysis.outlineSmooth);
    }
}

}  // namespace classification
