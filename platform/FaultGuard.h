// Catching a memory fault in a piece of code instead of losing the process.
//
// A plug-in reads and writes buffers its host owns; a host that hands over a
// bad buffer must not take the plug-in's caller down with it. The guard
// catches SIGSEGV, SIGBUS, SIGILL and SIGFPE raised on the calling thread
// while fn runs and returns to the caller, leaving the process's earlier
// signal actions in place again afterwards. Faults on other threads while a
// guard runs go on to those earlier actions.
#ifndef ORVANE_PLATFORM_FAULTGUARD_H
#define ORVANE_PLATFORM_FAULTGUARD_H

// Runs fn(context). Returns 0 when fn returned normally, else the number of
// the signal that interrupted it. A fault leaves fn at once: objects with
// destructors that fn created are not destroyed, so fn should own none
// (take buffers from the caller). One guard per thread at a time; a guard
// inside a guard is refused with -1 without running fn.
int runFaultGuarded(void (*fn)(void *), void *context);

// The same for any callable, without allocation.
template <typename F>
int runFaultGuarded(F &f)
{
    return runFaultGuarded([](void *c) { (*static_cast<F *>(c))(); }, &f);
}

#endif
