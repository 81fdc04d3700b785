// Every entry point fed the extremes: null, 0, negative, INT_MAX, NaN and
// the infinities. Each answers a status code (null for the handle makers)
// and leaves the engine usable. Run under the sanitizers, the table also
// catches overflow and stray reads on these paths.
#include "EngineTestSupport.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace entry_extremes_test {

using namespace enginetest;

namespace {

// Runs a table of calls with extreme arguments against one small analysed picture and compares
// each answer with the expected code. Small adapters supply ordinary arguments for whatever a row
// leaves alone, and turn handles into codes so that every row yields an int. The rows run in table
// order on the same sessions and status image, so edits made by one are still there for the next.
// After each row the undo count is read from both the root and the patch session, which ties
// damage to the row that caused it.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();
const int W = 16, H = 16;
// Shares the expected column with the ZE_ codes, so it must differ from each code a row can
// return; otherwise a null handle could pass for a status.
const int Null = -1;  // a handle maker answered null

// An analysed 16 x 16 picture (Keep on the left, Drop on the right), its
// status image and a patch sub-session.
struct Picture {
    // Declared first, so it is constructed before the handles that the constructor body makes from
    // it, and destroyed after the other members.
    Engine engine;
    Rgba8 image{W, H};
    ZeSession* session = nullptr;
    ZeSession* patch = nullptr;
    ZeImage* status = nullptr;
    // One byte per pixel, all 1, 256 bytes in total. Rows borrow it with row bytes 4 for 4 x 4
    // blocks, which touch the first 16 bytes.
    std::vector<uint8_t> mask = std::vector<uint8_t>(size_t(W) * H, 1);
    Picture() {
        // Writes the first channel only: 200 in columns 0 to 7 and 20 in columns 8 to 15, which
        // puts a vertical edge in the middle. Pixel (8, 1) is at byte (16 + 8) * 4 = 96.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) image.pixels[(size_t(y) * W + x) * 4] = x < 8 ? 200 : 20;
        session = beginSession(engine.e, image);
        status = newStatusImage(engine.e, W, H);
        // Analysed here so that the edits further down the table have a result to work from.
        // EXPECT is used since ASSERT returns from the function, which a constructor does not
        // allow; the test checks the handles itself.
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
        // Marks the outer columns directly in the status image, after the analysis, so both
        // statuses are present when the table starts.
        for (int y = 0; y < H; ++y) {
            at(status, 0, y) = ZE_KEEP;
            at(status, W - 1, y) = ZE_DROP;
        }
        // Covers columns and rows 2 to 9, fully inside the picture and across the edge between
        // columns 7 and 8.
        const ZeSelection box = rect(2, 2, 8, 8);
        patch = ZeBeginSubSession(session, &box, 0);
    }
};

// A handle maker's answer as a code; a handle made is given back at once.
int made(ZeSession* s) {
    // Null is an expected answer here, not a failure. A real session is ended before the next row
    // runs, and a failure to end it is reported even though the answer is still ZE_OK.
    if (!s) return Null;
    EXPECT_EQ(ZeEndSession(s), ZE_OK);
    return ZE_OK;
}
// The handle's type picks this overload for status images; it looks at the pointer and nothing
// else.
int made(ZeImage* i) { return i ? ZE_OK : Null; }

// Leaves the mask null unless a row passes one. That matters for the expected answers, as some
// entries treat masked and unmasked rectangles at the same place differently.
ZeSelection selection(int x, int y, int w, int h, const uint8_t* mask = nullptr, int maskRowBytes = 0) {
    ZeSelection s = rect(x, y, w, h, mask, maskRowBytes);
    return s;
}

// Uses the picture's root session and status image. Mode and level come first here because rows
// vary them most, whereas ZeSelect takes the two statuses ahead of them.
int select(Picture& p, const ZeSelection& s, int mode, float level = 0.0f, uint8_t newStatus = ZE_KEEP,
           uint8_t other = 15) {
    return ZeSelect(p.session, p.status, &s, newStatus, other, mode, level, nullptr);
}

// Defaults describe a call with no patch, edges or regions, so a row spells out just the part it
// stresses. A null pointer with a count above 0 can be passed through as it is.
int generate(Picture& p, int outW, int outH, float fillWidth = 1.0f, float blendRatio = 0.0f,
             const ZePatchRect* patchRect = nullptr, const ZeForcedEdgeRecord* edges = nullptr,
             uint32_t edgeCount = 0, const ZeMaskRegion* regions = nullptr, uint32_t regionCount = 0) {
    // Static, so the rows share the buffers, and the output keeps what earlier calls wrote. No row
    // checks output pixels, only the code returned.
    static std::vector<uint8_t> in(size_t(W) * H * 4, 100), out(size_t(W) * H * 4, 0);
    const ZeImageBuffer input{W, H, W * 4, 1, in.data()};
    // Row bytes stay at 64 and the storage at 1024 bytes whatever size is asked for. A row with
    // another output size must therefore be refused before anything is written, or the call would
    // run past the buffer.
    const ZeImageBuffer output{outW, outH, W * 4, 1, out.data()};
    return ZeGenerateMask(p.session, patchRect, output, input, p.status, edges, edgeCount, fillWidth, blendRatio,
                          regions, regionCount);
}

// All six sizes reach ZeScaleImage unchanged, while each buffer holds 16 x 16 x 4 = 1024 bytes.
// Sizes that claim more than this have to be rejected without touching memory.
int scale(int dw, int dh, int drb, int sw, int sh, int srb, bool nullDst = false) {
    static std::vector<uint8_t> src(size_t(W) * H * 4, 5), dst(size_t(W) * H * 4, 0);
    return ZeScaleImage(dw, dh, drb, ZE_FORMAT_RGBA8, nullDst ? nullptr : dst.data(), sw, sh, srb, ZE_FORMAT_RGBA8,
                        src.data());
}

// Zero-initialised first, so a field not set here is 0 instead of indeterminate. The kind is
// passed on unchecked, which lets a row use 255.
ZeMaskRegion region(const ZeSelection& s, float blendRatio, float value1, float value2, uint8_t kind) {
    ZeMaskRegion r{};
    r.selection = s;
    r.blendRatio = blendRatio;
    r.value1 = value1;
    r.value2 = value2;
    r.blendKind = kind;
    return r;
}

// One call and its answer. The description is what a failure prints, so it should identify the row
// by itself; the expected value is a ZE_ code or Null.
struct Row {
    const char* what;
    std::function<int(Picture&)> call;
    int expected;
};

// Builds the table once and returns a reference to it. The lambdas capture nothing: they reach the
// picture through their parameter and the point arrays below because those are static. Moving a
// row changes the state that the rows after it start from.
const std::vector<Row>& rows() {
    // Points are x, y pairs, so six floats make three points. The bad one is in the middle, which
    // makes both neighbouring segments meet the NaN.
    static const float pointsNaN[] = {1.0f, 1.0f, NaN, 4.0f, 8.0f, 8.0f};
    // The middle point has opposite infinities, so arithmetic that adds x and y or subtracts
    // infinities can turn into NaN as well.
    static const float pointsInf[] = {1.0f, 1.0f, Inf, -Inf, 8.0f, 8.0f};
    static const float points[] = {1.0f, 1.0f, 8.0f, 8.0f};
    static const std::vector<Row> table = {
        // Engines
        {"finish null", [](Picture&) { return ZeFinish(nullptr); }, ZE_BAD_ENGINE},
        {"begin session, null engine",
         [](Picture& p) { return made(ZeBeginSession(nullptr, W, H, W * 4, 1, p.image.pixels.data())); }, Null},
        {"begin session, width 0",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, 0, H, W * 4, 1, p.image.pixels.data())); }, Null},
        {"begin session, height -1",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, W, -1, W * 4, 1, p.image.pixels.data())); }, Null},
        {"begin session, width INT_MAX",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, INT_MAX, 1, INT_MAX, 1, p.image.pixels.data())); },
         Null},
        {"begin session, width INT_MIN",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, INT_MIN, H, W * 4, 1, p.image.pixels.data())); },
         Null},
        {"begin session, row bytes INT_MIN",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, W, H, INT_MIN, 1, p.image.pixels.data())); }, Null},
        {"begin session, format INT_MAX",
         [](Picture& p) { return made(ZeBeginSession(p.engine.e, W, H, W * 4, INT_MAX, p.image.pixels.data())); },
         Null},
        {"begin session, null pixels", [](Picture& p) { return made(ZeBeginSession(p.engine.e, W, H, W * 4, 1, nullptr)); },
         Null},
        {"sub-session, null parent",
         [](Picture&) {
             // The rectangle is a good one, which leaves the null parent as the reason for the
             // null answer.
             const ZeSelection s = selection(0, 0, 4, 4);
             return made(ZeBeginSubSession(nullptr, &s, 0));
         },
         Null},
        {"sub-session, zero width",
         [](Picture& p) {
             // An empty rectangle gives no sub-session, although ZeSelect accepts rectangles with
             // no area.
             const ZeSelection s = selection(0, 0, 0, 4);
             return made(ZeBeginSubSession(p.session, &s, 0));
         },
         Null},
        {"sub-session, negative height",
         [](Picture& p) {
             const ZeSelection s = selection(0, 0, 4, -4);
             return made(ZeBeginSubSession(p.session, &s, 0));
         },
         Null},
        {"sub-session, at INT_MAX",
         [](Picture& p) {
             // Far beyond the picture, and INT_MAX + INT_MAX does not fit in an int, so the
             // clipping must not add the two as ints.
             const ZeSelection s = selection(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
             return made(ZeBeginSubSession(p.session, &s, 1));
         },
         Null},
        {"sub-session, from INT_MIN over the image",
         [](Picture& p) {
             // Ends just short of the picture: (INT_MIN + 1) + INT_MAX = 0, and since the end is
             // exclusive, column 0 is not covered. Nothing is left after clipping, hence null.
             const ZeSelection s = selection(INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX);
             return made(ZeBeginSubSession(p.session, &s, INT_MIN));
         },
         Null},
        {"sub-session, INT_MAX wide from -10",
         [](Picture& p) {
             // The end, -10 + INT_MAX = 2147483637, fits in an int and the rectangle covers the
             // whole picture. Being much larger than the parent is no reason to refuse.
             const ZeSelection s = selection(-10, -10, INT_MAX, INT_MAX);
             return made(ZeBeginSubSession(p.session, &s, INT_MAX));
         },
         ZE_OK},
        {"end session, null", [](Picture&) { return ZeEndSession(nullptr); }, ZE_BAD_SESSION},
        {"status image, null engine", [](Picture&) { return made(ZeNewStatusImage(nullptr, W, H, W, 0, nullptr)); },
         Null},
        {"status image, width 0", [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, 0, H, W, 0, nullptr)); },
         Null},
        {"status image, height -1",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, W, -1, W, 0, nullptr)); }, Null},
        {"status image, width INT_MAX",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, INT_MAX, 1, 0, 0, nullptr)); }, Null},
        {"status image, INT_MAX squared",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, INT_MAX - 3, INT_MAX, 0, 0, nullptr)); }, Null},
        {"status image, seeded with row bytes INT_MIN",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, W, H, INT_MIN, 1, p.image.pixels.data())); },
         Null},
        {"status image, seeded from null",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, W, H, W * 4, 2, nullptr)); }, Null},
        {"status image, format INT_MAX is unseeded",
         [](Picture& p) { return made(ZeNewStatusImage(p.engine.e, W, H, 0, INT_MAX, nullptr)); }, ZE_OK},
        {"delete status image, null", [](Picture&) { return ZeDeleteStatusImage(nullptr); }, ZE_BAD_IMAGE},

        // Analysis
        {"analysis parameters, null session",
         [](Picture&) { return ZeSetAnalysisParameters(nullptr, AnalysisOptions{0.5f, 4, 1, 1}); }, ZE_BAD_SESSION},
        {"analysis parameters, NaN tolerance",
         [](Picture& p) { return ZeSetAnalysisParameters(p.session, AnalysisOptions{NaN, 4, 1, 1}); }, ZE_OK},
        {"analysis parameters, infinite tolerance, INT_MAX width",
         [](Picture& p) { return ZeSetAnalysisParameters(p.session, AnalysisOptions{Inf, INT_MAX, 255, 255}); },
         ZE_OK},
        {"analysis parameters, -infinite tolerance, INT_MIN width",
         [](Picture& p) { return ZeSetAnalysisParameters(p.session, AnalysisOptions{-Inf, INT_MIN, 0, 0}); }, ZE_OK},
        {"analyse, null session", [](Picture&) { return ZeAnalyseImage(nullptr, nullptr); }, ZE_BAD_SESSION},

        // Selection
        {"select, null image and session",
         [](Picture&) {
             // With both handles null the image decides the answer. Together with the next row
             // this fixes the order of the checks: image first, then session.
             const ZeSelection s = selection(0, 0, 4, 4);
             return ZeSelect(nullptr, nullptr, &s, ZE_KEEP, 15, 0, 0.0f, nullptr);
         },
         ZE_BAD_IMAGE},
        {"select, null session",
         [](Picture& p) {
             // The image is good this time, so the check gets as far as the session.
             const ZeSelection s = selection(0, 0, 4, 4);
             return ZeSelect(nullptr, p.status, &s, ZE_KEEP, 15, 0, 0.0f, nullptr);
         },
         ZE_BAD_SESSION},
        {"select, null selection",
         [](Picture& p) { return ZeSelect(p.session, p.status, nullptr, ZE_KEEP, 15, 0, 0.0f, nullptr); },
         ZE_REJECTED},
        {"select, rectangle past INT_MAX", [](Picture& p) { return select(p, selection(INT_MAX, 0, 2, 4), 0); },
         ZE_REJECTED},
        {"select, rows past INT_MAX", [](Picture& p) { return select(p, selection(0, 2, 4, INT_MAX), 1); },
         ZE_REJECTED},
        {"select, INT_MAX square at INT_MIN",
         [](Picture& p) { return select(p, selection(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 3); }, ZE_REJECTED},
        {"select, INT_MAX square from -INT_MAX",
         [](Picture& p) { return select(p, selection(-INT_MAX, -INT_MAX, INT_MAX, INT_MAX), 3); }, ZE_OK},
        {"select, masked rectangle past INT_MAX",
         [](Picture& p) { return select(p, selection(4, INT_MAX, 4, 4, p.mask.data(), 4), 0); }, ZE_REJECTED},
        {"select, negative width", [](Picture& p) { return select(p, selection(0, 0, -1, 4), 0); }, ZE_OK},
        {"select, INT_MIN height with a mask",
         [](Picture& p) { return select(p, selection(0, 0, 4, INT_MIN, p.mask.data(), 4), 2); }, ZE_OK},
        {"select, mode INT_MAX", [](Picture& p) { return select(p, selection(0, 0, W, H), INT_MAX); }, ZE_OK},
        {"select, mode INT_MIN", [](Picture& p) { return select(p, selection(0, 0, W, H), INT_MIN); }, ZE_OK},
        {"select, level NaN", [](Picture& p) { return select(p, selection(0, 0, W, H), 1, NaN); }, ZE_OK},
        {"select, level infinity", [](Picture& p) { return select(p, selection(0, 0, W, H), 2, Inf); }, ZE_OK},
        {"select, level -infinity", [](Picture& p) { return select(p, selection(0, 0, W, H), 1, -Inf); }, ZE_OK},
        {"select, level INT_MAX", [](Picture& p) { return select(p, selection(0, 0, W, H), 3, float(INT_MAX)); },
         ZE_OK},
        {"select, statuses 255",
         [](Picture& p) { return select(p, selection(0, 0, W, H), 1, 0.0f, 255, 255); }, ZE_OK},
        {"select, new status 0 over everything",
         [](Picture& p) { return select(p, selection(0, 0, W, H), 3, 0.0f, 0, 255); }, ZE_OK},

        // Analysis-driven edits
        {"despeckle, null", [](Picture&) { return ZeDespeckleSelection(nullptr, nullptr, 3); }, ZE_BAD_IMAGE},
        {"despeckle, size 255", [](Picture& p) { return ZeDespeckleSelection(p.session, p.status, 255); }, ZE_OK},
        {"auto fill, null", [](Picture&) { return ZeAutoFill(nullptr, nullptr, nullptr, 2, 1.0f); }, ZE_BAD_IMAGE},
        {"auto fill, marked INT_MAX",
         [](Picture& p) { return ZeAutoFill(p.session, p.status, nullptr, INT_MAX, 1.0f); }, ZE_REJECTED},
        {"auto fill, marked INT_MIN finds its own",
         [](Picture& p) { return ZeAutoFill(p.session, p.status, nullptr, INT_MIN, 1.0f); }, ZE_OK},
        {"auto fill, marked -1", [](Picture& p) { return ZeAutoFill(p.session, p.status, nullptr, -1, 1.0f); },
         ZE_REJECTED},
        {"auto fill, NaN factor", [](Picture& p) { return ZeAutoFill(p.session, p.status, nullptr, 2, NaN); },
         ZE_REJECTED},
        {"auto fill, infinite factor", [](Picture& p) { return ZeAutoFill(p.session, p.status, nullptr, 4, -Inf); },
         ZE_REJECTED},
        {"auto fill, region at INT_MAX",
         [](Picture& p) {
             // Position plus size overflows an int, and the region is refused. The next two rows
             // also miss the picture but are accepted, so lying outside is not what makes this one
             // fail.
             const ZeSelection s = selection(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
             return ZeAutoFill(p.session, p.status, &s, 0, 1.0f);
         },
         ZE_REJECTED},
        {"auto fill, region from INT_MIN",
         [](Picture& p) {
             // INT_MIN + INT_MAX = -1 can be represented, so this is a valid region that ends left
             // of the picture and holds no pixels.
             const ZeSelection s = selection(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
             return ZeAutoFill(p.session, p.status, &s, 2, 1.0f);
         },
         ZE_OK},
        {"auto fill, negative region", [](Picture& p) {
             // A negative size counts as an empty region and the call succeeds, unlike a patch
             // rectangle of negative size in ZeGenerateMask.
             const ZeSelection s = selection(0, 0, -5, -5);
             return ZeAutoFill(p.session, p.status, &s, 2, 1.0f);
         },
         ZE_OK},
        {"auto complex, null", [](Picture&) { return ZeAutoComplex(nullptr, nullptr, 0.5f, nullptr); },
         ZE_BAD_IMAGE},
        {"auto complex, NaN", [](Picture& p) { return ZeAutoComplex(p.session, p.status, NaN, nullptr); }, ZE_OK},
        {"auto complex, infinity", [](Picture& p) { return ZeAutoComplex(p.session, p.status, Inf, nullptr); }, ZE_OK},
        {"auto complex, -infinity", [](Picture& p) { return ZeAutoComplex(p.session, p.status, -Inf, nullptr); },
         ZE_OK},
        {"auto complex, INT_MAX",
         [](Picture& p) { return ZeAutoComplex(p.session, p.status, float(INT_MAX), nullptr); }, ZE_OK},

        // Status blocks and copies
        {"set status, null block", [](Picture& p) { return ZeSetStatus(p.session, p.status, nullptr); }, ZE_REJECTED},
        {"set status, null session", [](Picture& p) {
             // Block, mask and image are all usable, so the answer can come from the session
             // alone.
             const ZeSelection s = selection(0, 0, 4, 4, p.mask.data(), 4);
             return ZeSetStatus(nullptr, p.status, &s);
         },
         ZE_BAD_SESSION},
        {"set status, block past INT_MAX",
         [](Picture& p) {
             // The end would be INT_MAX - 1 + 4, three past the largest int. The block is refused
             // as a whole and not clipped.
             const ZeSelection s = selection(INT_MAX - 1, 0, 4, 4, p.mask.data(), 4);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_REJECTED},
        {"set status, block at INT_MAX",
         [](Picture& p) {
             // Even one pixel is too much here: the exclusive end is INT_MAX + 1. This and the row
             // after it mark the exact limit.
             const ZeSelection s = selection(INT_MAX, INT_MAX, 1, 1, p.mask.data(), 1);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_REJECTED},
        {"set status, block ending before INT_MAX",
         [](Picture& p) {
             // The largest position a 4 x 4 block can have: INT_MAX - 4 + 4 = INT_MAX still fits.
             // It lies wholly outside the 16 x 16 picture, yet that is not an error.
             const ZeSelection s = selection(INT_MAX - 4, INT_MAX - 4, 4, 4, p.mask.data(), 4);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_OK},
        {"generate, masked region at INT_MAX",
         [](Picture& p) {
             // Same 1 x 1 rectangle as in the next row, apart from the mask. With a mask the
             // exclusive end INT_MAX + 1 is out of range and the call is refused.
             ZeMaskRegion r = region(selection(INT_MAX, INT_MAX, 1, 1, p.mask.data(), 1), 0.5f, 0.5f, 0.5f, 0);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_REJECTED},
        {"generate, unmasked region at INT_MAX",
         [](Picture& p) {
             // Without a mask the rectangle is accepted, since its last column, INT_MAX itself, is
             // still an int. Compare the region four wide from INT_MAX further down, which is
             // refused.
             ZeMaskRegion r = region(selection(INT_MAX, INT_MAX, 1, 1), 0.5f, 0.5f, 0.5f, 0);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_OK},
        {"set status, block from INT_MIN",
         [](Picture& p) {
             // The far end, INT_MIN + 4, would fit, but the distance from the block's corner to
             // column 0 is 2147483648, one more than an int holds. The expected answer is a
             // rejection.
             const ZeSelection s = selection(INT_MIN, INT_MIN, 4, 4, p.mask.data(), 4);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_REJECTED},
        {"set status, no mask", [](Picture& p) {
             // The 4 x 4 block of the null session row without its mask: a block that covers
             // pixels needs mask bytes.
             const ZeSelection s = selection(0, 0, 4, 4);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_REJECTED},
        {"set status, mask rows INT_MIN",
         [](Picture& p) {
             // The mask pointer is good but its row step is INT_MIN, so reading a second row would
             // land far outside the vector. It has to be refused before the first read.
             const ZeSelection s = selection(0, 0, 4, 4, p.mask.data(), INT_MIN);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_REJECTED},
        {"set status, empty block", [](Picture& p) {
             // Emptiness wins over the other faults: with width 0 neither the missing mask nor the
             // INT_MIN height matters, and the answer is ZE_OK where the non-empty block without a
             // mask is rejected.
             const ZeSelection s = selection(0, 0, 0, INT_MIN);
             return ZeSetStatus(p.session, p.status, &s);
         },
         ZE_OK},
        {"copy from parent, null", [](Picture&) { return ZeCopyStatusFromParent(nullptr, nullptr); }, ZE_BAD_IMAGE},
        {"copy to parent, root session", [](Picture& p) { return ZeCopyStatusToParent(p.session, p.status); },
         ZE_REJECTED},
        {"copy to parent, patch", [](Picture& p) { return ZeCopyStatusToParent(p.patch, p.status); }, ZE_OK},

        // Undo
        {"undo, null", [](Picture&) { return ZeUndo(nullptr); }, ZE_BAD_SESSION},
        {"redo, null", [](Picture&) { return ZeRedo(nullptr); }, ZE_BAD_SESSION},
        {"undo count, null out", [](Picture& p) { return ZeNumAvailableUndo(p.session, nullptr); }, ZE_REJECTED},
        {"redo count, null session",
         [](Picture&) {
             // A valid place for the count, so that the null session alone is tested; the row for
             // a null count pointer is the reverse case.
             unsigned n = 0;
             return ZeNumAvailableRedo(nullptr, &n);
         },
         ZE_BAD_SESSION},
        {"begin undo step, null", [](Picture&) { return ZeBeginUndoStep(nullptr); }, ZE_BAD_SESSION},

        // Generate Mask
        {"generate, null image", [](Picture& p) {
             // One buffer serves as both output and input. The call is complete apart from the
             // null status image.
             const ZeImageBuffer b{W, H, W * 4, 1, p.image.pixels.data()};
             return ZeGenerateMask(p.session, nullptr, b, b, nullptr, nullptr, 0, 1.0f, 0.0f, nullptr, 0);
         },
         ZE_BAD_IMAGE},
        {"generate, null session", [](Picture& p) {
             const ZeImageBuffer b{W, H, W * 4, 1, p.image.pixels.data()};
             return ZeGenerateMask(nullptr, nullptr, b, b, p.status, nullptr, 0, 1.0f, 0.0f, nullptr, 0);
         },
         ZE_BAD_SESSION},
        {"generate, null output", [](Picture& p) {
             // The output goes before the input in the call. Both describe the same layout, so the
             // null pixel pointer is their one difference.
             const ZeImageBuffer in{W, H, W * 4, 1, p.image.pixels.data()}, out{W, H, W * 4, 1, nullptr};
             return ZeGenerateMask(p.session, nullptr, out, in, p.status, nullptr, 0, 1.0f, 0.0f, nullptr, 0);
         },
         ZE_REJECTED},
        {"generate, depth INT_MIN", [](Picture& p) {
             // The depth is wrong in both buffers, so this row does not tell which of the two is
             // checked first.
             const ZeImageBuffer b{W, H, W * 4, INT_MIN, p.image.pixels.data()};
             return ZeGenerateMask(p.session, nullptr, b, b, p.status, nullptr, 0, 1.0f, 0.0f, nullptr, 0);
         },
         ZE_REJECTED},
        {"generate, output INT_MAX wide", [](Picture& p) { return generate(p, INT_MAX, H); }, ZE_REJECTED},
        {"generate, output 0 high", [](Picture& p) { return generate(p, W, 0); }, ZE_REJECTED},
        {"generate, output INT_MIN wide", [](Picture& p) { return generate(p, INT_MIN, INT_MIN); }, ZE_REJECTED},
        {"generate, NaN fill width and blend ratio", [](Picture& p) { return generate(p, W, H, NaN, NaN); }, ZE_OK},
        {"generate, infinite fill width and blend ratio", [](Picture& p) { return generate(p, W, H, Inf, Inf); },
         ZE_OK},
        {"generate, -infinite fill width and blend ratio", [](Picture& p) { return generate(p, W, H, -Inf, -Inf); },
         ZE_OK},
        {"generate, patch at INT_MAX",
         [](Picture& p) {
             // All four fields at the maximum, so any sum of position and size overflows an int.
             const ZePatchRect r{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
             return generate(p, W, H, 1.0f, 0.0f, &r);
         },
         ZE_REJECTED},
        {"generate, patch from INT_MIN",
         [](Picture& p) {
             // Stricter than ZeAutoFill, which accepts a region with these very numbers: a patch
             // ending at -1, outside the picture, is refused here.
             const ZePatchRect r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             return generate(p, W, H, 1.0f, 0.0f, &r);
         },
         ZE_REJECTED},
        {"generate, patch with negative size",
         [](Picture& p) {
             // A negative patch size is an error, whereas mask regions with a negative size are
             // accepted further down.
             const ZePatchRect r{0, 0, -4, -4};
             return generate(p, W, H, 1.0f, 0.0f, &r);
         },
         ZE_REJECTED},
        {"generate, edges null with a count",
         [](Picture& p) { return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, UINT32_MAX); }, ZE_REJECTED},
        {"generate, edge without points",
         [](Picture& p) {
             // A null pointer with the largest possible count: the answer must come before the
             // first point is read, and a count times the point size must not be trusted to fit 32
             // bits.
             const ZeForcedEdgeRecord e{nullptr, UINT32_MAX, 1.0f};
             return generate(p, W, H, 1.0f, 0.0f, nullptr, &e, 1);
         },
         ZE_REJECTED},
        {"generate, edge with a NaN point",
         [](Picture& p) {
             // The count is in points, not floats: 3 for the six values. Bad coordinates do not
             // fail the call, so the drawing code has to cope with them.
             const ZeForcedEdgeRecord e{pointsNaN, 3, 2.0f};
             return generate(p, W, H, 1.0f, 0.0f, nullptr, &e, 1);
         },
         ZE_OK},
        {"generate, edge with infinite points",
         [](Picture& p) {
             // As with NaN, the call succeeds. Converting an infinite coordinate to int is
             // undefined in C++, so it has to be bounded before that.
             const ZeForcedEdgeRecord e{pointsInf, 3, 2.0f};
             return generate(p, W, H, 1.0f, 0.0f, nullptr, &e, 1);
         },
         ZE_OK},
        {"generate, edge of NaN width",
         [](Picture& p) {
             // Finite points from (1, 1) to (8, 8), inside the picture, so the NaN width is the
             // one unusual value.
             const ZeForcedEdgeRecord e{points, 2, NaN};
             return generate(p, W, H, 1.0f, 0.0f, nullptr, &e, 1);
         },
         ZE_OK},
        {"generate, edge of infinite width",
         [](Picture& p) {
             // An infinite width must not turn into an endless or overflowing pixel range.
             const ZeForcedEdgeRecord e{points, 2, Inf};
             return generate(p, W, H, 1.0f, 0.0f, nullptr, &e, 1);
         },
         ZE_OK},
        {"generate, regions null with a count",
         [](Picture& p) { return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, nullptr, UINT32_MAX); },
         ZE_REJECTED},
        {"generate, region past INT_MAX",
         [](Picture& p) {
             // Unmasked, like the accepted 1 x 1 region, but its last column would be INT_MAX + 3,
             // which no int can hold.
             const ZeMaskRegion r = region(selection(INT_MAX, 0, 4, 4), 0.5f, 0.5f, 0.5f, 1);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_REJECTED},
        {"generate, hair region with NaN values",
         [](Picture& p) {
             // Covers the whole picture, so the NaN blend ratio and values belong to a region that
             // has pixels to work on.
             const ZeMaskRegion r = region(selection(0, 0, W, H), NaN, NaN, NaN, 1);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_OK},
        {"generate, membrane region with infinite values",
         [](Picture& p) {
             // The region ends at INT_MIN + INT_MAX = -1 and so covers no pixel; rectangle and
             // values are both extreme, and the call still succeeds.
             const ZeMaskRegion r = region(selection(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Inf, -Inf, Inf, 3);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_OK},
        {"generate, region kind 255 with negative size",
         [](Picture& p) {
             // Neither the unlisted kind nor the negative size is an error; a region without area
             // is accepted whatever its other fields hold.
             const ZeMaskRegion r = region(selection(0, 0, INT_MIN, -1), -Inf, Inf, NaN, 255);
             return generate(p, W, H, 1.0f, 0.0f, nullptr, nullptr, 0, &r, 1);
         },
         ZE_OK},

        // Variables
        {"set variable, null name", [](Picture& p) { return ZeSetVariable(p.session, nullptr, 0.5f); }, ZE_REJECTED},
        {"set variable, null session", [](Picture&) { return ZeSetVariable(nullptr, "imageTol", 0.5f); },
         ZE_BAD_SESSION},
        {"set variable, NaN", [](Picture& p) { return ZeSetVariable(p.session, "imageTol", NaN); }, ZE_OK},
        {"set variable, infinity", [](Picture& p) { return ZeSetVariable(p.session, "featureTol", Inf); }, ZE_OK},
        {"set variable, -infinity", [](Picture& p) { return ZeSetVariable(p.session, "featureTol", -Inf); }, ZE_OK},
        {"get variable, null out", [](Picture& p) { return ZeGetVariable(p.session, nullptr, "imageTol"); },
         ZE_REJECTED},
        {"get variable, null name",
         [](Picture& p) {
             // The record is valid, so the null name is what gets the call rejected.
             ZeVariable v{};
             return ZeGetVariable(p.session, &v, nullptr);
         },
         ZE_REJECTED},

        // Scaling
        {"scale, zero sizes", [](Picture&) { return scale(0, 0, 0, 0, 0, 0); }, ZE_REJECTED},
        {"scale, negative sizes", [](Picture&) { return scale(-1, -1, -4, -2, -2, -8); }, ZE_REJECTED},
        {"scale, INT_MAX sizes", [](Picture&) { return scale(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX); },
         ZE_REJECTED},
        {"scale, INT_MIN sizes", [](Picture&) { return scale(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN); },
         ZE_REJECTED},
        {"scale, INT_MAX source over a small destination",
         [](Picture&) { return scale(1, 1, 4, INT_MAX, INT_MAX, INT_MAX); }, ZE_REJECTED},
        {"scale, null destination", [](Picture&) { return scale(8, 8, 32, W, H, W * 4, true); }, ZE_REJECTED},
    };
    return table;
}

TEST(EntryExtremes, EveryEntryAnswersAndTheEngineStaysUsable) {
    // One picture for the whole table, because the point is that the same engine and sessions
    // survive each bad call in turn.
    Picture picture;
    // Checked before the loop: with a null session, rows that expect ZE_BAD_SESSION would still
    // pass and the others would fail for the wrong reason.
    ASSERT_NE(picture.session, nullptr);
    ASSERT_NE(picture.patch, nullptr);
    // Called outside the table because its answer is a pointer, not a status code or a handle that
    // made() can convert.
    EXPECT_EQ(ZeSetAppCallback(nullptr), nullptr);
    for (const Row& row : rows()) {
        // EXPECT lets the table go on after a wrong answer, so one run lists every row that
        // differs.
        EXPECT_EQ(row.call(picture), row.expected) << row.what;
        unsigned count = 0;
        // A harmless read that needs a working session. It is an ASSERT because the later rows use
        // the same handles, and their results would mean nothing once one has gone bad.
        ASSERT_EQ(ZeNumAvailableUndo(picture.session, &count), ZE_OK) << "after " << row.what;
        ASSERT_EQ(ZeNumAvailableUndo(picture.patch, &count), ZE_OK) << "after " << row.what;
    }
}

}  // namespace

}  // namespace entry_extremes_test
