// A patch or selection as the engine holds it: its box and an optional
// mask viewing the caller's bytes, both in image coordinates.
#ifndef ZEMBRA_SELECTIONAREA_H
#define ZEMBRA_SELECTIONAREA_H

#include "zembra.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

namespace zembra {

// Whether the rectangle's rows and columns, the index one past its last row
// and column, and its negated start fit an int (an empty rectangle always
// fits).
bool rectangleFits(const ZeSelection& s);

struct SelectionArea {
    ostrel::utility::PixelBox box;
    const blitz::Array<unsigned char, 2>* mask;  // &maskArray when there is a mask
    blitz::Array<unsigned char, 2> maskArray;

    explicit SelectionArea(const ZeSelection& s);
    SelectionArea(const SelectionArea& o) : box(o.box), mask(nullptr), maskArray(o.maskArray) {
        if (o.mask) mask = &maskArray;
    }
    SelectionArea& operator=(const SelectionArea&) = delete;

    bool inside(int r, int c) const { return !mask || maskArray(r, c) != 0; }
};

}  // namespace zembra

#endif
