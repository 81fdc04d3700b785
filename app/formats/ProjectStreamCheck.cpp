#include "formats/ProjectStreamCheck.h"

#include "formats/RgbaFileIo.h"

#include <QtEndian>

namespace {

// Type numbers as stream format 11 writes them.
enum StreamType : quint32 {
    Invalid = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    LongLong = 4,
    ULongLong = 5,
    Double = 6,
    Char = 7,
    Map = 8,
    List = 9,
    String = 10,
    StringList = 11,
    ByteArray = 12,
    Rect = 19,
    RectF = 20,
    Size = 21,
    SizeF = 22,
    Point = 25,
    PointF = 26,
    Color = 67,
    Image = 70,
    Polygon = 71,
    Bitmap = 73,
    User = 127,
    Float = 135
};

const quint32 NullLength = 0xFFFFFFFFu;
// Deflate gives at most 1,032 bytes for one.
const qint64 MaxDeflateRatio = 1032;

}  // namespace

ProjectStreamCheck::ProjectStreamCheck(const QByteArray& bytes, qint64 offset) : bytes_(bytes), pos_(offset) {}

bool ProjectStreamCheck::isSound(const QByteArray& bytes, qint64 offset)
{
    if (offset < 0 || offset > bytes.size())
        return false;
    ProjectStreamCheck check(bytes, offset);
    return check.variant(0) && check.ok_ && check.remaining() == 0;
}

bool ProjectStreamCheck::isSoundPng(const QByteArray& png)
{
    ProjectStreamCheck check(png, 0);
    return check.png() && check.ok_ && check.remaining() == 0;
}

bool ProjectStreamCheck::skip(qint64 n)
{
    if (n < 0 || n > remaining())
        return ok_ = false;
    pos_ += n;
    return true;
}

quint32 ProjectStreamCheck::readU32()
{
    if (remaining() < 4) {
        ok_ = false;
        return 0;
    }
    const quint32 v = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes_.constData() + pos_));
    pos_ += 4;
    return v;
}

// A count whose entries, each at least `minimumEach` bytes, fit in the rest.
bool ProjectStreamCheck::count(quint32& n, qint64 minimumEach)
{
    n = readU32();
    return ok_ && qint64(n) * minimumEach <= remaining() ? true : (ok_ = false);
}

bool ProjectStreamCheck::variant(int depth)
{
    if (depth > MaxDepth)
        return ok_ = false;
    const quint32 type = readU32();
    if (!ok_ || !skip(1))  // the null flag
        return false;
    if (type == User) {
        QByteArray name;
        return byteArray(&name) && userValue(name);
    }
    return value(type, depth);
}

bool ProjectStreamCheck::value(quint32 type, int depth)
{
    switch (type) {
    case Invalid:
        return string();  // format 11 writes an empty string for it
    case Bool:
        return skip(1);
    case Char:
        return skip(2);
    case Int:
    case UInt:
    case Float:
        return skip(4);
    case LongLong:
    case ULongLong:
    case Double:
    case Size:
    case Point:
        return skip(8);
    case Color: {
        // The colour model byte becomes an enum: only its values 0..5
        // (invalid, RGB, HSV, CMYK, HSL, extended RGB) are sound.
        if (remaining() < 11 || quint8(bytes_[int(pos_)]) > 5)
            return ok_ = false;
        return skip(11);
    }
    case Rect:
    case SizeF:
    case PointF:
        return skip(16);
    case RectF:
        return skip(32);
    case Map:
        return map(depth);
    case List:
        return list(depth);
    case String:
        return string();
    case StringList: {
        quint32 n;
        if (!count(n, 4))
            return false;
        for (quint32 i = 0; i < n; ++i)
            if (!string())
                return false;
        return true;
    }
    case ByteArray:
        return byteArray();
    case Image:
    case Bitmap:
        return image();
    case Polygon: {
        quint32 n;
        return count(n, 8) && skip(qint64(n) * 8);
    }
    default:
        return ok_ = false;
    }
}

bool ProjectStreamCheck::userValue(const QByteArray& name)
{
    // The stored name ends in its terminating zero.
    if (name == QByteArray("QPolygonF", 10)) {
        quint32 n;
        return count(n, 16) && skip(qint64(n) * 16);
    }
    if (name == QByteArray("QPainterPath", 13))
        return painterPath();
    return ok_ = false;
}

bool ProjectStreamCheck::map(int depth)
{
    quint32 n;
    if (!count(n, 4 + 5))
        return false;
    for (quint32 i = 0; i < n; ++i)
        if (!string() || !variant(depth + 1))
            return false;
    return true;
}

bool ProjectStreamCheck::list(int depth)
{
    quint32 n;
    if (!count(n, 5))
        return false;
    for (quint32 i = 0; i < n; ++i)
        if (!variant(depth + 1))
            return false;
    return true;
}

bool ProjectStreamCheck::string()
{
    const quint32 n = readU32();
    if (!ok_ || n == NullLength)
        return ok_;
    return (n % 2 == 0) ? skip(n) : (ok_ = false);
}

bool ProjectStreamCheck::byteArray(QByteArray* into)
{
    const quint32 n = readU32();
    if (!ok_ || n == NullLength)
        return ok_;
    if (into && qint64(n) <= remaining())
        *into = bytes_.mid(int(pos_), int(n));
    return skip(n);
}

// A flag, then (when set) a complete PNG stream.
bool ProjectStreamCheck::image()
{
    const quint32 flag = readU32();
    if (!ok_ || flag == 0)
        return ok_;
    return png();
}

// The signature and chunks up to IEND, each of a length that fits.
bool ProjectStreamCheck::png()
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (remaining() < 8 || bytes_.mid(int(pos_), 8) != QByteArray(signature, 8))
        return ok_ = false;
    pos_ += 8;
    // The header is read before the toolkit decodes: the size it declares
    // must be within the cap and fit in the compressed data that follows.
    qint64 pixelBytes = -1;
    qint64 compressed = 0;
    while (ok_) {
        const quint32 length = readU32();
        if (!ok_ || length > 0x7FFFFFFFu || remaining() < 4)
            return ok_ = false;
        const QByteArray kind = bytes_.mid(int(pos_), 4);
        if (pixelBytes < 0) {
            if (kind != "IHDR" || length != 13 || remaining() < 4 + 13)
                return ok_ = false;
            pixelBytes = pngPixelBytes(pos_ + 4);
            if (pixelBytes < 0)
                return ok_ = false;
        }
        if (kind == "IDAT")
            compressed += length;
        if (!skip(4) || !skip(qint64(length) + 4))  // data and CRC
            return false;
        if (kind == "IEND")
            return ok_ = pixelBytes <= (compressed + 1) * MaxDeflateRatio;
    }
    return false;
}

qint64 ProjectStreamCheck::pngPixelBytes(qint64 at) const
{
    const quint32 width = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes_.constData() + at));
    const quint32 height = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes_.constData() + at + 4));
    const int depth = uchar(bytes_.at(int(at + 8)));
    const int colourType = uchar(bytes_.at(int(at + 9)));
    static const int channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    if (width == 0 || height == 0 || colourType > 6 || channelsOf[colourType] == 0 || depth < 1 || depth > 16)
        return -1;
    // Each side may be up to 2^32 - 1: the product is taken unsigned, where
    // it cannot overflow, before it meets the cap.
    const quint64 pixels = quint64(width) * quint64(height);
    if (pixels > quint64(MaxImagePixels))
        return -1;
    return qint64(pixels) / 8 * channelsOf[colourType] * depth;
}

bool ProjectStreamCheck::painterPath()
{
    const quint32 n = readU32();
    if (!ok_ || n == 0)
        return ok_;
    if (n > 0x7FFFFFFFu || qint64(n) * 20 + 8 > remaining())
        return ok_ = false;
    for (quint32 i = 0; i < n; ++i) {
        const quint32 type = readU32();
        if (type > 3 || !skip(16))
            return ok_ = false;
    }
    return skip(8);  // the current start and the fill rule
}
