#include "PlainResultTrust.h"

#include "cutout/HairOpacity.h"
#include "cutout/WantedIndex.h"
#include "utility/Convert.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

}  // namespace

// How far the pair F..F+d explains X: 1 where X lies on the segment, falling
// to 0 where X lies off it by a tenth of the pair's length or more. A
// colour the pair cannot reach is no evidence that the pixel mixes the two.
template <class Depth>
float PlainResultTrust<Depth>::pairTrust(const float X[3], const float F[3], const float d[3]) {
    const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(q > 0.0f)) return 0.0f;
    return share(1.0f - std::sqrt(squaredOffPair(X, F, d, q) / q) / kUntrustedOffPair);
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
    squared.resize(cluster.size());
    return true;
}

// Summed channel by channel in order, as the distances always were; four
// colours at a time, in the vectors every x86-64 has (the least of them is
// the same in any order).
template <class Depth>
float PlainResultTrust<Depth>::CellColours::nearest(const float X[3], bool keepSquared) {
    using Lanes = float __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = 4;
    const float *c0 = channel[0].data(), *c1 = channel[1].data(), *c2 = channel[2].data();
    const std::size_t n = channel[0].size();
    const float top = std::numeric_limits<float>::max();
    Lanes least = {top, top, top, top};
    std::size_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        Lanes a, b, c;
        std::memcpy(&a, c0 + k, sizeof a);
        std::memcpy(&b, c1 + k, sizeof b);
        std::memcpy(&c, c2 + k, sizeof c);
        const Lanes t0 = a - X[0], t1 = b - X[1], t2 = c - X[2];
        const Lanes d = t0 * t0 + t1 * t1 + t2 * t2;
        if (keepSquared) std::memcpy(squared.data() + k, &d, sizeof d);
        least = d < least ? d : least;
    }
    float nearest = std::min(std::min(least[0], least[1]), std::min(least[2], least[3]));
    for (; k < n; ++k) {
        const float t0 = c0[k] - X[0], t1 = c1[k] - X[1], t2 = c2[k] - X[2];
        const float d = t0 * t0 + t1 * t1 + t2 * t2;
        if (keepSquared) squared[k] = d;
        nearest = std::min(nearest, d);
    }
    return std::sqrt(nearest);
}

// How far each cluster's members lie from its representative, at most.
template <class Depth>
void PlainResultTrust<Depth>::clusterRadii(const Quadrant<Types>& cell, std::vector<float>& radii) {
    radii.assign(std::size_t(cell.clusterCount()), 0.0f);
    for (int k = 0; k < cell.clusterCount(); ++k) {
        const auto& c = cell.representative(k);
        float farthest = 0.0f;
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            float d = 0.0f;
            for (int j = 0; j < 3; ++j) d += (float(m[j]) - float(c[j])) * (float(m[j]) - float(c[j]));
            farthest = std::max(farthest, d);
        }
        radii[std::size_t(k)] = std::sqrt(farthest);
    }
}

// The distance from X to the nearest member of `cell`, where it is below
// `cap`; otherwise some distance of at least `cap`. A cluster that lies
// farther than cap beyond its radius is not read (the margin covers the
// rounding of the distances).
template <class Depth>
float PlainResultTrust<Depth>::nearestMember(const Quadrant<Types>& cell, const CellColours& keep,
                                             const std::vector<float>& radii, const float X[3], float cap) {
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < keep.cluster.size(); ++i) {
        const int k = keep.cluster[i];
        const float reach = radii[std::size_t(k)] + cap * 1.01f;
        if (keep.squared[i] > reach * reach) continue;
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            float d = 0.0f;
            for (int j = 0; j < 3; ++j) d += (float(m[j]) - X[j]) * (float(m[j]) - X[j]);
            nearest = std::min(nearest, d);
        }
    }
    return nearest == std::numeric_limits<float>::max() ? cap : std::sqrt(nearest);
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

// How far a wanted pixel's own colour lets the hair move it off the plain
// result, from the distances of its colour to the nearest keep and drop
// colours of its first cells, the spread of the keep cell's colours, the
// distance to the keep cell's nearest member (the largest float where it
// is not asked) and whether the pixel is unpainted.
template <class Depth>
typename PlainResultTrust<Depth>::Evidence PlainResultTrust<Depth>::evidence(float keepDistance, float dropDistance,
                                                                             float keepSpread, float keepMember,
                                                                             bool unpainted) {
    auto byte = [](float x) { return (unsigned char)(x * 255.0f + 0.5f); };
    const float unit = float(Depth::Max) / 255.0f;
    const float offKeep = share(keepDistance / (kOffKeepColours * unit));
    // Where nothing is painted, no band says hair lies there: the hair may
    // take opacity away, never add it (over the set, adding there made more
    // background partly opaque than it filled strands), and away only from
    // a colour that looks like the drop side rather than the keep side.
    if (unpainted) {
        const float farther = dropDistance > 0.0f ? share(keepDistance / dropDistance - kFartherFromKeep) : 1.0f;
        return Evidence{byte(offKeep * farther), 0};
    }
    // As near the drop colours as the keep colours, or nearer: nothing.
    const float nearer =
        keepDistance < dropDistance
            ? (keepDistance > 0.0f ? share((dropDistance / keepDistance - 1.0f) / kNearerKeepShare) : 1.0f)
            : 0.0f;
    const float agreeing = share(2.0f - keepSpread / (kKeepSpread * unit));
    const float offMembers = share(keepMember / (kOffKeepMember * unit));
    return Evidence{byte(offKeep * offMembers), byte(nearer * agreeing)};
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
