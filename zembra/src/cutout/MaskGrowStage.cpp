#include "cutout/MaskGrowStage.h"

#include "utility/BytePasses.h"
#include "utility/PixelBox.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

// keep / (keep + drop), 0.5 where both are 0.
inline float ratioOf(float keep, float drop) {
    const float sum = keep + drop;
    return sum > 0.0f ? keep / sum : 0.5f;
}

// One channel of the distances over rows x cols pixels into `distances`,
// a float plane that may be one component of the pairs (column stride 2),
// so the two channels may run at once. A dividing walk (the drop channel)
// finds the keep distances in that plane and leaves the ratios in their
// place. The walk tests a byte plane with a border of one pixel (0
// unreached, 1 reached or blocked, 2 the channel's own status) rather than
// the distances, and lists pixels by their index in that plane.
template <class Index>
class ChannelWalk {
public:
    // A distance and its list in store_. Buckets are made in increasing
    // distance; the lists of finished buckets are reused with their storage.
    struct Bucket {
        float distance;
        size_t list;
    };

    ChannelWalk(const unsigned char* status, ptrdiff_t rowStride, ptrdiff_t colStride, int rows, int cols,
                float* distances, ptrdiff_t distanceRowStride, ptrdiff_t distanceColStride, unsigned char bit,
                bool dividing = false)
        : status_(status), rowStride_(rowStride), colStride_(colStride), rows_(rows), cols_(cols),
          width_(Index(cols) + 2), distances_(distances), distanceRowStride_(distanceRowStride),
          distanceColStride_(distanceColStride), bit_(bit), dividing_(dividing),
          plane_(size_t(rows + 2) * size_t(cols + 2), 1) {}

    void run() {
        seed();
        walk();
        if (dividing_) divideTheRest();
    }

private:
    void set(Index q, float value) {
        const Index r = q / width_ - 1, c = q % width_ - 1;
        float& d = distances_[ptrdiff_t(r) * distanceRowStride_ + ptrdiff_t(c) * distanceColStride_];
        d = dividing_ ? ratioOf(d, value) : value;
    }

    // Keep and Drop pixels start at 0, the others unreached; an unreached
    // pixel next to the bit starts one side step away, or else one diagonal
    // step when the bit is diagonal to it.
    void seed() {
        for (int r = 0; r < rows_; ++r) {
            const unsigned char* s = status_ + r * rowStride_;
            float* d = distances_ + ptrdiff_t(r) * distanceRowStride_;
            unsigned char* p = &plane_[size_t(r + 1) * size_t(width_) + 1];
            for (int c = 0; c < cols_; ++c) {
                const unsigned char v = s[c * colStride_];
                if (!dividing_) d[c * distanceColStride_] = (v & utility::kKeepOrDrop) ? 0.0f : Unreached;
                p[c] = (v & bit_ & utility::kBaseStatusBits) ? 2 : ((v & utility::kKeepOrDrop) ? 1 : 0);
            }
        }
        const size_t sideList = newList(), diagonalList = newList();
        buckets_.push_back(Bucket{SideStep, sideList});
        buckets_.push_back(Bucket{DiagonalStep, diagonalList});
        std::vector<Index>& sideSeeds = store_[sideList];
        std::vector<Index>& diagonalSeeds = store_[diagonalList];
        const Index w = width_;
        for (int r = 0; r < rows_; ++r) {
            const Index first = (r + 1) * w + 1;
            unsigned char* p = &plane_[size_t(first)];
            for (int c = 0; c < cols_; ++c) {
                if (p[c] != 0) continue;
                const unsigned char* q = p + c;
                if (q[-w] == 2 || q[-1] == 2 || q[w] == 2 || q[1] == 2) {
                    p[c] = 1;
                    set(first + c, SideStep);
                    sideSeeds.push_back(first + c);
                } else if (q[-w - 1] == 2 || q[-w + 1] == 2 || q[w - 1] == 2 || q[w + 1] == 2) {
                    p[c] = 1;
                    set(first + c, DiagonalStep);
                    diagonalSeeds.push_back(first + c);
                }
            }
        }
    }

    // The pixels the walk never set: 0 at Keep and Drop pixels, unreached
    // at the others.
    void divideTheRest() {
        for (int r = 0; r < rows_; ++r) {
            const unsigned char* s = status_ + r * rowStride_;
            float* d = distances_ + ptrdiff_t(r) * distanceRowStride_;
            const unsigned char* p = &plane_[size_t(r + 1) * size_t(width_) + 1];
            for (int c = 0; c < cols_; ++c) {
                if (s[c * colStride_] & utility::kKeepOrDrop)
                    d[c * distanceColStride_] = ratioOf(d[c * distanceColStride_], 0.0f);
                else if (p[c] == 0)
                    d[c * distanceColStride_] = ratioOf(d[c * distanceColStride_], Unreached);
            }
        }
    }

    size_t newList() {
        if (!free_.empty()) {
            const size_t i = free_.back();
            free_.pop_back();
            store_[i].clear();
            return i;
        }
        store_.emplace_back();
        return store_.size() - 1;
    }

    void reach(Index q, float value, std::vector<Index>& target) {
        if (plane_[size_t(q)] == 0) {
            plane_[size_t(q)] = 1;
            set(q, value);
            target.push_back(q);
        }
    }

    // Buckets of equal distance expanded in the order of distance plus step,
    // each by a side step and later by a diagonal step: a pixel takes the
    // first distance that reaches it. Within a bucket the order is free:
    // every pixel it reaches takes the same value.
    //
    // Expansions happen in increasing distance plus step, so buckets are
    // made in increasing distance, and their side steps (and their diagonal
    // steps) fall due in the order they were made: two cursors over the
    // buckets replace a priority queue, and a step's target is either the
    // newest bucket or a new one.
    void walk() {
        const Index w = width_;
        size_t side = 0, diagonal = 0;
        while (diagonal < buckets_.size()) {
            const bool bySide = side < buckets_.size() && buckets_[side].distance + SideStep <=
                                                               buckets_[diagonal].distance + DiagonalStep;
            const Bucket from = buckets_[bySide ? side++ : diagonal++];
            if (!store_[from.list].empty()) {
                const float reached = from.distance + (bySide ? SideStep : DiagonalStep);
                if (buckets_.back().distance != reached) buckets_.push_back(Bucket{reached, newList()});
                const std::vector<Index>& source = store_[from.list];
                std::vector<Index>& target = store_[buckets_.back().list];
                if (bySide) {
                    for (Index q : source) {
                        reach(q - w, reached, target);
                        reach(q - 1, reached, target);
                        reach(q + w, reached, target);
                        reach(q + 1, reached, target);
                    }
                } else {
                    for (Index q : source) {
                        reach(q - w - 1, reached, target);
                        reach(q - w + 1, reached, target);
                        reach(q + w - 1, reached, target);
                        reach(q + w + 1, reached, target);
                    }
                }
            }
            if (!bySide) free_.push_back(from.list);
            dropExpandedBuckets(side, diagonal);
        }
    }

    // A bucket both cursors have passed is done with; a walk over a wide
    // band makes hundreds of thousands of them, too many to keep.
    void dropExpandedBuckets(size_t& side, size_t& diagonal) {
        const size_t done = std::min(side, diagonal);
        if (done < 4096 || 2 * done < buckets_.size()) return;
        buckets_.erase(buckets_.begin(), buckets_.begin() + std::ptrdiff_t(done));
        side -= done;
        diagonal -= done;
    }

    const unsigned char* status_;
    ptrdiff_t rowStride_, colStride_;
    int rows_, cols_;
    Index width_;
    // The channel's distances, or the ratios of a dividing walk.
    float* distances_;
    ptrdiff_t distanceRowStride_, distanceColStride_;
    unsigned char bit_;
    bool dividing_;
    std::vector<unsigned char> plane_;
    std::vector<Bucket> buckets_;
    std::vector<std::vector<Index>> store_;
    std::vector<size_t> free_;
};

// The keep walk into `keep` and the drop walk into `drop` (row strides in
// floats, column strides given), on up to two of `threads`.
void walkBoth(const blitz::Array<unsigned char, 2>& status, int threads, float* keep, ptrdiff_t keepRowStride,
              float* drop, ptrdiff_t dropRowStride, ptrdiff_t colStride) {
    const unsigned char* s = &status(status.lbound(0), status.lbound(1));
    utility::WorkDispenser dispenser;
    dispenser.start(1);
    const bool narrow = (int64_t(status.extent(0)) + 2) * (int64_t(status.extent(1)) + 2) <=
                        int64_t(std::numeric_limits<int32_t>::max());
    runWorkerPool(dispenser, std::min(2, threads), utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const unsigned char bit = item == 0 ? 2 : 4;
            float* d = item == 0 ? keep : drop;
            const ptrdiff_t rowStride = item == 0 ? keepRowStride : dropRowStride;
            if (narrow)
                ChannelWalk<int32_t>(s, status.stride(0), status.stride(1), status.extent(0), status.extent(1), d,
                                     rowStride, colStride, bit)
                    .run();
            else
                ChannelWalk<int64_t>(s, status.stride(0), status.stride(1), status.extent(0), status.extent(1), d,
                                     rowStride, colStride, bit)
                    .run();
        };
    });
}

}  // namespace

KeepDropDistance maskGrowStage(const blitz::Array<unsigned char, 2>& status, int threads, utility::ProgressRange) {
    KeepDropDistance d(status.lbound(), status.extent());
    if (status.size() == 0) return d;
    float* first = &d(d.lbound(0), d.lbound(1))[0];
    walkBoth(status, threads, first, 2 * d.stride(0), first + 1, 2 * d.stride(0), 2);
    return d;
}

GrowthRatios growthRatios(const blitz::Array<unsigned char, 2>& status, int threads, utility::ProgressRange) {
    GrowthRatios ratios(status.lbound(), status.extent());
    if (status.size() == 0) return ratios;
    float* d = &ratios(ratios.lbound(0), ratios.lbound(1));
    if (threads > 1) {
        // Each walk is one long serial chain, the largest step at the start
        // of a cut-out where every other thread waits: the two go side by
        // side, the drop distances in a plane of their own for as long as
        // the walks take, and are divided once both are done.
        GrowthRatios drop(status.lbound(), status.extent());
        walkBoth(status, threads, d, ratios.stride(0), &drop(drop.lbound(0), drop.lbound(1)), drop.stride(0), 1);
        const PixelBox box = PixelBox::domainOf(status);
        utility::overThreadBands(box, threads, utility::kPixelsPerThread, [&](int r0, int r1) {
            for (int r = r0; r <= r1; ++r) {
                float* k = &ratios(r, box.lower[1]);
                const float* o = &drop(r, box.lower[1]);
                for (int c = 0; c < box.cols(); ++c) k[c] = ratioOf(k[c], o[c]);
            }
        });
        return ratios;
    }
    // On one thread the keep walk leaves its distances in the ratios and
    // the drop walk, after it, divides them as it reaches each pixel: the
    // drop distances never need a plane of their own.
    const unsigned char* s = &status(status.lbound(0), status.lbound(1));
    const bool narrow = (int64_t(status.extent(0)) + 2) * (int64_t(status.extent(1)) + 2) <=
                        int64_t(std::numeric_limits<int32_t>::max());
    for (const bool dividing : {false, true}) {
        const unsigned char bit = dividing ? 4 : 2;
        if (narrow)
            ChannelWalk<int32_t>(s, status.stride(0), status.stride(1), status.extent(0), status.extent(1), d,
                                 ratios.stride(0), ratios.stride(1), bit, dividing)
                .run();
        else
            ChannelWalk<int64_t>(s, status.stride(0), status.stride(1), status.extent(0), status.extent(1), d,
                                 ratios.stride(0), ratios.stride(1), bit, dividing)
                .run();
    }
    return ratios;
}

}  // namespace matting
}  // namespace ostrel
