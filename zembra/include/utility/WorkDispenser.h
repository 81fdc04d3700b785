// Hands out numbered work items, from a first item downwards, to the
// threads of one worker pool.
#ifndef ZEMBRA_UTILITY_WORKDISPENSER_H
#define ZEMBRA_UTILITY_WORKDISPENSER_H

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include <functional>

namespace ostrel {
namespace utility {

// Storage belongs to the object that runs the stage (it may be a member of
// a long-lived object); the last counter and flags stay until the next start.
// Every method but start() may be called from any thread.
class WorkDispenser {
public:
    typedef int Item;

    // Called under the mutex with every item handed out (also with the final
    // -1) while neither flag is set; it may raise (for example ZeExCancel
    // from a progress report), which leaves next() after the counter moved.
    typedef std::function<void(int)> DrawHook;

    WorkDispenser();

    // Calling thread, before any worker exists: counter := firstItem, flags
    // cleared, hook replaced (an empty hook reports nothing).
    void start(int firstItem, DrawHook hook = DrawHook());

    // The next item, or -1 when none is left or a flag is set.
    int next();
    static bool isEnd(int item) { return item == -1; }

    void setCancelled();
    void setFailed();
    bool isCancelled() const;
    bool isFailed() const;
    int counter() const;

private:
    int counter_;
    mutable boost::mutex mutex_;
    bool cancelled_;
    bool failed_;
    DrawHook hook_;

    WorkDispenser(const WorkDispenser&) = delete;
    WorkDispenser& operator=(const WorkDispenser&) = delete;
};

}  // namespace utility
}  // namespace ostrel

#endif
