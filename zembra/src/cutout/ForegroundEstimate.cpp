#include "cutout/ForegroundEstimate.h"

#include "PairScan.h"
#include "cutout/PairFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ostrel {
namespace matting {

namespace {

const float kNoScore = -3.4028235e38f;

template <class C>
RealColour realOf(const utility::Vec<C, 3>& x) {
    return RealColour{{double(x[0]), double(x[1]), double(x[2])}};
}

// A palette of clusters, read through the same calls as a pyramid cell.
template <class Types>
struct ListPalette {
    const ColourPalette<Types>& p;
    int clusterCount() const { return int(p.size()); }
    std::size_t clusterSize(int k) const { return p[std::size_t(k)].size(); }
    const typename ColourCluster<Types>::Colour& representative(int k) const {
        return p[std::size_t(k)].representative();
    }
    const typename ColourCluster<Types>::Colour& member(int k, std::size_t a) const {
        return p[std::size_t(k)].members[a];
    }
    double memberAffinity(int k, std::size_t a) const { return p[std::size_t(k)].memberAffinity(a); }
};

template <class Types, class P>
ColourPair plainScan(const P& fg, const P& bg, const RealColour& X) {
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    float s1 = kNoScore;
    int cf = -1, cb = -1;
    for (int f = 0; f < fg.clusterCount(); ++f) {
        if (fg.clusterSize(f) == 0) continue;
        const RealColour F = realOf(fg.representative(f));
        for (int g = 0; g < bg.clusterCount(); ++g) {
            if (bg.clusterSize(g) == 0) continue;
            const float score = pairFitScoreOnly(F, realOf(bg.representative(g)), X);
            if (score > s1) {
                s1 = score;
                cf = f;
                cb = g;
            }
        }
    }
    if (cf < 0) return best;
    float s2 = kNoScore;
    for (std::size_t a = 0; a < fg.clusterSize(cf); ++a) {
        const RealColour x = realOf(fg.member(cf, a));
        const double ax = fg.memberAffinity(cf, a);
        for (std::size_t b = 0; b < bg.clusterSize(cb); ++b) {
            const RealColour y = realOf(bg.member(cb, b));
            const float total = float((double(pairFitScoreOnly(x, y, X)) + ax) + bg.memberAffinity(cb, b));
            if (total > s2) {
                s2 = total;
                best.F = x;
                best.B = y;
                best.recorded = true;
            }
        }
    }
    best.score = s2;
    return best;
}

// The move of pixel (row, column) on the shifted levels: two steps of 2
// bits, 0..3 standing for -3/8, -1/8, 1/8 and 3/8 of a cell, so that the
// share of pixels reading the cell across an edge falls from half at the
// edge to none half a cell away. A hash of the place: the same bytes
// whatever the order or threads, and single pixels rather than blocks
// where two cells disagree, which the 3 x 3 medians of the pairs thin out.
inline int shiftCode(int row, int column) {
    std::uint64_t h =
        (std::uint64_t(std::uint32_t(row)) << 32 | std::uint32_t(column)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return int(h & 15);
}

// v / 2^shift rounded down, negative v included (a move can leave the box).
inline std::int64_t floorShift(std::int64_t v, int shift) {
    return v >= 0 ? v >> shift : -((-v + (std::int64_t(1) << shift) - 1) >> shift);
}

// The index, within [lo, hi], of the cell 2^shift wide that `centre` falls
// in once moved by 2 * step - 3 parts of 2^part (step 0 .. 3).
inline int movedCell(int centre, int step, int part, int shift, int lo, int hi) {
    const std::int64_t moved = std::int64_t(centre) + std::int64_t(2 * step - 3) * (std::int64_t(1) << part);
    return int(std::clamp<std::int64_t>(floorShift(moved, shift), lo, hi));
}

// The cell index along one axis that `place` moved by `step` falls in at a
// shifted level, within [lo, hi]. The place moved is the middle of the
// pixel's cell one level below the shifted ones: the cells a pixel reads
// then follow from its first cells below that level and its own move,
// which is what the estimate cache's key holds.
inline int shiftedIndex(int place, int step, int level, int lo, int hi) {
    const int shift = level + 1;
    // An eighth of a cell is whole from level 2 up.
    return movedCell((place >> kFirstShiftedLevel << kFirstShiftedLevel) + (1 << (kFirstShiftedLevel - 1)), step,
                     shift - 3, shift, lo, hi);
}

// The same near a cell's edge only (NearEnough::nearEdges): the middle of
// the pixel's 4-pixel cell moved by the first shifted level's parts of a
// cell on every shifted level, so that the share reading the cell across
// an edge falls from half at the edge to none 12 pixels in. The cells read
// then follow from the pixel's 4-pixel cell and its move.
inline int nearEdgeIndex(int place, int step, int level, int lo, int hi) {
    return movedCell((place >> 2 << 2) + 2, step, kFirstShiftedLevel + 1 - 3, level + 1, lo, hi);
}

// How a chain reads the shifted levels.
enum class Move { OwnCells, ByPartOfCell, NearEdges };

// Where pixel (row, column), moved near the edges by `code`, lands among
// the nine cells of the first shifted level around its own (4 its own, 0
// the one above and left of it): its chain above that level is the chain
// of that cell, below it its own.
inline int nearEdgeNeighbour(int row, int column, int code) {
    const int shift = kFirstShiftedLevel + 1;
    auto step = [shift](int place, int move) {
        const std::int64_t own = floorShift(place, shift);
        return int(nearEdgeIndex(place, move, kFirstShiftedLevel, INT_MIN, INT_MAX) - own) + 1;
    };
    return 3 * step(row, code & 3) + step(column, code >> 2);
}

template <class Types>
inline Quadrant<Types> shiftedCell(const PaletteLevel<Types>& level, int row, int column, int index, int code,
                                   Move move) {
    const utility::PixelBox& d = level.domain;
    if (move == Move::NearEdges)
        return level.at(nearEdgeIndex(row, code & 3, index, d.lower[0], d.upper[0]),
                        nearEdgeIndex(column, code >> 2, index, d.lower[1], d.upper[1]));
    return level.at(shiftedIndex(row, code & 3, index, d.lower[0], d.upper[0]),
                    shiftedIndex(column, code >> 2, index, d.lower[1], d.upper[1]));
}

// The move of a NearEnough rule.
inline Move moveOf(const NearEnough& near) { return near.nearEdges ? Move::NearEdges : Move::ByPartOfCell; }

// findPalette, inlined where the estimate climbs: a result passed back
// through memory is read before its stores can be forwarded.
template <class Types>
inline __attribute__((always_inline)) FoundPalette<Types> paletteOnChain(const PalettePyramid<Types>& pyramid, int row,
                                                                         int column, int start,
                                                                         Move move = Move::ByPartOfCell) {
    int i = row, j = column;
    // Halving start + 1 times; a shift does it at once where nothing is
    // negative (halving rounds towards zero).
    if (i >= 0 && j >= 0 && start >= 0 && start < 30) {
        i >>= start + 1;
        j >>= start + 1;
    } else {
        for (int k = 0; k <= start; ++k) {
            i /= 2;
            j /= 2;
        }
    }
    const int top = int(pyramid.size()) - 1;
    if (!pyramid[std::size_t(start)].domain.contains(i, j)) return FoundPalette<Types>{Quadrant<Types>(), start, false};
    // The parent of cell (i, j) is (i / 2, j / 2) one level up.
    int code = -1;
    for (int level = start;; ++level, i /= 2, j /= 2) {
        const bool moved = move != Move::OwnCells && level >= kFirstShiftedLevel;
        if (moved && code < 0) code = shiftCode(row, column);
        const Quadrant<Types> q = moved ? shiftedCell(pyramid[std::size_t(level)], row, column, level, code, move)
                                        : pyramid[std::size_t(level)].at(i, j);
        if (!q.isEmpty()) return FoundPalette<Types>{q, level, true};
        if (level == top) return FoundPalette<Types>{Quadrant<Types>(), start, false};
    }
}

}  // namespace

template <class Types>
FoundPalette<Types> findPalette(const PalettePyramid<Types>& pyramid, int row, int column, int start) {
    return paletteOnChain(pyramid, row, column, start, Move::OwnCells);
}

template <class Types>
FoundPalette<Types> findEstimatedPalette(const PalettePyramid<Types>& pyramid, int row, int column, int start) {
    return paletteOnChain(pyramid, row, column, start);
}

template <class Types>
FoundPalette<Types> findNearEdgePalette(const PalettePyramid<Types>& pyramid, int row, int column, int start) {
    return paletteOnChain(pyramid, row, column, start, Move::NearEdges);
}

template <class Types>
ColourPair bestColourPairPlain(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
    return plainScan<Types>(ListPalette<Types>{fg}, ListPalette<Types>{bg}, X);
}

namespace {

// The fast scan below needs exact dot products: whole colour values, whose
// products and their sums stay far below 2^53.
bool wholeColour(const RealColour& X) {
    for (double x : X.c)
        if (!(x == std::floor(x)) || !(std::fabs(x) < 1048576.0)) return false;
    return true;
}

inline float scoreOf(double distance2) { return float(-std::sqrt(distance2)); }

// The hash of a two-word key; its top bits pick the slot.
inline std::uint64_t hashOf(const std::uint64_t key[2]) {
    std::uint64_t h = (key[0] ^ (key[1] * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return h ^ h >> 31;
}

// The slot of a two-word key in a table of 2^bits slots.
inline std::size_t slotOf(const std::uint64_t key[2], int bits) {
    return std::size_t(hashOf(key) >> (64 - bits));
}

// The representatives of a keep cell and a drop cell as scan sides, with
// their pair table: all of the scan's first stage that does not depend on
// the pixel's colour.
template <class R>
struct CellPair {
    ScanSide<R> F, B;  // c·X and |X - c|² of the last colour scanned
    std::uint8_t fIndex[kMaxScan], bIndex[kMaxScan];
    PairTable<R> table;
    template <class P>
    void fill(const P& fg, const P& bg) {
        F.n = B.n = 0;
        for (int i = 0; i < fg.clusterCount(); ++i)
            if (fg.clusterSize(i) != 0) {
                fIndex[F.n] = std::uint8_t(i);
                F.add(fg.representative(i));
            }
        for (int j = 0; j < bg.clusterCount(); ++j)
            if (bg.clusterSize(j) != 0) {
                bIndex[B.n] = std::uint8_t(j);
                B.add(bg.representative(j));
            }
        F.finishColours();
        B.finishColours();
        fillPairTable(F, B, table);
    }
};

// Direct mapped, allocated at the first use: a thread's pixels come in
// compact patches, whose coarse cells recur from pixel to pixel.
template <class R>
class CellPairSlots {
public:
    CellPair<R>& find(const std::uint64_t key[2], bool& hit) {
        if (!slots_) {
            slots_.reset(new CellPair<R>[kSlots]);
            keys_.assign(2 * kSlots, ~std::uint64_t(0));
        }
        const std::size_t k = slotOf(key, kBits);
        hit = keys_[2 * k] == key[0] && keys_[2 * k + 1] == key[1];
        keys_[2 * k] = key[0];
        keys_[2 * k + 1] = key[1];
        return slots_[k];
    }

private:
    static const int kBits = 6;
    static const int kSlots = 1 << kBits;
    std::unique_ptr<CellPair<R>[]> slots_;
    std::vector<std::uint64_t> keys_;
};

}  // namespace

class EstimateCache::CellPairs {
public:
    CellPairSlots<float> floats;
    CellPairSlots<double> doubles;
    template <class R>
    CellPairSlots<R>& slots();
};

template <>
CellPairSlots<float>& EstimateCache::CellPairs::slots<float>() {
    return floats;
}
template <>
CellPairSlots<double>& EstimateCache::CellPairs::slots<double>() {
    return doubles;
}

namespace {

// The cells of a pair scan, for the cell pairs' cache: where their clusters
// begin in their levels, and the levels.
struct CellKey {
    std::uint64_t key[2];
};

// The plain scan's result, with less work: the per-colour products are
// formed once per call (the representatives' pair terms once per cell pair,
// from `cell`), and a pair is skipped when its squared distance shows that
// it cannot beat the best score so far (the score falls as the distance
// grows, and affinities are added with a safety margin).
template <class R, class Types, class P>
ColourPair scanPairs(const P& fg, const P& bg, const RealColour& X, float floor, CellPair<R>& cell) {
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    ScanSide<R>& F = cell.F;
    ScanSide<R>& B = cell.B;
    setPixel(F, X);
    setPixel(B, X);
    // Stage 1 looks only at the pairs that may have the best score: the
    // same pair as a scan of all of them, in the same order.
    std::uint16_t candidates[kPairRoom];
    const int found = closestPairCandidates(F, B, cell.table, candidates);
    float s1 = kNoScore;
    int cf = -1, cb = -1;
    // A lone candidate wins: its distance is finite (F differs from B, the
    // colours are whole and bounded), so its score is above kNoScore.
    if (found == 1) {
        cf = cell.fIndex[candidates[0] / kMaxScan];
        cb = cell.bIndex[candidates[0] % kMaxScan];
    }
    for (int k = 0; k < found && found > 1; ++k) {
        const int i = candidates[k] / kMaxScan, j = candidates[k] % kMaxScan;
        const float score = scoreOf(pairDistance2(F, i, B, j, X));
        if (score > s1) {
            s1 = score;
            cf = cell.fIndex[i];
            cb = cell.bIndex[j];
        }
    }
    if (cf < 0) return best;
    const std::size_t nf = fg.clusterSize(cf), nb = bg.clusterSize(cb);
    if (nf > std::size_t(kMaxScan) || nb > std::size_t(kMaxScan)) return plainScan<Types>(fg, bg, X);
    ScanSide<R> x, y;
    double ax[kMaxScan], ay[kMaxScan];
    for (std::size_t a = 0; a < nf; ++a) {
        x.add(fg.member(cf, a));
        ax[a] = fg.memberAffinity(cf, a);
    }
    double topY = -std::numeric_limits<double>::infinity();
    for (std::size_t b = 0; b < nb; ++b) {
        y.add(bg.member(cb, b));
        ay[b] = bg.memberAffinity(cb, b);
        topY = std::max(topY, ay[b]);
    }
    // Starting at the floor finds the first pair of the highest total above
    // it, which is the plain scan's pair whenever its total is above it.
    float s2 = std::max(floor, kNoScore);
    int a = -1, b = -1;
    if (bestMemberPair(x, ax, y, ay, topY, X, s2, a, b)) {
        best.F = x.colour(a);
        best.B = y.colour(b);
        best.recorded = true;
    }
    best.score = best.recorded ? s2 : kNoScore;
    return best;
}

template <class R, class Types, class P>
ColourPair scanPairsIn(const P& fg, const P& bg, const RealColour& X, float floor, EstimateCache::CellPairs* cells,
                       const CellKey* key) {
    if (!cells) {
        CellPair<R> cell;
        cell.fill(fg, bg);
        return scanPairs<R, Types>(fg, bg, X, floor, cell);
    }
    bool hit;
    CellPair<R>& cell = cells->slots<R>().find(key->key, hit);
    if (!hit) cell.fill(fg, bg);
    return scanPairs<R, Types>(fg, bg, X, floor, cell);
}

enum class Lanes { Plain, Floats, Doubles };

// 8-bit colours take float lanes, twice as many per vector; their sums of
// products stay exact in single precision while X is within ±1023. Other
// whole colours take doubles, the rest the plain scan. Worked out once per
// pixel: its colour is the same at every level.
template <class Types>
Lanes lanesFor(const RealColour& X) {
    if (!wholeColour(X)) return Lanes::Plain;
    const bool small = sizeof(typename Types::Component) == 1 && std::fabs(X.c[0]) <= 1023.0 &&
                       std::fabs(X.c[1]) <= 1023.0 && std::fabs(X.c[2]) <= 1023.0;
    return small ? Lanes::Floats : Lanes::Doubles;
}

// With `cells`, the pair terms of the cells `key` names are taken from
// there.
template <class Types, class P>
ColourPair pairAbove(const P& fg, const P& bg, const RealColour& X, float floor, Lanes lanes,
                     EstimateCache::CellPairs* cells = nullptr, const CellKey* key = nullptr) {
    if (fg.clusterCount() > kMaxScan || bg.clusterCount() > kMaxScan || lanes == Lanes::Plain)
        return plainScan<Types>(fg, bg, X);
    return lanes == Lanes::Floats ? scanPairsIn<float, Types>(fg, bg, X, floor, cells, key)
                                  : scanPairsIn<double, Types>(fg, bg, X, floor, cells, key);
}

}  // namespace

template <class Types>
ColourPair bestColourPairAbove(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X,
                               float floor) {
    return pairAbove<Types>(ListPalette<Types>{fg}, ListPalette<Types>{bg}, X, floor, lanesFor<Types>(X));
}

template <class Types>
ColourPair bestColourPairAbove(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X,
                               float floor) {
    return pairAbove<Types>(fg, bg, X, floor, lanesFor<Types>(X));
}

template <class Types>
ColourPair bestColourPair(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
    return bestColourPairAbove<Types>(fg, bg, X, kNoScore);
}

template <class Types>
ColourPair bestColourPair(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X) {
    return bestColourPairAbove<Types>(fg, bg, X, kNoScore);
}

template <class Types>
ColourPair bestColourPairPlain(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X) {
    return plainScan<Types>(fg, bg, X);
}

float alphaFromPair(const float F[3], const float B[3], const float X[3]) {
    float ed = 0.0f, ee = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float e = F[k] - B[k];
        ed += e * (X[k] - B[k]);
        ee += e * e;
    }
    if (!(ee > 0.0f)) return 1.0f;
    const float alpha = ed / ee;
    if (!(alpha >= 0.0f)) return 0.0f;
    return alpha > 1.0f ? 1.0f : alpha;
}

namespace {

inline bool nearEnough(const ColourPair& best, const RealColour& x, const NearEnough& near) {
    if (best.score > -near.explained) return true;
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (best.B.c[k] - x.c[k]) * (best.B.c[k] - x.c[k]);
    return d <= double(near.onBackground) * double(near.onBackground);
}

// How many levels the first keep cell must lie above the first drop cell
// before a near drop sample may overrule the pair.
const int kFartherKeepLevels = 2;

// Whatever the pair: one too short to tell fur from background, or one
// that leaves the pixel half transparent, turns background into far-off
// fur as surely as one that makes it opaque.
template <class Types>
void preferNearDrop(ColourPair& best, const RealColour& x, const FoundPalette<Types>& pf,
                    const FoundPalette<Types>& pb, float nearDrop, bool anyLevel) {
    if (!(nearDrop > 0.0f) || !best.recorded || (!anyLevel && pf.level < pb.level + kFartherKeepLevels)) return;
    auto distance2 = [](const auto& c, const RealColour& to) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k) d += (double(c[k]) - to.c[k]) * (double(c[k]) - to.c[k]);
        return d;
    };
    const Quadrant<Types>& drop = pb.palette;
    double nearest = double(nearDrop) * double(nearDrop);
    const typename Quadrant<Types>::Colour* b = nullptr;
    for (int k = 0; k < drop.clusterCount(); ++k)
        for (std::size_t a = 0; a < drop.clusterSize(k); ++a) {
            const double d = distance2(drop.member(k, a), x);
            if (d <= nearest) {
                nearest = d;
                b = &drop.member(k, a);
            }
        }
    if (!b) return;
    best.B = realOf(*b);
    // The foreground only gives the pair its direction: the one furthest
    // from the background makes the pair long enough to be believed.
    const Quadrant<Types>& keep = pf.palette;
    double furthest = -1.0;
    for (int k = 0; k < keep.clusterCount(); ++k) {
        if (keep.clusterSize(k) == 0) continue;
        const double d = distance2(keep.representative(k), best.B);
        if (d > furthest) {
            furthest = d;
            best.F = realOf(keep.representative(k));
        }
    }
}

// The widening from the first non-empty cells pf and pb of the pixel's
// chains.
template <class Types>
inline __attribute__((always_inline)) ForegroundBackground estimateFrom(int row, int column, const float X[3],
                                                                        const PalettePyramid<Types>& fg,
                                                                        const PalettePyramid<Types>& bg,
                                                                        FoundPalette<Types> pf, FoundPalette<Types> pb,
                                                                        float threshold, const NearEnough& near,
                                                                        EstimateCache::CellPairs* cells = nullptr,
                                                                        int* highest = nullptr) {
    const RealColour x{{double(X[0]), double(X[1]), double(X[2])}};
    const int topF = int(fg.size()) - 1, topB = int(bg.size()) - 1;
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    const Lanes lanes = lanesFor<Types>(x);
    const FoundPalette<Types> firstF = pf, firstB = pb;
    for (;;) {
        // best.score is at most the threshold here, so a pair that cannot
        // beat it neither replaces the best nor ends the widening.
        const CellKey key{{std::uint64_t(pf.palette.firstCluster()) | std::uint64_t(pb.palette.firstCluster()) << 32,
                           std::uint64_t(std::uint32_t(pf.level)) | std::uint64_t(std::uint32_t(pb.level)) << 32}};
        const ColourPair pair = pairAbove<Types>(pf.palette, pb.palette, x, best.score, lanes, cells, &key);
        if (pair.recorded && pair.score > best.score) best = pair;
        if (pair.score > threshold) break;
        if (best.recorded && nearEnough(best, x, near)) break;
        if (pf.level == topF && pb.level == topB) break;
        pf = paletteOnChain<Types>(fg, row, column, std::min(pf.level + 1, topF), moveOf(near));
        pb = paletteOnChain<Types>(bg, row, column, std::min(pb.level + 1, topB), moveOf(near));
        if (!pf.found) throw std::runtime_error("Empty foreground palette");
        if (!pb.found) throw std::runtime_error("Empty background palette");
    }
    if (highest) *highest = std::max(pf.level, pb.level);
    preferNearDrop(best, x, firstF, firstB, near.nearDrop, near.nearDropAtAnyLevel);
    ForegroundBackground out;
    out.recorded = best.recorded;
    for (int k = 0; k < 3; ++k) {
        out.F[k] = best.recorded ? float(best.F.c[k]) : X[k];
        out.B[k] = best.recorded ? float(best.B.c[k]) : X[k];
    }
    out.alpha = alphaFromPair(out.F, out.B, X);
    return out;
}

// A pixel's chain without a sample on either side has no pair.
template <class Types>
inline void requireFound(const FoundPalette<Types>& pf, const FoundPalette<Types>& pb) {
    if (!pf.found) throw std::runtime_error("Empty foreground palette");
    if (!pb.found) throw std::runtime_error("Empty background palette");
}

template <class Types>
inline __attribute__((always_inline)) void firstPalettes(int row, int column, const PalettePyramid<Types>& fg,
                                                         const PalettePyramid<Types>& bg, int startF, int startB,
                                                         FoundPalette<Types>& pf, FoundPalette<Types>& pb,
                                                         Move move) {
    pf = paletteOnChain<Types>(fg, row, column, startF, move);
    pb = paletteOnChain<Types>(bg, row, column, startB, move);
    requireFound(pf, pb);
}

const std::uint64_t kNoKey = ~std::uint64_t(0);

// paletteOnChain from level 0 (moved on the shifted levels) as far as the
// levels below the shifted ones: the first non-empty cell there; found
// false at level kFirstShiftedLevel where the chain goes on above, and at
// level 0 where it ends below (no sample on it).
template <class Types>
FoundPalette<Types> belowShifted(const PalettePyramid<Types>& pyramid, int row, int column) {
    int i = row >> 1, j = column >> 1;
    const int top = int(pyramid.size()) - 1;
    if (!pyramid[0].domain.contains(i, j)) return FoundPalette<Types>{Quadrant<Types>(), 0, false};
    for (int level = 0; level < kFirstShiftedLevel; ++level, i /= 2, j /= 2) {
        const Quadrant<Types> q = pyramid[std::size_t(level)].at(i, j);
        if (!q.isEmpty()) return FoundPalette<Types>{q, level, true};
        if (level == top) return FoundPalette<Types>{Quadrant<Types>(), 0, false};
    }
    return FoundPalette<Types>{Quadrant<Types>(), kFirstShiftedLevel, false};
}

}  // namespace

template <class Types>
void ChainWalks<Types>::startPatch(int r0, int r1, int c0, int c1) {
    r0_ = r0;
    c0_ = c0;
    const std::size_t pairs = std::size_t((c1 >> 1) - (c0 >> 1) + 1);
    blockCols_ = (c1 >> kFirstShiftedLevel) - (c0 >> kFirstShiftedLevel) + 1;
    const std::size_t blocks =
        std::size_t((r1 >> kFirstShiftedLevel) - (r0 >> kFirstShiftedLevel) + 1) * std::size_t(blockCols_);
    const Walk none{-1, FoundPalette<Types>{Quadrant<Types>(), 0, false}};
    for (int side = 0; side < 2; ++side) {
        lower_[side].assign(pairs, none);
        upper_[side].assign(16 * blocks, none);
        nearEdge_[side].assign(16 * std::size_t((c1 >> 2) - (c0 >> 2) + 1), none);
    }
}

template <class Types>
void ChainWalks<Types>::find(int row, int column, bool nearEdges, FoundPalette<Types> first[2]) {
    const std::size_t pair = std::size_t((column >> 1) - (c0_ >> 1));
    const int cellRow = row >> 1;
    for (int side = 0; side < 2; ++side) {
        const PalettePyramid<Types>& pyramid = *pyramids_[side];
        Walk& lower = lower_[side][pair];
        if (lower.tag != cellRow) {
            lower.tag = cellRow;
            lower.cell = belowShifted(pyramid, row, column);
        }
        if (lower.cell.found || lower.cell.level < kFirstShiftedLevel) {
            first[side] = lower.cell;
            continue;
        }
        if (nearEdges) {
            // nearEdgeIndex reads the place only to its 4-pixel cell.
            Walk& walk = nearEdge_[side][16 * std::size_t((column >> 2) - (c0_ >> 2)) +
                                         std::size_t(shiftCode(row, column))];
            if (walk.tag != row >> 2) {
                walk.tag = row >> 2;
                walk.cell = paletteOnChain(pyramid, row, column, kFirstShiftedLevel, Move::NearEdges);
                if (!walk.cell.found) walk.cell = paletteOnChain(pyramid, row, column, 0, Move::NearEdges);
            }
            first[side] = walk.cell;
            continue;
        }
        // shiftedIndex reads the place only to the block of the first
        // shifted level, and the move.
        const int blockRow = row >> kFirstShiftedLevel;
        const std::size_t block = std::size_t(blockRow - (r0_ >> kFirstShiftedLevel)) * std::size_t(blockCols_) +
                                  std::size_t((column >> kFirstShiftedLevel) - (c0_ >> kFirstShiftedLevel));
        Walk& upper = upper_[side][16 * block + std::size_t(shiftCode(row, column))];
        if (upper.tag != blockRow) {
            upper.tag = blockRow;
            upper.cell = paletteOnChain(pyramid, row, column, kFirstShiftedLevel);
            // Where the chain ends without a sample, as the walk from level
            // 0 finds it.
            if (!upper.cell.found) upper.cell = paletteOnChain(pyramid, row, column, 0);
        }
        first[side] = upper.cell;
    }
}

template <class Types>
ForegroundBackground estimateForegroundBackground(int row, int column, const float X[3],
                                                  const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg,
                                                  int startF, int startB, float threshold, const NearEnough& near) {
    FoundPalette<Types> pf, pb;
    firstPalettes(row, column, fg, bg, startF, startB, pf, pb, moveOf(near));
    return estimateFrom(row, column, X, fg, bg, pf, pb, threshold, near);
}

namespace {

// The bits below the slot's, made nonzero.
inline std::uint16_t tagOf(std::uint64_t hash, int bits) {
    return std::uint16_t(hash >> (48 - bits) | 1u);
}

}  // namespace

EstimateCache::EstimateCache() : EstimateCache(newCellPairs()) {}

EstimateCache::EstimateCache(std::shared_ptr<CellPairs> pairs)
    : slots_(std::size_t(1) << kBits),
      tags_(std::size_t(1) << kBits, std::uint16_t(0)),
      older_(std::size_t(1) << (kBits - 1), std::uint8_t(0)),
      pairs_(std::move(pairs)) {
    for (Slot& s : slots_) s.key[0] = s.key[1] = kNoKey;
}

std::shared_ptr<EstimateCache::CellPairs> EstimateCache::newCellPairs() { return std::make_shared<CellPairs>(); }

EstimateCache::~EstimateCache() = default;

EstimateCache::Slot& EstimateCache::find(const std::uint64_t key[2], bool& hit) {
    const std::uint64_t h = hashOf(key);
    const std::size_t set = std::size_t(h >> (64 - (kBits - 1)));
    const std::uint16_t tag = tagOf(h, kBits - 1);
    for (std::size_t k = 2 * set; k < 2 * set + 2; ++k) {
        Slot& s = slots_[k];
        if (tags_[k] == tag && s.key[0] == key[0] && s.key[1] == key[1]) {
            hit = true;
            return s;
        }
    }
    hit = false;
    return slots_[2 * set + older_[set]];
}

void EstimateCache::keep(const Slot& slot, const std::uint64_t key[2]) {
    const std::size_t k = std::size_t(&slot - slots_.data());
    tags_[k] = tagOf(hashOf(key), kBits - 1);
    older_[k / 2] = std::uint8_t(1 - k % 2);
}

template <class Types>
ForegroundBackground estimateForegroundBackground(int row, int column, const float X[3],
                                                  const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg,
                                                  int startF, int startB, float threshold, EstimateCache& cache,
                                                  const NearEnough& near, FoundPalette<Types>* first,
                                                  ChainWalks<Types>* walks) {
    FoundPalette<Types> pf, pb;
    if (walks && startF == 0 && startB == 0) {
        FoundPalette<Types> found[2];
        walks->find(row, column, near.nearEdges, found);
        pf = found[0];
        pb = found[1];
        requireFound(pf, pb);
    } else {
        firstPalettes(row, column, fg, bg, startF, startB, pf, pb, moveOf(near));
    }
    if (first) {
        first[0] = pf;
        first[1] = pb;
    }
    // The key: the colour's three whole components and the two cells; other
    // colours are not remembered, nor pixels whose first cells both lie on
    // the shifted levels (the cells above them depend on where in those
    // cells the pixel lies). An estimate whose widening stayed below the
    // shifted levels is the same for every move; one that climbed onto them
    // is remembered with the pixel's move, under a key of its own.
    // Moved only near the edges, a place moves alike on every level: the
    // chain above the first shifted level is that of the cell its move
    // lands in, one of the nine around its own, which a first cell below
    // that level pins; first cells both on the shifted levels lie on that
    // chain, and the cells above them are their parents.
    std::uint64_t key[2] = {0, std::uint64_t(pf.palette.firstCluster()) |
                                   std::uint64_t(pb.palette.firstCluster()) << 32};
    const int lowest = std::min(pf.level, pb.level);
    const bool anywhere = near.nearEdges && lowest >= kFirstShiftedLevel;
    bool keyed = pf.level <= 31 && pb.level <= 31 && (lowest < kFirstShiftedLevel || anywhere);
    for (int k = 0; k < 3; ++k) {
        keyed = keyed && X[k] >= 0.0f && X[k] <= 65535.0f && X[k] == std::floor(X[k]);
        if (keyed) key[0] |= std::uint64_t(X[k]) << (16 * k);
    }
    key[0] |= std::uint64_t(pf.level) << 48 | std::uint64_t(pb.level) << 53;
    // The move goes into the second key only once the first has missed.
    std::uint64_t moved[2] = {key[0] | std::uint64_t(1) << 58, key[1]};
    auto addMove = [&] {
        const int code = shiftCode(row, column);
        moved[0] |= std::uint64_t(near.nearEdges ? nearEdgeNeighbour(row, column, code) : code) << 59;
    };
    if (keyed) {
        bool hit;
        const EstimateCache::Slot* slot = &cache.find(key, hit);
        if (!hit && !anywhere) {
            addMove();
            slot = &cache.find(moved, hit);
        }
        if (hit) {
            ForegroundBackground e;
            e.recorded = slot->recorded;
            for (int k = 0; k < 3; ++k) {
                e.F[k] = float(slot->F[k]);
                e.B[k] = float(slot->B[k]);
            }
            e.alpha = alphaFromPair(e.F, e.B, X);
            return e;
        }
    }
    // One call, inlined: the cells stay out of memory.
    int highest = 0;
    const ForegroundBackground e =
        estimateFrom(row, column, X, fg, bg, pf, pb, threshold, near, &cache.cellPairs(), &highest);
    if (!keyed) return e;
    for (int k = 0; k < 3; ++k)
        if (!(e.F[k] >= 0.0f && e.F[k] <= 65535.0f && e.F[k] == std::floor(e.F[k]) && e.B[k] >= 0.0f &&
              e.B[k] <= 65535.0f && e.B[k] == std::floor(e.B[k])))
            return e;
    const std::uint64_t* const kept = highest >= kFirstShiftedLevel && !anywhere ? moved : key;
    bool hit;
    EstimateCache::Slot& slot = cache.find(kept, hit);
    slot.key[0] = kept[0];
    slot.key[1] = kept[1];
    for (int k = 0; k < 3; ++k) {
        slot.F[k] = std::uint16_t(e.F[k]);
        slot.B[k] = std::uint16_t(e.B[k]);
    }
    slot.recorded = e.recorded;
    cache.keep(slot, kept);
    return e;
}

template FoundPalette<cbbTypes8> findPalette<cbbTypes8>(const PalettePyramid<cbbTypes8>&, int, int, int);
template FoundPalette<cbbTypes8> findEstimatedPalette<cbbTypes8>(const PalettePyramid<cbbTypes8>&, int, int, int);
template FoundPalette<cbbTypes8> findNearEdgePalette<cbbTypes8>(const PalettePyramid<cbbTypes8>&, int, int, int);
template ColourPair bestColourPair<cbbTypes8>(const ColourPalette<cbbTypes8>&, const ColourPalette<cbbTypes8>&,
                                              const RealColour&);
template ColourPair bestColourPairAbove<cbbTypes8>(const ColourPalette<cbbTypes8>&, const ColourPalette<cbbTypes8>&,
                                                   const RealColour&, float);
template ColourPair bestColourPairPlain<cbbTypes8>(const ColourPalette<cbbTypes8>&, const ColourPalette<cbbTypes8>&,
                                                   const RealColour&);
template ColourPair bestColourPair<cbbTypes8>(const Quadrant<cbbTypes8>&, const Quadrant<cbbTypes8>&,
                                              const RealColour&);
template ColourPair bestColourPairAbove<cbbTypes8>(const Quadrant<cbbTypes8>&, const Quadrant<cbbTypes8>&,
                                                   const RealColour&, float);
template ColourPair bestColourPairPlain<cbbTypes8>(const Quadrant<cbbTypes8>&, const Quadrant<cbbTypes8>&,
                                                   const RealColour&);
template ForegroundBackground estimateForegroundBackground<cbbTypes8>(int, int, const float*,
                                                                      const PalettePyramid<cbbTypes8>&,
                                                                      const PalettePyramid<cbbTypes8>&, int, int,
                                                                      float, const NearEnough&);
template ForegroundBackground estimateForegroundBackground<cbbTypes8>(int, int, const float*,
                                                                      const PalettePyramid<cbbTypes8>&,
                                                                      const PalettePyramid<cbbTypes8>&, int, int,
                                                                      float, EstimateCache&, const NearEnough&,
                                                                      FoundPalette<cbbTypes8>*, ChainWalks<cbbTypes8>*);
template class ChainWalks<cbbTypes8>;
template FoundPalette<cbbTypes16> findPalette<cbbTypes16>(const PalettePyramid<cbbTypes16>&, int, int, int);
template FoundPalette<cbbTypes16> findEstimatedPalette<cbbTypes16>(const PalettePyramid<cbbTypes16>&, int, int, int);
template FoundPalette<cbbTypes16> findNearEdgePalette<cbbTypes16>(const PalettePyramid<cbbTypes16>&, int, int, int);
template ColourPair bestColourPair<cbbTypes16>(const ColourPalette<cbbTypes16>&, const ColourPalette<cbbTypes16>&,
                                               const RealColour&);
template ColourPair bestColourPairAbove<cbbTypes16>(const ColourPalette<cbbTypes16>&,
                                                    const ColourPalette<cbbTypes16>&, const RealColour&, float);
template ColourPair bestColourPairPlain<cbbTypes16>(const ColourPalette<cbbTypes16>&,
                                                    const ColourPalette<cbbTypes16>&, const RealColour&);
template ColourPair bestColourPair<cbbTypes16>(const Quadrant<cbbTypes16>&, const Quadrant<cbbTypes16>&,
                                               const RealColour&);
template ColourPair bestColourPairAbove<cbbTypes16>(const Quadrant<cbbTypes16>&, const Quadrant<cbbTypes16>&,
                                                    const RealColour&, float);
template ColourPair bestColourPairPlain<cbbTypes16>(const Quadrant<cbbTypes16>&, const Quadrant<cbbTypes16>&,
                                                    const RealColour&);
template ForegroundBackground estimateForegroundBackground<cbbTypes16>(int, int, const float*,
                                                                       const PalettePyramid<cbbTypes16>&,
                                                                       const PalettePyramid<cbbTypes16>&, int, int,
                                                                       float, const NearEnough&);
template ForegroundBackground estimateForegroundBackground<cbbTypes16>(int, int, const float*,
                                                                       const PalettePyramid<cbbTypes16>&,
                                                                       const PalettePyramid<cbbTypes16>&, int, int,
                                                                       float, EstimateCache&, const NearEnough&,
                                                                       FoundPalette<cbbTypes16>*, ChainWalks<cbbTypes16>*);
template class ChainWalks<cbbTypes16>;

}  // namespace matting
}  // namespace ostrel
