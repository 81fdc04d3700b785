/*
 * Hands out item numbers to threads, counting down to 0 and then repeating -1; cancellation or
 * failure ends the supply early.
 */
#include "utility/WorkDispenser.h"

namespace ostrel {
namespace utility {

typedef boost::lock_guard<boost::mutex> Lock;

WorkDispenser::WorkDispenser() : counter_(-1), cancelled_(false), failed_(false) {}

// Takes no lock, so it must finish before other threads draw.
void WorkDispenser::start(int firstItem, DrawHook hook) {
    counter_ = firstItem < -1 ? -1 : firstItem;
    cancelled_ = false;
    failed_ = false;
    hook_ = std::move(hook);
}

int WorkDispenser::next() {
    Lock lock(mutex_);
    if (cancelled_ || failed_) return -1;
    const int item = counter_;
    if (counter_ != -1) --counter_;
    // Runs under the lock: hooks see draws in order, the final -1 included, and must not call back
    // into this object.
    if (hook_) hook_(item);
    return item;
}

void WorkDispenser::setCancelled() {
    Lock lock(mutex_);
    cancelled_ = true;
}

void WorkDispenser::setFailed() {
    Lock lock(mutex_);
    failed_ = true;
}

bool WorkDispenser::isCancelled() const {
    Lock lock(mutex_);
    return cancelled_;
}

bool WorkDispenser::isFailed() const {
    Lock lock(mutex_);
    return failed_;
}

int WorkDispenser::counter() const {
    Lock lock(mutex_);
    return counter_;
}

}  // namespace utility
}  // namespace ostrel
