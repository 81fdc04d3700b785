// Passes of a byte a pixel over the rows of a box: a row's bytes in loops
// the compiler turns into vector operations, the rows on no more threads
// than pay for their start.
#ifndef ZEMBRA_UTILITY_BYTEPASSES_H
#define ZEMBRA_UTILITY_BYTEPASSES_H

#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace ostrel {
namespace utility {

// The fewest pixels a thread is started for: starting one costs about as
// much as a per-pixel pass over a megapixel, or a pass in vector
// operations over some sixteen.
constexpr int64_t kPixelsPerThread = int64_t(1) << 20, kBytesPerThread = int64_t(1) << 24;

// body(first row, last row) over the rows of `box`, in one band per thread,
// on up to `threads` threads with `perThread` pixels or more each. body may
// touch its own rows only.
template <class Body>
void overThreadBands(const PixelBox& box, int threads, int64_t perThread, const Body& body) {
    if (box.isEmpty()) return;
    const int n = int(std::min<int64_t>({int64_t(threads), box.area() / perThread, int64_t(box.rows())}));
    if (n < 2) {
        body(box.lower[0], box.upper[0]);
        return;
    }
    forRowBands(
        box, n, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) { body(r0, r1); }, (box.rows() + n - 1) / n);
}

// What f(byte) returns for the n bytes from p, `step` apart, folded with
// op from Lane(). Contiguous bytes go 16 at a time, each of 16 lanes
// folding its own: op must be associative and commutative.
template <class Lane, class Byte, class F, class Op>
Lane foldBytes(Byte* p, std::ptrdiff_t step, int n, const F& f, const Op& op) {
    int i = 0;
    Lane all = Lane();
    if (step == 1) {
        Lane lanes[16] = {};
        for (; i + 16 <= n; i += 16)
            for (int j = 0; j < 16; ++j) lanes[j] = Lane(op(lanes[j], Lane(f(p[i + j]))));
        for (int j = 0; j < 16; ++j) all = Lane(op(all, lanes[j]));
    }
    for (; i < n; ++i) all = Lane(op(all, Lane(f(p[std::ptrdiff_t(i) * step]))));
    return all;
}

// f(byte) for the n bytes from p, `step` apart, which f may change.
// Contiguous bytes in a loop of their own, which the compiler turns into
// vector operations.
template <class F>
void forEachByte(unsigned char* p, std::ptrdiff_t step, int n, const F& f) {
    if (step == 1) {
        for (int i = 0; i < n; ++i) f(p[i]);
        return;
    }
    for (int i = 0; i < n; ++i) f(p[std::ptrdiff_t(i) * step]);
}

// The sum of f(byte) over the n bytes from p, `step` apart; it must fit an
// int.
template <class F>
int sumOverBytes(const unsigned char* p, std::ptrdiff_t step, int n, const F& f) {
    return foldBytes<int>(p, step, n, f, [](int a, int b) { return a + b; });
}

// f(byte) for the n bytes from p, `step` apart, which f may change; the OR
// of what f returns.
template <class F>
unsigned char orOverBytes(unsigned char* p, std::ptrdiff_t step, int n, const F& f) {
    return foldBytes<unsigned char>(p, step, n, f, [](unsigned char a, unsigned char b) { return a | b; });
}

}  // namespace utility
}  // namespace ostrel

#endif
