#include "cutout/ForegroundEstimate.h"

#include "cutout/PairFit.h"

#include <algorithm>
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
ColourPair bestColourPair(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X) {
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
    template ForegroundBackground estimateForegroundBackground<T>(int, int, const float*, const PalettePyramid<T>&, \
                                                                  const PalettePyramid<T>&, int, int, float);
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes8)
ZEMBRA_FOREGROUND_ESTIMATE(cbbTypes16)
#undef ZEMBRA_FOREGROUND_ESTIMATE

}  // namespace matting
}  // namespace ostrel
