// The background task that runs the classification's floods beside the
// refinement: its failure waits for the caller, and nothing outlives it.
#include "utility/BackgroundTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace background_task_test {

using ostrel::utility::BackgroundTask;

TEST(BackgroundTask, FailureIsRaisedOnlyByRethrowAfterTheTaskEnded) {
    std::atomic<bool> ended{false};
    BackgroundTask task([&] {
        ended = true;
        throw std::runtime_error("flood failed");
    });
    try {
        task.rethrow();
        FAIL() << "the task's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "flood failed");
        EXPECT_TRUE(ended);
    }
}

TEST(BackgroundTask, DestructionWaitsForTheTask) {
    std::atomic<int> steps{0};
    {
        BackgroundTask task([&] {
            for (int i = 0; i < 1000; ++i) ++steps;
        });
    }
    EXPECT_EQ(steps.load(), 1000);
    BackgroundTask quiet([] {});
    EXPECT_NO_THROW(quiet.rethrow());
    EXPECT_NO_THROW(quiet.rethrow()) << "a second call finds the thread joined";
}

}  // namespace background_task_test
