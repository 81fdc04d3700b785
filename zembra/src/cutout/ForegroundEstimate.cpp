#include "cutout/ForegroundEstimate.h"

#include "PairScan.h"
#include "cutout/PairFit.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

template <class Types>
FoundPalette<Types> findPalette(const PalettePyramid<Types>& pyramid, int row, int column, int start) {
    int i = row, j = column;
    for (int k = 0; k <= start; ++k) {
        i /= 2;
        j /= 2;
    }
    const PaletteLevel<Types>& first = pyramid[std::size_t(start)];
    const Quadrant<Types>* q = first.domain.contains(i, j) ? &first.at(i, j) : nullptr;
    for (int level = start; q; q = q->parent, ++level)
        if (!q->isEmpty()) return FoundPalette<Types>{&q->palette, level};
    return FoundPalette<Types>{nullptr, start};
}

template <class Types>
ColourPair bestColourPairPlain(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    float s1 = kNoScore;
    const ColourCluster<Types>* cf = nullptr;
    const ColourCluster<Types>* cb = nullptr;
    for (const ColourCluster<Types>& f : fg) {
        if (f.size() == 0) continue;
        const RealColour F = realOf(f.representative());
        for (const ColourCluster<Types>& g : bg) {
            if (g.size() == 0) continue;
            const float score = pairFitScoreOnly(F, realOf(g.representative()), X);
            if (score > s1) {
                s1 = score;
                cf = &f;
                cb = &g;
            }
        }
    }
    if (!cf) return best;
    float s2 = kNoScore;
    for (std::size_t a = 0; a < cf->size(); ++a) {
        const RealColour x = realOf(cf->members[a]);
        const double ax = cf->memberAffinity(a);
        for (std::size_t b = 0; b < cb->size(); ++b) {
            const RealColour y = realOf(cb->members[b]);
            const float total = float((double(pairFitScoreOnly(x, y, X)) + ax) + cb->memberAffinity(b));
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

namespace {

// The fast scan below needs exact dot products: whole colour values, whose
// products and their sums stay far below 2^53.
bool wholeColour(const RealColour& X) {
    for (double x : X.c)
        if (!(x == std::floor(x)) || !(std::fabs(x) < 1048576.0)) return false;
    return true;
}

inline float scoreOf(double distance2) { return float(-std::sqrt(distance2)); }

// The plain scan's result, with less work: the per-colour products are
// formed once per call, and a pair is skipped when its squared distance
// shows that it cannot beat the best score so far (the score falls as the
// distance grows, and affinities are added with a safety margin).
template <class R, class Types>
ColourPair scanPairs(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X, float floor) {
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    ScanSide<R> F, B;
    int fIndex[kMaxScan], bIndex[kMaxScan];
    for (std::size_t i = 0; i < fg.size(); ++i)
        if (fg[i].size() != 0) {
            fIndex[F.n] = int(i);
            F.add(fg[i].representative(), X);
        }
    for (std::size_t j = 0; j < bg.size(); ++j)
        if (bg[j].size() != 0) {
            bIndex[B.n] = int(j);
            B.add(bg[j].representative(), X);
        }
    F.pad();
    B.pad();
    // Stage 1 looks only at the pairs that may have the best score: the
    // same pair as a scan of all of them, in the same order.
    std::uint16_t candidates[kMaxScan * kMaxScan];
    const int found = closestPairCandidates(F, B, candidates);
    float s1 = kNoScore;
    int cf = -1, cb = -1;
    for (int k = 0; k < found; ++k) {
        const int i = candidates[k] / kMaxScan, j = candidates[k] % kMaxScan;
        const float score = scoreOf(pairDistance2(F, i, B, j, X));
        if (score > s1) {
            s1 = score;
            cf = fIndex[i];
            cb = bIndex[j];
        }
    }
    if (cf < 0) return best;
    const ColourCluster<Types>& kf = fg[std::size_t(cf)];
    const ColourCluster<Types>& kb = bg[std::size_t(cb)];
    if (kf.size() > std::size_t(kMaxScan) || kb.size() > std::size_t(kMaxScan))
        return bestColourPairPlain<Types>(fg, bg, X);
    alignas(32) R row[kMaxScan];
    ScanSide<R> x, y;
    for (std::size_t a = 0; a < kf.size(); ++a) x.add(kf.members[a], X);
    double topY = -std::numeric_limits<double>::infinity();
    for (std::size_t b = 0; b < kb.size(); ++b) {
        y.add(kb.members[b], X);
        topY = std::max(topY, kb.memberAffinity(b));
    }
    x.pad();
    y.pad();
    // Starting at the floor finds the first pair of the highest total above
    // it, which is the plain scan's pair whenever its total is above it.
    float s2 = std::max(floor, kNoScore);
    for (int a = 0; a < x.n; ++a) {
        const double ax = kf.memberAffinity(std::size_t(a));
        // total <= s2 whenever the score <= s2 - ax - topY - margin; with the
        // float rounding of the score, whenever r2 >= bound2.
        double bound2 = 0.0;
        auto setBound = [&] {
            const double limit =
                double(s2) - (ax + topY) - 1e-6 * (1.0 + std::fabs(double(s2)) + std::fabs(ax) + std::fabs(topY));
            bound2 = limit >= 0.0 ? 0.0 : limit * limit * 1.000001;
        };
        setBound();
        if (!pairRow(x, a, y, bound2, row)) continue;
        for (int b = 0; b < y.n; ++b) {
            double r2 = double(row[b]);
            if (!(r2 < bound2)) continue;
            if (r2 < 0.0) {
                r2 = middleDistance2(x, a, y, b, X);
                if (!(r2 < bound2)) continue;
            }
            const float total = float((double(scoreOf(r2)) + ax) + kb.memberAffinity(std::size_t(b)));
            if (total > s2) {
                s2 = total;
                best.F = x.colour(a);
                best.B = y.colour(b);
                best.recorded = true;
                setBound();
            }
        }
    }
    best.score = best.recorded ? s2 : kNoScore;
    return best;
}

}  // namespace

// 8-bit colours take float lanes, twice as many per vector; their sums of
// products stay exact in single precision while X is within ±1023.
template <class Types>
ColourPair bestColourPairAbove(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X,
                               float floor) {
    if (fg.size() > std::size_t(kMaxScan) || bg.size() > std::size_t(kMaxScan) || !wholeColour(X))
        return bestColourPairPlain<Types>(fg, bg, X);
    const bool small = sizeof(typename Types::Component) == 1 && std::fabs(X.c[0]) <= 1023.0 &&
                       std::fabs(X.c[1]) <= 1023.0 && std::fabs(X.c[2]) <= 1023.0;
    return small ? scanPairs<float, Types>(fg, bg, X, floor) : scanPairs<double, Types>(fg, bg, X, floor);
}

template <class Types>
ColourPair bestColourPair(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
    return bestColourPairAbove<Types>(fg, bg, X, kNoScore);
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

template <class Types>
ForegroundBackground estimateForegroundBackground(int row, int column, const float X[3],
                                                  const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg,
                                                  int startF, int startB, float threshold) {
    const RealColour x{{double(X[0]), double(X[1]), double(X[2])}};
    const int topF = int(fg.size()) - 1, topB = int(bg.size()) - 1;
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    int sF = startF, sB = startB;
    for (;;) {
        const FoundPalette<Types> pf = findPalette<Types>(fg, row, column, sF);
        const FoundPalette<Types> pb = findPalette<Types>(bg, row, column, sB);
        if (!pf.palette) throw std::runtime_error("Empty foreground palette");
        if (!pb.palette) throw std::runtime_error("Empty background palette");
        // best.score is at most the threshold here, so a pair that cannot
        // beat it neither replaces the best nor ends the widening.
        const ColourPair pair = bestColourPairAbove<Types>(*pf.palette, *pb.palette, x, best.score);
        if (pair.recorded && pair.score > best.score) best = pair;
        if (pair.score > threshold) break;
        if (pf.level == topF && pb.level == topB) break;
        sF = std::min(pf.level + 1, topF);
        sB = std::min(pb.level + 1, topB);
    }
    ForegroundBackground out;
    out.recorded = best.recorded;
    for (int k = 0; k < 3; ++k) {
        out.F[k] = best.recorded ? float(best.F.c[k]) : X[k];
        out.B[k] = best.recorded ? float(best.B.c[k]) : X[k];
    }
    out.alpha = alphaFromPair(out.F, out.B, X);
    return out;
}

#define ZEMBRA_FOREGROUND_ESTIMATE(T)                                                                             \
    template FoundPalette<T> findPalette<T>(const PalettePyramid<T>&, int, int, int);                             \
    template ColourPair bestColourPair<T>(const ColourPalette<T>&, const ColourPalette<T>&, const RealColour&);   \
    template ColourPair bestColourPairAbove<T>(const ColourPalette<T>&, const ColourPalette<T>&, const RealColour&, \
                                               float);                                                          \
    template ColourPair bestColourPairPlain<T>(const ColourPalette<T>&, const ColourPalette<T>&, const RealColour&); \
    template ForegroundBackground estimateForegroundBackground<T>(int, int, const float*, const PalettePyramid<T>&, \
                                                                  const PalettePyramid<T>&, int, int, float);
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes8)
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes16)
#undef ZEMBRA_FOREGROUND_ESTIMATE

}  // namespace matting
}  // namespace ostrel
