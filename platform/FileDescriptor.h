// The one owner of a file descriptor: closed when its owner goes, so that
// no return on the way loses it. One owner, any thread.
#ifndef ORVANE_PLATFORM_FILEDESCRIPTOR_H
#define ORVANE_PLATFORM_FILEDESCRIPTOR_H

#include <unistd.h>

class FileDescriptor
{
public:
    // Takes `fd`; a negative one (a failed open) owns nothing.
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int fd() const { return m_fd; }
    // Closes it now, and takes `fd` instead.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

#endif
