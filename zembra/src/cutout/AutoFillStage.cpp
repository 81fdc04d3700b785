/*
 * Fills the unassigned part of a status image when just one of keep and drop is present, and
 * reports which of them are there and in which box. A partial box is tried on its own first; the
 * whole image is filled only if that does not bring both into the box. Both inside the box give
 * the grown box as result, otherwise it is the whole image.
 */
#include "cutout/AutoFillStage.h"

#include "classification/Segmentation.h"
#include "utility/Views.h"
#include "zembra.h"

namespace ostrel {
namespace matting {

using utility::PixelBox;

// Columns are read as adjacent bytes, so the array must have a column stride of 1.
bool anyStatusInBox(const blitz::Array<unsigned char, 2>& a, unsigned char bit) {
    if (a.size() == 0) return false;
    const int stride = a.stride(0);
    const unsigned char* row = &a(a.lbound(0), a.lbound(1));
    for (int r = 0; r < a.extent(0); ++r, row += stride)
        for (int c = 0; c < a.extent(1); ++c)
            if (row[c] & bit) return true;
    return false;
}

AutoFillResult autoFillStage(classification::Segmentation& seg, const PixelBox& box,
                             blitz::Array<unsigned char, 2>& status, const PixelBox& grown, float fillWidth,
                             classification::UndoStack& stack, int& groupsOpened, utility::ProgressRange range) {
    const PixelBox whole = PixelBox::domainOf(status);
    AutoFillResult result;
    result.box = whole;
    blitz::Array<unsigned char, 2> inBox = utility::viewOf(status, box);
    bool keep = false, drop = false;

    // The fill's marked status is the one present: it fills with the other.
    auto fill = [&](blitz::Array<unsigned char, 2>& target) {
        stack.beginGroup();
        // Counted before the fill runs, so the group is included even if the fill throws.
        ++groupsOpened;
        seg.autoFillRegion(target, std::nullopt, keep ? ZE_KEEP : ZE_DROP, fillWidth, &stack, range.subRange(0.2f));
    };

    // Reads keep and drop inside the box; true when both are there.
    auto bothInBox = [&] {
        keep = anyStatusInBox(inBox, ZE_KEEP);
        drop = anyStatusInBox(inBox, ZE_DROP);
        return keep && drop;
    };
    auto grownWithBoth = [&] {
        result.box = grown;
        result.keepPresent = result.dropPresent = true;
        return result;
    };

    const bool partial = !PixelBox::equals(box, whole);
    if (partial) {
        if (bothInBox()) return grownWithBoth();
        if (keep != drop && anyStatusInBox(inBox, ZE_UNASSIGNED)) {
            fill(inBox);
            if (bothInBox()) return grownWithBoth();
        }
    }
    // A status found in the box is also in the whole image, so only a missing one needs the wider
    // scan.
    if (!keep) keep = anyStatusInBox(status, ZE_KEEP);
    if (!drop) drop = anyStatusInBox(status, ZE_DROP);
    if (!anyStatusInBox(status, ZE_UNASSIGNED) || keep == drop) {
        result.keepPresent = keep;
        result.dropPresent = drop;
        return result;
    }
    fill(status);
    if (bothInBox()) {
        result.box = grown;
    } else if (partial) {
        // bothInBox() has just reset the flags to what the box holds, so a partial box needs the
        // whole image scanned again.
        if (!keep) keep = anyStatusInBox(status, ZE_KEEP);
        if (!drop) drop = anyStatusInBox(status, ZE_DROP);
    }
    result.keepPresent = keep;
    result.dropPresent = drop;
    return result;
}

}  // namespace matting
}  // namespace ostrel
