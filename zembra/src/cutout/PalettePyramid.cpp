#include "cutout/PalettePyramid.h"

#include "utility/RowBands.h"

#include <algorithm>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::ProgressRange;

namespace {

PixelBox halvedBox(const PixelBox& b) {
    return PixelBox(b.lower[0] / 2, b.lower[1] / 2, b.upper[0] / 2, b.upper[1] / 2);
}

// body(cell) for every cell of the level, rows of cells spread over the
// worker threads; each cell is touched by one thread only.
template <class Types, class Body>
void forEveryCell(PaletteLevel<Types>& level, const Body& body) {
    const PixelBox d = level.domain;
    if (d.isEmpty()) return;
    utility::forRowBands(d, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) {
        for (int i = r0; i <= r1; ++i)
            for (int j = d.lower[1]; j <= d.upper[1]; ++j) body(level.at(i, j));
    });
}

template <class Types, class Body>
void forEveryCellRow(PaletteLevel<Types>& level, const Body& body) {
    const PixelBox d = level.domain;
    if (d.isEmpty()) return;
    utility::forRowBands(d, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) {
        for (int i = r0; i <= r1; ++i) body(i);
    });
}

}  // namespace

// Both builders work on whole rows of the new level's cells on the worker
// threads: a cell gathers its pixels (or children) in the same row-major
// order as a scan of the whole level would, so the result is the same.
template <class Types>
PaletteLevel<Types> buildBaseLevel(const PyramidImage<Types>& image, const SampleSelector& selector) {
    const PixelBox domain = PixelBox::domainOf(image);
    PaletteLevel<Types> level(domain.isEmpty() ? PixelBox::empty() : halvedBox(domain));
    forEveryCellRow<Types>(level, [&](int ci) {
        for (int i = std::max(2 * ci, domain.lower[0]); i <= std::min(2 * ci + 1, domain.upper[0]); ++i)
            for (int j = domain.lower[1]; j <= domain.upper[1]; ++j) {
                if (!selector.selects(i, j)) continue;
                Quadrant<Types>& q = level.at(ci, j / 2);
                if (q.palette.empty()) q.palette.resize(1);
                const utility::Colour<typename Types::Component>& p = image(i, j);
                q.palette[0].members.push_back(typename ColourCluster<Types>::Colour(p[0], p[1], p[2]));
            }
        // Level 0 is never clustered: its one cluster needs the sums and
        // moments of the queries, not the principal axis of a split.
        for (int cj = level.domain.lower[1]; cj <= level.domain.upper[1]; ++cj) {
            Quadrant<Types>& q = level.at(ci, cj);
            if (!q.palette.empty()) q.palette[0].computeMoments();
        }
    });
    return level;
}

template <class Types>
PaletteLevel<Types> buildCoarserLevel(PaletteLevel<Types>& level) {
    const PixelBox d = level.domain;
    PaletteLevel<Types> next(halvedBox(d));
    forEveryCellRow<Types>(next, [&](int pi) {
        for (int i = std::max(2 * pi, d.lower[0]); i <= std::min(2 * pi + 1, d.upper[0]); ++i)
            for (int j = d.lower[1]; j <= d.upper[1]; ++j) {
                Quadrant<Types>& child = level.at(i, j);
                Quadrant<Types>& parent = next.at(pi, j / 2);
                child.parent = &parent;
                if (child.isEmpty()) continue;
                if (parent.palette.empty()) parent.palette.resize(1);
                parent.palette[0].appendMembers(gatherMembers<Types>(child.palette));
            }
        for (int pj = next.domain.lower[1]; pj <= next.domain.upper[1]; ++pj) {
            Quadrant<Types>& q = next.at(pi, pj);
            if (!q.palette.empty()) q.palette[0].computeStatistics();
        }
    });
    return next;
}

template <class Types>
void prepareLevel(PaletteLevel<Types>& level, double t) {
    forEveryCell<Types>(level, [t](Quadrant<Types>& q) {
        if (q.isEmpty()) return;
        preparePalette<Types>(q.palette, t);
    });
}

template <class Types>
void freezeLevel(PaletteLevel<Types>& level) {
    forEveryCell<Types>(level, [](Quadrant<Types>& q) {
        for (ColourCluster<Types>& c : q.palette) c.freeze();
    });
}

template <class Types>
PalettePyramid<Types> buildPalettePyramid(const PyramidImage<Types>& image, const SampleSelector& selector, double t,
                                          ProgressRange range) {
    PalettePyramid<Types> pyramid;
    pyramid.push_back(buildBaseLevel<Types>(image, selector));
    freezeLevel<Types>(pyramid.back());
    float position = 0.5f, step = 0.25f;
    range.report(position);
    while (pyramid.back().domain.area() > 1) {
        PaletteLevel<Types> next = buildCoarserLevel<Types>(pyramid.back());
        prepareLevel<Types>(next, t);
        freezeLevel<Types>(next);
        pyramid.push_back(std::move(next));
        position += step;
        step *= 0.5f;
        range.report(position);
    }
    return pyramid;
}

#define ZEMBRA_PALETTE_PYRAMID(T)                                                                              \
    template PaletteLevel<T> buildBaseLevel<T>(const PyramidImage<T>&, const SampleSelector&);                 \
    template PaletteLevel<T> buildCoarserLevel<T>(PaletteLevel<T>&);                                           \
    template void prepareLevel<T>(PaletteLevel<T>&, double);                                                   \
    template void freezeLevel<T>(PaletteLevel<T>&);                                                            \
    template PalettePyramid<T> buildPalettePyramid<T>(const PyramidImage<T>&, const SampleSelector&, double, \
                                                      ProgressRange);
ZEMBRA_PALETTE_PYRAMID(cbbTypes8)
ZEMBRA_PALETTE_PYRAMID(cbbTypes16)
#undef ZEMBRA_PALETTE_PYRAMID

}  // namespace matting
}  // namespace ostrel
