// The PNG half of RgbaFileIo.
#include "formats/RgbaFileIo.h"

#include "formats/DecodeProgress.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/PngEncoder.h"

#include <png.h>

#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Decodes and encodes PNG data held in byte arrays, and saves byte arrays to disk. Both readers go
// through one template, which checks the signature, chunk lengths, declared size and format before
// its prepare() callback allocates pixels and fills in the row pointers. libpng then pulls its
// input from memory, and its errors jump back into that template, which returns false. Writing
// hands the encoder a callback yielding one row at a time. The overload without a row callback
// reports through two unlocked globals, which the TIFF writer shares by way of reportRows.
struct MemoryReader {
    const QByteArray* bytes;
    size_t at;
    const std::atomic<bool>* cancel;
};

// The decoder asks for the data a few kilobytes at a time: a cancelled read
// ends at its next request.
void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return: it ends in the jump made by silentError, so the copy below is not
    // reached after a cancel or a short read. Relaxed order is enough because the flag guards no
    // other data.
    if (reader->cancel && reader->cancel->load(std::memory_order_relaxed))
        png_error(png, "cancelled");
    if (reader->at + length > size_t(reader->bytes->size()))
        png_error(png, "read past end");
    std::memcpy(out, reader->bytes->constData() + reader->at, length);
    reader->at += length;
    DecodeProgress::report(qint64(reader->at), reader->bytes->size());
}

RgbaFileIo::WriteProgress g_writeProgress;
// The percentage told last; -1 equals no real percentage, so the first report after a reset gets
// through.
int g_lastPercent = -1;

// Deflate turns at most 1032 bytes into one; the image data of a file is
// the sum of its IDAT chunks.
constexpr qint64 MaxDeflateRatio = 1032;

qint64 imageDataBytes(const QByteArray& bytes)
{
    qint64 total = 0;
    for (qint64 at = 8; at + 8 <= bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        const qint64 length = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
        // A length reaching past the end counts only for the bytes present, so a false length
        // cannot raise the total.
        if (std::memcmp(p + 4, "IDAT", 4) == 0)
            total += std::min(length, bytes.size() - at - 8);
        // The 12 bytes are length, type and CRC, 4 each. Even an empty chunk moves `at` on, so the
        // loop ends.
        at += 12 + length;
    }
    return total;
}

// libpng requires that an error handler never returns; this one drops the message and jumps to the
// setjmp in readPng.
void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

// Frees the libpng structures on every way out of readPng, an exception from prepare() or the
// budget check included.
struct ReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Reads the file when its bit depth is `depth` and its colour type one of
// those allowed; rows land in `rows` (one pointer per row, set by prepare()).
template <typename Prepare>
bool readPng(const QByteArray& bytes, int depth, bool allowRgb, const std::atomic<bool>* cancel, Prepare prepare)
{
    if (!RgbaFileIo::isPng(bytes) || !RgbaFileIo::pngChunksFit(bytes))
        return false;
    ReadGuard guard;
    MemoryReader reader{&bytes, 0, cancel};
    std::vector<png_bytep> rows;
    guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!guard.png)
        return false;
    guard.info = png_create_info_struct(guard.png);
    if (!guard.info)
        return false;
    // Returns 0 when first passed; a libpng error further down arrives here again with 1. It must
    // precede the first call that can fail that way, and the guard is filled before it so that
    // this return still frees everything.
    if (setjmp(png_jmpbuf(guard.png)))
        return false;
    png_set_read_fn(guard.png, &reader, readFromMemory);
    png_read_info(guard.png, guard.info);
    const qint64 declaredWidth = png_get_image_width(guard.png, guard.info);
    const qint64 declaredHeight = png_get_image_height(guard.png, guard.info);
    if (declaredWidth * declaredHeight > MaxImagePixels)
        throw ImageTooLarge{declaredWidth, declaredHeight};
    // Each stored row has a filter byte before its samples, hence the + 1. For 100 x 50 RGBA at 16
    // bits that is 50 * 801 = 40,050 bytes: 38 IDAT bytes pass (39 * 1032 = 40,248), 37 do not
    // (39,216).
    const qint64 rawBytes = declaredHeight * (qint64(png_get_rowbytes(guard.png, guard.info)) + 1);
    if (rawBytes > (imageDataBytes(bytes) + 1) * MaxDeflateRatio)
        return false;  // the rows cannot be in the file
    const int type = png_get_color_type(guard.png, guard.info);
    if (png_get_bit_depth(guard.png, guard.info) != depth)
        return false;
    if (type != PNG_COLOR_TYPE_RGB_ALPHA && !(allowRgb && type == PNG_COLOR_TYPE_RGB))
        return false;
    // Comes after the format tests, so a file of another depth or colour type fails by the result,
    // and before prepare() allocates.
    ImageMemoryBudget::check(declaredWidth, declaredHeight, depth);
    // PNG stores 16-bit samples high byte first; the swap puts the low byte first, as a
    // little-endian host reads them.
    if (depth == 16)
        png_set_swap(guard.png);
    // Gives RGB pixels a fourth, opaque sample, so the rows are always width * 4 samples as the
    // prepare() callbacks lay them out.
    if (type == PNG_COLOR_TYPE_RGB)
        png_set_filler(guard.png, 0xFFFF, PNG_FILLER_AFTER);
    // Lets png_read_image run all passes of an interlaced file over the same rows. Transformations
    // must be requested before png_read_update_info, which settles the final row layout.
    png_set_interlace_handling(guard.png);
    png_read_update_info(guard.png, guard.info);
    const int width = int(png_get_image_width(guard.png, guard.info));
    const int height = int(png_get_image_height(guard.png, guard.info));
    rows.resize(size_t(height));
    if (!prepare(width, height, rows))
        return false;
    png_read_image(guard.png, rows.data());
    // Reads on to IEND, so a file that pngChunksFit accepted without one fails here, after its
    // pixels were decoded.
    png_read_end(guard.png, nullptr);
    return true;
}

}  // namespace

bool RgbaFileIo::isPng(const QByteArray& bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) == 0;
}

bool RgbaFileIo::pngChunksFit(const QByteArray& bytes)
{
    if (!isPng(bytes))
        return false;
    // Each chunk: length, type, data, CRC. A file may end after any whole
    // chunk (the decoder then reports the missing rest); no chunk may claim
    // more than is left.
    for (qint64 at = 8; at < bytes.size();) {
        if (bytes.size() - at < 8)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        const qint64 length = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
        // The 12 bytes around the data count too: with 20 bytes left, a length of 8 just fits and
        // 9 does not.
        if (length > 0x7FFFFFFF || length + 12 > bytes.size() - at)
            return false;
        if (std::memcmp(p + 4, "IEND", 4) == 0)
            return true;
        at += length + 12;
    }
    return true;
}

bool RgbaFileIo::readPng16(const QByteArray& bytes, Rgba16Buffer& out, const std::atomic<bool>* cancel)
{
    return readPng(bytes, 16, true, cancel, [&out](int width, int height, std::vector<png_bytep>& rows) {
        if (width <= 0 || height <= 0)
            return false;
        out.width = width;
        out.height = height;
        // Allocated before decoding: after a later failure `out` keeps this size and whatever rows
        // were read, so only a true result makes it usable.
        out.pixels.assign(size_t(width) * size_t(height) * 4, 0);
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = reinterpret_cast<png_bytep>(out.pixels.data() + size_t(y) * size_t(width) * 4);
        return true;
    });
}

bool RgbaFileIo::readPng8(const QByteArray& bytes, QImage& out)
{
    return readPng(bytes, 8, false, nullptr, [&out](int width, int height, std::vector<png_bytep>& rows) {
        if (width <= 0 || height <= 0)
            return false;
        out = QImage(width, height, QImage::Format_RGBA8888);
        if (out.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = out.scanLine(y);
        return true;
    });
}

RgbaFileIo::WriteProgress RgbaFileIo::setWriteProgress(WriteProgress progress)
{
    WriteProgress previous = std::move(g_writeProgress);
    g_writeProgress = std::move(progress);
    g_lastPercent = -1;
    return previous;
}

void RgbaFileIo::reportRows(int done, int total)
{
    if (!g_writeProgress || total <= 0)
        return;
    // Widened because done * 100 can overflow an int. With 1,000 rows, rows 10 to 19 all give 1,
    // so the listener is called once for the ten.
    const int percent = int(qint64(done) * 100 / total);
    if (percent == g_lastPercent)
        return;
    g_lastPercent = percent;
    g_writeProgress(percent);
}

bool RgbaFileIo::writePng(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out)
{
    g_lastPercent = -1;
    std::function<void(int)> rows;
    if (g_writeProgress)
        rows = [height](int done) { RgbaFileIo::reportRows(done, height); };
    return writePng(pixels, width, height, rowBytes, depth, out, rows);
}

bool RgbaFileIo::writePng(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out,
                          const std::function<void(int rows)>& rows)
{
    if (!pixels || width <= 0 || height <= 0 || (depth != 8 && depth != 16))
        return false;
    out.clear();
    PngEncoder::Image image;
    image.width = width;
    image.height = height;
    image.depth = depth;
    image.colour = PngEncoder::Rgba;
    const auto* first = static_cast<const unsigned char*>(pixels);
    const size_t samples = size_t(width) * 4;
    if (depth == 8) {
        image.row = [first, rowBytes, samples](int y, unsigned char* row) {
            std::memcpy(row, first + size_t(y) * size_t(rowBytes), samples);
        };
    } else {
        image.row = [first, rowBytes, samples](int y, unsigned char* row) {
            const auto* words = reinterpret_cast<const quint16*>(first + size_t(y) * size_t(rowBytes));
            for (size_t i = 0; i < samples; ++i) {
                // PNG wants the high byte first; shifting does this whatever the host order:
                // 0x1234 becomes 0x12, 0x34.
                row[2 * i] = static_cast<unsigned char>(words[i] >> 8);
                row[2 * i + 1] = static_cast<unsigned char>(words[i]);
            }
        };
    }
    image.progress = rows;
    out = PngEncoder::encode(image);
    return !out.isEmpty();
}

bool RgbaFileIo::saveBytes(const QString& path, const QByteArray& bytes)
{
    // Unbuffered, and flushed before the commit: a small file would otherwise
    // sit in the device's buffer, its write error (a full disk) would show
    // only inside commit(), and the toolkit would still put the empty
    // temporary file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError ||
        file.size() != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
