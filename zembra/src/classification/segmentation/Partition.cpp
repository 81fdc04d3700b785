#include "classification/Segmentation.h"

#include "utility/RowBands.h"
#include "utility/Views.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <cstddef>
#include <memory>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

// Regions per work item of the majority step.
const int kRegionsPerItem = 64;
// Largest class span counted in a per-thread array; wider spans sort.
const int64_t kMaxCountedSpan = int64_t(1) << 22;

// The majority rule on one region's classes in storage order: a class takes
// the region when its count exceeds the best so far.
struct Majority {
    int32_t lowest = 0;
    std::vector<uint32_t> counts;  // by class - lowest, all 0 between regions
    std::vector<std::pair<int32_t, uint32_t>> sorted;

    int32_t of(const int32_t* cls, std::size_t m) {
        uint32_t best = 0;
        int32_t winner = 0;
        if (!counts.empty()) {
            for (std::size_t i = 0; i < m; ++i) {
                const uint32_t c = ++counts[std::size_t(cls[i] - lowest)];
                if (c > best) {
                    best = c;
                    winner = cls[i];
                }
            }
            for (std::size_t i = 0; i < m; ++i) counts[std::size_t(cls[i] - lowest)] = 0;
            return winner;
        }
        // Equivalent without the array: the most frequent class, and among
        // those the one whose last pixel comes first (its count reached the
        // maximum first).
        sorted.clear();
        for (std::size_t i = 0; i < m; ++i) sorted.emplace_back(cls[i], uint32_t(i));
        std::sort(sorted.begin(), sorted.end());
        uint32_t bestLast = 0;
        for (std::size_t i = 0; i < m;) {
            std::size_t e = i;
            while (e < m && sorted[e].first == sorted[i].first) ++e;
            const uint32_t count = uint32_t(e - i), last = sorted[e - 1].second;
            if (count > best || (count == best && last < bestLast)) {
                best = count;
                bestLast = last;
                winner = sorted[i].first;
            }
            i = e;
        }
        return winner;
    }
};

}  // namespace

void processRegionList(std::vector<int32_t>& out, int n, const blitz::Array<int32_t, 2>& R,
                       const blitz::Array<int32_t, 2>& K, int threads, ProgressRange range) {
    out.assign(std::size_t(std::max(n, 0)), 0);
    const PixelBox d = ostrel::utility::intersectBoxes(PixelBox::domainOf(R), PixelBox::domainOf(K));
    if (d.isEmpty() || n <= 0) return;
    const float rows = float(d.rows());
    const std::ptrdiff_t rStep = R.stride(1), kStep = K.stride(1);

    // Group the classes by region, each group in storage order (a stable
    // counting sort), so every region can be decided on its own.
    std::vector<std::size_t> start(std::size_t(n) + 1, 0);
    range.check();
    for (int y = d.lower[0]; y <= d.upper[0]; ++y) {
        if ((y & 15) == 0) range.report(0.4f * float(y - d.lower[0]) / rows);
        const int32_t* r = &R(y, d.lower[1]);
        for (int c = 0; c < d.cols(); ++c, r += rStep)
            if (*r >= 0 && *r < n) ++start[std::size_t(*r) + 1];
    }
    for (int r = 0; r < n; ++r) {
        if ((r & 0xFFFF) == 0) range.check();
        start[std::size_t(r) + 1] += start[std::size_t(r)];
    }
    // Every place is written below; left unset here, the pages are first
    // touched there, between reports.
    const std::size_t placed = start.back();
    std::unique_ptr<int32_t[]> classes(new int32_t[placed]);
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    range.check();
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int y = d.lower[0]; y <= d.upper[0]; ++y) {
        if ((y & 15) == 0) range.report(0.4f + 0.4f * float(y - d.lower[0]) / rows);
        const int32_t* r = &R(y, d.lower[1]);
        const int32_t* k = &K(y, d.lower[1]);
        for (int c = 0; c < d.cols(); ++c, r += rStep, k += kStep)
            if (*r >= 0 && *r < n) {
                classes[fill[std::size_t(*r)]++] = *k;
                lowest = std::min(lowest, *k);
                highest = std::max(highest, *k);
            }
    }
    if (placed == 0) return;

    // Each item decides its own regions, so the result is the same for any
    // thread count.
    const bool counted = int64_t(highest) - int64_t(lowest) < kMaxCountedSpan;
    ostrel::utility::WorkDispenser dispenser;
    const int items = (n + kRegionsPerItem - 1) / kRegionsPerItem;
    dispenser.start(items - 1, [range, items](int item) mutable {
        if (item >= 0 && range.ui) range.report(0.8f + 0.2f * float(items - 1 - item) / float(items));
    });
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        Majority majority;
        majority.lowest = lowest;
        if (counted) majority.counts.assign(std::size_t(int64_t(highest) - lowest + 1), 0);
        return [&, majority](int item) mutable {
            const int r1 = std::min(n, (item + 1) * kRegionsPerItem);
            for (int r = item * kRegionsPerItem; r < r1; ++r) {
                const std::size_t a = start[std::size_t(r)], b = start[std::size_t(r) + 1];
                if (b > a) out[std::size_t(r)] = majority.of(&classes[a], b - a);
            }
        };
    });
    range.report(1.0f);
}

void Segmentation::partition(ProgressRange range) {
    const PixelBox image = imageDomain();
    if (!PixelBox::equals(PixelBox::domainOf(classes.classLabels), image) || classes.classLabels.size() == 0) {
        // Two spare pixels on every side for the outline builder.
        const PixelBox backing(image.lower[0] - 2, image.lower[1] - 2, image.upper[0] + 2, image.upper[1] + 2);
        blitz::Array<int32_t, 2>& b = classes.classLabelBacking;
        b.resize(blitz::Range(backing.lower[0], backing.upper[0]), blitz::Range(backing.lower[1], backing.upper[1]));
        // In bands that hear a cancel; a cancel leaves no half-filled
        // backing for the next run to keep.
        try {
            ostrel::utility::forRowBands(backing, threads, range, 0.0f, 0.0f, [&b](int, int r0, int r1) {
                for (int r = r0; r <= r1; ++r) std::fill_n(&b(r, b.lbound(1)), b.extent(1), -1);
            });
        } catch (...) {
            b.free();
            classes.classLabels.free();
            throw;
        }
        classes.classLabels.reference(ostrel::utility::viewOf(b, image));
    }
    classes.globalClassification.threads = threads;
    classes.classCount = classes.globalClassification.partition(std::max(classes.partitionLevel, 0), classes.classLabels, range.subRange(0.3f));
    if (analysis.analysisSettings.imageTol <= 1.0f || analysis.regionLabelsInBox.size() == 0) return;

    std::vector<int32_t> regionClass;
    processRegionList(regionClass, analysis.regionCount, analysis.regionLabelsInBox, classes.classLabels, threads,
                      range.subRange(0.7f));

    ProgressRange relabel = range.subRange(1.0f);
    const PixelBox d = ostrel::utility::intersectBoxes(image, PixelBox::domainOf(analysis.regionLabelsInBox));
    if (d.isEmpty()) return;
    const std::ptrdiff_t rStep = analysis.regionLabelsInBox.stride(1), kStep = classes.classLabels.stride(1);
    const int32_t n = int32_t(regionClass.size());
    // Every band writes only its own rows.
    ostrel::utility::forRowBands(d, threads, relabel, 0.0f, 1.0f, [&](int, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const int32_t* r = &analysis.regionLabelsInBox(y, d.lower[1]);
            int32_t* k = &classes.classLabels(y, d.lower[1]);
            for (int c = 0; c < d.cols(); ++c, r += rStep, k += kStep)
                if (*r >= 0 && *r < n) *k = regionClass[*r];
        }
    });
}

}  // namespace classification
