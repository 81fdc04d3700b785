#include "formats/TiffTagCheck.h"

#include <QtEndian>

namespace {

class Reader {
public:
    Reader(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}
    quint64 size() const { return quint64(bytes_.size()); }
    quint64 u16(quint64 at) const { return number<quint16>(at); }
    quint64 u32(quint64 at) const { return number<quint32>(at); }
    quint64 u64(quint64 at) const { return number<quint64>(at); }

private:
    template <typename T>
    quint64 number(quint64 at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + at);
        return big_ ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
    }
    const QByteArray& bytes_;
    bool big_;
};

// Bytes of one value of a field type; 0 for a type a reader skips.
quint64 typeSize(quint64 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // byte, ASCII, signed byte, undefined
    case 3: case 8: return 2;                   // short, signed short
    case 4: case 9: case 11: case 13: return 4; // long, signed long, float, IFD
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;  // rationals, double, 64-bit
    default: return 0;
    }
}

enum : quint64 { BitsPerSampleTag = 258, PhotometricTag = 262, ColourMapTag = 320, PaletteImage = 3 };

}  // namespace

bool TiffTagCheck::valuesInFile(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return false;
    const bool big = bytes.startsWith("MM");
    if (!big && !bytes.startsWith("II"))
        return false;
    const Reader in(bytes, big);
    const quint64 version = in.u16(2);
    const bool bigTiff = version == 43;
    if (version != 42 && !bigTiff)
        return false;
    if (bigTiff && bytes.size() < 16)
        return false;
    // Classic: 2-byte count, 12-byte entries, 4 bytes held in place; BigTIFF:
    // 8-byte count, 20-byte entries, 8 bytes held in place.
    const quint64 directory = bigTiff ? in.u64(8) : in.u32(4);
    const quint64 countBytes = bigTiff ? 8 : 2;
    const quint64 entryBytes = bigTiff ? 20 : 12;
    const quint64 inPlace = bigTiff ? 8 : 4;
    if (directory > in.size() || in.size() - directory < countBytes)
        return false;
    const quint64 count = bigTiff ? in.u64(directory) : in.u16(directory);
    if (count > (in.size() - directory - countBytes) / entryBytes)
        return false;
    // A palette image's colour map holds three values for each of its
    // 2^bits colours: libtiff drops a map of another length with a warning
    // and the image decodes as grey.
    quint64 photometric = 0, bitsPerSample = 1, colourMapValues = 0;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 entry = directory + countBytes + i * entryBytes;
        const quint64 tag = in.u16(entry);
        const quint64 type = in.u16(entry + 2);
        const quint64 each = typeSize(type);
        const quint64 values = bigTiff ? in.u64(entry + 4) : in.u32(entry + 4);
        // The first value of a short, held in place.
        const quint64 first = type == 3 ? in.u16(entry + (bigTiff ? 12 : 8)) : 0;
        if (tag == PhotometricTag)
            photometric = first;
        else if (tag == BitsPerSampleTag && values == 1)
            bitsPerSample = first;
        else if (tag == ColourMapTag)
            colourMapValues = values;
        if (each == 0)
            continue;
        if (values > in.size() / each)
            return false;
        const quint64 length = values * each;
        if (length <= inPlace)
            continue;
        const quint64 at = bigTiff ? in.u64(entry + 12) : in.u32(entry + 8);
        if (at > in.size() || length > in.size() - at)
            return false;
    }
    return photometric != PaletteImage || (bitsPerSample <= 16 && colourMapValues == 3ull << bitsPerSample);
}
