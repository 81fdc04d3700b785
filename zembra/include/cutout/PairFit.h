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

}  // namespace matting
}  // namespace ostrel

#endif
