// Keep samples that look like hair over the background: a keep stroke that
// reaches into the hair paints mixed colours as keep, and a Blend pixel then
// finds its own colour among the keep colours and turns opaque. A band
// between clean sides (a careful stroke, or a trimap's band) has none, and
// its pixels can take the hair's matting as it is; the pixels around such
// samples keep the plain result unless their evidence trusts the hair.
#ifndef ZEMBRA_SRC_CUTOUT_MIXEDKEEPSAMPLES_H
#define ZEMBRA_SRC_CUTOUT_MIXEDKEEPSAMPLES_H

#include "cutout/ColourVector.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

class MixedKeepSamples {
public:
    // Over `region` of the statuses (at their own size); the colour of a
    // status pixel is that of the input pixel at its middle, `scale` input
    // pixels to each status pixel along each axis. `unit` is one 8-bit
    // step of the input's channels. The walks over the samples run on
    // `threads` worker threads, with the same result at any count.
    template <class T>
    MixedKeepSamples(const blitz::Array<utility::Colour<T>, 2>& input,
                     const blitz::Array<unsigned char, 2>& statuses, const utility::PixelBox& region,
                     const Float2& scale, float unit, int threads);

    // Whether status pixel (r, c) lies within reach of a mixed keep sample.
    bool near(int r, int c) const {
        if (marked_ == 0 || !region_.contains(r, c)) return false;
        for (const Scale& s : scales_) {
            if (s.reached.empty()) continue;
            const int i = (r - region_.lower[0]) / s.block, j = (c - region_.lower[1]) / s.block;
            if (s.reached[std::size_t(i) * std::size_t(s.cols) + std::size_t(j)]) return true;
        }
        return false;
    }
    // How far the point (y, x) of the statuses (status pixel (r, c) spans
    // [r, r + 1) x [c, c + 1)) lies within reach: each block's answer, 0 or
    // 1, taken between the centres of the four blocks around the point in
    // proportion to its nearness (bilinear), the largest over the reaches.
    // A block's edge then draws no straight line through the hair: the
    // pixels beside it take the blocks across it in part.
    float reachShare(float y, float x) const;
    // Whether reachShare is above 0 anywhere in status pixel (r, c): a
    // block within reach lies next to its block or is its block.
    bool nearAtAll(int r, int c) const;
    bool any() const { return marked_ > 0; }
    // How many blocks hold a marked keep sample, over all reaches.
    std::int64_t marked() const { return marked_; }

    // The reach, in input pixels, of a mixed sample over the Blend pixels
    // around it: the band's error lies up to some 128 pixels from both
    // painted sides, and a stroke's mixing is seldom marked all along it.
    // A sample deeper than 32 pixels inside the keep edge counts only
    // within this reach of one at the edge.
    static constexpr float kReach = 256.0f;
    // The samples are looked for at this many reaches, each twice the one
    // before (every distance of the search with it): a brush of one size on
    // screen spills over more pixels of a larger picture, so the search
    // assumes no one width of the spill.
    static constexpr int kReaches = 4;

private:
    // The constructor's search, phase by phase (MixedKeepSamples.cpp).
    template <class T>
    class Search;
    struct Scale {
        int block = 1, rows = 0, cols = 0;
        // Per block, whether it lies within reach; empty where nothing was marked.
        std::vector<unsigned char> reached;
    };
    utility::PixelBox region_;
    std::vector<Scale> scales_;
    std::int64_t marked_ = 0;
};

// How far output pixel (r, c), a Blend pixel, keeps the plain result's
// checks rather than taking the hair's matting as it is: 1 within reach of
// `mixed` (or `everywhere`), 0 beyond it or without any, in between across
// the reached blocks' edges (reachShare); `scale` output pixels to each
// status pixel. `plainRead`: the plain result and the evidence are there
// for every pixel to matte, so the opacity pass may check one beyond the
// reach too.
struct CheckedShare {
    const MixedKeepSamples* mixed = nullptr;
    bool everywhere = false;
    Float2 scale;
    bool plainRead = false;
    float operator()(int r, int c) const {
        if (everywhere) return 1.0f;
        if (!mixed) return 0.0f;
        return mixed->reachShare((float(r) + 0.5f) / scale[0], (float(c) + 0.5f) / scale[1]);
    }
};

}  // namespace matting
}  // namespace ostrel

#endif
