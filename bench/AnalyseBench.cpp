// Times Begin Session + Analyse Image on a PNG photograph, then the re-runs
// after a change of imageTol and of featureTol alone.
//
//   analyse_bench IMAGE.png [THREADS]
//
// THREADS sets the engine's worker count (default: all processors). Run it
// once per thread count: peak memory is per process.
#include "BenchSupport.h"
#include "zembra.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using bench::check;
using bench::Timer;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE.png [THREADS]\n", argv[0]);
        return 2;
    }
    if (argc > 2) setenv("ZEMBRA_THREADS", argv[2], 1);
    bench::Image img = bench::readPng(argv[1], 4);
    const double pixels = double(img.width) * img.height;
    std::printf("%s: %d x %d (%.2f MP), threads %s\n", argv[1], img.width, img.height, pixels / 1e6,
                argc > 2 ? argv[2] : "all");
    const uint64_t baseline = bench::peakResidentBytes();

    ZeEngine* engine = ZeInit();
    Timer total;
    ZeSession* session = ZeBeginSession(engine, img.width, img.height, img.width * 4, ZE_FORMAT_RGBA8, img.pixels.data());
    if (!session) {
        std::fprintf(stderr, "ZeBeginSession failed\n");
        return 1;
    }
    {
        Timer t;
        check(ZeAnalyseImage(session, nullptr), "ZeAnalyseImage");
        t.print("analyse", 34);
    }
    total.print("begin session + analyse", 34);
    std::printf("regions outlined: %d\n", session->outlineCount);

    ZeVariable v{};
    check(ZeGetVariable(session, &v, "imageTol"), "ZeGetVariable");
    check(ZeSetVariable(session, "imageTol", v.position * 0.8f), "ZeSetVariable");
    {
        Timer t;
        check(ZeAnalyseImage(session, nullptr), "ZeAnalyseImage");
        t.print("re-analyse after imageTol", 34);
    }
    check(ZeGetVariable(session, &v, "featureTol"), "ZeGetVariable");
    check(ZeSetVariable(session, "featureTol", v.position < 0.5f ? v.position + 0.2f : v.position - 0.2f), "ZeSetVariable");
    {
        Timer t;
        check(ZeAnalyseImage(session, nullptr), "ZeAnalyseImage");
        t.print("re-analyse after featureTol", 34);
    }
    const uint64_t peak = bench::peakResidentBytes();
    std::printf("peak resident %.1f MB (%.1f bytes per pixel above the loaded image)\n", double(peak) / 1e6,
                double(peak - baseline) / pixels);
    ZeFinish(engine);
    return 0;
}
