// TEST-ONLY STAND-IN for Segmentation::autoFillRegion, which the auto fill
// branch builds. It fills the free pixels with the opposite of the marked
// status, without the Blend band, as one commit on the given stack. Weak, so
// the library's own definition wins once it is linked; delete this file then.
#include "classification/Segmentation.h"

namespace classification {

using ostrel::utility::PixelBox;

__attribute__((weak)) void Segmentation::autoFillRegion(StatusArray& status, const PixelBox* region, int marked,
                                                        float, UndoStack* stack, ostrel::utility::ProgressRange range) {
    if (!(marked & 6)) return;
    PixelBox s = PixelBox::domainOf(status);
    if (region && !s.intersect(*region)) return;
    if (s.isEmpty()) return;
    const unsigned char fill = ((marked & 2) && !(marked & 48)) ? 4 : 2;
    makeEditBoxEmpty();
    editStatus = fill;
    editMode = 0;
    editWriteMask = 15;
    editOtherStatus = 7;
    editAllowMask = 63;
    for (int r = s.lower[0]; r <= s.upper[0]; ++r)
        for (int c = s.lower[1]; c <= s.upper[1]; ++c) {
            const unsigned char v = status(r, c);
            editBuffer(r, c) = ((v & 1) && !(v & 48)) ? fill : 0;
        }
    editBox = s;
    range.report(0.5f);
    commitEdit(status, stack);
    range.report(1.0f);
}

}  // namespace classification
