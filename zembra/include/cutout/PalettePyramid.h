// Quadtree pyramids of colour palettes of the keep (or drop) pixels of the
// region being matted: level 0 holds the raw colours of 2x2 pixels, every
// further level the clustered colours of four cells below, up to one cell.
#ifndef ZEMBRA_CUTOUT_PALETTEPYRAMID_H
#define ZEMBRA_CUTOUT_PALETTEPYRAMID_H

#include "cutout/ColourCluster.h"
#include "utility/Colour.h"
#include "utility/Convert.h"
#include "utility/DefaultInit.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "utility/StatusBits.h"
#include "zembra.h"

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

// One bit per pixel of a domain: a byte mask of a 12 MP image would take
// 12 MB where the matting's memory peaks.
class PixelBits {
public:
    PixelBits() = default;
    // Set where `bytes` is non-zero, over its domain, in bands of rows on
    // `threads` threads.
    explicit PixelBits(const blitz::Array<unsigned char, 2>& bytes, int threads = 1);
    bool operator()(int i, int j) const {
        const int x = j - domain_.lower[1];
        return (row(i)[x >> 6] >> (x & 63)) & 1u;
    }
    // Row i's words: bit (j - domain().lower[1]) of the row is pixel j.
    const std::uint64_t* row(int i) const {
        return bits_.data() + std::size_t(i - domain_.lower[0]) * words_;
    }
    const utility::PixelBox& domain() const { return domain_; }
    void release() {
        std::vector<std::uint64_t>().swap(bits_);
        domain_ = utility::PixelBox();
    }

private:
    utility::PixelBox domain_;
    std::size_t words_ = 0;  // per row
    std::vector<std::uint64_t> bits_;
};

// Which image pixels are sampled: those whose status pixel carries
// ZE_MASK_PENDING and `statusBit`, less those set in `leftOut` (image
// coordinates, its domain the image's) where it is given.
struct SampleSelector {
    const blitz::Array<unsigned char, 2>* status;
    float rowFactor;     // 1 / row scale from status to image coordinates
    float columnFactor;  // 1 / column scale
    int statusBit;
    const PixelBits* leftOut = nullptr;

    bool selects(int i, int j) const {
        const int r = utility::truncateTo<int>(float(i) * rowFactor);
        const int c = utility::truncateTo<int>(float(j) * columnFactor);
        const blitz::Array<unsigned char, 2>& s = *status;
        if (r < s.lbound(0) || r > s.ubound(0) || c < s.lbound(1) || c > s.ubound(1)) return false;
        const int v = s(r, c);
        return (v & ZE_MASK_PENDING) != 0 && (v & statusBit) != 0 && !(leftOut && (*leftOut)(i, j));
    }
};

// SampleSelector::selects with the status row of each image row and the
// status column of each image column of `domain` found once.
class SelectorMap {
public:
    // One image row: selects(j) is selector.selects(i, j).
    class Row {
    public:
        explicit operator bool() const { return status_ != nullptr; }
        bool selects(int j) const {
            const std::ptrdiff_t c = columns_[j];
            if (c == outside) return false;
            const int v = status_[c];
            if ((v & ZE_MASK_PENDING) == 0 || (v & bit_) == 0) return false;
            if (!leftOut_) return true;
            const int x = j - leftOutColumn_;
            return !((leftOut_[x >> 6] >> (x & 63)) & 1u);
        }

    private:
        friend class SelectorMap;
        const unsigned char* status_ = nullptr;  // the status row, at column 0
        const std::ptrdiff_t* columns_ = nullptr;  // by image column
        int bit_ = 0;
        const std::uint64_t* leftOut_ = nullptr;  // the row of leftOut
        int leftOutColumn_ = 0;                   // its first column
    };

    SelectorMap(const SampleSelector& selector, const utility::PixelBox& domain);
    // Valid for the rows of `domain`; false when its status row is outside.
    Row row(int i) const {
        Row r;
        const std::ptrdiff_t at = rows_[std::size_t(i - domain.lower[0])];
        if (at == outside) return r;
        r.status_ = zero_ + at;
        r.columns_ = columns_.data() - domain.lower[1];
        r.bit_ = bit_;
        if (leftOut_) {
            r.leftOut_ = leftOut_->row(i);
            r.leftOutColumn_ = leftOut_->domain().lower[1];
        }
        return r;
    }

    utility::PixelBox domain;

private:
    static constexpr std::ptrdiff_t outside = PTRDIFF_MIN;
    const unsigned char* zero_;  // the status at (0, 0)
    std::vector<std::ptrdiff_t> rows_, columns_;  // element offsets from zero_
    int bit_;
    const PixelBits* leftOut_;
};

template <class Types>
class PaletteLevel;

// One cell's palette as the estimate reads it: its clusters in palette
// order, each with its representative colour, members and the members'
// affinities. Clusters without members are left out, so a cell without
// samples has no cluster. A view into its level.
template <class Types>
class Quadrant {
public:
    typedef typename ColourCluster<Types>::Colour Colour;

    Quadrant() = default;
    Quadrant(const PaletteLevel<Types>* level, std::uint32_t begin, std::uint32_t end)
        : level_(level), begin_(begin), end_(end) {}

    bool isEmpty() const { return begin_ == end_; }
    int clusterCount() const { return int(end_ - begin_); }
    // Where the cell's clusters begin in its level: tells the non-empty
    // cells of one level apart.
    std::uint32_t firstCluster() const { return begin_; }
    std::size_t clusterSize(int k) const;
    const Colour& representative(int k) const;
    const Colour& member(int k, std::size_t a) const;
    double memberAffinity(int k, std::size_t a) const;

private:
    const PaletteLevel<Types>* level_ = nullptr;
    std::uint32_t begin_ = 0, end_ = 0;
};

// One level, frozen: every cell's clusters in flat arrays. The parent of
// cell (i, j) is cell (i / 2, j / 2) of the next level.
template <class Types>
class PaletteLevel {
public:
    typedef typename ColourCluster<Types>::Colour Colour;
    struct Cluster {
        Colour representative;
        std::uint32_t first;  // its members are [first, first + count)
        std::uint32_t count;
    };

    utility::PixelBox domain;              // cell indices
    // Sized, then filled in row bands by the workers: not zeroed first.
    utility::UninitVector<std::uint32_t> cellStart;  // a cell's first cluster; one entry more than cells
    utility::UninitVector<Cluster> clusters;
    utility::UninitVector<Colour> members;
    utility::UninitVector<double> affinities;  // per member

    Quadrant<Types> at(int i, int j) const {
        const std::size_t k =
            std::size_t(i - domain.lower[0]) * std::size_t(domain.cols()) + std::size_t(j - domain.lower[1]);
        return Quadrant<Types>(this, cellStart[k], cellStart[k + 1]);
    }
};

template <class Types>
std::size_t Quadrant<Types>::clusterSize(int k) const {
    return level_->clusters[begin_ + std::uint32_t(k)].count;
}
template <class Types>
const typename Quadrant<Types>::Colour& Quadrant<Types>::representative(int k) const {
    return level_->clusters[begin_ + std::uint32_t(k)].representative;
}
template <class Types>
const typename Quadrant<Types>::Colour& Quadrant<Types>::member(int k, std::size_t a) const {
    return level_->members[level_->clusters[begin_ + std::uint32_t(k)].first + a];
}
template <class Types>
double Quadrant<Types>::memberAffinity(int k, std::size_t a) const {
    return level_->affinities[level_->clusters[begin_ + std::uint32_t(k)].first + a];
}

// Level 0 first; the last level has one cell. Read-only once built, so the
// per-pixel estimates may share it between threads.
template <class Types>
using PalettePyramid = std::vector<PaletteLevel<Types>>;

// From this level up (cells of 32 pixels and more) a pixel reads the cell
// its place falls in when moved by a part of a cell: next to a cell's edge
// the pixels take turns with the cell across it, so that a change of
// palette draws no straight line (seams every 128 rows, square holes in
// the hair). A finer cell holds the pixel's own neighbourhood and stays.
// These levels keep every cell when the pyramid is built for some pixels.
constexpr int kFirstShiftedLevel = 4;

template <class Types>
using PyramidImage = blitz::Array<utility::Colour<typename Types::Component>, 2>;

// Level 0: each cell one cluster of its sampled pixels, in scan order.
template <class Types>
PaletteLevel<Types> buildBaseLevel(const PyramidImage<Types>& image, const SampleSelector& selector, int threads);

// The next level: each cell one cluster of the members of its four cells
// below (in scan order, each cell's clusters in palette order), clustered
// with threshold t. Both builders work on a pool of `threads`.
template <class Types>
PaletteLevel<Types> buildCoarserLevel(const PaletteLevel<Types>& level, double t, int threads);

// The whole pyramid over the image's domain. Reports 0.5, 0.75, 0.875, ...
// of `range`. With `read` (non-zero at the pixels, in image coordinates,
// whose chains will be read), a cell below the top whose block holds none
// of them is left empty once the level above is built: nothing reads it,
// and the lower levels hold most of the members.
template <class Types>
PalettePyramid<Types> buildPalettePyramid(const PyramidImage<Types>& image, const SampleSelector& selector, double t,
                                          int threads, utility::ProgressRange range,
                                          const blitz::Array<unsigned char, 2>* read = nullptr);

}  // namespace matting
}  // namespace ostrel

#endif
