/*
 * Passes an engine call's progress fractions to a C callback and raises an exception when the
 * callback asks to cancel. Reports enter through progress(); the destructor adds a closing 100%
 * unless the last fraction was already 1, the call was cancelled or the object was made inactive.
 * The application callback, the throttle interval and the clock are process-wide atomics, so a
 * change to the interval or the clock also affects objects that already exist.
 */
#include "ZeInProgress.h"

#include <atomic>

namespace zembra {

namespace {
std::atomic<ZeProgressCallback> g_appCallback{nullptr};
// The throttle, compared in single-precision form as the callers expect.
std::atomic<double> g_interval{double(0.1f)};
std::atomic<ZeInProgress::ClockFunction> g_clock{&ZeInProgress::Clock::now};
}

void ZeInProgress::setThrottleInterval(double seconds) { g_interval.store(seconds); }

ZeInProgress::ClockFunction ZeInProgress::setClock(ClockFunction now) {
    return g_clock.exchange(now ? now : &Clock::now);
}

ZeInProgress::Clock::time_point ZeInProgress::now() { return g_clock.load()(); }

ZeProgressCallback ZeInProgress::appCallback() { return g_appCallback.load(); }
ZeProgressCallback ZeInProgress::setAppCallback(ZeProgressCallback cb) { return g_appCallback.exchange(cb); }

ZeInProgress::ZeInProgress(ZeProgressCallback callback, const char* label, bool cancellable)
    : callback_(callback),
      userWord_(nullptr),
      fraction_(0.0f),
      cancellable_(cancellable),
      cancelled_(false),
      lastCallbackTime_(now()),
      label_(label),
      active_(true) {}

ZeInProgress::~ZeInProgress() {
    cancellable_ = false;  // the final report must never raise
    if (active_) {
        if (fraction_ < 1.0f && !cancelled_) {
            try {
                progress(1.0f, "auto-destruct");
            } catch (...) {
                // a throwing callback must not escape a destructor
            }
        }
        finish();
    }
}

// Leaves callback_ and active_ alone, so destruction after a reset would still report 100%. An
// owner that does not want this calls setActive(false) first.
void ZeInProgress::reset() {
    cancellable_ = false;
    cancelled_ = false;
    fraction_ = 0.0f;
    lastCallbackTime_ = now();
    label_ = "";
}

void ZeInProgress::progress(float f, const std::string&) {
    fraction_ = f;
    if (!callback_) return;
    int answer = 0;
    const Clock::time_point time = now();
    const double elapsed = std::chrono::duration<double>(time - lastCallbackTime_).count();
    if (elapsed > g_interval.load() || f == 1.0f) {
        // A fraction of 0.25 gives 25; NaN and values too large for the cast give 0.
        const float scaled = f * 100.0f;
        // Truncate toward zero, keep the low eight bits (a fraction of 2.56 gives 0).
        long long whole = (scaled == scaled && scaled > -1e18f && scaled < 1e18f) ? (long long)scaled : 0;
        answer = callback_(int(whole & 0xff), userWord_);
        // The clock is read again so that time spent inside the callback does not count towards
        // the next interval.
        lastCallbackTime_ = now();
    }
    if (answer == ZE_CANCELLED && cancellable_ && !cancelled_) {
        // Both flags change before the throw, so a report made during unwinding cannot throw
        // again.
        cancellable_ = false;
        cancelled_ = true;
        throw ostrel::utility::ZeExCancel();
    }
}

}  // namespace zembra
