// The first stage of Generate Mask: the automatic fill, which makes the
// work box hold both Keep and Drop when it can. Defined in
// src/cutout/AutoFillStage.cpp.
#ifndef ZEMBRA_CUTOUT_AUTOFILLSTAGE_H
#define ZEMBRA_CUTOUT_AUTOFILLSTAGE_H

#include "UndoStack.h"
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

}  // namespace matting
}  // namespace ostrel

#endif
