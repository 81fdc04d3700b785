#include "HairOpacity.h"

#include "cutout/PairFit.h"
#include "cutout/WindowMedians.h"
#include "utility/Convert.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "zembra.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;
using utility::ProgressRange;
using utility::truncateClamp;

namespace {

// A pair shorter than this (channel values) gives the hair no opacity: its
// colours lie too close for a pixel's place between them to mean much.
constexpr float kShortestPair = 11.312f;
// The weight of a longer pair grows by this per channel value, 1 / 11.312,
// to the whole at twice kShortestPair.
constexpr float kPairRamp = 0.0884016976f;

// How far (pixels) an unpainted pixel reads the pairs around it: the 25
// pixels of a 5 x 5 window take each of the 16 moves a pixel's estimate
// may take on the shifted levels about once and a half; the 9 of a 3 x 3
// window left single pixels of either cell.
constexpr int kPairsAround = 2;

// The distance whose square is `squared` (channel values), in 8-bit units.
template <class Depth>
float eightBitDistance(float squared) {
    return std::sqrt(squared) * (255.0f / float(Depth::Max));
}

// ((6b - 15) b + 10) b^3: 0 and 1 at the ends, flat there.
float smootherStep(float b) { return ((6.0f * b - 15.0f) * b + 10.0f) * b * b * b; }

// The background's share of a pixel whose colour lies the share b of its
// pair away from the foreground: the mean of the smoother step and b, which
// keeps colours near either end of the pair near opaque or clear.
float backgroundShare(float b) { return 0.5f * (smootherStep(b) + b); }

}  // namespace

template <class Depth>
HairOpacity<Depth>::HairOpacity(const Inputs& in) : in_(in), box_(in.statuses.box()) {}

// The pixels' own estimates over rows r0..r1 of the box, into f and b.
template <class Depth>
void HairOpacity<Depth>::ownEstimates(std::size_t which, int r0, int r1, Estimate& f, Estimate& b) const {
    const auto& m = in_.mattings[which];
    for (int r = r0; r <= r1; ++r) {
        std::size_t i = in_.wanted.rowStart(r);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c)
            if (in_.wanted.wanted(r, c)) {
                f(r, c) = m.foreground[i];
                b(r, c) = m.background[i];
                ++i;
            } else {
                f(r, c) = b(r, c) = ownColour<Depth>(in_.input, r, c);
            }
    }
}

// The pair a pixel of shares K and D takes from the estimates fe, be: each
// side's estimate mixed with the pixel's own colour as far as the pixel is
// painted keep (F) or drop (G), and d = G - F.
template <class Depth>
void HairOpacity<Depth>::mixedPair(const utility::Vec<T, 3>& fe, const utility::Vec<T, 3>& be, const float X[3],
                                   float K, float D, float F[3], float d[3]) {
    for (int k = 0; k < 3; ++k) {
        F[k] = (1.0f - K) * float(fe[k]) + K * X[k];
        d[k] = (1.0f - D) * float(be[k]) + D * X[k] - F[k];
    }
}

// Whether X lies strictly nearer the segment F1..F1+d1 than F2..F2+d2; a
// degenerate pair (no distance) loses to any other.
template <class Depth>
bool HairOpacity<Depth>::betterFit(const float X[3], const float F1[3], const float d1[3], const float F2[3],
                                   const float d2[3]) {
    const RealColour x{{X[0], X[1], X[2]}};
    const RealColour f1{{F1[0], F1[1], F1[2]}}, g1{{F1[0] + d1[0], F1[1] + d1[1], F1[2] + d1[2]}};
    const RealColour f2{{F2[0], F2[1], F2[2]}}, g2{{F2[0] + d2[0], F2[1] + d2[1], F2[2] + d2[2]}};
    const float s1 = pairFitScoreOnly(f1, g1, x), s2 = pairFitScoreOnly(f2, g2, x);
    return s1 > s2 || (std::isnan(s2) && !std::isnan(s1));
}

// The smoothed pair of a pixel is the median of the own foregrounds and of
// the backgrounds after the keep edge (of each matting). Both are laid out
// a few rows at a time, with a row either side for the medians.
template <class Depth>
void HairOpacity<Depth>::run(ProgressRange range) {
    // Each band is one tile of at most 16 rows, the tiles of equal size: the
    // rows of dense hair take several times as long as the others, and in
    // bands of some 64 rows the last ones left all but one thread waiting.
    const int perBand = StatusBrackets::bandRows(box_, in_.threads),
              step = (perBand + (perBand + 15) / 16 - 1) / ((perBand + 15) / 16);
    const std::size_t width = std::size_t(box_.cols());
    const bool plainCols = in_.statuses.plainColumns();
    // The medians read a row either side; an unpainted pixel's pairs around
    // reach further.
    const int margin = in_.unpainted ? kPairsAround : 1;
    auto band = [&](int, int q0, int q1) {
        const std::size_t perMatting = 3 * std::size_t(step + 2 * margin) * width;
        std::vector<utility::Vec<T, 3>> store(in_.mattings.size() * perMatting);
        std::vector<Tile> tiles(in_.mattings.size());
        std::vector<T> scratch;
        const int t0 = std::max(q0 - margin, box_.lower[0]), t1 = std::min(q1 + margin, box_.upper[0]);
        const int rows = t1 - t0 + 1;
        const Point base(t0, box_.lower[1]);
        for (std::size_t k = 0; k < in_.mattings.size(); ++k) {
            Tile& t = tiles[k];
            utility::Vec<T, 3>* data = store.data() + k * perMatting;
            t.fe.reference(utility::wrapRows(data, rows, box_.cols(), box_.cols(), base));
            t.be.reference(
                utility::wrapRows(data + std::size_t(rows) * width, rows, box_.cols(), box_.cols(), base));
            t.after.reference(
                utility::wrapRows(data + 2 * std::size_t(rows) * width, rows, box_.cols(), box_.cols(), base));
            ownEstimates(k, t0, t1, t.fe, t.be);
            std::copy(&t.be(t0, box_.lower[1]), &t.be(t0, box_.lower[1]) + std::size_t(rows) * width,
                      &t.after(t0, box_.lower[1]));
            const int64_t first = int64_t(t0 - box_.lower[0]) * int64_t(width);
            const auto& edge = in_.mattings[k].edge;
            auto e = std::lower_bound(
                edge.begin(), edge.end(), first,
                [](const EdgeValue<T>& v, int64_t at) { return v.at < at; });
            for (; e != edge.end() && e->at < first + int64_t(rows) * int64_t(width); ++e)
                t.after(box_.lower[0] + int(e->at / int64_t(width)), box_.lower[1] + int(e->at % int64_t(width))) =
                    e->b;
        }
        matteRows(q0, q1, tiles, plainCols, scratch);
    };
    utility::forRowBands(box_, in_.threads, range, 0.0f, 1.0f, band, step);
}

// The 3x3 per-channel medians of f and of b over row r, into fm and bm,
// the box's edge pixels standing in for those beyond it. Each is what the
// rank filter of the depth gives for a full 3x3 window at rank 0.5 over
// the image padded by replicateBorder: with nine cells the rank position
// is exactly 5, so the fifth smallest value. f and b hold rows of the
// box's width side by side.
template <class Depth>
void HairOpacity<Depth>::medians(const Estimate& f, const Estimate& b, int r, std::vector<T>& scratch,
                                 utility::Vec<T, 3>* fm, utility::Vec<T, 3>* bm) const {
    static_assert(sizeof(utility::Vec<T, 3>) == 3 * sizeof(T), "an estimate row is its channels side by side");
    const int rows[3] = {std::max(r - 1, box_.lower[0]), r, std::min(r + 1, box_.upper[0])};
    const int n = box_.cols();
    scratch.resize(rowMediansScratch(n, 3));
    for (int k = 0; k < 2; ++k) {
        const Estimate& e = k == 0 ? f : b;
        auto row = [&](int i) { return reinterpret_cast<const T*>(&e(rows[i], box_.lower[1])); };
        rowMedians(row(0), row(1), row(2), n, 3, scratch.data(), reinterpret_cast<T*>(k == 0 ? fm : bm));
    }
}

// The hair's opacity and colour for the pixel of colour X and shares K and
// D, from its median pair fm, bm or its own pair ownFe, ownBe; the pair it
// took goes to F and d = G - F.
template <class Depth>
utility::Colour<typename Depth::Channel> HairOpacity<Depth>::hairPixel(
    const float X[3], float K, float D, const utility::Vec<T, 3>& fm, const utility::Vec<T, 3>& bm,
    const utility::Vec<T, 3>& ownFe, const utility::Vec<T, 3>& ownBe, float F[3], float d[3]) {
    mixedPair(fm, bm, X, K, D, F, d);
    // The medians smooth noisy estimates, but on a textured background
    // they can swap a pixel's well-fitting pair for one it lies far from,
    // which leaves background partly opaque. The pixel keeps its own pair
    // where that explains its colour strictly better; where its own pair
    // is the median pair, neither fits better.
    const bool medianPair = ownFe[0] == fm[0] && ownFe[1] == fm[1] && ownFe[2] == fm[2] && ownBe[0] == bm[0] &&
                            ownBe[1] == bm[1] && ownBe[2] == bm[2];
    if (!medianPair) {
        float ownF[3], ownD[3];
        mixedPair(ownFe, ownBe, X, K, D, ownF, ownD);
        if (betterFit(X, ownF, ownD, F, d))
            for (int k = 0; k < 3; ++k) {
                F[k] = ownF[k];
                d[k] = ownD[k];
            }
    }
    return hairOf(X, F, d);
}

template <class Depth>
utility::Colour<typename Depth::Channel> HairOpacity<Depth>::hairOf(const float X[3], const float F[3],
                                                                    const float d[3]) {
    const float q = float(squaredNorm3(Float3{d[0], d[1], d[2]}));
    const float n = std::sqrt(q);
    const float wgt = std::min(std::max((n - kShortestPair) * kPairRamp, 0.0f), 1.0f);
    float b = 0.0f;
    if (wgt != 0.0f) {
        const float proj = (X[0] - F[0]) * d[0] + (X[1] - F[1]) * d[1] + (X[2] - F[2]) * d[2];
        b = wgt * std::min(std::max(proj / q, 0.0f), 1.0f);
    }
    const T top = T(Depth::Max);
    utility::Colour<T> hair;
    for (int k = 0; k < 3; ++k) hair[k] = truncateClamp<T>(X[k] - b * d[k], T(0), top);
    const float t = backgroundShare(b);
    hair[3] = truncateClamp<T>((1.0f - t) * Depth::AlphaScale, T(0), top);
    return hair;
}

// How far row r's matted pixels let the hair take opacity away (their
// evidence), across the box; no bound at every other pixel and off the box.
template <class Depth>
void HairOpacity<Depth>::awayRow(std::size_t which, int r, std::vector<unsigned char>& out) const {
    const auto& m = in_.mattings[which];
    out.assign(std::size_t(box_.cols()), 255);
    if (r < box_.lower[0] || r > box_.upper[0]) return;
    std::size_t i = in_.wanted.rowStart(r);
    for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
        if (!in_.wanted.wanted(r, c)) continue;
        const unsigned char away = m.evidence[i++].away;
        if (!(in_.statuses.nearestStatus(r, c) & (ZE_KEEP | ZE_DROP))) out[std::size_t(c - box_.lower[1])] = away;
    }
}

template <class Depth>
utility::Colour<typename Depth::Channel> HairOpacity<Depth>::trustedHair(Tile& tile, int r, int c, std::size_t at,
                                                                         const float X[3], float K, float D,
                                                                         const utility::Colour<T>& plain,
                                                                         float& checked, std::vector<T>& scratch,
                                                                         float* off, float* keepOff,
                                                                         float* dropEnd) const {
    const auto& m = in_.mattings[0];
    if (tile.medianRow != r) {
        medians(tile.fe, tile.after, r, scratch, tile.fms.data(), tile.bms.data());
        tile.medianRow = r;
    }
    float d[3], F[3];
    const std::size_t j = std::size_t(c - box_.lower[1]);
    const utility::Colour<T> hair = hairPixel(X, K, D, tile.fms[j], tile.bms[j], tile.fe(r, c), tile.be(r, c), F, d);
    const bool unpaintedPixel = in_.unpainted && StatusBrackets::unpainted(in_.statuses.nearestStatus(r, c));
    // A colour the hair's pair does not explain is no mix of the samples
    // either side: background the drop strokes never showed, which the
    // pair calls foreground (a straight-sided opaque block along the
    // band's edge). Beyond the mixed samples' reach it takes the checks as
    // far as the pair fails it. The distance off the pair serves `off` too.
    const bool raise = checked < 1.0f && in_.checkedShare.plainRead;
    if (dropEnd)
        for (int k = 0; k < 3; ++k) dropEnd[k] = F[k] + d[k];
    if (keepOff) *keepOff = eightBitDistance<Depth>(float(squaredNorm3(Float3{X[0] - F[0], X[1] - F[1], X[2] - F[2]})));
    if (off || raise) {
        const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const float offSquared = squaredOffPair(X, F, d, q);
        if (off) *off = eightBitDistance<Depth>(offSquared);
        if (raise) checked = std::max(checked, 1.0f - PlainResultTrust<Depth>::pairTrust(offSquared, q));
    }
    if (!(checked > 0.0f)) return hair;
    Evidence evidence = m.evidence[at];
    if (unpaintedPixel) {
        const int last = box_.cols() - 1;
        for (int k = std::max(int(j) - 1, 0); k <= std::min(int(j) + 1, last); ++k)
            evidence.away = std::min(
                {evidence.away, tile.above[std::size_t(k)], tile.here[std::size_t(k)], tile.below[std::size_t(k)]});
    }
    utility::Colour<T> w = plain;
    m.trust.keepPlainUnlessTrusted(w, hair, X, F, d, evidence, r, c);
    if (unpaintedPixel) return inProportion(tile, r, c, X, K, D, F, d, plain, evidence, w, off);
    if (checked >= 1.0f) return w;
    for (int k = 0; k < 4; ++k)
        w[k] = truncateClamp<T>(float(hair[k]) + checked * (float(w[k]) - float(hair[k])), T(0), T(Depth::Max));
    return w;
}

// The cells a pixel's estimate reads are chosen per pixel (single pixels
// read the cell across an edge, in a share that falls away from it), so
// where two cells give pairs of different opacity an even haze would take
// one or the other pixel by pixel: a stipple. An unpainted pixel takes the
// mean of what its own pair and the pairs of the pixels of its colour
// around make of the plain result, the share in which they read the cells.
template <class Depth>
utility::Colour<typename Depth::Channel> HairOpacity<Depth>::inProportion(const Tile& tile, int r, int c,
                                                                          const float X[3], float K, float D,
                                                                          const float F[3], const float d[3],
                                                                          const utility::Colour<T>& plain,
                                                                          const Evidence& evidence,
                                                                          const utility::Colour<T>& own,
                                                                          float* off) const {
    const int i0 = std::max(r - kPairsAround, box_.lower[0]), i1 = std::min(r + kPairsAround, box_.upper[0]);
    const int j0 = std::max(c - kPairsAround, box_.lower[1]), j1 = std::min(c + kPairsAround, box_.upper[1]);
    // A pair around counts where it explains the colour as nearly as the
    // coarse matting's shared pairs must.
    const float fit = CoarseMatting<Depth>::kSharedPairFit * float(Depth::Max) / 255.0f;
    // The pairs read so far, the pixel's own first, and what each makes of
    // the plain result.
    struct Seen {
        float F[3], d[3];
        bool counts;
        float moved[4], off;
    };
    Seen seen[(2 * kPairsAround + 1) * (2 * kPairsAround + 1)];
    seen[0] = Seen{{F[0], F[1], F[2]},
                   {d[0], d[1], d[2]},
                   true,
                   {float(own[0]), float(own[1]), float(own[2]), float(own[3])},
                   off ? *off : 0.0f};
    int kinds = 1;
    float sum[4] = {float(own[0]), float(own[1]), float(own[2]), float(own[3])};
    float offSum = off ? *off : 0.0f;
    int n = 1;
    bool other = false;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            // Only the pixels of its own colour: their pairs were found for it.
            const utility::Colour<T>& a = in_.input(i, j);
            if (float(a[0]) != X[0] || float(a[1]) != X[1] || float(a[2]) != X[2] || (i == r && j == c) ||
                !in_.wanted.wanted(i, j))
                continue;
            float nF[3], nd[3];
            mixedPair(tile.fe(i, j), tile.be(i, j), X, K, D, nF, nd);
            int k = 0;
            while (k < kinds && !(std::equal(nF, nF + 3, seen[k].F) && std::equal(nd, nd + 3, seen[k].d))) ++k;
            if (k == kinds) {
                Seen& s = seen[kinds++];
                std::copy(nF, nF + 3, s.F);
                std::copy(nd, nd + 3, s.d);
                const float q = nd[0] * nd[0] + nd[1] * nd[1] + nd[2] * nd[2];
                const float offSquared = squaredOffPair(X, nF, nd, q);
                s.counts = offSquared <= fit * fit;
                if (s.counts) {
                    utility::Colour<T> w = plain;
                    in_.mattings[0].trust.keepPlainUnlessTrusted(w, hairOf(X, nF, nd), X, nF, nd, evidence, r, c);
                    for (int ch = 0; ch < 4; ++ch) s.moved[ch] = float(w[ch]);
                    s.off = eightBitDistance<Depth>(offSquared);
                }
            }
            if (!seen[k].counts) continue;
            other |= k > 0;
            for (int ch = 0; ch < 4; ++ch) sum[ch] += seen[k].moved[ch];
            offSum += seen[k].off;
            ++n;
        }
    // Only its own pair around: nothing to share.
    if (!other) return own;
    if (off) *off = offSum / float(n);
    utility::Colour<T> mean;
    for (int ch = 0; ch < 4; ++ch) mean[ch] = truncateClamp<T>(sum[ch] / float(n) + 0.5f, T(0), T(Depth::Max));
    return mean;
}

template <class Depth>
void HairOpacity<Depth>::matteRows(int r0, int r1, std::vector<Tile>& tiles, bool plainCols, std::vector<T>& scratch) {
    const T top = T(Depth::Max);
    // An unpainted pixel loses opacity only as far as every matted pixel
    // around it lies off the keep colours: no band says it may be hair, and
    // a strand's pixel lies beside others that look like the keep samples.
    // The rows above and below are read as the rows go.
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        Tile& t = tiles[k];
        t.fms.resize(std::size_t(box_.cols()));
        t.bms.resize(std::size_t(box_.cols()));
        t.medianRow = std::numeric_limits<int>::min();
        if (in_.unpainted) {
            awayRow(k, r0 - 1, t.above);
            awayRow(k, r0, t.here);
        }
    }
    HairColours::Memo hairMemo, subjectMemo;
    for (int r = r0; r <= r1; ++r) {
        if (in_.unpainted)
            for (std::size_t k = 0; k < tiles.size(); ++k) {
                Tile& t = tiles[k];
                if (r > r0) {
                    std::swap(t.above, t.here);
                    std::swap(t.here, t.below);
                }
                awayRow(k, r + 1, t.below);
            }
        const StatusBrackets::StatusRows status = in_.statuses.statusRows(r);
        const bool plain = plainCols && status.w[1] == 0.0f;
        const unsigned char* own = status.row[0] + std::ptrdiff_t(in_.statuses.col(box_.lower[1]).i0 - box_.lower[1]) * status.step;
        // The wanted pixels' index in scan order, as ownEstimates keeps it.
        std::size_t next = in_.wanted.rowStart(r);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
            const bool wanted = in_.wanted.wanted(r, c) != 0;
            const std::size_t at = next;
            if (wanted) ++next;
            float K, D;
            if (plain) {
                // The shares keepDropShares gives a bracket of one status.
                const unsigned char v = own[std::ptrdiff_t(c) * status.step];
                if (!StatusBrackets::pending(v)) continue;
                K = (v & ZE_KEEP) ? 1.0f : 0.0f;
                D = (v & ZE_DROP) ? 1.0f : 0.0f;
            } else {
                if (!in_.statuses.toMatte(r, c)) continue;
                in_.statuses.keepDropShares(status, c, K, D);
            }
            const utility::Colour<T>& a = in_.input(r, c);
            utility::Colour<T>& w = in_.output(r, c);
            // Storing the first matting's hair writes no output.
            if (double(K) > 0.99) {
                if (!in_.coarse.storing()) w = utility::Colour<T>(a[0], a[1], a[2], top);
                continue;
            }
            if (double(D) > 0.99) {
                if (!in_.coarse.storing()) w = utility::Colour<T>(0, 0, 0, 0);
                continue;
            }
            // A pixel without estimates of its own has no evidence either
            // way: it keeps the plain result, and its hair is not worked out.
            if (!wanted) continue;
            float X[3];
            for (int k = 0; k < 3; ++k) X[k] = float(a[k]);
            float off = 0.0f, keepOff = -1.0f;
            const bool second = in_.coarse.combining();
            const bool blend = (in_.statuses.nearestStatus(r, c) & ZE_BLEND) != 0;
            // Between clean sides a Blend pixel takes the hair as it is, where
            // its pair explains its colour (trustedHair).
            float checked = blend ? in_.checkedShare(r, c) : 1.0f;
            float dropEnd[3];
            const bool storing = in_.coarse.storing();
            const utility::Colour<T> hair =
                trustedHair(tiles[0], r, c, at, X, K, D, w, checked, scratch, second ? &off : nullptr,
                            second && blend && !storing ? &keepOff : nullptr, second ? dropEnd : nullptr);
            if (storing) {
                in_.coarse.store(at, hair[3], off, dropEnd, hairMemo);
            } else {
                const T plainOpacity = w[3];
                w = hair;
                // The second matting's colour; the two opacities joined
                // (CoarseMatting::combined), or the first's where the pixel
                // takes the hair as it is; across the reach's edge in
                // proportion.
                if (second) {
                    const T first = in_.coarse.first(at);
                    if (checked >= 1.0f)
                        w[3] = in_.coarse.combined(at, hair[3], off, keepOff);
                    else if (checked > 0.0f)
                        w[3] = truncateClamp<T>(
                            float(first) +
                                checked * (float(in_.coarse.combined(at, hair[3], off, keepOff)) - float(first)),
                            T(0), T(Depth::Max));
                    else
                        w[3] = first;
                    // The drop samples left in the second matting hold the
                    // subject's colours too: strands under the drop strokes
                    // that stood out from none around them, dark hair in
                    // shadow. A pair ending there pairs hair over the
                    // subject with the subject.
                    w[3] = in_.coarse.belowPlain(w[3], plainOpacity, dropEnd, checked, subjectMemo);
                }
            }
        }
    }
}

template class HairOpacity<Depth8>;
template class HairOpacity<Depth16>;
template class HairOpacity<Depth15>;

}  // namespace matting
}  // namespace ostrel
