// Failing allocations on demand: this test program replaces the global
// operator new, so that a test can make every allocation above a size fail
// with std::bad_alloc on the calling thread. The replacement also counts
// the bytes that are allocated and not yet freed.
#ifndef TESTS_ZEMBRA_ALLOCATIONLIMIT_H
#define TESTS_ZEMBRA_ALLOCATIONLIMIT_H

#include <cstddef>

namespace enginetest {

// While it lives, allocations of more than `bytes` on this thread fail.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    std::size_t saved_;
};

// Bytes allocated through operator new and not yet freed, over every
// thread (as malloc_usable_size measures them).
std::size_t liveHeapBytes();

}  // namespace enginetest

#endif
