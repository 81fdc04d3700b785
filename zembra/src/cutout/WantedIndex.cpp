/*
 * Turns a box of marks into running counts per stretch, so that a pixel's place in scan order is
 * one stored count plus a short sum over the marks before it.
 */
#include "WantedIndex.h"

#include "utility/BytePasses.h"
#include "utility/RowBands.h"

#include <algorithm>

namespace ostrel {
namespace matting {

void WantedIndex::reset(const blitz::Array<unsigned char, 2>& marks, const utility::PixelBox& box, int threads) {
    // Shares the caller's marks: changing them after reset would leave the counts stale.
    marks_.reference(marks);
    box_ = box;
    stretches_ = (box_.cols() + kAcross - 1) / kAcross;
    const std::size_t stretches = std::size_t(stretches_);
    start_.assign(std::size_t(box_.rows()) * stretches + 1, 0);
    utility::overThreadBands(box_, threads, utility::kBytesPerThread, [&](int r0, int r1) {
        for (int r = r0; r <= r1; ++r)
            for (std::size_t s = 0; s < stretches; ++s) {
                const int c0 = box_.lower[1] + kAcross * int(s), c1 = std::min(c0 + kAcross - 1, box_.upper[1]);
                // Stored one slot late, so slot 0 stays 0 for the sum below.
                start_[std::size_t(r - box_.lower[0]) * stretches + s + 1] = std::size_t(utility::sumOverBytes(
                    &marks_(r, c0), marks_.stride(1), c1 - c0 + 1, [](unsigned char w) { return int(w != 0); }));
            }
    });
    // Counts 3, 0, 5 become 0, 3, 3, 8, the last being the total.
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
}

std::size_t WantedIndex::indexOf(int r, int c) const {
    // With lower column 10, c = 600 gives s = 1, from = 522.
    const int s = (c - box_.lower[1]) / kAcross, from = box_.lower[1] + kAcross * s;
    return stretchStart(r, s) + std::size_t(utility::sumOverBytes(&marks_(r, from), marks_.stride(1), c - from,
                                                                  [](unsigned char w) { return int(w != 0); }));
}

}  // namespace matting
}  // namespace ostrel
