// Auto complex: the selection and the opposite status flood the edit's
// neighbourhood along the gradient levels; the selection's side keeps its
// enclosed holes, and Blend discs follow the line where the sides meet.
#include "classification/Segmentation.h"
#include "classification/segmentation/AutoComplexTesting.h"
#include "classification/segmentation/SidesByRank.h"

#include "classification/ReachBox.h"
#include "utility/Convert.h"
#include "utility/Views.h"
#include "watershed/FloodQueue.h"
#include "watershed/RegionTable.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::watershed::BoundaryPair;
using ostrel::watershed::FloodQueue;
using ostrel::watershed::LabelImage;
using ostrel::watershed::LevelImage;
using namespace autocomplex;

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

std::atomic<bool> g_wholeFlood{false};
std::atomic<unsigned long> g_wholeFloods{0};

// The flood's rank of a pair: level, then a shorter plateau run, then a
// shorter path (FloodEntry's order).
struct Rank {
    int level, plateau, steps;
    bool operator==(const Rank& o) const { return level == o.level && plateau == o.plateau && steps == o.steps; }
    bool below(const Rank& o) const {
        if (level != o.level) return level < o.level;
        if (plateau != o.plateau) return plateau > o.plateau;
        return steps > o.steps;
    }
};

// One free area enclosed by the selection, flooded by the rules of the
// whole flood: pairs from the selection around it, and its own pixels
// seeded as other regions when the levels drop below their key. Nothing
// outside the area reaches into it, so it ends the same as in the whole
// flood, unless the selection and another region reach one pixel at the
// same rank: there the whole flood's queue order decides. Returns 1 when
// the selection takes every pixel, 0 when not, -1 on such a tie.
template <class Height>
int enclosedAreaJoins(const std::vector<Point>& area, const blitz::Array<int32_t, 2>& L, int32_t S,
                      blitz::Array<int32_t, 2>& index, Height height, int offset) {
    enum : int8_t { kFree = 0, kSelection = 1, kOther = 2 };
    const int n = int(area.size());
    for (int i = 0; i < n; ++i) index(area[i][0], area[i][1]) = i;
    const std::size_t count = area.size();
    std::vector<int8_t> side(count, kFree);
    std::vector<Rank> rankOf(count);
    std::vector<bool> byPair(count, false);
    struct Pair {
        Rank rank;
        int destination;
        int8_t side;
    };
    auto pairBelow = [](const Pair& a, const Pair& b) { return a.rank.below(b.rank); };
    std::vector<Pair> heap;
    auto push = [&](int8_t from, int to, Rank limit) {
        const int h = height(area[std::size_t(to)]) + offset;
        const Rank r{std::min(limit.level, h), h < limit.level ? 0 : limit.plateau + 1, limit.steps + 1};
        heap.push_back({r, to, from});
        std::push_heap(heap.begin(), heap.end(), pairBelow);
    };
    static const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    // The selection's pairs into the area, pushed when the flood starts.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            const Point q(area[std::size_t(i)][0] + dr[k], area[std::size_t(i)][1] + dc[k]);
            if (L(q[0], q[1]) == S) push(kSelection, i, Rank{height(q), 0, 0});
        }
    auto spread = [&](int from, Rank limit) {
        for (int k = 0; k < 4; ++k) {
            const int r = area[std::size_t(from)][0] + dr[k], c = area[std::size_t(from)][1] + dc[k];
            if (L(r, c) != -1) continue;  // the selection or a wall: no label to give
            const int to = index(r, c);
            if (side[std::size_t(to)] != side[std::size_t(from)]) push(side[std::size_t(from)], to, limit);
        }
    };
    // Seeds by decreasing key, in storage order within a key.
    std::vector<int> candidates(count);
    for (int i = 0; i < n; ++i) candidates[std::size_t(i)] = i;
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        const Point& p = area[std::size_t(a)];
        const Point& q = area[std::size_t(b)];
        const int ka = height(p), kb = height(q);
        if (ka != kb) return ka > kb;
        return p[0] != q[0] ? p[0] < q[0] : p[1] < q[1];
    });
    std::size_t next = 0;
    auto dropLabelled = [&] {
        while (next < candidates.size() && side[std::size_t(candidates[next])] != kFree) ++next;
    };
    for (;;) {
        if (heap.empty() && next == candidates.size()) break;
        while (!heap.empty() &&
               !(next < candidates.size() && height(area[std::size_t(candidates[next])]) > heap.front().rank.level)) {
            std::pop_heap(heap.begin(), heap.end(), pairBelow);
            const Pair top = heap.back();
            heap.pop_back();
            const std::size_t d = std::size_t(top.destination);
            if (side[d] == kFree) {
                side[d] = top.side;
                rankOf[d] = top.rank;
                byPair[d] = true;
                spread(top.destination, top.rank);
            } else if (side[d] != top.side && byPair[d] && rankOf[d] == top.rank) {
                return -1;
            }
            dropLabelled();
        }
        if (next == candidates.size()) continue;
        const int seed = candidates[next];
        side[std::size_t(seed)] = kOther;
        spread(seed, Rank{height(area[std::size_t(seed)]), 0, 0});
        dropLabelled();
    }
    for (int8_t v : side)
        if (v != kSelection) return 0;
    return 1;
}

// With no opposite status near the edit, the flood decides only which
// unselected pixels enclosed by the selection join it (the holes a label
// selection keeps; a painted one keeps none): an area of free pixels joins
// whole or not at all. Labels L as far as that goes: walls 0, the
// selection and the areas joining it S (1), the rest -1. False when the
// whole flood is needed: the opposite status is there, or an area ties.
template <class KindOf, class Height>
bool sidesWithoutFlood(int mode, const PixelBox& T, blitz::Array<int32_t, 2>& L, KindOf kindOf, Height height,
                       int offset, int32_t& S) {
    bool any = false;
    for (int r = T.lower[0]; r <= T.upper[0]; ++r)
        for (int col = T.lower[1]; col <= T.upper[1]; ++col) {
            const Kind kind = kindOf(r, col);
            if (kind == Opposite) return false;
            L(r, col) = kind == Wall ? 0 : kind == Selection ? 1 : -1;
            any = any || kind == Selection;
        }
    S = any ? 1 : -1;
    if (!any || mode == ZE_SELECT_PAINT) return true;

    blitz::Array<int32_t, 2> index = imageOver<int32_t>(grown(T, 1));
    index = -1;
    std::vector<Point> area, joining;
    static const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    for (int r = T.lower[0]; r <= T.upper[0]; ++r)
        for (int col = T.lower[1]; col <= T.upper[1]; ++col) {
            if (L(r, col) != -1 || index(r, col) != -1) continue;
            area.assign(1, Point(r, col));
            index(r, col) = 0;
            bool enclosed = true;
            for (std::size_t i = 0; i < area.size(); ++i)
                for (int k = 0; k < 4; ++k) {
                    const int nr = area[i][0] + dr[k], nc = area[i][1] + dc[k];
                    const int32_t l = L(nr, nc);
                    if (l == 0) enclosed = false;
                    if (l != -1 || index(nr, nc) != -1) continue;
                    index(nr, nc) = 0;
                    area.push_back(Point(nr, nc));
                }
            if (!enclosed) continue;
            const int joins = enclosedAreaJoins(area, L, S, index, height, offset);
            if (joins < 0) return false;
            if (joins) joining.insert(joining.end(), area.begin(), area.end());
        }
    for (const Point& p : joining) L(p[0], p[1]) = S;
    return true;
}

}  // namespace

namespace autocomplextesting {
void forceWholeFlood(bool whole) { g_wholeFlood.store(whole); }
unsigned long wholeFloodsRun() { return g_wholeFloods.load(); }
}  // namespace autocomplextesting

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
    auto height = [&](const Point& p) { return int(src.analysis.gradientLevels(p[0], p[1])[1]); };
    // Bytes the selection did not take are 0 and never belong.
    auto selected = [&](int r, int col) {
        const unsigned char b = edit.editBuffer(r, col);
        return b != 0 && statusEditAllowed(b, c, w);
    };
    auto kindOf = [&](int r, int col) -> Kind {
        const unsigned char a = A(r, col);
        if (a & ostrel::utility::kEdgeOrProtected) return Wall;
        if (selected(r, col)) return Selection;
        if (statusEditAllowed(a, O, edit.editAllowMask)) return Opposite;
        if (!statusEditAllowed(a, edit.editOtherStatus, edit.editAllowMask)) return Wall;
        return Free;
    };

    // L ends with S on the selection and the holes joining it; `meetings`
    // lists where the selection's side touches the opposite side.
    int32_t S = -1;
    Meetings meetings;
    bool decided = false;
    if (!g_wholeFlood.load()) {
        decided = sidesWithoutFlood(edit.editMode, T, L, kindOf, height, offset, S);
        if (!decided) {
            S = -1;
            decided = SidesByRank(T, levels, offset)
                          .decide(edit.editMode, x != 0.0f, kindOf, L, S, meetings, range.subRange(0.1f));
        }
    }
    if (!decided) {
        g_wholeFloods.fetch_add(1);
        meetings.clear();
        L = -1;
        ostrel::utility::fillOutsideBox(L, T, 0);
        S = -1;
        int32_t Q = -1;
        FloodQueue flood(ostrel::utility::viewOf(levels, T), L, regions, offset);
        for (int r = T.lower[0]; r <= T.upper[0]; ++r)
            for (int col = T.lower[1]; col <= T.upper[1]; ++col) {
                const Kind kind = kindOf(r, col);
                int32_t* side = kind == Selection ? &S : kind == Opposite ? &Q : nullptr;
                if (kind == Wall) L(r, col) = 0;
                if (!side) continue;
                if (*side < 0) *side = regions.newLabel();
                L(r, col) = *side;
                flood.pushNeighbours(FloodQueue::Element(flood.graph().elementOf(r, col)), height(Point(r, col)), 0, 0);
            }
        range.report(0.1f);
        if (S < 0) {
            range.report(1.0f);
            return;
        }
        ostrel::watershed::watershedInnerAutoComplex(flood, range.subRange(0.7f));
        const ostrel::watershed::PixelGraph& graph = flood.graph();
        const std::vector<BoundaryPair>& pairs = regions.boundary(S);
        if (Q >= 0)
            for (const BoundaryPair& pair : pairs) {
                const Point d = graph.positionOf(pair.destination);
                if (L(d[0], d[1]) == Q) meetings.emplace_back(graph.positionOf(pair.source), d);
            }
        if (edit.editMode != ZE_SELECT_PAINT) {
            // Unselected pixels of S joined to S's border by unselected
            // pixels go back to -1; what stays of S is the selection and
            // its holes.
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
        }
    } else {
        range.report(0.1f);
        if (S < 0) {
            range.report(1.0f);
            return;
        }
    }

    if (edit.editMode != ZE_SELECT_PAINT) {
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
    // Discs only ever write Blend: the order they come in does not matter.
    for (const auto& meeting : meetings) {
        const int hs = height(meeting.first), hd = height(meeting.second);
        if (hs <= hd) disc(meeting.first);
        if (hs >= hd) disc(meeting.second);
    }
    range.report(0.95f);
    commitEdit(A, &edit.undoStack);
    range.report(1.0f);
}

}  // namespace classification
