// What a hair patch did to a project's cut-out, from the cut-outs made with
// Complex Hair Blending on and off and the known alpha: the hair it lost,
// how opaque it left dense hair, and whether its error jumps on a grid.
//
//   hairset_cutout_stats ON.png OFF.png ALPHA_GT.png [PERIOD]
//
// For each cut-out (alpha 0..1, truth t):
// - hair lost: pixels of real hair (t > 0.5) left below 0.1, over the image
//   and inside the box where the two cut-outs differ;
// - dense opacity: the mean alpha where t > 0.9, over the image and in the box,
//   and in the box where 0.9 < t < 1: dense hair, without the solid body;
// - seams, in the box: with e = alpha - t, the jump onto row r is the mean
//   of |e(r) - e(r - 1)| along the row; the mean jump onto the rows at
//   multiples of a period (image rows) over the mean jump onto the rows 2
//   to 6 away from them: about 1 without a seam. The same for columns. The
//   periods are 128, 256 and 512 (the edges of the matting's larger cells
//   meet there), or PERIOD alone; the worst of them is given last.
#include "BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The mean jump onto the lines at multiples of `period` over the mean jump
// onto the lines 2 to 6 away; `jump[i]` is the jump onto line `first + i`.
double seamRatio(const std::vector<double>& jump, int first, int period, int* lines)
{
    double on = 0, beside = 0;
    long nOn = 0, nBeside = 0;
    auto at = [&](int line) { return line - first >= 0 && line - first < int(jump.size()); };
    for (int m = (first / period + 1) * period; at(m); m += period) {
        on += jump[size_t(m - first)];
        ++nOn;
        for (int d = 2; d <= 6; ++d)
            for (int line : {m - d, m + d})
                if (at(line)) {
                    beside += jump[size_t(line - first)];
                    ++nBeside;
                }
    }
    *lines = int(nOn);
    return nOn && nBeside && beside > 0 ? (on / double(nOn)) / (beside / double(nBeside)) : std::nan("");
}

void report(const char* which, const bench::Image& cut, const bench::Image& truth, const Box& box,
            const std::vector<int>& periods)
{
    const int w = truth.width, h = truth.height;
    auto alpha = [&](int x, int y) { return cut.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
    auto real = [&](int x, int y) { return truth.pixels[size_t(y) * size_t(w) + size_t(x)]; };
    long lost = 0, lostBox = 0, dense = 0, denseBox = 0, hair = 0;
    double opacity = 0, opacityBox = 0, opacityHair = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = alpha(x, y), t = real(x, y);
            const bool in = box.holds(x, y);
            if (t > 127 && a < 26) {  // t > 0.5, alpha < 0.1 (25.5)
                ++lost;
                lostBox += in;
            }
            if (t > 229) {  // t > 0.9 (229.5)
                ++dense;
                opacity += a / 255.0;
                if (in) {
                    ++denseBox;
                    opacityBox += a / 255.0;
                }
                if (in && t < 255) {
                    ++hair;
                    opacityHair += a / 255.0;
                }
            }
        }
    std::printf("hair %s: hair lost (truth > 0.5, alpha < 0.1) %ld, in the box %ld\n", which, lost, lostBox);
    std::printf("hair %s: mean alpha where truth > 0.9: %.4f (%ld pixels), in the box %.4f (%ld pixels)\n", which,
                dense ? opacity / double(dense) : 0.0, dense, denseBox ? opacityBox / double(denseBox) : 0.0,
                denseBox);
    std::printf("hair %s: mean alpha of dense hair (0.9 < truth < 1) in the box: %.4f (%ld pixels)\n", which,
                hair ? opacityHair / double(hair) : 0.0, hair);
    if (box.empty())
        return;
    auto e = [&](int x, int y) { return (alpha(x, y) - real(x, y)) / 255.0; };
    std::vector<double> rows, columns;
    for (int y = box.y0 + 1; y <= box.y1; ++y) {
        double sum = 0;
        for (int x = box.x0; x <= box.x1; ++x)
            sum += std::abs(e(x, y) - e(x, y - 1));
        rows.push_back(sum / double(box.x1 - box.x0 + 1));
    }
    for (int x = box.x0 + 1; x <= box.x1; ++x) {
        double sum = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            sum += std::abs(e(x, y) - e(x - 1, y));
        columns.push_back(sum / double(box.y1 - box.y0 + 1));
    }
    double worstRows = std::nan(""), worstColumns = std::nan("");
    auto worse = [](double worst, double ratio) { return std::isnan(worst) || ratio > worst ? ratio : worst; };
    for (int period : periods) {
        int nRows = 0, nColumns = 0;
        const double rowRatio = seamRatio(rows, box.y0 + 1, period, &nRows);
        const double columnRatio = seamRatio(columns, box.x0 + 1, period, &nColumns);
        std::printf("hair %s: seams every %d: rows %.3f (%d rows), columns %.3f (%d columns)\n", which, period,
                    rowRatio, nRows, columnRatio, nColumns);
        if (!std::isnan(rowRatio))
            worstRows = worse(worstRows, rowRatio);
        if (!std::isnan(columnRatio))
            worstColumns = worse(worstColumns, columnRatio);
    }
    std::printf("hair %s: seams at worst: rows %.3f, columns %.3f\n", which, worstRows, worstColumns);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s ON.png OFF.png ALPHA_GT.png [PERIOD]\n", argv[0]);
        return 2;
    }
    try {
        const bench::Image on = bench::readPng(argv[1], 4);
        const bench::Image off = bench::readPng(argv[2], 4);
        const bench::Image truth = bench::readPng(argv[3], 1);
        const std::vector<int> periods = argc > 4 ? std::vector<int>{std::atoi(argv[4])} : std::vector<int>{128, 256, 512};
        const int period = *std::min_element(periods.begin(), periods.end());
        const int w = truth.width, h = truth.height;
        if (on.width != w || on.height != h || off.width != w || off.height != h || period < 8) {
            std::fprintf(stderr, "the cut-outs' and the truth's sizes differ, or the period is below 8\n");
            return 1;
        }
        Box box{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4 + 3;
                if (on.pixels[i] != off.pixels[i]) {
                    box.x0 = std::min(box.x0, x);
                    box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y);
                    box.y1 = std::max(box.y1, y);
                }
            }
        if (box.empty())
            box = Box{};
        if (box.empty())
            std::printf("the cut-outs are the same\n");
        else
            std::printf("box where they differ: %d,%d %dx%d\n", box.x0, box.y0, box.x1 - box.x0 + 1,
                        box.y1 - box.y0 + 1);
        report("on", on, truth, box, periods);
        report("off", off, truth, box, periods);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
