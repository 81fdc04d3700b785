// Auto complex: the selection and the opposite status flood the edit's
// neighbourhood along the gradient levels; the selection's side keeps its
// enclosed holes, and Blend discs follow the line where the sides meet.
#include "classification/Segmentation.h"

#include "classification/ReachBox.h"
#include "utility/Convert.h"
#include "utility/Views.h"
#include "watershed/FloodQueue.h"
#include "watershed/RegionTable.h"
#include "utility/StatusBits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::watershed::BoundaryPair;
using ostrel::watershed::FloodQueue;
using ostrel::watershed::LabelImage;
using ostrel::watershed::LevelImage;

namespace {

// A dense image over `box`, indexed as the image.
template <class T>
blitz::Array<T, 2> imageOver(const PixelBox& box) {
    blitz::Array<T, 2> a(box.rows(), box.cols());
    a.reindexSelf(box.lower);
    return a;
}

PixelBox grown(const PixelBox& b, int n) {
    return PixelBox(b.lower[0] - n, b.lower[1] - n, b.upper[0] + n, b.upper[1] + n);
}

}  // namespace

void Segmentation::autoComplex(StatusArray& A, ProgressRange range, float x) {
    const unsigned char c = edit.editStatus, w = edit.editWriteMask;
    if ((x == 0.0f && edit.editMode == ZE_SELECT_PAINT) || edit.editBox.isEmpty() ||
        !(c & ostrel::utility::kKeepOrDrop))
        return;
    // Only where the status image has pixels can the edit be committed.
    PixelBox inside = edit.editBox;
    inside.intersect(PixelBox::domainOf(A));
    inside.intersect(imageDomain());
    if (inside.isEmpty()) return;
    edit.editBox = inside;

    const Segmentation& src = labelTarget();
    if (src.analysis.gradientLevels.size() == 0 || src.analysis.gradientLevelsInBox.size() == 0) return;
    const unsigned char O = c == 2 ? 4 : 2;
    // The flood's frame (T grown by 1) must lie inside the level records.
    PixelBox T = grown(edit.editBox, 32);
    T.intersect(imageDomain());
    T.intersect(PixelBox::domainOf(A));
    T.intersect(PixelBox::domainOf(src.analysis.gradientLevelsInBox));
    T.intersect(grown(PixelBox::domainOf(src.analysis.gradientLevels), -1));
    if (T.isEmpty()) return;

    if (edit.editMode == ZE_SELECT_PAINT) {
        blitz::Array<unsigned char, 2> part = ostrel::utility::viewOf(edit.editBuffer, T);
        ostrel::utility::fillOutsideBox(part, edit.editBox, 0);
    }

    // The flood's levels and labels over T and its frame, copied into
    // images of their own: dense rows keep neighbours close, and no label
    // image of the whole picture is made.
    const PixelBox F = grown(T, 1);
    LevelImage levels = imageOver<blitz::TinyVector<unsigned char, 3>>(F);
    const LevelImage& all = src.analysis.gradientLevels;
    if (all.stride(1) == 1) {
        for (int r = F.lower[0]; r <= F.upper[0]; ++r)
            std::memcpy(static_cast<void*>(&levels(r, F.lower[1])), &all(r, F.lower[1]), 3 * std::size_t(F.cols()));
    } else {
        levels = ostrel::utility::viewOf(all, F);
    }
    LabelImage L = imageOver<int32_t>(F);
    L = -1;
    ostrel::watershed::RegionTable regions;
    regions.cap = 3;
    regions.newLabel();  // 0: the walls, starting with the frame
    ostrel::utility::fillOutsideBox(L, T, 0);

    const float tol = src.analysis.analysisSettings.imageTol > 2.0f ? src.analysis.analysisSettings.imageTol : 2.0f;
    const int offset = ostrel::utility::truncateClamp<int>(src.analysis.levelScale * std::log(tol), -(1 << 30), 1 << 30);
    FloodQueue flood(ostrel::utility::viewOf(levels, T), L, regions, offset);
    const ostrel::watershed::PixelGraph& graph = flood.graph();
    auto height = [&](const Point& p) { return int(src.analysis.gradientLevels(p[0], p[1])[1]); };
    // Bytes the selection did not take are 0 and never belong.
    auto selected = [&](int r, int col) {
        const unsigned char b = edit.editBuffer(r, col);
        return b != 0 && statusEditAllowed(b, c, w);
    };

    int32_t S = -1, Q = -1;
    for (int r = T.lower[0]; r <= T.upper[0]; ++r)
        for (int col = T.lower[1]; col <= T.upper[1]; ++col) {
            const unsigned char a = A(r, col);
            int32_t* side = nullptr;
            if (a & ostrel::utility::kEdgeOrProtected)
                L(r, col) = 0;
            else if (selected(r, col))
                side = &S;
            else if (statusEditAllowed(a, O, edit.editAllowMask))
                side = &Q;
            else if (!statusEditAllowed(a, edit.editOtherStatus, edit.editAllowMask))
                L(r, col) = 0;
            if (!side) continue;
            if (*side < 0) *side = regions.newLabel();
            L(r, col) = *side;
            flood.pushNeighbours(FloodQueue::Element(graph.elementOf(r, col)), height(Point(r, col)), 0, 0);
        }
    range.report(0.1f);
    if (S < 0) {
        range.report(1.0f);
        return;
    }
    ostrel::watershed::watershedInnerAutoComplex(flood, range.subRange(0.7f));
    const std::vector<BoundaryPair>& pairs = regions.boundary(S);

    if (edit.editMode != ZE_SELECT_PAINT) {
        // Unselected pixels of S joined to S's border by unselected pixels
        // go back to -1; what stays of S is the selection and its holes.
        std::vector<Point> stack;
        for (const BoundaryPair& pair : pairs) {
            const Point s = graph.positionOf(pair.source);
            if (!selected(s[0], s[1])) stack.push_back(s);
        }
        while (!stack.empty()) {
            const Point p = stack.back();
            stack.pop_back();
            if (L(p[0], p[1]) != S) continue;  // already cleared
            L(p[0], p[1]) = -1;
            const int nr[4] = {p[0], p[0] - 1, p[0] + 1, p[0]};
            const int nc[4] = {p[1] - 1, p[1], p[1], p[1] + 1};
            for (int k = 0; k < 4; ++k)
                if (L(nr[k], nc[k]) == S && !selected(nr[k], nc[k])) stack.push_back(Point(nr[k], nc[k]));
        }
        range.report(0.85f);
        for (int r = T.lower[0]; r <= T.upper[0]; ++r)
            for (int col = T.lower[1]; col <= T.upper[1]; ++col) {
                if (L(r, col) != S) continue;
                // A pixel the selection did not take keeps its own bits
                // outside the write mask, so the undo step is exact.
                unsigned char& b = edit.editBuffer(r, col);
                const unsigned char base = b ? b : A(r, col);
                b = (unsigned char)((c & w) | (base & ~w));
                edit.editBox.extendTo(r, col);
            }
    }
    if (x == 0.0f) {
        commitEdit(A, &edit.undoStack);
        range.report(1.0f);
        return;
    }

    range.report(0.9f);
    const unsigned char M = (unsigned char)(edit.editOtherStatus | O | c);
    const blitz::Array<unsigned char, 2>& scale = src.analysis.edgeScale;
    const PixelBox scaleBox = scale.size() ? PixelBox::domainOf(scale) : PixelBox(1, 0, 0, 0);
    auto disc = [&](const Point& p) {
        const float e = scaleBox.contains(p[0], p[1]) ? 0.5f * float(scale(p[0], p[1])) : 0.0f;
        const float R = e * x + 0.49f;
        // A negative radius spans the box of its absolute value.
        const PixelBox B = reachBox(p, std::llabs(int64_t(ostrel::utility::truncateTo<int>(R))), T);
        const float R2 = R * R;
        for (int r = B.lower[0]; r <= B.upper[0]; ++r)
            for (int col = B.lower[1]; col <= B.upper[1]; ++col) {
                if (!(float(ostrel::utility::squaredDistance(Point(r, col), p)) <= R2)) continue;
                if (!statusEditAllowed(A(r, col), M, edit.editAllowMask)) continue;
                unsigned char& b = edit.editBuffer(r, col);
                const unsigned char base = b ? b : A(r, col);
                b = (unsigned char)((base & ~w) | (ZE_BLEND & w));
                edit.editBox.extendTo(r, col);
            }
    };
    if (Q >= 0) {
        for (const BoundaryPair& pair : pairs) {
            const Point s = graph.positionOf(pair.source), d = graph.positionOf(pair.destination);
            if (L(d[0], d[1]) != Q) continue;
            const int hs = height(s), hd = height(d);
            if (hs <= hd) disc(s);
            if (hs >= hd) disc(d);
        }
    }
    range.report(0.95f);
    commitEdit(A, &edit.undoStack);
    range.report(1.0f);
}

}  // namespace classification
