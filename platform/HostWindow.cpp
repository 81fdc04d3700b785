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

} // namespace

HostWindowHooks hostWindowHooks()
{
    HostWindowHooks hooks{noActiveWindow, noWindowCall, noWindowCall, windowEnabled,
                          noEnable,       noWindowCall, errorBoxOnStandardError};
    using Supplier = const HostWindowHooks *(*)();
    const auto supplier = reinterpret_cast<Supplier>(::dlsym(RTLD_DEFAULT, hostWindowHooksSymbol));
    const HostWindowHooks *host = supplier ? supplier() : nullptr;
    if (!host)
        return hooks;
    if (host->activeWindow)
        hooks.activeWindow = host->activeWindow;
    if (host->minimise)
        hooks.minimise = host->minimise;
    if (host->hide)
        hooks.hide = host->hide;
    if (host->isEnabled)
        hooks.isEnabled = host->isEnabled;
    if (host->enable)
        hooks.enable = host->enable;
    if (host->showRestore)
        hooks.showRestore = host->showRestore;
    if (host->showErrorBox)
        hooks.showErrorBox = host->showErrorBox;
    return hooks;
}
