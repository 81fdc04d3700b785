// Opening a 12-megapixel JPEG photo stored upright (EXIF orientation 1) and
// the same photo stored on its side (orientation 6, turned upright while it
// opens), through the loader File > Open uses. The two are opened in turn,
// `rounds` times each, so both see the same load on a shared machine.
//
// Usage: orientation_bench [rounds] [width height]
#include "BenchSupport.h"

#include "ExifJpeg.h"

#include "model/OvSourceImage.h"
#include "dialogs/OvDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Smooth colour with grain: about as costly to decode as a photograph.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> grain(-8, 8);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = int(128 + 90 * std::sin(x * 0.003)) + grain(random);
            const int g = int(110 + 70 * std::cos(y * 0.002)) + grain(random);
            const int b = int(100 + 60 * std::sin((x + y) * 0.0015)) + grain(random);
            row[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int width = argc > 3 ? std::atoi(argv[2]) : 4000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 3000;
    OvDialogs::setWarningHook([](const QString&, const QString& text) {
        std::printf("warning: %s\n", qPrintable(text));
    });
    QTemporaryDir dir;
    const QImage stored = photo(width, height);
    QString paths[2];
    const int orientations[2] = {1, 6};
    for (int i = 0; i < 2; ++i) {
        paths[i] = dir.filePath(QStringLiteral("o%1.jpg").arg(orientations[i]));
        QFile file(paths[i]);
        const QByteArray bytes = exifjpeg::orientationJpeg(stored, uint16_t(orientations[i]), false);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    std::printf("%d x %d JPEG, %d rounds\n", width, height, rounds);
    std::vector<double> seconds[2];
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            const double start = bench::wallSeconds();
            OvSourceImage image(paths[i]);
            seconds[i].push_back(bench::wallSeconds() - start);
            if (!image.isValid())
                return std::printf("orientation %d did not open\n", orientations[i]), 1;
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("orientation %d: median %.3f s, runs", orientations[i], bench::median(seconds[i]));
        for (double s : seconds[i])
            std::printf(" %.3f", s);
        std::printf("\n");
    }
    std::printf("orientation 6 / orientation 1: %.2f\n", bench::median(seconds[1]) / bench::median(seconds[0]));
    return 0;
}
