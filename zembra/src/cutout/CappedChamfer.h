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

// One raster step of the 3-4 chamfer over K grids' rows at once: each row
// takes its neighbour row's values (the one above, or below) plus 3
// straight and 4 across, then its own values along the row in the
// direction of the pass. Taken in that order, they give the minimum the
// one loop over both gives. Along the row each step waits on the last, so
// the K grids' steps go side by side.
template <int K>
inline void chamferRows(std::uint16_t* const (&row)[K], const std::uint16_t* const (&next)[K], bool neighbour,
                        int w, bool forward) {
    // Eight columns at a time, in the vectors every x86-64 has: no sum
    // leaves 16 bits (kFar).
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr int kLanes = 8;
    auto load = [](const std::uint16_t* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto least = [](Lanes a, Lanes b) { return a < b ? a : b; };
    for (int k = 0; neighbour && k < K; ++k) {
        std::uint16_t* v = row[k];
        const std::uint16_t* n = next[k];
        auto lower = [&](int c, int m) { v[c] = std::uint16_t(std::min(int(v[c]), m)); };
        if (w == 1) {
            lower(0, n[0] + 3);
            continue;
        }
        lower(0, std::min(n[0] + 3, n[1] + 4));
        int c = 1;
        for (; c + kLanes < w; c += kLanes) {
            const Lanes m = least(load(n + c) + 3, least(load(n + c - 1), load(n + c + 1)) + 4);
            const Lanes out = least(load(v + c), m);
            std::memcpy(v + c, &out, sizeof out);
        }
        for (; c + 1 < w; ++c) lower(c, std::min(int(n[c]) + 3, std::min(int(n[c - 1]), int(n[c + 1])) + 4));
        lower(w - 1, std::min(n[w - 1] + 3, n[w - 2] + 4));
    }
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
// A path of length up to `cap` spans at most cap / 3 rows, so a band of
// rows with that many more either side gives its own rows the distances of
// the whole grid, capped: the bands go on `threads` threads. A band's own
// rows are worked in place; the rows above it are needed for the first
// pass only, one row after the other, and the rows below it for both.
template <int K, class Targets>
void chamfers(std::uint16_t* const (&d)[K], int h, int w, Targets targets, int cap = kFar, int threads = 1) {
    if (h <= 0 || w <= 0) return;
    const int halo = cap / 3 + 1;
    const int bands = std::max(1, std::min(threads, h / halo));
    const std::size_t width = std::size_t(w);
    auto band = [&](int b0, int b1) {
        const int e0 = std::max(b0 - halo, 0), e1 = std::min(b1 + halo, h - 1);
        // Every value is set by targets before it is read.
        utility::UninitVector<std::uint16_t> above[K], below[K];
        for (int k = 0; k < K; ++k) {
            above[k].resize(2 * width);
            below[k].resize(std::size_t(e1 - b1) * width);
        }
        auto at = [&](int k, int r) {
            if (r < b0) return above[k].data() + std::size_t(r & 1) * width;
            if (r > b1) return below[k].data() + std::size_t(r - b1 - 1) * width;
            return d[k] + std::size_t(r) * width;
        };
        std::uint16_t* row[K];
        const std::uint16_t* next[K];
        for (int r = e0; r <= e1; ++r) {
            for (int k = 0; k < K; ++k) {
                row[k] = at(k, r);
                next[k] = r > e0 ? at(k, r - 1) : nullptr;
                targets(r, k, row[k]);
            }
            chamferRows<K>(row, next, r > e0, w, true);
        }
        for (int r = e1; r >= b0; --r) {
            for (int k = 0; k < K; ++k) {
                row[k] = at(k, r);
                next[k] = r < e1 ? at(k, r + 1) : nullptr;
            }
            chamferRows<K>(row, next, r < e1, w, false);
        }
    };
    if (bands == 1) {
        band(0, h - 1);
        return;
    }
    utility::forRowBands(utility::PixelBox(0, 0, h - 1, w - 1), bands, utility::ProgressRange(), 0.0f, 1.0f,
                         [&](int, int b0, int b1) { band(b0, b1); }, (h + bands - 1) / bands);
}

}  // namespace matting
}  // namespace ostrel

#endif  // ZEMBRA_SRC_CUTOUT_CAPPEDCHAMFER_H
