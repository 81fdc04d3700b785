// Despeckle: the unselected pixels that a dilation of the selection covers
// and that no unselected path joins to the outside are holes; the
// Unassigned ones among them take the selection's status.
#include "classification/Segmentation.h"

#include "morphology/LineMorphology.h"
#include "utility/Views.h"
#include "zembra.h"

#include <algorithm>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;

void Segmentation::despeckleSelection(StatusArray& status, int size, ProgressRange range) {
    // An edit box left by a selection on another (smaller) status image can
    // only be committed where this one has pixels.
    if (!edit.editBox.isEmpty()) {
        PixelBox inside = edit.editBox;
        inside.intersect(PixelBox::domainOf(status));
        inside.intersect(imageDomain());
        if (inside.isEmpty())
            makeEditBoxEmpty();
        else
            edit.editBox = inside;
    }
    if (edit.editBox.isEmpty()) {
        range.report(1.0f);
        return;
    }
    if (size <= 0) return;
    fillEnclosedSpecks(status, size, range);
}

void Segmentation::fillEnclosedSpecks(StatusArray& A, int s, ProgressRange range) {
    const int h = s / 2;
    const PixelBox E = edit.editBox;
    const unsigned char c = edit.editStatus, w = edit.editWriteMask;
    // A zero byte is outside the working area (in A) or unselected (in the
    // edit buffer): never of the selection.
    auto ofSelection = [&](unsigned char b) { return b != 0 && statusEditAllowed(b, c, w); };

    // M covers E grown by 1 before and by s after, so every window of the
    // dilation of a pixel of E lies inside it.
    const PixelBox mBox(E.lower[0] - 1, E.lower[1] - 1, E.upper[0] + s, E.upper[1] + s);
    blitz::Array<int32_t, 2> M(blitz::Range(mBox.lower[0], mBox.upper[0]), blitz::Range(mBox.lower[1], mBox.upper[1]));
    M = 0;
    for (int r = E.lower[0]; r <= E.upper[0]; ++r)
        for (int col = E.lower[1]; col <= E.upper[1]; ++col)
            if (ofSelection(A(r, col))) M(r + h, col + h) = 1;
    range.report(0.1f);

    blitz::Array<int32_t, 2> across(blitz::Range(mBox.lower[0], mBox.upper[0]),
                                    blitz::Range(mBox.lower[1], mBox.upper[1]));
    across = 0;
    ostrel::morphology::convolveLineReflectedTransposed(M, s + 1, ostrel::morphology::OrOp(), across,
                                                        ProgressRange());
    ostrel::morphology::convolveLineReflected(across, s + 1, ostrel::morphology::OrOp(), M, ProgressRange());
    across.free();
    for (int col = E.lower[1] - 1; col <= E.upper[1] + 1; ++col) M(E.lower[0] - 1, col) = M(E.upper[0] + 1, col) = 0;
    for (int r = E.lower[0]; r <= E.upper[0]; ++r) M(r, E.lower[1] - 1) = M(r, E.upper[1] + 1) = 0;

    // Unselected covered pixels next to an uncovered one start the flood
    // that clears everything joined to the outside.
    auto unselectedCovered = [&](int r, int col) { return M(r, col) == 1 && !ofSelection(edit.editBuffer(r, col)); };
    std::vector<Point> list;
    const float rows = float(E.rows());
    for (int r = E.lower[0]; r <= E.upper[0]; ++r) {
        for (int col = E.lower[1]; col <= E.upper[1]; ++col) {
            if (!unselectedCovered(r, col)) continue;
            if (M(r - 1, col) == 0 || M(r + 1, col) == 0 || M(r, col - 1) == 0 || M(r, col + 1) == 0)
                list.push_back(Point(r, col));
        }
        if (r % 256 == 0) range.report(0.1f + 0.2f * (float(r - E.lower[0] + 1) / rows));
    }

    std::size_t largest = list.size();
    float done = 0.0f;
    auto reportFlood = [&] {
        const float f = largest ? 1.0f - float(list.size()) / float(largest) : 1.0f;
        done = std::max(done, f);
        range.report(0.3f + 0.2f * done);
    };
    while (!list.empty()) {
        const Point p = list.back();
        list.pop_back();
        // A pixel can wait in the list more than once; its neighbours were
        // looked at when it was cleared.
        if (M(p[0], p[1]) != 0) {
            M(p[0], p[1]) = 0;
            const int nr[4] = {p[0] + 1, p[0] - 1, p[0], p[0]};
            const int nc[4] = {p[1], p[1], p[1] + 1, p[1] - 1};
            for (int k = 0; k < 4; ++k)
                if (unselectedCovered(nr[k], nc[k])) list.push_back(Point(nr[k], nc[k]));
            largest = std::max(largest, list.size());
        }
        if (list.size() % 256 == 0) reportFlood();
    }
    range.report(0.6f);

    const unsigned char fillable = (unsigned char)(c | ZE_UNASSIGNED);
    for (int r = E.lower[0]; r <= E.upper[0]; ++r)
        for (int col = E.lower[1]; col <= E.upper[1]; ++col) {
            if (M(r, col) != 1 || !statusEditAllowed(A(r, col), fillable, edit.editAllowMask)) continue;
            // Bits outside the write mask come from the status when the
            // selection did not take the pixel, so the undo step is exact.
            unsigned char& b = edit.editBuffer(r, col);
            const unsigned char base = b ? b : A(r, col);
            b = (unsigned char)((base & ~w) | (c & w));
        }
    commitEdit(A, &edit.undoStack);
    range.report(1.0f);
}

}  // namespace classification
