// Calls on the host editor's window, and the error box a plug-in shows.
//
// A plug-in on this system has no portable way to reach its host's window,
// so by default there is no active window (nothing is hidden or restored)
// and an error box goes to the standard error stream. A host that wants
// them answered exports the C function named by hostWindowHooksSymbol,
// returning its HostWindowHooks; members it leaves null keep the defaults.
// Called on the host's thread only.
#ifndef ORVANE_PLATFORM_HOSTWINDOW_H
#define ORVANE_PLATFORM_HOSTWINDOW_H

struct HostWindowHooks
{
    void *(*activeWindow)();                   // the calling thread's active window, or null
    void (*minimise)(void *window);
    void (*hide)(void *window);
    bool (*isEnabled)(void *window);
    void (*enable)(void *window, bool enabled);
    void (*showRestore)(void *window);         // show and restore from minimised
    // A modal error box with an OK button; true when the user pressed OK.
    bool (*showErrorBox)(const char *text, const char *caption);
};

// The exported function a host supplies: extern "C" const HostWindowHooks *NAME().
extern const char *const hostWindowHooksSymbol;

// The host's calls, looked up anew on each call, completed with the defaults.
HostWindowHooks hostWindowHooks();

#endif
