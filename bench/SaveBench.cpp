// Saving a cut-out: PNG and TIFF files of a 12-megapixel RGBA image, 8 and
// 16 bits per channel, through the program's own writers (encoding into
// memory, then the atomic write to disk).
//
// Usage: save_bench [photo.png] [output folder]
// Without a photo the picture is synthesised: smooth colour with grain, an
// opaque subject on a transparent background and a soft edge between them.
#include "BenchSupport.h"

#include "formats/RgbaFileIo.h"

#include <QDir>
#include <QString>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

std::vector<uint8_t> syntheticCutout()
{
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    const double cx = kWidth * 0.5, cy = kHeight * 0.55, rx = kWidth * 0.32, ry = kHeight * 0.4;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
            const int r = int(120 + 80 * std::sin(x * 0.0021) + grain(random));
            const int g = int(100 + 60 * std::cos(y * 0.0017) + grain(random));
            const int b = int(90 + 50 * std::sin((x + y) * 0.0011) + grain(random));
            p[0] = uint8_t(std::min(255, std::max(0, r)));
            p[1] = uint8_t(std::min(255, std::max(0, g)));
            p[2] = uint8_t(std::min(255, std::max(0, b)));
            // Distance outside the ellipse in pixels, roughly: a 12-pixel soft edge.
            const double d = (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * std::min(rx, ry);
            p[3] = uint8_t(d <= -6 ? 255 : d >= 6 ? 0 : int(255 * (6 - d) / 12));
        }
    }
    return rgba;
}

std::vector<uint8_t> scaledPhoto(const char* path)
{
    const bench::Image photo = bench::readPng(path, 4);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int sx = int(int64_t(x) * photo.width / kWidth), sy = int(int64_t(y) * photo.height / kHeight);
            const uint8_t* s = &photo.pixels[(size_t(sy) * photo.width + sx) * 4];
            uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            p[3] = uint8_t(x < kWidth / 3 ? 0 : x < kWidth / 3 + 12 ? (x - kWidth / 3) * 21 : 255);
        }
    return rgba;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<uint8_t> rgba8 = argc > 1 ? scaledPhoto(argv[1]) : syntheticCutout();
    std::vector<uint16_t> rgba16(rgba8.size());
    for (size_t i = 0; i < rgba8.size(); ++i)
        rgba16[i] = uint16_t(rgba8[i] * 257);
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();

    std::printf("%d x %d RGBA (%.1f MP)\n", kWidth, kHeight, kWidth * kHeight / 1e6);
    struct Case {
        const char* name;
        bool tiff;
        int depth;
    };
    for (const Case& c : {Case{"PNG 8-bit", false, 8}, Case{"PNG 16-bit", false, 16}, Case{"TIFF 8-bit", true, 8},
                          Case{"TIFF 16-bit", true, 16}}) {
        const void* pixels = c.depth == 8 ? static_cast<const void*>(rgba8.data()) : rgba16.data();
        const int rowBytes = kWidth * 4 * (c.depth / 8);
        QByteArray bytes;
        bench::Timer encode;
        const bool ok = c.tiff ? RgbaFileIo::writeTiff(pixels, kWidth, kHeight, rowBytes, c.depth, bytes)
                               : RgbaFileIo::writePng(pixels, kWidth, kHeight, rowBytes, c.depth, bytes);
        const double encodeSeconds = bench::wallSeconds() - encode.wall0;
        const double encodeCpu = bench::cpuSeconds() - encode.cpu0;
        const QString file = QDir(folder).filePath(QStringLiteral("save_bench.%1").arg(c.tiff ? "tif" : "png"));
        bench::Timer write;
        const bool saved = ok && RgbaFileIo::saveBytes(file, bytes);
        const double writeSeconds = bench::wallSeconds() - write.wall0;
        QFile::remove(file);
        // CPU time shows the cost on a busy machine, where wall time also counts waiting.
        std::printf("%-12s encode %6.3f s (cpu %6.3f s)  write %6.3f s  total %6.3f s  %7.1f MB%s\n", c.name,
                    encodeSeconds, encodeCpu, writeSeconds, encodeSeconds + writeSeconds, bytes.size() / 1e6,
                    saved ? "" : "  FAILED");
    }
    return 0;
}
