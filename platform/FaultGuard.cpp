#include "platform/FaultGuard.h"

#include <csetjmp>
#include <csignal>
#include <cstring>

namespace {

const int guardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
const int signalCount = sizeof guardedSignals / sizeof guardedSignals[0];

thread_local sigjmp_buf *t_jump = nullptr;
// The actions in place before the guard, for faults of other threads.
struct sigaction g_previous[signalCount];

int signalIndex(int sig)
{
    for (int i = 0; i < signalCount; ++i)
        if (guardedSignals[i] == sig)
            return i;
    return -1;
}

void onFault(int sig, siginfo_t *info, void *ucontext)
{
    if (t_jump)
        siglongjmp(*t_jump, sig);
    // Not ours: hand the fault to the earlier action.
    const int i = signalIndex(sig);
    const struct sigaction &prev = g_previous[i];
    if (prev.sa_flags & SA_SIGINFO) {
        prev.sa_sigaction(sig, info, ucontext);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
    } else {
        // The fault repeats on return and the default action ends the process.
        ::signal(sig, SIG_DFL);
    }
}

} // namespace

int runFaultGuarded(void (*fn)(void *), void *context)
{
    if (t_jump)
        return -1;
    struct sigaction ours;
    std::memset(&ours, 0, sizeof ours);
    ours.sa_sigaction = onFault;
    ours.sa_flags = SA_SIGINFO;
    sigemptyset(&ours.sa_mask);
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(guardedSignals[i], &ours, &g_previous[i]);

    sigjmp_buf jump;
    // volatile: read after a siglongjmp back into this frame.
    volatile int caught = sigsetjmp(jump, 1);
    if (caught == 0) {
        t_jump = &jump;
        fn(context);
    }
    t_jump = nullptr;
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(guardedSignals[i], &g_previous[i], nullptr);
    return caught;
}
