// The program's crash guard: a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) writes one text report of our own to a path fixed before the run,
// prints a short message and ends the process with status 255. A second
// fault after a report was written is left to the system.
//
// The handler uses only memory prepared by installCrashGuard and
// async-signal-safe calls. No Qt.
#ifndef ORVANE_PLATFORM_CRASHGUARD_H
#define ORVANE_PLATFORM_CRASHGUARD_H

namespace platform {

// The exit status of a process ended by the guard.
constexpr int kCrashExitStatus = 255;

// Copies the report path and the message (both truncated to fit fixed
// buffers), and installs the handlers on an alternate stack, so a stack
// overflow is reported too. Call once, on the main thread, before anything
// else runs. Returns false when a handler could not be installed.
bool installCrashGuard(const char* reportPath, const char* message);

// Restores the handlers that were installed before.
void removeCrashGuard();

// Whether a report was written in this process.
bool crashReportWritten();

// Writes the report for `signal` to the path now, as the handler does; for
// tests, which must not end their process. Returns false when the file could
// not be written completely (nothing is left behind then).
bool writeCrashReport(int signal, const void* faultAddress);

}  // namespace platform

#endif
