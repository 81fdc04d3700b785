// Percentile filters over a window of any shape given as a 0/1 mask, with one
// histogram that slides along each row and changes only at the window's left
// and right edges. Templates over the element type (8-bit and 16-bit images).
#ifndef ZEMBRA_UTILITY_RANKFILTER_H
#define ZEMBRA_UTILITY_RANKFILTER_H

#include "utility/ArrayViews.h"
#include "utility/Convert.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace utility {

// Zeroed counters with the indices min..max.
blitz::Array<uint32_t, 1> makeHistogramArray(int min, int max);

// floor(r + tolerance) and ceil(r - tolerance) in single precision, as
// unsigned; r - k as a float.
unsigned floorToUnsigned(float r, float tolerance);
unsigned ceilMinus(float r, float tolerance);
float fractionalPart(float r, unsigned k);

// Rank state of one percentile lane. cursor is a bin relative to the
// histogram's first bin; cum counts the window values at or below it.
struct RankLane {
    unsigned k;
    unsigned kc;
    float w;
    int cursor;
    unsigned cum;
};

// Moves the cursor until its bin holds the k-th smallest window value.
inline void seekRankBin(unsigned k, int& cursor, unsigned& cum, const uint32_t* h) {
    if (cum < k) {
        do {
            ++cursor;
            cum += h[cursor];
        } while (cum < k);
    } else {
        while (cum - h[cursor] >= k) {
            cum -= h[cursor];
            --cursor;
        }
    }
}
// Without a branch: which way the comparison goes follows the image and
// cannot be predicted, and these run twice per window row and pixel.
inline void rankCountRemove(int v, int cursor, unsigned& cum) { cum -= unsigned(cursor >= v); }
inline void rankCountAdd(int v, int cursor, unsigned& cum) { cum += unsigned(cursor >= v); }

namespace detail {

// Offsets in source elements of a mask's cells: every set cell, the cells
// that end a horizontal run, and the cells just before a run starts.
struct MaskOffsets {
    std::vector<std::ptrdiff_t> full, add, remove;
};
MaskOffsets maskOffsets(const blitz::Array<int32_t, 2>& mask, std::ptrdiff_t rowStride,
                        std::ptrdiff_t colStride);

// Value of one lane at the cursor: the k-th value moved toward the (k+1)-th
// by the lane's fraction when the two lie in different bins.
inline int laneValue(const RankLane& l, const uint32_t* h) {
    if (l.cum >= l.kc) return l.cursor;
    int g = 1;
    while (h[l.cursor + g] == 0) ++g;
    return l.cursor + truncateTo<int>(float(g) * l.w + 0.5f);
}

// The sliding-histogram kernel with L lanes sharing one histogram. D's
// elements are L consecutive values of type T.
template <int L, class T, class E>
PixelBox slidingRank(blitz::Array<E, 2>& D, const blitz::Array<T, 2>& S, const blitz::Array<int32_t, 2>& M,
                     const float* p, int min, int max, ProgressRange& range) {
    static_assert(sizeof(E) == L * sizeof(T), "destination elements are L packed values");
    const PixelBox out = shrinkBox(PixelBox::domainOf(S), PixelBox::domainOf(M));
    if (out.isEmpty()) return out;
    const std::ptrdiff_t s1 = S.stride(1);
    const MaskOffsets offs = maskOffsets(M, S.stride(0), s1);
    const std::ptrdiff_t dStep = D.stride(1) * L;
    const int x0 = out.lower[1], x1 = out.upper[1];

    if (offs.full.empty()) {
        for (int y = out.lower[0]; y <= out.upper[0]; ++y) {
            T* d = reinterpret_cast<T*>(&D(y, x0));
            for (int x = x0; x <= x1; ++x, d += dStep)
                for (int l = 0; l < L; ++l) d[l] = T(0);
        }
        return out;
    }

    const unsigned n = unsigned(offs.full.size());
    RankLane lane[L];
    for (int l = 0; l < L; ++l) {
        // A percentile outside 0..1 (or NaN) would move a cursor off the
        // histogram; it counts as the nearest end.
        const float q = p[l] > 0.0f ? (p[l] < 1.0f ? p[l] : 1.0f) : 0.0f;
        const float r = float(n - 1) * q + 1.0f;
        lane[l].k = floorToUnsigned(r, 0.001f);
        lane[l].kc = ceilMinus(r, 0.001f);
        lane[l].w = fractionalPart(r, lane[l].k);
    }
    blitz::Array<uint32_t, 1> histogram = makeHistogramArray(min, max);
    uint32_t* h = histogram.dataFirst();
    const std::size_t bins = std::size_t(max - min + 1);
    const std::ptrdiff_t* addBegin = offs.add.data();
    const std::ptrdiff_t* addEnd = addBegin + offs.add.size();
    const std::ptrdiff_t* removeBegin = offs.remove.data();
    const std::ptrdiff_t* removeEnd = removeBegin + offs.remove.size();
    const float rows = float(out.rows());

    for (int y = out.lower[0]; y <= out.upper[0]; ++y) {
        std::fill(h, h + bins, 0u);
        const T* s = &S(y, x0);
        T* d = reinterpret_cast<T*>(&D(y, x0));
        for (std::ptrdiff_t o : offs.full) ++h[int(s[o]) - min];
        for (int l = 0; l < L; ++l) {
            lane[l].cursor = 0;
            lane[l].cum = h[0];
            seekRankBin(lane[l].k, lane[l].cursor, lane[l].cum, h);
            d[l] = T(laneValue(lane[l], h) + min);
        }
        for (int x = x0 + 1; x <= x1; ++x) {
            s += s1;
            d += dStep;
            for (const std::ptrdiff_t* o = removeBegin; o != removeEnd; ++o) {
                const int v = int(s[*o]) - min;
                --h[v];
                for (int l = 0; l < L; ++l) rankCountRemove(v, lane[l].cursor, lane[l].cum);
            }
            for (const std::ptrdiff_t* o = addBegin; o != addEnd; ++o) {
                const int v = int(s[*o]) - min;
                ++h[v];
                for (int l = 0; l < L; ++l) rankCountAdd(v, lane[l].cursor, lane[l].cum);
            }
            for (int l = 0; l < L; ++l) {
                seekRankBin(lane[l].k, lane[l].cursor, lane[l].cum, h);
                d[l] = T(laneValue(lane[l], h) + min);
            }
        }
        if ((y & 255) == 0) range.report(float(y - out.lower[0] + 1) / rows, std::string());
    }
    return out;
}

// Two sliding histograms in one pass: D0 from byte 0 of S's pairs at
// percentile p0, D1 from byte 1 at p1. Each output is exactly what the
// one-lane kernel gives on that byte alone; the pass shares the window
// walk and reads each source pair once.
template <class T>
PixelBox slidingRankPair(blitz::Array<T, 2>& D0, blitz::Array<T, 2>& D1,
                         const blitz::Array<blitz::TinyVector<T, 2>, 2>& S, const blitz::Array<int32_t, 2>& M,
                         float p0, float p1, int min, int max) {
    const PixelBox out = shrinkBox(PixelBox::domainOf(S), PixelBox::domainOf(M));
    if (out.isEmpty()) return out;
    // Strides in T, two per source pair.
    const std::ptrdiff_t s1 = 2 * S.stride(1);
    const MaskOffsets offs = maskOffsets(M, 2 * S.stride(0), s1);
    const std::ptrdiff_t dStep0 = D0.stride(1), dStep1 = D1.stride(1);
    const int x0 = out.lower[1], x1 = out.upper[1];

    if (offs.full.empty()) {
        for (int y = out.lower[0]; y <= out.upper[0]; ++y) {
            T* d0 = &D0(y, x0);
            T* d1 = &D1(y, x0);
            for (int x = x0; x <= x1; ++x, d0 += dStep0, d1 += dStep1) *d0 = *d1 = T(0);
        }
        return out;
    }

    const unsigned n = unsigned(offs.full.size());
    const float p[2] = {p0, p1};
    RankLane lane[2];
    for (int l = 0; l < 2; ++l) {
        const float q = p[l] > 0.0f ? (p[l] < 1.0f ? p[l] : 1.0f) : 0.0f;
        const float r = float(n - 1) * q + 1.0f;
        lane[l].k = floorToUnsigned(r, 0.001f);
        lane[l].kc = ceilMinus(r, 0.001f);
        lane[l].w = fractionalPart(r, lane[l].k);
    }
    blitz::Array<uint32_t, 1> histogram0 = makeHistogramArray(min, max);
    blitz::Array<uint32_t, 1> histogram1 = makeHistogramArray(min, max);
    uint32_t* h0 = histogram0.dataFirst();
    uint32_t* h1 = histogram1.dataFirst();
    const std::size_t bins = std::size_t(max - min + 1);
    const std::ptrdiff_t* addBegin = offs.add.data();
    const std::ptrdiff_t* addEnd = addBegin + offs.add.size();
    const std::ptrdiff_t* removeBegin = offs.remove.data();
    const std::ptrdiff_t* removeEnd = removeBegin + offs.remove.size();

    for (int y = out.lower[0]; y <= out.upper[0]; ++y) {
        std::fill(h0, h0 + bins, 0u);
        std::fill(h1, h1 + bins, 0u);
        const T* s = reinterpret_cast<const T*>(&S(y, x0));
        T* d0 = &D0(y, x0);
        T* d1 = &D1(y, x0);
        for (std::ptrdiff_t o : offs.full) {
            ++h0[int(s[o]) - min];
            ++h1[int(s[o + 1]) - min];
        }
        lane[0].cursor = 0;
        lane[0].cum = h0[0];
        seekRankBin(lane[0].k, lane[0].cursor, lane[0].cum, h0);
        *d0 = T(laneValue(lane[0], h0) + min);
        lane[1].cursor = 0;
        lane[1].cum = h1[0];
        seekRankBin(lane[1].k, lane[1].cursor, lane[1].cum, h1);
        *d1 = T(laneValue(lane[1], h1) + min);
        for (int x = x0 + 1; x <= x1; ++x) {
            s += s1;
            d0 += dStep0;
            d1 += dStep1;
            for (const std::ptrdiff_t* o = removeBegin; o != removeEnd; ++o) {
                const int v0 = int(s[*o]) - min, v1 = int(s[*o + 1]) - min;
                --h0[v0];
                --h1[v1];
                rankCountRemove(v0, lane[0].cursor, lane[0].cum);
                rankCountRemove(v1, lane[1].cursor, lane[1].cum);
            }
            for (const std::ptrdiff_t* o = addBegin; o != addEnd; ++o) {
                const int v0 = int(s[*o]) - min, v1 = int(s[*o + 1]) - min;
                ++h0[v0];
                ++h1[v1];
                rankCountAdd(v0, lane[0].cursor, lane[0].cum);
                rankCountAdd(v1, lane[1].cursor, lane[1].cum);
            }
            seekRankBin(lane[0].k, lane[0].cursor, lane[0].cum, h0);
            *d0 = T(laneValue(lane[0], h0) + min);
            seekRankBin(lane[1].k, lane[1].cursor, lane[1].cum, h1);
            *d1 = T(laneValue(lane[1], h1) + min);
        }
    }
    return out;
}

}  // namespace detail

// D is a view of the caller's array (it shares its memory) and is written in
// place; S and M are only read.
// D(x) := the p-percentile of {S(x + m) : M(m) set} for every x whose whole
// window lies in S; returns that box (shrinkBox of S's box by M's box) and
// writes nothing outside it. A mask with no set cell writes 0. Every S value
// must lie in min..max (not checked); p is clamped to 0..1, NaN counting as
// 0. Calling thread; reports through range every 256 rows.
template <class T>
PixelBox rankFilterCore(blitz::Array<T, 2> D, const blitz::Array<T, 2>& S, const blitz::Array<int32_t, 2>& M,
                        float p, int min, int max, ProgressRange range) {
    return detail::slidingRank<1>(D, S, M, &p, min, max, range);
}

// Two percentiles of the same window in one pass: lane 0 of D holds the
// p0-percentile, lane 1 the p1-percentile.
template <class T>
PixelBox rancourCore(blitz::Array<blitz::TinyVector<T, 2>, 2> D, const blitz::Array<T, 2>& S,
                     const blitz::Array<int32_t, 2>& M, float p0, float p1, int min, int max,
                     ProgressRange range) {
    const float p[2] = {p0, p1};
    return detail::slidingRank<2>(D, S, M, p, min, max, range);
}

// D(x) := the p-percentile of {S(x - m) : M(m) set}: the window reflected
// through its origin. Returns the written box: per axis S's lower + M's
// upper .. S's upper + M's lower.
template <class T>
PixelBox rankFilter(blitz::Array<T, 2> D, const blitz::Array<T, 2>& S, const blitz::Array<int32_t, 2>& M,
                    float p, int min, int max, ProgressRange range) {
    return negateBox(rankFilterCore(mirrorThroughOrigin(D), mirrorThroughOrigin(S), M, p, min, max, range));
}

// rankFilter on byte 0 of S's pairs into D0 at p0 and on byte 1 into D1 at
// p1, in one pass; the same values as two rankFilter calls. Reports nothing.
template <class T>
PixelBox rankFilterPair(blitz::Array<T, 2> D0, blitz::Array<T, 2> D1,
                        const blitz::Array<blitz::TinyVector<T, 2>, 2>& S, const blitz::Array<int32_t, 2>& M,
                        float p0, float p1, int min, int max) {
    blitz::Array<T, 2> m0 = mirrorThroughOrigin(D0), m1 = mirrorThroughOrigin(D1);
    return negateBox(detail::slidingRankPair(m0, m1, mirrorThroughOrigin(S), M, p0, p1, min, max));
}

inline PixelBox rankFilter8(blitz::Array<unsigned char, 2> D, const blitz::Array<unsigned char, 2>& S,
                            const blitz::Array<int32_t, 2>& M, float p, int min, int max, ProgressRange range) {
    return rankFilter<unsigned char>(D, S, M, p, min, max, range);
}

inline PixelBox rankFilter16(blitz::Array<unsigned short, 2> D, const blitz::Array<unsigned short, 2>& S,
                             const blitz::Array<int32_t, 2>& M, float p, int min, int max, ProgressRange range) {
    return rankFilter<unsigned short>(D, S, M, p, min, max, range);
}

// Every element of A outside `inner` takes the value of the nearest element
// of `inner` (corners take the inner corners). `inner` must lie inside A and
// not be empty.
template <class E>
void replicateBorder(blitz::Array<E, 2>& A, const PixelBox& inner) {
    const int R0 = A.lbound(0), R1 = A.ubound(0), C0 = A.lbound(1), C1 = A.ubound(1);
    const int r0 = inner.lower[0], r1 = inner.upper[0], c0 = inner.lower[1], c1 = inner.upper[1];
    for (int i = R0; i < r0; ++i)
        for (int j = c0; j <= c1; ++j) A(i, j) = A(r0, j);
    for (int i = R1; i > r1; --i)
        for (int j = c0; j <= c1; ++j) A(i, j) = A(r1, j);
    for (int i = R0; i <= R1; ++i) {
        const E left = A(i, c0), right = A(i, c1);
        for (int j = C0; j < c0; ++j) A(i, j) = left;
        for (int j = C1; j > c1; --j) A(i, j) = right;
    }
}

}  // namespace utility
}  // namespace ostrel

#endif
