#include "classification/Segmentation.h"

#include "utility/Views.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

struct PairHash {
    std::size_t operator()(uint64_t k) const {
        // Regions and classes are small dense numbers; spread both halves.
        k *= 0x9E3779B97F4A7C15ull;
        return std::size_t(k ^ (k >> 29));
    }
};

}  // namespace

void processRegionList(std::vector<int32_t>& out, int n, const blitz::Array<int32_t, 2>& R,
                       const blitz::Array<int32_t, 2>& K, ProgressRange range) {
    out.assign(std::size_t(std::max(n, 0)), 0);
    std::vector<uint32_t> best(out.size(), 0);
    std::unordered_map<uint64_t, uint32_t, PairHash> counts(8);
    counts.max_load_factor(1.0f);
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
                uint32_t& count = counts[uint64_t(uint32_t(region)) << 32 | uint32_t(cls)];
                count += uint32_t(e - c);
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
        for (int c = 0; c < d.cols(); ++c, r += rStep, k += kStep)
            if (*r >= 0 && *r < n) *k = regionClass[*r];
    }
}

}  // namespace classification
