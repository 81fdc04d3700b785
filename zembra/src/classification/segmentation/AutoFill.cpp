// Auto fill: the free pixels take the status opposite to the marked one, and
// discs of Blend, as wide as the local edge scale, follow the border
// between marked and free pixels.
#include "classification/Segmentation.h"

#include "classification/ReachBox.h"

#include "utility/Convert.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::kBaseStatusBits;
using ostrel::utility::kEdgeOrProtected;
using ostrel::utility::kKeepOrDrop;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;

namespace {

// Counts of forced-edge or protected pixels over any box of `S`, from a
// table of prefix sums. Unsigned wrapping keeps the differences exact.
class WallCounts {
public:
    // The first pass stops at the first wall found. With none the table stays empty, which any()
    // takes as "no walls", and no memory is spent.
    WallCounts(const StatusArray& A, const PixelBox& S) : S_(S), stride_(size_t(S.cols()) + 1) {
        bool any = false;
        for (int r = S.lower[0]; r <= S.upper[0] && !any; ++r)
            for (int c = S.lower[1]; c <= S.upper[1]; ++c)
                if (A(r, c) & kEdgeOrProtected) {
                    any = true;
                    break;
                }
        if (!any) return;
        // Entry (r, c) counts the walls in the first r rows and c columns. The extra zero row and
        // column let boxes touching the edge of S need no special case.
        sums_.assign(stride_ * (size_t(S.rows()) + 1), 0u);
        for (int r = 0; r < S.rows(); ++r) {
            uint32_t row = 0;
            for (int c = 0; c < S.cols(); ++c) {
                row += (A(S.lower[0] + r, S.lower[1] + c) & kEdgeOrProtected) ? 1u : 0u;
                at(r + 1, c + 1) = at(r, c + 1) + row;
            }
        }
    }

    // Whether `b` (inside S) holds a forced-edge or protected pixel.
    bool any(const PixelBox& b) const {
        if (sums_.empty()) return false;
        const int r0 = b.lower[0] - S_.lower[0], r1 = b.upper[0] - S_.lower[0] + 1;
        const int c0 = b.lower[1] - S_.lower[1], c1 = b.upper[1] - S_.lower[1] + 1;
        // The strips above and left of the box are subtracted and their shared corner added back.
        // For rows and columns 1 to 2, counted from the corner of S, this is at(3,3) - at(1,3) -
        // at(3,1) + at(1,1).
        return at(r1, c1) - at(r0, c1) - at(r1, c0) + at(r0, c0) != 0;
    }

private:
    uint32_t& at(int r, int c) { return sums_[size_t(r) * stride_ + size_t(c)]; }
    uint32_t at(int r, int c) const { return sums_[size_t(r) * stride_ + size_t(c)]; }

    PixelBox S_;
    size_t stride_;
    std::vector<uint32_t> sums_;
};

}  // namespace

// Plans the whole edit in the edit buffer while A stays unchanged, so the boundary scan, the discs
// and the fill all judge the same old status; only commitEdit writes A. Without a keep or drop bit
// in `marked` it returns before touching the edit state.
void Segmentation::autoFillRegion(StatusArray& A, const std::optional<PixelBox>& region, unsigned char marked,
                                  float factor, UndoStack* stack, ProgressRange range) {
    if (!(marked & kKeepOrDrop)) return;
    PixelBox S = PixelBox::domainOf(A);
    S.intersect(imageDomain());
    if (region) S.intersect(*region);
    if (S.isEmpty()) return;
    // Marked drop gives keep, and marked keep gives drop unless a forced-edge or protected bit is
    // set as well. With both keep and drop marked, drop is the fill.
    const unsigned char F = ((marked & ZE_KEEP) && !(marked & kEdgeOrProtected)) ? ZE_DROP : ZE_KEEP;

    makeEditBoxEmpty();
    edit.editStatus = F;
    edit.editMode = ZE_SELECT_PAINT;
    edit.editWriteMask = 15;
    edit.editOtherStatus = 7;
    edit.editAllowMask = 63;
    // Old bytes must go, because commitEdit writes every nonzero byte in the edit box and the fill
    // below takes 0 to mean that no disc came here.
    blitz::Array<unsigned char, 2> buffer = ostrel::utility::viewOf(edit.editBuffer, S);
    buffer = 0;
    edit.editBox = S;

    // A forced-edge or protected pixel counts as marked only when `marked` carries that same bit.
    auto isMarked = [marked](unsigned char s) {
        return (s & marked & kBaseStatusBits) && (!(s & ZE_FORCED_EDGE) || (marked & ZE_FORCED_EDGE)) &&
               (!(s & ZE_PROTECTED) || (marked & ZE_PROTECTED));
    };
    auto isFree = [](unsigned char s) { return (s & ZE_UNASSIGNED) && !(s & kEdgeOrProtected); };
    // Rows in bands; each band lists its boundary pixels in scan order and
    // the lists joined in band order are the scan's order.
    const ptrdiff_t rowStep = A.stride(0), colStep = A.stride(1);
    // Each band appends to its own list, so the threads share no container and need no lock.
    std::vector<std::vector<Point>> bandBoundary(size_t(ostrel::utility::rowBandCount(S)));
    ostrel::utility::forRowBands(S, threads, ProgressRange(), 0.0f, 1.0f, [&](int band, int r0, int r1) {
        std::vector<Point>& cells = bandBoundary[size_t(band)];
        for (int r = r0; r <= r1; ++r) {
            const unsigned char* a = &A(r, S.lower[1]);
            for (int c = S.lower[1]; c <= S.upper[1]; ++c, a += colStep) {
                // The limits of S are tested before each read, so no neighbour outside S is
                // touched. Neighbours in another band may be read because nothing writes A during
                // the scan.
                auto anyNeighbour = [&](auto test) {
                    return (r > S.lower[0] && test(a[-rowStep])) || (c > S.lower[1] && test(a[-colStep])) ||
                           (r < S.upper[0] && test(a[rowStep])) || (c < S.upper[1] && test(a[colStep]));
                };
                const unsigned char s = *a;
                if ((isMarked(s) && anyNeighbour(isFree)) || (isFree(s) && anyNeighbour(isMarked)))
                    cells.push_back(Point(r, c));
            }
        }
    });
    std::vector<Point> boundary;
    for (const std::vector<Point>& cells : bandBoundary) boundary.insert(boundary.end(), cells.begin(), cells.end());

    // Bits outside the base status are copied from the status, so that the
    // undo step restores them exactly.
    if (factor != 0.0f && !boundary.empty()) {
        const WallCounts walls(A, S);
        const blitz::Array<unsigned char, 2>& scale = labelTarget().analysis.edgeScale;
        const PixelBox scaleBox = scale.size() ? PixelBox::domainOf(scale) : PixelBox(1, 0, 0, 0);
        for (const Point& p : boundary) {
            // The scale value is used as a width, halved to a radius. A value of 6 with factor 1
            // gives R = 3.49 and R2 of about 12.18: an offset of (3, 1) is inside, (3, 2) is not.
            // Where there is no scale, R is 0.49 and the disc is the pixel itself.
            const float e = scaleBox.contains(p[0], p[1]) ? 0.5f * float(scale(p[0], p[1])) : 0.0f;
            const float R = e * factor + 0.49f;
            const PixelBox B = reachBox(p, int64_t(ostrel::utility::truncateTo<int>(R)) + 1, S);
            // One wall anywhere in the box drops the whole disc, even if it lies in a corner
            // outside the circle.
            if (B.isEmpty() || walls.any(B)) continue;
            const float R2 = R * R;
            for (int r = B.lower[0]; r <= B.upper[0]; ++r)
                for (int c = B.lower[1]; c <= B.upper[1]; ++c) {
                    const unsigned char s = A(r, c);
                    // Keep and drop pixels can turn to Blend too, so the band covers both sides of
                    // the border. The test reads A, not the buffer, so overlapping discs write the
                    // same byte in whatever order they come.
                    if (!(s & (ZE_UNASSIGNED | kKeepOrDrop)) || (s & kEdgeOrProtected)) continue;
                    if (float(ostrel::utility::squaredDistance(Point(r, c), p)) <= R2)
                        edit.editBuffer(r, c) = (unsigned char)((s & ~kBaseStatusBits) | ZE_BLEND);
                }
        }
    }

    const ptrdiff_t editStep = edit.editBuffer.stride(1);
    // Runs after the discs, so that their Blend bytes are kept and only free pixels still at 0
    // take the fill status. With factor 0 there are no discs and every free pixel in S takes it.
    ostrel::utility::forRowBands(S, threads, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const unsigned char* a = &A(r, S.lower[1]);
            unsigned char* e = &edit.editBuffer(r, S.lower[1]);
            for (int c = S.lower[1]; c <= S.upper[1]; ++c, a += colStep, e += editStep)
                if (isFree(*a) && *e == 0) *e = (unsigned char)((*a & ~kBaseStatusBits) | F);
        }
    });
    range.report(0.8f);
    // The edit box is all of S, so the undo step and the pending change span S even when few
    // pixels change.
    commitEdit(A, stack);
    range.report(1.0f);
}

}  // namespace classification
