/*
 * Labels every image pixel with a class and, when regions are in use, replaces that label by the
 * class most frequent in the pixel's region. The global classification fills classLabels first;
 * processRegionList then counts (region, class) pairs in a hash table and keeps a running winner
 * per region, and a last pass writes the winners back over the pixels.
 */
#include "classification/Segmentation.h"

#include "utility/Views.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

// Counts of (region, class) pairs: open addressing over a power-of-two
// array of packed keys; a region is never negative, so all ones is free.
class PairCounts {
public:
    PairCounts() : keys_(1024, kFree), counts_(1024, 0), mask_(1023) {}

    // Finds the pair's count, adding it at zero if new. The reference lasts only until the next
    // call, which may grow the arrays.
    uint32_t& at(int32_t region, int32_t cls) {
        // Region 3 and class 5 pack to 0x300000005; a class of -1 fills only the low half, so it
        // cannot look like a free slot.
        const uint64_t key = uint64_t(uint32_t(region)) << 32 | uint32_t(cls);
        std::size_t s = slotOf(key);
        while (keys_[s] != kFree) {
            if (keys_[s] == key) return counts_[s];
            s = (s + 1) & mask_;
        }
        // Tested only for a new pair: with 1024 slots the 513th pair doubles the table. The slot
        // found before is then stale, so the search starts again.
        if (2 * (used_ + 1) > keys_.size()) {
            grow();
            return at(region, cls);
        }
        ++used_;
        keys_[s] = key;
        return counts_[s];
    }

private:
    static const uint64_t kFree = ~uint64_t(0);

    std::size_t slotOf(uint64_t key) const {
        uint64_t h = key * 0x9E3779B97F4A7C15ull;
        // The low bits of the product depend on the class alone; folding the high bits down lets
        // the region take part too.
        return std::size_t(h ^ (h >> 31)) & mask_;
    }
    void grow() {
        std::vector<uint64_t> keys(keys_.size() * 2, kFree);
        std::vector<uint32_t> counts(keys.size(), 0);
        keys_.swap(keys);
        counts_.swap(counts);
        mask_ = keys_.size() - 1;
        // The pairs only move to new slots, so used_ stays as it is.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == kFree) continue;
            std::size_t s = slotOf(keys[i]);
            while (keys_[s] != kFree) s = (s + 1) & mask_;
            keys_[s] = keys[i];
            counts_[s] = counts[i];
        }
    }

    std::vector<uint64_t> keys_;
    std::vector<uint32_t> counts_;
    std::size_t mask_;
    std::size_t used_ = 0;
};

}  // namespace

void processRegionList(std::vector<int32_t>& out, int n, const blitz::Array<int32_t, 2>& R,
                       const blitz::Array<int32_t, 2>& K, ProgressRange range) {
    // A region with no pixel in the common box keeps class 0.
    out.assign(std::size_t(std::max(n, 0)), 0);
    std::vector<uint32_t> best(out.size(), 0);
    PairCounts counts;
    const PixelBox d = ostrel::utility::intersectBoxes(PixelBox::domainOf(R), PixelBox::domainOf(K));
    if (d.isEmpty()) return;
    const float rows = float(d.rows());
    const std::ptrdiff_t rStep = R.stride(1), kStep = K.stride(1);
    for (int y = d.lower[0]; y <= d.upper[0]; ++y) {
        if ((y & 255) == 0) range.report(float(y - d.lower[0]) / rows);
        const int32_t* r = &R(y, d.lower[1]);
        const int32_t* k = &K(y, d.lower[1]);
        // Runs of one (region, class) pair are counted at once: the counts
        // and the order in which they reach each value stay the same.
        int c = 0;
        while (c < d.cols()) {
            const int32_t region = r[c * rStep], cls = k[c * kStep];
            int e = c + 1;
            while (e < d.cols() && r[e * rStep] == region && k[e * kStep] == cls) ++e;
            if (region >= 0 && region < n) {
                uint32_t& count = counts.at(region, cls);
                count += uint32_t(e - c);
                // Strictly less, so on a tie the class that got there first stays. If class 4
                // reaches 3 pixels and then class 7 does, 4 remains; a fourth pixel of class 7
                // makes it the winner.
                if (best[region] < count) {
                    best[region] = count;
                    out[region] = cls;
                }
            }
            c = e;
        }
    }
}

void Segmentation::partition(ProgressRange range) {
    const PixelBox image = imageDomain();
    if (!PixelBox::equals(PixelBox::domainOf(classLabels), image) || classLabels.size() == 0) {
        // Two spare pixels on every side for the outline builder.
        classLabelBacking.resize(blitz::Range(image.lower[0] - 2, image.upper[0] + 2),
                                 blitz::Range(image.lower[1] - 2, image.upper[1] + 2));
        classLabelBacking = -1;
        classLabels.reference(ostrel::utility::viewOf(classLabelBacking, image));
    }
    classCount = globalClassification.partition(std::max(partitionLevel, 0), classLabels, range.subRange(0.3f));
    // With an imageTol of 1 or less, or no region labels, the per-pixel classes are the final
    // result.
    if (analysisSettings.imageTol <= 1.0f || regionLabelsInBox.size() == 0) return;

    std::vector<int32_t> regionClass;
    processRegionList(regionClass, regionCount, regionLabelsInBox, classLabels, range.subRange(0.7f));

    ProgressRange relabel = range.subRange(1.0f);
    const PixelBox d = ostrel::utility::intersectBoxes(image, PixelBox::domainOf(regionLabelsInBox));
    if (d.isEmpty()) return;
    const float rows = float(d.rows());
    const std::ptrdiff_t rStep = regionLabelsInBox.stride(1), kStep = classLabels.stride(1);
    const int32_t n = int32_t(regionClass.size());
    for (int y = d.lower[0]; y <= d.upper[0]; ++y) {
        if ((y & 511) == 0) relabel.report(float(y - d.lower[0]) / rows);
        const int32_t* r = &regionLabelsInBox(y, d.lower[1]);
        int32_t* k = &classLabels(y, d.lower[1]);
        // Pixels with a negative region label keep the class they got from the global
        // classification.
        for (int c = 0; c < d.cols(); ++c, r += rStep, k += kStep)
            if (*r >= 0 && *r < n) *k = regionClass[*r];
    }
}

}  // namespace classification
