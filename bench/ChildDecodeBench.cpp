// What a small drawing's or icon's open pays for decoding in the child:
// each round decodes the same checked bytes in the child
// (ChildImageDecoder::decode, as a load does: the child started ahead by the
// round before) and in this process (ToolkitImageReader::decodeChecked), in
// alternating order, with a pause between rounds as between a user's opens.
// Prints the median and the 90th percentile of each and of the child's
// extra time round by round, and apart from them the first decode, whose
// child starts cold (the program's first open when nothing started one).
//
// Usage: child_decode_bench [rounds] [--pause MS] [--no-prestart] [--program PATH]
// rounds: 30 unless given; --pause: 1000 ms unless given (a child that is
// not ready by then costs its start); --no-prestart: leave the first child
// to the first decode, as a program that never started one ahead;
// --program: another build's child decoder (of the same request and answer).
#include "BenchSupport.h"
#include "EncodedImage.h"

#include "formats/ChildImageDecoder.h"
#include "formats/ContainerImageCheck.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QByteArray smallIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(20, 120, 200, 255));
    return encodedImage(image, "ICO");
}

const QByteArray SmallDrawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><circle "
                                "cx=\"32\" cy=\"32\" r=\"20\" fill=\"#c04020\"/></svg>";

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

struct Sample {
    const char* name;
    QByteArray kind, checked;
    std::vector<double> child, inProcess, extra;
    double first = 0;
};

// One decode's wall time in ms; exits when it does not decode.
double timed(const Sample& s, bool inChild)
{
    QImage out;
    ImageTooLarge refusal{0, 0};
    const double start = bench::wallSeconds();
    const ToolkitImageReader::Result result =
        inChild ? ChildImageDecoder::decode(s.checked, s.kind, s.checked.size(), out, &refusal, nullptr)
                : ToolkitImageReader::decodeChecked(s.checked, s.kind, s.checked.size(), out, &refusal, nullptr);
    const double ms = (bench::wallSeconds() - start) * 1000;
    if (result != ToolkitImageReader::Decoded || out.isNull()) {
        std::fprintf(stderr, "the %s did not decode %s\n", s.name, inChild ? "in the child" : "here");
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rounds = 30, pauseMs = 1000;
    bool prestart = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pause") == 0 && i + 1 < argc)
            pauseMs = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-prestart") == 0)
            prestart = false;
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            ChildImageDecoder::setProgram(QString::fromLocal8Bit(argv[++i]));
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    std::vector<Sample> samples = {{"64 x 64 drawing", "svg", SmallDrawing, {}, {}, {}},
                                   {"32 x 32 icon", "ico", smallIcon(), {}, {}, {}}};
    for (Sample& s : samples) {
        QByteArray checked;
        if (ContainerImageCheck::prepare(s.checked, s.kind, checked) != ContainerImageCheck::Sound) {
            std::fprintf(stderr, "the %s did not pass its checks\n", s.name);
            return 1;
        }
        s.checked = checked;
    }
    if (prestart)
        ChildImageDecoder::startAhead();
    // The first child and the toolkit's readers in this process.
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    samples[0].first = timed(samples[0], true);
    for (const Sample& s : samples)
        timed(s, false);
    for (int round = 0; round < rounds; ++round) {
        for (Sample& s : samples) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            const bool childFirst = round % 2 == 0;
            const double a = timed(s, childFirst);
            const double b = timed(s, !childFirst);
            const double child = childFirst ? a : b, here = childFirst ? b : a;
            s.child.push_back(child);
            s.inProcess.push_back(here);
            s.extra.push_back(child - here);
        }
    }
    std::printf("first decode (a 64 x 64 drawing, its child %s): %.1f ms\n",
                prestart ? "started ahead" : "started by it", samples[0].first);
    std::printf("%d rounds, %d ms apart; ms as median / p90\n", rounds, pauseMs);
    for (const Sample& s : samples)
        std::printf("%-16s child %6.1f / %6.1f   in process %6.1f / %6.1f   child's extra %6.1f / %6.1f\n", s.name,
                    bench::median(s.child), percentile(s.child, 0.9), bench::median(s.inProcess),
                    percentile(s.inProcess, 0.9), bench::median(s.extra), percentile(s.extra, 0.9));
    std::fflush(stdout);
    std::_Exit(0);
}
