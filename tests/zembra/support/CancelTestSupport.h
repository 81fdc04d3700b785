// A progress callback that cancels at a chosen report, for tests that walk a
// call's every cancel point.
#ifndef TESTS_ZEMBRA_CANCELTESTSUPPORT_H
#define TESTS_ZEMBRA_CANCELTESTSUPPORT_H

#include "ZeInProgress.h"

namespace canceltest {

// The callback answers 2 (cancel) on its g_cancelAt-th call; 0 never cancels.
inline int g_calls = 0;
inline int g_cancelAt = 0;
inline int cancelOnCall(int, void*) { return ++g_calls == g_cancelAt ? 2 : 0; }

// While it lives, every report reaches the callback (no throttling).
struct EveryReport {
    EveryReport() { zembra::ZeInProgress::setThrottleInterval(0.0); }
    ~EveryReport() { zembra::ZeInProgress::setThrottleInterval(double(0.1f)); }
};

}  // namespace canceltest

#endif
