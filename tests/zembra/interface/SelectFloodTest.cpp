// Label floods of the status selection over pixels whose new byte is 0:
// a flood must take every pixel once and end.
#include "EngineTestSupport.h"
#include "classification/Segmentation.h"

#include <vector>

namespace select_flood_test {

using namespace enginetest;

namespace {

const int Side = 16;

// A 16 x 16 picture in two colours with a transparent 6 x 6 block, analysed;
// the status image starts from its alpha (the block outside the working
// area), with forced edges and protection laid over parts of the block and
// of the opaque pixels.
struct TransparentBlock {
    Engine engine;
    Rgba8 image{Side, Side};
    ZeSession* session = nullptr;
    ZeImage* status = nullptr;
    std::vector<uint8_t> start;

    TransparentBlock() {
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * Side + x) * 4];
                p[0] = x < 8 ? 200 : 20;
                p[2] = x < 8 ? 20 : 200;
                p[3] = (x >= 4 && x < 10 && y >= 5 && y < 11) ? 0 : 255;
            }
        session = beginSession(engine.e, image);
        status = ZeNewStatusImage(engine.e, Side, Side, image.rowBytes(), ZE_FORMAT_RGBA8, image.pixels.data());
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
        for (int y = 5; y < 11; ++y) {
            at(status, 4, y) = ZE_FORCED_EDGE;
            at(status, 5, y) = ZE_PROTECTED;
            at(status, 12, y) = ZE_UNASSIGNED | ZE_FORCED_EDGE;
            at(status, 13, y) = ZE_KEEP | ZE_PROTECTED;
        }
        start = snapshot(status);
    }
};

TEST(SelectFlood, LabelModesEndOverPixelsWhoseNewByteIsZero) {
    TransparentBlock picture;
    ASSERT_NE(picture.session, nullptr);
    ASSERT_EQ(at(picture.status, 6, 6), 0);
    // Every row of the bit rules' table, and the uses the application makes of it.
    const struct {
        uint8_t newStatus, other;
    } pairs[] = {{1, 16}, {1, 14}, {1, 15}, {1, 32}, {16, 1}, {16, 15}, {32, 1},
                 {2, 15}, {4, 1},  {8, 1},  {2, 32}, {4, 16}, {64, 1}};
    for (const auto& pair : pairs) {
        for (int mode = 1; mode <= 3; ++mode) {
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) at(picture.status, x, y) = picture.start[size_t(y * Side + x)];
            const classification::StatusMasks masks =
                classification::statusMasksFor(pair.newStatus, pair.other, mode);
            ZeSelection all = rect(0, 0, Side, Side);
            ASSERT_EQ(ZeSelect(picture.session, picture.status, &all, pair.newStatus, pair.other, mode, 0.0f, nullptr),
                      ZE_OK)
                << int(pair.newStatus) << "/" << int(pair.other) << " mode " << mode;
            // The whole image is selected: every allowed pixel takes its new
            // byte, unless that byte is 0 (the commit writes only non-zero bytes).
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const uint8_t s = picture.start[size_t(y * Side + x)];
                    const uint8_t written = uint8_t((s & ~masks.write) | (pair.newStatus & masks.write));
                    const bool changes = pair.newStatus != pair.other && written != 0 &&
                                         classification::statusEditAllowed(s, pair.other, masks.allow);
                    EXPECT_EQ(at(picture.status, x, y), changes ? written : s)
                        << int(pair.newStatus) << "/" << int(pair.other) << " mode " << mode << " at " << x << ","
                        << y;
                }
        }
    }
}

}  // namespace

}  // namespace select_flood_test
