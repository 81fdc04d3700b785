// Generate Mask's body on one session's segmentation: the fill, the
// distances, the passes by kind and the forced edges, at the output depth
// D (cutout/Depth.h). It reads the segmentation's analysed image, worker
// count and alpha threshold, and edits the statuses only through the
// segmentation's auto fill, the undo stack that records the fill, and its
// own working bits ZE_MASK_PENDING and ZE_MASK_DONE. Engine command thread;
// the passes run pools of the segmentation's worker count and join them.
//
// Defined in src/cutout/generator/, one file per concern:
//   GenerateMask.cpp   the body and its passes (generateMask)
//   MaskCore.cpp       the per-pixel pass (maskCore), with MaskCoreTaps.h
//   MaskStage.cpp      the membrane colours of one side (maskStage)
//   ProfileEdges.cpp   the forced edges (profileEdges)
#ifndef ZEMBRA_CUTOUT_CUTOUTGENERATOR_H
#define ZEMBRA_CUTOUT_CUTOUTGENERATOR_H

#include "cutout/AutoFillStage.h"
#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/MaskGrowStage.h"
#include "cutout/MaskRegion.h"
#include "cutout/MembraneColours.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <vector>

namespace classification {
class Segmentation;
}

namespace ostrel {
namespace matting {

// The passes of the body, in the order it runs them: the matting of
// colour-choices patches, the mask core over each membrane patch, the mask
// core over the whole work box. The mask core's mode is the kind it runs.
enum class PassKind { Matting = 0, Membrane = 1, Plain = 2 };

class CutoutGenerator {
public:
    typedef blitz::Array<unsigned char, 2> StatusArray;
    template <class D>
    using ImageAt = blitz::Array<typename D::Pixel, 2>;
    typedef std::vector<MaskRegion> MaskRegions;
    typedef std::vector<EdgeLine> EdgeLines;
    typedef Float2 Factor;

    // `seg` outlives the generator.
    explicit CutoutGenerator(classification::Segmentation& seg) : seg_(seg) {}

    // The whole body into `output` (over the output box). The statuses are
    // left as found apart from the auto fill, which stays on the session's
    // own stack for a whole-image call and is undone otherwise; the working
    // bits are cleared on every return path. Returns 0, or 1 when nothing
    // was written. Cancel and out of memory leave as exceptions.
    template <class D>
    int generateMask(ImageAt<D>& output, const ImageAt<D>& input, StatusArray& status,
                     const utility::PixelBox* patch, const Factor& k, EdgeLines edges, float fillWidth,
                     float blendRatio, MaskRegions& patches, utility::ProgressRange range);

    // The per-pixel pass over `box`: Plain with the edge colour pyramids of
    // `analysisSource` (the analysed grid at depth D), Membrane over one
    // membrane patch. Writes only output pixels whose nearest analysed pixel
    // is pending and not done. A Plain pass frees *releaseGrowth, the
    // caller's `growth` when no later pass reads it, once it has read it and
    // before it builds its pyramids. Returns 0.
    template <class D>
    int maskCore(ImageAt<D> output, const ImageAt<D>& source, const ImageAt<D>& analysisSource,
                 const StatusArray& status, const utility::PixelBox& box, const AutoFillResult& fill, const Factor& k,
                 const StatusArray& blendRatios, const GrowthRatios& growth, PassKind mode,
                 const MaskRegion& patch, utility::ProgressRange range, GrowthRatios* releaseGrowth = nullptr);
    // Forced edges in output coordinates. Returns 1 when no edge found its
    // Keep side, else 0.
    template <class D>
    int profileEdges(ImageAt<D> output, const ImageAt<D>& source, const StatusArray& status, const Factor& k,
                     const EdgeLines& edges);
    // Membrane colours of one side (ZE_KEEP or ZE_DROP) over the status
    // view's domain, from the analysed image.
    ColourImage maskStage(const StatusArray& status, unsigned char bit, const MaskRegion& patch);

private:
    classification::Segmentation& seg_;
};

}  // namespace matting
}  // namespace ostrel

#endif
