// Small image files that declare far more pixels than they hold, generated
// in the tests that refuse them: a few kilobytes each.
#ifndef ORVANE_TESTS_IMAGEBOMBS_H
#define ORVANE_TESTS_IMAGEBOMBS_H

#include "ExifJpeg.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace imagebombs {

using exifjpeg::put16;
using exifjpeg::put32;

// An uncompressed RGB(A) TIFF declaring width x height x samples at `bits`
// with one strip that holds only `dataBytes` bytes: 202 bytes for 48.
inline QByteArray shortTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, int dataBytes = 48)
{
    const uint32_t entries = 11;
    const uint32_t bitsAt = 8 + 2 + 12 * entries + 4;
    const uint32_t dataAt = bitsAt + 8;
    QByteArray tail;
    for (int i = 0; i < 4; ++i)
        put16(tail, bits, false);
    tail.append(QByteArray(dataBytes, char(0x5A)));
    return exifjpeg::tiffBlock({{256, 4, 1, width},
                                {257, 4, 1, height},
                                {258, 3, samples, samples > 2 ? bitsAt : bits},
                                {259, 3, 1, 1},
                                {262, 3, 1, 2},
                                {273, 4, 1, dataAt},
                                {277, 3, 1, samples},
                                {278, 4, 1, height},
                                {279, 4, 1, uint32_t(dataBytes)},
                                {284, 3, 1, 1},
                                {338, 3, 1, 2}},
                               false, 0, tail);
}

inline uint32_t crc32Of(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void chunk(QByteArray& out, const char* type, const QByteArray& data)
{
    put32(out, uint32_t(data.size()), true);
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    put32(out, crc32Of(typed), true);
}

// An RGBA PNG declaring width x height at `depth` with a few bytes of image data.
inline QByteArray shortPng(uint32_t width, uint32_t height, uint8_t depth)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, width, true);
    put32(header, height, true);
    header.append(char(depth));
    header.append(char(6));  // RGBA
    header.append(QByteArray(3, '\0'));
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", QByteArray("\x78\x9c\x63\x60\x00\x00", 6));
    chunk(out, "IEND", QByteArray());
    return out;
}

// A 1 x 1 PNG whose text chunk of `type` (tEXt, zTXt or iTXt) declares
// `length` bytes and holds a few: 50 bytes for any length.
inline QByteArray textChunkPng(const char* type, uint32_t length = 0x7FFFFFFFu)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, 1, true);
    put32(header, 1, true);
    header.append(char(8));
    header.append(char(6));
    header.append(QByteArray(3, '\0'));
    chunk(out, "IHDR", header);
    put32(out, length, true);
    out.append(type, 4);
    out.append("Comment\0x", 9);
    return out;
}

// A whole 1-bit PNG of width x height, all black: deflate packs it to
// about 1/1000 of its rows (59 KB at 22000 x 22000).
inline QByteArray monoPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real 8 x 8 JPEG whose frame header then declares width x height,
// padded by a comment to about `bytes` bytes.
inline QByteArray shortJpeg(uint16_t width, uint16_t height, int bytes = 0)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray comment;
    if (bytes > 1000) {
        const int length = qMin(bytes - 1000, 65000);
        comment = QByteArray("\xFF\xFE", 2);
        put16(comment, uint16_t(length + 2), true);
        comment.append(QByteArray(length, 'c'));
    }
    QByteArray jpeg = exifjpeg::jpeg(image, comment);
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// An uncompressed TIFF of one row per strip whose StripOffsets all name the
// same row: the last row reads, the others are that row again. RGBA by
// default; grey (one sample, photometric 1) and palette (one sample,
// photometric 3, a grey ramp for its colour map) too.
inline QByteArray oneStripTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples = 4,
                               uint16_t photometric = 2)
{
    const bool palette = photometric == 3;
    const uint32_t entries = 10 + (palette ? 1 : 0) + (samples == 4 ? 1 : 0);
    const uint32_t bitsAt = 8 + 2 + 12 * entries + 4;
    const uint32_t mapAt = bitsAt + 8;
    const uint32_t mapEntries = palette ? 3u << bits : 0;
    const uint32_t offsetsAt = mapAt + 2 * mapEntries;
    const uint32_t countsAt = offsetsAt + 4 * height;
    const uint32_t dataAt = countsAt + 4 * height;
    const uint32_t rowBytes = (width * samples * bits + 7) / 8;
    QByteArray tail;
    for (int i = 0; i < 4; ++i)
        put16(tail, bits, false);
    for (uint32_t i = 0; i < mapEntries; ++i)
        put16(tail, uint16_t((i % (1u << bits)) * 65535u / ((1u << bits) - 1)), false);
    for (uint32_t y = 0; y < height; ++y)
        put32(tail, dataAt, false);
    for (uint32_t y = 0; y < height; ++y)
        put32(tail, rowBytes, false);
    tail.append(QByteArray(int(rowBytes), char(0x5A)));
    std::vector<exifjpeg::Entry> tags = {{256, 4, 1, width},
                                         {257, 4, 1, height},
                                         {258, 3, samples, samples > 2 ? bitsAt : bits},
                                         {259, 3, 1, 1},
                                         {262, 3, 1, photometric},
                                         {273, 4, height, offsetsAt},
                                         {277, 3, 1, samples},
                                         {278, 4, 1, 1},
                                         {279, 4, height, countsAt},
                                         {284, 3, 1, 1}};
    if (palette)
        tags.push_back({320, 3, mapEntries, mapAt});
    if (samples == 4)
        tags.push_back({338, 3, 1, 2});
    return exifjpeg::tiffBlock(tags, false, 0, tail);
}

// A real noisy JPEG of width x height cut to its first half: the decoder
// would fill the rest with grey.
inline QByteArray cutJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    const QByteArray whole = exifjpeg::jpeg(image, QByteArray());
    return whole.left(whole.size() / 2);
}

// A drawing of `bytes` bytes (padded with a comment) declaring width x height.
inline QByteArray svgDrawing(int width, int height, int bytes = 9000)
{
    QByteArray svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + QByteArray::number(width) +
                     "\" height=\"" + QByteArray::number(height) + "\"><rect width=\"10\" height=\"10\"/><!--";
    svg.append(QByteArray(qMax(0, bytes - svg.size() - 10), 'x'));
    return svg + "--></svg>";
}

}  // namespace imagebombs

#endif
