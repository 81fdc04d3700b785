// Runs a function over bands of rows of a box on the engine's worker
// threads, for loops whose rows are independent.
#ifndef ZEMBRA_UTILITY_ROWBANDS_H
#define ZEMBRA_UTILITY_ROWBANDS_H

#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"

#include <algorithm>

namespace ostrel {
namespace utility {

// body(band, first row, last row) for the bands of `bandRows` rows of `box`
// (band 0 first in the box) on `threads` worker threads; the body must
// write only its own rows, so the result does not depend on the threads. Each hand-out reports the share of
// bands handed out within the part of `range` between its points a and b; a
// cancel there, or a failure, joins every thread and then raises
// (runWorkerPool). Calling thread.
template <class Body>
void forRowBands(const PixelBox& box, int threads, const ProgressRange& range, float a, float b, const Body& body,
                 int bandRows = 64) {
    if (box.isEmpty()) return;
    const int bands = (box.rows() + bandRows - 1) / bandRows;
    const float from = (1.0f - a) * range.start + a * range.end, to = (1.0f - b) * range.start + b * range.end;
    WorkDispenser dispenser;
    dispenser.start(bands - 1, [part = ProgressRange(range.ui, from, to, 0.0f), bands](int item) mutable {
        if (item >= 0 && part.ui) part.report(float(bands - 1 - item) / float(bands));
    });
    // A thread beyond the count of bands would only start and leave.
    runWorkerPool(dispenser, std::min(threads, bands), FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const int band = bands - 1 - item;
            const int r0 = box.lower[0] + bandRows * band;
            body(band, r0, std::min(r0 + bandRows - 1, box.upper[0]));
        };
    });
}

inline int rowBandCount(const PixelBox& box) { return box.isEmpty() ? 0 : (box.rows() + 63) / 64; }

}  // namespace utility
}  // namespace ostrel

#endif
