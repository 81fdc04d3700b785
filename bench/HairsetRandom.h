// The hair set's one random generator: splitmix64, small, fast and the same
// on every library (the standard distributions differ between them), so the
// same seed gives the same photos and the same painting plans everywhere.
#ifndef BENCH_HAIRSETRANDOM_H
#define BENCH_HAIRSETRANDOM_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hairset {

constexpr double kPi = 3.14159265358979323846;

struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double normal()
    {
        const double u = std::max(uniform(), 1e-12), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
    }
};

}  // namespace hairset

#endif
