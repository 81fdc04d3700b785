#include "formats/TgaFile.h"

#include <QtEndian>

namespace {

// Offsets in the header.
enum : int {
    IdLength = 0,
    ColourMapType = 1,
    ImageType = 2,
    ColourMapLength = 5,
    ColourMapDepth = 7,
    Width = 12,
    Height = 14,
    PixelDepth = 16
};

// Image types: colour-mapped, true colour, grey; each also run-length coded (+8).
constexpr int UncompressedTrueColour = 2;

// The version 2 footer: the extension area's and developer directory's
// places (0: none), then this signature with its terminating zero.
constexpr int FooterSize = 26;
const char FooterSignature[] = "TRUEVISION-XFILE.";

int byteAt(const QByteArray& bytes, int at)
{
    return uchar(bytes[at]);
}

int le16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

// Where the pixels must end: before the version 2 footer, and before the
// extension area and developer directory it places.
qint64 pixelsEnd(const QByteArray& bytes)
{
    qint64 end = bytes.size();
    if (end < TgaFile::HeaderSize + FooterSize || !bytes.endsWith(QByteArray(FooterSignature, 18)))
        return end;
    end -= FooterSize;
    for (int at : {0, 4}) {
        const qint64 place = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + end + at));
        if (place > 0)
            end = qMin(end, place);
    }
    return end;
}

}  // namespace

bool TgaFile::looksLikeTga(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize)
        return false;
    const int type = byteAt(bytes, ImageType);
    const int depth = byteAt(bytes, PixelDepth);
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    return byteAt(bytes, ColourMapType) <= 1 && knownType &&
           (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32) && le16(bytes, Width) > 0 &&
           le16(bytes, Height) > 0;
}

ContainerImageCheck::Verdict TgaFile::prepare(const QByteArray& bytes, QByteArray& out, ImageTooLarge* refusal)
{
    if (!looksLikeTga(bytes) || byteAt(bytes, ImageType) != UncompressedTrueColour)
        return ContainerImageCheck::Unreadable;
    const int depth = byteAt(bytes, PixelDepth);
    if (depth != 16 && depth != 24 && depth != 32)
        return ContainerImageCheck::Unreadable;
    // A true-colour file may carry a colour map it does not use.
    int mapEntryBits = byteAt(bytes, ColourMapDepth);
    if (mapEntryBits == 15)
        mapEntryBits = 16;
    const qint64 mapBytes =
        byteAt(bytes, ColourMapType) == 1 ? qint64(le16(bytes, ColourMapLength)) * ((mapEntryBits + 7) / 8) : 0;
    const qint64 width = le16(bytes, Width);
    const qint64 height = le16(bytes, Height);
    const qint64 pixelsAt = HeaderSize + byteAt(bytes, IdLength) + mapBytes;
    const qint64 pixelBytes = width * height * (depth / 8);
    const ContainerImageCheck::Verdict verdict =
        ContainerImageCheck::checkSize(width, height, pixelsAt + pixelBytes <= pixelsEnd(bytes), refusal);
    if (verdict != ContainerImageCheck::Sound)
        return verdict;
    out = bytes.left(HeaderSize);
    out[IdLength] = 0;
    out[ColourMapType] = 0;
    for (int at = 3; at < 8; ++at)
        out[at] = 0;
    out.append(bytes.constData() + pixelsAt, int(pixelBytes));
    // The version 2 footer: no extension area, no developer directory.
    out.append(QByteArray(8, '\0'));
    out.append(FooterSignature, 18);
    return ContainerImageCheck::Sound;
}
