#include "classification/BoundaryTracer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;

namespace {

// Per side a: walked direction t(a), outward neighbour n(a), and the end
// corner of the side relative to its pixel.
const int kStepRow[4] = {1, 0, -1, 0};
const int kStepCol[4] = {0, 1, 0, -1};
const int kOutRow[4] = {0, -1, 0, 1};
const int kOutCol[4] = {1, 0, -1, 0};
const int kEndRow[4] = {1, 0, 0, 1};
const int kEndCol[4] = {1, 1, 0, 0};

}  // namespace

template <class T>
BoundaryTracer<T>::BoundaryTracer(const blitz::Array<T, 2>& values, const PixelBox& box) {
    if (box.isEmpty()) throw std::invalid_argument("empty trace box");
    const PixelBox grown(box.lower[0] - 1, box.lower[1] - 1, box.upper[0] + 1, box.upper[1] + 1);
    const PixelBox domain = PixelBox::domainOf(values);
    if (values.size() == 0 || !domain.contains(grown.lower[0], grown.lower[1]) ||
        !domain.contains(grown.upper[0], grown.upper[1]))
        throw std::invalid_argument("trace values do not cover the box and its ring");
    origin_ = &values(grown.lower[0], grown.lower[1]);
    rowStride_ = values.stride(0);
    colStride_ = values.stride(1);
    flagRow0_ = grown.lower[0];
    flagCol0_ = grown.lower[1];
    flagCols_ = grown.cols();
    // A walk along the ring's outer side would leave the flags; a ring of
    // one value has no boundary there.
    const T ring = value(grown.lower[0], grown.lower[1]);
    for (int c = grown.lower[1]; c <= grown.upper[1]; ++c)
        if (value(grown.lower[0], c) != ring || value(grown.upper[0], c) != ring)
            throw std::invalid_argument("trace ring holds more than one value");
    for (int r = grown.lower[0]; r <= grown.upper[0]; ++r)
        if (value(r, grown.lower[1]) != ring || value(r, grown.upper[1]) != ring)
            throw std::invalid_argument("trace ring holds more than one value");
    flags_.assign(size_t(grown.area()), 0);
}

template <class T>
bool BoundaryTracer<T>::startsChain(int r, int c, int a) const {
    const int nr = r + kOutRow[a], nc = c + kOutCol[a];
    return value(r, c) != value(nr, nc) && !(flagsAt(r, c) & (1 << a)) && !(flagsAt(nr, nc) & (1 << ((a + 2) & 3)));
}

template <class T>
T BoundaryTracer<T>::valueAcross(int r, int c, int a) const {
    return value(r + kOutRow[a], c + kOutCol[a]);
}

template <class T>
bool BoundaryTracer<T>::traceChain(IntPolyline& corners, int r, int c, int a) {
    if (walkBoundary(corners, r, c, a)) {
        corners.push_back(corners.front());
        return true;
    }
    // Ended at a junction: the other half runs from the same side, walked
    // from the pixel across it, and continues the reversed first half.
    std::reverse(corners.begin(), corners.end());
    walkBoundary(corners, r + kOutRow[a], c + kOutCol[a], (a + 2) & 3);
    return false;
}

template <class T>
bool BoundaryTracer<T>::walkBoundary(IntPolyline& corners, int r, int c, int a) {
    for (;;) {
        corners.push_back(Point(r + kEndRow[a], c + kEndCol[a]));
        flags(r, c) |= (unsigned char)(1 << a);
        switch (step(r, c, a)) {
        case Stop:
            return false;
        case Straight:
            r += kStepRow[a];
            c += kStepCol[a];
            break;
        case TurnRight:
            a = (a + 3) & 3;
            break;
        case TurnLeft:
            r += kStepRow[a] + kOutRow[a];
            c += kStepCol[a] + kOutCol[a];
            a = (a + 1) & 3;
            break;
        }
        if (flagsAt(r + kOutRow[a], c + kOutCol[a]) & (1 << ((a + 2) & 3))) return false;
        if (flagsAt(r, c) & (1 << a)) return true;
    }
}

template <class T>
typename BoundaryTracer<T>::Move BoundaryTracer<T>::step(int r, int c, int a) const {
    // x: what lies ahead across the side; e: what lies ahead on this side.
    static const Move table[3][4] = {
        {TurnRight, Straight, Stop, Stop},          // ahead across: the other value
        {TurnRight, TurnLeft, TurnLeft, TurnLeft},  // ahead across: this value
        {TurnRight, Stop, Stop, Stop},              // ahead across: a third value
    };
    const int tr = r + kStepRow[a], tc = c + kStepCol[a];
    const T C = value(r, c);
    const T B = value(r + kOutRow[a], c + kOutCol[a]);
    const T D = value(tr, tc);
    const T A = value(tr + kOutRow[a], tc + kOutCol[a]);
    const int x = (A == C) ? 1 : (A == B) ? 0 : 2;
    int e;
    if (D == C)
        e = 1;
    else if (D != B)
        e = 2;
    else  // diagonal: follow whether the side shared with D was walked from D
        e = (flagsAt(tr, tc) & (1 << ((a + 1) & 3))) ? 3 : 0;
    return table[x][e];
}

template class BoundaryTracer<int32_t>;
template class BoundaryTracer<unsigned char>;

namespace {

// Columns outer, rows inner, over the box and the ring's lower and right
// sides; at each pixel its left side first, then its top side. The values
// are compared row by row in strips of columns first (the array is stored
// by rows), and only the marked sides are checked in scan order.
template <class T, class F, class Strip = void (*)(float)>
void scan(BoundaryTracer<T>& tracer, const PixelBox& box, F onStart, Strip onStrip = [](float) {}) {
    const int kStrip = 32;
    const int r0 = box.lower[0], r1 = box.upper[0] + 1, rows = r1 - r0 + 1;
    const int cEnd = box.upper[1] + 1;
    std::vector<unsigned char> marks;  // per strip column, per row: 1 left side differs, 2 top side differs
    for (int cs = box.lower[1]; cs <= cEnd; cs += kStrip) {
        onStrip(float(cs - box.lower[1]) / float(cEnd - box.lower[1] + 1));
        const int ce = std::min(cEnd, cs + kStrip - 1);
        marks.assign(size_t(ce - cs + 1) * size_t(rows), 0);
        for (int r = r0; r <= r1; ++r) {
            T left = tracer.value(r, cs - 1);
            for (int c = cs; c <= ce; ++c) {
                const T v = tracer.value(r, c);
                marks[size_t(c - cs) * size_t(rows) + size_t(r - r0)] =
                    (unsigned char)((v != left ? 1 : 0) | (v != tracer.value(r - 1, c) ? 2 : 0));
                left = v;
            }
        }
        for (int c = cs; c <= ce; ++c) {
            const unsigned char* m = &marks[size_t(c - cs) * size_t(rows)];
            for (int r = r0; r <= r1; ++r) {
                if (!m[r - r0]) continue;
                if ((m[r - r0] & 1) && tracer.startsChain(r, c, 2)) onStart(r, c, 2);
                if ((m[r - r0] & 2) && tracer.startsChain(r, c, 1)) onStart(r, c, 1);
            }
        }
    }
}

}  // namespace

void traceLabelChains(std::vector<BoundaryChain>& chains, const blitz::Array<int32_t, 2>& labels,
                      const PixelBox& box, ostrel::utility::ProgressRange range) {
    BoundaryTracer<int32_t> tracer(labels, box);
    scan(
        tracer, box,
        [&](int r, int c, int side) {
            chains.push_back(BoundaryChain{tracer.value(r, c), tracer.valueAcross(r, c, side), IntPolyline()});
            BoundaryChain& chain = chains.back();
            if (!tracer.traceChain(chain.corners, r, c, side)) std::swap(chain.rightLabel, chain.leftLabel);
        },
        [&range](float share) {
            if (range.ui) range.report(share);
        });
}

void traceSelectionOutline(IntPolylines& out, const blitz::Array<unsigned char, 2>& mask, const PixelBox& box) {
    BoundaryTracer<unsigned char> tracer(mask, box);
    scan(tracer, box, [&](int r, int c, int side) {
        out.emplace_back();
        tracer.traceChain(out.back(), r, c, side);
    });
}

void traceMaskOutline(const blitz::Array<unsigned char, 2>& mask, IntPolylines& out) {
    if (mask.size() == 0) return;
    const PixelBox box = PixelBox::domainOf(mask);
    blitz::Array<unsigned char, 2> grown(blitz::Range(box.lower[0] - 1, box.upper[0] + 1),
                                         blitz::Range(box.lower[1] - 1, box.upper[1] + 1));
    grown = 0;
    // Only inside or outside counts: different non-zero bytes are one selection.
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) grown(r, c) = mask(r, c) ? 1 : 0;
    traceSelectionOutline(out, grown, box);
    simplifyPolylines(out, 0.1f);
}

}  // namespace classification
