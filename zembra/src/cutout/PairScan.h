// The vector passes of the best-pair scan, without branches: the pairs of
// representatives that may have the best score, and rows of member pairs
// with what each needs (a clamped end, the division, or nothing: it cannot
// win). The float forms run on the CPU path PairScanDispatch.cpp picks
// (PairScanKernels.h); the double forms and setPixel are the plain path's
// own (PairScanPlain.cpp).
#ifndef ZEMBRA_SRC_CUTOUT_PAIRSCAN_H
#define ZEMBRA_SRC_CUTOUT_PAIRSCAN_H

#include "cutout/ColourCluster.h"

#include <cstdint>
#include <limits>

namespace ostrel {
namespace matting {

// Palettes and clusters hold at most 27 entries; larger ones take the plain
// scan.
const int kMaxScan = 32;

// One side of a pair scan, as columns of R: colours c, with c·c, c·X and
// |X - c|². Double columns are exact for whole colours below 2^20; float
// columns for whole colours whose sums of three products stay below 2^24
// (8-bit colours with X within ±1023).
template <class R>
struct ScanSide {
    static constexpr int kLanes = int(32 / sizeof(R));
    int n = 0;
    alignas(32) R c[3][kMaxScan];
    alignas(32) R cc[kMaxScan];
    alignas(32) R cx[kMaxScan];
    alignas(32) R far[kMaxScan];
    template <class Colour>
    void add(const Colour& v) {
        c[0][n] = R(v[0]);
        c[1][n] = R(v[1]);
        c[2][n] = R(v[2]);
        ++n;
    }
    // Zero lanes up to a whole vector (lanes past n are never read) and
    // c·c: what does not depend on X.
    void finishColours() {
        const int end = (n + kLanes - 1) / kLanes * kLanes;
        // Fewer than a vector of lanes: stores, where a plain loop becomes
        // three calls of memset.
        for (int k = n; k < n + kLanes - 1 && k < end; ++k) c[0][k] = c[1][k] = c[2][k] = R(0);
        for (int k0 = 0; k0 < end; k0 += kLanes)
            for (int k = k0; k < k0 + kLanes; ++k) cc[k] = c[0][k] * c[0][k] + c[1][k] * c[1][k] + c[2][k] * c[2][k];
    }
    RealColour colour(int i) const { return RealColour{{double(c[0][i]), double(c[1][i]), double(c[2][i])}}; }
};

// s's columns c·X and |X - c|² for the colour X, in every lane up to a
// whole vector; its colours finished.
void setPixel(ScanSide<double>& s, const RealColour& X);
void setPixel(ScanSide<float>& s, const RealColour& X);

// The terms of every pair of two sides' colours that do not depend on X,
// in rows of whole vectors: B·B - F·B and |F - B|² (F = f's colour i, B =
// b's colour j), exact like the columns, and the reciprocal of |F - B|²
// (of 1 where F = B). With them e·d = (F·X - B·X) + (B·B - F·B), exact
// too, so a table serves every pixel of a cell pair. Where F = B the first
// term is not a number: the pair has no score.
template <class R>
struct PairTable {
    // Row i holds `stride` lanes of B·B - F·B, then of |F - B|², then of
    // the reciprocal. The same terms with rows of b's colours and lanes of
    // f's follow from `acrossAt`, for the AVX-512 candidates when f is the
    // wider side (fewer vectors); an acrossStride of 0 where they are not
    // kept. A small table fills the first bytes only, so a cache of tables
    // touches few pages. fillPairTable says which parts are kept.
    int stride = 0;
    int acrossStride = 0;
    int acrossAt = 0;
    alignas(64) R terms[6 * kMaxScan * kMaxScan];
    const R* g(int i) const { return terms + 3 * i * stride; }
    const R* ee(int i) const { return terms + (3 * i + 1) * stride; }
    const R* inverse(int i) const { return terms + (3 * i + 2) * stride; }
    const R* acrossG(int j) const { return terms + acrossAt + 3 * j * acrossStride; }
    const R* acrossEe(int j) const { return terms + acrossAt + (3 * j + 1) * acrossStride; }
    const R* acrossInverse(int j) const { return terms + acrossAt + (3 * j + 2) * acrossStride; }
};

// The scan of member pairs: the first pair (a, b) in scan order whose
// total float((score + ax[a]) + ay[b]) is above s2 and above the totals
// before it, with score the float of -sqrt(pairDistance2); s2 becomes its
// total. topY is the largest of ay. False, leaving s2, a and b, when no
// total is above s2. x and y hold their colours; the call finishes them
// and sets X's columns where its path reads them.
bool bestMemberPair(ScanSide<double>& x, const double* ax, ScanSide<double>& y, const double* ay, double topY,
                    const RealColour& X, float& s2, int& a, int& b);
bool bestMemberPair(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                    const RealColour& X, float& s2, int& a, int& b);

// The table of f and b, their colours finished, as closestPairCandidates
// reads it: where the AVX-512 candidates take the transposed terms, the
// rows are left out (a stride of 0).
void fillPairTable(const ScanSide<double>& f, const ScanSide<double>& b, PairTable<double>& t);
void fillPairTable(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t);

// Every pair (i, j) of f's and b's colours whose squared distance may be
// the smallest, as i * kMaxScan + j in scan order; returns their count. An
// estimate of each distance with a bound on its error (far wider than the
// rounding) gives an upper bound of the smallest; a pair left out lies so
// far beyond it that its score is a smaller float than the best one, so
// it neither wins nor ties. Pairs with F = B are left out.
// t is the sides' table; pairs has room for kPairRoom entries (a path may
// store whole vectors past the last pair).
const int kPairRoom = kMaxScan * kMaxScan + 16;
int closestPairCandidates(const ScanSide<double>& f, const ScanSide<double>& b, const PairTable<double>& t,
                          std::uint16_t* pairs);
int closestPairCandidates(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                          std::uint16_t* pairs);

// The squared distance pairFitScoreOnly takes the root of; infinity when F
// equals B.
template <class R>
inline double pairDistance2(const ScanSide<R>& f, int i, const ScanSide<R>& b, int j, const RealColour& X);

// The distance of the undecided case, by pairFitScoreOnly's own operations.
template <class R>
inline double middleDistance2(const ScanSide<R>& f, int i, const ScanSide<R>& b, int j, const RealColour& X) {
    const double F0 = f.c[0][i], F1 = f.c[1][i], F2 = f.c[2][i];
    const double B0 = b.c[0][j], B1 = b.c[1][j], B2 = b.c[2][j];
    const double e0 = F0 - B0, e1 = F1 - B1, e2 = F2 - B2;
    const double d0 = X.c[0] - B0, d1 = X.c[1] - B1, d2 = X.c[2] - B2;
    const double a = double(float((e0 * d0 + e1 * d1 + e2 * d2) / (e0 * e0 + e1 * e1 + e2 * e2)));
    const double r0 = d0 - a * e0, r1 = d1 - a * e1, r2 = d2 - a * e2;
    return r0 * r0 + r1 * r1 + r2 * r2;
}

template <class R>
inline double pairDistance2(const ScanSide<R>& f, int i, const ScanSide<R>& b, int j, const RealColour& X) {
    double ee = 0.0, ed = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double e = double(f.c[k][i]) - double(b.c[k][j]);
        ee += e * e;
        ed += e * (X.c[k] - double(b.c[k][j]));
    }
    if (ee == 0.0) return std::numeric_limits<double>::infinity();
    if (ed <= 0.0) return double(b.far[j]);
    if (ed >= ee) return double(f.far[i]);
    return middleDistance2(f, i, b, j, X);
}

}  // namespace matting
}  // namespace ostrel

#endif
