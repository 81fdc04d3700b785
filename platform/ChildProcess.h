// A program of ours started as a child whose end is awaited with a deadline
// and can be forced at once: the decoders we cannot bound run in one.
//
// The child gets the caller's descriptors as 3, 4, ... in the order given
// (the caller's own copies may be close-on-exec), and inherits the rest of
// the environment. Started with posix_spawn: nothing runs in the copy of a
// multi-threaded caller between fork and exec. The child is always reaped:
// by waitFor once it ended, by stop(), or by the destructor, which ends it.
// One owner, any thread.
#ifndef ORVANE_PLATFORM_CHILDPROCESS_H
#define ORVANE_PLATFORM_CHILDPROCESS_H

#include <atomic>
#include <string>
#include <vector>

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts path with args (args[0] the name the program sees). False,
    // with the system's error code in lastError(), when it cannot start.
    bool start(const std::string &path, const std::vector<std::string> &args, const std::vector<int> &fds);

    enum Wait { Ended, DeadlinePassed, Cancelled };
    // Waits until the child ends, `deadlineMs` pass, or `cancel` is set
    // (looked at every `pollMs`); a child still running on a deadline or a
    // cancel is ended (SIGKILL) and reaped before this returns.
    Wait waitFor(int deadlineMs, const std::atomic<bool> *cancel, int pollMs);

    // Ends a running child at once and reaps it.
    void stop();

    // Whether a child was started and has not ended (one that has is
    // reaped here).
    bool running();

    bool exited() const { return m_exited; }
    int exitCode() const { return m_exitCode; }
    // The signal that ended the child, 0 when it exited.
    int signal() const { return m_signal; }
    // The child's peak resident memory in bytes, once reaped.
    long long peakBytes() const { return m_peakBytes; }
    int lastError() const { return m_error; }

private:
    bool reap(bool block);

    long m_pid = -1;
    int m_pidfd = -1;
    bool m_exited = false;
    int m_exitCode = -1;
    int m_signal = 0;
    long long m_peakBytes = 0;
    int m_error = 0;
};

#endif
