// The pixels of a matte stage's box whose estimates are made and read
// (WantedPixels finds them), and where each one's estimates are kept: the
// wanted pixels only, in scan order; any other pixel's estimate is its own
// colour.
#ifndef ZEMBRA_SRC_CUTOUT_WANTEDINDEX_H
#define ZEMBRA_SRC_CUTOUT_WANTEDINDEX_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstddef>
#include <vector>

namespace ostrel {
namespace matting {

class WantedIndex {
public:
    // Columns per stretch: the index keeps the first wanted pixel of each
    // row's stretch, so a pixel's place is counted from there.
    static constexpr int kAcross = 512;

    // Takes `marks` (1 wanted, 0 not, over `box`) and counts the wanted
    // pixels before each stretch, in row bands on `threads` threads.
    void reset(const blitz::Array<unsigned char, 2>& marks, const utility::PixelBox& box, int threads);

    const utility::PixelBox& box() const { return box_; }
    const blitz::Array<unsigned char, 2>& marks() const { return marks_; }
    bool wanted(int r, int c) const { return marks_(r, c) != 0; }
    // How many pixels are wanted.
    std::size_t count() const { return start_.back(); }
    int stretches() const { return stretches_; }
    // The index of the first wanted pixel at or after stretch s of row r.
    std::size_t stretchStart(int r, int s) const {
        return start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_) + std::size_t(s)];
    }
    // The same at the row's start: the passes along a row count on from it.
    std::size_t rowStart(int r) const { return stretchStart(r, 0); }
    // Where the estimates of the wanted pixel (r, c) are kept.
    std::size_t indexOf(int r, int c) const;

private:
    blitz::Array<unsigned char, 2> marks_;
    utility::PixelBox box_;
    std::vector<std::size_t> start_;
    int stretches_ = 0;
};

}  // namespace matting
}  // namespace ostrel

#endif
