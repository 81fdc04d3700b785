/*
 * Owns one shared-memory descriptor at a time and maps views of it. A SharedMemory gets its
 * descriptor from create or adopt, both of which first close the one held before, and its text
 * form travels through handleText and parseHandleText. A SharedMemoryView borrows the descriptor
 * only while it is constructed; its mapping then lasts until the view is destroyed, even if the
 * SharedMemory is closed earlier.
 */
#include "platform/SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int createAnonymousFile()
{
#ifdef MFD_CLOEXEC
    // No MFD_CLOEXEC: the started program must inherit the descriptor.
    const int fd = ::memfd_create("orvane3-handoff", 0);
    // Only a system without memfd_create goes on to /dev/shm; other failures return -1 with errno
    // intact for create to record.
    if (fd >= 0 || errno != ENOSYS)
        return fd;
#endif
    return ::open("/dev/shm", O_TMPFILE | O_RDWR, 0600);
}

} // namespace

SharedMemory::~SharedMemory()
{
    close();
}

bool SharedMemory::create(std::uint64_t size)
{
    close();
    m_error = 0;
    if (size == 0 || size > static_cast<std::uint64_t>(INT64_MAX)) {
        m_error = EINVAL;
        return false;
    }
    const int fd = createAnonymousFile();
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    int rc;
    do
        rc = ::ftruncate(fd, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved before ::close, which may overwrite errno.
        m_error = errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool SharedMemory::adopt(int fd)
{
    close();
    m_error = 0;
    if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
        m_error = fd < 0 ? EBADF : errno;
        return false;
    }
    m_fd = fd;
    return true;
}

std::uint64_t SharedMemory::size() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void SharedMemory::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string SharedMemory::handleText(int fd)
{
    char text[17];
    // The cast through unsigned prevents sign extension: 17 gives 0000000000000011, and -1 gives
    // 00000000FFFFFFFF, which parseHandleText refuses.
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(static_cast<unsigned>(fd)));
    return text;
}

bool SharedMemory::parseHandleText(const std::string &text, int *fd)
{
    if (text.empty() || text.size() > 16)
        return false;
    unsigned long long value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
        // Testing after each digit keeps value below 2^31 before the next multiplication, so it
        // cannot overflow. The text 80000000 fails at its eighth digit, with *fd untouched.
        if (value > static_cast<unsigned long long>(INT32_MAX))
            return false;
    }
    *fd = static_cast<int>(value);
    return true;
}

SharedMemoryView::SharedMemoryView(const SharedMemory &memory, std::uint64_t size)
    : m_size(size)
{
    if (!memory.isOpen() || size == 0 || size > static_cast<std::uint64_t>(SIZE_MAX)) {
        m_error = memory.isOpen() ? EINVAL : EBADF;
        return;
    }
    // Touching a mapping beyond the object's end raises SIGBUS; refuse it here.
    if (memory.size() < size) {
        m_error = EINVAL;
        return;
    }
    void *p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, memory.handle(), 0);
    if (p == MAP_FAILED) {
        m_error = errno;
        return;
    }
    m_data = static_cast<unsigned char *>(p);
}

SharedMemoryView::~SharedMemoryView()
{
    // m_size is set even when the constructor gave up, so m_data alone tells whether there is a
    // mapping to release.
    if (m_data)
        ::munmap(m_data, static_cast<size_t>(m_size));
}
