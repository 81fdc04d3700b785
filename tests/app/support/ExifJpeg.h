// Builds JPEG files with a chosen EXIF block for the orientation tests.
#ifndef ORVANE_EXIFJPEG_H
#define ORVANE_EXIFJPEG_H

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

namespace exifjpeg {

// One IFD entry; `value` holds the 4 value bytes as they appear in the file.
struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    uint32_t value;
};

inline void put16(QByteArray& out, uint16_t v, bool motorola)
{
    if (motorola) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    } else {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
}

inline void put32(QByteArray& out, uint32_t v, bool motorola)
{
    if (motorola) {
        put16(out, uint16_t(v >> 16), true);
        put16(out, uint16_t(v & 0xFFFF), true);
    } else {
        put16(out, uint16_t(v & 0xFFFF), false);
        put16(out, uint16_t(v >> 16), false);
    }
}

// A 16-bit value in an entry's value field: the first two bytes.
inline uint32_t shortValue(uint16_t v, bool motorola)
{
    return motorola ? uint32_t(v) << 16 : v;
}

// TIFF block: header then one directory at offset 8 with `entries`, its next
// link `next`, then `tail` bytes.
inline QByteArray tiffBlock(const std::vector<Entry>& entries, bool motorola, uint32_t next = 0,
                            const QByteArray& tail = QByteArray())
{
    QByteArray out(motorola ? "MM" : "II");
    put16(out, 42, motorola);
    put32(out, 8, motorola);
    put16(out, uint16_t(entries.size()), motorola);
    for (const Entry& e : entries) {
        put16(out, e.tag, motorola);
        put16(out, e.format, motorola);
        put32(out, e.count, motorola);
        if (motorola) {
            put32(out, e.value, true);
        } else {
            put32(out, e.value, false);
        }
    }
    put32(out, next, motorola);
    return out + tail;
}

inline QByteArray app1(const QByteArray& tiff)
{
    QByteArray data = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray out("\xFF\xE1", 2);
    const int length = data.size() + 2;
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    return out + data;
}

// A real JPEG of `image` with `segments` inserted right after the start of image.
inline QByteArray jpeg(const QImage& image, const QByteArray& segments)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return encoded.left(2) + segments + encoded.mid(2);
}

inline QByteArray orientationJpeg(const QImage& image, uint16_t orientation, bool motorola)
{
    return jpeg(image, app1(tiffBlock({{0x0112, 3, 1, shortValue(orientation, motorola)}}, motorola)));
}

}  // namespace exifjpeg

#endif
