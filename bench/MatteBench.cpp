// Cut-out quality and speed of complex-hair matting on a photograph with a
// trimap: Begin Session, Analyse Image, statuses from the trimap (white
// Keep, black Drop, the rest Blend) and Generate Mask with one complex-hair
// patch over the whole image.
//
//   matte_bench [--widen=N] IMAGE.png TRIMAP.png OUT.png [ALPHA_GT.png|-] [KEEP_CHOICE DROP_CHOICE] [THREADS]
//
// --widen=N widens the trimap's unknown band by N pixels on each side (every
// pixel within N of an unknown pixel becomes unknown), as a loosely painted
// band would; the scores then count the widened band as unknown.
//
// Writes the cut-out as RGBA to OUT.png and, beside it, OUT.png.over.png:
// the cut-out over plain green, for looking at. With a ground truth it
// prints SAD (sum of |alpha - truth| over the image, alpha in 0..1, / 1000)
// and MSE (mean squared alpha error over the trimap's unknown pixels), and
// the band's background left opaque: pixels of alpha at least 128 whose true
// alpha is at most 25, and their largest connected area.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "zembra.h"

using bench::check;
using bench::Timer;

namespace {

// Every pixel within n pixels (Euclidean) of an unknown pixel becomes
// unknown (128).
void widenBand(bench::Image& trimap, int n) {
    std::vector<uint8_t> unknown(trimap.pixels.size());
    for (size_t i = 0; i < unknown.size(); ++i) unknown[i] = trimap.pixels[i] != 0 && trimap.pixels[i] != 255;
    const std::vector<uint8_t> near = bench::within(unknown, trimap.width, trimap.height, n);
    for (size_t i = 0; i < near.size(); ++i)
        if (near[i]) trimap.pixels[i] = 128;
}

}  // namespace

int main(int argc, char** argv) {
    int widen = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--widen=", 8) == 0) {
            widen = std::atoi(argv[i] + 8);
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s [--widen=N] IMAGE.png TRIMAP.png OUT.png [ALPHA_GT.png|-] [KEEP DROP] [THREADS]\n",
                     argv[0]);
        return 2;
    }
    const std::string truthPath = argc > 4 ? argv[4] : "-";
    const float keepChoice = argc > 6 ? float(std::atof(argv[5])) : 0.5f;
    const float dropChoice = argc > 6 ? float(std::atof(argv[6])) : 0.5f;
    if (argc > 7) setenv("ZEMBRA_THREADS", argv[7], 1);

    bench::Image img = bench::readPng(argv[1], 4);
    const int w = img.width, h = img.height;
    ZeEngine* engine = ZeInit();
    // The statuses come from the trimap, which is not held beyond them: the
    // program has its status image only.
    ZeImage* status = ZeNewStatusImage(engine, w, h, w, ZE_FORMAT_MASK, nullptr);
    auto readTrimap = [&] {
        bench::Image t = bench::readPng(argv[2], 1);
        if (widen > 0) widenBand(t, widen);
        return t;
    };
    {
        const bench::Image trimap = readTrimap();
        if (trimap.width != w || trimap.height != h) {
            std::fprintf(stderr, "trimap size differs from the image\n");
            return 1;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t t = trimap.pixels[size_t(y) * w + size_t(x)];
                status->pixels[size_t(y) * status->rowBytes + size_t(x)] =
                    t == 255 ? ZE_KEEP : (t == 0 ? ZE_DROP : ZE_BLEND);
            }
    }
    std::printf("%s: %d x %d (%.2f MP), palette choices %.2f %.2f, threads %s, band widened by %d\n", argv[1], w, h,
                double(w) * h / 1e6, keepChoice, dropChoice, argc > 7 ? argv[7] : "all", widen);

    ZeSession* session = ZeBeginSession(engine, w, h, w * 4, ZE_FORMAT_RGBA8, img.pixels.data());
    if (!session) {
        std::fprintf(stderr, "ZeBeginSession failed\n");
        return 1;
    }
    {
        Timer t;
        check(ZeAnalyseImage(session, nullptr), "ZeAnalyseImage");
        t.print("analyse", 24);
    }
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    ZeMaskRegion hair{};
    hair.selection.width = w;
    hair.selection.height = h;
    hair.blendKind = 1;
    hair.value1 = keepChoice;
    hair.value2 = dropChoice;
    {
        Timer t;
        check(ZeGenerateMask(session, nullptr, ZeImageBuffer{w, h, w * 4, 0, out.data()},
                             ZeImageBuffer{w, h, w * 4, ZE_FORMAT_RGBA8, img.pixels.data()}, status, nullptr, 0, 1.0f,
                             0.0f, &hair, 1),
              "ZeGenerateMask");
        t.print("generate mask", 24);
    }
    std::printf("peak resident %.1f MB\n", double(bench::peakResidentBytes()) / 1e6);
    bench::writePngRgba(argv[3], w, h, out.data(), w * 4);
    std::vector<uint8_t> over(out.size());
    for (size_t i = 0; i < out.size(); i += 4) {
        const int a = out[i + 3];
        const int green[3] = {40, 200, 60};
        for (int c = 0; c < 3; ++c)
            over[i + size_t(c)] = uint8_t((out[i + size_t(c)] * a + green[c] * (255 - a)) / 255);
        over[i + 3] = 255;
    }
    bench::writePngRgba(std::string(argv[3]) + ".over.png", w, h, over.data(), w * 4);

    if (truthPath != "-") {
        const bench::Image truth = bench::readPng(truthPath, 1);
        const bench::Image trimap = readTrimap();
        double sad = 0.0, squares = 0.0;
        long unknown = 0;
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const double e = out[i * 4 + 3] / 255.0 - truth.pixels[i] / 255.0;
            sad += e < 0 ? -e : e;
            const uint8_t t = trimap.pixels[i];
            if (t != 0 && t != 255) {
                squares += e * e;
                ++unknown;
            }
        }
        std::printf("SAD %.1f   MSE %.4f   (unknown pixels %ld)\n", sad / 1000.0, unknown ? squares / unknown : 0.0,
                    unknown);
        std::vector<uint8_t> band(size_t(w) * h);
        for (size_t i = 0; i < band.size(); ++i) band[i] = trimap.pixels[i] != 0 && trimap.pixels[i] != 255;
        const bench::FalseOpaque blocks = bench::falseOpaque(w, h, out.data() + 3, 4, truth.pixels.data(), band);
        std::printf("background opaque in the band (alpha >= 128, truth <= 25): %ld pixels, largest area %ld\n",
                    blocks.pixels, blocks.largest);
    }
    ZeFinish(engine);
    return 0;
}
