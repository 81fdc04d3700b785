// Damaged image files that declare huge sizes: refused before the pixels
// are allocated, and over the pixel cap with their own message.
#include "files/RgbaFileIo.h"
#include "model/OvSourceImage.h"
#include "shell/OvDialogs.h"

#include "ImageBombs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

#include <sys/resource.h>

namespace {

using namespace imagebombs;

// The process's peak resident memory so far, in bytes.
qint64 peakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

const qint64 kMegabyte = 1024 * 1024;

class ImageFileLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OvDialogs::setWarningHook([this](const QString&, const QString& text) { warnings_.append(text); });
        OvDialogs::setInternalErrorHook([this](const QString& c, const QString& e) { errors_.append(c + "|" + e); });
    }
    void TearDown() override
    {
        OvDialogs::setWarningHook({});
        OvDialogs::setInternalErrorHook({});
    }
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
    QStringList warnings_;
    QStringList errors_;
};

TEST_F(ImageFileLimitsTest, ShortFilesFailBeforeTheirPixelsAreAllocated)
{
    // 1.9 GB of 16-bit pixels declared, 48 bytes present.
    const QByteArray tiff = shortTiff(12074, 19789, 16, 4);
    ASSERT_EQ(tiff.size(), 202);
    const QString tiffPath = write("short.tif", tiff);
    const QString pngPath = write("short.png", shortPng(12074, 19789, 16));
    const qint64 before = peakResident();
    Rgba16Buffer wide;
    EXPECT_FALSE(RgbaFileIo::readTiff16(tiffPath, wide));
    QFile png(pngPath);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_FALSE(RgbaFileIo::readPng16(png.readAll(), wide));
    QImage narrow;
    EXPECT_FALSE(RgbaFileIo::readTiff8(write("short8.tif", shortTiff(12074, 19789, 8, 4)), narrow));
    EXPECT_LT(peakResident() - before, 64 * kMegabyte);
    EXPECT_TRUE(wide.pixels.empty());
}

TEST_F(ImageFileLimitsTest, FilesOverThePixelCapAreRefusedAsTooLarge)
{
    const QString tiff8 = write("big8.tif", shortTiff(40000, 30000, 8, 4));
    const QString tiff16 = write("big16.tif", shortTiff(40000, 30000, 16, 4));
    const QString png8 = write("big8.png", shortPng(40000, 30000, 8));
    QImage narrow;
    Rgba16Buffer wide;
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
    for (const auto& c : cases) {
        warnings_.clear();
        const qint64 before = peakResident();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_FALSE(image.isValid()) << c.name;
        EXPECT_LT(peakResident() - before, 64 * kMegabyte) << c.name;
        EXPECT_TRUE(errors_.isEmpty()) << c.name << ": " << errors_.join(' ').toStdString();
        EXPECT_EQ(warnings_.size(), 1) << c.name;
        if (warnings_.size() != 1)
            continue;
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file"))) << c.name;
        EXPECT_EQ(warnings_[0].contains(QStringLiteral("million pixels")), c.limit != nullptr) << c.name;
        if (c.limit) {
            EXPECT_TRUE(warnings_[0].contains(QString::fromLatin1(c.limit))) << c.name;
        }
    }
}

TEST_F(ImageFileLimitsTest, WholeFilesOfTheSameKindsStillOpen)
{
    QImage noisy(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            noisy.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
    QByteArray tiff;
    QImage rgba = noisy.convertToFormat(QImage::Format_RGBA8888);
    ASSERT_TRUE(RgbaFileIo::writeTiff(rgba.constBits(), 60, 40, rgba.bytesPerLine(), 8, tiff));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"whole.jpg", exifjpeg::jpeg(noisy, QByteArray())},
        {"whole.tif", tiff},
        {"drawing.svg", svgDrawing(60, 40, 200)},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.fullImage().size(), QSize(60, 40)) << c.name;
        EXPECT_TRUE(warnings_.isEmpty()) << c.name;
    }
}

}  // namespace
