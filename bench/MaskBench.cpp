// Times Generate Mask (no matting) on a photograph with statuses from a
// trimap (white Keep, black Drop, grey Blend), at output factor 1 and 4.
//
//   mask_bench IMAGE.png TRIMAP.png [THREADS] [OUT_PREFIX]
//
// Factor 1 analyses the image itself; factor 4 analyses the image reduced
// by 4 (as the program does at its working resolution) and writes the
// cut-out at full size. With OUT_PREFIX the cut-outs are written as PNG.
#include "BenchSupport.h"
#include "zembra.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ends the process with exit status 1, so callers carry on without checking again: whatever
// follows a fail() line can rely on that step having succeeded.
int fail(const char* what, int code) {
    std::fprintf(stderr, "%s failed with status %d\n", what, code);
    std::exit(1);
}

// Both thresholds are inclusive: 200 and up is Keep, 55 and below is Drop, and 56 to 199, such as
// a mid grey of 128, is Blend.
uint8_t statusFromTrimap(uint8_t grey) { return grey >= 200 ? ZE_KEEP : (grey <= 55 ? ZE_DROP : ZE_BLEND); }

// Analysis and statuses work at the reduced size w x h, while the mask is generated from and into
// full-size buffers. Each call builds its own engine, so the two factors share no analysis.
void run(const bench::Image& img, const bench::Image& trimap, int factor, const char* outPrefix) {
    // Rounds up so that a partial last block still gets a pixel: a width of 1001 at factor 4 gives
    // 251, and factor 1 leaves the size as it is.
    const int w = (img.width + factor - 1) / factor, h = (img.height + factor - 1) / factor;
    std::vector<uint8_t> small;
    const uint8_t* analysed = img.pixels.data();
    if (factor > 1) {
        small.resize(size_t(w) * h * 4);
        const int code = ZeScaleImage(w, h, w * 4, ZE_FORMAT_RGBA8, small.data(), img.width, img.height,
                                      img.width * 4, ZE_FORMAT_RGBA8, img.pixels.data());
        if (code != ZE_OK) fail("ZeScaleImage", code);
        analysed = small.data();
    }
    ZeEngine* engine = ZeInit();
    // Started after the scaling and ZeInit, so neither counts in the analysis time or the total
    // CPU figure.
    double t0 = bench::wallSeconds(), c0 = bench::cpuSeconds();
    ZeSession* s = ZeBeginSession(engine, w, h, w * 4, ZE_FORMAT_RGBA8, analysed);
    ZeImage* status = ZeNewStatusImage(engine, w, h, w * 4, ZE_FORMAT_RGBA8, analysed);
    if (!s || !status) fail("ZeBeginSession", -1);
    int code = ZeAnalyseImage(s, nullptr);
    if (code != ZE_OK) fail("ZeAnalyseImage", code);
    const double analyse = bench::wallSeconds() - t0;

    // Statuses: the trimap sampled at the analysed size.
    std::vector<uint8_t> block(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the pixel at the middle of each factor-wide block, in full-size image
            // coordinates, so the trimap has to match the image's size. The clamp is for partial
            // blocks: at width 1001 and factor 4, x = 250 gives 1002, which becomes 1000.
            const int ty = std::min(y * factor + factor / 2, trimap.height - 1);
            const int tx = std::min(x * factor + factor / 2, trimap.width - 1);
            block[size_t(y) * w + x] = statusFromTrimap(trimap.pixels[size_t(ty) * trimap.width + tx]);
        }
    ZeSelection sel{0, 0, w, h, w, 0, block.data()};
    if ((code = ZeSetStatus(s, status, &sel)) != ZE_OK) fail("ZeSetStatus", code);

    std::vector<uint8_t> out(size_t(img.width) * img.height * 4, 0);
    ZeImageBuffer output{img.width, img.height, img.width * 4, 1, out.data()};
    // ZeImageBuffer describes input and output alike and holds a writable pointer, hence the cast.
    ZeImageBuffer input{img.width, img.height, img.width * 4, 1, const_cast<uint8_t*>(img.pixels.data())};
    // Fresh clocks keep the status setup and the allocation of the output out of the mask's
    // figures.
    const double t1 = bench::wallSeconds(), c1 = bench::cpuSeconds();
    code = ZeGenerateMask(s, nullptr, output, input, status, nullptr, 0, 1.0f, 0.0f, nullptr, 0);
    if (code != ZE_OK) fail("ZeGenerateMask", code);
    const double generate = bench::wallSeconds() - t1, generateCpu = bench::cpuSeconds() - c1;
    std::printf("factor %d: analysed %d x %d in %.3f s; generate mask wall %.3f s cpu %.3f s (total cpu %.3f s)\n",
                factor, w, h, analyse, generate, generateCpu, bench::cpuSeconds() - c0);
    if (outPrefix) {
        const std::string path = std::string(outPrefix) + "_factor" + std::to_string(factor) + ".png";
        bench::writePngRgba(path, img.width, img.height, out.data(), img.width * 4);
        const std::string over = std::string(outPrefix) + "_factor" + std::to_string(factor) + "_over_green.png";
        bench::writeCompositePng(over, img.width, img.height, out.data(), 40, 200, 60);
        std::printf("  written %s and %s\n", path.c_str(), over.c_str());
    }
    ZeFinish(engine);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IMAGE.png TRIMAP.png [THREADS] [OUT_PREFIX]\n", argv[0]);
        return 2;
    }
    if (argc > 3) setenv("ZEMBRA_THREADS", argv[3], 1);
    // run() indexes by these channel counts: four bytes a pixel for the image, one for the trimap.
    const bench::Image img = bench::readPng(argv[1], 4);
    const bench::Image trimap = bench::readPng(argv[2], 1);
    std::printf("%s: %d x %d (%.2f MP), threads %s\n", argv[1], img.width, img.height,
                double(img.width) * img.height / 1e6, argc > 3 ? argv[3] : "all");
    for (int factor : {1, 4}) run(img, trimap, factor, argc > 4 ? argv[4] : nullptr);
    // The peak covers the whole process, both factors and the decoded pictures included.
    std::printf("peak resident %.1f MB\n", double(bench::peakResidentBytes()) / 1e6);
    return 0;
}
