/*
 * Describes a QImage's pixels for the engine without copying them; layouts it does not know give
 * an empty block.
 */
#include "model/ZeImageBlock.h"

#include <QImage>

ZeImageBlock imageBlock(const QImage& image)
{
    ZeImageBlock block;
    int format = -1;
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        format = 0;
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
        format = 1;
        break;
    default:
        return block;
    }
    block.width = image.width();
    block.height = image.height();
    // Rows can be padded: a grayscale image 101 pixels wide normally has 104 bytes per row.
    block.rowBytes = image.bytesPerLine();
    block.format = format;
    // constBits() does not detach, whereas bits() could copy shared pixels.
    block.pixels = const_cast<uchar*>(image.constBits());
    return block;
}

OffsetImageBlock offsetImageBlock(const QImage& image)
{
    OffsetImageBlock result;
    result.x = image.offset().x();
    result.y = image.offset().y();
    result.block = imageBlock(image);
    return result;
}
