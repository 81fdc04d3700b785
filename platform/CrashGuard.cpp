/*
 * Turns a fatal signal into a text report and a fixed exit status. installCrashGuard fills static
 * buffers and points the signals at handler, which calls writeCrashReport, prints the message and
 * leaves by _exit, so no exit handlers or destructors run in a damaged process. g_reportWritten is
 * shared by both paths and decides whether a fault is reported or passed to the default action.
 * The saved actions in g_previous let removeCrashGuard undo the installation.
 */
#include "platform/CrashGuard.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;

// Everything the handler touches is prepared here before the run.
char g_reportPath[4096];
char g_message[512];
// Of this type because a handler may interrupt the program at any point and must still read or set
// it whole.
volatile sig_atomic_t g_reportWritten = 0;
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
alignas(16) char g_altStack[64 * 1024];

// Literals from a switch, because strsignal is not async-signal-safe.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Small writer over a file descriptor that remembers any failure.
struct Out {
    int fd;
    bool ok = true;

    void bytes(const char* text, size_t length)
    {
        // write may take only part of the text, so the rest is offered again. After a failure ok
        // stays false and later calls write nothing.
        while (ok && length > 0) {
            const ssize_t n = ::write(fd, text, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                return;
            }
            text += n;
            length -= static_cast<size_t>(n);
        }
    }
    void text(const char* s) { bytes(s, std::strlen(s)); }
    void number(unsigned long long value, unsigned base)
    {
        // Remainders come lowest digit first, so the buffer fills from its end: 42 in base 10 puts
        // 2 at index 31 and 4 at 30, then two bytes go out from 30. The do loop lets zero print as
        // "0".
        char digits[32];
        int i = sizeof(digits);
        do {
            digits[--i] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0 && i > 0);
        if (base == 16)
            text("0x");
        bytes(digits + i, sizeof(digits) - static_cast<size_t>(i));
    }
};

void copyFile(Out& out, const char* path)
{
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(in, buffer, sizeof(buffer))) > 0 && out.ok)
        out.bytes(buffer, static_cast<size_t>(n));
    ::close(in);
}

void handler(int signal, siginfo_t* info, void*)
{
    if (g_reportWritten) {
        // A fault while reporting, or after: leave it to the system.
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof(dfl));
        dfl.sa_handler = SIG_DFL;
        ::sigaction(signal, &dfl, nullptr);
        ::raise(signal);
        // The signal is blocked while its own handler runs, so the raised one takes effect on
        // return.
        return;
    }
    writeCrashReport(signal, info ? info->si_addr : nullptr);
    Out err{STDERR_FILENO};
    err.text(g_message);
    err.text("\n");
    ::_exit(kCrashExitStatus);
}

}  // namespace

bool writeCrashReport(int signal, const void* faultAddress)
{
    // Set before any other step, so that a fault while writing does not start a second report.
    g_reportWritten = 1;
    if (g_reportPath[0] == '\0')
        return false;
    // O_NOFOLLOW and O_EXCL: never write through a link planted in our place.
    ::unlink(g_reportPath);
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    Out out{fd};
    out.text("Crash report\nsignal: ");
    out.number(static_cast<unsigned>(signal), 10);
    out.text(" (");
    out.text(signalName(signal));
    out.text(")\naddress: ");
    out.number(reinterpret_cast<unsigned long long>(faultAddress), 16);
    out.text("\npid: ");
    out.number(static_cast<unsigned long long>(::getpid()), 10);
    out.text("\n\nstack:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    if (out.ok)
        ::backtrace_symbols_fd(frames, count, fd);
    out.text("\nmaps:\n");
    copyFile(out, "/proc/self/maps");
    // close can report a write error that the writes did not, so both results decide whether the
    // file is kept.
    const bool ok = out.ok;
    if (::close(fd) != 0 || !ok) {
        ::unlink(g_reportPath);
        return false;
    }
    return true;
}

bool installCrashGuard(const char* reportPath, const char* message)
{
    // strncpy adds no terminator when the text fills the count, hence the explicit zero after it.
    // A null path becomes empty, and writeCrashReport then creates no file.
    std::strncpy(g_reportPath, reportPath ? reportPath : "", sizeof(g_reportPath) - 1);
    g_reportPath[sizeof(g_reportPath) - 1] = '\0';
    std::strncpy(g_message, message ? message : "", sizeof(g_message) - 1);
    g_message[sizeof(g_message) - 1] = '\0';
    // A repeated call only replaces the two texts. Installing again would save our own handler in
    // g_previous, and the earlier actions would be lost.
    if (g_installed)
        return true;

    // backtrace() loads its unwinder on first use, which may allocate: do it now.
    void* frames[1];
    ::backtrace(frames, 1);

    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    // An alternate stack belongs to the calling thread only; other threads do not get it from this
    // call.
    bool ok = ::sigaltstack(&stack, nullptr) == 0;

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // sigaction stands before ok in the condition, so the remaining signals are still installed
    // after one fails.
    for (int i = 0; i < kSignalCount; ++i)
        ok = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0 && ok;
    g_installed = true;
    return ok;
}

void removeCrashGuard()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

bool crashReportWritten()
{
    return g_reportWritten != 0;
}

}  // namespace platform
