// The membrane colours of one side of a patch, from the analysed image.
#include "cutout/CutoutGenerator.h"

#include "classification/Segmentation.h"
#include "cutout/MembraneColours.h"
#include "utility/Convert.h"
#include "utility/StatusBits.h"
#include "utility/Views.h"

#include <algorithm>

namespace ostrel {
namespace matting {

using ostrel::utility::PixelBox;

// Pixels carrying this side's bit enter as seeds at distance 0 with their own analysed colour;
// propagateNearestColour runs on those seeds before the relaxation, which starts from the colours
// it leaves.
ColourImage CutoutGenerator::maskStage(const StatusArray& status, unsigned char bit, const MaskRegion& patch) {
    const PixelBox e = PixelBox::domainOf(status);
    if (e.isEmpty()) return ColourImage();
    // The loop below writes only inside e, so this two-pixel margin keeps label 2, FarDistance and
    // black.
    const PixelBox g(e.lower[0] - 2, e.lower[1] - 2, e.upper[0] + 2, e.upper[1] + 2);
    const blitz::Range rows(g.lower[0], g.upper[0]), cols(g.lower[1], g.upper[1]);
    blitz::Array<unsigned char, 2> labels(rows, cols);
    labels = 2;
    ChamferColour images;
    images.distance.resize(rows, cols);
    images.distance = FarDistance;
    images.colour.resize(rows, cols);
    images.colour = ostrel::utility::Vec<unsigned char, 3>(0, 0, 0);
    for (int r = e.lower[0]; r <= e.upper[0]; ++r)
        for (int c = e.lower[1]; c <= e.upper[1]; ++c) {
            const unsigned char s = status(r, c);
            // The side's bit is tested first, so a pixel that has it gets 1 even while pending;
            // other pending pixels get 0 and the rest 2.
            const unsigned char label = (s & bit) ? 1 : ((s & ostrel::utility::kMaskWorkBits) == ZE_MASK_PENDING ? 0 : 2);
            labels(r, c) = label;
            const classification::Segmentation::Rgba& p = seg_.analysedImage()(r, c);
            images.colour(r, c) = ostrel::utility::Vec<unsigned char, 3>(p[0], p[1], p[2]);
            if (label == 1) images.distance(r, c) = 0;
        }
    propagateNearestColour(e, ostrel::utility::ProgressRange(), images);
    // More than a hundred sweeps add nothing visible and only cost time.
    const float m = std::min(patch.membrane1, 1.0f);
    // A membrane1 of 0 gives 1 sweep, 0.5 gives 1 + 49 = 50, and 1 or more gives 100.
    const int sweeps = 1 + ostrel::utility::truncateTo<int>(99.0f * m);
    relaxUnknownColours(labels, e, images.colour, sweeps, seg_.workerThreads());
    return ostrel::utility::viewOf(images.colour, e);
}

}  // namespace matting
}  // namespace ostrel
