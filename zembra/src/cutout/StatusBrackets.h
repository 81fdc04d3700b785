// The statuses as the output pixels of a matte stage's box read them: each
// output row and column lies between two status rows and columns (its
// bracket), and takes their shares by bilinear weights, or the nearest
// status alone where only one answer will do. The stage's passes
// (WantedPixels, HairOpacity) read the statuses only through these.
#ifndef ZEMBRA_SRC_CUTOUT_STATUSBRACKETS_H
#define ZEMBRA_SRC_CUTOUT_STATUSBRACKETS_H

#include "cutout/ColourVector.h"
#include "utility/PixelBox.h"
#include "zembra.h"

#include <blitz/array.h>

#include <cstddef>
#include <vector>

namespace ostrel {
namespace matting {

class StatusBrackets {
public:
    struct Bracket {
        int lower;  // the lower mapping
        int i0, i1;
        float w0, w1;
        int nearest;
    };
    // The two status rows and weights of row r's bracket, found once per row.
    struct StatusRows {
        const unsigned char* row[2];
        std::ptrdiff_t step;
        float w[2];
    };

    StatusBrackets() = default;
    // The brackets of `box` (output pixels), `scale` output pixels to each
    // status pixel of `region`, over `statuses` at their own size (a view
    // of the caller's, read only).
    StatusBrackets(const blitz::Array<unsigned char, 2>& statuses, const utility::PixelBox& region,
                   const Float2& scale, const utility::PixelBox& box);
    // A copy reads the same statuses (blitz's own assignment would copy
    // their values instead).
    StatusBrackets(const StatusBrackets&) = default;
    StatusBrackets& operator=(const StatusBrackets& other) {
        statuses_.reference(other.statuses_);
        box_ = other.box_;
        rows_ = other.rows_;
        cols_ = other.cols_;
        return *this;
    }

    const utility::PixelBox& box() const { return box_; }
    const blitz::Array<unsigned char, 2>& statuses() const { return statuses_; }
    const Bracket& row(int r) const { return rows_[std::size_t(r - box_.lower[0])]; }
    const Bracket& col(int c) const { return cols_[std::size_t(c - box_.lower[1])]; }

    static bool pending(unsigned char s) { return (s & ZE_MASK_PENDING) != 0 && (s & ZE_MASK_DONE) == 0; }
    static bool unpainted(unsigned char s) { return (s & (ZE_KEEP | ZE_DROP | ZE_BLEND)) == 0; }

    unsigned char lowerStatus(int r, int c) const { return statuses_(row(r).lower, col(c).lower); }
    unsigned char nearestStatus(int r, int c) const { return statuses_(row(r).nearest, col(c).nearest); }
    // Whether the stage writes output pixel (r, c): by its nearest status,
    // as the mask core decides which pixels the matting has settled. By
    // the lower status, the first output rows and columns of a patch's
    // status pixel (left of and above its centre) would fall to neither.
    bool toMatte(int r, int c) const { return pending(nearestStatus(r, c)); }

    StatusRows statusRows(int r) const;
    // lowerStatus(r, c) for the StatusRows of row r: the lower mapping is
    // the first of each bracket.
    unsigned char lowerStatus(const StatusRows& rows, int c) const {
        return rows.row[0][std::ptrdiff_t(col(c).i0) * rows.step];
    }
    // Whether each column's bracket weighs one status column alone, its
    // nearest, each the next one's (the box at the statuses' own size).
    bool plainColumns() const;
    // The keep and drop shares K and D of output pixel (r, c), row r's
    // StatusRows given.
    void keepDropShares(const StatusRows& rows, int c, float& K, float& D) const;
    // The neighbour whose background the keep pixel (r, c) takes at the keep
    // edge, false when (r, c) is no keep pixel or all its neighbours are.
    bool keepEdgeNeighbour(int r, int c, utility::Point& n) const;

    // The output pixels of status `region`, `scale` output pixels to each
    // status pixel, clipped to `domain` (empty where none lie in it).
    static utility::PixelBox outputBox(const utility::PixelBox& region, const Float2& scale,
                                       const utility::PixelBox& domain);
    // Rows per band for the passes over a box, and the count of bands.
    static int bandRows(const utility::PixelBox& box, int threads);
    static int bandCount(const utility::PixelBox& box, int rows);

private:
    blitz::Array<unsigned char, 2> statuses_;
    utility::PixelBox box_;
    std::vector<Bracket> rows_, cols_;
};

}  // namespace matting
}  // namespace ostrel

#endif
