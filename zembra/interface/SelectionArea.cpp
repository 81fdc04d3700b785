#include "SelectionArea.h"

#include "utility/Views.h"

#include <algorithm>
#include <cstdint>

namespace zembra {

namespace {
// The last row or column, saturated at INT32_MAX; the entry points refuse
// rectangles whose mask would pass it.
int lastIndex(int32_t start, int32_t length) {
    return int(std::min<int64_t>(int64_t(start) + int64_t(length) - 1, INT32_MAX));
}
}  // namespace

bool rectangleFits(const ZeSelection& s) {
    if (s.width <= 0 || s.height <= 0) return true;
    // One past the end and the negated start must fit too: the arrays over
    // a mask compute both.
    return s.x > INT32_MIN && s.y > INT32_MIN && int64_t(s.x) + s.width <= INT32_MAX &&
           int64_t(s.y) + s.height <= INT32_MAX;
}

SelectionArea::SelectionArea(const ZeSelection& s)
    : box(s.y, s.x, lastIndex(s.y, s.height), lastIndex(s.x, s.width)), mask(nullptr) {
    if (s.mask && s.width > 0 && s.height > 0 && rectangleFits(s)) {
        maskArray.reference(ostrel::utility::wrapRows(const_cast<unsigned char*>(s.mask), s.height, s.width,
                                                      s.maskRowBytes, ostrel::utility::Point(s.y, s.x)));
        mask = &maskArray;
    }
}

}  // namespace zembra
