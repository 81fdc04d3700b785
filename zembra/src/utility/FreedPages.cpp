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

namespace ostrel {
namespace utility {

void returnFreedPages() {
#if defined(__GLIBC__) && !defined(ORVANE_SANITIZER_ALLOCATOR)
    malloc_trim(0);
#endif
}

}  // namespace utility
}  // namespace ostrel
