// Damaged image files that declare huge sizes: refused before the pixels
// are allocated, and over the pixel cap with their own message. Whole files
// the computer cannot hold comfortably: refused by the memory rule, with the
// size and the memory they would need.
#include "formats/ImageMemoryBudget.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "files/ImageReceiver.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"
#include "model/OvSourceImage.h"
#include "dialogs/OvDialogs.h"

#include "EncodedImage.h"
#include "ImageBombs.h"
#include "ImageFileFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>


namespace {

using namespace imagebombs;

// Gives damaged, oversized and whole image files to the format readers, to the OvSourceImage
// loader and to a drop, and checks how each one answers. The readers tell two failures apart: they
// return false for unreadable data and throw ImageTooLarge for a size over the cap, while the
// loader turns both into a single warning. Where the refusal must come before the pixels are
// allocated, peak memory is read before and after. A second fixture builds on this one and sets a
// small physical memory, so that modest images meet the memory rule.
class ImageFileLimitsTest : public ImageFileFixture {};

TEST_F(ImageFileLimitsTest, ShortFilesFailBeforeTheirPixelsAreAllocated)
{
    // 1.9 GB of 16-bit pixels declared, 48 bytes present.
    const QByteArray tiff = shortTiff(12074, 19789, 16, 4);
    // Guards the test data: were the file to hold more than these few bytes, it would no longer
    // show a refusal of missing pixels.
    ASSERT_EQ(tiff.size(), 202);
    const QString tiffPath = write("short.tif", tiff);
    const QString pngPath = write("short.png", shortPng(12074, 19789, 16));
    // Taken after both files are built, so that making them does not count against the limit.
    const qint64 before = peakResident();
    Rgba16Buffer wide;
    // 12074 x 19789 is about 239 million pixels, under the cap of 500 million. The readers
    // therefore return false here and do not throw.
    EXPECT_FALSE(RgbaFileIo::readTiff16(tiffPath, wide));
    QFile png(pngPath);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_FALSE(RgbaFileIo::readPng16(png.readAll(), wide));
    QImage narrow;
    EXPECT_FALSE(RgbaFileIo::readTiff8(write("short8.tif", shortTiff(12074, 19789, 8, 4)), narrow));
    EXPECT_LT(peakResident() - before, 64 * kMegabyte);
    // Neither failed 16-bit read may leave a buffer behind.
    EXPECT_TRUE(wide.pixels.empty());
}

TEST_F(ImageFileLimitsTest, FilesOverThePixelCapAreRefusedAsTooLarge)
{
    const QString tiff8 = write("big8.tif", shortTiff(40000, 30000, 8, 4));
    const QString tiff16 = write("big16.tif", shortTiff(40000, 30000, 16, 4));
    const QString png8 = write("big8.png", shortPng(40000, 30000, 8));
    QImage narrow;
    Rgba16Buffer wide;
    // 40000 x 30000 is 1.2 billion pixels, over the cap of 500 million. The files are as short as
    // in the test above, so the throw shows that the size is judged before the missing data is
    // noticed.
    EXPECT_THROW(RgbaFileIo::readTiff8(tiff8, narrow), ImageTooLarge);
    EXPECT_THROW(RgbaFileIo::readTiff16(tiff16, wide), ImageTooLarge);
    QFile png(png8);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_THROW(RgbaFileIo::readPng8(png.readAll(), narrow), ImageTooLarge);
}

TEST_F(ImageFileLimitsTest, LoaderTellsTheUserTheImageIsTooLarge)
{
    // Each under 200 KB; decoded as declared they would take 0.1 to 2 GB.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* limit;  // the cap the message names; null: refused as unreadable
    } cases[] = {
        {"cap.jpg", shortJpeg(65000, 65000), "500 million pixels"},
        {"cap.tif", shortTiff(40000, 30000, 8, 4), "500 million pixels"},
        {"bomb.jpg", shortJpeg(23000, 23000, 9700), "500 million pixels"},
        {"bomb.svg", svgDrawing(20000, 20000), "40 million pixels"},
        {"short.jpg", shortJpeg(20000, 20000, 9700), nullptr},
        {"short.tif", shortTiff(12074, 19789, 16, 4), nullptr},
        {"strips8.tif", oneStripTiff(4000, 8000, 8), nullptr},
        {"strips16.tif", oneStripTiff(4000, 8000, 16), nullptr},
        {"cut.jpg", cutJpeg(600, 400), nullptr},
    };
    // Two JPEGs sit on either side of the cap: 23000 x 23000 is 529 million pixels and is refused
    // for its size, while 20000 x 20000 is 400 million and is refused as unreadable. Drawings have
    // a lower cap of their own, 40 million.
    for (const auto& c : cases) {
        warnings_.clear();
        const qint64 before = peakResident();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_FALSE(image.isValid()) << c.name;
        EXPECT_LT(peakResident() - before, 64 * kMegabyte) << c.name;
        // A refusal has to reach the user as a warning; nothing may be reported as an error.
        EXPECT_TRUE(errors_.isEmpty()) << c.name << ": " << errors_.join(' ').toStdString();
        EXPECT_EQ(warnings_.size(), 1) << c.name;
        // Skips the text checks, which would otherwise read the first entry of a list that may be
        // empty.
        if (warnings_.size() != 1)
            continue;
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file"))) << c.name;
        // Checked both ways: a file refused as unreadable must not blame the pixel cap either.
        EXPECT_EQ(warnings_[0].contains(QStringLiteral("million pixels")), c.limit != nullptr) << c.name;
        if (c.limit) {
            EXPECT_TRUE(warnings_[0].contains(QString::fromLatin1(c.limit))) << c.name;
        }
    }
}

TEST_F(ImageFileLimitsTest, WholeFilesOfTheSameKindsStillOpen)
{
    // The counterpart to the refusals: small complete files of the same kinds must open without a
    // warning, so that the checks do not turn away good images.
    QImage noisy(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            noisy.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
    QByteArray tiff;
    // RGBA8888 has a fixed byte order in memory, red first, whatever the machine, so its rows can
    // go to the TIFF writer as they are, 240 bytes each.
    QImage rgba = noisy.convertToFormat(QImage::Format_RGBA8888);
    ASSERT_TRUE(RgbaFileIo::writeTiff(rgba.constBits(), 60, 40, rgba.bytesPerLine(), 8, tiff));
    // Text chunks of each kind (short, long and compressed, non-Latin).
    QImage described = noisy;
    described.setText(QStringLiteral("Title"), QStringLiteral("A photo"));
    described.setText(QStringLiteral("Comment"), QString(300, QLatin1Char('c')));
    described.setText(QStringLiteral("Author"), QStringLiteral("\u00c5ngstr\u00f6m \u65e5\u672c"));
    QByteArray textPng;
    {
        QBuffer buffer(&textPng);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(described.save(&buffer, "PNG"));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"whole.jpg", exifjpeg::jpeg(noisy, QByteArray())},
        {"whole.tif", tiff},
        {"drawing.svg", svgDrawing(60, 40, 200)},
        {"text.png", textPng},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.fullImage().size(), QSize(60, 40)) << c.name;
        EXPECT_TRUE(warnings_.isEmpty()) << c.name;
    }
}

TEST_F(ImageFileLimitsTest, TextChunksClaimingMoreThanTheFileHoldsAreRefusedAtOnce)
{
    // 50 bytes each; the chunk claims 2 GB.
    for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
        SCOPED_TRACE(type);
        const QByteArray bytes = textChunkPng(type);
        ASSERT_EQ(bytes.size(), 50);
        warnings_.clear();
        const qint64 before = peakResident();
        OvSourceImage image(write("text.png", bytes));
        QImage dropped;
        // The same bytes go through the loader from a file and straight into the reader from
        // memory; one memory measurement covers both ways.
        EXPECT_EQ(ToolkitImageReader::read(bytes, QByteArray(), dropped), ToolkitImageReader::Unreadable);
        EXPECT_LT(peakResident() - before, 64 * kMegabyte);
        EXPECT_FALSE(image.isValid());
        // ASSERT, because the next line reads the first entry.
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file")));
    }
}

// The memory rule with the physical memory set small, so that small images
// show it: 64 MiB leaves 16 MiB for an image, 16 bytes a pixel at 8 bits
// and 32 at 16 bits.
class ImageMemoryRuleTest : public ImageFileLimitsTest {
protected:
    void SetUp() override
    {
        ImageFileLimitsTest::SetUp();
        // A quarter of 64 MiB is 16777216 bytes. That allows 1048576 pixels at 16 bytes each, or
        // 524288 at 32.
        imagememorybudgettesting::setPhysicalMemory(64 * kMegabyte);
    }
    void TearDown() override
    {
        // Takes the 64 MiB setting back, also after a failed test, since TearDown still runs then;
        // later tests would otherwise be judged by it.
        imagememorybudgettesting::setPhysicalMemory(0);
        ImageFileLimitsTest::TearDown();
    }
};

QByteArray png16(int width, int height)
{
    // Four 16-bit channels a pixel, which is why the row length passed to the writer is width * 8
    // bytes. The casts make the product a size_t before it can overflow an int.
    const std::vector<quint16> pixels(size_t(width) * size_t(height) * 4, 40000);
    QByteArray bytes;
    RgbaFileIo::writePng(pixels.data(), width, height, width * 8, 16, bytes);
    return bytes;
}

QByteArray tiff16(int width, int height)
{
    const std::vector<quint16> pixels(size_t(width) * size_t(height) * 4, 40000);
    QByteArray bytes;
    RgbaFileIo::writeTiff(pixels.data(), width, height, width * 8, 16, bytes);
    return bytes;
}

TEST_F(ImageMemoryRuleTest, ImagesThatWouldTakeMoreThanAQuarterOfTheMemoryAreRefusedBeforeDecoding)
{
    QImage grey(1100, 1000, QImage::Format_Grayscale8);
    grey.fill(77);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* size;  // null: opens
        // The need is rounded up to whole MiB. 1100 x 1000 at 16 bytes is 17600000 bytes, or 16.8
        // MiB, shown as 17; 600 x 1000 at 32 bytes is 18.3 MiB, shown as 19. The fitting images
        // need 16000000 bytes, just under the limit of 16777216. The 1-bit and grey files count at
        // the full 16 bytes a pixel, however little they store.
        int megabytes;     // what the message says the image would need
    } cases[] = {
        // 1-bit, 2000 x 2000: 61 MiB at 16 bytes a pixel.
        {"mono.png", monoPng(2000, 2000), "2000 x 2000", 62},
        {"grey.jpg", encodedImage(grey, "JPEG"), "1100 x 1000", 17},
        {"wide.png", png16(600, 1000), "600 x 1000", 19},
        {"wide.tif", tiff16(600, 1000), "600 x 1000", 19},
        // The same sizes that fit.
        {"fits.png", monoPng(1000, 1000), nullptr, 0},
        {"fits16.png", png16(500, 1000), nullptr, 0},
        {"fits16.tif", tiff16(500, 1000), nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed encoding would show as empty bytes here, and not later as a puzzling refusal.
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = write(c.name, c.bytes);
        warnings_.clear();
        OvSourceImage image(path);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(' ').toStdString();
        EXPECT_EQ(image.isValid(), c.size == nullptr);
        if (!c.size) {
            EXPECT_TRUE(warnings_.isEmpty());
            continue;
        }
        ASSERT_EQ(warnings_.size(), 1);
        EXPECT_TRUE(warnings_[0].contains(QStringLiteral("has %1 pixels and would need %2 MB of memory; this computer "
                                                         "has 64 MB")
                                              .arg(QString::fromLatin1(c.size))
                                              .arg(c.megabytes)))
            << warnings_[0].toStdString();
    }
}

TEST_F(ImageMemoryRuleTest, EveryRouteRefusesBeforeTheTurnAndTellsTheRefusal)
{
    // Stored on its side: the size is refused before the image is decoded
    // or turned.
    QImage stored(2000, 1000, QImage::Format_RGB32);
    stored.fill(Qt::darkCyan);
    const QByteArray jpeg = exifjpeg::orientationJpeg(stored, 6, false);
    QImage out;
    // Starts at zero, so the values checked below must have been filled in by the refusal.
    ImageTooLarge refusal{0, 0};
    const qint64 before = peakResident();
    EXPECT_EQ(ToolkitImageReader::read(jpeg, QByteArray(), out, &refusal), ToolkitImageReader::TooLarge);
    // Decoded at 4 bytes a pixel, the image would take 8000000 bytes, about 7.6 MiB, so this tight
    // limit would notice a decode.
    EXPECT_LT(peakResident() - before, 4 * kMegabyte);
    EXPECT_TRUE(out.isNull());
    // Width and height are those stored in the file, 2000 x 1000, not the upright 1000 x 2000: the
    // refusal came before the turn.
    EXPECT_EQ(refusal.width, 2000);
    EXPECT_EQ(refusal.height, 1000);
    // 2000 x 1000 at 16 bytes a pixel is 32000000 bytes, about twice what the rule allows.
    EXPECT_EQ(refusal.memoryNeeded, 2000 * 1000 * ImageMemoryBudget::BytesPerPixel8);
    EXPECT_EQ(refusal.physicalMemory, 64 * kMegabyte);
    // A dropped file goes the same way: handed on undecoded, it is refused
    // by File > Open's decode with the same refusal.
    const QString side = write("side.jpg", jpeg);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(side)});
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QList<DroppedImages> delivered;
    // A local file is handed on within this call, so delivered can be read directly afterwards
    // without an event loop.
    receiveDroppedImage(&event, [&delivered](const DroppedImages& images) { delivered << images; });
    ASSERT_EQ(delivered.size(), 1);
    const DecodedImageFile opened = delivered[0].decodeLargest().decoded;
    EXPECT_EQ(opened.outcome, DecodedImageFile::TooLarge);
    EXPECT_EQ(opened.refusal.memoryNeeded, 2000 * 1000 * ImageMemoryBudget::BytesPerPixel8);
    // Still measured from the first reading, so both ways together must stay under 4 MiB.
    EXPECT_LT(peakResident() - before, 4 * kMegabyte);
}

}  // namespace
