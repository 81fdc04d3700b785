// Handles, status codes, fault state and sessions through the flat interface.
#include "EngineTestSupport.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace engine_interface_test {

using namespace enginetest;

namespace {

// Shared by the whole test program, so a test has to reset it before counting.
int g_calls = 0;
int countingCallback(int, void*) {
    ++g_calls;
    return 0;
}
// The value 2 requests a cancel, which the engine treats as a normal outcome; an exception from
// the callback, as below, faults it instead.
int cancellingCallback(int, void*) { return 2; }
int throwingCallback(int, void*) { throw std::runtime_error("callback failed"); }

// Installs a callback for one block and puts the former one back on leaving it, also when an
// assertion returns early. ZeSetAppCallback takes no engine, so a callback left in place would
// reach later engines and tests too.
struct AppCallbackScope {
    ZeProgressCallback saved;
    explicit AppCallbackScope(ZeProgressCallback cb) : saved(ZeSetAppCallback(cb)) {}
    ~AppCallbackScope() { ZeSetAppCallback(saved); }
};

// The handles are prepared first in each state a call can meet: live, ended, finished and null.
// The table then pins which refusal wins when several apply: a bad image comes before a bad
// session, and a bad session before a missing analysis or argument.
TEST(EngineInterface, StatusCodes) {
    Engine engine;
    Rgba8 pixels(16, 16);
    ZeSession* session = beginSession(engine.e, pixels);
    ZeImage* image = newStatusImage(engine.e, 16, 16);
    ZeImage* doomed = newStatusImage(engine.e, 16, 16);
    ASSERT_TRUE(session && image && doomed);
    ZeSelection patch = rect(2, 2, 4, 4);
    // The last argument 0 makes a patch that shares its parent's analysis, so it can't be analysed
    // itself and mode 2 on it depends on the parent. With 1 the patch gets its own.
    ZeSession* shared = ZeBeginSubSession(session, &patch, 0);
    ASSERT_TRUE(shared);
    ZeSession* ended = beginSession(engine.e, pixels);
    ASSERT_EQ(ZeEndSession(ended), ZE_OK);
    ZeEngine* finished = ZeInit();
    ASSERT_EQ(ZeFinish(finished), ZE_OK);
    ZeSelection sel = rect(0, 0, 4, 4);
    // Filled with recognisable values so that a refused ZeGetVariable can be shown to leave its
    // output alone.
    ZeVariable untouched{0.25f, "x", "y"};

    // The calls are stored as lambdas and run in the loop below, in table order. They capture by
    // reference and share state: deleting the doomed image takes effect for the checks after the
    // loop, so a new case must not rely on a handle that an earlier one has released.
    const struct {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"finish null engine", [] { return ZeFinish(nullptr); }, ZE_BAD_ENGINE},
        {"finish finished engine", [&] { return ZeFinish(finished); }, ZE_BAD_ENGINE},
        {"end null session", [] { return ZeEndSession(nullptr); }, ZE_BAD_SESSION},
        {"end ended session", [&] { return ZeEndSession(ended); }, ZE_BAD_SESSION},
        {"select: bad image wins over bad session",
         [&] { return ZeSelect(nullptr, nullptr, &sel, 2, 15, 0, 0, nullptr); }, ZE_BAD_IMAGE},
        {"select: null image", [&] { return ZeSelect(session, nullptr, &sel, 2, 15, 0, 0, nullptr); }, ZE_BAD_IMAGE},
        {"select: null session", [&] { return ZeSelect(nullptr, image, &sel, 2, 15, 0, 0, nullptr); }, ZE_BAD_SESSION},
        {"select: ended session", [&] { return ZeSelect(ended, image, &sel, 2, 15, 0, 0, nullptr); }, ZE_BAD_SESSION},
        {"select: null selection", [&] { return ZeSelect(session, image, nullptr, 2, 15, 0, 0, nullptr); }, ZE_REJECTED},
        {"select mode 1 without analysis", [&] { return ZeSelect(session, image, &sel, 2, 15, 1, 0, nullptr); },
         ZE_NOT_ANALYSED},
        {"select mode 2 on a patch of an unanalysed parent",
         [&] { return ZeSelect(shared, image, &sel, 2, 15, 2, 0, nullptr); }, ZE_NOT_ANALYSED},
        {"delete null image", [] { return ZeDeleteStatusImage(nullptr); }, ZE_BAD_IMAGE},
        {"delete live image", [&] { return ZeDeleteStatusImage(doomed); }, ZE_OK},
        {"undo count into null", [&] { return ZeNumAvailableUndo(session, nullptr); }, ZE_REJECTED},
        {"set unknown variable", [&] { return ZeSetVariable(session, "noSuchThing", 0.5f); }, ZE_REJECTED},
        {"names are case-sensitive", [&] { return ZeSetVariable(session, "ImageTol", 0.5f); }, ZE_REJECTED},
        {"set variable on a sub-session", [&] { return ZeSetVariable(shared, "imageTol", 0.5f); }, ZE_REJECTED},
        {"get unknown variable", [&] { return ZeGetVariable(session, &untouched, "nothing"); }, ZE_REJECTED},
        {"get variable into null", [&] { return ZeGetVariable(session, nullptr, "imageTol"); }, ZE_REJECTED},
        {"analyse a patch that shares its parent's analysis", [&] { return ZeAnalyseImage(shared, countingCallback); },
         ZE_NOT_ANALYSED},
        {"copy from parent on a whole-image session", [&] { return ZeCopyStatusFromParent(session, image); },
         ZE_REJECTED},
        {"copy to parent on a whole-image session", [&] { return ZeCopyStatusToParent(session, image); }, ZE_REJECTED},
        {"copy with a bad image", [&] { return ZeCopyStatusToParent(nullptr, nullptr); }, ZE_BAD_IMAGE},
        {"set status with a null block", [&] { return ZeSetStatus(session, image, nullptr); }, ZE_REJECTED},
        {"despeckle without analysis", [&] { return ZeDespeckleSelection(session, image, 4); }, ZE_NOT_ANALYSED},
        {"scale 16-bit pixels",
         [&] { return ZeScaleImage(8, 8, 32, 1, pixels.pixels.data(), 16, 16, 128, 2, pixels.pixels.data()); },
         ZE_REJECTED},
        {"auto complex without analysis", [&] { return ZeAutoComplex(session, image, 0.5f, nullptr); },
         ZE_NOT_ANALYSED},
    };
    // Reset just before the loop, because the callback is passed by the refused analysis in the
    // table and must not be reached.
    g_calls = 0;
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(g_calls, 0) << "a refused analysis reports no progress";
    EXPECT_EQ(untouched.position, 0.25f);
    EXPECT_STREQ(untouched.name, "x");
    // A deleted image is gone; the others stay usable.
    EXPECT_EQ(paint(session, doomed, 0, 0, 2, 2, ZE_KEEP), ZE_BAD_IMAGE);
    EXPECT_EQ(paint(session, image, 0, 0, 2, 2, ZE_KEEP), ZE_OK);
    EXPECT_EQ(at(image, 1, 1), ZE_KEEP);
}

// A pixel takes 4 bytes, so a width of 8 needs at least 32 bytes per row: 32 is accepted and 31
// refused. Sizes must be positive, and a negative row stride is not taken as a bottom-up image.
TEST(EngineInterface, BeginSessionArguments) {
    Engine engine;
    Rgba8 pixels(8, 4);
    const struct {
        const char* what;
        int width, height, rowBytes, format;
        bool withPixels;
        bool accepted;
    } cases[] = {
        {"row bytes exactly 4 x width", 8, 4, 32, 1, true, true},
        {"row bytes one short", 8, 4, 31, 1, true, false},
        {"negative row bytes", 8, 4, -32, 1, true, false},
        {"zero width", 0, 4, 32, 1, true, false},
        {"negative height", 8, -4, 32, 1, true, false},
        {"16-bit pixels", 8, 4, 64, 2, true, false},
        {"null pixels", 8, 4, 32, 1, false, false},
    };
    for (const auto& c : cases) {
        ZeSession* s = ZeBeginSession(engine.e, c.width, c.height, c.rowBytes, c.format,
                                      c.withPixels ? pixels.pixels.data() : nullptr);
        // This function returns a handle and not a status code, so a null result is the one sign
        // of refusal the caller gets from it.
        EXPECT_EQ(s != nullptr, c.accepted) << c.what;
        if (s) {
            EXPECT_EQ(ZeEndSession(s), ZE_OK);
        }
    }
    // A refusal leaves the engine live.
    ZeSession* s = beginSession(engine.e, pixels);
    ASSERT_TRUE(s);
    // A call that needs a working session shows that the earlier refusals did not put the engine
    // in the fault state.
    EXPECT_EQ(ZeBeginUndoStep(s), ZE_OK);
    EXPECT_EQ(ZeBeginSession(nullptr, 8, 4, 32, 1, pixels.pixels.data()), nullptr);
}

// After a fault the calls below answer ZE_FAULTED, or null where they return a handle, and not
// ZE_BAD_SESSION or ZE_BAD_ENGINE. The handles are thus still recognised, but the work is refused.
TEST(EngineInterface, FaultStateRefusesEverythingAndKeepsHandles) {
    Engine engine;
    Rgba8 pixels(16, 16);
    ZeSession* session = beginSession(engine.e, pixels);
    ZeImage* image = newStatusImage(engine.e, 16, 16);
    ASSERT_TRUE(session && image);
    ZeSelection patch = rect(0, 0, 8, 8);
    {
        // A failure other than cancel while a sub-session is built faults the engine.
        AppCallbackScope scope(throwingCallback);
        // The exception must not escape through the interface: the caller sees null, and the fault
        // shows up in the calls that follow.
        EXPECT_EQ(ZeBeginSubSession(session, &patch, 1), nullptr);
    }
    ZeVariable v{};
    unsigned n = 0;
    ZeSelection sel = rect(0, 0, 2, 2);
    EXPECT_EQ(ZeGetVariable(session, &v, "imageTol"), ZE_FAULTED) << "the handle stays valid";
    EXPECT_EQ(ZeSelect(session, image, &sel, 2, 15, 0, 0, nullptr), ZE_FAULTED);
    EXPECT_EQ(ZeSetStatus(session, image, &sel), ZE_FAULTED);
    EXPECT_EQ(ZeUndo(session), ZE_FAULTED);
    EXPECT_EQ(ZeNumAvailableUndo(session, &n), ZE_FAULTED);
    EXPECT_EQ(ZeBeginUndoStep(session), ZE_FAULTED);
    EXPECT_EQ(ZeEndSession(session), ZE_FAULTED);
    // These arguments would be accepted by a live engine, as 64 bytes is 4 x 16, so the null
    // result comes from the fault alone.
    EXPECT_EQ(ZeBeginSession(engine.e, 16, 16, 64, 1, pixels.pixels.data()), nullptr);
    EXPECT_EQ(ZeNewStatusImage(engine.e, 4, 4, 4, 0, nullptr), nullptr);
    EXPECT_EQ(ZeBeginSubSession(session, &patch, 0), nullptr);
    EXPECT_EQ(ZeFinish(engine.e), ZE_FAULTED);
    // A finished engine would answer ZE_BAD_ENGINE the second time; the repeated ZE_FAULTED shows
    // that the engine is still registered.
    EXPECT_EQ(ZeFinish(engine.e), ZE_FAULTED) << "nothing was released";
    // Another engine is unaffected.
    Engine other;
    // The fault belongs to one engine. The throwing callback was already removed when its scope
    // closed, so it can't disturb this one.
    EXPECT_NE(beginSession(other.e, pixels), nullptr);
}

TEST(EngineInterface, CancelWhileBuildingASubSessionLeavesTheEngineLive) {
    Engine engine;
    Rgba8 pixels(16, 16);
    ZeSession* session = beginSession(engine.e, pixels);
    ZeSelection patch = rect(0, 0, 8, 8);
    {
        AppCallbackScope scope(cancellingCallback);
        // The caller gets the same null as after a fault; what tells the two apart is whether
        // later calls still work.
        EXPECT_EQ(ZeBeginSubSession(session, &patch, 1), nullptr);
    }
    // The identical call succeeds once the cancelling callback is gone, so the half-built patch
    // left nothing behind that blocks a new one.
    ZeSession* sub = ZeBeginSubSession(session, &patch, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(ZeEndSession(sub), ZE_OK);
    EXPECT_EQ(ZeEndSession(session), ZE_OK);
}

TEST(EngineInterface, SessionRecords) {
    Engine engine;
    Rgba8 one(1, 1);
    ZeSession* s = beginSession(engine.e, one);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(s->width, 1);
    EXPECT_EQ(s->height, 1);
    EXPECT_EQ(s->analysed, 0);
    EXPECT_EQ(s->outlines, nullptr);
    EXPECT_EQ(s->outlineCount, 0);
    // A new whole-image session starts with an empty changed rectangle, as nothing has been edited
    // yet.
    expectChanged(s, 0, 0, 0, 0);
    EXPECT_EQ(s->variableCount, 22);

    Rgba8 big(64, 48);
    ZeSession* parent = beginSession(engine.e, big);
    ZeSelection patch = rect(20, 30, 10, 5);
    ZeSession* shared = ZeBeginSubSession(parent, &patch, 0);
    ASSERT_TRUE(shared);
    // The patch position is given in the parent's pixels, not from the patch's own corner.
    EXPECT_EQ(shared->x, 20);
    EXPECT_EQ(shared->y, 30);
    EXPECT_EQ(shared->width, 10);
    EXPECT_EQ(shared->height, 5);
    EXPECT_EQ(shared->analysed, 0);
    // Unlike a new whole-image session, a shared patch starts with its full area marked as
    // changed.
    expectChanged(shared, 20, 30, 10, 5);
    ZeSession* own = ZeBeginSubSession(parent, &patch, 1);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->variableCount, 22);
}

TEST(EngineInterface, SubSessionPatchIsClippedToTheParent) {
    Engine engine;
    Rgba8 pixels(10, 10);
    ZeSession* parent = beginSession(engine.e, pixels);
    // Worked cases: a patch from -5 with width 20 is cut to 0..10, and one from 8 with width 5
    // keeps the 2 columns 8 and 9. Starting at 10 or ending at 0 merely touches the image, so
    // nothing is left and no session is made. In the last case x + width is 2147483700, past the
    // int maximum of 2147483647, and the sum must not wrap into a patch that seems to fit.
    const struct {
        int x, y, w, h;
        bool made;
        int cx, cy, cw, ch;
    } cases[] = {
        {-5, -5, 20, 20, true, 0, 0, 10, 10},
        {8, 3, 5, 2, true, 8, 3, 2, 2},
        {10, 0, 3, 3, false, 0, 0, 0, 0},
        {-3, 0, 3, 3, false, 0, 0, 0, 0},
        {0, 0, 0, 4, false, 0, 0, 0, 0},
        {0, 0, 4, -1, false, 0, 0, 0, 0},
        {2147483600, 0, 100, 4, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ZeSelection patch = rect(c.x, c.y, c.w, c.h);
        ZeSession* s = ZeBeginSubSession(parent, &patch, 1);
        EXPECT_EQ(s != nullptr, c.made) << c.x << "," << c.y;
        // A refused patch has no record to read, so the position and size checks apply to the
        // sessions that were made.
        if (!s) continue;
        EXPECT_EQ(s->x, c.cx);
        EXPECT_EQ(s->y, c.cy);
        EXPECT_EQ(s->width, c.cw);
        EXPECT_EQ(s->height, c.ch);
        EXPECT_EQ(ZeEndSession(s), ZE_OK);
    }
    // A null selection is refused; it does not stand for the whole parent.
    EXPECT_EQ(ZeBeginSubSession(parent, nullptr, 1), nullptr);
}

TEST(EngineInterface, ClippedMaskStaysAlignedWithTheImage) {
    Engine engine;
    Rgba8 pixels(6, 6);
    ZeSession* parent = beginSession(engine.e, pixels);
    ZeImage* image = newStatusImage(engine.e, 6, 6);
    // A 4 x 4 mask at (-2, -2): only its lower-right quarter lies in the image,
    // and of that quarter only the pixel at mask (3, 3), image (1, 1), is set.
    uint8_t mask[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1};
    // Clipping moves the patch origin from (-2, -2) to (0, 0), so mask reads must move by 2 in
    // both directions: image (1, 1) reads mask index 3 * 4 + 3 = 15, which is set, and image (0,
    // 0) reads index 10, which is not. Reading from the mask's start instead would find ones and
    // mark the wrong pixels.
    ZeSelection patch = rect(-2, -2, 4, 4, mask);
    ZeSession* sub = ZeBeginSubSession(parent, &patch, 1);
    ASSERT_TRUE(sub);
    ZeSelection all = rect(0, 0, 6, 6);
    ASSERT_EQ(ZeSelect(sub, image, &all, ZE_KEEP, 15, 0, 0, nullptr), ZE_OK);
    // The selection spans the whole image, so what limits the result to one pixel is the patch
    // mask. The copy back to the parent comes before the check because that is the state under
    // test.
    ASSERT_EQ(ZeCopyStatusToParent(sub, image), ZE_OK);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(at(image, x, y), (x == 1 && y == 1) ? ZE_KEEP : ZE_UNASSIGNED) << x << "," << y;
}

// The tree is root with children a and b, and aa below a. Ending a must take aa with it, since aa
// shares the analysis of a, but must leave its sibling b usable.
TEST(EngineInterface, EndingASessionEndsItsSubSessionsFirst) {
    Engine engine;
    Rgba8 pixels(32, 32);
    ZeSession* root = beginSession(engine.e, pixels);
    ZeSelection p1 = rect(0, 0, 16, 16), p2 = rect(4, 4, 8, 8), p3 = rect(20, 20, 8, 8);
    ZeSession* a = ZeBeginSubSession(root, &p1, 1);
    ZeSession* aa = ZeBeginSubSession(a, &p2, 0);
    ZeSession* b = ZeBeginSubSession(root, &p3, 0);
    ASSERT_TRUE(a && aa && b);
    EXPECT_EQ(aa->x, 4);
    EXPECT_EQ(ZeEndSession(a), ZE_OK);
    EXPECT_EQ(ZeEndSession(aa), ZE_BAD_SESSION);
    EXPECT_EQ(ZeBeginUndoStep(b), ZE_OK);
    // Finishing releases the rest, children before parents.
    ZeSession* c = ZeBeginSubSession(root, &p1, 1);
    // The inner handle is not kept, so nothing but the release of its parent or of the engine can
    // end this session.
    ASSERT_TRUE(ZeBeginSubSession(c, &p2, 1));
    EXPECT_EQ(ZeFinish(engine.e), ZE_OK);
    // The engine is finished already, so the test helper must no longer hold its handle.
    engine.e = nullptr;
    // A handle released along with its engine is reported as a bad session, just like one that was
    // ended directly.
    EXPECT_EQ(ZeEndSession(root), ZE_BAD_SESSION);
}

// A status image starts with 1 where the source pixel is fully opaque and 0 elsewhere, so partly
// transparent pixels are left out as well. Formats that ignore the pixels give 1 everywhere.
TEST(EngineInterface, StatusImagesFromAlpha) {
    Engine engine;
    // Two pixels per row: opaque, then not quite opaque.
    uint8_t rgba8[] = {1, 2, 3, 255, 1, 2, 3, 254};
    // Full opacity is 65535 in the 16-bit format but 32768 in the 15-bit one. The two arrays hold
    // the same alphas in swapped order, so treating one format as the other would swap the
    // expected results, and so would a test for "at least 32768" in the 15-bit case.
    uint16_t rgba16[] = {1, 2, 3, 65535, 1, 2, 3, 32768};
    uint16_t rgba15[] = {1, 2, 3, 32768, 1, 2, 3, 65535};
    const struct {
        const char* what;
        int format;
        const void* pixels;
        int rowBytes;
        uint8_t first, second;
    } cases[] = {
        {"8-bit", ZE_FORMAT_RGBA8, rgba8, 8, 1, 0},
        {"16-bit", ZE_FORMAT_RGBA16, rgba16, 16, 1, 0},
        {"15-bit", ZE_FORMAT_RGBA15, rgba15, 16, 1, 0},
        {"mask format ignores pixels", ZE_FORMAT_MASK, nullptr, 0, 1, 1},
        {"unknown format ignores pixels", 9, nullptr, 0, 1, 1},
    };
    for (const auto& c : cases) {
        ZeImage* img = ZeNewStatusImage(engine.e, 2, 1, c.rowBytes, c.format, c.pixels);
        ASSERT_NE(img, nullptr) << c.what;
        // The result has pixel format 0 whatever the source format was, since the source supplies
        // nothing but the initial statuses.
        EXPECT_EQ(img->pixelFormat, 0);
        EXPECT_EQ(at(img, 0, 0), c.first) << c.what;
        EXPECT_EQ(at(img, 1, 0), c.second) << c.what;
    }
    ZeImage* five = ZeNewStatusImage(engine.e, 5, 3, 5, ZE_FORMAT_MASK, nullptr);
    ASSERT_TRUE(five);
    // Rows are padded to a multiple of 4 bytes, so 5 pixels take 8. Code that walks the image must
    // step by rowBytes, not by width: row 1 starts at byte 8, not 5.
    EXPECT_EQ(five->rowBytes, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(five->pixels) % 4, 0u);
    EXPECT_EQ(ZeNewStatusImage(engine.e, 2, 1, 8, ZE_FORMAT_RGBA8, nullptr), nullptr) << "null pixels";
    EXPECT_EQ(ZeNewStatusImage(engine.e, -2, 1, 8, ZE_FORMAT_MASK, nullptr), nullptr) << "negative width";
    // Two pixels of 4 bytes need 8 bytes per row, so 7 is refused, as the last alpha would lie
    // outside the row.
    EXPECT_EQ(ZeNewStatusImage(engine.e, 2, 1, 7, ZE_FORMAT_RGBA8, rgba8), nullptr) << "short rows";
    EXPECT_EQ(ZeNewStatusImage(nullptr, 2, 1, 8, ZE_FORMAT_RGBA8, rgba8), nullptr);
}

}  // namespace

}  // namespace engine_interface_test
