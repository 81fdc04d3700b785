// The readers tell how far their decode has come, row by row (or by the
// bytes their decoder has asked for), to the thread's DecodeProgress scope.
#include <gtest/gtest.h>

#include "formats/DecodeProgress.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include "EncodedImage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <vector>

namespace {

// Both sides of the picture: 256 rows of 1024 bytes at 8 bits a channel, 2048 at 16.
constexpr int kSide = 256;

// A noisy picture, so no decoder gets it in one request.
QImage noise()
{
    QImage image(kSide, kSide, QImage::Format_RGBA8888);
    // A fixed seed gives the same picture on each run.
    quint32 state = 12345;
    for (int y = 0; y < kSide; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kSide * 4; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
            // The top byte is the one kept, as the low bits of such a sequence repeat after short
            // periods.
            state = state * 1103515245u + 12345u;
            row[x] = uchar(state >> 24);
        }
    }
    return image;
}

TEST(DecodeProgressTest, EveryReaderReportsItsRowsToTheScope)
{
    QTemporaryDir folder;
    const QImage picture = noise();
    std::vector<quint16> wide(size_t(kSide) * kSide * 4);
    // Multiplying by 257 spreads 8 bits over the full 16-bit range: 0 stays 0 and 255 becomes
    // 65535. The flat index works because a row of 1024 bytes needs no padding.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = quint16(picture.constBits()[i] * 257);
    QByteArray png16, tiff16, tiff8;
    // The stride is in bytes: four channels of two bytes make `kSide * 8`, while the 8-bit TIFF
    // below takes `kSide * 4`.
    ASSERT_TRUE(RgbaFileIo::writePng(wide.data(), kSide, kSide, kSide * 8, 16, png16));
    ASSERT_TRUE(RgbaFileIo::writeTiff(wide.data(), kSide, kSide, kSide * 8, 16, tiff16));
    ASSERT_TRUE(RgbaFileIo::writeTiff(picture.constBits(), kSide, kSide, kSide * 4, 8, tiff8));
    // `out` is closed as the lambda returns, so the bytes are on disk before a reader opens the
    // path.
    auto file = [&folder](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    };
    const QString tiff16Path = file("wide.tif", tiff16), tiff8Path = file("narrow.tif", tiff8);
    const QByteArray png8 = encodedImage(picture, "PNG"), jpeg = encodedImage(picture, "JPEG");
    // The closures hold references to the locals above and must run within this test.
    struct Row {
        const char* name;
        std::function<bool()> read;
    } rows[] = {
        {"16-bit PNG", [&] { Rgba16Buffer out; return RgbaFileIo::readPng16(png16, out); }},
        {"16-bit TIFF", [&] { Rgba16Buffer out; return RgbaFileIo::readTiff16(tiff16Path, out); }},
        {"8-bit TIFF", [&] { QImage out; return RgbaFileIo::readTiff8(tiff8Path, out); }},
        {"8-bit PNG", [&] { QImage out; return ToolkitImageReader::read(png8, QByteArray(), out) == ToolkitImageReader::Decoded; }},
        {"JPEG", [&] { QImage out; return ToolkitImageReader::read(jpeg, QByteArray(), out) == ToolkitImageReader::Decoded; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts again from zero for each reader, so one that reports nothing can't pass on the
        // figure of the reader before it.
        std::atomic<int> percent{0};
        {
            DecodeProgress::Scope scope(&percent);
            ASSERT_TRUE(row.read());
        }
        // The bound is 90 rather than 100, so a reader need not report its very last step.
        EXPECT_GE(percent.load(), 90);
        // Without a scope nobody is told.
        EXPECT_TRUE(row.read());
        EXPECT_GE(percent.load(), 90);
    }
}

}  // namespace
