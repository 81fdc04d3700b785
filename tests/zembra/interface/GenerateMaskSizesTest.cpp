// Generate Mask on the sizes the program makes: a status image of
// ceil(full / f) per side for its working resolution 1:f, and the output
// and input at the full size.
#include "GenerateMaskSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace generate_mask_sizes_test {

using namespace masktest;

namespace {

// The program's working size of one side at 1:f.
int workingSide(int full, int f) { return f == 1 ? full : int(std::ceil(full * (1.0 / f))); }

// Keep in the status image's first half, Drop in the second (by columns,
// or by rows when it is one column wide).
void keepThenDrop(ZeImage* status) {
    const int w = status->width, h = status->height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool first = w > 1 ? x < (w + 1) / 2 : y < (h + 1) / 2;
            enginetest::at(status, x, y) = first ? ZE_KEEP : ZE_DROP;
        }
}

// Every side from 1 to 130, as height and as width (the other side a
// fixed 21), at each working resolution: the cut-out is made, at the
// program's factor. One engine of two threads serves every size.
TEST(GenerateMaskSizes, EveryProgramSizeIsCutOut) {
    enginetest::Engine engine(2);
    int refused = 0;
    for (int f : {1, 2, 4, 8}) {
        for (int side = 1; side <= 130; ++side) {
            for (bool tall : {true, false}) {
                const int fullW = tall ? 21 : side, fullH = tall ? side : 21;
                const enginetest::Rgba8 analysed(workingSide(fullW, f), workingSide(fullH, f));
                ZeSession* session = enginetest::beginSession(engine.e, analysed);
                ZeImage* status = enginetest::newStatusImage(engine.e, analysed.width, analysed.height);
                ASSERT_TRUE(session && status);
                session->analysed = 1;
                keepThenDrop(status);
                Buffer<uint8_t> in(fullW, fullH, 255), out(fullW, fullH, 7);
                const int result = ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status,
                                                  nullptr, 0, 1.0f, 0.0f, nullptr, 0);
                EXPECT_EQ(result, ZE_OK) << "1:" << f << ", " << fullW << " x " << fullH;
                if (result == ZE_OK) {
                    // At the program's own factor the output's first pixel
                    // lies on Keep and its last on Drop (a wrong factor maps
                    // the last one into the Keep half).
                    EXPECT_EQ(out.at(0, 0)[3], 255) << "1:" << f << ", " << fullW << " x " << fullH;
                    if (status->width > 1 || status->height > 1) {
                        EXPECT_EQ(out.at(fullW - 1, fullH - 1)[3], 0)
                            << "1:" << f << ", " << fullW << " x " << fullH;
                    }
                    EXPECT_FALSE(anyWorkingBit(status)) << "1:" << f << ", " << fullW << " x " << fullH;
                } else {
                    ++refused;
                }
                EXPECT_EQ(ZeEndSession(session), ZE_OK);
                EXPECT_EQ(ZeDeleteStatusImage(status), ZE_OK);
            }
        }
    }
    EXPECT_EQ(refused, 0);
}

// A height ratio near 1, 2 or 4 decides alone: one status image, one output
// height, output widths from too narrow to far too wide.
TEST(GenerateMaskSizes, TheWidthsDoNotChooseTheFactor) {
    AnalysedSession a(13, 25);
    keepThenDrop(a.status);
    for (int outW : {97, 104, 60, 200}) {
        Buffer<uint8_t> in(outW, 200, 255), out(outW, 200, 7);
        EXPECT_EQ(generate(a, out.descriptor(0), in.descriptor(1)), ZE_OK) << outW;
        EXPECT_EQ(out.at(0, 0)[3], 255) << outW;
    }
}

}  // namespace

}  // namespace generate_mask_sizes_test
