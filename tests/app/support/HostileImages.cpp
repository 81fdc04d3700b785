/*
 * Builds image files in memory that are malformed, contradictory or far costlier to decode than
 * their size suggests, and writes them to a folder for tests. Small helpers make the parts: a tiny
 * PNG, a blank PNG compressed row by row, and gzip members. The drawing and icon builders wrap
 * these parts, and writeHostileFiles runs a selection of the builders and saves each result under
 * a label. A separate watcher thread tells whether something has opened a named pipe for reading,
 * and it lets that reader go on.
 */
#include "HostileImages.h"

#include "ContainerImages.h"
#include "EncodedImage.h"
#include "ImageBombs.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace hostileimages {

namespace {

// The root element is left open, so a builder that starts with this must append the closing svg
// tag itself.
const char* const DrawingStart = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200\" height=\"200\">";

// The path goes inside a double-quoted attribute, where a raw quote or ampersand in a folder name
// would make the XML malformed in an unintended place.
QByteArray escaped(const QString& path)
{
    return path.toHtmlEscaped().toUtf8();
}

// Base64 uses no character that needs escaping in an attribute, so the result can be inserted as
// it is.
QByteArray inlinePng(const QByteArray& png)
{
    return "data:image/png;base64," + png.toBase64();
}

// A whole 1 x 1 grey PNG: 67 bytes.
QByteArray tinyPng()
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    imagebombs::put32(header, 1, true);
    imagebombs::put32(header, 1, true);
    // Eight bits a sample and colour type 0, which is grey. The three zero bytes after them are
    // the compression, filter and interlace methods.
    header.append(char(8));
    header.append(char(0));
    header.append(QByteArray(3, '\0'));
    imagebombs::chunk(out, "IHDR", header);
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    imagebombs::chunk(out, "IDAT", QByteArray("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10));
    imagebombs::chunk(out, "IEND", QByteArray());
    return out;
}

}  // namespace

QByteArray textChunkPng()
{
    return imagebombs::textChunkPng("tEXt");
}

// The PNG is embedded unchecked, so a broken picture can sit inside a drawing whose own XML is
// well formed.
QByteArray drawingHolding(const QByteArray& png)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
           "height=\"10\"><image width=\"10\" height=\"10\" xlink:href=\"" +
           inlinePng(png) + "\"/></svg>";
}

// The root leaves out the xlink declaration, so a namespace-aware parser reports an error at the
// image element, although the path stands there in plain text.
QByteArray drawingNamingUndeclared(const QString& path)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" "
           "xlink:href=\"" +
           escaped(path) + "\"/></svg>";
}

// Here xlink is declared but the prefix of the element before the image is not. A strict parser
// stops at that element and does not reach the path, while a lenient one goes on to it.
QByteArray drawingNamingAfterUndeclaredElement(const QString& path)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
           "height=\"10\"><ink:layer/><image width=\"10\" height=\"10\" xlink:href=\"" +
           escaped(path) + "\"/></svg>";
}

// The first member opens the drawing and the second one names the path and closes it. Gzip members
// may follow one another, and their contents are joined. A reader that stops after the first
// member sees a rectangle and no path.
QByteArray twoMemberSvgz(const QString& path)
{
    const QByteArray first = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                             "width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/>";
    const QByteArray second = "<image width=\"10\" height=\"10\" xlink:href=\"" + escaped(path) + "\"/></svg>";
    return gzipMember(first) + gzipMember(second);
}

// The PNG is built once and its text repeated, so each image element carries its own copy to
// decode. With side 1000, each copy unpacks to 1000 x 1000 x 4 = 4,000,000 bytes.
QByteArray drawingOfLargePictures(int count, int side)
{
    const QByteArray picture = inlinePng(streamedBlankPng(quint32(side), quint32(side), true));
    QByteArray out = DrawingStart;
    for (int i = 0; i < count; ++i)
        out += "<image width=\"200\" height=\"200\" xlink:href=\"" + picture + "\"/>";
    return out + "</svg>";
}

// The picture is stored once, and each further use adds 22 bytes to the file but asks for the
// whole picture to be drawn again.
QByteArray drawingOfUses(int uses, int side)
{
    QByteArray out = DrawingStart;
    out += "<defs><image id=\"p\" width=\"200\" height=\"200\" xlink:href=\"" +
           inlinePng(streamedBlankPng(quint32(side), quint32(side), true)) + "\"/></defs>";
    for (int i = 0; i < uses; ++i)
        out += "<use xlink:href=\"#p\"/>";
    return out + "</svg>";
}

// Each group uses the one below it ten times, so the work grows tenfold with each level while the
// file grows by ten elements. With 3 levels, 30 nested uses expand to 10 x 10 x 10 = 1000
// rectangles. The root gives a width but no height.
QByteArray drawingOfNestedUses(int levels)
{
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"100\"><defs><g id=\"g0\"><rect width=\"1\" height=\"1\"/></g>";
    for (int level = 1; level <= levels; ++level) {
        out += "<g id=\"g" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            out += "<use xlink:href=\"#g" + QByteArray::number(level - 1) + "\"/>";
        out += "</g>";
    }
    return out + "</defs><use xlink:href=\"#g" + QByteArray::number(levels) + "\"/></svg>";
}

// The picture has 2 x 2 pixels, so decoding costs next to nothing and the cost lies in the area
// painted. With 100 uses at side 1000, that is 100 million pixels.
QByteArray drawingOfScaledUses(int uses, int side)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 40, 40, 255));
    const QByteArray s = QByteArray::number(side);
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"" + s + "\" height=\"" + s + "\"><defs><image id=\"p\" width=\"" + s +
                     "\" height=\"" + s + "\" xlink:href=\"" + inlinePng(encodedImage(picture, "PNG")) +
                     "\"/></defs>";
    for (int i = 0; i < uses; ++i)
        out += "<use xlink:href=\"#p\"/>";
    return out + "</svg>";
}

// At half opacity each rectangle changes the colour beneath it, so a renderer cannot skip the ones
// that are covered.
QByteArray drawingOfTranslucentRects(int count, int side)
{
    const QByteArray s = QByteArray::number(side);
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\">";
    for (int i = 0; i < count; ++i)
        out += "<rect width=\"" + s + "\" height=\"" + s + "\" fill=\"#3080c0\" fill-opacity=\"0.5\"/>";
    return out + "</svg>";
}

// The names a0, a1, a2 and so on must differ, since XML forbids repeating an attribute in one
// element.
QByteArray drawingOfManyAttributes(int count)
{
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
                     "height=\"10\"";
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"1\"";
    return out + "/></svg>";
}

// Two elements share the id "p", a 1 x 1 rectangle first and a large picture second. What a use
// costs depends on which of them the reader picks, so a check and a renderer that choose
// differently disagree.
QByteArray drawingOfDuplicateIds(int uses, int side)
{
    QByteArray out = DrawingStart;
    out += "<defs><rect id=\"p\" width=\"1\" height=\"1\"/><image id=\"p\" width=\"200\" height=\"200\" "
           "xlink:href=\"" +
           inlinePng(streamedBlankPng(quint32(side), quint32(side), true)) + "\"/></defs>";
    for (int i = 0; i < uses; ++i)
        out += "<use xlink:href=\"#p\"/>";
    return out + "</svg>";
}

// The header declares width x height, but the picture inside is the 1 x 1 PNG, so the declared
// size says nothing about the real data. The seven header fields take 28 bytes.
QByteArray mngOfOnePixelPicture(quint32 width, quint32 height)
{
    QByteArray out("\x8aMNG\r\n\x1a\n", 8);
    QByteArray header;
    // Frame size, ticks a second, layer, frame and play-time counts (none
    // given), and a simplicity profile that claims nothing.
    for (quint32 field : {width, height, 1u, 0u, 0u, 0u, 1u})
        imagebombs::put32(header, field, true);
    imagebombs::chunk(out, "MHDR", header);
    // The picture's chunks, without the PNG signature.
    out += tinyPng().mid(8);
    imagebombs::chunk(out, "MEND", QByteArray());
    return out;
}

QByteArray icnsOfShortToc()
{
    return QByteArray::fromHex("69636e7300000000544f43200000000a5479706d0400000854");
}

// All directory entries point to one shared member, so the file stays small while a reader that
// decodes each entry repeats the same work. With 1000 entries, the directory ends at 6 + 16 x 1000
// = 16006, where the member starts. The count is stored in 16 bits, so entries must not exceed
// 65535.
QByteArray iconOfManyEntries(int entries, int memberBytes, bool cursor)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(30, 140, 90, 255));
    QByteArray member = encodedImage(image, "PNG");
    // A private chunk before IEND pads the member to its size.
    const int end = member.size() - 12;
    QByteArray padding;
    // The chunk itself takes 12 bytes besides its data. A 100-byte PNG padded to 1000 gets 888
    // data bytes: 100 + 12 + 888. If memberBytes is too small for that, an empty chunk still goes
    // in and the member ends up larger than asked.
    imagebombs::chunk(padding, "prVt", QByteArray(qMax(0, memberBytes - member.size() - 12), 'p'));
    member.insert(end, padding);
    QByteArray out;
    imagebombs::put16(out, 0, false);
    imagebombs::put16(out, cursor ? 2 : 1, false);
    imagebombs::put16(out, quint16(entries), false);
    const quint32 memberAt = quint32(6 + 16 * entries);
    for (int i = 0; i < entries; ++i) {
        out.append(char(16));
        out.append(char(16));
        out.append(char(0));
        out.append(char(0));
        // An icon reads these two fields as planes and bits a pixel. A cursor reads them as its
        // hotspot, which at 1, 32 lies outside the 16 x 16 picture.
        imagebombs::put16(out, 1, false);
        imagebombs::put16(out, 32, false);
        imagebombs::put32(out, quint32(member.size()), false);
        imagebombs::put32(out, memberAt, false);
    }
    return out + member;
}

// The repeated PNGs form one ICNS block, so a search for signatures finds a new one every 67
// bytes. A thousand of them make a member of 67,000 bytes.
QByteArray icnsOfPngSignatures(int signatures)
{
    const QByteArray png = tinyPng();
    QByteArray member;
    member.reserve(png.size() * signatures);
    for (int i = 0; i < signatures; ++i)
        member += png;
    return containerimages::icnsHolding(member);
}

// An 8-bit palette needs 3 x 256 = 768 colour values, but the map declares and holds the given
// number. With 6 values, the map is 12 bytes long and ends the file.
QByteArray paletteTiffShortMap(int values)
{
    const quint16 width = 16, height = 8;
    const quint32 entries = 10;
    // The offset covers the header, the entry count, the entries and the next link: 8 + 2 + 120 +
    // 4 = 134. The number of entries must match the list below, or the strip and map offsets point
    // to the wrong bytes. The map follows the 128 pixel bytes, at 262.
    const quint32 stripAt = 8 + 2 + 12 * entries + 4;
    const quint32 mapAt = stripAt + width * height;
    QByteArray tail;
    for (int y = 0; y < height; ++y)
        tail.append(QByteArray(width, char(y)));
    for (int i = 0; i < values; ++i)
        imagebombs::put16(tail, quint16(i * 4000), false);
    // Values that fit in the entry are held there.
    const quint32 mapValue = values * 2 <= 4 ? 0 : mapAt;
    return exifjpeg::tiffBlock({{256, 3, 1, width},
                                {257, 3, 1, height},
                                {258, 3, 1, 8},
                                {259, 3, 1, 1},
                                {262, 3, 1, 3},  // palette
                                {273, 4, 1, stripAt},
                                {277, 3, 1, 1},
                                {278, 3, 1, height},
                                {279, 4, 1, quint32(width * height)},
                                {320, 3, quint32(values), mapValue}},
                               false, 0, tail);
}

// The bytes are cut from the end of the pixels and the footer stays whole. With 1 missing, 95 of
// the 96 pixel bytes remain, so a reader that trusts the header's size takes the footer's first
// byte as a pixel byte.
QByteArray tgaShortWithFooter(int missing)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    QByteArray bytes = containerimages::tga(image, QByteArray(), true);
    // The footer that tga() appends: 8 zero bytes, 17 of signature and a closing zero.
    const int footer = 26;
    bytes.remove(bytes.size() - footer - missing, missing);
    return bytes;
}

// Compresses one blank row again and again, so the unpacked picture is never held in memory. At
// 10000 x 10000 in RGBA that would be 400 MB, while the row takes 40,001 bytes.
QByteArray streamedBlankPng(quint32 width, quint32 height, bool rgba)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    imagebombs::put32(header, width, true);
    imagebombs::put32(header, height, true);
    header.append(char(rgba ? 8 : 1));
    header.append(char(rgba ? 6 : 0));  // RGBA or grey
    header.append(QByteArray(3, '\0'));
    imagebombs::chunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    // Each PNG row starts with a filter byte, hence the 1 added. At width 10, an RGBA row has 41
    // bytes and a one-bit row has 2 + 1 = 3, the bits being rounded up to whole bytes.
    const std::vector<unsigned char> row((rgba ? size_t(width) * 4 : size_t(width + 7) / 8) + 1, 0);
    std::vector<unsigned char> packed(1 << 20);
    QByteArray data;
    // The loop runs one pass more than there are rows. The last pass gives no input and finishes
    // the stream.
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        // The cast is for zlib's pointer type. deflate reads its input without changing it, so the
        // same row serves each pass.
        z.next_in = const_cast<unsigned char*>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        // One call may fill the output buffer before it is done. A row repeats until its input is
        // used up, and the last pass until zlib reports the end of the stream; otherwise the data
        // would be cut short.
        do {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(packed.data()), int(packed.size() - z.avail_out));
        } while (z.avail_in > 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    imagebombs::chunk(out, "IDAT", data);
    imagebombs::chunk(out, "IEND", QByteArray());
    return out;
}

QByteArray streamedMonoPng(quint32 width, quint32 height)
{
    return streamedBlankPng(width, height, false);
}

QByteArray gzipMember(const QByteArray& bytes)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the setup, so it covers the gzip wrapper, and the single
    // finishing call below has room for all its output.
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The unused rest of the buffer must go: in twoMemberSvgz, zero bytes left here would stand
    // between the two members.
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// Returns the full path, or an empty string if the file cannot be opened or takes fewer bytes than
// given.
QString writeInto(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Returns false if the pipe cannot be made, for example because the path already exists.
bool makeFifo(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

FifoWatch::FifoWatch(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The thread keeps its own copy of the name, since the local one ends with the constructor.
    thread_ = std::thread([this, name] {
        while (!stop_) {
            // Opening a pipe for writing without blocking fails while no reader has it open, so a
            // valid descriptor proves there is a reader. It also releases a reader that is blocked
            // in its own open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            // Every reader is let through, not only the first: one blocked
            // again later must fail its check, not hang the test.
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
            // Nothing to wait on: a reader's open gives no signal here.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

// The flag must be set before the join, or the loop would not end. Destroying a thread that has
// not been joined would end the program.
FifoWatch::~FifoWatch()
{
    stop_ = true;
    thread_.join();
}

// The sizes set how heavy the repeated pictures, uses, entries and signatures are. outsidePath is
// the file that three of the drawings name.
QVector<HostileFile> writeHostileFiles(const QString& folder, const QString& outsidePath, const HostileSizes& sizes)
{
    // The array is filled before the first write, so all the built files are in memory together,
    // which matters when choosing large sizes.
    const struct {
        const char* label;
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"PNG with a 2^31-1 text chunk", "text-chunk.png", textChunkPng()},
        {"drawing holding that PNG", "text-chunk.svg", drawingHolding(textChunkPng())},
        {"drawing naming a file by an undeclared prefix", "undeclared-prefix.svg",
         drawingNamingUndeclared(outsidePath)},
        {"drawing naming a file after an undeclared element", "undeclared-element.svg",
         drawingNamingAfterUndeclaredElement(outsidePath)},
        {"compressed drawing of two members", "two-members.svgz", twoMemberSvgz(outsidePath)},
        {"drawing of large pictures", "large-pictures.svg", drawingOfLargePictures(sizes.pictures, sizes.pictureSide)},
        {"drawing of many uses", "many-uses.svg", drawingOfUses(sizes.uses, sizes.usedSide)},
        {"icon of many entries", "many-entries.ico",
         iconOfManyEntries(sizes.iconEntries, sizes.iconMemberBytes, false)},
        {"cursor of many entries", "many-entries.cur",
         iconOfManyEntries(sizes.iconEntries, sizes.iconMemberBytes, true)},
        {"ICNS of many PNG signatures", "many-signatures.icns", icnsOfPngSignatures(sizes.icnsSignatures)},
        {"palette TIFF with a short colour map", "short-map.tif", paletteTiffShortMap(6)},
        {"TGA short of a pixel byte with a footer", "short-pixels.tga", tgaShortWithFooter(1)},
    };
    QVector<HostileFile> written;
    // A file that could not be written still gets its entry, with an empty path, so a caller
    // should check the paths.
    for (const auto& file : files)
        written.push_back({QString::fromLatin1(file.label),
                           writeInto(folder, QString::fromLatin1(file.name), file.bytes)});
    return written;
}

}  // namespace hostileimages
