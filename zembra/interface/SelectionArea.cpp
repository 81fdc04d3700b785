#include "SelectionArea.h"

#include "utility/Views.h"

namespace zembra {

SelectionArea::SelectionArea(const ZeSelection& s)
    : box(s.y, s.x, s.y + s.height - 1, s.x + s.width - 1), mask(nullptr) {
    if (s.mask && s.width > 0 && s.height > 0) {
        maskArray.reference(ostrel::utility::wrapRows(const_cast<unsigned char*>(s.mask), s.height, s.width,
                                                      s.maskRowBytes, ostrel::utility::Point(s.y, s.x)));
        mask = &maskArray;
    }
}

}  // namespace zembra
