// Generate Mask after a real Analyse Image gives the same output and status
// bytes at one thread and at many, and the same bytes as the serial code it
// replaced (pinned by checksums).
#include "AnalysisTestSupport.h"
#include "GenerateMaskSupport.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace generate_mask_threads_test {

using enginetest::at;
using enginetest::snapshot;

namespace {

const int W = 288, H = 176;

// FNV-1a over the output then the status bytes.
uint64_t checksum(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    uint64_t h = 1469598103934665603ull;
    for (const std::vector<uint8_t>* v : {&a, &b})
        for (uint8_t x : *v) h = (h ^ x) * 1099511628211ull;
    return h;
}

// An elliptic reddish subject with a textured edge on a blue-green gradient;
// a fully transparent block in the lower left corner.
enginetest::Rgba8 picture() {
    enginetest::Rgba8 img(W, H);
    uint32_t noise = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27) - 16;
            const float dx = (x - 140.0f) / 90.0f, dy = (y - 90.0f) / 60.0f;
            const float rho = std::sqrt(dx * dx + dy * dy) + 0.05f * std::sin(0.7f * float(x));
            const float t = std::min(std::max((rho - 0.85f) / 0.3f, 0.0f), 1.0f);
            uint8_t* p = &img.pixels[(size_t(y) * W + x) * 4];
            p[0] = uint8_t(std::min(std::max(int((1 - t) * 210 + t * 30) + n, 0), 255));
            p[1] = uint8_t(std::min(std::max(int((1 - t) * 60 + t * (80 + x / 3)) + n, 0), 255));
            p[2] = uint8_t(std::min(std::max(int((1 - t) * 50 + t * (120 + y / 2)) + n, 0), 255));
            p[3] = (x < 12 && y > H - 12) ? 0 : 255;
        }
    return img;
}

// Keep inside, Blend on the rim, Drop outside; with `unassigned` only the
// Keep core is marked, so the auto fill runs first.
uint8_t statusAt(int x, int y, bool unassigned) {
    const float dx = (x - 140.0f) / 90.0f, dy = (y - 90.0f) / 60.0f;
    const float rho = std::sqrt(dx * dx + dy * dy);
    if (rho < 0.8f) return ZE_KEEP;
    if (unassigned) return ZE_UNASSIGNED;
    return rho < 1.1f ? ZE_BLEND : ZE_DROP;
}

struct Case {
    const char* name;
    int depth, factor;
    bool unassigned, patchRect, membrane, activeMembrane, edge;
    uint64_t expected;
};

struct Result {
    std::vector<uint8_t> output, status;
};

Result run(const Case& c, int threads) {
    enginetest::Engine engine(threads);
    const enginetest::Rgba8 img = picture();
    ZeSession* session = enginetest::beginSession(engine.e, img);
    ZeImage* status = enginetest::newStatusImage(engine.e, W, H);
    EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) at(status, x, y) = statusAt(x, y, c.unassigned);

    // A membrane patch over the right side of the rim, masked to a disc.
    std::vector<uint8_t> disc(60 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) disc[size_t(y) * 60 + x] = (x - 30) * (x - 30) + (y - 30) * (y - 30) < 900;
    std::vector<ZeMaskRegion> regions;
    if (c.membrane) {
        ZeMaskRegion r{};
        r.selection = enginetest::rect(200, 60, 60, 60, disc.data());
        r.blendKind = 3;
        r.value1 = 0.3f;
        r.blendRatio = 0.4f;
        r.active = c.activeMembrane ? 1 : 0;
        regions.push_back(r);
    }
    // A forced edge across the upper rim.
    const float points[] = {90.0f, 20.0f, 140.0f, 35.0f, 190.0f, 22.0f};
    const ZeForcedEdgeRecord edge{points, 3, 3.0f};
    const ZePatchRect patch{60, 30, 150, 100};

    const int w = W * c.factor, h = H * c.factor;
    Result r;
    if (c.depth == 1) {
        masktest::Buffer<uint8_t> in(w, h, 0), out(w, h, 7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.pixels[(size_t(y / c.factor) * W + x / c.factor) * 4];
                in.set(x, y, uint8_t(p[0] + (x % c.factor) * 3), p[1], uint8_t(p[2] + (y % c.factor) * 2), p[3]);
            }
        EXPECT_EQ(ZeGenerateMask(session, c.patchRect ? &patch : nullptr, out.descriptor(0), in.descriptor(1), status,
                                 c.edge ? &edge : nullptr, c.edge ? 1 : 0, 1.0f, 0.25f, regions.data(),
                                 uint32_t(regions.size())),
                  ZE_OK)
            << c.name;
        r.output = out.pixels;
    } else {
        masktest::Buffer<uint16_t> in(w, h, 0), out(w, h, 7);
        const float scale = c.depth == 2 ? 257.0f : 32768.0f / 255.0f;
        const float full = c.depth == 2 ? 65535.0f : 32768.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.pixels[(size_t(y / c.factor) * W + x / c.factor) * 4];
                in.set(x, y, uint16_t(p[0] * scale + float(x % 7)), uint16_t(p[1] * scale), uint16_t(p[2] * scale),
                       uint16_t(p[3] ? full : 0.0f));
            }
        EXPECT_EQ(ZeGenerateMask(session, c.patchRect ? &patch : nullptr, out.descriptor(0), in.descriptor(c.depth),
                                 status, c.edge ? &edge : nullptr, c.edge ? 1 : 0, 1.0f, 0.25f, regions.data(),
                                 uint32_t(regions.size())),
                  ZE_OK)
            << c.name;
        for (uint16_t v : out.pixels) {
            r.output.push_back(uint8_t(v & 255));
            r.output.push_back(uint8_t(v >> 8));
        }
    }
    r.status = snapshot(status);
    return r;
}

// The checksums pin the bytes that the serial, per-pixel Blitz++ code gave
// for these cases before the passes were made parallel: a change here is a
// change of the cut-out, not of its speed.
TEST(GenerateMaskThreads, SameBytesAtOneAndEightThreads) {
    const Case cases[] = {
        {"plain, edge and membrane", 1, 1, false, false, true, false, true, 0x9e4361739c11439ull},
        {"factor 4", 1, 4, false, false, true, false, true, 0x289e8bcdc03ef48aull},
        {"16 bits factor 2", 2, 2, false, false, true, false, true, 0xedcd244fc1042449ull},
        {"15 bits", 3, 1, false, false, false, false, true, 0xac978c8869effe56ull},
        {"auto fill first", 1, 2, true, false, false, false, true, 0xe44354e110bae79dull},
        {"active membrane", 1, 1, false, false, true, true, false, 0x418a9a6ce26cbbdeull},
        {"patch rectangle", 1, 2, false, true, true, false, true, 0x7887114eb53dc8eull},
    };
    for (const Case& c : cases) {
        const Result one = run(c, 1), eight = run(c, 8);
        EXPECT_EQ(one.output, eight.output) << c.name;
        EXPECT_EQ(one.status, eight.status) << c.name;
        EXPECT_EQ(checksum(one.output, one.status), c.expected) << c.name << std::hex << " 0x"
                                                                << checksum(one.output, one.status);
    }
}

}  // namespace

}  // namespace generate_mask_threads_test
