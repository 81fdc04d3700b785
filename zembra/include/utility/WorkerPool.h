// One pattern for every parallel analysis stage: the calling thread starts
// the engine's count of threads, the threads draw items from one dispenser until
// it runs dry, and the calling thread joins them all before it raises a
// worker's cancel or failure.
#ifndef ZEMBRA_UTILITY_WORKERPOOL_H
#define ZEMBRA_UTILITY_WORKERPOOL_H

#include "utility/Progress.h"
#include "utility/Threads.h"

#include <boost/thread/thread.hpp>

#include <memory>
#include <stdexcept>

namespace ostrel {
namespace utility {

// The text of the failure a pool raises after its join.
extern const char* const kWorkerFailureText;

// Who draws each thread's first item. DrawnByStarter draws it on the calling
// thread just before that thread is created (so a progress report made by the
// draw runs on the calling thread); a thread may then start with the end item
// and leave at once.
enum class FirstItem { DrawnByWorker, DrawnByStarter };

namespace detail {

template <class Dispenser, class MakeWorker>
struct PoolThread {
    typedef typename Dispenser::Item Item;
    Dispenser* dispenser;
    const MakeWorker* make;
    Item item;
    bool drawn;

    void operator()() {
        // No exception may leave a worker thread: it becomes a flag that the
        // starter reads after the join.
        try {
            auto worker = (*make)();
            Item it = drawn ? item : dispenser->next();
            while (!dispenser->isEnd(it)) {
                worker(it);
                it = dispenser->next();
            }
        } catch (const ZeExCancel&) {
            dispenser->setCancelled();
        } catch (...) {
            dispenser->setFailed();
        }
    }
};

}  // namespace detail

// Runs a pool on the calling thread and returns after every thread it
// started has ended.
//
// Dispenser: typedef Item; Item next() (thread-safe; the end item once a flag
// is set); bool isEnd(const Item&); setCancelled(); setFailed(); isCancelled();
// isFailed(). The caller resets it (counter and flags) before the call.
// MakeWorker: a thread-safe callable, called once on each worker thread when
// it starts, returning that thread's worker; the worker (with any scratch it
// owns) is called as worker(item) for every item the thread draws. Items must
// write disjoint data, so the result does not depend on the thread count.
// `threadCount` is the engine's count (or fewer for a stage with few
// items); below 1 it runs one thread.
//
// Raises ZeExCancel when the cancel flag is set after the join (a worker or
// a first-item draw of the starter raised it), else
// std::runtime_error(kWorkerFailureText) when a worker, a worker factory or
// the creation of a thread failed.
template <class Dispenser, class MakeWorker>
void runWorkerPool(Dispenser& dispenser, int threadCount, FirstItem first, const MakeWorker& make) {
    typedef detail::PoolThread<Dispenser, MakeWorker> Body;
    if (threadCount < 1) threadCount = 1;
    boost::thread_group group;
    const boost::thread::attributes attributes = workerThreadAttributes();
    try {
        for (int t = 0; t < threadCount; ++t) {
            Body body{&dispenser, &make, typename Dispenser::Item(), false};
            if (first == FirstItem::DrawnByStarter) {
                body.item = dispenser.next();
                body.drawn = true;
            }
            std::unique_ptr<boost::thread> started(new boost::thread(attributes, body));
            group.add_thread(started.get());
            started.release();
        }
    } catch (const ZeExCancel&) {
        // Threads already started must end before the stage unwinds.
        dispenser.setCancelled();
    } catch (...) {
        dispenser.setFailed();
    }
    group.join_all();
    if (dispenser.isCancelled()) throw ZeExCancel();
    if (dispenser.isFailed()) throw std::runtime_error(kWorkerFailureText);
}

}  // namespace utility
}  // namespace ostrel

#endif
