#include "PlainResultTrust.h"

#include "cutout/HairOpacity.h"
#include "cutout/WantedIndex.h"
#include "utility/Convert.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

namespace ostrel {
namespace matting {

using utility::ProgressRange;
using utility::truncateClamp;

// Their sweeps are in bench/hairset/sweeps.md.
namespace {

// A pair cannot explain a colour that lies this share of its length off it.
constexpr float kUntrustedOffPair = 0.1f;
// The hair adds opacity only where the colour lies nearer the keep colours
// than the drop colours, fully from half as near.
constexpr float kNearerKeepShare = 1.0f;
// Keep samples that spread this far (standard deviation, 8-bit units) are
// trusted, twice as far not at all: careless strokes put background there.
constexpr float kKeepSpread = 32.0f;
// The hair takes opacity away fully from this distance (8-bit units) off the
// keep colours: a strand that looks like the keep samples is foreground.
constexpr float kOffKeepColours = 24.0f;
// Where nothing is painted, the hair takes opacity away only from a colour
// this many times as far from the keep colours as from the drop colours,
// fully from once more: dense hair off every keep colour is the subject's.
constexpr float kFartherFromKeep = 1.5f;
// A hair pair much shorter than the plain pair has a drop colour near the
// keep colours (half-transparent hair): it takes no opacity away at half
// this share of the plain pair's length or less, fully from 1.5 times it.
constexpr float kShortPairAway = 0.25f;
// Nor adds opacity from this share of the plain pair down, fully from twice it.
constexpr float kShortPairAdd = 0.5f;
// A plain pair this long (8-bit units) has a strong contrast that fixes the
// plain opacity well: from half as long again the hair needs a longer pair,
// and a colour that the plain pair's line does not explain.
constexpr float kLongPlainPair = 96.0f;
// That colour lies off the plain pair's line by this share of its length.
constexpr float kPlainExplains = 0.2f;
// An own pair shorter than this share of the plain pair counts as short.
constexpr float kShortOwnPair = 0.75f;
// Where more of the pairs around than this share are short, the drop samples
// there mix background and hair (a careless stroke): the hair's moves fade
// out, and stop at the second share.
constexpr float kShortShareFrom = 0.5f;
constexpr float kShortShareTo = 0.8f;
// "Around" is the blocks within this many of a pixel's block, each weighed
// by its nearness: the weights fall to nothing past the reach, so a block of
// short pairs fades in over the reach instead of flipping every block whose
// window it enters (a square hole with straight sides).
constexpr int kShortReach = 8;

// x clamped to [0, 1].
float share(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// How far a keep cell's samples, spread this far, agree (`unit` is one 8-bit
// step): fully up to kKeepSpread, not at all from twice it.
float agreeing(float spread, float unit) { return share(2.0f - spread / (kKeepSpread * unit)); }

// The least squared distance from X to the colours [begin, end) of the three
// channel arrays, the largest float where there are none; each distance
// goes to `squared` at its index where given. Four colours at a time, in the
// vectors every x86-64 has, each summed channel by channel as one at a time
// would be (the least of them is the same in any order). Without `squared`,
// the first four with one at `enough` or less end the scan: the caller
// takes any such distance as that one.
float leastSquared(const float* const channel[3], std::size_t begin, std::size_t end, const float X[3],
                   float* squared, float enough = -1.0f) {
    using Lanes = float __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = 4;
    const float top = std::numeric_limits<float>::max();
    Lanes least = {top, top, top, top};
    // Held apart from `squared`, which may lie anywhere.
    const float *const c0 = channel[0], *const c1 = channel[1], *const c2 = channel[2];
    const Lanes x0 = {X[0], X[0], X[0], X[0]}, x1 = {X[1], X[1], X[1], X[1]}, x2 = {X[2], X[2], X[2], X[2]};
    std::size_t k = begin;
    for (; k + kLanes <= end; k += kLanes) {
        Lanes a, b, c;
        std::memcpy(&a, c0 + k, sizeof a);
        std::memcpy(&b, c1 + k, sizeof b);
        std::memcpy(&c, c2 + k, sizeof c);
        const Lanes t0 = a - x0, t1 = b - x1, t2 = c - x2;
        const Lanes d = t0 * t0 + t1 * t1 + t2 * t2;
        if (squared) std::memcpy(squared + k, &d, sizeof d);
        least = d < least ? d : least;
        if (!squared && enough >= 0.0f) {
            const auto hit = least <= enough;
            if (hit[0] | hit[1] | hit[2] | hit[3]) break;
        }
    }
    float nearest = std::min(std::min(least[0], least[1]), std::min(least[2], least[3]));
    if (!squared && nearest <= enough) return nearest;
    for (; k < end; ++k) {
        const float t0 = c0[k] - x0[0], t1 = c1[k] - x1[0], t2 = c2[k] - x2[0];
        const float d = t0 * t0 + t1 * t1 + t2 * t2;
        if (squared) squared[k] = d;
        nearest = std::min(nearest, d);
    }
    return nearest;
}

// Pads the three channel arrays to whole vectors of leastSquared with a
// colour no pixel lies near (its squared distance, some 3e30, stays below
// the largest float and above every real one), so that a short list is
// scanned four at a time too: on the shared 12 MP project a fifth of the
// lists scanned hold fewer than four.
void padToLanes(std::vector<float> (&channel)[3]) {
    constexpr float kFar = 1e15f;
    while (channel[0].size() % 4 != 0)
        for (std::vector<float>& v : channel) v.push_back(kFar);
}

}  // namespace

// How far the pair F..F+d explains X: 1 where X lies on the segment, falling
// to 0 where X lies off it by a tenth of the pair's length or more. A
// colour the pair cannot reach is no evidence that the pixel mixes the two.
template <class Depth>
float PlainResultTrust<Depth>::pairTrust(const float X[3], const float F[3], const float d[3]) {
    const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    return pairTrust(squaredOffPair(X, F, d, q), q);
}

template <class Depth>
float PlainResultTrust<Depth>::pairTrust(float offSquared, float q) {
    if (!(q > 0.0f)) return 0.0f;
    return share(1.0f - std::sqrt(offSquared / q) / kUntrustedOffPair);
}

// The colours the clusters of `cell` stand for, in palette order.
template <class Depth>
bool PlainResultTrust<Depth>::CellColours::hold(const Quadrant<Types>& cell, int at) {
    if (cell.firstCluster() == first && at == level && cell.clusterCount() == count) return false;
    first = cell.firstCluster();
    level = at;
    count = cell.clusterCount();
    for (std::vector<float>& v : channel) v.clear();
    cluster.clear();
    for (int k = 0; k < count; ++k) {
        if (cell.clusterSize(k) == 0) continue;
        const auto& c = cell.representative(k);
        for (int j = 0; j < 3; ++j) channel[j].push_back(float(c[j]));
        cluster.push_back(k);
    }
    padToLanes(channel);
    squared.resize(channel[0].size());
    return true;
}

template <class Depth>
float PlainResultTrust<Depth>::CellColours::nearest(const float X[3], bool keepSquared, float enough) {
    const float* const colours[3] = {channel[0].data(), channel[1].data(), channel[2].data()};
    return std::sqrt(leastSquared(colours, 0, channel[0].size(), X, keepSquared ? squared.data() : nullptr,
                                  enough >= 0.0f ? enough * enough : -1.0f));
}

// Each cluster's members as floats and how far they lie from its
// representative, at most.
template <class Depth>
void PlainResultTrust<Depth>::HeldCell::holdMembers(const Quadrant<Types>& cell) {
    radii.assign(std::size_t(cell.clusterCount()), 0.0f);
    memberStart.assign(1, 0);
    for (std::vector<float>& v : members) v.clear();
    for (int k = 0; k < cell.clusterCount(); ++k) {
        const auto& c = cell.representative(k);
        float farthest = 0.0f;
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            float d = 0.0f;
            for (int j = 0; j < 3; ++j) {
                d += (float(m[j]) - float(c[j])) * (float(m[j]) - float(c[j]));
                members[j].push_back(float(m[j]));
            }
            farthest = std::max(farthest, d);
        }
        radii[std::size_t(k)] = std::sqrt(farthest);
        padToLanes(members);
        memberStart.push_back(std::uint32_t(members[0].size()));
    }
    const float cap = memberCap();
    // The colours' padding is never within reach.
    widestReach.assign(colours.squared.size(), 0.0f);
    for (std::size_t i = 0; i < colours.cluster.size(); ++i) {
        const float reach = radii[std::size_t(colours.cluster[i])] + cap + cap * 0.01f;
        widestReach[i] = reach * reach;
    }
    haveMembers = true;
}

// A cluster that lies farther than cap, or than the nearest member found so
// far, beyond its radius is not read (the margin covers the rounding of the
// distances).
template <class Depth>
float PlainResultTrust<Depth>::HeldCell::nearestMember(const float X[3]) const {
    const float top = std::numeric_limits<float>::max();
    const float* const member[3] = {members[0].data(), members[1].data(), members[2].data()};
    const float cap = memberCap();
    float nearest = top, within = cap;
    // Most clusters lie beyond even the widest reach: four are told apart
    // at a time, and those within it read in order.
    for (std::size_t from = 0; from < widestReach.size(); from += 4) {
        const __m128 distance = _mm_loadu_ps(colours.squared.data() + from);
        const __m128 widest = _mm_loadu_ps(widestReach.data() + from);
        for (unsigned any = unsigned(_mm_movemask_ps(_mm_cmple_ps(distance, widest))); any != 0; any &= any - 1) {
            const std::size_t i = from + std::size_t(__builtin_ctz(any));
            const std::size_t k = std::size_t(colours.cluster[i]);
            const float reach = radii[k] + within + cap * 0.01f;
            if (colours.squared[i] > reach * reach) continue;
            const float found = leastSquared(member, memberStart[k], memberStart[k + 1], X, nullptr);
            if (found < nearest) {
                nearest = found;
                within = std::min(cap, std::sqrt(nearest));
            }
        }
    }
    return nearest == top ? cap : std::sqrt(nearest);
}

// The standard deviation of the colours of all members of `cell`.
template <class Depth>
float PlainResultTrust<Depth>::memberSpread(const Quadrant<Types>& cell) {
    double sum[3] = {0.0, 0.0, 0.0}, squares = 0.0, n = 0.0;
    for (int k = 0; k < cell.clusterCount(); ++k)
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            for (int j = 0; j < 3; ++j) {
                sum[j] += double(m[j]);
                squares += double(m[j]) * double(m[j]);
            }
            n += 1.0;
        }
    if (!(n > 0.0)) return 0.0f;
    double v = squares / n;
    for (int j = 0; j < 3; ++j) v -= (sum[j] / n) * (sum[j] / n);
    return float(std::sqrt(std::max(v, 0.0)));
}

// A drop cell's distance changes the evidence only through the keep cells
// whose samples agree where the pixel is painted, and only above the
// nearest of them; where nothing is painted, only above the keep distance
// at which the colour counts as fully farther from the keep side. The
// margin covers the rounding of the distances.
template <class Depth>
float PlainResultTrust<Depth>::dropFloor(const KeepRead* keep, int keeps, bool unpainted) {
    const float unit = float(Depth::Max) / 255.0f;
    float nearest = std::numeric_limits<float>::max();
    bool any = false;
    for (int i = 0; i < keeps; ++i)
        if (unpainted || agreeing(keep[i].spread, unit) > 0.0f) {
            nearest = std::min(nearest, keep[i].distance);
            any = true;
        }
    if (!any) return -1.0f;
    return (unpainted ? nearest / (kFartherFromKeep + 1.0f) : nearest) / 1.01f;
}

// The evidence at a pixel, from the distances of its colour to the nearest
// colours of its keep and drop cells, the spread of each keep cell's
// colours, the distance to its nearest member (the largest float where it
// is not asked) and whether the pixel is unpainted. Each pair of a keep and
// a drop cell gives its evidence, taken by the product of their weights;
// the terms of one cell alone are taken once.
template <class Depth>
typename PlainResultTrust<Depth>::Evidence PlainResultTrust<Depth>::evidence(const KeepRead* keep,
                                                                             const float* keepWeight, int keeps,
                                                                             const float* dropDistance,
                                                                             const float* dropWeight, int drops,
                                                                             bool unpainted) {
    const float unit = float(Depth::Max) / 255.0f;
    float away = 0.0f, add = 0.0f;
    for (int i = 0; i < keeps; ++i) {
        const float keepDistance = keep[i].distance;
        const float offKeep = share(keepDistance / (kOffKeepColours * unit));
        // Where nothing is painted, no band says hair lies there: the hair
        // may take opacity away, never add it (over the set, adding there
        // made more background partly opaque than it filled strands), and
        // away only from a colour that looks like the drop side rather than
        // the keep side.
        if (unpainted) {
            float farther = 0.0f;
            for (int j = 0; j < drops; ++j)
                farther += dropWeight[j] * (dropDistance[j] > 0.0f
                                                ? share(keepDistance / dropDistance[j] - kFartherFromKeep)
                                                : 1.0f);
            away += keepWeight[i] * offKeep * farther;
            continue;
        }
        // As near the drop colours as the keep colours, or nearer: nothing.
        float nearer = 0.0f;
        const float perKeep = keepDistance > 0.0f ? 1.0f / (keepDistance * kNearerKeepShare) : 0.0f;
        for (int j = 0; j < drops; ++j)
            if (keepDistance < dropDistance[j])
                nearer += dropWeight[j] * (keepDistance > 0.0f
                                               ? share((dropDistance[j] - keepDistance) * perKeep)
                                               : 1.0f);
        const float agrees = agreeing(keep[i].spread, unit);
        const float offMembers = share(keep[i].member / memberCap());
        away += keepWeight[i] * offKeep * offMembers;
        add += keepWeight[i] * nearer * agrees;
    }
    auto byte = [](float x) { return (unsigned char)(share(x) * 255.0f + 0.5f); };
    return Evidence{byte(away), byte(add)};
}

template <class Depth>
void PlainResultTrust<Depth>::CellTaps::add(const FoundPalette<Types>& found, float w) {
    const std::uint64_t k = cellKey(found);
    int at = 0;
    while (at < count && key[at] != k) ++at;
    if (at == count) {
        cell[at] = &found;
        key[at] = k;
        weight[at] = w;
        ++count;
    } else {
        weight[at] += w;
    }
}

// A first cell and, from the first shifted level up, the three cells across
// the cell's edges nearest the pixel, weighed bilinearly between the four
// cells' middles. Below the shifted levels a cell beside may have been left
// empty for want of pixels that read it, and the cells are at most 16
// pixels across.
template <class Depth>
void PlainResultTrust<Depth>::cellTaps(const PalettePyramid<Types>& pyramid, int r, int c,
                                       const FoundPalette<Types>& own, BesideCells& beside, CellTaps& taps,
                                       float share) {
    if (!own.found || own.level < kFirstShiftedLevel || r < 0 || c < 0) {
        taps.add(own, share);
        return;
    }
    const int size = 2 << own.level;
    // The pixel's place from its cell's middle, in cells: -1/2 to 1/2.
    const float per = 1.0f / float(size);  // exact: a power of two
    const float fr = (float(r & (size - 1)) + 0.5f) * per - 0.5f;
    const float fc = (float(c & (size - 1)) + 0.5f) * per - 0.5f;
    const int dr = fr < 0.0f ? -size : size, dc = fc < 0.0f ? -size : size;
    if (beside.row != r || beside.level != own.level || beside.column != (c >> (own.level + 1)) ||
        beside.side != dc) {
        // Past the pyramid's edge the own row or column of cells stands in,
        // as a picture's edge repeats.
        const utility::PixelBox& cells = pyramid[std::size_t(own.level)].domain;
        auto inside = [&](int place, int axis) {
            return place >= 0 && (place >> (own.level + 1)) >= cells.lower[axis] &&
                   (place >> (own.level + 1)) <= cells.upper[axis];
        };
        const int rr = inside(r + dr, 0) ? r + dr : r, cc = inside(c + dc, 1) ? c + dc : c;
        beside.cell[0] = findPalette(pyramid, rr, c, own.level);
        beside.cell[1] = findPalette(pyramid, r, cc, own.level);
        beside.cell[2] = findPalette(pyramid, rr, cc, own.level);
        beside.row = r;
        beside.level = own.level;
        beside.column = c >> (own.level + 1);
        beside.side = dc;
    }
    const float wr = std::fabs(fr), wc = std::fabs(fc);
    // A cell beside that is not found leaves its weight to the own cell;
    // cells beside that climbed to one cell are read once.
    const float weight[3] = {wr * (1.0f - wc), (1.0f - wr) * wc, wr * wc};
    taps.add(own, share * (1.0f - wr) * (1.0f - wc));
    for (int k = 0; k < 3; ++k) taps.add(beside.cell[k].found ? beside.cell[k] : own, share * weight[k]);
}

// The four cells of the first shifted level whose middles lie around the
// pixel are found once for the pixels between those middles. Where all
// climb to first cells on the level of `own`, the bilinear taps on that
// level already change by little steps; a first cell on another level
// would otherwise start or end at the edge of a cell that climbs to it.
template <class Depth>
void PlainResultTrust<Depth>::aroundTaps(const PalettePyramid<Types>& pyramid, int r, int c,
                                         const FoundPalette<Types>& own, BesideCells& beside, AroundCache& cache,
                                         CellTaps& taps) {
    if (!own.found || own.level < kFirstShiftedLevel || r < 0 || c < 0) {
        taps.add(own, 1.0f);
        return;
    }
    constexpr int shift = kFirstShiftedLevel + 1;
    constexpr int size = 1 << shift;
    // The upper left of the four cells whose middles lie around the pixel.
    const int top = (r - size / 2) >> shift, left = (c - size / 2) >> shift;
    AroundCells& around = cache[std::size_t(left) % cache.size()];
    if (around.row != top || around.column != left) {
        const utility::PixelBox& cells = pyramid[std::size_t(kFirstShiftedLevel)].domain;
        auto one = [](const FoundPalette<Types>& a, const FoundPalette<Types>& b) {
            return a.found == b.found && cellKey(a) == cellKey(b);
        };
        around.distinct = 0;
        around.level = -1;
        for (int k = 0; k < 4; ++k) {
            // Past the pyramid's edge the cell inside stands in.
            const int i = std::clamp(top + (k >> 1), cells.lower[0], cells.upper[0]);
            const int j = std::clamp(left + (k & 1), cells.lower[1], cells.upper[1]);
            const FoundPalette<Types> first = findPalette(pyramid, i << shift, j << shift, kFirstShiftedLevel);
            around.of[k] = 0;
            while (around.of[k] < around.distinct && !one(around.cell[around.of[k]], first)) ++around.of[k];
            if (first.found) around.level = around.level == -1 || around.level == first.level ? first.level : -2;
            if (around.of[k] == around.distinct) {
                around.cell[around.distinct] = first;
                around.place[around.distinct][0] = i << shift;
                around.place[around.distinct][1] = j << shift;
                ++around.distinct;
            }
        }
        around.row = top;
        around.column = left;
    }
    if (around.level == own.level) {
        cellTaps(pyramid, r, c, own, beside, taps);
        return;
    }
    // The pixel's place between the four cells' middles: 0 to 1.
    constexpr float per = 1.0f / float(size);
    const float fr = (float((r - size / 2) & (size - 1)) + 0.5f) * per;
    const float fc = (float((c - size / 2) & (size - 1)) + 0.5f) * per;
    const float share[4] = {(1.0f - fr) * (1.0f - fc), (1.0f - fr) * fc, fr * (1.0f - fc), fr * fc};
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f}, elsewhere = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const FoundPalette<Types>& first = around.cell[around.of[k]];
        if (first.found && first.level != own.level) {
            weight[around.of[k]] += share[k];
            elsewhere += share[k];
        }
    }
    cellTaps(pyramid, r, c, own, beside, taps, 1.0f - elsewhere);
    if (elsewhere == 0.0f) return;
    for (int k = 0; k < around.distinct; ++k) {
        if (weight[k] == 0.0f) continue;
        const FoundPalette<Types>& first = around.cell[k];
        // The pixel's place moved into that first cell, from the place of a
        // cell that climbs to it.
        const int at = first.level + 1, last = (1 << at) - 1;
        const int row = (around.place[k][0] >> at) << at, column = (around.place[k][1] >> at) << at;
        cellTaps(pyramid, std::clamp(r, row, row + last), std::clamp(c, column, column + last), first,
                 around.beside[k], taps, weight[k]);
    }
}

template <class Depth>
typename PlainResultTrust<Depth>::HeldCell& PlainResultTrust<Depth>::HeldCells::hold(const Quadrant<Types>& cell,
                                                                                    int level, bool spread,
                                                                                    int tap) {
    auto holds = [&](const HeldCell& held) {
        return held.colours.first == cell.firstCluster() && held.colours.level == level &&
               held.colours.count == cell.clusterCount();
    };
    std::size_t& last = lastOfTap[std::size_t(tap)];
    if (holds(cells[last])) return cells[last];
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (holds(cells[k])) {
            last = k;
            return cells[k];
        }
    last = next;
    HeldCell& held = cells[next];
    next = (next + 1) % cells.size();
    held.colours.hold(cell, level);
    if (spread) held.spread = memberSpread(cell);
    held.haveMembers = false;
    return held;
}

// The plain result holds the plain pass's pair: its colour is the pixel's
// less the background's share of the pair's difference, and its opacity
// the rest. Where it is fully opaque, or its colour is the pixel's, it
// shows no pair (length 0) and the hair's evidence alone decides. v gets
// the pixel's colour less the plain result's.
template <class Depth>
float PlainResultTrust<Depth>::plainLength(const float X[3], const utility::Colour<T>& plain, float v[3]) {
    if (int(plain[3]) >= Depth::Max) return 0.0f;
    const float background = 1.0f - (float(plain[3]) + 0.5f) / Depth::AlphaScale;
    float vv = 0.0f;
    for (int k = 0; k < 3; ++k) {
        v[k] = X[k] - float(plain[k]);
        vv += v[k] * v[k];
    }
    if (!(vv > 0.0f) || !(background > 0.0f)) return 0.0f;
    return std::max(std::sqrt(vv) / background, float(Depth::Max) / 255.0f);
}

template <class Depth>
void PlainResultTrust<Depth>::tallyShortPairs(const WantedIndex& wanted, const Image& input, const Image& plain,
                                              int threads,
                                              const utility::UninitVector<utility::Vec<T, 3>>& foreground,
                                              const utility::UninitVector<utility::Vec<T, 3>>& background) {
    const utility::PixelBox& box = wanted.box();
    origin_ = box.lower;
    blockRows_ = (box.rows() + kBlock - 1) / kBlock;
    blockCols_ = (box.cols() + kBlock - 1) / kBlock;
    const std::size_t blocks = std::size_t(blockRows_) * std::size_t(blockCols_);
    std::vector<std::int32_t> pairs(blocks, 0), shorter(blocks, 0);
    // A band of kBlock rows is one row of blocks.
    utility::forRowBands(
        box, threads, ProgressRange(), 0.0f, 1.0f,
        [&](int band, int r0, int r1) {
            std::int32_t* n = &pairs[std::size_t(band) * std::size_t(blockCols_)];
            std::int32_t* sm = &shorter[std::size_t(band) * std::size_t(blockCols_)];
            for (int r = r0; r <= r1; ++r) {
                std::size_t i = wanted.rowStart(r);
                for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
                    if (!wanted.wanted(r, c)) continue;
                    const std::size_t at = i++;
                    const utility::Colour<T>& p = input(r, c);
                    const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                    float v[3];
                    const float length = plainLength(X, plain(r, c), v);
                    if (!(length > 0.0f)) continue;
                    float own = 0.0f;
                    for (int k = 0; k < 3; ++k) {
                        const float e = float(background[at][k]) - float(foreground[at][k]);
                        own += e * e;
                    }
                    const int b = (c - box.lower[1]) / kBlock;
                    ++n[b];
                    if (own < (kShortOwnPair * length) * (kShortOwnPair * length)) ++sm[b];
                }
            }
        },
        kBlock);
    // Each block's share over the blocks within reach, weighed by
    // kShortReach + 1 less their distance in blocks: the sums along the
    // rows, then down the columns (whole numbers, so in any order the same).
    auto weight = [](int distance) { return std::int64_t(kShortReach + 1 - std::abs(distance)); };
    auto within = [&](const std::vector<std::int32_t>& v) {
        std::vector<std::int64_t> across(blocks, 0), both(blocks, 0);
        for (int i = 0; i < blockRows_; ++i)
            for (int j = 0; j < blockCols_; ++j)
                for (int x = std::max(j - kShortReach, 0); x <= std::min(j + kShortReach, blockCols_ - 1); ++x)
                    across[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)] +=
                        weight(x - j) * v[std::size_t(i) * std::size_t(blockCols_) + std::size_t(x)];
        for (int i = 0; i < blockRows_; ++i)
            for (int y = std::max(i - kShortReach, 0); y <= std::min(i + kShortReach, blockRows_ - 1); ++y)
                for (int j = 0; j < blockCols_; ++j)
                    both[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)] +=
                        weight(y - i) * across[std::size_t(y) * std::size_t(blockCols_) + std::size_t(j)];
        return both;
    };
    const std::vector<std::int64_t> n = within(pairs), sh = within(shorter);
    shortShare_.assign(blocks, 0.0f);
    for (std::size_t b = 0; b < blocks; ++b)
        if (n[b] > 0) shortShare_[b] = float(double(sh[b]) / double(n[b]));
}

template <class Depth>
float PlainResultTrust<Depth>::regionalTrust(int r, int c) const {
    // Between the four nearest block centres.
    const float y = (float(r - origin_[0]) + 0.5f) / float(kBlock) - 0.5f;
    const float x = (float(c - origin_[1]) + 0.5f) / float(kBlock) - 0.5f;
    const int by = int(std::floor(y)), bx = int(std::floor(x));
    const float fy = y - float(by), fx = x - float(bx);
    float shorter = 0.0f;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const int i = std::clamp(by + a, 0, blockRows_ - 1), j = std::clamp(bx + b, 0, blockCols_ - 1);
            shorter += (a ? fy : 1.0f - fy) * (b ? fx : 1.0f - fx) *
                       shortShare_[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)];
        }
    return share((kShortShareTo - shorter) / (kShortShareTo - kShortShareFrom));
}

template <class Depth>
typename PlainResultTrust<Depth>::PlainPair PlainResultTrust<Depth>::plainPair(const float X[3],
                                                                               const utility::Colour<T>& plain,
                                                                               const float F[3], const float d[3]) {
    PlainPair out;
    float v[3];
    const float length = plainLength(X, plain, v);
    if (!(length > 0.0f)) return out;
    const float unit = float(Depth::Max) / 255.0f;
    const float ratio = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / length;
    out.away = share((ratio - 0.5f * kShortPairAway) / kShortPairAway);
    out.add = share((ratio - kShortPairAdd) / kShortPairAdd);
    const float contrast = share((length - kLongPlainPair * unit) / (0.5f * kLongPlainPair * unit));
    if (contrast > 0.0f) {
        // The colour's distance off the line from the hair's keep colour
        // along the plain pair.
        const float norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        float ee = 0.0f, along = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float e = X[k] - F[k];
            ee += e * e;
            along += e * v[k] / norm;
        }
        const float off = std::sqrt(std::max(ee - along * along, 0.0f));
        const float strict =
            share((ratio - 1.5f * kShortPairAway) / (3.0f * kShortPairAway)) * share(off / length / kPlainExplains);
        out.away += contrast * (std::min(strict, out.away) - out.away);
    }
    return out;
}

// The plain pass has produced `plain` already. The hair moves it only as
// far as the pixel's own evidence goes: it takes opacity away as far as
// the colour lies off the keep colours, and adds opacity as far as its
// pair explains the colour, the colour looks like the keep side and the
// keep samples agree; either only as far as its pair is not much shorter
// than the plain pass's, and as the pairs around allow. A pair that
// cannot reach the colour, or keep samples that hold background, is how
// background turned into blocks of far-off fur; a foreground from the
// head's darkest hair, or a drop sample of half-transparent hair, is how
// thin strands were taken away.
template <class Depth>
void PlainResultTrust<Depth>::keepPlainUnlessTrusted(utility::Colour<T>& plain, const utility::Colour<T>& hair,
                                                     const float X[3], const float F[3], const float d[3],
                                                     const Evidence& evidence, int r, int c) const {
    const bool away = hair[3] <= plain[3];
    // Evidence that allows nothing, or pairs around that allow nothing,
    // leave the plain result as it is; the pairs around are read only where
    // the evidence allows the move.
    if ((away ? evidence.away : evidence.add) == 0) return;
    const float regional = regionalTrust(r, c);
    if (!(regional > 0.0f)) return;
    const PlainPair check = plainPair(X, plain, F, d);
    const float trust = regional * (away ? check.away * float(evidence.away) / 255.0f
                                         : check.add * pairTrust(X, F, d) * float(evidence.add) / 255.0f);
    if (trust >= 1.0f) {
        plain = hair;
        return;
    }
    for (int k = 0; k < 4; ++k)
        plain[k] = truncateClamp<T>(float(plain[k]) + trust * (float(hair[k]) - float(plain[k])), T(0), T(Depth::Max));
}

template class PlainResultTrust<Depth8>;
template class PlainResultTrust<Depth16>;
template class PlainResultTrust<Depth15>;

}  // namespace matting
}  // namespace ostrel
