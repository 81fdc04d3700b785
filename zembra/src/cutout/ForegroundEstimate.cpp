#include "cutout/ForegroundEstimate.h"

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

// Palettes and clusters hold at most 27 entries; larger ones take the plain
// scan.
const int kMaxScan = 32;
const int kLanes = 4;

typedef double Lanes __attribute__((vector_size(kLanes * sizeof(double))));

// One side of a pair scan, as columns: colours c, with c·c, c·X and
// |X - c|², all exact for whole colours. Lanes past n hold zeros.
struct ScanSide {
    int n = 0;
    alignas(32) double c[3][kMaxScan];
    alignas(32) double cc[kMaxScan];
    alignas(32) double cx[kMaxScan];
    alignas(32) double far[kMaxScan];
    template <class Colour>
    void add(const Colour& v, const RealColour& X) {
        const double c0 = double(v[0]), c1 = double(v[1]), c2 = double(v[2]);
        c[0][n] = c0;
        c[1][n] = c1;
        c[2][n] = c2;
        cc[n] = c0 * c0 + c1 * c1 + c2 * c2;
        cx[n] = c0 * X.c[0] + c1 * X.c[1] + c2 * X.c[2];
        const double d0 = X.c[0] - c0, d1 = X.c[1] - c1, d2 = X.c[2] - c2;
        far[n] = d0 * d0 + d1 * d1 + d2 * d2;
        ++n;
    }
    void pad() {
        for (int k = n; k % kLanes != 0; ++k) c[0][k] = c[1][k] = c[2][k] = cc[k] = cx[k] = far[k] = 0.0;
    }
};

inline void load(Lanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }

// A first look at the pairs of f's colour i with every colour j of b. It
// writes to out[j] the squared distance that pairFitScoreOnly (F = f's
// colour, B = b's colour) takes the root of, where a clamped case decides
// it; infinity when F equals B (its score is not a number) or when the pair
// provably cannot come below `bound`; and -1 where the division is needed
// (middleDistance2). With whole colours e·d and e·e are exact, so the cases
// split exactly as in pairFitScoreOnly, and a foreground share clamped to 0
// or 1 leaves the exact |X - B|² or |X - F|². Between the clamped cases X's
// distance from the line through B and F, (|X - B|²·e·e - (e·d)²) / e·e, is
// a lower bound of the distance; a margin far above any rounding keeps the
// give-up exact. Lane by lane, without branches; built also for AVX2 (the
// same IEEE operations, without fused multiply-add), chosen at run time.
__attribute__((target_clones("avx2", "default"))) void pairRow(const ScanSide& f, int i, const ScanSide& b,
                                                                double bound, double* out) {
    const double F0 = f.c[0][i], F1 = f.c[1][i], F2 = f.c[2][i];
    const double ff = f.cc[i], fx = f.cx[i];
    const Lanes xf = Lanes{} + f.far[i], inf = Lanes{} + std::numeric_limits<double>::infinity();
    const Lanes needed = Lanes{} - 1.0;
    const double slack = bound * (1.0 + 1e-9);
    for (int j = 0; j < b.n; j += kLanes) {
        Lanes B0, B1, B2, bb, bx, dd;
        load(B0, &b.c[0][j]);
        load(B1, &b.c[1][j]);
        load(B2, &b.c[2][j]);
        load(bb, &b.cc[j]);
        load(bx, &b.cx[j]);
        load(dd, &b.far[j]);
        const Lanes fb = F0 * B0 + F1 * B1 + F2 * B2;
        const Lanes ee = (ff - 2.0 * fb) + bb;
        const Lanes ed = ((fx - fb) - bx) + bb;
        const Lanes far = dd * ee - ed * ed >= (slack + 1e-9 * (dd + ee + 1.0)) * ee ? inf : needed;
        const Lanes r = ee == 0.0 ? inf : (ed <= 0.0 ? dd : (ed >= ee ? xf : far));
        std::memcpy(out + j, &r, sizeof r);
    }
}

// The distance of the undecided case, by pairFitScoreOnly's own operations.
inline double middleDistance2(const ScanSide& f, int i, const ScanSide& b, int j, const RealColour& X) {
    const double fb = f.c[0][i] * b.c[0][j] + f.c[1][i] * b.c[1][j] + f.c[2][i] * b.c[2][j];
    const double ee = (f.cc[i] - 2.0 * fb) + b.cc[j];
    const double ed = ((f.cx[i] - fb) - b.cx[j]) + b.cc[j];
    const double e0 = f.c[0][i] - b.c[0][j], e1 = f.c[1][i] - b.c[1][j], e2 = f.c[2][i] - b.c[2][j];
    const double d0 = X.c[0] - b.c[0][j], d1 = X.c[1] - b.c[1][j], d2 = X.c[2] - b.c[2][j];
    const double a = double(float(ed / ee));
    const double r0 = d0 - a * e0, r1 = d1 - a * e1, r2 = d2 - a * e2;
    return r0 * r0 + r1 * r1 + r2 * r2;
}

inline float scoreOf(double distance2) { return float(-std::sqrt(distance2)); }

}  // namespace

// The plain scan's result, with less work: the per-colour products are
// formed once per call, and a pair is skipped when its squared distance
// shows that it cannot beat the best score so far (the score falls as the
// distance grows, and affinities are added with a safety margin).
template <class Types>
ColourPair bestColourPair(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
    if (fg.size() > std::size_t(kMaxScan) || bg.size() > std::size_t(kMaxScan) || !wholeColour(X))
        return bestColourPairPlain<Types>(fg, bg, X);
    ColourPair best{RealColour{{-1, -1, -1}}, RealColour{{-1, -1, -1}}, kNoScore, false};
    ScanSide F, B;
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
    float s1 = kNoScore;
    double bound1 = std::numeric_limits<double>::infinity();  // distance² of the best pair so far
    int cf = -1, cb = -1;
    alignas(32) double row[kMaxScan];
    for (int i = 0; i < F.n; ++i) {
        // A bound lowered during the row only gives up fewer pairs.
        pairRow(F, i, B, bound1, row);
        for (int j = 0; j < B.n; ++j) {
            double r2 = row[j];
            if (!(r2 < bound1)) continue;
            if (r2 < 0.0) {
                r2 = middleDistance2(F, i, B, j, X);
                if (!(r2 < bound1)) continue;
            }
            const float score = scoreOf(r2);
            if (score > s1) {
                s1 = score;
                bound1 = r2;
                cf = fIndex[i];
                cb = bIndex[j];
            }
        }
    }
    if (cf < 0) return best;
    const ColourCluster<Types>& kf = fg[std::size_t(cf)];
    const ColourCluster<Types>& kb = bg[std::size_t(cb)];
    if (kf.size() > std::size_t(kMaxScan) || kb.size() > std::size_t(kMaxScan))
        return bestColourPairPlain<Types>(fg, bg, X);
    ScanSide x, y;
    for (std::size_t a = 0; a < kf.size(); ++a) x.add(kf.members[a], X);
    double topY = -std::numeric_limits<double>::infinity();
    for (std::size_t b = 0; b < kb.size(); ++b) {
        y.add(kb.members[b], X);
        topY = std::max(topY, kb.memberAffinity(b));
    }
    x.pad();
    y.pad();
    float s2 = kNoScore;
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
        pairRow(x, a, y, bound2, row);
        for (int b = 0; b < y.n; ++b) {
            double r2 = row[b];
            if (!(r2 < bound2)) continue;
            if (r2 < 0.0) {
                r2 = middleDistance2(x, a, y, b, X);
                if (!(r2 < bound2)) continue;
            }
            const float total = float((double(scoreOf(r2)) + ax) + kb.memberAffinity(std::size_t(b)));
            if (total > s2) {
                s2 = total;
                best.F = RealColour{{x.c[0][a], x.c[1][a], x.c[2][a]}};
                best.B = RealColour{{y.c[0][b], y.c[1][b], y.c[2][b]}};
                best.recorded = true;
                setBound();
            }
        }
    }
    best.score = s2;
    return best;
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
        const ColourPair pair = bestColourPair<Types>(*pf.palette, *pb.palette, x);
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
    template ColourPair bestColourPairPlain<T>(const ColourPalette<T>&, const ColourPalette<T>&, const RealColour&); \
    template ForegroundBackground estimateForegroundBackground<T>(int, int, const float*, const PalettePyramid<T>&, \
                                                                  const PalettePyramid<T>&, int, int, float);
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes8)
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes16)
#undef ZEMBRA_FOREGROUND_ESTIMATE

}  // namespace matting
}  // namespace ostrel
