#include "formats/PngHeader.h"

#include <QtEndian>

#include <limits>

bool PngHeader::read(const QByteArray& first)
{
    if (first.size() < Size || !first.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)) || first.mid(12, 4) != "IHDR")
        return false;
    const auto* ihdr = reinterpret_cast<const uchar*>(first.constData() + 16);
    width = qFromBigEndian<quint32>(ihdr);
    height = qFromBigEndian<quint32>(ihdr + 4);
    bitDepth = ihdr[8];
    colourType = ihdr[9];
    static const int channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && colourType <= 6 &&
           channelsOf[colourType] > 0 && (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                                          bitDepth == 16);
}

qint64 PngHeader::largestFileBytes() const
{
    static const int channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};
    const qint64 channels = colourType >= 0 && colourType <= 6 ? channelsOf[colourType] : 4;
    const qint64 rowBytes = (width * channels * bitDepth + 7) / 8 + 1;
    // Interlacing splits each row into up to seven parts, each with its own
    // filter byte; stored deflate blocks add 5 bytes in 65535, chunks 12
    // bytes each: an eighth is far more than either.
    qint64 rows = 0;
    if (__builtin_mul_overflow(height, rowBytes + 7, &rows) || rows > std::numeric_limits<qint64>::max() / 2)
        return std::numeric_limits<qint64>::max();
    return rows + rows / 8 + MaxOtherBytes;
}
