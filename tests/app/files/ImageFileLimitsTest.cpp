// Damaged image files that declare huge sizes: refused before the pixels
// are allocated, and over the pixel cap with their own message.
#include "files/RgbaFileIo.h"
#include "model/OvSourceImage.h"
#include "shell/OvDialogs.h"

#include "ExifJpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

#include <sys/resource.h>

namespace {

using exifjpeg::Entry;
using exifjpeg::put16;
using exifjpeg::put32;

// The process's peak resident memory so far, in bytes.
qint64 peakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

const qint64 kMegabyte = 1024 * 1024;

// An uncompressed RGB(A) TIFF declaring width x height x samples at `bits`
// with one strip that holds only `dataBytes` bytes: 202 bytes for 48.
QByteArray shortTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, int dataBytes = 48)
{
    const uint32_t entries = 11;
    const uint32_t bitsAt = 8 + 2 + 12 * entries + 4;
    const uint32_t dataAt = bitsAt + 8;
    QByteArray tail;
    for (int i = 0; i < 4; ++i)
        put16(tail, bits, false);
    tail.append(QByteArray(dataBytes, char(0x5A)));
    return exifjpeg::tiffBlock({{256, 4, 1, width},
                                {257, 4, 1, height},
                                {258, 3, samples, samples > 2 ? bitsAt : bits},
                                {259, 3, 1, 1},
                                {262, 3, 1, 2},
                                {273, 4, 1, dataAt},
                                {277, 3, 1, samples},
                                {278, 4, 1, height},
                                {279, 4, 1, uint32_t(dataBytes)},
                                {284, 3, 1, 1},
                                {338, 3, 1, 2}},
                               false, 0, tail);
}

uint32_t crc32Of(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void chunk(QByteArray& out, const char* type, const QByteArray& data)
{
    put32(out, uint32_t(data.size()), true);
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    put32(out, crc32Of(typed), true);
}

// An RGBA PNG declaring width x height at `depth` with a few bytes of image data.
QByteArray shortPng(uint32_t width, uint32_t height, uint8_t depth)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, width, true);
    put32(header, height, true);
    header.append(char(depth));
    header.append(char(6));  // RGBA
    header.append(QByteArray(3, '\0'));
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", QByteArray("\x78\x9c\x63\x60\x00\x00", 6));
    chunk(out, "IEND", QByteArray());
    return out;
}

// A real 8 x 8 JPEG whose frame header then declares width x height.
QByteArray shortJpeg(uint16_t width, uint16_t height)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes = exifjpeg::jpeg(image, QByteArray());
    const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xFF);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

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
    const struct {
        const char* name;
        QByteArray bytes;
        bool tooLarge;
    } cases[] = {
        {"cap.jpg", shortJpeg(65000, 65000), true},
        {"cap.tif", shortTiff(40000, 30000, 8, 4), true},
        {"short.jpg", shortJpeg(30000, 25000), false},
        {"short.tif", shortTiff(12074, 19789, 16, 4), false},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        const qint64 before = peakResident();
        OvSourceImage image(write(c.name, c.bytes));
        EXPECT_LT(peakResident() - before, 64 * kMegabyte) << c.name;
        EXPECT_TRUE(errors_.isEmpty()) << c.name << ": " << errors_.join(' ').toStdString();
        ASSERT_EQ(warnings_.size(), 1) << c.name;
        EXPECT_TRUE(warnings_[0].startsWith(QStringLiteral("Sorry - could not open file"))) << c.name;
        EXPECT_EQ(warnings_[0].contains(QStringLiteral("million pixels")), c.tooLarge) << c.name;
    }
}

}  // namespace
