// Small files of the formats that hold other images or carry no signature:
// icons (ICO, ICNS) around a member image, TGA files, and a palette TIFF
// whose colour map comes after its pixels. Generated in the tests.
#ifndef ORVANE_TESTS_CONTAINERIMAGES_H
#define ORVANE_TESTS_CONTAINERIMAGES_H

#include "ExifJpeg.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>

namespace containerimages {

using exifjpeg::put16;
using exifjpeg::put32;

// An ICO (or, with type 2, a CUR) of one entry holding `member` (a PNG
// file or a BMP header and rows) and naming it `width` x `height`
// (0 is 256): 22 bytes more than the member.
inline QByteArray icoHolding(const QByteArray& member, uint8_t width = 0, uint8_t height = 0, uint16_t type = 1)
{
    QByteArray out;
    put16(out, 0, false);
    put16(out, type, false);
    put16(out, 1, false);
    out.append(char(width));
    out.append(char(height));
    out.append(char(0));  // colours
    out.append(char(0));
    put16(out, 1, false);   // planes
    put16(out, 32, false);  // bits
    put32(out, uint32_t(member.size()), false);
    put32(out, 22, false);
    return out + member;
}

// An ICNS holding `member` as the block `type`: 16 bytes more than the member.
inline QByteArray icnsHolding(const QByteArray& member, const char* type = "ic08")
{
    QByteArray out("icns");
    put32(out, uint32_t(16 + member.size()), true);
    out.append(type, 4);
    put32(out, uint32_t(8 + member.size()), true);
    return out + member;
}

// A BMP as an icon holds it: the 40-byte header declaring width x (2 x
// height) at 32 bits, then `rows` bytes.
inline QByteArray iconBmp(int32_t width, int32_t height, int rows)
{
    QByteArray out;
    put32(out, 40, false);
    put32(out, uint32_t(width), false);
    put32(out, uint32_t(height * 2), false);
    put16(out, 1, false);
    put16(out, 32, false);
    out.append(QByteArray(24, '\0'));
    return out + QByteArray(rows, char(0x40));
}

// An uncompressed true-colour TGA (type 2) of `image`, 24 bits, top row
// first, with an ID field of `id`, and the version 2 footer when `footer`.
inline QByteArray tga(const QImage& image, const QByteArray& id, bool footer)
{
    QByteArray out;
    out.append(char(id.size()));
    out.append(char(0));  // no colour map
    out.append(char(2));
    out.append(QByteArray(5, '\0'));
    put16(out, 0, false);
    put16(out, 0, false);
    put16(out, uint16_t(image.width()), false);
    put16(out, uint16_t(image.height()), false);
    out.append(char(24));
    out.append(char(0x20));  // top-left origin
    out.append(id);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p)));
            out.append(char(qGreen(p)));
            out.append(char(qRed(p)));
        }
    if (footer) {
        out.append(QByteArray(8, '\0'));
        out.append("TRUEVISION-XFILE.", 17);
        out.append(char(0));
    }
    return out;
}

// An 8-bit palette TIFF of width x height: its directory first, then one
// PackBits strip (each row one run of the value y), then the colour map
// (entry i is red i, green 255 - i, blue 64): cut in half, the strip is
// whole and the colour map is gone.
inline QByteArray paletteTiff(uint16_t width, uint16_t height)
{
    QByteArray strip;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 128) {
            const int n = std::min(128, width - x);
            strip.append(char(1 - n));
            strip.append(char(y & 0xFF));
        }
    const uint32_t entries = 10;
    const uint32_t stripAt = 8 + 2 + 12 * entries + 4;
    const uint32_t mapAt = stripAt + uint32_t(strip.size());
    QByteArray tail = strip;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            put16(tail, uint16_t((c == 0 ? i : c == 1 ? 255 - i : 64) * 257), false);
    return exifjpeg::tiffBlock({{256, 3, 1, width},
                                {257, 3, 1, height},
                                {258, 3, 1, 8},
                                {259, 3, 1, 32773},  // PackBits
                                {262, 3, 1, 3},      // palette
                                {273, 4, 1, stripAt},
                                {277, 3, 1, 1},
                                {278, 3, 1, height},
                                {279, 4, 1, uint32_t(strip.size())},
                                {320, 3, 768, mapAt}},
                               false, 0, tail);
}

}  // namespace containerimages

#endif
