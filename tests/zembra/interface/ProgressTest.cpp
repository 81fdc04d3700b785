// The progress object: throttle, percentages, cancel, completion report.
#include "ZeInProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace progress_test {

using zembra::ZeInProgress;
using ostrel::utility::ProgressRange;
using ostrel::utility::ZeExCancel;

namespace {

// The callback is a plain function, so what it sees and what it answers live in globals; the
// fixture resets both before each of its tests.
std::vector<int> g_seen;
int g_answer = 0;
// An answer of 0 lets the operation go on; 2 is the answer the cancel tests below give.
int record(int percent, void*) {
    g_seen.push_back(percent);
    return g_answer;
}

struct ProgressTest : ::testing::Test {
    void SetUp() override {
        g_seen.clear();
        g_answer = 0;
    }
};

TEST_F(ProgressTest, ThrottlesButAlwaysPassesCompletion) {
    {
        // The first three calls follow the constructor at once on the real clock, so they fall
        // within the throttle interval. The inner scope ends before the last check so that the
        // destructor has run by then.
        ZeInProgress p(record, "Test", true);
        p.progress(0.25f, "");
        p.progress(0.5f, "");
        p.progress(0.75f, "");
        EXPECT_TRUE(g_seen.empty());
        p.progress(1.0f, "");
        EXPECT_EQ(g_seen, std::vector<int>{100});
    }
    EXPECT_EQ(g_seen, std::vector<int>{100}) << "no second completion report";
}

// A clock that moves only when the test moves it.
ZeInProgress::Clock::time_point g_fakeNow;
ZeInProgress::Clock::time_point fakeNow() { return g_fakeNow; }

// The clock belongs to the class, not to one progress object, so the previous one is put back on
// leaving the scope. g_fakeNow is not reset between uses; just the differences count.
struct FakeClock {
    FakeClock() : previous(ZeInProgress::setClock(&fakeNow)) {}
    ~FakeClock() { ZeInProgress::setClock(previous); }
    void advance(int ms) { g_fakeNow += std::chrono::milliseconds(ms); }
    ZeInProgress::ClockFunction previous;
};

TEST_F(ProgressTest, ReportsAgainAfterTheInterval) {
    // Installed before the progress object, so that object takes its start time from the fake
    // clock and is destroyed before the real one returns.
    FakeClock clock;
    ZeInProgress p(record, "Test", true);
    clock.advance(50);
    p.progress(0.3f, "");
    EXPECT_TRUE(g_seen.empty()) << "within the interval";
    // 50 + 70 = 120 ms since construction passes the 0.1 s interval, though 70 ms since the
    // refused report would not. The fraction 0.999 is cut to 99, not rounded, and the 0.5 after it
    // comes with no time elapsed, so it is held back.
    clock.advance(70);
    p.progress(0.999f, "");
    p.progress(0.5f, "");
    EXPECT_EQ(g_seen, std::vector<int>{99});
}

TEST_F(ProgressTest, PercentKeepsItsLowEightBits) {
    // With no interval both reports pass: 2.56 gives 256, whose low eight bits are 0, then 50, and
    // the destructor adds 100. The setting outlasts the object, so it is restored for later tests.
    ZeInProgress::setThrottleInterval(0.0);
    {
        ZeInProgress p(record, "Test", false);
        p.progress(2.56f, "");
        p.progress(0.5f, "");
    }
    ZeInProgress::setThrottleInterval(double(0.1f));
    EXPECT_EQ(g_seen, (std::vector<int>{0, 50, 100}));
}

TEST_F(ProgressTest, DestructorReportsCompletionUnlessCancelled) {
    { ZeInProgress p(record, "Test", true); }
    EXPECT_EQ(g_seen, std::vector<int>{100});
    g_seen.clear();
    g_answer = 2;
    {
        ZeInProgress p(record, "Test", true);
        EXPECT_THROW(p.progress(1.0f, ""), ZeExCancel);
        EXPECT_NO_THROW(p.progress(1.0f, "")) << "cancel is raised once";
    }
    // Both progress calls reached the callback, the second without raising; the destructor added
    // no third report.
    EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(ProgressTest, CancelOnlyWhenCancellable) {
    g_answer = 2;
    ZeInProgress p(record, "Undo", false);
    EXPECT_NO_THROW(p.progress(1.0f, ""));
    // The final report of a cancellable operation never raises either.
    EXPECT_NO_THROW({ ZeInProgress q(record, "Select", true); });
}

TEST_F(ProgressTest, NullCallbackOnlyRecords) {
    ZeInProgress p(nullptr, "Test", true);
    EXPECT_NO_THROW(p.progress(1.0f, ""));
}

struct Recorder : ostrel::utility::IiUI {
    std::vector<float> fractions;
    void progress(float f, const std::string&) override { fractions.push_back(f); }
};

TEST(ProgressRange, MapsIntoItsShare) {
    Recorder r;
    // Halfway through the share from 0.2 to 0.6 is 0.2 + 0.5 * 0.4 = 0.4. One entry in the
    // recorder also shows that building this range reported nothing.
    ProgressRange range(&r, 0.2f, 0.6f, 0.0f);
    range.report(0.5f);
    ASSERT_EQ(r.fractions.size(), 1u);
    EXPECT_FLOAT_EQ(r.fractions[0], 0.4f);
    ProgressRange whole(&r, 0.2f, 0.6f, 0.0f);
    // Each sub-range starts where the one before it ended, so the order of these calls matters:
    // the first runs up to half of the whole, 0.4, and the second from there to 0.6.
    ProgressRange a = whole.subRange(0.5f);
    ProgressRange b = whole.subRange(1.0f);
    EXPECT_FLOAT_EQ(a.start, 0.2f);
    EXPECT_FLOAT_EQ(a.end, 0.4f);
    EXPECT_FLOAT_EQ(b.start, 0.4f);
    EXPECT_FLOAT_EQ(b.end, 0.6f);
    EXPECT_EQ(r.fractions.size(), 1u) << "sub-ranges report nothing";
    ProgressRange top(&r);
    EXPECT_EQ(r.fractions.back(), 0.0f) << "a new top range reports its start";
}

}  // namespace

}  // namespace progress_test
