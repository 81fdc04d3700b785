// A cancelled Generate Mask leaves output, statuses and undo history as
// they were, wherever the cancel lands.
#include "GenerateMaskSupport.h"
#include "ZeInProgress.h"

#include <gtest/gtest.h>

namespace generate_mask_cancel_test {

using namespace masktest;
using enginetest::snapshot;

namespace {

int g_calls = 0;
// Counts from 1. A value of 0 never matches, since the counter is raised before it is compared.
int g_cancelAt = 0;

// Asks for the cancel on exactly one report. With g_cancelAt at 3 the answers are 0, 0, 2 and then
// 0 again, so the call has to act on that single answer.
int cancelOnCall(int, void*) { return ++g_calls == g_cancelAt ? 2 : 0; }

// The callback and the throttle interval are shared by the whole process, so the destructor puts
// them back even when a failed ASSERT leaves the test early.
struct CancelScope {
    ZeProgressCallback saved;
    CancelScope(int at) : saved(ZeSetAppCallback(cancelOnCall)) {
        g_calls = 0;
        g_cancelAt = at;
        // With no minimum interval between reports, the number of a report depends on the work
        // done and not on the speed of the machine.
        zembra::ZeInProgress::setThrottleInterval(0.0);
    }
    ~CancelScope() {
        ZeSetAppCallback(saved);
        // This sets a fixed value, not the one found on entry. The float 0.1f widened to double is
        // slightly more than 0.1, so writing 0.1 here would set a different interval.
        zembra::ZeInProgress::setThrottleInterval(double(0.1f));
    }
};

TEST(GenerateMaskCancel, EveryCancelPointRestoresEverything) {
    for (bool patch : {false, true}) {
        int cancelled = 0, completed = 0;
        for (int at = 1; at <= 40; ++at) {
            // Each cancel point needs a fresh session, because a whole-image call that completes
            // changes the statuses and adds an undo step.
            AnalysedSession a(12, 12);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 4; ++x) a.at(x, y) = 2;  // Keep; the rest unassigned, so the fill runs
            a.at(6, 6) = 8;
            Buffer<uint8_t> in(12, 12, 0);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) in.set(x, y, 30, 60, 90, 255);
            Buffer<uint8_t> out(12, 12, 7);
            const std::vector<uint8_t> before = snapshot(a.status);
            const unsigned undo = enginetest::undoCount(a.session);
            const ZePatchRect rect{1, 1, 9, 9};
            // Two x, y pairs: a vertical line in column 5 from row 0 to row 11. The edge record
            // points at this array, so it must outlive the call.
            const float points[] = {5.0f, 0.0f, 5.0f, 11.0f};
            const ZeForcedEdgeRecord edge{points, 2, 1.0f};
            int result;
            {
                // The scope closes before the checks, so the repeated call after a cancel runs
                // without the cancelling callback.
                CancelScope scope(at);
                result = generate(a, out.descriptor(0), in.descriptor(1), patch ? &rect : nullptr, &edge, 1);
            }
            ASSERT_TRUE(result == ZE_OK || result == ZE_CANCELLED) << at << " " << result;
            EXPECT_FALSE(anyWorkingBit(a.status)) << at;
            if (result == ZE_CANCELLED) {
                ++cancelled;
                EXPECT_EQ(out.pixels, std::vector<uint8_t>(out.pixels.size(), 7)) << at;
                EXPECT_EQ(snapshot(a.status), before) << at;
                EXPECT_EQ(enginetest::undoCount(a.session), undo) << at;
                // The engine stays live.
                EXPECT_EQ(generate(a, out.descriptor(0), in.descriptor(1)), ZE_OK) << at;
            } else {
                ++completed;
                // Only a patch call must keep the statuses when it completes; a whole-image call
                // keeps its fill.
                if (patch) {
                    EXPECT_EQ(snapshot(a.status), before) << at;
                }
            }
        }
        // These two checks keep the loop honest: several reports must have been cancelled, and 40
        // must lie beyond the last report so that some calls run to their end.
        EXPECT_GT(cancelled, 5) << patch;
        EXPECT_GT(completed, 0) << patch;
    }
}

// The history too: a whole-image call whose fill has begun, cancelled,
// leaves the undo and redo steps as they were, and the redo step still
// brings back what it undid.
TEST(GenerateMaskCancel, ACancelledCallKeepsTheRedoHistory) {
    int cancelled = 0;
    for (int at = 1; at <= 40; ++at) {
        AnalysedSession a(12, 12);
        a.columns(0, 3, ZE_KEEP);  // the rest unassigned: the fill runs over the whole image
        const uint8_t drop[4] = {ZE_DROP, ZE_DROP, ZE_DROP, ZE_DROP};
        const ZeSelection block = enginetest::rect(8, 8, 2, 2, drop, 2);
        // Going through ZeSetStatus records an undo step, which the following ZeUndo turns into
        // the one redo step under test. Direct writes would leave nothing to redo.
        ASSERT_EQ(ZeSetStatus(a.session, a.status, &block), ZE_OK);
        ASSERT_EQ(ZeUndo(a.session), ZE_OK);
        ASSERT_EQ(enginetest::redoCount(a.session), 1u);
        const unsigned undo = enginetest::undoCount(a.session);
        const std::vector<uint8_t> before = snapshot(a.status);
        Buffer<uint8_t> in(12, 12, 90);
        Buffer<uint8_t> out(12, 12, 7);
        int result;
        {
            CancelScope scope(at);
            result = generate(a, out.descriptor(0), in.descriptor(1));
        }
        ASSERT_TRUE(result == ZE_OK || result == ZE_CANCELLED) << at << " " << result;
        // A completed call has committed its own fill, so the comparisons with the earlier state
        // apply only to cancelled ones.
        if (result != ZE_CANCELLED) continue;
        ++cancelled;
        EXPECT_EQ(snapshot(a.status), before) << at;
        EXPECT_EQ(enginetest::undoCount(a.session), undo) << at;
        ASSERT_EQ(enginetest::redoCount(a.session), 1u) << at;
        ASSERT_EQ(ZeRedo(a.session), ZE_OK) << at;
        // The snapshot check has just shown this pixel unassigned, so its Drop can only come from
        // the redo.
        EXPECT_EQ(a.at(9, 9), ZE_DROP) << at;
    }
    EXPECT_GT(cancelled, 0);
}

}  // namespace

}  // namespace generate_mask_cancel_test
