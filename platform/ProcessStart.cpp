#include "platform/ProcessStart.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::vector<char *> argumentPointers(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

pid_t waitForChild(pid_t pid, int *status)
{
    pid_t rc;
    do
        rc = ::waitpid(pid, status, 0);
    while (rc < 0 && errno == EINTR);
    return rc;
}

// What the two children of startDetached report through their pipe.
struct DetachedReport
{
    int kind; // 0 the program's id, 1 exec failed, 2 the second fork failed
    long value;
};

void writeReport(int fd, int kind, long value)
{
    const DetachedReport r{kind, value};
    // Written whole or not at all (the pipe's atomic size); nothing to do on failure.
    if (::write(fd, &r, sizeof r) < 0)
        return;
}

} // namespace

int startAndWait(const std::string &path, const std::vector<std::string> &args, int *sysError)
{
    *sysError = 0;
    std::vector<char *> argv = argumentPointers(args);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        *sysError = rc;
        return -1;
    }
    int status = 0;
    if (waitForChild(pid, &status) < 0) {
        *sysError = errno;
        return -1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 255)
        return WEXITSTATUS(status);
    return -1;
}

long startDetached(const std::string &path, const std::vector<std::string> &args, int *sysError)
{
    *sysError = 0;
    std::vector<char *> argv = argumentPointers(args);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *sysError = errno;
        return -1;
    }
    // Two forks: the program's parent ends at once and is reaped here, so the
    // program never becomes a zombie of the host. Only async-signal-safe
    // calls happen in the children.
    const pid_t middle = ::fork();
    if (middle < 0) {
        *sysError = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (middle == 0) {
        ::close(fds[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            ::execve(path.c_str(), argv.data(), environ);
            writeReport(fds[1], 1, errno);
            ::_exit(127);
        }
        if (program < 0)
            writeReport(fds[1], 2, errno);
        else
            writeReport(fds[1], 0, program);
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    waitForChild(middle, &status);

    long programId = -1;
    int failure = 0;
    DetachedReport r;
    ssize_t n;
    // End of file comes once the program's exec succeeded (close-on-exec) or it gave up.
    while ((n = ::read(fds[0], &r, sizeof r)) != 0) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n != static_cast<ssize_t>(sizeof r))
            break;
        if (r.kind == 0)
            programId = r.value;
        else
            failure = r.value != 0 ? static_cast<int>(r.value) : ECHILD;
    }
    ::close(fds[0]);
    if (failure == 0 && programId <= 0)
        failure = ECHILD;
    if (failure != 0) {
        *sysError = failure;
        return -1;
    }
    return programId;
}

bool isStartableProgram(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    unsigned char ident[5] = {};
    const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && ::read(fd, ident, sizeof ident) == static_cast<ssize_t>(sizeof ident);
    ::close(fd);
    if (!readable || ::access(path.c_str(), X_OK) != 0)
        return false;
    const bool elf = ident[0] == 0x7f && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F';
    // Class 1 is a 32-bit program, class 2 a 64-bit one.
    return elf && (ident[4] == 1 || ident[4] == 2);
}
