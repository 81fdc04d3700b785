// Decoding one hostile drawing or icon through the load worker's entry
// (OvSourceImage::decodeFile), as File > Open's worker does: prints the
// outcome, the time, and the peak resident memory of this process and of
// its largest child. Run it under `/usr/bin/time -v` for the whole peak.
//
// Usage: hostile_decode_bench <kind> [count] [--cancel-after MS]
// kind: svg-nested (groups of ten uses nested `count` levels deep, 8 unless
// given, in a drawing without a height), svg-scaled-uses (2,000 uses of a
// 2 x 2 picture drawn at 6000 x 6000), svg-rects (2,000 half-transparent
// 6000 x 6000 rectangles), svg-attributes (one element with 100,000
// attributes), svg-duplicate-ids (2,000 uses of an id whose last element is
// an 8000 x 8000 picture), icns-short-toc (the 25-byte ICNS), and two small
// sound files whose open shows the cost of the child: svg-small (a 64 x 64
// drawing) and ico-small (a 32 x 32 icon); `file PATH` opens a file of
// one's own (a photo: the in-process decoders' time). With --cancel-after the load is
// cancelled after MS milliseconds and the bench prints how long the decode
// took to return after it. A decode is given up 70 s after its start or 60 s
// after its cancel, printing the peaks so far. --repeat N opens the file N
// times, a second apart, printing each: the first open of a drawing or an icon
// also pays for starting the toolkit's reader (in the process, or the
// first child), the later ones show what each further open pays.
#include "BackgroundCall.h"
#include "EncodedImage.h"
#include "HostileImages.h"

#include "model/OvSourceImage.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/resource.h>

namespace {

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double peakMegabytes(int who)
{
    struct rusage usage = {};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

QByteArray smallIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(20, 120, 200, 255));
    return encodedImage(image, "ICO");
}

const char* outcomeName(DecodedImageFile::Outcome outcome)
{
    switch (outcome) {
    case DecodedImageFile::Decoded: return "decoded";
    case DecodedImageFile::Unreadable: return "unreadable";
    case DecodedImageFile::TooLarge: return "too large";
    case DecodedImageFile::OutOfMemory: return "out of memory";
    case DecodedImageFile::Cancelled: return "cancelled";
    default: return "other";
    }
}

// One decode on a thread of its own; false when it gave no answer.
bool decodeOnce(const QString& path, int cancelAfter)
{
    const double start = seconds();
    BackgroundCall<DecodedImageFile> decode(
        [path](const std::atomic<bool>* cancel) { return OvSourceImage::decodeFile(path, cancel); });
    double cancelled = 0;
    if (cancelAfter >= 0 && !decode.waitFor(cancelAfter / 1000.0)) {
        decode.cancel();
        cancelled = seconds();
    }
    if (!decode.waitFor(cancelled > 0 ? 60 : 70)) {
        std::printf("no answer %.1f s after %s\npeak: this process %.0f MB, largest child %.0f MB\n",
                    seconds() - (cancelled > 0 ? cancelled : start), cancelled > 0 ? "the cancel" : "the start",
                    peakMegabytes(RUSAGE_SELF), peakMegabytes(RUSAGE_CHILDREN));
        std::fflush(stdout);
        return false;
    }
    const double end = std::chrono::duration<double>(decode.ended().time_since_epoch()).count();
    const DecodedImageFile& decoded = decode.result();
    std::printf("%s in %.3f s", outcomeName(decoded.outcome), end - start);
    if (cancelled > 0)
        std::printf(" (%.3f s after the cancel)", end - cancelled);
    if (decoded.outcome == DecodedImageFile::Decoded)
        std::printf(", %d x %d", decoded.width(), decoded.height());
    if (decoded.outcome == DecodedImageFile::TooLarge)
        std::printf(", refusal %lld x %lld, stopped %d", static_cast<long long>(decoded.refusal.width),
                    static_cast<long long>(decoded.refusal.height), int(decoded.refusal.stopped));
    std::printf("\npeak: this process %.0f MB, largest child %.0f MB\n", peakMegabytes(RUSAGE_SELF),
                peakMegabytes(RUSAGE_CHILDREN));
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hostile_decode_bench <kind> [count] [--cancel-after MS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray kind(argv[1]);
    int count = -1, cancelAfter = -1, repeat = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cancel-after") == 0 && i + 1 < argc)
            cancelAfter = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            count = std::atoi(argv[i]);
    }
    QByteArray bytes;
    QString name = QStringLiteral("hostile.svg");
    QString given;
    if (kind == "file" && argc > 2) {
        given = QString::fromLocal8Bit(argv[2]);
        bytes = "(given)";
    } else if (kind == "svg-nested")
        bytes = hostileimages::drawingOfNestedUses(count > 0 ? count : 8);
    else if (kind == "svg-scaled-uses")
        bytes = hostileimages::drawingOfScaledUses(2000, 6000);
    else if (kind == "svg-rects")
        bytes = hostileimages::drawingOfTranslucentRects(2000, 6000);
    else if (kind == "svg-attributes")
        bytes = hostileimages::drawingOfManyAttributes(100000);
    else if (kind == "svg-duplicate-ids")
        bytes = hostileimages::drawingOfDuplicateIds(2000, 8000);
    else if (kind == "icns-short-toc") {
        bytes = hostileimages::icnsOfShortToc();
        name = QStringLiteral("hostile.icns");
    } else if (kind == "svg-small")
        bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><circle cx=\"32\" cy=\"32\" "
                "r=\"20\" fill=\"#c04020\"/></svg>";
    else if (kind == "ico-small") {
        bytes = smallIcon();
        name = QStringLiteral("small.ico");
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.constData());
        return 2;
    }
    QTemporaryDir folder;
    const QString path = given.isEmpty() ? hostileimages::writeInto(folder.path(), name, bytes) : given;
    std::printf("%s: %lld bytes\n", kind.constData(), static_cast<long long>(bytes.size()));

    for (int round = 0; round < repeat; ++round) {
        // A second apart, as a user opens one file after another.
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!decodeOnce(path, cancelAfter))
            std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
