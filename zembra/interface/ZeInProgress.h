// The progress object of one engine call: throttles the caller's callback
// to about ten calls a second, converts fractions to percent, and turns an
// answer of 2 into ZeExCancel (once, and only when cancellable).
#ifndef ZEMBRA_ZEINPROGRESS_H
#define ZEMBRA_ZEINPROGRESS_H

#include "zembra.h"
#include "utility/Progress.h"

#include <chrono>

namespace zembra {

class ZeInProgress : public ostrel::utility::IiUI {
public:
    ZeInProgress(ZeProgressCallback callback, const char* label, bool cancellable);
    ~ZeInProgress() override;

    void progress(float fraction, const std::string& label) override;
    void reset();
    void finish() {}

    bool cancelled() const { return cancelled_; }
    void setActive(bool active) { active_ = active; }

    // The application's own progress function (bound with ZeSetAppCallback).
    static ZeProgressCallback appCallback();
    static ZeProgressCallback setAppCallback(ZeProgressCallback cb);
    // Seconds between callbacks (0.1); tests set 0 to see every report.
    static void setThrottleInterval(double seconds);

    // The clock the throttle reads: steady_clock unless a test installs one
    // it advances itself. Returns the clock it replaces.
    typedef std::chrono::steady_clock Clock;
    typedef Clock::time_point (*ClockFunction)();
    static ClockFunction setClock(ClockFunction now);

private:
    static Clock::time_point now();
    ZeProgressCallback callback_;
    void* userWord_;
    float fraction_;
    bool cancellable_;
    bool cancelled_;
    Clock::time_point lastCallbackTime_;
    const char* label_;
    bool active_;
};

}  // namespace zembra

#endif
