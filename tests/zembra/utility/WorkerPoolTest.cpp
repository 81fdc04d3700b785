/*
 * Checks the pool that hands items out from a WorkDispenser to worker threads, and the reading of
 * the thread count. The tests set the dispenser with start(n), which yields items n down to 0,
 * then call runWorkerPool with a factory whose returned callable handles the items. Results gather
 * in a Recorder or in an image and are compared once the pool has returned. The remaining tests
 * throw from an item, a factory or a progress report and check what leaves the pool.
 */
#include "utility/Threads.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"

#include <gtest/gtest.h>

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace worker_pool_test {

using namespace ostrel::utility;

namespace {

// Several workers may call add at once, so the push is locked. The tests read items without the
// lock, which relies on runWorkerPool having joined its threads first.
struct Recorder {
    boost::mutex mutex;
    std::vector<int> items;
    void add(int item) {
        boost::lock_guard<boost::mutex> lock(mutex);
        items.push_back(item);
    }
};

// The engine's thread setting: a whole number 1..1024, anything else the
// processors' count.
TEST(WorkerPool, ThreadCountFromTheSetting) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int processors = std::max(int(boost::thread::hardware_concurrency()), 1);
    const struct {
        const char* setting;
        int expected;
    } rows[] = {{"1", 1}, {"8", 8}, {"1024", 1024}, {nullptr, processors}, {"", processors},
                {"0", processors}, {"-3", processors}, {"1025", processors}, {"4x", processors},
                {"two", processors}};
    for (const auto& r : rows)
        EXPECT_EQ(threadCountFrom(r.setting), r.expected) << (r.setting ? r.setting : "(none)");
}

TEST(WorkerPool, OneThreadTakesItemsDownwards) {
    for (FirstItem first : {FirstItem::DrawnByWorker, FirstItem::DrawnByStarter}) {
        WorkDispenser d;
        Recorder rec;
        d.start(6);
        runWorkerPool(d, 1, first, [&] { return [&](int item) { rec.add(item); }; });
        // With a single thread the order is fixed, so a plain vector can be compared: start(6)
        // gives seven items, and the counter ends one below item 0.
        EXPECT_EQ(rec.items, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
        EXPECT_EQ(d.counter(), -1);
    }
}

TEST(WorkerPool, EveryItemOnceWithMoreThreadsThanItems) {
    for (FirstItem first : {FirstItem::DrawnByWorker, FirstItem::DrawnByStarter}) {
        WorkDispenser d;
        Recorder rec;
        std::atomic<int> factories(0);
        d.start(2);
        runWorkerPool(d, 8, first, [&] {
            ++factories;
            return [&](int item) { rec.add(item); };
        });
        // The factory runs once per thread, even for those that find no item: eight calls for
        // three items.
        EXPECT_EQ(factories.load(), 8);
        // The order is open with eight threads, so the items are sorted first; a multiset, unlike
        // a set, would still show an item handed out twice.
        std::multiset<int> got(rec.items.begin(), rec.items.end());
        EXPECT_EQ(got, (std::multiset<int>{0, 1, 2}));
    }
}

// Each item fills its own band of rows from a per-thread scratch buffer; the
// bytes must not depend on how many threads share the work.
std::vector<unsigned char> banded(int threads) {
    const int bands = 37, rowsPerBand = 5, cols = 61;
    std::vector<unsigned char> image(size_t(bands) * rowsPerBand * cols, 0);
    WorkDispenser d;
    d.start(bands - 1);
    runWorkerPool(d, threads, FirstItem::DrawnByStarter, [&] {
        // The callable outlives this factory call, so it holds the buffer through a shared_ptr
        // captured by value. Each factory call makes a new buffer, so no two threads write to the
        // same one.
        auto scratch = std::make_shared<std::vector<unsigned>>(cols);
        return [&image, scratch, cols = cols](int band) {
            for (int r = 0; r < rowsPerBand; ++r) {
                const int row = band * rowsPerBand + r;
                // Unsigned arithmetic wraps by definition, so the value depends on row and column
                // alone.
                for (int c = 0; c < cols; ++c) (*scratch)[c] = unsigned(row * 2654435761u + c * 40503u);
                for (int c = 0; c < cols; ++c) image[size_t(row) * cols + c] = (unsigned char)((*scratch)[c] >> 13);
            }
        };
    });
    return image;
}

TEST(WorkerPool, SameBytesAtOneAndEightThreads) { EXPECT_EQ(banded(1), banded(8)); }

TEST(WorkerPool, FailureStopsHandOutAndRaisesAfterJoin) {
    WorkDispenser d;
    Recorder rec;
    d.start(6);
    try {
        runWorkerPool(d, 1, FirstItem::DrawnByWorker, [&] {
            return [&](int item) {
                rec.add(item);
                if (item == 5) throw std::bad_alloc();
            };
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unhandled exception in worker thread.");
    }
    // Item 5 was recorded before it threw, and items 4 to 0 were never handed out. The bad_alloc
    // itself does not reach the caller, which gets a runtime_error with a fixed text.
    EXPECT_EQ(rec.items, (std::vector<int>{6, 5}));
    EXPECT_EQ(d.next(), -1);  // flags stay set until the next start
}

TEST(WorkerPool, FailingFactoryIsAFailure) {
    WorkDispenser d;
    d.start(3);
    // The return type must be spelled out: a body that only throws would be deduced as void, and
    // the pool needs something it can call with an item.
    auto make = []() -> std::function<void(int)> { throw std::logic_error("no scratch"); };
    EXPECT_THROW(runWorkerPool(d, 4, FirstItem::DrawnByWorker, make), std::runtime_error);
}

TEST(WorkerPool, CancelWinsOverFailure) {
    WorkDispenser d;
    // Two items for two threads: each thread has to hold one, or the wait for both arrivals would
    // never end.
    d.start(1);
    std::atomic<int> arrived(0);
    auto make = [&] {
        return [&](int item) {
            // Both items run before either throws.
            ++arrived;
            while (arrived.load() < 2) std::this_thread::yield();
            if (item == 1) throw ZeExCancel();
            throw std::runtime_error("other");
        };
    };
    EXPECT_THROW(runWorkerPool(d, 2, FirstItem::DrawnByStarter, make), ZeExCancel);
    EXPECT_TRUE(d.isCancelled());
    EXPECT_TRUE(d.isFailed());
}

// A cancel raised by a progress report that the starter makes while it draws
// the first items: the threads already started must have ended before the
// cancel leaves the pool.
TEST(WorkerPool, CancelWhileStarterDrawsJoinsStartedThreads) {
    WorkDispenser d;
    const boost::thread::id starter = boost::this_thread::get_id();
    // The report runs on whichever thread draws, so the id check limits the cancel to the
    // starter's own draws. It hands out 7, 6, 5 and 4, then throws on 3.
    d.start(7, [&](int item) {
        if (item == 3 && boost::this_thread::get_id() == starter) throw ZeExCancel();
    });
    std::atomic<int> live(0);
    Recorder rec;
    auto make = [&] {
        return [&](int item) {
            ++live;
            EXPECT_NE(boost::this_thread::get_id(), starter);
            rec.add(item);
            // Holding the item until the cancel is flagged keeps the workers from drawing item 3
            // before the starter does. The limit of 5000 rounds lets the test end even if no
            // cancel comes.
            for (int i = 0; i < 5000 && !d.isCancelled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // This delay keeps live above zero for a while after the cancel, so a pool that left
            // without joining would be caught by the check in the handler.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --live;
        };
    };
    bool cancelled = false;
    try {
        runWorkerPool(d, 8, FirstItem::DrawnByStarter, make);
    } catch (const ZeExCancel&) {
        cancelled = true;
        EXPECT_EQ(live.load(), 0);
    }
    EXPECT_TRUE(cancelled);
    std::multiset<int> got(rec.items.begin(), rec.items.end());
    EXPECT_EQ(got, (std::multiset<int>{4, 5, 6, 7}));
    EXPECT_EQ(d.counter(), 2);  // the cancelled draw moved the counter
}

TEST(WorkerPool, CancelInWorkerEndsPool) {
    WorkDispenser d;
    Recorder rec;
    d.start(6);
    EXPECT_THROW(runWorkerPool(d, 1, FirstItem::DrawnByWorker,
                               [&] {
                                   return [&](int item) {
                                       rec.add(item);
                                       if (item == 4) throw ZeExCancel();
                                   };
                               }),
                 ZeExCancel);
    EXPECT_EQ(rec.items, (std::vector<int>{6, 5, 4}));
}

}  // namespace

}  // namespace worker_pool_test
