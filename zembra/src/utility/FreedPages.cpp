#include "utility/FreedPages.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

// Under a sanitizer the sanitizer's allocator serves every allocation: glibc's
// arenas are not in use, and walking them raced with the runtime's own use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(ORVANE_SANITIZER_ALLOCATOR)
#include <malloc.h>
#endif

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdint>

namespace ostrel {
namespace utility {

void returnFreedPages() {
#if defined(__GLIBC__) && !defined(ORVANE_SANITIZER_ALLOCATOR)
    malloc_trim(0);
#endif
}

PageRange largePagesWithin(std::uintptr_t p, std::size_t bytes) {
    constexpr std::uintptr_t kLarge = std::uintptr_t(1) << 21;
    // Only arrays of a few large pages: a small one gains little.
    if (bytes < 4 * kLarge) return PageRange{};
    PageRange r;
    r.first = (p + kLarge - 1) & ~(kLarge - 1);
    r.end = (p + bytes) & ~(kLarge - 1);
    return r;
}

void adviseLargePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const PageRange r = largePagesWithin(reinterpret_cast<std::uintptr_t>(p), bytes);
    // Advice only: where it is refused the pages stay small.
    if (r.end > r.first) (void)madvise(reinterpret_cast<void*>(r.first), r.end - r.first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace utility
}  // namespace ostrel
