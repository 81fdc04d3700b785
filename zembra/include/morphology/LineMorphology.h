// Running operations over a window of g consecutive pixels along one array
// dimension, for any associative and commutative operation: three
// applications per pixel whatever g is (block decomposition with a forward
// and a backward pass per column).
//
// An operation object is called as op(a, b, out) and writes the result for
// a and b into out, which never aliases a or b. Block starts are copied with
// op.copy(from, to) when the operation has one (for element types whose
// assignment does not make a full copy, such as records holding Blitz++
// arrays), else with the element type's assignment.
#ifndef ZEMBRA_MORPHOLOGY_LINEMORPHOLOGY_H
#define ZEMBRA_MORPHOLOGY_LINEMORPHOLOGY_H

#include "utility/ArrayViews.h"
#include "utility/Checkpoint.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ostrel {
namespace morphology {

using utility::PixelBox;
using utility::ProgressRange;

struct OrOp {
    void operator()(int32_t a, int32_t b, int32_t& out) const { out = (a != 0 || b != 0) ? 1 : 0; }
};
struct MaxOp {
    void operator()(unsigned char a, unsigned char b, unsigned char& out) const { out = a > b ? a : b; }
};
struct MinOp {
    void operator()(unsigned char a, unsigned char b, unsigned char& out) const { out = a < b ? a : b; }
};

namespace detail {

template <class Op, class T>
auto copyElement(const Op& op, const T& from, T& to, int) -> decltype(op.copy(from, to), void()) {
    op.copy(from, to);
}
template <class Op, class T>
void copyElement(const Op&, const T& from, T& to, long) {
    to = from;
}

// y(k) := op over x from the start of k's block to k; b is the position of
// x(0) inside its block.
template <class T, class Op>
void blockPass(const T* x, std::ptrdiff_t xStride, T* y, std::ptrdiff_t yStride, int n, int g, int b,
               const Op& op) {
    copyElement(op, x[0], y[0], 0);
    int countdown = g - b - 1;
    for (int k = 1; k < n; ++k) {
        const T& xk = x[k * xStride];
        T& yk = y[k * yStride];
        if (countdown != 0) {
            op(xk, y[(k - 1) * yStride], yk);
        } else {
            copyElement(op, xk, yk, 0);
            countdown = g;
        }
        --countdown;
    }
}

}  // namespace detail

// out(r, c) := op over in(r - g + 1 .. r, c) for the result box (in's box
// with its lower row raised by g - 1); nothing outside it is written. An
// empty result box (g longer than the column) writes nothing. g < 1 raises
// std::invalid_argument. out is
// a view of the caller's array. Calling thread; a cancel from range's target
// at a checkpoint (every 128 columns) propagates, leaving the columns done.
template <class T, class Op>
PixelBox convolveLineFast(const blitz::Array<T, 2>& in, int g, Op op, blitz::Array<T, 2> out,
                          ProgressRange range) {
    if (g < 1) throw std::invalid_argument("convolveLineFast: line length below 1");
    const PixelBox inBox = PixelBox::domainOf(in);
    const PixelBox result(inBox.lower[0] + g - 1, inBox.lower[1], inBox.upper[0], inBox.upper[1]);
    if (result.isEmpty()) return result;
    const int row0 = inBox.lower[0], row1 = inBox.upper[0];
    const int col0 = inBox.lower[1], col1 = inBox.upper[1];
    const int n = row1 - row0 + 1;
    std::vector<T> forward(n), backward(n);
    const int b0 = g - ((row1 - row0) % g) - 1;
    const std::ptrdiff_t is0 = in.stride(0), os0 = out.stride(0);
    const float cols = float(col1 - col0 + 1);
    T* F = forward.data();
    T* R = backward.data();
    for (int c = col0; c <= col1; ++c) {
        const T* x = &in(row0, c);
        detail::blockPass(x, is0, F, 1, n, g, 0, op);
        detail::blockPass(x + (n - 1) * is0, -is0, R + (n - 1), -1, n, g, b0, op);
        T* o = &out(row0 + g - 1, c);
        // phase = i mod g: a window that is exactly one block is R alone.
        for (int i = 0, phase = 0; i <= n - g; ++i) {
            if (phase == 0)
                detail::copyElement(op, R[i], o[i * os0], 0);
            else
                op(R[i], F[g - 1 + i], o[i * os0]);
            if (++phase == g) phase = 0;
        }
        if ((c & 127) == 0 && range.ui)
            range.report(float(c - col0 + 1) / cols,
                         utility::checkpointLabel("zembra/include/morphology/convolve", 312, "convolve line fast"));
    }
    return result;
}

// out(r, c) := op over in(r, c - g + 1 .. c); the kernel runs on the
// transposed views, so its checkpoints count the caller's rows.
template <class T, class Op>
PixelBox convolveLineTransposed(const blitz::Array<T, 2>& in, int g, Op op, blitz::Array<T, 2> out,
                                ProgressRange range) {
    return utility::transposeBox(
        convolveLineFast(utility::transposed(in), g, op, utility::transposed(out), range));
}

// out(r, c) := op over in(r .. r + g - 1, c), for rows row0 .. row1 - g + 1.
template <class T, class Op>
PixelBox convolveLineReflected(const blitz::Array<T, 2>& in, int g, Op op, blitz::Array<T, 2> out,
                               ProgressRange range) {
    return utility::negateBox(convolveLineFast(utility::mirrorThroughOrigin(in), g, op,
                                               utility::mirrorThroughOrigin(out), range));
}

// out(r, c) := op over in(r, c .. c + g - 1), for columns col0 .. col1 - g + 1.
template <class T, class Op>
PixelBox convolveLineReflectedTransposed(const blitz::Array<T, 2>& in, int g, Op op, blitz::Array<T, 2> out,
                                         ProgressRange range) {
    return utility::negateBox(convolveLineTransposed(utility::mirrorThroughOrigin(in), g, op,
                                                     utility::mirrorThroughOrigin(out), range));
}

// Byte maximum and minimum over g rows (Dim0) or g columns (Dim1) ending at
// each output position; no progress. Return the written box.
PixelBox runningMaxDim0(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out);
PixelBox runningMaxDim1(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out);
PixelBox runningMinDim0(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out);
PixelBox runningMinDim1(const blitz::Array<unsigned char, 2>& in, int g, blitz::Array<unsigned char, 2> out);

}  // namespace morphology
}  // namespace ostrel

#endif
