#include "AllocationLimit.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Per thread, so that worker threads and the test framework are not hit.
thread_local std::size_t g_limit = ~std::size_t(0);
std::atomic<std::size_t> g_live{0};

void* allocate(std::size_t n) {
    if (n > g_limit) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) {
        g_live += malloc_usable_size(p);
        return p;
    }
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

namespace enginetest {
AllocationLimit::AllocationLimit(std::size_t bytes) : saved_(g_limit) { g_limit = bytes; }
AllocationLimit::~AllocationLimit() { g_limit = saved_; }
std::size_t liveHeapBytes() { return g_live; }
}  // namespace enginetest

// Every form that allocates or frees through malloc and free, so that pairs
// stay matched under the address sanitizer. The over-aligned forms are left
// to the library; they pair among themselves.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
