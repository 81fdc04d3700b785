// Quadtree pyramids of colour palettes of the keep (or drop) pixels of the
// region being matted: level 0 holds the raw colours of 2x2 pixels, every
// further level the clustered colours of four cells below, up to one cell.
#ifndef ZEMBRA_CUTOUT_PALETTEPYRAMID_H
#define ZEMBRA_CUTOUT_PALETTEPYRAMID_H

#include "cutout/ColourCluster.h"
#include "utility/Colour.h"
#include "utility/Convert.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <deque>
#include <vector>

namespace ostrel {
namespace matting {

// Which image pixels are sampled: those whose status pixel carries bit 128
// and `statusBit`.
struct SampleSelector {
    const blitz::Array<unsigned char, 2>* status;
    float rowFactor;     // 1 / row scale from status to image coordinates
    float columnFactor;  // 1 / column scale
    int statusBit;

    bool selects(int i, int j) const {
        const int r = utility::truncateTo<int>(float(i) * rowFactor);
        const int c = utility::truncateTo<int>(float(j) * columnFactor);
        const blitz::Array<unsigned char, 2>& s = *status;
        if (r < s.lbound(0) || r > s.ubound(0) || c < s.lbound(1) || c > s.ubound(1)) return false;
        const int v = s(r, c);
        return (v & 128) != 0 && (v & statusBit) != 0;
    }
};

// One cell. An empty palette stands for the single empty cluster a new cell
// starts with: neither holds a colour, and it saves the cluster's memory on
// the many cells without samples.
template <class Types>
struct Quadrant {
    ColourPalette<Types> palette;
    const Quadrant* parent = nullptr;

    bool isEmpty() const { return paletteMemberCount<Types>(palette) == 0; }
};

template <class Types>
struct PaletteLevel {
    utility::PixelBox domain;  // cell indices
    std::vector<Quadrant<Types>> cells;

    explicit PaletteLevel(const utility::PixelBox& d)
        : domain(d), cells(std::size_t(d.isEmpty() ? 0 : d.area())) {}
    Quadrant<Types>& at(int i, int j) {
        return cells[std::size_t(i - domain.lower[0]) * std::size_t(domain.cols()) + std::size_t(j - domain.lower[1])];
    }
    const Quadrant<Types>& at(int i, int j) const { return const_cast<PaletteLevel*>(this)->at(i, j); }
};

// Level 0 first; the last level has one cell. Read-only once built, so the
// per-pixel estimates may share it between threads. A deque, because the
// cells' parent links must survive appending a level.
template <class Types>
using PalettePyramid = std::deque<PaletteLevel<Types>>;

template <class Types>
using PyramidImage = blitz::Array<utility::Colour<typename Types::Component>, 2>;

template <class Types>
PaletteLevel<Types> buildBaseLevel(const PyramidImage<Types>& image, const SampleSelector& selector);

template <class Types>
PaletteLevel<Types> buildCoarserLevel(PaletteLevel<Types>& level);

// Clusters every non-empty palette with threshold t, on the worker threads.
template <class Types>
void prepareLevel(PaletteLevel<Types>& level, double t);

// Computes the query values of every cluster of the level (ColourCluster::freeze).
template <class Types>
void freezeLevel(PaletteLevel<Types>& level);

// The whole pyramid over the image's domain, every cluster frozen. Reports
// 0.5, 0.75, 0.875, ... of `range`.
template <class Types>
PalettePyramid<Types> buildPalettePyramid(const PyramidImage<Types>& image, const SampleSelector& selector, double t,
                                          utility::ProgressRange range);

}  // namespace matting
}  // namespace ostrel

#endif
