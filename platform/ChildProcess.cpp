/*
 * Spawns a child and keeps its pid, a pidfd where the system gives one, and how it ended.
 * Starting, waiting, asking and stopping all go through reap, the one place that calls wait4,
 * records the outcome and drops pid and pidfd. A positive m_pid therefore means a child not yet
 * reaped. The outcome stays readable until the next start clears it.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The first descriptor number the child's own descriptors take.
constexpr int FirstChildFd = 3;

// A descriptor that ends readable when the process ends; -1 where the
// system has none (the wait then looks every poll interval).
int processDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    (void)pid;
    return -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const std::string &path, const std::vector<std::string> &args, const std::vector<int> &fds)
{
    stop();
    m_error = 0;
    m_exited = false;
    m_exitCode = -1;
    m_signal = 0;
    m_peakBytes = 0;
    // A descriptor already numbered as one of the child's would be left
    // close-on-exec by its dup2 to itself: each gets a number above them.
    std::vector<int> sources;
    for (int fd : fds) {
        // With two descriptors the child's numbers are 3 and 4 and the duplicates start at 5, so
        // no dup2 overwrites a source still to be copied.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FirstChildFd + int(fds.size()));
        if (moved < 0) {
            m_error = errno;
            for (int s : sources)
                ::close(s);
            return false;
        }
        sources.push_back(moved);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (size_t i = 0; i < sources.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions, sources[i], FirstChildFd + int(i));
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int s : sources)
        ::close(s);
    // posix_spawn returns its error code instead of setting errno.
    if (rc != 0) {
        m_error = rc;
        return false;
    }
    m_pid = pid;
    m_pidfd = processDescriptor(pid);
    return true;
}

bool ChildProcess::reap(bool block)
{
    // No child counts as ended, so waitFor without a start returns Ended at once.
    if (m_pid <= 0)
        return true;
    int status = 0;
    struct rusage usage = {};
    pid_t rc;
    do
        rc = ::wait4(pid_t(m_pid), &status, block ? 0 : WNOHANG, &usage);
    while (rc < 0 && errno == EINTR);
    // Zero comes only with WNOHANG: the child still runs.
    if (rc == 0)
        return false;
    if (rc == pid_t(m_pid)) {
        m_exited = WIFEXITED(status);
        m_exitCode = m_exited ? WEXITSTATUS(status) : -1;
        m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        // Linux gives ru_maxrss in kilobytes: 2048 becomes 2097152 bytes.
        m_peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    }
    // Reaped, or no longer ours to reap.
    m_pid = -1;
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
    return true;
}

ChildProcess::Wait ChildProcess::waitFor(int deadlineMs, const std::atomic<bool> *cancel, int pollMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        // Looked at before cancel and deadline, so a child that has already ended is reported as
        // Ended even when its time is up.
        if (reap(false))
            return Ended;
        if (cancel && cancel->load()) {
            stop();
            return Cancelled;
        }
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            stop();
            return DeadlinePassed;
        }
        // With 30 ms left and a pollMs of 100 this waits 30 ms. A pidfd cuts the wait short when
        // the child ends; without one, poll merely sleeps.
        const int step = int(left < pollMs ? left : pollMs);
        struct pollfd p = {m_pidfd, POLLIN, 0};
        ::poll(m_pidfd >= 0 ? &p : nullptr, m_pidfd >= 0 ? 1 : 0, step);
    }
}

bool ChildProcess::running()
{
    return m_pid > 0 && !reap(false);
}

void ChildProcess::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGKILL);
    // Blocking is short, as SIGKILL cannot be caught, and it leaves no zombie.
    reap(true);
}
