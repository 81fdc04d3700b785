#include "model/ZeMaskCopy.h"

ZeMaskCopy::ZeMaskCopy() : selection_{0, 0, 0, 0, 0, 0, nullptr} {}

ZeMaskCopy::ZeMaskCopy(const QImage& mask) : ZeMaskCopy()
{
    assign(mask);
}

void ZeMaskCopy::assign(const QImage& mask)
{
    selection_ = ZeSelection{0, 0, 0, 0, 0, 0, nullptr};
    const bool byteMask = mask.format() == QImage::Format_Indexed8 || mask.format() == QImage::Format_Grayscale8;
    if (mask.isNull() || !byteMask) {
        image_ = QImage();
        return;
    }
    // copy() makes pixels of our own; the offset is not part of the copy.
    image_ = mask.copy();
    selection_ = ZeSelection{mask.offset().x(), mask.offset().y(), image_.width(), image_.height(),
                             int(image_.bytesPerLine()), 0, image_.constBits()};
}
