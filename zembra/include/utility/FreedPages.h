// Handing the pages of freed heap memory back to the system between the
// stages of an analysis.
#ifndef ZEMBRA_UTILITY_FREEDPAGES_H
#define ZEMBRA_UTILITY_FREEDPAGES_H

#include <cstddef>
#include <cstdint>

namespace ostrel {
namespace utility {

// Returns the whole free pages of every thread's heap to the system. The
// threads of a pool free their scratch into heaps of their own, where it
// stays resident until those heaps are used again, while the next stage
// allocates afresh; the peak resident memory is then the sum of both.
// Any thread; takes a few milliseconds at most (it walks the free blocks,
// which are few and large). Does nothing where the allocator offers no
// such call.
void returnFreedPages();

// Asks the system to back the whole 2 MiB pages inside `bytes` at `p` with
// large pages, where it offers them on request: a large array written
// whole then takes a page fault per 2 MiB rather than per 4 KiB, and on
// some virtual machines a fault costs as much as writing the page many
// times over. The pages at either end stay small, so no memory beyond the
// array's own is made resident. Below a few pages, or where the system has
// no such request, does nothing.
void adviseLargePages(void* p, std::size_t bytes);

// The whole 2 MiB pages within `bytes` at address p, [first, end): what
// adviseLargePages asks for, empty (first == end) below four such pages.
struct PageRange {
    std::uintptr_t first = 0, end = 0;
};
PageRange largePagesWithin(std::uintptr_t p, std::size_t bytes);

}  // namespace utility
}  // namespace ostrel

#endif
