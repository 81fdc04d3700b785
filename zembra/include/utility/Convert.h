// The one place where floats become integers. Defined for every input:
// NaN gives 0, values beyond the target's range saturate.
#ifndef ZEMBRA_UTILITY_CONVERT_H
#define ZEMBRA_UTILITY_CONVERT_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace ostrel {
namespace utility {

// Truncation toward zero, saturating to the range of I.
template <class I, class F>
inline I truncateTo(F x) {
    static_assert(std::numeric_limits<I>::is_integer, "integer target");
    if (!(x == x)) return I(0);
    const F lo = F(std::numeric_limits<I>::min());
    const F hi = F(std::numeric_limits<I>::max());
    if (x <= lo) return std::numeric_limits<I>::min();
    if (x >= hi) return std::numeric_limits<I>::max();
    return I(x);
}

// Truncation toward zero, then clamping to [lo, hi].
template <class I, class F>
inline I truncateClamp(F x, I lo, I hi) {
    if (!(x == x)) return lo;
    if (x <= F(lo)) return lo;
    if (x >= F(hi)) return hi;
    return I(x);
}

}  // namespace utility
}  // namespace ostrel

#endif
