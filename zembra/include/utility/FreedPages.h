// Handing the pages of freed heap memory back to the system between the
// stages of an analysis.
#ifndef ZEMBRA_UTILITY_FREEDPAGES_H
#define ZEMBRA_UTILITY_FREEDPAGES_H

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

}  // namespace utility
}  // namespace ostrel

#endif
