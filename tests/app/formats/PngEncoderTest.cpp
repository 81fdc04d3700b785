// The banded PNG writer: files that libpng and the toolkit read back to the
// same pixels, with every filter in use and rows filtered across band
// boundaries, and the same bytes for any thread count.
#include <gtest/gtest.h>

#include "formats/PngEncoder.h"
#include "formats/RgbaFileIo.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Rows as the file holds them (16-bit samples big-endian). Even rows are
// noise; odd rows follow, in turn, a pattern that one filter predicts best
// from the noise above: zeros (None), a ramp (Sub), the row above plus one
// (Up), the mean of left and above (Average), the Paeth predictor.
std::vector<unsigned char> fileRows(int width, int height, int bpp)
{
    const size_t rowBytes = size_t(width) * size_t(bpp);
    std::vector<unsigned char> rows(rowBytes * size_t(height));
    std::mt19937 random(29);
    for (int y = 0; y < height; ++y) {
        unsigned char* cur = &rows[size_t(y) * rowBytes];
        const unsigned char* up = y > 0 ? cur - rowBytes : nullptr;
        const int pattern = y % 2 == 0 || !up ? -1 : (y / 2) % 5;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= size_t(bpp) ? cur[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= size_t(bpp) ? up[i - bpp] : 0;
            int v = int(random() & 0xff);
            switch (pattern) {
            case 0: v = 0; break;
            case 1: v = i < size_t(bpp) ? v : a + 1; break;
            case 2: v = b + 1; break;
            case 3: v = (a + b) >> 1; break;
            case 4: v = paethPredictor(a, b, c); break;
            default: break;
            }
            cur[i] = static_cast<unsigned char>(v);
        }
    }
    return rows;
}

// The filter byte of every row, from the inflated image data.
std::set<int> filtersUsed(const QByteArray& png, size_t rowBytes, int height)
{
    QByteArray stream;
    for (int at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const int length = int((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]);
        if (std::memcmp(p + 4, "IDAT", 4) == 0)
            stream.append(png.constData() + at + 8, length);
        at += 12 + length;
    }
    std::vector<unsigned char> raw((rowBytes + 1) * size_t(height));
    uLongf rawSize = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(stream.constData()),
                         uLong(stream.size())),
              Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    std::set<int> used;
    for (int y = 0; y < height; ++y)
        used.insert(raw[size_t(y) * (rowBytes + 1)]);
    return used;
}

struct Case {
    int width;
    int height;
    int depth;
};

class PngEncoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(PngEncoderTest, ReadsBackToTheSamePixelsForAnyThreadCount)
{
    const Case c = GetParam();
    const int bpp = 4 * c.depth / 8;
    const size_t rowBytes = size_t(c.width) * size_t(bpp);
    const std::vector<unsigned char> rows = fileRows(c.width, c.height, bpp);
    // The caller's buffer: bytes, or words in host order, with padded rows.
    const int stride = int(rowBytes) + 8;
    std::vector<unsigned char> source(size_t(stride) * size_t(c.height));
    for (int y = 0; y < c.height; ++y) {
        const unsigned char* in = &rows[size_t(y) * rowBytes];
        unsigned char* out = &source[size_t(y) * size_t(stride)];
        if (c.depth == 8) {
            std::memcpy(out, in, rowBytes);
        } else {
            for (size_t i = 0; i < rowBytes / 2; ++i) {
                const quint16 word = quint16((in[2 * i] << 8) | in[2 * i + 1]);
                std::memcpy(out + 2 * i, &word, 2);
            }
        }
    }
    QByteArray png;
    ASSERT_TRUE(RgbaFileIo::writePng(source.data(), c.width, c.height, stride, c.depth, png));

    // Ten rows and more hold every pattern.
    if (c.height >= 10) {
        EXPECT_EQ(filtersUsed(png, rowBytes, c.height), (std::set<int>{0, 1, 2, 3, 4}));
    }

    // The same file from one thread and from several.
    PngEncoder::Image image;
    image.width = c.width;
    image.height = c.height;
    image.depth = c.depth;
    image.row = [&rows, rowBytes](int y, unsigned char* out) {
        std::memcpy(out, &rows[size_t(y) * rowBytes], rowBytes);
    };
    const QByteArray single = PngEncoder::encode(image, 1);
    EXPECT_TRUE(single == png);
    EXPECT_TRUE(PngEncoder::encode(image, 3) == png);

    // libpng, through the program's readers.
    if (c.depth == 8) {
        QImage read;
        ASSERT_TRUE(RgbaFileIo::readPng8(png, read));
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(std::memcmp(read.constScanLine(y), &rows[size_t(y) * rowBytes], rowBytes), 0) << "row " << y;
    } else {
        Rgba16Buffer read;
        ASSERT_TRUE(RgbaFileIo::readPng16(png, read));
        ASSERT_EQ(read.width, c.width);
        for (int y = 0; y < c.height; ++y)
            ASSERT_EQ(std::memcmp(&read.pixels[size_t(y) * size_t(c.width) * 4], &source[size_t(y) * size_t(stride)],
                                  rowBytes),
                      0)
                << "row " << y;
    }

    // The toolkit's reader.
    QImage qt = QImage::fromData(png, "PNG");
    ASSERT_FALSE(qt.isNull());
    qt = qt.convertToFormat(c.depth == 8 ? QImage::Format_RGBA8888 : QImage::Format_RGBA64);
    for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(std::memcmp(qt.constScanLine(y), &source[size_t(y) * size_t(stride)], rowBytes), 0) << "row " << y;
}

// Bands hold about a megabyte of rows: the larger cases split into several
// bands, at rows that are not multiples of the pattern's period.
INSTANTIATE_TEST_SUITE_P(Sizes, PngEncoderTest,
                         ::testing::Values(Case{1, 1, 8}, Case{3, 40, 8}, Case{37, 41, 16}, Case{331, 2100, 8},
                                           Case{173, 1700, 16}));

TEST(PngEncoder, RefusesWhatItCannotWrite)
{
    PngEncoder::Image image;
    image.width = 4;
    image.height = 0;
    image.row = [](int, unsigned char*) {};
    EXPECT_TRUE(PngEncoder::encode(image).isEmpty());
    image.height = 4;
    image.depth = 12;
    EXPECT_TRUE(PngEncoder::encode(image).isEmpty());
}

}  // namespace

namespace {

// Progress comes on the calling thread, never backwards, ending at every row.
TEST(PngEncoder, ProgressRisesToTheLastRowOnTheCallingThread)
{
    PngEncoder::Image image;
    image.width = 300;
    image.height = 3000;  // several bands
    image.row = [](int y, unsigned char* out) { std::memset(out, y & 0xff, 300 * 4); };
    std::vector<int> told;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    image.progress = [&](int rows) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        told.push_back(rows);
    };
    ASSERT_FALSE(PngEncoder::encode(image, 4).isEmpty());
    EXPECT_FALSE(elsewhere);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), image.height);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

}  // namespace
