// Generate Mask when the matting of a complex-hair patch fails: the call
// answers 1 and leaves the output untouched, with or without forced edges,
// so the caller keeps its previous cut-out.
#include "GenerateMaskSupport.h"

#include "cutout/MattingTesting.h"

#include <gtest/gtest.h>

namespace generate_mask_matting_failure_test {

using namespace masktest;

namespace {

const int W = 48, H = 32;

struct FailingEstimates {
    FailingEstimates() { ostrel::matting::failEstimatesForTesting(true); }
    ~FailingEstimates() { ostrel::matting::failEstimatesForTesting(false); }
};

// Red Keep columns, a mixed Blend band, blue Drop columns, analysed; one
// complex-hair patch over the whole image.
struct HairImage {
    enginetest::Engine engine;
    enginetest::Rgba8 image{W, H};
    ZeSession* session = nullptr;
    ZeImage* status = nullptr;
    Buffer<uint8_t> in{W, H, 0};
    HairImage() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * W + size_t(x)) * 4];
                p[0] = x < 16 ? 200 : x >= 32 ? 30 : uint8_t(200 - (x - 15) * 10);
                p[1] = 30;
                p[2] = x < 16 ? 30 : x >= 32 ? 200 : uint8_t(30 + (x - 15) * 10);
                in.set(x, y, p[0], p[1], p[2], 255);
            }
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                enginetest::at(status, x, y) = x < 16 ? ZE_KEEP : x >= 32 ? ZE_DROP : ZE_BLEND;
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    }
    int generate(Buffer<uint8_t>& out, const ZeForcedEdgeRecord* edge) {
        ZeMaskRegion patch{};
        patch.selection = enginetest::rect(0, 0, W, H);
        patch.blendKind = ZE_BLEND_CHOICES;
        patch.value1 = 0.5f;
        patch.value2 = 0.5f;
        return ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, edge, edge ? 1 : 0,
                              1.0f, 0.0f, &patch, 1);
    }
};

const float kLine[] = {24.0f, 0.0f, 24.0f, float(H - 1)};
const ZeForcedEdgeRecord kEdge{kLine, 2, 1.0f};

TEST(GenerateMaskMattingFailure, NothingIsWrittenWithOrWithoutForcedEdges) {
    const struct {
        const char* what;
        const ZeForcedEdgeRecord* edge;
    } cases[] = {{"without forced edges", nullptr}, {"with a forced edge", &kEdge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HairImage f;
        const std::vector<uint8_t> statuses = enginetest::snapshot(f.status);
        Buffer<uint8_t> out(W, H, 7);
        const std::vector<uint8_t> pristine = out.pixels;
        {
            FailingEstimates failing;
            EXPECT_EQ(f.generate(out, c.edge), ZE_REJECTED);
        }
        EXPECT_EQ(out.pixels, pristine);
        EXPECT_EQ(enginetest::snapshot(f.status), statuses);
        EXPECT_FALSE(anyWorkingBit(f.status));

        // Without the failure the same call makes a real cut-out.
        ASSERT_EQ(f.generate(out, c.edge), ZE_OK);
        EXPECT_EQ(out.at(40, 16)[3], 0);
        if (c.edge) {
            EXPECT_EQ(out.at(24, 16)[3], 127) << "on the edge";
        }
    }
}

}  // namespace

}  // namespace generate_mask_matting_failure_test
