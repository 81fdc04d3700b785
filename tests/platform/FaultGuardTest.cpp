/*
 * Runs callables through runFaultGuarded and checks its result: 0 when the callable finishes, the
 * signal number when it faults, and -1 when a guard is already active, in which case the callable
 * doesn't run. The fault is a real read of a page mapped without access. Signal actions belong to
 * the whole process, so one test also checks that a handler installed earlier is back afterwards.
 */
#include "platform/FaultGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/mman.h>

namespace {

void earlierHandler(int) {}

TEST(FaultGuard, ReadOfAnUnreadablePageIsCaught)
{
    void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    volatile unsigned char sink = 0;
    // Volatile on both sides keeps the compiler from dropping the read.
    auto readPage = [&] { sink = *static_cast<volatile unsigned char *>(page); };
    EXPECT_EQ(runFaultGuarded(readPage), SIGSEGV);
    // The guard works again after a fault.
    EXPECT_EQ(runFaultGuarded(readPage), SIGSEGV);
    ::munmap(page, 4096);
}

TEST(FaultGuard, NormalCodeRunsAndReturnsZero)
{
    int ran = 0;
    auto work = [&] { ++ran; };
    EXPECT_EQ(runFaultGuarded(work), 0);
    EXPECT_EQ(ran, 1);
}

TEST(FaultGuard, EarlierSignalActionsComeBack)
{
    struct sigaction mine;
    std::memset(&mine, 0, sizeof mine);
    mine.sa_handler = earlierHandler;
    struct sigaction before;
    ASSERT_EQ(::sigaction(SIGBUS, &mine, &before), 0);
    auto nothing = [] {};
    runFaultGuarded(nothing);
    struct sigaction after;
    // Reads the current action and puts back the one from before the test in a single call.
    ASSERT_EQ(::sigaction(SIGBUS, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, earlierHandler);
}

TEST(FaultGuard, GuardInsideAGuardIsRefused)
{
    int inner = 1;
    bool innerRan = false;
    auto outer = [&] {
        auto nested = [&] { innerRan = true; };
        inner = runFaultGuarded(nested);
    };
    EXPECT_EQ(runFaultGuarded(outer), 0);
    EXPECT_EQ(inner, -1);
    EXPECT_FALSE(innerRan);
}

} // namespace
