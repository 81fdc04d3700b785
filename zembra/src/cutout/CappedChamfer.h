// The 3-4 chamfer distance transform, capped, in bands of rows on threads.
#ifndef ZEMBRA_SRC_CUTOUT_CAPPEDCHAMFER_H
#define ZEMBRA_SRC_CUTOUT_CAPPEDCHAMFER_H

#include "utility/DefaultInit.h"
#include "utility/PixelBox.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ostrel {
namespace matting {

// Distances go in 16 bits, 3 along and 4 across, with room for a step
// above the largest.
constexpr int kFar = 65531;

// Lowers a row v of w values to its neighbour row n's (the one above, or
// below) plus 3 straight and 4 across; whether any value went lower. Eight
// columns at a time, in the vectors every x86-64 has: no sum leaves 16 bits
// (kFar).
inline bool lowerByRow(std::uint16_t* v, const std::uint16_t* n, int w) {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr int kLanes = 8;
    auto load = [](const std::uint16_t* p) {
        Lanes x;
        std::memcpy(&x, p, sizeof x);
        return x;
    };
    auto least = [](Lanes a, Lanes b) { return a < b ? a : b; };
    bool lowered = false;
    auto lower = [&](int c, int m) {
        lowered |= m < v[c];
        v[c] = std::uint16_t(std::min(int(v[c]), m));
    };
    if (w == 1) {
        lower(0, n[0] + 3);
        return lowered;
    }
    lower(0, std::min(n[0] + 3, n[1] + 4));
    int c = 1;
    Lanes below = {};
    for (; c + kLanes < w; c += kLanes) {
        const Lanes m = least(load(n + c) + 3, least(load(n + c - 1), load(n + c + 1)) + 4), was = load(v + c);
        below |= m < was;
        const Lanes out = least(was, m);
        std::memcpy(v + c, &out, sizeof out);
    }
    for (; c + 1 < w; ++c) lower(c, std::min(int(n[c]) + 3, std::min(int(n[c - 1]), int(n[c + 1])) + 4));
    lower(w - 1, std::min(n[w - 1] + 3, n[w - 2] + 4));
    for (int k = 0; k < kLanes; ++k) lowered |= below[k] != 0;
    return lowered;
}

// One raster step of the 3-4 chamfer over K grids' rows at once: each row
// takes its neighbour row's values (lowerByRow), then its own values along
// the row in the direction of the pass. Taken in that order, they give the
// minimum the one loop over both gives. Along the row each step waits on
// the last, so the K grids' steps go side by side.
template <int K>
inline void chamferRows(std::uint16_t* const (&row)[K], const std::uint16_t* const (&next)[K], bool neighbour,
                        int w, bool forward) {
    for (int k = 0; neighbour && k < K; ++k) lowerByRow(row[k], next[k], w);
    int run[K];
    for (int k = 0; k < K; ++k) run[k] = row[k][forward ? 0 : w - 1];
    if (forward) {
        for (int c = 1; c < w; ++c)
            for (int k = 0; k < K; ++k) row[k][c] = std::uint16_t(run[k] = std::min(int(row[k][c]), run[k] + 3));
    } else {
        for (int c = w - 1; c-- > 0;)
            for (int k = 0; k < K; ++k) row[k][c] = std::uint16_t(run[k] = std::min(int(row[k][c]), run[k] + 3));
    }
}

// The 3-4 chamfer distance from every pixel of K h x w grids to the nearest
// target pixel of each, capped at `cap` (at most kFar), into d (h * w
// values each, written whole); targets(r, k, row) sets row r of grid k to 0
// at its targets and to cap elsewhere.
//
// On `threads` threads the rows go in bands of at least cap / 3 + 1 rows,
// the most a path of length up to `cap` spans: each band first takes the
// distances to its own targets alone. A band's targets then reach only its
// two neighbours, and a path into a neighbour crosses the band's edge row:
// each band lowers its rows by its neighbours' edge rows carried in row by
// row, until a row is left as it was (past it the band's own distances are
// as near). The edge rows hold whole distances, so a carried row needs no
// steps along it: a shortest path can take those before it crosses.
template <int K, class Targets>
void chamfers(std::uint16_t* const (&d)[K], int h, int w, Targets targets, int cap = kFar, int threads = 1) {
    if (h <= 0 || w <= 0) return;
    const int bands = std::max(1, std::min(threads, h / (cap / 3 + 1)));
    const std::size_t width = std::size_t(w);
    auto firstRow = [&](int b) { return int(std::int64_t(h) * b / bands); };
    auto at = [&](int k, int r) { return d[k] + std::size_t(r) * width; };
    auto alone = [&](int r0, int r1) {
        std::uint16_t* row[K];
        const std::uint16_t* next[K];
        for (int r = r0; r <= r1; ++r) {
            for (int k = 0; k < K; ++k) {
                row[k] = at(k, r);
                next[k] = r > r0 ? at(k, r - 1) : nullptr;
                targets(r, k, row[k]);
            }
            chamferRows<K>(row, next, r > r0, w, true);
        }
        for (int r = r1; r >= r0; --r) {
            for (int k = 0; k < K; ++k) {
                row[k] = at(k, r);
                next[k] = r < r1 ? at(k, r + 1) : nullptr;
            }
            chamferRows<K>(row, next, r < r1, w, false);
        }
    };
    if (bands == 1) {
        alone(0, h - 1);
        return;
    }
    auto eachBand = [&](auto body) {
        utility::forRowBands(utility::PixelBox(0, 0, bands - 1, 0), threads, utility::ProgressRange(), 0.0f, 1.0f,
                             [&](int, int b, int) { body(b, firstRow(b), firstRow(b + 1) - 1); }, 1);
    };
    // Each band's first and last rows as its own targets give them: the
    // neighbours lower theirs meanwhile.
    utility::UninitVector<std::uint16_t> edges(std::size_t(bands) * 2 * K * width);
    auto edge = [&](int b, int last, int k) {
        return edges.data() + ((std::size_t(b) * 2 + std::size_t(last)) * K + std::size_t(k)) * width;
    };
    eachBand([&](int b, int r0, int r1) {
        alone(r0, r1);
        for (int k = 0; k < K; ++k) {
            std::memcpy(edge(b, 0, k), at(k, r0), width * sizeof(std::uint16_t));
            std::memcpy(edge(b, 1, k), at(k, r1), width * sizeof(std::uint16_t));
        }
    });
    eachBand([&](int b, int r0, int r1) {
        // Carries band `from`'s edge row next to this band through rows
        // first, first + step, ... until a row is left as it was. Each row
        // takes the one before as lowered: where the band's own distances
        // were nearer, they are nearer on the next row too.
        auto carry = [&](int from, int first, int last, int step) {
            const std::uint16_t* prev[K];
            for (int k = 0; k < K; ++k) prev[k] = edge(from, step < 0 ? 0 : 1, k);
            bool lowered = true;
            for (int r = first; lowered && r != last + step; r += step) {
                lowered = false;
                for (int k = 0; k < K; ++k) {
                    lowered |= lowerByRow(at(k, r), prev[k], w);
                    prev[k] = at(k, r);
                }
            }
        };
        if (b > 0) carry(b - 1, r0, r1, 1);
        if (b + 1 < bands) carry(b + 1, r1, r0, -1);
    });
}

}  // namespace matting
}  // namespace ostrel

#endif  // ZEMBRA_SRC_CUTOUT_CAPPEDCHAMFER_H
