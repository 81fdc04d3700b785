// A status edit that is cancelled or runs out of memory after the caller's
// ZeBeginUndoStep leaves no trace: statuses, undo and redo counts and the
// published changed region are as they were before ZeBeginUndoStep, and the
// edits before it can still be undone and redone.
#include "AllocationLimit.h"
#include "CancelTestSupport.h"
#include "EngineTestSupport.h"
#include "ZeInProgress.h"

#include <functional>
#include <vector>

namespace failed_edit_trace_test {

using namespace enginetest;
using namespace canceltest;

namespace {

const int W = 8, H = 4;

// A session with a Keep stroke that can be undone and a Drop stroke that
// was undone and can be redone; the last published change is the Drop's.
struct History {
    Engine engine;
    Rgba8 pixels{W, H};
    ZeSession* s = nullptr;
    ZeSession* patch = nullptr;
    ZeImage* img = nullptr;
    std::vector<uint8_t> fresh;
    History() {
        s = beginSession(engine.e, pixels);
        img = newStatusImage(engine.e, W, H);
        ZeSelection patchArea = rect(0, 0, W, H);
        patch = ZeBeginSubSession(s, &patchArea, 0);
        fresh = snapshot(img);
        EXPECT_EQ(paint(s, img, 0, 0, 2, H, ZE_KEEP), ZE_OK);
        EXPECT_EQ(ZeBeginUndoStep(s), ZE_OK);
        EXPECT_EQ(paint(s, img, 6, 0, 2, H, ZE_DROP), ZE_OK);
        EXPECT_EQ(ZeUndo(s), ZE_OK);
    }
    // The state the failed call must leave.
    void expectAsBefore(const std::vector<uint8_t>& before) {
        EXPECT_EQ(snapshot(img), before);
        EXPECT_EQ(undoCount(s), 1u);
        EXPECT_EQ(redoCount(s), 1u);
        expectChanged(s, 6, 0, 2, H);
        // The undone Drop comes back, then both strokes go.
        ASSERT_EQ(ZeRedo(s), ZE_OK);
        EXPECT_EQ(at(img, 7, 1), ZE_DROP);
        ASSERT_EQ(ZeUndo(s), ZE_OK);
        ASSERT_EQ(ZeUndo(s), ZE_OK);
        EXPECT_EQ(snapshot(img), fresh);
    }
};

const uint8_t kBlock[W * H] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                               4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};

struct Edit {
    const char* what;
    std::function<int(History&)> run;  // reports through cancelOnCall
};

const Edit kEdits[] = {
    {"select",
     [](History& h) {
         ZeSelection sel = rect(2, 0, 4, H);
         return ZeSelect(h.s, h.img, &sel, ZE_BLEND, 15, ZE_SELECT_PAINT, 0.0f, cancelOnCall);
     }},
    {"select in a patch",
     [](History& h) {
         ZeSelection sel = rect(2, 0, 4, H);
         return ZeSelect(h.patch, h.img, &sel, ZE_BLEND, 15, ZE_SELECT_PAINT, 0.0f, cancelOnCall);
     }},
    {"set status",
     [](History& h) {
         ZeSelection block = rect(0, 0, W, H, kBlock);
         const ZeProgressCallback saved = ZeSetAppCallback(cancelOnCall);
         const int result = ZeSetStatus(h.s, h.img, &block);
         ZeSetAppCallback(saved);
         return result;
     }},
    {"auto fill",
     [](History& h) {
         const ZeProgressCallback saved = ZeSetAppCallback(cancelOnCall);
         const int result = ZeAutoFill(h.s, h.img, nullptr, ZE_KEEP, 0.0f);
         ZeSetAppCallback(saved);
         return result;
     }},
};

// At each of its reports in turn, until it runs to its end.
TEST(FailedEditTrace, ACancelAfterBeginUndoStepLeavesNoGroup) {
    EveryReport every;
    for (const Edit& e : kEdits) {
        for (int cancelAt = 1;; ++cancelAt) {
            SCOPED_TRACE(testing::Message() << e.what << ", cancelled at report " << cancelAt);
            History h;
            const std::vector<uint8_t> before = snapshot(h.img);
            ASSERT_EQ(ZeBeginUndoStep(h.s), ZE_OK);
            g_calls = 0;
            g_cancelAt = cancelAt;
            const int result = e.run(h);
            g_cancelAt = 0;
            if (result == ZE_OK) {
                EXPECT_GT(cancelAt, 1) << "the edit answers a cancel at its first report";
                EXPECT_NE(snapshot(h.img), before) << "the edit changes something when it runs";
                break;
            }
            ASSERT_EQ(result, ZE_CANCELLED);
            h.expectAsBefore(before);
        }
    }
}

TEST(FailedEditTrace, RunningOutOfMemoryAfterBeginUndoStepLeavesNoGroup) {
    for (const Edit& e : kEdits) {
        SCOPED_TRACE(e.what);
        History h;
        const std::vector<uint8_t> before = snapshot(h.img);
        ASSERT_EQ(ZeBeginUndoStep(h.s), ZE_OK);
        int result;
        {
            AllocationLimit nothing(0);
            result = e.run(h);
        }
        ASSERT_EQ(result, ZE_OUT_OF_MEMORY);
        h.expectAsBefore(before);
    }
}

// A failure after a removed group does not join the edit before it: the
// next edit without ZeBeginUndoStep gets a group of its own.
TEST(FailedEditTrace, AnEditAfterTheFailureStaysApartFromTheEarlierOne) {
    EveryReport every;
    History h;
    ASSERT_EQ(ZeRedo(h.s), ZE_OK);
    ASSERT_EQ(ZeBeginUndoStep(h.s), ZE_OK);
    g_calls = 0;
    g_cancelAt = 1;
    EXPECT_EQ(kEdits[0].run(h), ZE_CANCELLED);
    g_cancelAt = 0;
    EXPECT_EQ(undoCount(h.s), 2u);
    ASSERT_EQ(paint(h.s, h.img, 3, 0, 1, H, ZE_BLEND), ZE_OK);
    EXPECT_EQ(undoCount(h.s), 3u);
    ASSERT_EQ(ZeUndo(h.s), ZE_OK);
    EXPECT_EQ(at(h.img, 3, 0), ZE_UNASSIGNED);
    EXPECT_EQ(at(h.img, 7, 0), ZE_DROP) << "the Drop stroke is a group of its own";
}

// At the group limit the group opened for the failed call would have pushed
// the oldest one out; it stays.
TEST(FailedEditTrace, AtTheLimitTheOldestGroupSurvivesACancel) {
    EveryReport every;
    Engine engine;
    Rgba8 pixels(W, H);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, W, H);
    const std::vector<uint8_t> fresh = snapshot(img);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
        ASSERT_EQ(paint(s, img, i % W, (i / W) % H, 1, 1, i % 2 ? ZE_KEEP : ZE_DROP), ZE_OK);
    }
    ASSERT_EQ(undoCount(s), 200u);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    g_calls = 0;
    g_cancelAt = 1;
    ZeSelection sel = rect(0, 0, W, H);
    EXPECT_EQ(ZeSelect(s, img, &sel, ZE_BLEND, 15, ZE_SELECT_PAINT, 0.0f, cancelOnCall), ZE_CANCELLED);
    g_cancelAt = 0;
    EXPECT_EQ(undoCount(s), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), fresh) << "the first stroke can still be undone";
}

}  // namespace

}  // namespace failed_edit_trace_test
