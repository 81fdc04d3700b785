#include "formats/ContainerImageCheck.h"

#include "formats/ImageMemoryBudget.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace {

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

quint16 le16(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

quint32 le32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

quint32 be32(const QByteArray& bytes, qint64 at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
}

// A gzip stream inflated to at most `most` bytes; false when it is damaged
// or longer.
bool inflateGzip(const QByteArray& packed, qint64 most, QByteArray& out)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    char chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk) - z.avail_out;
        if (out.size() + produced > most) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, int(produced));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace

ContainerImageCheck::Verdict ContainerImageCheck::check(const QByteArray& bytes, const QByteArray& kind,
                                                        ImageTooLarge* refusal)
{
    if (kind == "ico" || kind == "cur")
        return checkIco(bytes, refusal);
    if (kind == "icns")
        return checkIcns(bytes, refusal);
    if (kind == "svg")
        return checkDrawing(bytes, refusal);
    if (kind == "svgz") {
        QByteArray text;
        if (!inflateGzip(bytes, MaxDrawingBytes, text))
            return Unreadable;
        return checkDrawing(text, refusal);
    }
    return Sound;
}

ContainerImageCheck::Verdict ContainerImageCheck::checkSize(qint64 width, qint64 height, bool bytesHoldThem,
                                                            ImageTooLarge* refusal)
{
    // Each side may be up to 2^32 - 1: either alone over the cap is.
    if (width > MaxImagePixels || height > MaxImagePixels || width * height > MaxImagePixels) {
        if (refusal)
            *refusal = ImageTooLarge{width, height, MaxImagePixels};
        return TooLarge;
    }
    if (!bytesHoldThem)
        return Unreadable;
    // The program keeps the image at 8 bits.
    if (ImageMemoryBudget::refuses(width, height, 8, refusal))
        return TooLarge;
    return Sound;
}

ContainerImageCheck::Verdict ContainerImageCheck::checkPng(const QByteArray& png, ImageTooLarge* refusal)
{
    // The header is the first chunk: 13 bytes from offset 16.
    if (png.size() < 8 + 8 + 13 || !png.startsWith(pngSignature()) || png.mid(12, 4) != "IHDR" ||
        !RgbaFileIo::pngChunksFit(png))
        return Unreadable;
    const qint64 width = be32(png, 16);
    const qint64 height = be32(png, 20);
    if (width == 0 || height == 0)
        return Unreadable;
    const qint64 most = qint64(png.size()) * ToolkitImageReader::maxPixelsPerByte("png");
    return checkSize(width, height, width <= most / height, refusal);
}

// The directory (6 bytes, then 16 for each entry) names each member's bytes;
// the toolkit's reader decodes a member that starts with the PNG signature
// as a PNG, any other as the BMP header and rows of an icon.
ContainerImageCheck::Verdict ContainerImageCheck::checkIco(const QByteArray& bytes, ImageTooLarge* refusal)
{
    const qint64 size = bytes.size();
    if (size < 6 || le16(bytes, 0) != 0 || (le16(bytes, 2) != 1 && le16(bytes, 2) != 2))
        return Unreadable;
    const int count = le16(bytes, 4);
    if (count == 0 || 6 + 16 * qint64(count) > size)
        return Unreadable;
    for (int i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * qint64(i);
        const int entryWidth = uchar(bytes[int(entry)]);
        const int entryHeight = uchar(bytes[int(entry + 1)]);
        const int entryBits = le16(bytes, entry + 6);
        const qint64 length = le32(bytes, entry + 8);
        const qint64 offset = le32(bytes, entry + 12);
        // A member the file does not hold whole is a claim the reader would
        // reserve memory for.
        if (offset >= size || length > size - offset)
            return Unreadable;
        const QByteArray member = bytes.mid(int(offset), int(length));
        if (member.startsWith(pngSignature())) {
            const Verdict verdict = checkPng(member, refusal);
            if (verdict != Sound)
                return verdict;
            continue;
        }
        if (member.size() < 40)
            return Unreadable;
        // As the reader takes it: the directory's size, or for 0 (256) the
        // header's (whose height counts the mask's rows too).
        const qint64 width = entryWidth ? entryWidth : qint64(qint32(le32(member, 4)));
        const qint64 height = entryHeight ? entryHeight : qint64(qint32(le32(member, 8))) / 2;
        const int bits = le16(member, 14) ? le16(member, 14) : entryBits;
        const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        if (width <= 0 || height <= 0 || !knownBits)
            return Unreadable;
        const qint64 colours = bits <= 8 ? (le32(member, 32) ? qint64(le32(member, 32)) : qint64(1) << bits) : 0;
        // The rows, then the mask's rows, each padded to 4 bytes; the
        // reader reads them from the file, past the member's length.
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        const qint64 maskBytes = (width + 31) / 32 * 4;
        const qint64 needed = 40 + colours * 4 + height * (rowBytes + maskBytes);
        const Verdict verdict = checkSize(width, height, colours <= 256 && needed <= size - offset, refusal);
        if (verdict != Sound)
            return verdict;
    }
    return Sound;
}

// Blocks of a type and a length (its 8 header bytes included) after the
// "icns" header. The reader decodes a block that starts with the PNG
// signature as a PNG, and one that starts with the JPEG 2000 signature as
// that; other blocks are raw icons of at most 4096 x 4096, filled from
// their own bytes. A table of contents may place a member anywhere, so
// every PNG signature in the file is checked as the start of one.
ContainerImageCheck::Verdict ContainerImageCheck::checkIcns(const QByteArray& bytes, ImageTooLarge* refusal)
{
    const qint64 size = bytes.size();
    if (size < 8 || !bytes.startsWith("icns") || be32(bytes, 4) > size)
        return Unreadable;
    const qint64 end = be32(bytes, 4);
    for (qint64 at = 8; at + 8 <= end;) {
        const qint64 length = be32(bytes, at + 4);
        if (length < 8 || length > end - at)
            return Unreadable;
        if (bytes.mid(int(at), 4) == "TOC ") {
            // Each entry: a type and the length of a block that follows
            // the table, in order.
            qint64 member = at + length;
            for (qint64 entry = at + 8; entry + 8 <= at + length; entry += 8) {
                const qint64 memberLength = be32(bytes, entry + 4);
                if (memberLength > end - member)
                    return Unreadable;
                member += memberLength;
            }
        }
        at += length;
    }
    static const QByteArray jpeg2000("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
    if (bytes.contains(jpeg2000))
        return Unreadable;
    for (int at = bytes.indexOf(pngSignature()); at >= 0; at = bytes.indexOf(pngSignature(), at + 1)) {
        const Verdict verdict = checkPng(bytes.mid(at), refusal);
        if (verdict != Sound)
            return verdict;
    }
    return Sound;
}

// As the toolkit's drawing parser reads it (entities expanded): an element
// named "image" names its picture by the attribute "xlink:href", inline
// data as "data:...base64,<data>", anything else as a file's path.
ContainerImageCheck::Verdict ContainerImageCheck::checkDrawing(const QByteArray& text, ImageTooLarge* refusal)
{
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
            continue;
        const QString reference = xml.attributes().value(QLatin1String("xlink:href")).toString().trimmed();
        if (reference.isEmpty())
            continue;
        const int data = reference.lastIndexOf(QLatin1String("base64,"));
        if (!reference.startsWith(QLatin1String("data")) || data < 0)
            return Unreadable;
        const QByteArray member = QByteArray::fromBase64(reference.mid(data + 7).toLatin1());
        Verdict verdict = Unreadable;
        if (member.startsWith(pngSignature()))
            verdict = checkPng(member, refusal);
        else if (member.startsWith(QByteArray("\xFF\xD8", 2)))
            verdict = checkJpeg(member, refusal);
        if (verdict != Sound)
            return verdict;
    }
    return Sound;
}

ContainerImageCheck::Verdict ContainerImageCheck::checkJpeg(const QByteArray& jpeg, ImageTooLarge* refusal)
{
    QByteArray data = jpeg;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return Unreadable;
    const qint64 most = qint64(jpeg.size()) * ToolkitImageReader::maxPixelsPerByte("jpeg");
    return checkSize(size.width(), size.height(), qint64(size.width()) * size.height() <= most, refusal);
}
