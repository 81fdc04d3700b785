// The capped 3-4 chamfer against its definition: from each pixel, the least
// 3 * max(|dr|, |dc|) + min(|dr|, |dc|) over the targets, or the cap.
#include "cutout/CappedChamfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace capped_chamfer_test {

using namespace ostrel::matting;

namespace {

struct Grid {
    int h, w;
    std::vector<unsigned char> target;
    unsigned char at(int r, int c) const { return target[std::size_t(r) * std::size_t(w) + std::size_t(c)]; }
};

// Targets scattered with the given density (per thousand), from a fixed seed.
Grid scattered(int h, int w, int perThousand, unsigned seed) {
    Grid g{h, w, std::vector<unsigned char>(std::size_t(h) * std::size_t(w), 0)};
    std::srand(seed);
    for (unsigned char& t : g.target) t = (std::rand() % 1000) < perThousand ? 1 : 0;
    return g;
}

int defined(const Grid& g, int r, int c, int cap) {
    int best = cap;
    for (int i = 0; i < g.h; ++i)
        for (int j = 0; j < g.w; ++j) {
            if (!g.at(i, j)) continue;
            const int a = std::abs(i - r), b = std::abs(j - c);
            best = std::min(best, 3 * std::max(a, b) + std::min(a, b));
        }
    return best;
}

}  // namespace

// Two grids at once, whole and in bands (a small cap makes many), at widths
// below, at and past a vector of columns.
TEST(CappedChamfer, GivesEveryPixelTheLeastPathToATargetUpToTheCap) {
    const struct {
        int h, w, perThousand, cap, threads;
    } cases[] = {
        {120, 37, 4, kFar, 1}, {120, 37, 4, 40, 1}, {120, 37, 4, 40, 3}, {240, 9, 10, 25, 8},
        {200, 1, 30, 30, 4},   {64, 16, 0, 50, 2},  {64, 17, 2, kFar, 4}, {300, 5, 6, 12, 8},
        // Bands of just the rows a path of the cap spans, and uneven ones.
        {88, 13, 3, 30, 8},    {93, 13, 3, 30, 8},  {91, 40, 1, 44, 5},
        // One target, on the last row of the first band (density 1000 marks
        // it): its paths run through the next band, or as far as the cap.
        {100, 21, 1000, 30, 8}, {100, 21, 1000, 150, 8},
    };
    for (const auto& c : cases) {
        Grid a = scattered(c.h, c.w, c.perThousand, 7u), b = scattered(c.h, c.w, c.perThousand * 2, 11u);
        if (c.perThousand == 1000) {
            a = scattered(c.h, c.w, 0, 7u);
            a.target[std::size_t(c.h / 8 - 1) * std::size_t(c.w) + std::size_t(c.w / 3)] = 1;
            b = a;
        }
        std::vector<std::uint16_t> da(std::size_t(c.h) * std::size_t(c.w)), db(da.size());
        std::uint16_t* const grids[2] = {da.data(), db.data()};
        chamfers<2>(
            grids, c.h, c.w,
            [&](int r, int k, std::uint16_t* row) {
                const Grid& g = k == 0 ? a : b;
                for (int j = 0; j < c.w; ++j) row[j] = g.at(r, j) ? 0 : std::uint16_t(c.cap);
            },
            c.cap, c.threads);
        int wrong = 0;
        for (int r = 0; r < c.h; ++r)
            for (int j = 0; j < c.w; ++j) {
                wrong += da[std::size_t(r) * std::size_t(c.w) + std::size_t(j)] != defined(a, r, j, c.cap);
                wrong += db[std::size_t(r) * std::size_t(c.w) + std::size_t(j)] != defined(b, r, j, c.cap);
            }
        EXPECT_EQ(wrong, 0) << c.h << " x " << c.w << ", cap " << c.cap << ", " << c.threads << " threads";
    }
}

}  // namespace capped_chamfer_test
