#include "cutout/MembraneColours.h"

#include "utility/Convert.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"
#include "utility/Views.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

struct ChamferOffset {
    int dr, dc, cost;
};

const ChamferOffset Forward[8] = {{0, -1, 34},  {-1, -2, 76}, {-1, -1, 48}, {-1, 0, 34},
                                  {-1, 1, 48},  {-1, 2, 76},  {-2, -1, 76}, {-2, 1, 76}};
const ChamferOffset Backward[8] = {{0, 1, 34}, {1, 2, 76}, {1, 1, 48}, {1, 0, 34},
                                   {1, -1, 48}, {1, -2, 76}, {2, 1, 76}, {2, -1, 76}};

// One chamfer sweep over `box` in the order of `step` (+1 forward, -1
// backward), by raw pointers: the same relaxations, in the same order, as
// ChamferColour::relaxChamferNeighbour.
void chamferSweep(const PixelBox& box, int step, const ChamferOffset (&offsets)[8], ChamferColour& images,
                  utility::ProgressRange& range) {
    typedef utility::Vec<unsigned char, 3> Rgb;
    const ptrdiff_t d0 = images.distance.stride(0), d1 = images.distance.stride(1);
    const ptrdiff_t c0 = images.colour.stride(0), c1 = images.colour.stride(1);
    ptrdiff_t dOffset[8], cOffset[8];
    int cost[8];
    for (int i = 0; i < 8; ++i) {
        dOffset[i] = offsets[i].dr * d0 + offsets[i].dc * d1;
        cOffset[i] = offsets[i].dr * c0 + offsets[i].dc * c1;
        cost[i] = offsets[i].cost;
    }
    const float rows = float(box.rows());
    const int firstRow = step > 0 ? box.lower[0] : box.upper[0];
    const int firstCol = step > 0 ? box.lower[1] : box.upper[1];
    for (int n = 0; n < box.rows(); ++n) {
        const int r = firstRow + step * n;
        int32_t* d = &images.distance(r, firstCol);
        Rgb* c = &images.colour(r, firstCol);
        for (int m = 0; m < box.cols(); ++m, d += step * d1, c += step * c1)
            for (int i = 0; i < 8; ++i) {
                const int64_t v = int64_t(d[dOffset[i]]) + cost[i];
                if (v < *d) {
                    *d = int32_t(v);
                    *c = c[cOffset[i]];
                }
            }
        if ((r & 511) == 0) range.report(float(n) / rows);
    }
}

}  // namespace

void propagateNearestColour(const PixelBox& box, utility::ProgressRange range, ChamferColour& images) {
    if (box.isEmpty()) return;
    utility::ProgressRange forward = range.subRange(0.5f);
    chamferSweep(box, 1, Forward, images, forward);
    utility::ProgressRange backward = range.subRange(1.0f);
    chamferSweep(box, -1, Backward, images, backward);
}

namespace {

// One sweep over the rows first..last of `box`.
void relaxRows(const blitz::Array<unsigned char, 2>& labels, const PixelBox& box, int first, int last,
               ColourImage& colour) {
    typedef utility::Vec<unsigned char, 3> Rgb;
    const ptrdiff_t l0 = labels.stride(0), l1 = labels.stride(1);
    const ptrdiff_t c0 = colour.stride(0), c1 = colour.stride(1);
    const ptrdiff_t labelOffsets[4] = {-l0, l0, -l1, l1};
    const ptrdiff_t colourOffsets[4] = {-c0, c0, -c1, c1};
    for (int r = first; r <= last; ++r) {
        const unsigned char* l = &labels(r, box.lower[1]);
        Rgb* p = &colour(r, box.lower[1]);
        for (int c = box.lower[1]; c <= box.upper[1]; ++c, l += l1, p += c1) {
            if (*l != 0) continue;
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int o = 0; o < 4; ++o) {
                if (l[labelOffsets[o]] == 2) continue;
                const Rgb& q = p[colourOffsets[o]];
                for (int j = 0; j < 3; ++j) sum[j] += q[j];
                ++count;
            }
            // Nothing to average: the pixel keeps its colour.
            if (count == 0) continue;
            for (int j = 0; j < 3; ++j) {
                const float v = 0.5f - 0.5f * float((*p)[j]) + 1.5f * float(sum[j]) / float(count);
                (*p)[j] = utility::truncateClamp<unsigned char>(v, 0, 255);
            }
        }
    }
}

}  // namespace

// The sweeps work in place, row by row, each pixel seeing the new values
// above and to its left: that order is part of the result. Sweeps still
// overlap: a sweep works on a chunk of rows once the sweep before it has
// finished the next chunk, so every pixel sees exactly what it would see
// with one sweep after the other.
void relaxUnknownColours(const blitz::Array<unsigned char, 2>& labels, const PixelBox& box, ColourImage& colour,
                         int n, int threads) {
    if (box.isEmpty() || n <= 0) return;
    const int poolThreads = std::min(n, threads);
    if (poolThreads <= 1) {
        for (int sweep = 0; sweep < n; ++sweep) relaxRows(labels, box, box.lower[0], box.upper[0], colour);
        return;
    }
    const int chunkRows = 16;
    const int chunks = (box.rows() + chunkRows - 1) / chunkRows;
    std::vector<int> finished(size_t(n), 0);  // chunks done per sweep, under the mutex
    boost::mutex mutex;
    boost::condition_variable changed;
    utility::WorkDispenser dispenser;
    dispenser.start(n - 1);
    // Sweeps are drawn in order by running workers, so the sweep a worker
    // waits for is always in hand.
    utility::runWorkerPool(dispenser, poolThreads, utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const int sweep = n - 1 - item;
            for (int k = 0; k < chunks; ++k) {
                if (sweep > 0) {
                    const int needed = std::min(k + 2, chunks);
                    boost::unique_lock<boost::mutex> lock(mutex);
                    while (finished[size_t(sweep - 1)] < needed) changed.wait(lock);
                }
                const int first = box.lower[0] + k * chunkRows;
                relaxRows(labels, box, first, std::min(first + chunkRows - 1, box.upper[0]), colour);
                {
                    boost::lock_guard<boost::mutex> lock(mutex);
                    finished[size_t(sweep)] = k + 1;
                }
                changed.notify_all();
            }
        };
    });
}

}  // namespace matting
}  // namespace ostrel
