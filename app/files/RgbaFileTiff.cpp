// The TIFF half of RgbaFileIo.
#include "files/RgbaFileIo.h"

#include <tiffio.h>

#include <QFile>
#include <QTemporaryFile>

#include <cstring>
#include <memory>

namespace {

// libtiff prints to stderr by default; failures are reported by results.
void silenceLibtiff()
{
    // The handlers are global to the process; a static local's initializer runs once, even when
    // several threads open their first file together.
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    Q_UNUSED(done);
}

// unique_ptr skips the deleter for null, so a failed TIFFOpen needs no special case. For a file
// being written, TIFFClose also writes out what is still pending.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(const QString& path, const char* mode)
{
    silenceLibtiff();
    return TiffPtr(TIFFOpen(QFile::encodeName(path).constData(), mode));
}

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
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        return false;
    // The defaulted getters fill in the standard's value for an absent tag. A file without a bit
    // depth therefore reads as 1 bit per sample and fails the test below.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    if (bits != depth || photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG ||
        format != SAMPLEFORMAT_UINT || TIFFIsTiled(tif) || (samples != 3 && samples != 4))
        return false;
    // With both sides between 1 and 1000000, the casts to int and the 64-bit product below cannot
    // overflow.
    if (width == 0 || height == 0 || width > 1000000 || height > 1000000)
        return false;
    // Thrown rather than returned, so the caller can tell an image that is too large from one in
    // an unsupported layout.
    if (qint64(width) * qint64(height) > MaxImagePixels)
        throw ImageTooLarge{qint64(width), qint64(height)};
    layout.width = int(width);
    layout.height = int(height);
    layout.samples = samples;
    // Only a single extra sample marked as associated counts as premultiplied. A fourth sample
    // with another mark, or with no tag, is taken as straight alpha.
    if (samples == 4) {
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count == 1)
            layout.associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return true;
}

// Divides colour by alpha, rounding to nearest: with max 255, alpha 128 and colour 64 this gives
// (16320 + 64) / 128 = 128. Zero alpha would divide by zero and full alpha changes nothing, so
// both return early. A colour above its alpha, such as 200 over 100, comes to 510 and is held at
// 255.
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
template <typename T, typename RowOf>
bool readRows(TIFF* tif, const Layout& layout, RowOf row)
{
    // 255 for 8-bit samples and 65535 for 16-bit ones.
    const quint32 max = (1u << (8 * sizeof(T))) - 1;
    // The scanline size is in bytes, hence the division; the four extra samples leave room for one
    // more pixel.
    std::vector<T> line(size_t(TIFFScanlineSize(tif)) / sizeof(T) + 4);
    // Rows go upwards because libtiff decodes a compressed strip from its start; going back within
    // one would decode it again.
    for (int y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tif, line.data(), uint32_t(y), 0) < 0)
            return false;
        T* out = row(y);
        for (int x = 0; x < layout.width; ++x) {
            const T* in = line.data() + size_t(x) * size_t(layout.samples);
            T* px = out + size_t(x) * 4;
            px[0] = in[0];
            px[1] = in[1];
            px[2] = in[2];
            // RGB files become opaque. Such a layout never has associated set, so the division
            // below is skipped for them.
            px[3] = layout.samples == 4 ? in[3] : T(max);
            if (layout.associated)
                unpremultiply(px, max);
        }
    }
    return true;
}

// Whether the file holds its last row: read before the pixels are
// allocated, so a header declaring rows the file lacks fails at once.
bool lastRowPresent(TIFF* tif, const Layout& layout)
{
    std::vector<unsigned char> line(size_t(TIFFScanlineSize(tif)) + 16);
    // readLayout() has refused a height of zero, so the subtraction cannot wrap.
    return TIFFReadScanline(tif, line.data(), uint32_t(layout.height - 1), 0) >= 0;
}

// The inverse of unpremultiply(), also rounded to nearest: colour 200 at alpha 128 gives (25600 +
// 127) / 255 = 100. The round trip can lose a little, since 100 reads back as 199. Alpha itself is
// copied unchanged.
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

// The tests run in order and stop at the first failure, so the pixels are allocated only for a
// supported layout whose last row can be read. ImageTooLarge from readLayout() passes through to
// the caller.
bool RgbaFileIo::readTiff16(const QString& path, Rgba16Buffer& out)
{
    TiffPtr tif = openTiff(path, "r");
    Layout layout;
    if (!tif || !readLayout(tif.get(), 16, layout) || !lastRowPresent(tif.get(), layout))
        return false;
    out.width = layout.width;
    out.height = layout.height;
    // Rows are packed without padding, so row y starts at sample y * width * 4.
    out.pixels.assign(size_t(layout.width) * size_t(layout.height) * 4, 0);
    return readRows<quint16>(tif.get(), layout,
                             [&out](int y) { return out.pixels.data() + size_t(y) * size_t(out.width) * 4; });
}

bool RgbaFileIo::readTiff8(const QString& path, QImage& out)
{
    TiffPtr tif = openTiff(path, "r");
    Layout layout;
    if (!tif || !readLayout(tif.get(), 8, layout) || !lastRowPresent(tif.get(), layout))
        return false;
    QImage image(layout.width, layout.height, QImage::Format_RGBA8888);
    // The size has already been accepted, so a null image here means that memory ran out.
    if (image.isNull())
        throw std::bad_alloc();
    if (!readRows<uchar>(tif.get(), layout, [&image](int y) { return image.scanLine(y); }))
        return false;
    // Assigned only after the last row, so a read that fails midway leaves the caller's image
    // alone.
    out = image;
    return true;
}

// Takes straight RGBA rows that lie rowBytes bytes apart and returns the finished TIFF in out.
// libtiff writes to a named temporary file, which is then read back whole; QTemporaryFile removes
// it on every return.
bool RgbaFileIo::writeTiff(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out)
{
    if (!pixels || width <= 0 || height <= 0 || (depth != 8 && depth != 16))
        return false;
    QTemporaryFile temp;
    if (!temp.open())
        return false;
    // Closing keeps the file and its name, so libtiff can open it again by that name.
    temp.close();
    {
        TiffPtr tif = openTiff(temp.fileName(), "w");
        if (!tif)
            return false;
        TIFF* t = tif.get();
        // Declares the alpha as premultiplied, which is why every row goes through
        // premultiplyRow(). readLayout() finds this mark and has the colours divided again on
        // reading.
        const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(depth));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // libtiff works out the strip height from the row size, so width, depth and samples must
        // be set before this.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        // One packed output row: a width of 100 at 16 bits takes 800 bytes, whatever padding the
        // input rows have.
        std::vector<unsigned char> line(size_t(width) * 4 * size_t(depth / 8));
        for (int y = 0; y < height; ++y) {
            const auto* in = static_cast<const unsigned char*>(pixels) + size_t(y) * size_t(rowBytes);
            if (depth == 8)
                premultiplyRow(in, line.data(), width);
            else
                premultiplyRow(reinterpret_cast<const quint16*>(in), reinterpret_cast<quint16*>(line.data()), width);
            if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0)
                return false;
            reportRows(y + 1, height);
        }
        // TIFFClose returns no result, so a write that fails while data is pushed out has to be
        // caught here. The end of this block then closes the file before it is read.
        if (!TIFFFlush(t))
            return false;
    }
    QFile written(temp.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    out = written.readAll();
    return !out.isEmpty();
}
