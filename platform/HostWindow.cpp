/*
 * Builds the table of window calls in two layers: a full set of defaults, then the members the
 * host sets on top. The host's supplier is found by name at run time, so nothing links against a
 * host, and callers need not test a member for null.
 */
#include "platform/HostWindow.h"

#include <cstdio>
#include <dlfcn.h>

const char *const hostWindowHooksSymbol = "OrvaneHostWindowHooks";

namespace {

void *noActiveWindow()
{
    return nullptr;
}

void noWindowCall(void *)
{
}

bool windowEnabled(void *)
{
    return true;
}

void noEnable(void *, bool)
{
}

bool errorBoxOnStandardError(const char *text, const char *caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return true;
}

template <typename F>
void takeIfSet(F &mine, F theirs)
{
    if (theirs)
        mine = theirs;
}

} // namespace

HostWindowHooks hostWindowHooks()
{
    HostWindowHooks hooks{noActiveWindow, noWindowCall, noWindowCall, windowEnabled,
                          noEnable,       noWindowCall, errorBoxOnStandardError};
    using Supplier = const HostWindowHooks *(*)();
    // RTLD_DEFAULT searches the symbols the process exports dynamically; without a match dlsym
    // gives null and the defaults stand.
    const auto supplier = reinterpret_cast<Supplier>(::dlsym(RTLD_DEFAULT, hostWindowHooksSymbol));
    const HostWindowHooks *host = supplier ? supplier() : nullptr;
    if (!host)
        return hooks;
    takeIfSet(hooks.activeWindow, host->activeWindow);
    takeIfSet(hooks.minimise, host->minimise);
    takeIfSet(hooks.hide, host->hide);
    takeIfSet(hooks.isEnabled, host->isEnabled);
    takeIfSet(hooks.enable, host->enable);
    takeIfSet(hooks.showRestore, host->showRestore);
    takeIfSet(hooks.showErrorBox, host->showErrorBox);
    return hooks;
}
