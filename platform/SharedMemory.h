// Unnamed shared memory that a started program inherits, and views of it.
//
// The plug-in creates two of these for each hand-over and passes their
// handles to the program on its command line; the program adopts the
// handles it was given. A handle is a file descriptor of a memfd (or of an
// unlinked file in /dev/shm where memfd is missing) without close-on-exec,
// so a program started with ProcessStart inherits it.
//
// Not thread-safe; one owner at a time. Every call reports failure by its
// return value and keeps the system's error code in lastError().
#ifndef ORVANE_PLATFORM_SHAREDMEMORY_H
#define ORVANE_PLATFORM_SHAREDMEMORY_H

#include <cstdint>
#include <string>

class SharedMemory
{
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // A new zero-filled, readable and writable object of exactly size bytes
    // (size > 0). Closes any object held before.
    bool create(std::uint64_t size);

    // Takes ownership of an inherited handle; fails, owning nothing, when fd
    // is not an open descriptor.
    bool adopt(int fd);

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    int lastError() const { return m_error; }

    // The object's size in bytes, or 0 when it cannot be read.
    std::uint64_t size() const;

    void close();

    // The handle as 16 upper-case hexadecimal digits, zero-padded.
    static std::string handleText(int fd);
    // Reads handleText's form (any case, at most 16 digits, nothing else);
    // false for anything that is not a descriptor number.
    static bool parseHandleText(const std::string &text, int *fd);

private:
    int m_fd = -1;
    int m_error = 0;
};

// A read-write mapping of the first size bytes of a SharedMemory object;
// unmapped when destroyed. Invalid when the object is smaller than size.
// Writes are seen by every process that maps the same object.
class SharedMemoryView
{
public:
    SharedMemoryView(const SharedMemory &memory, std::uint64_t size);
    ~SharedMemoryView();
    SharedMemoryView(const SharedMemoryView &) = delete;
    SharedMemoryView &operator=(const SharedMemoryView &) = delete;

    bool isValid() const { return m_data != nullptr; }
    unsigned char *data() const { return m_data; }
    std::uint64_t size() const { return m_size; }
    int error() const { return m_error; }

private:
    unsigned char *m_data = nullptr;
    std::uint64_t m_size = 0;
    int m_error = 0;
};

#endif
