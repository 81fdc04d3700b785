// A vector allocator that leaves elements default-initialised.
#ifndef ZEMBRA_UTILITY_DEFAULTINIT_H
#define ZEMBRA_UTILITY_DEFAULTINIT_H

#include "utility/FreedPages.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {
namespace utility {

// resize() on a vector with this allocator does not zero the new elements:
// a large array whose every element is written afterwards by worker threads
// then has its pages first touched by those threads, not serially by the
// caller.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        typedef DefaultInitAllocator<U> other;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    // A large array's pages come in large pages (adviseLargePages): such
    // arrays are written whole.
    T* allocate(std::size_t n) {
        T* p = std::allocator<T>::allocate(n);
        adviseLargePages(p, n * sizeof(T));
        return p;
    }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UninitVector = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace utility
}  // namespace ostrel

#endif
