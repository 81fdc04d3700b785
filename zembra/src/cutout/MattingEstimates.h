// What one matting of a matte stage leaves for the opacity pass: per wanted
// pixel (in WantedIndex's order) its foreground and background estimates
// and its evidence, the matting's tally of short pairs, and the
// backgrounds the keep edge changes.
#ifndef ZEMBRA_SRC_CUTOUT_MATTINGESTIMATES_H
#define ZEMBRA_SRC_CUTOUT_MATTINGESTIMATES_H

#include "cutout/PlainResultTrust.h"
#include "utility/Colour.h"
#include "utility/DefaultInit.h"

#include <blitz/array.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

// A background the keep edge changes: at `at`, the pixel's index in scan
// order over the box, it holds `b`.
template <class T>
struct EdgeValue {
    int64_t at;
    utility::Vec<T, 3> b;
};

// One matting of the wanted pixels: from all samples, and where a pixel
// keeps the plain result unless its evidence trusts the hair, a coarse one
// from the samples less those that stand out from their side's around
// them. There the cut-out is the mean of the two: each is right where the
// other goes wrong (mixed samples spoil the first's pairs; the second
// misses true colours a textured side holds).
template <class Depth>
struct MattingEstimates {
    typedef typename Depth::Channel T;
    // Per wanted pixel, each written by the estimate's worker threads,
    // which are the first to touch the pages.
    utility::UninitVector<utility::Vec<T, 3>> foreground, background;
    // Per wanted pixel, what its colour says of the plain result.
    utility::UninitVector<typename PlainResultTrust<Depth>::Evidence> evidence;
    // Its tally of short pairs around each pixel.
    PlainResultTrust<Depth> trust;
    // In scan order.
    std::vector<EdgeValue<T>> edge;
};

// The estimate a pixel holds when none is made for it: its own colour.
template <class Depth>
utility::Vec<typename Depth::Channel, 3> ownColour(const blitz::Array<utility::Colour<typename Depth::Channel>, 2>& input,
                                                   int r, int c) {
    typedef typename Depth::Channel T;
    const utility::Colour<T>& p = input(r, c);
    utility::Vec<T, 3> v;
    for (int k = 0; k < 3; ++k) v[k] = T(std::min(int(p[k]), Depth::Max));
    return v;
}

}  // namespace matting
}  // namespace ostrel

#endif
