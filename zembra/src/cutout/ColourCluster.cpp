#include "cutout/ColourCluster.h"

#include "utility/Convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

namespace ostrel {
namespace matting {

namespace {

// One member's share of the sums and moments, in the one order every
// caller adds them in, so that sums over the same members agree exactly.
template <class Colour>
void addMoments(const Colour& x, double moments[6], double sums[3]) {
    const double c0 = x[0], c1 = x[1], c2 = x[2];
    moments[0] += c0 * c0;
    moments[1] += c1 * c1;
    moments[2] += c2 * c2;
    moments[3] += c0 * c1;
    moments[4] += c1 * c2;
    moments[5] += c2 * c0;
    sums[0] += c0;
    sums[1] += c1;
    sums[2] += c2;
}

// Whether every split of the cluster is turned down, from its sums and
// moments alone. Two parts of n1 + n2 = n members whose means lie d apart
// hold n1·n2/n·d² ≤ trace of the scatter, and n1·n2 ≥ n - 1. The sums and
// moments of integer colours are exact, so the trace is off by a few
// roundings of the moments; the margins cover those and the roundings of
// the split's own distance many times over.
template <class Types>
bool neverSplits(const ColourCluster<Types>& c, double threshold) {
    const std::size_t size = c.members.size();
    if (size < 2) return true;
    double s[6];
    c.scatterMatrix(s);
    const double n = double(size);
    const double trace = s[0] + s[1] + s[2] + 1e-12 * (c.moments[0] + c.moments[1] + c.moments[2]);
    return n * trace / (n - 1.0) < threshold * threshold * (1.0 - 1e-9) - 1e-4;
}

// Above the eigenvalue computePrincipalAxis would find: the largest
// Gershgorin row bound of the scatter, plus far more than the closed form's
// rounding (about eps^(1/3) of the matrix size near a triple root).
template <class Types>
double eigenvalueAbove(const ColourCluster<Types>& c) {
    double s[6];
    c.scatterMatrix(s);
    const double a3 = std::fabs(s[3]), a4 = std::fabs(s[4]), a5 = std::fabs(s[5]);
    const double rows = std::max(std::max(s[0] + a3 + a5, s[1] + a3 + a4), s[2] + a4 + a5);
    const double size = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]) + 2.0 * (a3 + a4 + a5);
    return rows + 1e-3 * size + 1e-300;
}

// The largest root is taken by iteration only where Q exceeds this share
// of a² and the slope at the root this share of Q.
constexpr double kSeparateRoots = 1e-4;
// Steps from the start that a separate largest root takes at most.
constexpr int kNewtonSteps = 40;
// The rounding of the closed form and the axis, in units of their size,
// with a wide margin: a slack too small would let a decision differ.
constexpr double kSlackFactor = 1024.0;

double realCubeRoot(double x) {
    return x >= 0.0 ? std::pow(x, 0.3333333333333333) : -std::pow(-x, 0.3333333333333333);
}

}  // namespace

double largestCubicRoot(double a, double b, double c) {
    const double Q = (a * a - 3.0 * b) * 0.1111111111111111;
    const double R = (2.0 * std::pow(a, 3.0) - 9.0 * a * b) * 0.018518518518518517 + 0.5 * c;
    const double Q3 = std::pow(Q, 3.0);
    double D = R * R - Q3;
    // A double root makes D zero, but R² and Q³ rounded apart can leave it a
    // little above zero, and the one-real-root formula then returns the
    // single root, the smaller one. Below rounding size D counts as zero.
    if (D > 0.0 && D <= 1e-10 * std::max(R * R, std::fabs(Q3))) D = 0.0;
    const double a3 = a * 0.3333333333333333;
    if (D >= 0.0) {
        const double s = std::sqrt(D);
        const double T = realCubeRoot(s - R) + realCubeRoot(-R - s);
        if (D > 0.0) return T - a3;
        return std::max(T - a3, -0.5 * T - a3);
    }
    // A double or triple root leaves D a rounding error below 0, which can
    // put the ratio just outside acos's domain.
    double ratio = R / std::sqrt(Q3);
    ratio = ratio > 1.0 ? 1.0 : (ratio < -1.0 ? -1.0 : ratio);
    const double theta = std::acos(ratio);
    // For theta in [0, pi] the first cosine is at least 1/2 and the third at
    // most -1/2, and the second exceeds the third by 2 sin(theta/3)
    // sin(2pi/3): far beyond rounding unless theta is near 0, where either
    // may come out the smaller. Only there are the other two needed.
    double k = std::cos(theta / 3.0 + 2.0943951023931953);
    if (theta < 1e-3)
        k = std::min(std::min(std::cos(theta / 3.0), std::cos((theta - 6.283185307179586) / 3.0)), k);
    return -2.0 * std::sqrt(Q) * k - a3;
}

double symmetricAdjugate(const double s[6], double adj[6]) {
    adj[0] = s[1] * s[2] - s[4] * s[4];
    adj[1] = s[0] * s[2] - s[5] * s[5];
    adj[2] = s[1] * s[0] - s[3] * s[3];
    adj[3] = s[4] * s[5] - s[3] * s[2];
    adj[4] = s[5] * s[3] - s[4] * s[0];
    adj[5] = s[4] * s[3] - s[1] * s[5];
    return s[0] * adj[0] + s[3] * adj[3] + s[5] * adj[5];
}

template <class Types>
void ColourCluster<Types>::computeStatistics() {
    if (members.empty()) return;
    computeMoments();
    computePrincipalAxis();
}

template <class Types>
void ColourCluster<Types>::computeMoments() {
    if (members.empty()) return;
    for (double& m : moments) m = 0.0;
    for (double& s : sums) s = 0.0;
    for (const Colour& x : members) addMoments(x, moments, sums);
}

template <class Types>
void ColourCluster<Types>::scatterMatrix(double s[6]) const {
    const double n = double(members.size());
    const double m0 = sums[0] / n, m1 = sums[1] / n, m2 = sums[2] / n;
    s[0] = moments[0] - sums[0] * m0;
    s[1] = moments[1] - sums[1] * m1;
    s[2] = moments[2] - sums[2] * m2;
    s[3] = moments[3] - sums[1] * m0;
    s[4] = moments[4] - sums[2] * m1;
    s[5] = moments[5] - sums[0] * m2;
}

namespace {

// A cluster's scatter, its adjugate, and the coefficients of its
// characteristic polynomial x³ + a·x² + b·x + c.
struct Scatter {
    double s[6], adj[6], a, b, c;
};

template <class Types>
Scatter scatterOf(const ColourCluster<Types>& cluster) {
    Scatter m;
    cluster.scatterMatrix(m.s);
    m.c = -symmetricAdjugate(m.s, m.adj);
    m.a = -(m.s[0] + m.s[1] + m.s[2]);
    m.b = m.adj[0] + m.adj[1] + m.adj[2];
    return m;
}

// Eigenvalue l and its axis, the first row of adj(S - lI), without slack.
template <class Types>
void takeRoot(ColourCluster<Types>& cluster, const Scatter& m, double l) {
    cluster.eigenvalue = l;
    cluster.eigenvalueSlack = 0.0;
    for (double& e : cluster.axisSlack) e = 0.0;
    cluster.axis[0] = l * l - (m.s[1] + m.s[2]) * l + m.adj[0];
    cluster.axis[1] = m.s[3] * l + m.adj[3];
    cluster.axis[2] = m.s[5] * l + m.adj[5];
}

}  // namespace

template <class Types>
void ColourCluster<Types>::computePrincipalAxis() {
    const Scatter m = scatterOf(*this);
    takeRoot(*this, m, largestCubicRoot(m.a, m.b, m.c));
}

// Where a scatter's largest root lies well apart from the other two, it is
// reached in a few Newton steps from -a/3 + 2·sqrt(Q), above every root;
// the closed form's pow, acos and cos took most of the palettes'
// clustering time. Near a triple root (Q small against a²) or a double
// largest root the closed form answers: there neither is well conditioned.
template <class Types>
void ColourCluster<Types>::estimatePrincipalAxis() {
    const Scatter m = scatterOf(*this);
    const double a = m.a, b = m.b, c = m.c;
    const double* s = m.s;
    const double* adj = m.adj;
    const double Q = (a * a - 3.0 * b) * 0.1111111111111111;
    const double size = std::fabs(a);
    if (!(Q > kSeparateRoots * a * a)) {
        takeRoot(*this, m, largestCubicRoot(a, b, c));
        return;
    }
    const double root = std::sqrt(Q);
    double l = -a * 0.3333333333333333 + 2.0 * root;
    double step = 0.0, slope = 0.0;
    int i = 0;
    for (; i < kNewtonSteps; ++i) {
        const double p = ((l + a) * l + b) * l + c;
        slope = (3.0 * l + 2.0 * a) * l + b;
        if (!(slope > 0.0)) break;
        step = p / slope;
        l -= step;
        if (std::fabs(step) <= 1e-14 * (size + root)) break;
    }
    // Not settled, or the largest root close to the next: the slope at a
    // root is the product of its distances to the other two.
    if (i == kNewtonSteps || !(slope > kSeparateRoots * Q)) {
        takeRoot(*this, m, largestCubicRoot(a, b, c));
        return;
    }
    takeRoot(*this, m, l);
    // The closed form's rounding, grown through R / Q^(3/2) where the
    // roots gather, and the last step's.
    const double eps = std::numeric_limits<double>::epsilon();
    const double d = kSlackFactor * eps * (size * size * size / Q + size + root) + 4.0 * std::fabs(step);
    eigenvalueSlack = d;
    const double l2 = std::fabs(l);
    axisSlack[0] = (std::fabs(2.0 * l - (s[1] + s[2])) + d) * d +
                   kSlackFactor * eps * (l2 * l2 + std::fabs(s[1] + s[2]) * l2 + std::fabs(adj[0]));
    axisSlack[1] = std::fabs(s[3]) * d + kSlackFactor * eps * (std::fabs(s[3]) * l2 + std::fabs(adj[3]));
    axisSlack[2] = std::fabs(s[5]) * d + kSlackFactor * eps * (std::fabs(s[5]) * l2 + std::fabs(adj[5]));
}

template <class Types>
RealColour ColourCluster<Types>::clusterMean() const {
    const double n = double(members.size());
    return RealColour{{sums[0] / n, sums[1] / n, sums[2] / n}};
}

template <class Types>
ColourCluster<Types> ColourCluster<Types>::splitCluster(double threshold) {
    ColourCluster split = splitWithoutAxes(threshold);
    if (split.members.empty()) return split;
    split.computePrincipalAxis();
    computePrincipalAxis();
    return split;
}

template <class Types>
ColourCluster<Types> ColourCluster<Types>::splitWithoutAxes(double threshold) {
    ColourCluster split;
    if (members.empty()) return split;
    const RealColour m = clusterMean();
    // With an estimated axis, a member closer to the plane than the slacks
    // allow for (over the largest colour) sends the split back to the start
    // with the exact axis.
    double open = -1.0;
    if (!exactAxis()) {
        const double eps = std::numeric_limits<double>::epsilon();
        const double most = double(std::numeric_limits<Component>::max());
        open = 0.0;
        for (int k = 0; k < 3; ++k)
            open += (axisSlack[k] + kSlackFactor * eps * std::fabs(axis[k])) * (most + std::fabs(m.c[k]));
        open *= 4.0;
    }
    double h = 0.0;
    auto along = [&](const Colour& x) {
        return axis[0] * double(x[0]) + axis[1] * double(x[1]) + axis[2] * double(x[2]);
    };
    // The part's sums first, as computeMoments adds them over its members:
    // most splits are turned down, and those need no members moved. The
    // side is unpredictable, so every member is added, those on this side
    // as zeros: all terms are non-negative, and adding +0 changes no sum.
    std::size_t count = 0;
    double moments2[6] = {0, 0, 0, 0, 0, 0}, sums2[3] = {0, 0, 0};
    for (bool settled = false; !settled;) {
        settled = true;
        h = axis[0] * m.c[0] + axis[1] * m.c[1] + axis[2] * m.c[2];
        count = 0;
        std::fill(moments2, moments2 + 6, 0.0);
        std::fill(sums2, sums2 + 3, 0.0);
        for (const Colour& x : members) {
            const double t = along(x);
            if (open >= 0.0 && !(std::fabs(t - h) > open)) {
                computePrincipalAxis();
                open = -1.0;
                settled = false;
                break;
            }
            const int b = t > h;
            const double f = double(b);
            addMoments(RealColour{{f * double(x[0]), f * double(x[1]), f * double(x[2])}}.c, moments2, sums2);
            count += std::size_t(b);
        }
    }
    std::copy(moments2, moments2 + 6, split.moments);
    std::copy(sums2, sums2 + 3, split.sums);
    if (count == 0 || count == members.size()) return split;
    const double rest = double(members.size() - count);
    const double n = double(count);
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double mk = (sums[k] - split.sums[k]) / rest;
        const double ms = split.sums[k] / n;
        d2 += (ms - mk) * (ms - mk);
    }
    if (!(std::sqrt(d2) > threshold)) return split;
    std::vector<Colour> kept;
    kept.reserve(members.size() - count);
    split.members.reserve(count);
    for (const Colour& x : members) (along(x) > h ? split.members : kept).push_back(x);
    members.swap(kept);
    for (int k = 0; k < 6; ++k) moments[k] -= split.moments[k];
    for (int k = 0; k < 3; ++k) sums[k] -= split.sums[k];
    return split;
}

namespace {

// clusterPalette, working out an axis only where it is read. A cluster that
// never splits is left without one (`pending`) until its eigenvalue could
// be the largest. Should one of those be the largest, its split would be
// turned down and the clustering end, whichever of them it is.
template <class Types>
void clusterWithFewerAxes(ColourPalette<Types>& palette, int limit, double threshold,
                          std::vector<unsigned char>& pending) {
    auto settle = [&](std::size_t i) {
        pending[i] = neverSplits(palette[i], threshold);
        if (!pending[i]) palette[i].estimatePrincipalAxis();
    };
    for (int i = 1; i < limit; ++i) {
        // As largestEigenCluster, over the clusters with an axis. Where
        // estimated eigenvalues lie within their slacks of the largest,
        // both are worked out and the clusters compared again.
        double best = -DBL_MAX;
        int k = -1;
        for (bool again = true; again;) {
            again = false;
            best = -DBL_MAX;
            k = -1;
            for (std::size_t j = 0; j < palette.size(); ++j)
                if (!pending[j] && palette[j].eigenvalue > best) {
                    best = palette[j].eigenvalue;
                    k = int(j);
                }
            if (k < 0) return;
            ColourCluster<Types>& top = palette[std::size_t(k)];
            for (std::size_t j = 0; j < palette.size(); ++j) {
                ColourCluster<Types>& other = palette[j];
                if (pending[j] || int(j) == k || (top.exactAxis() && other.exactAxis())) continue;
                if (other.eigenvalue < best - 2.0 * (top.eigenvalueSlack + other.eigenvalueSlack)) continue;
                if (!top.exactAxis()) top.computePrincipalAxis();
                if (!other.exactAxis()) other.computePrincipalAxis();
                again = true;
                break;
            }
        }
        // The never-split clusters' bound is compared with the exact largest
        // eigenvalue where the slack could tell them apart.
        ColourCluster<Types>& top = palette[std::size_t(k)];
        if (!top.exactAxis())
            for (std::size_t j = 0; j < palette.size(); ++j)
                if (pending[j] && eigenvalueAbove(palette[j]) >= best - 2.0 * top.eigenvalueSlack) {
                    top.computePrincipalAxis();
                    best = top.eigenvalue;
                    break;
                }
        for (std::size_t j = 0; j < palette.size(); ++j) {
            if (!pending[j] || eigenvalueAbove(palette[j]) < best) continue;
            palette[j].computePrincipalAxis();
            pending[j] = 0;
            const double e = palette[j].eigenvalue;
            if (e > best || (e == best && int(j) < k)) return;
        }
        ColourCluster<Types> split = palette[std::size_t(k)].splitWithoutAxes(threshold);
        if (split.members.empty()) return;
        palette.push_back(std::move(split));
        pending.push_back(0);
        settle(std::size_t(k));
        settle(palette.size() - 1);
    }
}

}  // namespace

template <class Types>
void ColourCluster<Types>::refineCluster(int limit, double threshold) {
    if (members.size() <= 1) return;
    ColourPalette<Types> temp(1);
    temp[0].members.swap(members);
    temp[0].computeMoments();
    std::vector<unsigned char> pending(1, neverSplits(temp[0], threshold));
    if (!pending[0]) temp[0].estimatePrincipalAxis();
    clusterWithFewerAxes<Types>(temp, limit, threshold, pending);
    members.clear();
    members.reserve(temp.size());
    for (const ColourCluster& c : temp) {
        const RealColour m = c.clusterMean();
        members.push_back(Colour(utility::truncateTo<Component>(m.c[0]), utility::truncateTo<Component>(m.c[1]),
                                 utility::truncateTo<Component>(m.c[2])));
    }
    // A refined cluster is not split again: no axis.
    computeMoments();
    clearAxis();
}

template <class Types>
typename ColourCluster<Types>::Colour ColourCluster<Types>::representativeColour() const {
    const RealColour m = clusterMean();
    double best = DBL_MAX;
    Colour chosen = members.front();
    for (const Colour& x : members) {
        const double d0 = double(x[0]) - m.c[0], d1 = double(x[1]) - m.c[1], d2 = double(x[2]) - m.c[2];
        const double d = d0 * d0 + d1 * d1 + d2 * d2;
        if (d < best) {
            best = d;
            chosen = x;
        }
    }
    return chosen;
}

template <class Types>
bool ColourCluster<Types>::inverseScatter(double g[6]) const {
    double s[6], adj[6];
    scatterMatrix(s);
    const double det = symmetricAdjugate(s, adj);
    if (std::fabs(det) >= 0.00001) {
        const double inv = 1.0 / det;
        for (int k = 0; k < 6; ++k) g[k] = adj[k] * inv;
        return true;
    }
    for (int k = 0; k < 6; ++k) g[k] = 0.0;
    return false;
}

template <class Types>
double ColourCluster<Types>::affinityOf(const RealColour& mean, const double g[6], const RealColour& x) const {
    const double d0 = x.c[0] - mean.c[0], d1 = x.c[1] - mean.c[1], d2 = x.c[2] - mean.c[2];
    return -(d0 * d0 * g[0] + d1 * d1 * g[1] + d2 * d2 * g[2] + 2.0 * d1 * d2 * g[4] +
             2.0 * d0 * (g[3] * d1 + g[5] * d2));
}

template <class Types>
double ColourCluster<Types>::clusterAffinity(const RealColour& x) const {
    if (members.size() < 2) return 0.0;
    double g[6];
    inverseScatter(g);
    return affinityOf(clusterMean(), g, x);
}

template <class Types>
void ColourCluster<Types>::freeze() {
    affinities_.assign(members.size(), 0.0);
    if (members.empty()) return;
    representative_ = representativeColour();
    if (members.size() < 2) return;
    double g[6];
    inverseScatter(g);
    const RealColour mean = clusterMean();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Colour& x = members[i];
        affinities_[i] = affinityOf(mean, g, RealColour{{double(x[0]), double(x[1]), double(x[2])}});
    }
}

template <class Types>
int largestEigenCluster(const ColourPalette<Types>& palette) {
    double best = -DBL_MAX;
    int chosen = -1;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i].eigenvalue > best) {
            best = palette[i].eigenvalue;
            chosen = int(i);
        }
    return chosen;
}


template <class Types>
void clusterPalette(ColourPalette<Types>& palette, int limit, double threshold) {
    std::vector<unsigned char> pending(palette.size(), 0);
    clusterWithFewerAxes<Types>(palette, limit, threshold, pending);
    for (std::size_t j = 0; j < palette.size(); ++j)
        if (pending[j] || !palette[j].exactAxis()) palette[j].computePrincipalAxis();
}

template <class Types>
void refinePalette(ColourPalette<Types>& palette, int limit, double threshold) {
    for (ColourCluster<Types>& c : palette) c.refineCluster(limit, threshold);
}

template <class Types>
void preparePalette(ColourPalette<Types>& palette, double threshold) {
    std::vector<unsigned char> pending(palette.size(), 0);
    clusterWithFewerAxes<Types>(palette, 27, threshold, pending);
    // Refinement reads no axis and leaves none; those never worked out are
    // zero as well.
    for (std::size_t j = 0; j < palette.size(); ++j)
        if (pending[j]) palette[j].clearAxis();
    refinePalette<Types>(palette, 27, threshold * 0.5);
}

template <class Types>
std::vector<typename ColourCluster<Types>::Colour> gatherMembers(const ColourPalette<Types>& palette) {
    std::vector<typename ColourCluster<Types>::Colour> all;
    for (const ColourCluster<Types>& c : palette) all.insert(all.end(), c.members.begin(), c.members.end());
    return all;
}

// A palette that grows moves its clusters only if moving cannot throw.
static_assert(std::is_nothrow_move_constructible<ColourCluster<cbbTypes8>>::value, "clusters move without copying");
static_assert(std::is_nothrow_move_constructible<ColourCluster<cbbTypes16>>::value, "clusters move without copying");

template class ColourCluster<cbbTypes8>;
template int largestEigenCluster<cbbTypes8>(const ColourPalette<cbbTypes8>&);
template void clusterPalette<cbbTypes8>(ColourPalette<cbbTypes8>&, int, double);
template void refinePalette<cbbTypes8>(ColourPalette<cbbTypes8>&, int, double);
template void preparePalette<cbbTypes8>(ColourPalette<cbbTypes8>&, double);
template std::vector<ColourCluster<cbbTypes8>::Colour> gatherMembers<cbbTypes8>(const ColourPalette<cbbTypes8>&);
template class ColourCluster<cbbTypes16>;
template int largestEigenCluster<cbbTypes16>(const ColourPalette<cbbTypes16>&);
template void clusterPalette<cbbTypes16>(ColourPalette<cbbTypes16>&, int, double);
template void refinePalette<cbbTypes16>(ColourPalette<cbbTypes16>&, int, double);
template void preparePalette<cbbTypes16>(ColourPalette<cbbTypes16>&, double);
template std::vector<ColourCluster<cbbTypes16>::Colour> gatherMembers<cbbTypes16>(const ColourPalette<cbbTypes16>&);

}  // namespace matting
}  // namespace ostrel
