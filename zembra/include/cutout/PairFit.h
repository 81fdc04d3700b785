// How well a pixel colour is explained by a foreground/background pair.
#ifndef ZEMBRA_CUTOUT_PAIRFIT_H
#define ZEMBRA_CUTOUT_PAIRFIT_H

#include "cutout/ColourCluster.h"

#include <cmath>

namespace ostrel {
namespace matting {

struct PairFit {
    float score;  // at most 0; not a number when F equals B
    float alpha;  // foreground share, 0..1
    RealColour composite;
};

// Minus the distance of X from the segment B..F, with X's foreground share
// on it. Inline: the per-pixel estimate calls it up to 1458 times per level.
inline PairFit pairFitScore(const RealColour& F, const RealColour& B, const RealColour& X) {
    double e[3], d[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = F.c[k] - B.c[k];
        d[k] = X.c[k] - B.c[k];
    }
    const double ed = e[0] * d[0] + e[1] * d[1] + e[2] * d[2];
    const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    PairFit fit;
    fit.alpha = float(ed / ee);
    if (fit.alpha < 0.0f) {
        fit.score = float(-std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        fit.alpha = 0.0f;
        fit.composite = B;
    } else if (fit.alpha > 1.0f) {
        double f[3];
        for (int k = 0; k < 3; ++k) f[k] = X.c[k] - F.c[k];
        fit.score = float(-std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
        fit.alpha = 1.0f;
        fit.composite = F;
    } else {
        const double a = fit.alpha;
        const float rest = 1.0f - fit.alpha;
        double r[3];
        for (int k = 0; k < 3; ++k) {
            r[k] = d[k] - a * e[k];
            fit.composite.c[k] = a * F.c[k] + double(rest) * B.c[k];
        }
        fit.score = float(-std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
    }
    return fit;
}

// The score of pairFitScore alone, for the estimate's inner loops.
inline float pairFitScoreOnly(const RealColour& F, const RealColour& B, const RealColour& X) {
    const double e0 = F.c[0] - B.c[0], e1 = F.c[1] - B.c[1], e2 = F.c[2] - B.c[2];
    const double d0 = X.c[0] - B.c[0], d1 = X.c[1] - B.c[1], d2 = X.c[2] - B.c[2];
    const float alpha = float((e0 * d0 + e1 * d1 + e2 * d2) / (e0 * e0 + e1 * e1 + e2 * e2));
    double r0, r1, r2;
    if (alpha < 0.0f) {
        r0 = d0, r1 = d1, r2 = d2;
    } else if (alpha > 1.0f) {
        r0 = X.c[0] - F.c[0], r1 = X.c[1] - F.c[1], r2 = X.c[2] - F.c[2];
    } else {
        const double a = alpha;
        r0 = d0 - a * e0, r1 = d1 - a * e1, r2 = d2 - a * e2;
    }
    return float(-std::sqrt(r0 * r0 + r1 * r1 + r2 * r2));
}

}  // namespace matting
}  // namespace ostrel

#endif
