#include "formats/ContainerImageCheck.h"
#include "formats/ContainerImageCheckTesting.h"

#include "formats/DrawingCopy.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QSize>
#include <QtEndian>

#include <climits>
#include <functional>
#include <cstring>
#include <vector>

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

// How often a check's loop looks at Cancel.
constexpr int CancelPollEvery = 1024;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Where the chunk chain of a PNG inside the bytes leads from each chunk's
// start: to the end of an IEND chunk, to the exact end of the bytes, or
// nowhere (-1: a chunk claims more than is left). A chain walked once is
// known from every chunk it passed, so the PNGs a file holds, however they
// overlap, are walked in time linear in the file.
class ChunkChains {
public:
    explicit ChunkChains(const QByteArray& bytes) : bytes_(bytes) {}

    qint64 endFrom(qint64 start)
    {
        const qint64 size = bytes_.size();
        std::vector<qint64> passed;
        qint64 at = start, end = -1;
        for (;;) {
            const auto knownEnd = known_.constFind(at);
            if (knownEnd != known_.constEnd()) {
                end = *knownEnd;
                break;
            }
            if (at == size) {
                end = size;
                break;
            }
            if (size - at < 8)
                break;
            passed.push_back(at);
            const qint64 length = be32(bytes_, at);
            if (length > 0x7FFFFFFF || length + 12 > size - at)
                break;
            if (std::memcmp(bytes_.constData() + at + 4, "IEND", 4) == 0) {
                end = at + length + 12;
                break;
            }
            at += length + 12;
        }
        for (qint64 p : passed)
            known_.insert(p, end);
        return end;
    }

private:
    const QByteArray& bytes_;
    QHash<qint64, qint64> known_;
};

// The checks of a PNG's header: `png` its bytes (at least 8), `chunksFit`
// whether its chunks lie within them.
ContainerImageCheck::Verdict checkPngHeader(const QByteArray& png, bool chunksFit, ImageTooLarge* refusal,
                                            QSize* size)
{
    // The header is the first chunk: 13 bytes from offset 16.
    if (png.size() < 8 + 8 + 13 || !png.startsWith(pngSignature()) || std::memcmp(png.constData() + 12, "IHDR", 4) ||
        !chunksFit)
        return ContainerImageCheck::Unreadable;
    const qint64 width = be32(png, 16);
    const qint64 height = be32(png, 20);
    if (width == 0 || height == 0)
        return ContainerImageCheck::Unreadable;
    if (size)
        *size = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    const qint64 most = qint64(png.size()) * ToolkitImageReader::maxPixelsPerByte("png");
    return ContainerImageCheck::checkSize(width, height, width <= most / height, refusal);
}

// The bytes from `at` on, `length` of them, without a copy.
QByteArray slice(const QByteArray& bytes, qint64 at, qint64 length)
{
    return QByteArray::fromRawData(bytes.constData() + at, int(length));
}

// Each member the icon checks look at, as they look at it.
void seen(const QByteArray& member)
{
    if (const auto& hook = containerimagechecktesting::memberSeen())
        hook(member);
}

}  // namespace

ContainerImageCheck::Verdict ContainerImageCheck::prepare(const QByteArray& bytes, const QByteArray& kind,
                                                          QByteArray& out, ImageTooLarge* refusal,
                                                          const std::atomic<bool>* cancel)
{
    Verdict verdict = Sound;
    if (kind == "ico" || kind == "cur")
        verdict = checkIco(bytes, refusal, cancel);
    else if (kind == "icns")
        verdict = checkIcns(bytes, refusal, cancel);
    else if (kind == "svg")
        return DrawingCopy::write(bytes, out, refusal, cancel);
    else if (kind == "svgz") {
        QByteArray text;
        if (!DrawingCopy::inflate(bytes, MaxDrawingBytes, text))
            return Unreadable;
        return DrawingCopy::write(text, out, refusal, cancel);
    }
    if (verdict == Sound)
        out = bytes;
    return verdict;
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

ContainerImageCheck::Verdict ContainerImageCheck::checkPng(const QByteArray& png, ImageTooLarge* refusal,
                                                           QSize* size)
{
    return checkPngHeader(png, RgbaFileIo::pngChunksFit(png), refusal, size);
}

// The directory (6 bytes, then 16 for each entry) names each member's bytes;
// the toolkit's reader decodes a member that starts with the PNG signature
// as a PNG, any other as the BMP header and rows of an icon. Entries may all
// name one member: a PNG member is checked once for its place and length,
// and its chunks walked once for the whole file.
ContainerImageCheck::Verdict ContainerImageCheck::checkIco(const QByteArray& bytes, ImageTooLarge* refusal,
                                                           const std::atomic<bool>* cancel)
{
    const qint64 size = bytes.size();
    if (size < 6 || le16(bytes, 0) != 0 || (le16(bytes, 2) != 1 && le16(bytes, 2) != 2))
        return Unreadable;
    const int count = le16(bytes, 4);
    if (count == 0 || 6 + 16 * qint64(count) > size)
        return Unreadable;
    ChunkChains chains(bytes);
    QHash<QPair<qint64, qint64>, Verdict> pngMembers;
    for (int i = 0; i < count; ++i) {
        if (i % CancelPollEvery == 0 && cancelled(cancel))
            return Unreadable;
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
        const QByteArray member = slice(bytes, offset, length);
        seen(member);
        if (member.startsWith(pngSignature())) {
            const auto known = pngMembers.constFind(qMakePair(offset, length));
            Verdict verdict = known != pngMembers.constEnd() ? *known : Sound;
            if (known == pngMembers.constEnd()) {
                // Its chunks end within it at an IEND, or at its end when
                // that is the file's.
                const qint64 chainEnd = length >= 8 ? chains.endFrom(offset + 8) : -1;
                const bool fit = chainEnd >= 0 && chainEnd <= offset + length;
                verdict = checkPngHeader(member, fit, refusal, nullptr);
                pngMembers.insert(qMakePair(offset, length), verdict);
            }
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
        // Over the cap the size is refused before its rows are counted (their
        // bytes would pass 2^63).
        if (width > MaxImagePixels || height > MaxImagePixels)
            return checkSize(width, height, false, refusal);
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
// every PNG signature in the file is checked as the start of one, the rest
// of the file its bytes.
ContainerImageCheck::Verdict ContainerImageCheck::checkIcns(const QByteArray& bytes, ImageTooLarge* refusal,
                                                            const std::atomic<bool>* cancel)
{
    const qint64 size = bytes.size();
    // The header's length is the file's: the reader reads blocks to the end
    // of the file whatever the header says, and reserves what each claims.
    if (size < 8 || !bytes.startsWith("icns") || be32(bytes, 4) != size)
        return Unreadable;
    // The blocks follow one another to the exact end of the file; a table
    // of contents, when there is one, comes first and names each block
    // after it, in order, by its type and length. The reader goes by the
    // table, so a table that names other blocks than there are is refused.
    struct Block {
        qint64 at, length;
    };
    std::vector<Block> blocks;
    int steps = 0;
    qint64 at = 8;
    for (; at + 8 <= size;) {
        if (++steps % CancelPollEvery == 0 && cancelled(cancel))
            return Unreadable;
        const qint64 length = be32(bytes, at + 4);
        if (length < 8 || length > size - at)
            return Unreadable;
        blocks.push_back(Block{at, length});
        at += length;
    }
    if (at != size)
        return Unreadable;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (std::memcmp(bytes.constData() + blocks[i].at, "TOC ", 4) != 0)
            continue;
        const qint64 entries = blocks.size() - 1;
        if (i != 0 || blocks[0].length != 8 + 8 * entries)
            return Unreadable;
        for (qint64 entry = 0; entry < entries; ++entry) {
            const qint64 from = 16 + 8 * entry;
            const Block& named = blocks[size_t(entry + 1)];
            if (std::memcmp(bytes.constData() + from, bytes.constData() + named.at, 4) != 0 ||
                be32(bytes, from + 4) != named.length)
                return Unreadable;
        }
    }
    static const QByteArray jpeg2000("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
    if (bytes.contains(jpeg2000))
        return Unreadable;
    ChunkChains chains(bytes);
    for (int at = bytes.indexOf(pngSignature()); at >= 0; at = bytes.indexOf(pngSignature(), at + 1)) {
        if (++steps % CancelPollEvery == 0 && cancelled(cancel))
            return Unreadable;
        const QByteArray member = slice(bytes, at, size - at);
        seen(member);
        const Verdict verdict = checkPngHeader(member, chains.endFrom(at + 8) >= 0, refusal, nullptr);
        if (verdict != Sound)
            return verdict;
    }
    return Sound;
}

ContainerImageCheck::Verdict ContainerImageCheck::checkJpeg(const QByteArray& jpeg, ImageTooLarge* refusal,
                                                            QSize* declared)
{
    QByteArray data = jpeg;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return Unreadable;
    if (declared)
        *declared = size;
    const qint64 most = qint64(jpeg.size()) * ToolkitImageReader::maxPixelsPerByte("jpeg");
    return checkSize(size.width(), size.height(), qint64(size.width()) * size.height() <= most, refusal);
}
