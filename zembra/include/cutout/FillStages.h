// The two stages before the per-pixel passes of Generate Mask: the
// automatic fill, which makes the work box hold both Keep and Drop when it
// can, and the keep/drop distances walked through the undecided pixels.
#ifndef ZEMBRA_CUTOUT_FILLSTAGES_H
#define ZEMBRA_CUTOUT_FILLSTAGES_H

#include "UndoStack.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

namespace classification {
class Segmentation;
}

namespace ostrel {
namespace matting {

struct AutoFillResult {
    utility::PixelBox box;  // where the colours are estimated
    bool keepPresent = false;
    bool dropPresent = false;
};

// Per pixel (keep distance, drop distance); Keep and Drop pixels hold (0, 0).
typedef blitz::Array<utility::Vec<float, 2>, 2> KeepDropDistance;

const float SideStep = 0.9619349f;
const float DiagonalStep = 1.3604507f;
const float Unreached = 1.7014117e38f;

// Whether some pixel of `a` has status AND bit.
bool anyStatusInBox(const blitz::Array<unsigned char, 2>& a, unsigned char bit);

// Fills the unassigned pixels of `box` (then, when one side is still
// missing, of the whole of `status`) through the segmentation's auto fill,
// one undo group on `stack` per fill; `groupsOpened` counts them as they
// open, so a caller can undo them even when the stage is cancelled.
AutoFillResult autoFillStage(classification::Segmentation& seg, const utility::PixelBox& box,
                             blitz::Array<unsigned char, 2>& status, const utility::PixelBox& grown,
                             float fillWidth, classification::UndoStack& stack, int& groupsOpened,
                             utility::ProgressRange range);

// Chamfer distances (side step SideStep, diagonal DiagonalStep) from the
// Keep and from the Drop pixels of `status`, over its domain, the two on
// up to two of `threads`. Reports nothing.
KeepDropDistance maskGrowStage(const blitz::Array<unsigned char, 2>& status, int threads, utility::ProgressRange range);

}  // namespace matting
}  // namespace ostrel

#endif
