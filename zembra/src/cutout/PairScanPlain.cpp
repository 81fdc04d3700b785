// The plain path of the pair scan, the reference the AVX-512 path
// (PairScanAvx512.cpp) must match bit for bit: GCC's vector types, built
// also for AVX2, for machines without AVX-512; and the forms of doubles,
// which every machine runs. PairScanDispatch.cpp chooses the path.
#include "PairScan.h"
#include "PairScanKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ostrel {
namespace matting {

namespace {

typedef double Doubles __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(32)));

// With whole colours e·d and e·e are exact in the lanes' type, so the cases
// split exactly as in pairFitScoreOnly, and a foreground share clamped to 0
// or 1 leaves the exact |X - B|² or |X - F|². Between the clamped cases X's
// distance from the line through B and F, (|X - B|²·e·e - (e·d)²) / e·e,
// is a lower bound of the distance; a margin keeps the give-up exact
// against the rounding of the products (far wider for floats).

// f's colour i, as the pair terms below read it.
template <class R>
struct Left {
    R c0, c1, c2, cc, cx;
    Left(const ScanSide<R>& f, int i) : c0(f.c[0][i]), c1(f.c[1][i]), c2(f.c[2][i]), cc(f.cc[i]), cx(f.cx[i]) {}
};

// e·e and e·d of a colour F with the lanes of b from j, and |X - B|²,
// from the sides' columns: exact for whole colours.
template <class R, class V>
struct PairTerms {
    V dd, ee, ed;
    inline __attribute__((always_inline)) PairTerms(const Left<R>& F, const ScanSide<R>& b, int j) {
        V B0, B1, B2, bb, bx;
        std::memcpy(&B0, &b.c[0][j], sizeof B0);
        std::memcpy(&B1, &b.c[1][j], sizeof B1);
        std::memcpy(&B2, &b.c[2][j], sizeof B2);
        std::memcpy(&bb, &b.cc[j], sizeof bb);
        std::memcpy(&bx, &b.cx[j], sizeof bx);
        std::memcpy(&dd, &b.far[j], sizeof dd);
        const V fb = F.c0 * B0 + F.c1 * B1 + F.c2 * B2;
        ee = (F.cc - R(2) * fb) + bb;
        ed = ((F.cx - fb) - bx) + bb;
    }
};

// std::nextafter(x, infinity) without the call: for x above 0 the next
// bit pattern is the next value (infinity after the largest).
template <class R>
inline R nextUp(R x) {
    const R inf = std::numeric_limits<R>::infinity();
    if (!(x > R(0)) || x == inf) return std::nextafter(x, inf);
    typedef typename std::conditional<sizeof(R) == 4, std::uint32_t, std::uint64_t>::type Bits;
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    ++bits;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Whether any lane of a comparison's mask is set.
template <class M>
inline __attribute__((always_inline)) bool anyLane(const M& mask) {
    std::uint64_t words[4];
    static_assert(sizeof words == sizeof mask, "a vector of 32 bytes");
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// Writes to out[j] the squared distance that pairFitScoreOnly (F = f's
// colour i, B = b's colour j) takes the root of, where a clamped case
// decides it; infinity when F equals B (its score is not a number) or when
// the pair provably cannot come below `bound`; and -1 where the division
// is needed (middleDistance2). False when no pair can come below `bound`.
template <class R, class V>
inline __attribute__((always_inline)) bool rowBody(const ScanSide<R>& f, int i, const ScanSide<R>& b, double bound,
                                                   R* out) {
    const int lanes = int(sizeof(V) / sizeof(R));
    const Left<R> F(f, i);
    const V xf = V{} + f.far[i], inf = V{} + std::numeric_limits<R>::infinity();
    const V needed = V{} - R(1);
    const int n = b.n;
    const V count = V{} + R(n);
    const R slack = R(bound * (1.0 + 1e-9)), single = R(bound);
    // The bound in R, rounded up: a lane below `bound` is below it too.
    R above = R(bound);
    if (double(above) < bound) above = nextUp(above);
    const V limit = V{} + above;
    V lane = V{};
    for (int k = 0; k < lanes; ++k) lane[k] = R(k);
    decltype(lane < limit) hit = {};
    for (int j = 0; j < n; j += lanes, lane += R(lanes)) {
        const PairTerms<R, V> t(F, b, j);
        const V dd = t.dd, ee = t.ee, ed = t.ed;
        V far;
        if constexpr (sizeof(R) == sizeof(double)) {
            far = dd * ee - ed * ed >= (slack + 1e-9 * (dd + ee + 1.0)) * ee ? inf : needed;
        } else {
            const V de = dd * ee, dx = ed * ed;
            far = de - dx >= (single * ee) * 1.00001f + 1e-5f * (de + dx) + 1.0f ? inf : needed;
        }
        const V r = ee == R(0) ? inf : (ed <= R(0) ? dd : (ed >= ee ? xf : far));
        std::memcpy(out + j, &r, sizeof r);
        hit |= (r < limit) & (lane < count);
    }
    return anyLane(hit);
}

template <class R, class V>
inline __attribute__((always_inline)) void pixelBody(ScanSide<R>& s, const RealColour& X) {
    const int lanes = int(sizeof(V) / sizeof(R));
    const V x0 = V{} + R(X.c[0]), x1 = V{} + R(X.c[1]), x2 = V{} + R(X.c[2]);
    for (int k = 0; k < s.n; k += lanes) {
        V c0, c1, c2;
        std::memcpy(&c0, &s.c[0][k], sizeof c0);
        std::memcpy(&c1, &s.c[1][k], sizeof c1);
        std::memcpy(&c2, &s.c[2][k], sizeof c2);
        const V cx = c0 * x0 + c1 * x1 + c2 * x2;
        const V d0 = x0 - c0, d1 = x1 - c1, d2 = x2 - c2;
        const V far = d0 * d0 + d1 * d1 + d2 * d2;
        std::memcpy(&s.cx[k], &cx, sizeof cx);
        std::memcpy(&s.far[k], &far, sizeof far);
    }
}

// One vector of a table's terms for the pairs whose F·B is fb: B·B − F·B
// (not a number where F = B: such a pair has no estimate), |F − B|² and
// its reciprocal, `stride` apart. Either side may be the rows, so both
// tables hold the same values.
template <class R, class V, class FF, class BB>
inline __attribute__((always_inline)) void storeTerms(R* at, int stride, const V& fb, const FF& ff, const BB& bb) {
    const V ee = (ff - R(2) * fb) + bb;
    const V g = ee == R(0) ? V{} + std::numeric_limits<R>::quiet_NaN() : bb - fb;
    const V inverse = R(1) / (ee == R(0) ? V{} + R(1) : ee);
    std::memcpy(at, &g, sizeof g);
    std::memcpy(at + stride, &ee, sizeof ee);
    std::memcpy(at + 2 * stride, &inverse, sizeof inverse);
}

// One layout of a table's terms, from `out`: a row for each colour of
// `rows`, 3 * stride apart, the colours of `across` in its vectors. The
// rows are the keep side's colours (F) where keepRows, else the drop
// side's; F·B is the same product either way.
template <class R, class V, bool keepRows>
inline __attribute__((always_inline)) void fillLayout(const ScanSide<R>& rows, const ScanSide<R>& across, R* out,
                                                      int stride) {
    const int lanes = int(sizeof(V) / sizeof(R));
    for (int i = 0; i < rows.n; ++i) {
        const R S0 = rows.c[0][i], S1 = rows.c[1][i], S2 = rows.c[2][i], SS = rows.cc[i];
        R* const row = out + 3 * i * stride;
        for (int j = 0; j < across.n; j += lanes) {
            V A0, A1, A2, AA;
            std::memcpy(&A0, &across.c[0][j], sizeof A0);
            std::memcpy(&A1, &across.c[1][j], sizeof A1);
            std::memcpy(&A2, &across.c[2][j], sizeof A2);
            std::memcpy(&AA, &across.cc[j], sizeof AA);
            const V fb = S0 * A0 + S1 * A1 + S2 * A2;
            if (keepRows)
                storeTerms<R>(row + j, stride, fb, SS, AA);
            else
                storeTerms<R>(row + j, stride, fb, AA, SS);
        }
    }
}

template <class R, class V>
inline __attribute__((always_inline)) void fillBody(const ScanSide<R>& f, const ScanSide<R>& b, PairTable<R>& t) {
    const int lanes = int(sizeof(V) / sizeof(R));
    t.stride = (b.n + lanes - 1) / lanes * lanes;
    fillLayout<R, V, true>(f, b, t.terms, t.stride);
}

// Rows of member pairs, each with the bound its first member's affinity
// and the best total so far set: a pair is skipped when its squared
// distance shows that it cannot beat the best total (the score falls as the
// distance grows, and affinities are added with a safety margin).
template <class R, class V>
inline __attribute__((always_inline)) bool memberBody(const ScanSide<R>& x, const double* ax, const ScanSide<R>& y,
                                                      const double* ay, double topY, const RealColour& X,
                                                      float& s2, int& bestA, int& bestB) {
    alignas(32) R row[kMaxScan];
    bool found = false;
    for (int a = 0; a < x.n; ++a) {
        // total <= s2 whenever the score <= s2 - ax - topY - margin; with the
        // float rounding of the score, whenever r2 >= bound2.
        double bound2 = 0.0;
        auto setBound = [&] {
            const double limit = double(s2) - (ax[a] + topY) -
                                 1e-6 * (1.0 + std::fabs(double(s2)) + std::fabs(ax[a]) + std::fabs(topY));
            bound2 = limit >= 0.0 ? 0.0 : limit * limit * 1.000001;
        };
        setBound();
        if (!rowBody<R, V>(x, a, y, bound2, row)) continue;
        for (int b = 0; b < y.n; ++b) {
            double r2 = double(row[b]);
            if (!(r2 < bound2)) continue;
            if (r2 < 0.0) {
                r2 = middleDistance2(x, a, y, b, X);
                if (!(r2 < bound2)) continue;
            }
            const float total = float((double(float(-std::sqrt(r2))) + ax[a]) + ay[b]);
            if (total > s2) {
                s2 = total;
                bestA = a;
                bestB = b;
                found = true;
                setBound();
            }
        }
    }
    return found;
}

// The estimate is exact for the clamped cases; between them it is the
// distance from the line, |X - B|² - (e·d)²·(1/e·e), whose rounding stays
// far below 1e-6·(|X - B|² + 1) in either lane type: (e·d)² <= |X - B|²·e·e,
// so the four roundings (the reciprocal's included) are within 5e-7·|X - B|²
// even for floats. e·e and e·d are the exact values of PairTerms, from the
// table.
template <class R, class V>
inline __attribute__((always_inline)) int candidatesBody(const ScanSide<R>& f, const ScanSide<R>& b,
                                                         const PairTable<R>& t, std::uint16_t* pairs) {
    const int lanes = int(sizeof(V) / sizeof(R));
    const int n = b.n;
    const V inf = V{} + std::numeric_limits<R>::infinity(), count = V{} + R(n);
    alignas(32) R lower[kMaxScan][kMaxScan];
    // The margin depends on b's colour only.
    alignas(32) R margins[kMaxScan];
    for (int j = 0; j < n; j += lanes) {
        V dd;
        std::memcpy(&dd, &b.far[j], sizeof dd);
        const V margin = R(1e-6) * (dd + R(1));
        std::memcpy(&margins[j], &margin, sizeof margin);
    }
    V upper = inf;
    for (int i = 0; i < f.n; ++i) {
        const V xf = V{} + f.far[i], fx = V{} + f.cx[i];
        const R *const gs = t.g(i), *const ees = t.ee(i), *const inverses = t.inverse(i);
        V lane = V{};
        for (int k = 0; k < lanes; ++k) lane[k] = R(k);
        for (int j = 0; j < n; j += lanes, lane += R(lanes)) {
            V dd, bx, g, ee, inverse, margin;
            std::memcpy(&dd, &b.far[j], sizeof dd);
            std::memcpy(&bx, &b.cx[j], sizeof bx);
            std::memcpy(&g, gs + j, sizeof g);
            std::memcpy(&ee, ees + j, sizeof ee);
            std::memcpy(&inverse, inverses + j, sizeof inverse);
            std::memcpy(&margin, &margins[j], sizeof margin);
            const V ed = (fx - bx) + g;
            const V middle = dd - ed * ed * inverse;
            const V estimate = ((ee == R(0)) | (lane >= count)) ? inf : (ed <= R(0) ? dd : (ed >= ee ? xf : middle));
            const V lo = estimate - margin, hi = estimate + margin;
            std::memcpy(&lower[i][j], &lo, sizeof lo);
            upper = hi < upper ? hi : upper;
        }
    }
    R least = upper[0];
    for (int k = 1; k < lanes; ++k) least = upper[k] < least ? upper[k] : least;
    // Every pair has F = B.
    if (!(least < std::numeric_limits<R>::infinity())) return 0;
    // Scores are floats of -sqrt(distance²): 1e-5 relative and 1e-3 absolute
    // set two distances many float steps apart.
    const V limit = V{} + (least * R(1.00001) + R(1e-3));
    int found = 0;
    for (int i = 0; i < f.n; ++i)
        for (int j = 0; j < n; j += lanes) {
            V lo;
            std::memcpy(&lo, &lower[i][j], sizeof lo);
            const auto in = lo <= limit;
            if (!anyLane(in)) continue;
            for (int k = 0; k < lanes && j + k < n; ++k)
                if (in[k]) pairs[found++] = std::uint16_t(i * kMaxScan + j + k);
        }
    return found;
}

}  // namespace

// Built also for AVX2 (the same IEEE operations, without fused
// multiply-add), chosen at run time. The choice runs while the program is
// loaded, before the thread sanitizer's runtime has started, so its builds
// keep the plain version only.
#if defined(__SANITIZE_THREAD__)
#define ZEMBRA_AVX2_CLONE
#else
#define ZEMBRA_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#endif

ZEMBRA_AVX2_CLONE void setPixel(ScanSide<double>& s, const RealColour& X) {
    pixelBody<double, Doubles>(s, X);
}

ZEMBRA_AVX2_CLONE void setPixel(ScanSide<float>& s, const RealColour& X) {
    pixelBody<float, Floats>(s, X);
}

ZEMBRA_AVX2_CLONE void fillPairTable(const ScanSide<double>& f, const ScanSide<double>& b, PairTable<double>& t) {
    fillBody<double, Doubles>(f, b, t);
}

namespace {

ZEMBRA_AVX2_CLONE void fillRows(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    fillBody<float, Floats>(f, b, t);
}

}  // namespace

// The rows' terms with b's colours as rows, in vectors of 16 lanes, for the
// AVX-512 candidates: for whole colours every term is exact but the
// reciprocal, which is rounded once either way, so the values are the
// rows' own.
ZEMBRA_AVX2_CLONE void fillPairAcross(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    t.acrossStride = (f.n + 15) / 16 * 16;
    // Past the rows, if any, on a whole vector.
    t.acrossAt = (3 * f.n * t.stride + 15) / 16 * 16;
    fillLayout<float, Floats, false>(b, f, t.terms + t.acrossAt, t.acrossStride);
}

void fillPairRows(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    fillRows(f, b, t);
    t.acrossStride = 0;
}

namespace {

ZEMBRA_AVX2_CLONE bool memberPairDoubles(const ScanSide<double>& x, const double* ax, const ScanSide<double>& y,
                                         const double* ay, double topY, const RealColour& X, float& s2, int& a,
                                         int& b) {
    return memberBody<double, Doubles>(x, ax, y, ay, topY, X, s2, a, b);
}

}  // namespace

bool bestMemberPair(ScanSide<double>& x, const double* ax, ScanSide<double>& y, const double* ay, double topY,
                    const RealColour& X, float& s2, int& a, int& b) {
    x.finishColours();
    y.finishColours();
    setPixel(x, X);
    setPixel(y, X);
    return memberPairDoubles(x, ax, y, ay, topY, X, s2, a, b);
}

ZEMBRA_AVX2_CLONE int closestPairCandidates(const ScanSide<double>& f, const ScanSide<double>& b,
                                            const PairTable<double>& t, std::uint16_t* pairs) {
    return candidatesBody<double, Doubles>(f, b, t, pairs);
}

namespace {

ZEMBRA_AVX2_CLONE bool bestMemberPairVectors(const ScanSide<float>& x, const double* ax, const ScanSide<float>& y,
                                             const double* ay, double topY, const RealColour& X, float& s2, int& a,
                                             int& b) {
    return memberBody<float, Floats>(x, ax, y, ay, topY, X, s2, a, b);
}

ZEMBRA_AVX2_CLONE int closestPairCandidatesVectors(const ScanSide<float>& f, const ScanSide<float>& b,
                                                   const PairTable<float>& t, std::uint16_t* pairs) {
    return candidatesBody<float, Floats>(f, b, t, pairs);
}

// The vectors' member scan reads finished sides with X's columns.
bool bestMemberPairPlain(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                         const RealColour& X, float& s2, int& a, int& b) {
    x.finishColours();
    y.finishColours();
    setPixel(x, X);
    setPixel(y, X);
    return bestMemberPairVectors(x, ax, y, ay, topY, X, s2, a, b);
}

const PairScanKernels kPlainPairScan = {fillPairRows, closestPairCandidatesVectors, bestMemberPairPlain};

}  // namespace

const PairScanKernels& plainPairScan() { return kPlainPairScan; }

}  // namespace matting
}  // namespace ostrel
