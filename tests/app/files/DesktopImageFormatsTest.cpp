// Photos a desktop user brings beyond the program's own PNG and TIFF
// readers: grey, palette and tiled TIFFs and WebP open through the toolkit's
// readers, with the same checks of the file before decoding.
#include "files/FileHandler.h"
#include "formats/ToolkitImageReader.h"
#include "model/OvSourceImage.h"

#include "ImageBombs.h"
#include "ImageFileFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <tiffio.h>

#include <functional>
#include <vector>

namespace {

// Each fixture writer stores a small picture whose pixels come from a formula of x and y, and the
// main test uses the same formula as the expected value after opening the file, so no reference
// images are needed. The TIFF writers share one function that opens, tags and closes the file and
// differ only in the layout and pixel callbacks they pass it. The other tests feed in files whose
// headers declare far more than their bytes hold, and check the list of patterns offered when
// opening an image.
constexpr int kWidth = 40;
// Neither side is a multiple of 16, so the tiled fixture gets partial tiles at both edges.
constexpr int kHeight = 24;

// The colour the fixtures hold at (x, y).
QRgb greyAt(int x, int y)
{
    // The mask matters only near the bottom right corner: (39, 23) gives 195 + 69 = 264, stored as
    // 8.
    const int v = (x * 5 + y * 3) & 255;
    return qRgb(v, v, v);
}

const QRgb kPalette[4] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255), qRgb(250, 240, 10)};

QRgb paletteAt(int x, int y)
{
    // Blocks of one colour are 3 pixels wide and 2 high: (7, 5) gives 2 + 2 = 4, which wraps to
    // entry 0, red. The pixel callback in paletteTiff repeats this expression to store the index,
    // so the two must change together.
    return kPalette[(x / 3 + y / 2) % 4];
}

QRgb colourAt(int x, int y)
{
    // With x up to 39 and y up to 23, red and green peak at 234 and 230 and need no mask; x * y
    // reaches 897 and does.
    return qRgb(x * 6, y * 10, (x * y) & 255);
}

// Writes a TIFF with libtiff: `tags` sets the layout, `write` the pixels.
bool writeTiff(const QString& path, const std::function<void(TIFF*)>& tags, const std::function<bool(TIFF*)>& write)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    // The layout has to be complete before the first pixel is written, because libtiff sizes its
    // strips or tiles from these tags.
    tags(tif);
    const bool ok = write(tif);
    // Closing writes out the directory and frees the handle, so it also runs when the pixel
    // callback failed; the result reports the callback alone.
    TIFFClose(tif);
    return ok;
}

bool writeRows(TIFF* tif, int samples, const std::function<uchar(int x, int y, int s)>& sample)
{
    // Set here because a tiled file has no strips. The 24 rows make four strips of 5 and a last
    // one of 4.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(5));
    // One byte per sample, so callers must have set 8 bits per sample.
    std::vector<uchar> row(size_t(kWidth * samples));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int s = 0; s < samples; ++s)
                row[size_t(x * samples + s)] = sample(x, y, s);
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

bool greyTiff(const QString& path)
{
    return writeTiff(
        path,
        [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        },
        [](TIFF* tif) { return writeRows(tif, 1, [](int x, int y, int) { return uchar(qRed(greyAt(x, y))); }); });
}

bool paletteTiff(const QString& path)
{
    return writeTiff(
        path,
        [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            // libtiff reads 2^bits values from each array, here 256, so the bits per sample are
            // set first. Entries 4 to 255 stay black and no pixel uses them.
            static std::vector<uint16_t> red(256), green(256), blue(256);
            for (int i = 0; i < 4; ++i) {
                // Colour maps hold 16-bit values; times 257 spreads 0..255 over the full range, so
                // 255 becomes 65535 and the high byte is still the original value.
                red[size_t(i)] = uint16_t(qRed(kPalette[i]) * 257);
                green[size_t(i)] = uint16_t(qGreen(kPalette[i]) * 257);
                blue[size_t(i)] = uint16_t(qBlue(kPalette[i]) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        },
        [](TIFF* tif) { return writeRows(tif, 1, [](int x, int y, int) { return uchar((x / 3 + y / 2) % 4); }); });
}

// RGB in 16 x 16 tiles: the image's right and bottom tiles are partly empty.
bool tiledTiff(const QString& path)
{
    return writeTiff(
        path,
        [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(16));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(16));
        },
        [](TIFF* tif) {
            std::vector<uchar> tile(16 * 16 * 3, 0);
            // Steps over 3 x 2 tiles; those starting at x = 32 or y = 16 hold only 8 columns or
            // rows of the image.
            for (int ty = 0; ty < kHeight; ty += 16)
                for (int tx = 0; tx < kWidth; tx += 16) {
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x) {
                            // Past the image's edge the last column or row is repeated, which
                            // keeps the padding defined without affecting the visible pixels.
                            const QRgb c = colourAt(qMin(tx + x, kWidth - 1), qMin(ty + y, kHeight - 1));
                            uchar* p = &tile[size_t((y * 16 + x) * 3)];
                            p[0] = uchar(qRed(c));
                            p[1] = uchar(qGreen(c));
                            p[2] = uchar(qBlue(c));
                        }
                    // The position is given in pixels, not as a tile number.
                    if (TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0)
                        return false;
                }
            return true;
        });
}

bool webp(const QString& path)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, colourAt(x, y));
    // Returns false if the toolkit has no WebP writer, which fails the test at its check of the
    // fixture.
    return image.save(path, "WEBP", 100);
}

class DesktopImageFormatsTest : public ImageFileFixture {};

TEST_F(DesktopImageFormatsTest, GreyPaletteTiledTiffAndWebpOpenWithTheirPixels)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        std::function<QRgb(int, int)> expected;
        int tolerance;  // per channel
        int fileType;
    } cases[] = {
        {"grey.tif", greyTiff, greyAt, 0, OvSourceImage::TiffFile},
        {"palette.tif", paletteTiff, paletteAt, 0, OvSourceImage::TiffFile},
        {"tiled.tif", tiledTiff, colourAt, 0, OvSourceImage::TiffFile},
        {"photo.webp", webp, colourAt, 6, OvSourceImage::NoFileType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.make(path));
        warnings_.clear();
        OvSourceImage image(path);
        ASSERT_TRUE(image.isValid()) << warnings_.join(' ').toStdString();
        EXPECT_EQ(image.fileType(), c.fileType);
        const QImage& full = image.fullImage();
        ASSERT_EQ(full.size(), QSize(kWidth, kHeight));
        EXPECT_EQ(full.format(), QImage::Format_RGBA8888);
        // Wrong pixels are counted so that a bad decode gives one failure, not hundreds. Alpha
        // must be exactly 255 whatever the tolerance.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb got = full.pixel(x, y), want = c.expected(x, y);
                if (qAbs(qRed(got) - qRed(want)) > c.tolerance || qAbs(qGreen(got) - qGreen(want)) > c.tolerance ||
                    qAbs(qBlue(got) - qBlue(want)) > c.tolerance || qAlpha(got) != 255)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DesktopImageFormatsTest, EveryTiffHasItsStripsCheckedAndHugeDeclarationsAreRefused)
{
    using namespace imagebombs;
    // A WebP (lossless) header declaring 16383 x 16383 and a TGA declaring
    // 30000 x 30000, each with a few bytes of data.
    QByteArray webpHeader("RIFF\0\0\0\0WEBPVP8L\0\0\0\0\x2f", 21);
    // The header stores each side less one in 14 bits, width lowest: 16382 stands for 16383. The
    // four bytes follow low byte first, as FE BF FF 0F.
    const quint32 sizes = quint32(16382) | (quint32(16382) << 14);
    for (int i = 0; i < 4; ++i)
        webpHeader.append(char((sizes >> (8 * i)) & 0xFF));
    webpHeader.append(QByteArray(40, '\x55'));
    QByteArray tga(18, '\0');
    tga[2] = 2;  // uncompressed true colour
    // Sides are 16-bit, low byte first: 30000 is 0x7530, stored as 30 75. At 3 bytes a pixel the
    // header claims 2.7 GB, against 300 bytes present.
    tga[12] = char(30000 & 0xFF);
    tga[13] = char(30000 >> 8);
    tga[14] = char(30000 & 0xFF);
    tga[15] = char(30000 >> 8);
    tga[16] = 24;
    tga.append(QByteArray(300, '\x20'));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // 4000 x 8000, every strip naming the same row.
        {"strips-grey.tif", oneStripTiff(4000, 8000, 8, 1, 1)},
        {"strips-palette.tif", oneStripTiff(4000, 8000, 8, 1, 3)},
        {"huge.webp", webpHeader},
        {"huge.tga", tga},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings_.clear();
        const QString path = write(c.name, c.bytes);
        QImage decoded;
        // The decode every route shares never gets to the pixels...
        EXPECT_NE(ToolkitImageReader::read(c.bytes, QByteArray(), decoded), ToolkitImageReader::Decoded);
        EXPECT_TRUE(decoded.isNull());
        // ... and File > Open tells the user once.
        OvSourceImage image(path);
        EXPECT_FALSE(image.isValid());
        // The count also covers the direct read above, which must not warn by itself.
        EXPECT_EQ(warnings_.size(), 1);
    }
}

TEST_F(DesktopImageFormatsTest, TheOpenFilterListsWhatTheToolkitReadsOnce)
{
    const QString filter = FileHandler::imageOpenFilter();
    const QString images = filter.section(QStringLiteral(";;"), 0, 0);
    // Takes what lies between the first bracket and the closing one, which must be the entry's
    // last character.
    QStringList patterns = images.mid(images.indexOf('(') + 1).chopped(1).split(' ');
    for (const char* wanted : {"*.png", "*.jpg", "*.tif", "*.tiff", "*.webp", "*.tga"})
        EXPECT_EQ(patterns.count(QString::fromLatin1(wanted)), 1) << wanted;
    // The result is the number of patterns removed, so this covers the whole list. It must follow
    // the loop, since removing duplicates first would hide them from the counts.
    EXPECT_EQ(patterns.removeDuplicates(), 0);
}

}  // namespace
