#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "formats/RgbaFileIo.h"
#include "model/DocumentHooks.h"

#include "FakeZembra.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

#include <atomic>
#include <memory>

namespace {

// GoogleTest builds a new fixture object for each test, so the folder and both lists start empty.
// The model instance and the hooks outlive the fixture and have to be set and cleared by hand.
class OvSourceImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakezembra::reset();
        // The model is a shared instance, so a factor left by an earlier test would change the
        // working image sizes here.
        GmModel::instance()->setResolution(1);
        DocumentHooks::setWarningHook([this](const QString&, const QString& text) { warnings_.append(text); });
        // Both strings are kept in one entry, joined by a bar, so a failed emptiness check stands
        // for either part.
        DocumentHooks::setInternalErrorHook([this](const QString& c, const QString& e) { errors_.append(c + "|" + e); });
    }
    void TearDown() override
    {
        // The hooks capture this, so they must be emptied before the fixture is destroyed; a later
        // warning would otherwise append to a dead list.
        DocumentHooks::setWarningHook({});
        DocumentHooks::setInternalErrorHook({});
        // Also covers a test that a fatal assertion ended before it could restore the factor
        // itself.
        GmModel::instance()->setResolution(1);
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Deletes the folder with the written files when the fixture goes, which is why images are
    // loaded by full path through path().
    QTemporaryDir dir_;
    QStringList warnings_;
    QStringList errors_;
};

// A w x h R, G, B, A word buffer with distinct values per pixel and channel.
std::vector<quint16> words(int w, int h, bool varyAlpha)
{
    // The cast comes before the multiplication so that the product is formed as size_t. Rows have
    // no padding, so a row takes w * 8 bytes: 40 for the 5 pixel wide buffers and 320 for the 40
    // pixel ones.
    std::vector<quint16> out(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // Values wrap at 65536. Pixel 1 gives 978, 3333, 65522 and, with varying alpha, 4099;
        // pixel 0 then has alpha 0, which gives the tests one fully transparent pixel.
        out[4 * i] = quint16(i * 977 + 1);
        out[4 * i + 1] = quint16(i * 3331 + 2);
        out[4 * i + 2] = quint16(65535 - i * 13);
        out[4 * i + 3] = varyAlpha ? quint16(i * 4099) : 65535;
    }
    return out;
}

// Alpha alternates like a chessboard: 255 where x + y is odd, 80 where it is even. Pixel (1, 1) is
// 15, 31, 1 with alpha 80. No pixel is fully transparent, so every colour can be compared after
// premultiplying.
QImage bytesImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(x * 15 % 256, y * 31 % 256, (x * y) % 256, (x + y) % 2 ? 255 : 80));
    return image;
}

// False covers both a failed open and a short write. The file object closes on return, so the
// bytes are on disk before a test loads the path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns void because a fatal assertion needs a void function. Such a failure leaves just this
// helper, and the caller runs on without the file.
void writeRgbTiff16(const QString& path, int w, int h)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
    // Three samples and no alpha: the loader has to supply the fourth channel itself, which the
    // callers check as 65535.
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Interleaved samples let one buffer of w * 3 words serve as a complete scanline.
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<quint16> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        // x counts samples, not pixels. The largest picture used, 40 x 30, ends at 29 * 1000 + 119
        // * 7 = 29833, so no value wraps.
        for (int x = 0; x < w * 3; ++x)
            row[size_t(x)] = quint16(y * 1000 + x * 7);
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    // Closing writes out the TIFF directory; the file can't be read back before that.
    TIFFClose(tif);
}

// Gives the four words of pixel (x, y). The image must have a 16-bit master, the position isn't
// checked, and the pointer lasts no longer than the image's pixels.
const quint16* word(const OvSourceImage& image, int x, int y)
{
    const PixelView& v = image.view16();
    // rowBytes counts bytes, so the row is found through a byte pointer before the step of four
    // words per pixel.
    return reinterpret_cast<const quint16*>(static_cast<const uchar*>(v.pixels) + y * v.rowBytes) + 4 * x;
}

TEST_F(OvSourceImageTest, FilesLoadAsTheRightKinds)
{
    const std::vector<quint16> rgba16 = words(5, 3, true);
    QByteArray png16, png8, tiff8;
    ASSERT_TRUE(RgbaFileIo::writePng(rgba16.data(), 5, 3, 40, 16, png16));
    const QImage narrow = bytesImage(6, 4);
    ASSERT_TRUE(RgbaFileIo::writePng(narrow.constBits(), 6, 4, narrow.bytesPerLine(), 8, png8));
    ASSERT_TRUE(RgbaFileIo::writeTiff(narrow.constBits(), 6, 4, narrow.bytesPerLine(), 8, tiff8));
    ASSERT_TRUE(writeFile(path("rgba16.png"), png16));
    ASSERT_TRUE(writeFile(path("rgba8.png"), png8));
    ASSERT_TRUE(writeFile(path("rgba8.tif"), tiff8));
    // This layout has no alpha, so the saved PNG tests the 16-bit route where opacity must be
    // filled in.
    QImage rgb16(4, 2, QImage::Format_RGBX64);
    rgb16.fill(QColor::fromRgba64(1000, 2000, 3000));
    ASSERT_TRUE(rgb16.save(path("rgb16.png"), "PNG"));
    writeRgbTiff16(path("rgb16.tif"), 3, 2);

    // The expected numbers: kind 1 is a 16-bit master and 0 an 8-bit one, format 2 goes with the
    // former and 1 with the latter, and type 1 is PNG and 2 is TIFF.
    struct Case {
        const char* file;
        int kind, format, type, width;
    } cases[] = {
        {"rgba16.png", 1, 2, 1, 5}, {"rgb16.png", 1, 2, 1, 4}, {"rgba8.png", 0, 1, 1, 6},
        {"rgb16.tif", 1, 2, 2, 3},  {"rgba8.tif", 0, 1, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OvSourceImage image(path(c.file));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.masterKind(), c.kind);
        EXPECT_EQ(image.pixelFormat(), c.format);
        EXPECT_EQ(image.fileType(), c.type);
        EXPECT_EQ(image.fullImage().width(), c.width);
        EXPECT_EQ(image.displayPixmap().width(), c.width);
    }
    OvSourceImage rgba(path("rgba16.png"));
    // Pixel i sits at column i % 5 and row i / 5. The exact match shows that 16-bit PNG colours
    // aren't altered, not even under partial or zero alpha.
    for (int i = 0; i < 15; ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(word(rgba, i % 5, i / 5)[c], rgba16[size_t(4 * i + c)]);
    OvSourceImage rgb(path("rgb16.png"));
    EXPECT_EQ(word(rgb, 3, 1)[0], 1000);
    EXPECT_EQ(word(rgb, 3, 1)[3], 65535);
    OvSourceImage tiff(path("rgb16.tif"));
    // Channel 2 of pixel (2, 1) is sample 2 * 3 + 2 = 8 of row 1, hence 1056.
    EXPECT_EQ(word(tiff, 2, 1)[2], 1000 + 8 * 7);
    EXPECT_EQ(word(tiff, 2, 1)[3], 65535);
    EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(OvSourceImageTest, UnreadableFileStaysInvalidAndTellsTheUser)
{
    // A correct 8-byte PNG signature followed by 10 bytes of text: the file is recognised as PNG
    // by its start, yet holds no chunk that can be decoded.
    ASSERT_TRUE(writeFile(path("junk.png"), QByteArray("\x89PNG\r\n\x1a\nnot really", 18)));
    OvSourceImage image(path("junk.png"));
    EXPECT_FALSE(image.isValid());
    // Fatal, because the next checks index the first entry.
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].startsWith("Sorry - could not open file " + path("junk.png") + "\n\n"));
    EXPECT_TRUE(warnings_[0].contains("applying the Orvane 3 filter there."));
    EXPECT_EQ(image.checksum(), 0);
}

// A decode whose cancel flag is set ends as cancelled through every reader
// (own 16-bit PNG and TIFF, own 8-bit TIFF, the toolkit's PNG and JPEG):
// no image, no box. The same files decode without the flag.
TEST_F(OvSourceImageTest, ACancelledDecodeEndsOnEveryRouteWithoutABox)
{
    const std::vector<quint16> rgba16 = words(40, 30, true);
    const QImage narrow = bytesImage(40, 30);
    QByteArray png16, png8, tiff8;
    ASSERT_TRUE(RgbaFileIo::writePng(rgba16.data(), 40, 30, 320, 16, png16));
    ASSERT_TRUE(RgbaFileIo::writePng(narrow.constBits(), 40, 30, narrow.bytesPerLine(), 8, png8));
    ASSERT_TRUE(RgbaFileIo::writeTiff(narrow.constBits(), 40, 30, narrow.bytesPerLine(), 8, tiff8));
    ASSERT_TRUE(writeFile(path("rgba16.png"), png16));
    ASSERT_TRUE(writeFile(path("rgba8.png"), png8));
    ASSERT_TRUE(writeFile(path("rgba8.tif"), tiff8));
    writeRgbTiff16(path("rgb16.tif"), 40, 30);
    ASSERT_TRUE(narrow.convertToFormat(QImage::Format_RGB32).save(path("photo.jpg"), "JPEG"));

    for (const char* file : {"rgba16.png", "rgba8.png", "rgb16.tif", "rgba8.tif", "photo.jpg"}) {
        SCOPED_TRACE(file);
        // One flag stays clear and one is set from the start, so the cancel doesn't depend on
        // timing.
        const std::atomic<bool> go{false}, stop{true};
        const DecodedImageFile decoded = OvSourceImage::decodeFile(path(file), &go);
        ASSERT_EQ(decoded.outcome, DecodedImageFile::Decoded);
        // A 16-bit decode carries its size in pixels, the others in the QImage; wide tells which
        // one is filled.
        EXPECT_EQ(decoded.wide ? decoded.pixels.width : decoded.image.width(), 40);
        DecodedImageFile cancelled = OvSourceImage::decodeFile(path(file), &stop);
        EXPECT_EQ(cancelled.outcome, DecodedImageFile::Cancelled);
        EXPECT_TRUE(cancelled.image.isNull());
        // The result is moved into the image, so its fields are checked beforehand. Building an
        // image from a cancelled result must give an invalid one without loading the file again.
        OvSourceImage image(path(file), std::move(cancelled));
        EXPECT_FALSE(image.isValid());
    }
    EXPECT_TRUE(warnings_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
}

// The document's images made from copies prepared on the loading thread
// equal those made on the main thread (the image from the file, then its
// copy for the cut-out): kinds, every master and display byte, the display
// pixmap; each owns its pixels. A cancel ends the preparation as cancelled.
TEST_F(OvSourceImageTest, CopiesPreparedOffTheMainThreadEqualTheMainThreadOnes)
{
    const std::vector<quint16> rgba16 = words(40, 30, true);
    const QImage narrow = bytesImage(40, 30);
    QByteArray png16, png8;
    ASSERT_TRUE(RgbaFileIo::writePng(rgba16.data(), 40, 30, 320, 16, png16));
    ASSERT_TRUE(RgbaFileIo::writePng(narrow.constBits(), 40, 30, narrow.bytesPerLine(), 8, png8));
    ASSERT_TRUE(writeFile(path("rgba16.png"), png16));
    ASSERT_TRUE(writeFile(path("rgba8.png"), png8));
    writeRgbTiff16(path("rgb16.tif"), 40, 30);
    ASSERT_TRUE(narrow.convertToFormat(QImage::Format_RGB32).save(path("photo.jpg"), "JPEG"));

    // Collects the visible bytes of each row and leaves out padding, so two buffers with different
    // strides but equal pixels compare as equal.
    auto bytesOf = [](const PixelView& view, int pixelBytes) {
        QByteArray bytes;
        for (int y = 0; y < view.height; ++y)
            bytes.append(static_cast<const char*>(view.pixels) + size_t(y) * size_t(view.rowBytes),
                         view.width * pixelBytes);
        return bytes;
    };
    // A fatal check in this lambda returns from the lambda alone; the loop over the files goes on.
    auto expectSame = [&](const OvSourceImage& a, const OvSourceImage& b) {
        ASSERT_TRUE(a.isValid());
        ASSERT_TRUE(b.isValid());
        EXPECT_EQ(a.masterKind(), b.masterKind());
        EXPECT_EQ(a.pixelFormat(), b.pixelFormat());
        EXPECT_EQ(a.fileType(), b.fileType());
        EXPECT_EQ(a.fileName(), b.fileName());
        EXPECT_EQ(bytesOf(a.view8(), 4), bytesOf(b.view8(), 4));
        // The 8-bit view is compared for both kinds, the 16-bit view just where the master is
        // 16-bit.
        if (a.masterKind() == OvSourceImage::Master16) {
            EXPECT_EQ(bytesOf(a.view16(), 8), bytesOf(b.view16(), 8));
        }
        EXPECT_EQ(a.fullImage(), b.fullImage());
        EXPECT_EQ(a.fullImage().format(), b.fullImage().format());
        EXPECT_EQ(a.displayPixmap().toImage(), b.displayPixmap().toImage());
    };

    for (const char* file : {"rgba16.png", "rgb16.tif", "rgba8.png", "photo.jpg"}) {
        SCOPED_TRACE(file);
        const QString name = path(file);
        OvSourceImage mainSource(name);
        // The reference for the cut-out is a copy of the loaded image, not a second load.
        OvSourceImage mainCutout(mainSource);

        const std::atomic<bool> go{false};
        DecodedImageFile decoded = OvSourceImage::decodeFile(name, &go);
        // Works on decoded in place and returns the data for the second image, so both outcomes
        // are checked before the two are moved into images.
        DecodedImageFile cutout = OvSourceImage::prepareDocumentCopies(decoded, OvSourceImage::pixmapFormats(), &go);
        ASSERT_EQ(decoded.outcome, DecodedImageFile::Decoded);
        ASSERT_EQ(cutout.outcome, DecodedImageFile::Decoded);
        OvSourceImage source(name, std::move(decoded));
        OvSourceImage copy(name, std::move(cutout));
        expectSame(source, mainSource);
        expectSame(copy, mainCutout);
        // Equal bytes at different addresses: with a shared buffer, writing the cut-out would
        // change the source as well.
        EXPECT_NE(source.view8().pixels, copy.view8().pixels);
        if (source.masterKind() == OvSourceImage::Master16) {
            EXPECT_NE(source.view16().pixels, copy.view16().pixels);
        }

        const std::atomic<bool> stop{true};
        // Decoded with the clear flag, so the set flag meets the preparation and not the decoding.
        DecodedImageFile again = OvSourceImage::decodeFile(name, &go);
        const DecodedImageFile none = OvSourceImage::prepareDocumentCopies(again, OvSourceImage::pixmapFormats(), &stop);
        EXPECT_EQ(again.outcome, DecodedImageFile::Cancelled);
        EXPECT_NE(none.outcome, DecodedImageFile::Decoded);
        // A cancelled preparation also empties the decoded input, so a caller can't go on with
        // half-prepared pixels.
        EXPECT_TRUE(again.pixels.pixels.empty() && again.image.isNull() && again.display.empty());
    }
    EXPECT_TRUE(warnings_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(OvSourceImageTest, WorkingImageIsBuiltByTheEngineScaler)
{
    // Neither side divides evenly by 4, which shows the rounding up: (1001 + 3) / 4 = 251 and (750
    // + 3) / 4 = 188.
    QImage flat(1001, 750, QImage::Format_RGBA8888);
    flat.fill(QColor(10, 200, 30, 255));
    OvSourceImage image(flat, QStringLiteral("flat"));
    // The scale factor comes from the model, so the image needs one before its working image is
    // requested.
    image.setModel(GmModel::instance());
    GmModel::instance()->setResolution(4);
    const QImage working = image.workspaceImage();
    EXPECT_EQ(working.size(), QSize(251, 188));
    const auto calls = fakezembra::scaleCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dstWidth, 251);
    EXPECT_EQ(calls[0].dstHeight, 188);
    EXPECT_EQ(calls[0].srcWidth, 1001);
    EXPECT_EQ(calls[0].srcHeight, 750);
    EXPECT_EQ(calls[0].srcFormat, 1);
    // The last pixel of a single-colour picture shows that scaling filled the result right to its
    // corner.
    EXPECT_EQ(working.pixelColor(250, 187), QColor(10, 200, 30, 255));
    EXPECT_EQ(image.workspacePixmap().size(), QSize(251, 188));

    GmModel::instance()->setResolution(1);
    image.prepareWorkspaceImage();
    // At factor 1 the working image shares the full image's buffer; the same address means neither
    // scaling nor a copy took place.
    EXPECT_EQ(image.workspaceImage().constBits(), image.fullImage().constBits());
}

TEST_F(OvSourceImageTest, DisplayCopyOfSixteenBitMasters)
{
    // Here 32768 stands for full intensity. 16384 is exactly half, 127.5 of 255, and has to show
    // as 127, so the conversion cuts off instead of rounding.
    std::vector<quint16> fifteen = {32768, 16384, 0, 32768};
    OvSourceImage* fromPlugIn = OvSourceImage::fromPlugInPixels16(PixelView{1, 1, fifteen.data(), 8}, "doc");
    EXPECT_EQ(fromPlugIn->pixelFormat(), 3);
    EXPECT_EQ(fromPlugIn->fullImage().pixelColor(0, 0), QColor(255, 127, 0, 255));
    // The factory hands over ownership, so the caller deletes the image.
    delete fromPlugIn;

    // The same colours in the full 16-bit range, where 65535 is the top; 32767 also shows as 127.
    std::vector<quint16> full = {65535, 32767, 0, 65535};
    QByteArray png;
    ASSERT_TRUE(RgbaFileIo::writePng(full.data(), 1, 1, 8, 16, png));
    ASSERT_TRUE(writeFile(path("one.png"), png));
    OvSourceImage loaded(path("one.png"));
    EXPECT_EQ(loaded.fullImage().pixelColor(0, 0), QColor(255, 127, 0, 255));
    const ZeImageBlock block = loaded.engineImage();
    EXPECT_EQ(block.format, 2);
    EXPECT_EQ(block.rowBytes, 8);
}

TEST_F(OvSourceImageTest, SavedFilesReadBackAsTheSamePicture)
{
    const std::vector<quint16> rgba16 = words(5, 3, true);
    QByteArray png;
    ASSERT_TRUE(RgbaFileIo::writePng(rgba16.data(), 5, 3, 40, 16, png));
    ASSERT_TRUE(writeFile(path("in16.png"), png));
    OvSourceImage wide(path("in16.png"));
    OvSourceImage narrow(bytesImage(6, 4), "narrow");

    struct Case {
        OvSourceImage* image;
        int type;
        const char* out;
        int tolerance;  // TIFF colours pass through premultiplication
    } cases[] = {
        {&wide, 1, "out16.png", 0}, {&wide, 2, "out16.tif", 64}, {&narrow, 1, "out8.png", 0}, {&narrow, 2, "out8.tif", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Name and type are both set before saving, since save() takes no arguments.
        c.image->setFileName(path(c.out));
        c.image->setFileType(c.type);
        ASSERT_TRUE(c.image->save());
        OvSourceImage back(path(c.out));
        ASSERT_TRUE(back.isValid());
        ASSERT_EQ(back.masterKind(), c.image->masterKind());
        const bool is16 = c.image->masterKind() == 1;
        const PixelView& a = is16 ? c.image->view16() : c.image->view8();
        const PixelView& b = is16 ? back.view16() : back.view8();
        ASSERT_EQ(a.width, b.width);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                // Counts down so that alpha is compared before the colours, which may be skipped.
                // The tolerance covers rounding of premultiplied values: at alpha 80 one stored
                // step is worth about 3.2, so half a step comes back within 2; at the smallest
                // 16-bit alpha, 4099, a step is worth about 16, well within 64.
                for (int ch = 3; ch >= 0; --ch) {
                    const int va = is16 ? word(*c.image, x, y)[ch] : static_cast<const uchar*>(a.pixels)[y * a.rowBytes + 4 * x + ch];
                    const int vb = is16 ? word(back, x, y)[ch] : static_cast<const uchar*>(b.pixels)[y * b.rowBytes + 4 * x + ch];
                    const int alpha = is16 ? word(*c.image, x, y)[3] : static_cast<const uchar*>(a.pixels)[y * a.rowBytes + 4 * x + 3];
                    if (alpha == 0 && ch < 3)
                        continue;  // no colour survives full transparency
                    ASSERT_LE(std::abs(va - vb), c.tolerance) << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

TEST_F(OvSourceImageTest, TiffIsUncompressedRgbaWithAssociatedAlpha)
{
    OvSourceImage narrow(bytesImage(6, 4), "narrow");
    narrow.setFileName(path("check.tif"));
    narrow.setFileType(2);
    ASSERT_TRUE(narrow.save());
    TIFF* tif = TIFFOpen(QFile::encodeName(path("check.tif")).constData(), "r");
    ASSERT_NE(tif, nullptr);
    uint16_t samples = 0, bits = 0, compression = 0, count = 0, photometric = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The array belongs to the TIFF handle and is valid until it is closed, so it is read before
    // TIFFClose.
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra));
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(compression, COMPRESSION_NONE);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(extra[0], EXTRASAMPLE_ASSOCALPHA);
    // Colour is stored premultiplied; pixel (1, 1) is partly transparent.
    std::vector<uchar> row(size_t(TIFFScanlineSize(tif)));
    // Reads row 1; pixel 1 starts at byte 4 of it, so row[4 + 1] is its green.
    TIFFReadScanline(tif, row.data(), 1, 0);
    const QColor straight = bytesImage(6, 4).pixelColor(1, 1);
    EXPECT_EQ(row[4 + 3], straight.alpha());
    // Rounded to nearest: green 31 at alpha 80 gives (2480 + 127) / 255 = 10 in the file, against
    // 31 if it were stored straight.
    EXPECT_EQ(row[4 + 1], (straight.green() * straight.alpha() + 127) / 255);
    TIFFClose(tif);
}

TEST_F(OvSourceImageTest, FifteenBitImagesSaveAsFullRangeSixteenBit)
{
    // Two pixels in one row of 16 bytes. Stretching from 32768 to 65535 cuts off fractions: 16384
    // becomes 32767 and 1 stays 1, as 1.99997 is cut.
    std::vector<quint16> fifteen = {32768, 16384, 0, 32768, 1, 2, 3, 32768};
    std::unique_ptr<OvSourceImage> image(OvSourceImage::fromPlugInPixels16(PixelView{2, 1, fifteen.data(), 16}, "doc"));
    image->setFileName(path("fifteen.png"));
    EXPECT_FALSE(image->save());  // file type 0 writes nothing
    EXPECT_FALSE(QFile::exists(path("fifteen.png")));
    image->setFileType(1);
    ASSERT_TRUE(image->save());
    OvSourceImage back(path("fifteen.png"));
    // The 15-bit format 3 has become format 2, so the file no longer tells that the image had the
    // shorter range.
    ASSERT_EQ(back.pixelFormat(), 2);
    EXPECT_EQ(word(back, 0, 0)[0], 65535);
    EXPECT_EQ(word(back, 0, 0)[1], 32767);
    EXPECT_EQ(word(back, 1, 0)[0], 1);
}

TEST_F(OvSourceImageTest, SavedMapRoundTripsPixelExact)
{
    std::vector<quint16> fifteen = {32768, 16384, 0, 32768, 1, 2, 3, 4};
    // The last pixel has colour under alpha 0, which would be lost if the map held premultiplied
    // values.
    std::vector<uchar> bytes = {1, 2, 3, 4, 250, 251, 252, 0};
    // One image for each master kind 0, 1 and 2; the names label a failure and must come back too.
    std::unique_ptr<OvSourceImage> images[] = {
        std::unique_ptr<OvSourceImage>(new OvSourceImage(bytesImage(6, 4), "kind0")),
        std::unique_ptr<OvSourceImage>(OvSourceImage::fromPlugInPixels16(PixelView{2, 1, fifteen.data(), 16}, "kind1")),
        std::unique_ptr<OvSourceImage>(OvSourceImage::fromPlugInPixels8(PixelView{2, 1, bytes.data(), 8}, "kind2")),
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image->fileName().toStdString());
        OvSourceImage back(image->toVariant());
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.fileName(), image->fileName());
        EXPECT_EQ(back.masterKind(), image->masterKind());
        EXPECT_EQ(back.pixelFormat(), image->pixelFormat());
        // The file type isn't restored: the image counts as not yet tied to a file format, and
        // save() refuses type 0.
        EXPECT_EQ(back.fileType(), 0);
        EXPECT_EQ(back.fullImage(), image->fullImage());
        EXPECT_EQ(back.checksum(), image->checksum());
        if (image->masterKind() == 1) {
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(word(back, i / 4, 0)[i % 4], fifteen[size_t(i)]);
        }
    }
}

TEST_F(OvSourceImageTest, DamagedMapsGiveInvalidImages)
{
    // Each damaged map starts as a copy of this good one and differs in the entries named below
    // it; changing a copy leaves the good map alone.
    QVariantMap good = OvSourceImage(bytesImage(2, 2), "x").toVariant().toMap();
    QVariantMap garbage16 = good;
    garbage16["imageMaster_"] = 1;
    garbage16["format_"] = 2;
    // The signature and the start of the first chunk, cut off after its name. The length is given
    // because the bytes contain zeros that would end a plain string.
    garbage16["imageImage_"] = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QVariantMap missing = good;
    missing.remove("imageImage_");
    QVariantMap empty8 = good;
    empty8["imageMaster_"] = 2;
    empty8["imageImage_"] = QByteArray();
    QVariantMap zeroSize = good;
    zeroSize["imageImage_"] = QImage();
    QVariantMap unknownKind = good;
    unknownKind["imageMaster_"] = 7;
    QVariantMap wrongFormat = good;
    // Format 3 belongs to 16-bit masters, so it contradicts this map's 8-bit kind.
    wrongFormat["format_"] = 3;
    for (const QVariantMap& map : {garbage16, missing, empty8, zeroSize, unknownKind, wrongFormat}) {
        // Braces are needed: with round brackets the line would declare a function that takes a
        // QVariant named map.
        OvSourceImage image{QVariant(map)};
        EXPECT_FALSE(image.isValid());
        EXPECT_EQ(image.checksum(), 0);
        EXPECT_EQ(image.engineImage().pixels, nullptr);
        EXPECT_TRUE(image.workspaceImage().isNull());
    }
    // Without kind and format entries the map is read as kind 0 with format 1, while a wrong value
    // in either makes the image invalid.
    QVariantMap plain = good;
    plain.remove("imageMaster_");
    plain.remove("format_");
    OvSourceImage restored{QVariant(plain)};
    EXPECT_TRUE(restored.isValid());
    EXPECT_EQ(restored.masterKind(), 0);
    EXPECT_EQ(restored.pixelFormat(), 1);
}

TEST_F(OvSourceImageTest, CheckValueCoversTheStartOfTheTopRow)
{
    QImage a = bytesImage(8, 3);
    QImage b = a;
    // Pixel (7, 0) takes bytes 28 to 31 of the top row, and the next change is in row 2, so
    // neither touches the checked bytes.
    b.setPixelColor(7, 0, QColor(1, 2, 3));  // beyond the first 8 bytes
    b.setPixelColor(0, 2, QColor(1, 2, 3));
    QImage c = a;
    // Pixel (1, 0) takes bytes 4 to 7, the second half of the checked range.
    c.setPixelColor(1, 0, QColor(99, 2, 3));  // inside them
    OvSourceImage ia(a, "a"), ib(b, "b"), ic(c, "c");
    const quint16 expected = quint16(qChecksum(reinterpret_cast<const char*>(a.constBits()), 8) ^ 3 ^ 8);
    EXPECT_EQ(ia.checksum(), expected);
    EXPECT_EQ(ib.checksum(), ia.checksum());
    EXPECT_NE(ic.checksum(), ia.checksum());
}

TEST_F(OvSourceImageTest, CopiesOwnTheirPixels)
{
    // The plug-in image reads this buffer in place, so the buffer has to outlive it; the copy has
    // pixels of its own.
    std::vector<uchar> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    std::unique_ptr<OvSourceImage> plugIn(OvSourceImage::fromPlugInPixels8(PixelView{2, 1, bytes.data(), 8}, "p"));
    OvSourceImage copy(*plugIn);
    ASSERT_TRUE(copy.isValid());
    EXPECT_NE(copy.view8().pixels, plugIn->view8().pixels);
    bytes[0] = 77;
    EXPECT_EQ(static_cast<const uchar*>(copy.view8().pixels)[0], 1);
    EXPECT_TRUE(copy.copyPixelsFrom(*plugIn));
    // The 77 arrives through plugIn, which sees the change made in the buffer, and reaches the
    // copy only when the pixels are copied again.
    EXPECT_EQ(static_cast<const uchar*>(copy.view8().pixels)[0], 77);
    OvSourceImage other(bytesImage(2, 1), "other");
    EXPECT_FALSE(copy.copyPixelsFrom(other));  // different kind
}

// A cut-out written into the image shows premultiplied exactly as the
// toolkit would show it, every alpha over more rows than one band, and a
// pixmap someone still holds keeps its pixels when the next cut-out comes.
TEST_F(OvSourceImageTest, WrittenPixelsShowPremultipliedAndLeaveHeldPixmapsAlone)
{
    OvSourceImage image(bytesImage(256, 130), "cut");
    ASSERT_TRUE(image.isValid());
    auto write = [&](int salt) {
        // The block points at the image's own pixels, so the loop below writes straight into them.
        const ZeImageBlock b = image.engineOutputImage();
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                uchar* p = static_cast<uchar*>(b.pixels) + y * b.rowBytes + 4 * x;
                p[0] = uchar(x + salt);
                p[1] = uchar(y * 7 + salt);
                p[2] = uchar(x * y);
                // Along a row alpha moves in steps of 3, which shares no factor with 256, so 256
                // columns reach every alpha value.
                p[3] = uchar(x * 3 + y + salt);
            }
        // Announces the direct writes; the display pixmap is brought up to date from here, so it
        // must follow the last write.
        image.pixelsWritten();
    };
    auto shownRight = [&] {
        return image.displayPixmap().toImage() ==
               image.fullImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    write(0);
    EXPECT_TRUE(shownRight());
    const QPixmap held = image.displayPixmap();
    // copy() forces separate memory. Without it the reference could share the held pixmap's buffer
    // and change along with it, hiding the error looked for.
    const QImage heldPixels = held.toImage().copy();
    write(1);
    EXPECT_TRUE(shownRight());
    EXPECT_TRUE(held.toImage() == heldPixels);
    write(2);
    EXPECT_TRUE(shownRight());
}

}  // namespace

// A working image made on the loading thread is the one the window's thread
// takes at that factor, without scaling again; at another factor it is
// dropped and the image scaled as always. Either way the working image is
// the full image's scaling at the document's factor: 16-bit and 8-bit files.
TEST_F(OvSourceImageTest, AWorkingImageMadeWhileLoadingIsTakenOnlyAtItsFactor)
{
    // Odd sizes, so that every factor used here except 2 on the height has to round up.
    const int w = 37, h = 22;
    const std::vector<quint16> wide = words(w, h, false);
    QByteArray png16;
    ASSERT_TRUE(RgbaFileIo::writePng(wide.data(), w, h, w * 8, 16, png16));
    ASSERT_TRUE(writeFile(path("wide.png"), png16));
    ASSERT_TRUE(bytesImage(w, h).save(path("narrow.png")));
    struct Row {
        const char* file;
        int prepared;
        int documentFactor;
    };
    // The rows cover a matching factor for both file kinds, a mismatch in either direction, and
    // factor 1, for which no working image is prepared.
    for (const Row& row : {Row{"wide.png", 2, 2}, Row{"wide.png", 4, 2}, Row{"narrow.png", 4, 4},
                           Row{"narrow.png", 2, 8}, Row{"narrow.png", 1, 2}}) {
        SCOPED_TRACE(std::string(row.file) + " prepared at " + std::to_string(row.prepared) + ", opened at " +
                     std::to_string(row.documentFactor));
        DecodedImageFile decoded = OvSourceImage::decodeFile(path(row.file));
        ASSERT_EQ(decoded.outcome, DecodedImageFile::Decoded);
        OvSourceImage::prepareDocumentCopies(decoded, OvSourceImage::pixmapFormats());
        OvSourceImage::prepareWorkingImage(decoded, row.prepared);
        EXPECT_EQ(decoded.working.isNull(), row.prepared == 1);
        GmModel::instance()->setResolution(row.documentFactor);
        // The reference: the same file loaded and scaled in the ordinary way at the document's
        // factor.
        OvSourceImage plain(path(row.file));
        plain.setModel(GmModel::instance());
        const QImage expected = plain.workspaceImage();
        // Sizes round up: 37 x 22 gives 19 x 11 at factor 2, 10 x 6 at 4 and 5 x 3 at 8.
        ASSERT_EQ(expected.size(), QSize((w + row.documentFactor - 1) / row.documentFactor,
                                         (h + row.documentFactor - 1) / row.documentFactor));

        // Clears the scaling calls made for the reference, so the count below belongs to the
        // prepared image alone.
        fakezembra::reset();
        OvSourceImage image(path(row.file), std::move(decoded));
        image.setModel(GmModel::instance());
        const QImage working = image.workspaceImage();
        // No call means the prepared image was taken; one call means it was dropped and the
        // scaling done anew.
        EXPECT_EQ(fakezembra::scaleCalls().size(), row.prepared == row.documentFactor ? 0u : 1u);
        EXPECT_EQ(working, expected);
        EXPECT_EQ(image.workspacePixmap().size(), expected.size());
        GmModel::instance()->setResolution(1);
    }
}
