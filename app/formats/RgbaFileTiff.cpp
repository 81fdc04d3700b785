// The TIFF half of RgbaFileIo.
#include "formats/RgbaFileIo.h"

#include "formats/DecodeProgress.h"
#include "formats/ImageMemoryBudget.h"

#include <tiffio.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// libtiff prints to stderr by default; failures are reported by results.
void silenceLibtiff()
{
    // A function-local static is initialised once even when several reader threads arrive
    // together. The handlers are global to libtiff, so this silences it for the whole process.
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    Q_UNUSED(done);
}

// unique_ptr skips the deleter for null, so a failed open needs no special case.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(const QString& path, const char* mode)
{
    silenceLibtiff();
    return TiffPtr(TIFFOpen(QFile::encodeName(path).constData(), mode));
}

// Filled by readLayout: `samples` is then 3 or 4, and `associated` can be true only with 4.
struct Layout {
    int width = 0;
    int height = 0;
    int samples = 0;
    bool associated = false;
};

// Contiguous, untiled RGB or RGBA of the given bit depth.
bool readLayout(TIFF* tif, int depth, Layout& layout)
{
    uint32_t width = 0, height = 0;
    // TIFFGetField writes through untyped variable arguments, so these widths must match the tags:
    // 32 bits for the dimensions, 16 bits for the others.
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    // readRows fetches whole interleaved scanlines, so tiled files and separate colour planes are
    // turned away here.
    if (bits != depth || photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG ||
        format != SAMPLEFORMAT_UINT || TIFFIsTiled(tif) || (samples != 3 && samples != 4))
        return false;
    // The side limit keeps both values within int. Within it, 30,000 x 20,000 still makes 600
    // million pixels and throws below instead of returning false.
    if (width == 0 || height == 0 || width > 1000000 || height > 1000000)
        return false;
    if (qint64(width) * qint64(height) > MaxImagePixels)
        throw ImageTooLarge{qint64(width), qint64(height)};
    layout.width = int(width);
    layout.height = int(height);
    layout.samples = samples;
    if (samples == 4) {
        uint16_t count = 0;
        // Points into memory libtiff owns, so it is not freed. Without this tag the fourth sample
        // is taken as plain, unassociated alpha.
        uint16_t* kinds = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count == 1)
            layout.associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return true;
}

// Divides the colours by alpha, rounding to nearest. At 8 bits, colour 64 with alpha 128 gives (64
// * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and full alpha changes nothing, so both
// return early. A colour above its alpha, such as 200 with alpha 100, would give 510 and is held
// at 255.
template <typename T>
void unpremultiply(T* px, quint32 max)
{
    const quint32 a = px[3];
    if (a == 0 || a == max)
        return;
    for (int c = 0; c < 3; ++c) {
        const quint64 v = (quint64(px[c]) * max + a / 2) / a;
        px[c] = T(v > max ? max : v);
    }
}

// Reads rows of T samples into packed RGBA rows (`row(y)` gives row y).
// A cancelled read ends before its next row.
template <typename T, typename RowOf>
bool readRows(TIFF* tif, const Layout& layout, const std::atomic<bool>* cancel, RowOf row)
{
    const quint32 max = (1u << (8 * sizeof(T))) - 1;
    // TIFFScanlineSize counts bytes, so it is divided by the sample size; the 4 further samples
    // are spare room.
    std::vector<T> line(size_t(TIFFScanlineSize(tif)) / sizeof(T) + 4);
    for (int y = 0; y < layout.height; ++y) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        DecodeProgress::report(y, layout.height);
        if (TIFFReadScanline(tif, line.data(), uint32_t(y), 0) < 0)
            return false;
        T* out = row(y);
        for (int x = 0; x < layout.width; ++x) {
            // Input steps by the file's samples and output always by 4: in an RGB file pixel 2 is
            // read from sample 6 and written to sample 8.
            const T* in = line.data() + size_t(x) * size_t(layout.samples);
            T* px = out + size_t(x) * 4;
            px[0] = in[0];
            px[1] = in[1];
            px[2] = in[2];
            px[3] = layout.samples == 4 ? in[3] : T(max);
            if (layout.associated)
                unpremultiply(px, max);
        }
    }
    return true;
}

// How many bytes of pixels one stored byte may give under a compression:
// deflate reaches 1,032, LZW's longest code about 2,730, PackBits 64.
uint64_t expansionOf(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    // Covers LZW and every compression not named above; the larger factor makes the check refuse
    // less, not more.
    default: return 4096;
    }
}

// Whether the strips or tiles can hold the pixels the header declares:
// the distinct byte ranges they name inside the file, counted once however
// many strips name them, must cover rows x row size (allowing for the
// compression). Checked before the pixels are allocated, so a header
// declaring rows the file lacks, or every strip naming the same bytes,
// fails at once.
bool dataCovers(TIFF* tif, uint64_t fileSize)
{
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // Both arrays belong to libtiff and stay valid while `tif` is open.
    uint64_t* offsets = nullptr;
    uint64_t* sizes = nullptr;
    if (count == 0 || !TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes) || !offsets || !sizes)
        return false;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    ranges.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Offsets and sizes come from the file, so each is cut to the file size before they are
        // added. In a file of 1,000 bytes, offset 900 with size 500 becomes the range 900 to
        // 1,000.
        const uint64_t begin = std::min(offsets[i], fileSize);
        const uint64_t end = std::min(begin + std::min(sizes[i], fileSize), fileSize);
        if (end > begin)
            ranges.emplace_back(begin, end);
    }
    std::sort(ranges.begin(), ranges.end());
    uint64_t covered = 0, reached = 0;
    // With the ranges sorted by start, only the part beyond `reached` is new. Ranges 100-300,
    // 100-300 and 200-400 add 200, 0 and 100, so 300 bytes are covered.
    for (const auto& range : ranges) {
        const uint64_t from = std::max(range.first, reached);
        if (range.second > from)
            covered += range.second - from;
        reached = std::max(reached, range.second);
    }
    uint32_t height = 0;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // 100 rows of 400 bytes need 40,000: under deflate 39 covered bytes suffice (40,248) and 38 do
    // not (39,216). A height of 0 gives nothing needed and counts as a failure.
    const uint64_t needed = uint64_t(height) * uint64_t(TIFFScanlineSize64(tif));
    return needed > 0 && covered * expansionOf(compression) >= needed;
}

uint64_t fileSizeOf(const QString& path)
{
    // A file that does not exist has size 0, which empties every range in dataCovers and makes it
    // return false.
    return uint64_t(std::max<qint64>(QFileInfo(path).size(), 0));
}

bool dataCovers(TIFF* tif, const QString& path)
{
    return dataCovers(tif, fileSizeOf(path));
}

// libtiff's file over a growing byte array: the TIFF is built in memory, so
// saving needs no room in the temporary folder and leaves nothing there.
// A byte array holds a little under 2 GiB.
constexpr qint64 kMaxMemoryFileBytes = std::numeric_limits<int>::max() - 1024;

// The handle the callbacks below receive. It does not own the array; both must outlive the TIFF,
// since closing it may still call back. `pos` may lie beyond the end of the array.
struct MemoryFile {
    QByteArray* bytes;
    qint64 pos = 0;
};

tsize_t memoryRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // Offsets come from the file: a seek may point anywhere.
    if (file->pos < 0 || file->pos >= file->bytes->size())
        return 0;
    // Near the end fewer bytes than asked are copied, and the returned count tells libtiff so.
    const qint64 n = std::max<qint64>(0, std::min<qint64>(size, file->bytes->size() - file->pos));
    std::memcpy(buffer, file->bytes->constData() + file->pos, size_t(n));
    file->pos += n;
    return tsize_t(n);
}

tsize_t memoryWrite(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 end = file->pos + size;
    // Refused before the array grows, so a write beyond the limit leaves the bytes as they were.
    if (size < 0 || end > kMaxMemoryFileBytes)
        return -1;
    // A write after a seek past the end fills the gap with zeros: with 100 bytes held and `pos`
    // 120, writing 10 appends 30, then copies over the last 10.
    if (end > file->bytes->size())
        file->bytes->append(QByteArray(int(end - file->bytes->size()), '\0'));
    std::memcpy(file->bytes->data() + file->pos, buffer, size_t(size));
    file->pos = end;
    return size;
}

toff_t memorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const qint64 base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->bytes->size() : 0;
    // toff_t is unsigned, so a backward step arrives as a huge number; the cast to qint64 makes it
    // negative again. The position is not checked here but when it is used.
    file->pos = base + qint64(offset);
    return toff_t(file->pos);
}

int memoryClose(thandle_t)
{
    // The array belongs to the caller, so closing has nothing to release.
    return 0;
}

toff_t memorySize(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile*>(handle)->bytes->size());
}

int memoryMap(thandle_t, tdata_t*, toff_t*)
{
    // Zero means that nothing was mapped, so libtiff goes through memoryRead instead.
    return 0;
}

void memoryUnmap(thandle_t, tdata_t, toff_t)
{
}

// The counterpart of unpremultiply, rounded to nearest. At 8 bits, 200 with alpha 128 gives (200 *
// 128 + 127) / 255 = 100, which reads back as 199: the round trip can lose a little under partial
// alpha.
template <typename T>
void premultiplyRow(const T* in, T* out, int width)
{
    const quint32 max = (1u << (8 * sizeof(T))) - 1;
    for (int x = 0; x < width; ++x) {
        const quint32 a = in[4 * x + 3];
        for (int c = 0; c < 3; ++c)
            out[4 * x + c] = T((quint64(in[4 * x + c]) * a + max / 2) / max);
        out[4 * x + 3] = T(a);
    }
}

}  // namespace

bool RgbaFileIo::isTiff(const QString& path)
{
    TiffPtr tif = openTiff(path, "r");
    uint32_t width = 0;
    return tif && TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
}

bool RgbaFileIo::tiffDataCovers(const QString& path)
{
    TiffPtr tif = openTiff(path, "r");
    return tif && dataCovers(tif.get(), path);
}

bool RgbaFileIo::tiffBytesCover(const QByteArray& bytes)
{
    QByteArray data = bytes;  // shared; read only
    MemoryFile file{&data};
    silenceLibtiff();
    // The `m` in the mode turns off memory mapping. `file` is declared before `tif`, so it is
    // destroyed after the TIFF has closed.
    TiffPtr tif(TIFFClientOpen("memory", "rm", &file, memoryRead, memoryWrite, memorySeek, memoryClose, memorySize,
                               memoryMap, memoryUnmap));
    return tif && dataCovers(tif.get(), uint64_t(bytes.size()));
}

bool RgbaFileIo::isTiffBytes(const QByteArray& bytes)
{
    // The lengths are given because the signatures contain a zero byte, at which a plain string
    // would end. `*` marks a classic TIFF and `+` a BigTIFF, each in both byte orders.
    return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)) ||
           bytes.startsWith(QByteArray("II+\0", 4)) || bytes.startsWith(QByteArray("MM\0+", 4));
}

namespace {

// The readers' common part, for a TIFF opened from a file or from bytes;
// `fileSize` is what its strips and tiles must lie within.
bool readTiff16From(TIFF* tif, uint64_t fileSize, Rgba16Buffer& out, const std::atomic<bool>* cancel)
{
    Layout layout;
    // The null test comes first, so callers pass the result of an open unchecked. Layout and
    // coverage are settled before the budget check and the allocation.
    if (!tif || !readLayout(tif, 16, layout) || !dataCovers(tif, fileSize))
        return false;
    ImageMemoryBudget::check(layout.width, layout.height, 16);
    out.width = layout.width;
    out.height = layout.height;
    out.pixels.assign(size_t(layout.width) * size_t(layout.height) * 4, 0);
    // Rows go straight into `out`, so a cancelled or failed read leaves it sized and partly
    // filled.
    return readRows<quint16>(tif, layout, cancel,
                             [&out](int y) { return out.pixels.data() + size_t(y) * size_t(out.width) * 4; });
}

bool readTiff8From(TIFF* tif, uint64_t fileSize, QImage& out, const std::atomic<bool>* cancel)
{
    Layout layout;
    if (!tif || !readLayout(tif, 8, layout) || !dataCovers(tif, fileSize))
        return false;
    ImageMemoryBudget::check(layout.width, layout.height, 8);
    // Decoded into a local image, so unlike the 16-bit reader this one changes `out` only when
    // every row was read.
    QImage image(layout.width, layout.height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::bad_alloc();
    if (!readRows<uchar>(tif, layout, cancel, [&image](int y) { return image.scanLine(y); }))
        return false;
    out = image;
    return true;
}

}  // namespace

bool RgbaFileIo::readTiff16(const QString& path, Rgba16Buffer& out, const std::atomic<bool>* cancel)
{
    TiffPtr tif = openTiff(path, "r");
    return readTiff16From(tif.get(), fileSizeOf(path), out, cancel);
}

bool RgbaFileIo::readTiff8(const QString& path, QImage& out, const std::atomic<bool>* cancel)
{
    TiffPtr tif = openTiff(path, "r");
    return readTiff8From(tif.get(), fileSizeOf(path), out, cancel);
}

namespace {

// A TIFF read from its bytes, which `file` holds for its lifetime.
TiffPtr openTiffBytes(MemoryFile& file)
{
    // The returned TIFF keeps the address of `file`, which must therefore live in the caller and
    // be declared before the pointer.
    silenceLibtiff();
    return TiffPtr(TIFFClientOpen("memory", "rm", &file, memoryRead, memoryWrite, memorySeek, memoryClose, memorySize,
                                  memoryMap, memoryUnmap));
}

}  // namespace

bool RgbaFileIo::isTiff(const QByteArray& bytes)
{
    // The cheap signature test spares other formats a libtiff open.
    if (!isTiffBytes(bytes))
        return false;
    QByteArray data = bytes;  // shared; read only
    MemoryFile file{&data};
    TiffPtr tif = openTiffBytes(file);
    uint32_t width = 0;
    return tif && TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
}

bool RgbaFileIo::readTiff16(const QByteArray& bytes, Rgba16Buffer& out, const std::atomic<bool>* cancel)
{
    QByteArray data = bytes;  // shared; read only
    MemoryFile file{&data};
    TiffPtr tif = openTiffBytes(file);
    return readTiff16From(tif.get(), uint64_t(bytes.size()), out, cancel);
}

bool RgbaFileIo::readTiff8(const QByteArray& bytes, QImage& out, const std::atomic<bool>* cancel)
{
    QByteArray data = bytes;  // shared; read only
    MemoryFile file{&data};
    TiffPtr tif = openTiffBytes(file);
    return readTiff8From(tif.get(), uint64_t(bytes.size()), out, cancel);
}

bool RgbaFileIo::writeTiff(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out)
{
    if (!pixels || width <= 0 || height <= 0 || (depth != 8 && depth != 16))
        return false;
    out.clear();
    MemoryFile file{&out};
    {
        // The inner block closes the TIFF before `out` is tested, and while `file` still exists.
        silenceLibtiff();
        TiffPtr tif(TIFFClientOpen("memory", "w", &file, memoryRead, memoryWrite, memorySeek, memoryClose,
                                   memorySize, memoryMap, memoryUnmap));
        if (!tif)
            return false;
        TIFF* t = tif.get();
        // Must agree with premultiplyRow below: the tag tells readers that the colours are already
        // multiplied by alpha.
        const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(depth));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
        // Set after SAMPLESPERPIXEL, because libtiff checks the number of extra samples against
        // it.
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // The default strip size is worked out from the row size, so width, depth and samples must
        // be set before this.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        // One packed row, reused for all: 100 pixels at 16 bits take 800 bytes. Source rows may be
        // padded, so the input steps by `rowBytes` instead.
        std::vector<unsigned char> line(size_t(width) * 4 * size_t(depth / 8));
        for (int y = 0; y < height; ++y) {
            const auto* in = static_cast<const unsigned char*>(pixels) + size_t(y) * size_t(rowBytes);
            if (depth == 8)
                premultiplyRow(in, line.data(), width);
            else
                premultiplyRow(reinterpret_cast<const quint16*>(in), reinterpret_cast<quint16*>(line.data()), width);
            // On failure `out` may hold the start of a file; it is usable only when the result is
            // true.
            if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0)
                return false;
            reportRows(y + 1, height);
        }
        // TIFFClose returns no status, so flushing first is what lets a failed last write reach
        // the result.
        if (!TIFFFlush(t))
            return false;
    }
    return !out.isEmpty();
}
