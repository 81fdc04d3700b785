// The pixels of a matte stage's box whose estimates are read, found before
// any estimate is made, so that only those are made.
#ifndef ZEMBRA_SRC_CUTOUT_WANTEDPIXELS_H
#define ZEMBRA_SRC_CUTOUT_WANTEDPIXELS_H

#include "cutout/StatusBrackets.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

// Only pixels whose opacity pass mixes foreground and background read the
// estimates: their own, and the medians of the 3x3 pixels around them. A
// background there may have come through the keep edge from a pixel
// further off (copies run on along a row), so the pixels whose estimates
// reach a mixed pixel are followed through the same copies. The estimate
// of any other pixel would change nothing that is written.
//
// origin(p): the pixel whose estimate Be(p) holds after the keep edge,
// which runs in scan order: the keep-edge neighbour n of p, unless n comes
// earlier in the scan and took one itself (chained), then origin(n). The
// pixels of the first kind go in row bands, marking their own rows and
// keeping the marks of a neighbour's row beyond the band; the chained
// follow in scan order, each after its neighbour. Read marks are only ever
// set, so the order of setting them does not matter.
//
// Made and used on the stage's calling thread; the bands run on `threads`
// threads, each writing its own rows and its own lists.
class WantedPixels {
public:
    // Over the box of `statuses`, as the stage's passes read them.
    WantedPixels(const StatusBrackets& statuses, int threads);
    // The read marks over the box (1 read, 0 not), and into
    // keepEdgePixels the keep pixels that have a keep-edge neighbour, by
    // index in scan order. Once per object.
    blitz::Array<unsigned char, 2> find(std::vector<int64_t>& keepEdgePixels);

private:
    class Band;
    struct Chained {
        utility::Point p;
        bool near;  // whether p is near a mixed pixel
    };

    void markBands();
    void markBeyondBands();
    void joinKeepEdgePixels(std::vector<int64_t>& into) const;
    void followChains();
    // The index of (r, c) in scan order over the box (64 bits: a box may
    // hold more than 2^31 pixels).
    int64_t indexOf(int r, int c) const;

    const StatusBrackets& statuses_;
    const int threads_;
    const utility::PixelBox box_;
    const std::size_t width_;
    const int perBand_;
    const bool plainCols_;
    blitz::Array<unsigned char, 2> read_;
    // What each band leaves for after the bands, by band: the chained
    // pixels, the marks for rows of other bands, and its keep-edge pixels.
    std::vector<std::vector<Chained>> chained_;
    std::vector<std::vector<utility::Point>> beyond_;
    std::vector<std::vector<int64_t>> edgePixels_;
};

}  // namespace matting
}  // namespace ostrel

#endif
