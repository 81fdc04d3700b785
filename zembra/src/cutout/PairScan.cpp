#include "PairScan.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
// GCC 12's AVX-512 intrinsics pass an undefined vector as the unused
// source of their masked forms, and warn about it where they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#define ZEMBRA_AVX512_PATH 1
#endif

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

// The rows' terms with b's colours as rows: for whole colours every term
// is exact but the reciprocal, which is rounded once either way, so the
// values are the rows' own.
ZEMBRA_AVX2_CLONE void fillAcross(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    t.acrossStride = (f.n + 15) / 16 * 16;
    // Past the rows, if any, on a whole vector.
    t.acrossAt = (3 * f.n * t.stride + 15) / 16 * 16;
    fillLayout<float, Floats, false>(b, f, t.terms + t.acrossAt, t.acrossStride);
}

// Whether the AVX-512 candidates take fewer vectors with rows of b's
// colours: 16 lanes a vector.
bool acrossIsShorter(int nf, int nb) {
    return nb * ((nf + 15) / 16) < nf * ((nb + 15) / 16);
}

}  // namespace

void fillPairRows(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    fillRows(f, b, t);
    t.acrossStride = 0;
}

void fillPairTable(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    static const bool wide = avx512Scan();
    if (!wide || !acrossIsShorter(f.n, b.n)) {
        fillPairRows(f, b, t);
        return;
    }
    // The AVX-512 candidates read the transposed terms alone.
    t.stride = 0;
    fillAcross(f, b, t);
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

ZEMBRA_AVX2_CLONE bool bestMemberPairVectors(const ScanSide<float>& x, const double* ax, const ScanSide<float>& y,
                                             const double* ay, double topY, const RealColour& X, float& s2, int& a,
                                             int& b) {
    return memberBody<float, Floats>(x, ax, y, ay, topY, X, s2, a, b);
}

ZEMBRA_AVX2_CLONE int closestPairCandidates(const ScanSide<double>& f, const ScanSide<double>& b,
                                            const PairTable<double>& t, std::uint16_t* pairs) {
    return candidatesBody<double, Doubles>(f, b, t, pairs);
}

ZEMBRA_AVX2_CLONE int closestPairCandidatesVectors(const ScanSide<float>& f, const ScanSide<float>& b,
                                                   const PairTable<float>& t, std::uint16_t* pairs) {
    return candidatesBody<float, Floats>(f, b, t, pairs);
}

#ifdef ZEMBRA_AVX512_PATH

// candidatesBody's float operations, 16 lanes at a time (a palette row is
// mostly one vector), with mask registers for the selects; the second pass
// stores the kept lanes' pairs compressed, without a branch. `chunks`
// vectors per row, a constant so that b's columns stay in registers.
template <int chunks>
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx512vbmi2,bmi,popcnt"))) inline int candidatesAvx512(
    const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t, std::uint16_t* pairs) {
    const int n = b.n;
    __mmask16 valid[chunks];
    const __m512 inf = _mm512_set1_ps(std::numeric_limits<float>::infinity()), zero = _mm512_setzero_ps();
    const __m512 nan = _mm512_set1_ps(std::numeric_limits<float>::quiet_NaN());
    __m512 dds[chunks], bxs[chunks], margins[chunks];
    for (int c = 0; c < chunks; ++c) {
        const int k = n - 16 * c;
        valid[c] = __mmask16(k >= 16 ? 0xFFFF : (1u << k) - 1);
        dds[c] = _mm512_maskz_loadu_ps(valid[c], &b.far[16 * c]);
        bxs[c] = _mm512_maskz_loadu_ps(valid[c], &b.cx[16 * c]);
        margins[c] = _mm512_mul_ps(_mm512_set1_ps(1e-6f), _mm512_add_ps(dds[c], _mm512_set1_ps(1.0f)));
    }
    alignas(64) float lower[kMaxScan][16 * chunks];
    __m512 upper = inf;
    for (int i = 0; i < f.n; ++i) {
        const __m512 xf = _mm512_set1_ps(f.far[i]), fx = _mm512_set1_ps(f.cx[i]);
        const float *const gs = t.g(i), *const ees = t.ee(i), *const inverses = t.inverse(i);
        for (int c = 0; c < chunks; ++c) {
            // Not a number past b's colours, as where F = B: its estimate
            // is not a number, which neither bound nor pass keeps.
            const __m512 g = _mm512_mask_loadu_ps(nan, valid[c], gs + 16 * c);
            const __m512 ee = _mm512_maskz_loadu_ps(valid[c], ees + 16 * c);
            const __m512 inverse = _mm512_maskz_loadu_ps(valid[c], inverses + 16 * c);
            const __m512 ed = _mm512_add_ps(_mm512_sub_ps(fx, bxs[c]), g);
            const __m512 middle = _mm512_sub_ps(dds[c], _mm512_mul_ps(_mm512_mul_ps(ed, ed), inverse));
            const __mmask16 below = _mm512_cmp_ps_mask(ed, zero, _CMP_LE_OQ);
            const __mmask16 beyond = _mm512_cmp_ps_mask(ed, ee, _CMP_GE_OQ);
            __m512 estimate = _mm512_mask_blend_ps(beyond, middle, xf);
            estimate = _mm512_mask_blend_ps(below, estimate, dds[c]);
            _mm512_store_ps(&lower[i][16 * c], _mm512_sub_ps(estimate, margins[c]));
            // hi < upper ? hi : upper, as vminps reads it: never not a
            // number.
            upper = _mm512_min_ps(_mm512_add_ps(estimate, margins[c]), upper);
        }
    }
    // The bounds are positive (margins of at least 1e-6), so the least of
    // them does not depend on the order of the comparisons.
    const float least = _mm512_reduce_min_ps(upper);
    // Every pair has F = B.
    if (!(least < std::numeric_limits<float>::infinity())) return 0;
    const __m512 limit = _mm512_set1_ps(least * 1.00001f + 1e-3f);
    int found = 0;
    const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < f.n; ++i)
        for (int c = 0; c < chunks; ++c) {
            const __mmask16 in =
                _mm512_mask_cmp_ps_mask(valid[c], _mm512_load_ps(&lower[i][16 * c]), limit, _CMP_LE_OQ);
            const __m256i index = _mm256_add_epi16(lanes, _mm256_set1_epi16(short(i * kMaxScan + 16 * c)));
            // A whole vector's store: pairs has room for it.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + found), _mm256_maskz_compress_epi16(in, index));
            found += __builtin_popcount(in);
        }
    return found;
}

// candidatesAvx512 with rows of b's colours and lanes of f's, from the
// table's transposed terms: every pair's operations are the same. The
// pairs come out by b's colour first, so they are sorted into scan order.
template <int chunks>
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx512vbmi2,bmi,popcnt"))) inline int candidatesAcross(
    const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t, std::uint16_t* pairs) {
    const int n = f.n;
    __mmask16 valid[chunks];
    const __m512 inf = _mm512_set1_ps(std::numeric_limits<float>::infinity()), zero = _mm512_setzero_ps();
    const __m512 nan = _mm512_set1_ps(std::numeric_limits<float>::quiet_NaN());
    __m512 xfs[chunks], fxs[chunks];
    for (int c = 0; c < chunks; ++c) {
        const int k = n - 16 * c;
        valid[c] = __mmask16(k >= 16 ? 0xFFFF : (1u << k) - 1);
        xfs[c] = _mm512_maskz_loadu_ps(valid[c], &f.far[16 * c]);
        fxs[c] = _mm512_maskz_loadu_ps(valid[c], &f.cx[16 * c]);
    }
    alignas(64) float lower[kMaxScan][16 * chunks];
    __m512 upper = inf;
    for (int j = 0; j < b.n; ++j) {
        const __m512 dd = _mm512_set1_ps(b.far[j]), bx = _mm512_set1_ps(b.cx[j]);
        const __m512 margin = _mm512_set1_ps(1e-6f * (b.far[j] + 1.0f));
        const float *const gs = t.acrossG(j), *const ees = t.acrossEe(j), *const inverses = t.acrossInverse(j);
        for (int c = 0; c < chunks; ++c) {
            const __m512 g = _mm512_mask_loadu_ps(nan, valid[c], gs + 16 * c);
            const __m512 ee = _mm512_maskz_loadu_ps(valid[c], ees + 16 * c);
            const __m512 inverse = _mm512_maskz_loadu_ps(valid[c], inverses + 16 * c);
            const __m512 ed = _mm512_add_ps(_mm512_sub_ps(fxs[c], bx), g);
            const __m512 middle = _mm512_sub_ps(dd, _mm512_mul_ps(_mm512_mul_ps(ed, ed), inverse));
            const __mmask16 below = _mm512_cmp_ps_mask(ed, zero, _CMP_LE_OQ);
            const __mmask16 beyond = _mm512_cmp_ps_mask(ed, ee, _CMP_GE_OQ);
            __m512 estimate = _mm512_mask_blend_ps(beyond, middle, xfs[c]);
            estimate = _mm512_mask_blend_ps(below, estimate, dd);
            _mm512_store_ps(&lower[j][16 * c], _mm512_sub_ps(estimate, margin));
            upper = _mm512_min_ps(_mm512_add_ps(estimate, margin), upper);
        }
    }
    const float least = _mm512_reduce_min_ps(upper);
    if (!(least < std::numeric_limits<float>::infinity())) return 0;
    const __m512 limit = _mm512_set1_ps(least * 1.00001f + 1e-3f);
    int found = 0;
    static_assert(kMaxScan == 32, "pairs are i * 32 + j");
    if constexpr (chunks == 2) {
        // Both vectors' lanes in one compress: a row's pairs wait on one
        // count instead of two.
        const __m512i lanes = _mm512_mullo_epi16(
            _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,
                             8, 7, 6, 5, 4, 3, 2, 1, 0),
            _mm512_set1_epi16(kMaxScan));
        for (int j = 0; j < b.n; ++j) {
            const __mmask16 in0 = _mm512_mask_cmp_ps_mask(valid[0], _mm512_load_ps(&lower[j][0]), limit, _CMP_LE_OQ);
            const __mmask16 in1 = _mm512_mask_cmp_ps_mask(valid[1], _mm512_load_ps(&lower[j][16]), limit, _CMP_LE_OQ);
            const __mmask32 in = _mm512_kunpackw(in1, in0);
            _mm512_storeu_si512(pairs + found,
                                _mm512_maskz_compress_epi16(in, _mm512_add_epi16(lanes, _mm512_set1_epi16(short(j)))));
            found += __builtin_popcount(in);
        }
    } else {
    const __m256i lanes = _mm256_setr_epi16(0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 480);
    for (int j = 0; j < b.n; ++j)
        for (int c = 0; c < chunks; ++c) {
            const __mmask16 in =
                _mm512_mask_cmp_ps_mask(valid[c], _mm512_load_ps(&lower[j][16 * c]), limit, _CMP_LE_OQ);
            const __m256i index = _mm256_add_epi16(lanes, _mm256_set1_epi16(short(16 * kMaxScan * c + j)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + found), _mm256_maskz_compress_epi16(in, index));
            found += __builtin_popcount(in);
        }
    }
    // Mostly one or two pairs.
    for (int k = 1; k < found; ++k) {
        const std::uint16_t p = pairs[k];
        int m = k;
        for (; m > 0 && pairs[m - 1] > p; --m) pairs[m] = pairs[m - 1];
        pairs[m] = p;
    }
    return found;
}

__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx512vbmi2,bmi,popcnt"))) int
closestPairCandidatesAvx512(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                            std::uint16_t* pairs) {
    if (b.n == 0) return 0;
    if (t.acrossStride != 0)
        return f.n <= 16 ? candidatesAcross<1>(f, b, t, pairs) : candidatesAcross<2>(f, b, t, pairs);
    return b.n <= 16 ? candidatesAvx512<1>(f, b, t, pairs) : candidatesAvx512<2>(f, b, t, pairs);
}

namespace {

// The totals of eight member pairs, F's against B's lane by lane, with
// pairDistance2's operations (the same IEEE operations, lane by lane): d
// is X - B, dd |X - B|², xf |X - F|². `scored` drops F = B, which has no
// score.
struct MemberLanes {
    __m256 total;
    __mmask8 scored;
};

__attribute__((target("avx512f,avx512vl,avx512dq"))) inline MemberLanes memberLanes(
    __m512d F0, __m512d F1, __m512d F2, __m512d xf, __m512d AX, __m512d B0, __m512d B1, __m512d B2, __m512d d0,
    __m512d d1, __m512d d2, __m512d dd, __m512d AY, __mmask8 valid) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d e0 = _mm512_sub_pd(F0, B0), e1 = _mm512_sub_pd(F1, B1), e2 = _mm512_sub_pd(F2, B2);
    const __m512d ee =
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(e0, e0), _mm512_mul_pd(e1, e1)), _mm512_mul_pd(e2, e2));
    const __m512d ed =
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(e0, d0), _mm512_mul_pd(e1, d1)), _mm512_mul_pd(e2, d2));
    // middleDistance2: the share rounded to a float, then the rest.
    const __m512d share = _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_div_pd(ed, ee)));
    const __m512d r0 = _mm512_sub_pd(d0, _mm512_mul_pd(share, e0));
    const __m512d r1 = _mm512_sub_pd(d1, _mm512_mul_pd(share, e1));
    const __m512d r2 = _mm512_sub_pd(d2, _mm512_mul_pd(share, e2));
    __m512d distance2 =
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(r0, r0), _mm512_mul_pd(r1, r1)), _mm512_mul_pd(r2, r2));
    distance2 = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(ed, ee, _CMP_GE_OQ), distance2, xf);
    distance2 = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(ed, zero, _CMP_LE_OQ), distance2, dd);
    // float(-sqrt(r2)), then float((score + ax) + ay).
    const __m512d score =
        _mm512_cvtps_pd(_mm256_xor_ps(_mm512_cvtpd_ps(_mm512_sqrt_pd(distance2)), _mm256_set1_ps(-0.0f)));
    return MemberLanes{_mm512_cvtpd_ps(_mm512_add_pd(_mm512_add_pd(score, AX), AY)),
                       _mm512_mask_cmp_pd_mask(valid, ee, zero, _CMP_NEQ_OQ)};
}

// Stores the lanes' totals and which of them have a score that is a
// number, and raises `largest` to theirs.
__attribute__((target("avx512f,avx512vl,avx512dq"))) inline void keepLanes(const MemberLanes& lanes, float* totals,
                                                                         __mmask8& kept, __m256& largest) {
    kept = _mm256_mask_cmp_ps_mask(lanes.scored, lanes.total, lanes.total, _CMP_ORD_Q);
    _mm256_store_ps(totals, lanes.total);
    largest = _mm256_mask_max_ps(largest, kept, lanes.total, largest);
}

// low in the lower four lanes, high in the upper four.
__attribute__((target("avx512f,avx512vl,avx512dq"))) inline __m512d halves(double low, double high) {
    return _mm512_insertf64x4(_mm512_set1_pd(low), _mm256_set1_pd(high), 1);
}

}  // namespace

// Every member pair's total in whole vectors of doubles, then the first
// pair of the largest total when it is above s2, which is what the plain
// loop keeps. Clusters are small, so scoring every pair costs less than
// the bounds and branches that skip some of them; a side of at most four
// colours takes two rows per vector, whose lanes stay in scan order.
__attribute__((target("avx512f,avx512vl,avx512dq,bmi"))) bool bestMemberPairAvx512(
    const ScanSide<float>& x, const double* ax, const ScanSide<float>& y, const double* ay, double topY,
    const RealColour& X, float& s2, int& bestA, int& bestB) {
    const int n = y.n;
    const bool paired = n <= 4;
    const int chunks = paired ? 1 : (n + 7) / 8;
    __mmask8 valid[kMaxScan / 8];
    __m512d B0[kMaxScan / 8], B1[kMaxScan / 8], B2[kMaxScan / 8], d0[kMaxScan / 8], d1[kMaxScan / 8],
        d2[kMaxScan / 8], dd[kMaxScan / 8], AY[kMaxScan / 8];
    const __m512d x0 = _mm512_set1_pd(X.c[0]), x1 = _mm512_set1_pd(X.c[1]), x2 = _mm512_set1_pd(X.c[2]);
    for (int c = 0; c < chunks; ++c) {
        if (paired) {
            // b's colours in both halves.
            const __mmask8 half = __mmask8((1u << n) - 1);
            valid[c] = __mmask8(half | half << 4);
            B0[c] = _mm512_broadcast_f64x4(_mm256_cvtps_pd(_mm_maskz_loadu_ps(half, &y.c[0][0])));
            B1[c] = _mm512_broadcast_f64x4(_mm256_cvtps_pd(_mm_maskz_loadu_ps(half, &y.c[1][0])));
            B2[c] = _mm512_broadcast_f64x4(_mm256_cvtps_pd(_mm_maskz_loadu_ps(half, &y.c[2][0])));
            AY[c] = _mm512_broadcast_f64x4(_mm256_maskz_loadu_pd(half, ay));
        } else {
            const int k = n - 8 * c;
            valid[c] = __mmask8(k >= 8 ? 0xFF : (1u << k) - 1);
            B0[c] = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(valid[c], &y.c[0][8 * c]));
            B1[c] = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(valid[c], &y.c[1][8 * c]));
            B2[c] = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(valid[c], &y.c[2][8 * c]));
            AY[c] = _mm512_maskz_loadu_pd(valid[c], ay + 8 * c);
        }
        d0[c] = _mm512_sub_pd(x0, B0[c]);
        d1[c] = _mm512_sub_pd(x1, B1[c]);
        d2[c] = _mm512_sub_pd(x2, B2[c]);
        // |X - B|², exact like the float column.
        dd[c] = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(d0[c], d0[c]), _mm512_mul_pd(d1[c], d1[c])),
                              _mm512_mul_pd(d2[c], d2[c]));
    }
    // |X - F|² of f's colour a, exact like the float column.
    auto farOf = [&](int a) {
        const double f0 = X.c[0] - double(x.c[0][a]), f1 = X.c[1] - double(x.c[1][a]),
                     f2 = X.c[2] - double(x.c[2][a]);
        return f0 * f0 + f1 * f1 + f2 * f2;
    };
    // All totals first, without a branch, and their largest; then the
    // first pair of that total, which the plain loop ends on when it is
    // above s2. Not a number (an affinity's) is never above anything.
    const int vectors = paired ? (x.n + 1) / 2 : x.n * chunks;
    alignas(32) float totals[kMaxScan * kMaxScan / 4][8];
    __mmask8 kept[kMaxScan * kMaxScan / 4];
    __m256 largest = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    auto gather = [&](int v, const MemberLanes& lanes) { keepLanes(lanes, totals[v], kept[v], largest); };
    if (paired) {
        for (int v = 0; v < vectors; ++v) {
            // The last row alone when their count is odd.
            const int a = 2 * v, a1 = a + 1 < x.n ? a + 1 : a;
            const __m512d F0 = halves(x.c[0][a], x.c[0][a1]), F1 = halves(x.c[1][a], x.c[1][a1]),
                          F2 = halves(x.c[2][a], x.c[2][a1]);
            const __mmask8 rows = a1 > a ? valid[0] : __mmask8(valid[0] & 0xF);
            gather(v, memberLanes(F0, F1, F2, halves(farOf(a), farOf(a1)), halves(ax[a], ax[a1]), B0[0], B1[0],
                                  B2[0], d0[0], d1[0], d2[0], dd[0], AY[0], rows));
        }
    } else {
        for (int a = 0; a < x.n; ++a) {
            const __m512d F0 = _mm512_set1_pd(x.c[0][a]), F1 = _mm512_set1_pd(x.c[1][a]),
                          F2 = _mm512_set1_pd(x.c[2][a]);
            const __m512d xf = _mm512_set1_pd(farOf(a)), AX = _mm512_set1_pd(ax[a]);
            for (int c = 0; c < chunks; ++c)
                gather(a * chunks + c, memberLanes(F0, F1, F2, xf, AX, B0[c], B1[c], B2[c], d0[c], d1[c], d2[c],
                                                   dd[c], AY[c], valid[c]));
        }
    }
    alignas(32) float tops[8];
    _mm256_store_ps(tops, largest);
    float top = tops[0];
    for (int k = 1; k < 8; ++k) top = tops[k] > top ? tops[k] : top;
    if (!(top > s2)) return false;
    const __m256 tie = _mm256_set1_ps(top);
    for (int v = 0;; ++v) {
        const unsigned at = _mm256_mask_cmp_ps_mask(kept[v], _mm256_load_ps(totals[v]), tie, _CMP_EQ_OQ);
        if (!at) continue;
        const int k = __builtin_ctz(at);
        // That pair's own total: -0 and 0 are equal totals.
        s2 = totals[v][k];
        bestA = paired ? 2 * v + k / 4 : v / chunks;
        bestB = paired ? k % 4 : 8 * (v % chunks) + k;
        return true;
    }
}

bool avx512Scan() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
}

#else

bool bestMemberPairAvx512(const ScanSide<float>& x, const double* ax, const ScanSide<float>& y, const double* ay,
                          double topY, const RealColour& X, float& s2, int& a, int& b) {
    ScanSide<float> xs = x, ys = y;
    xs.finishColours();
    ys.finishColours();
    setPixel(xs, X);
    setPixel(ys, X);
    return bestMemberPairVectors(xs, ax, ys, ay, topY, X, s2, a, b);
}

int closestPairCandidatesAvx512(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                                std::uint16_t* pairs) {
    return closestPairCandidatesVectors(f, b, t, pairs);
}

bool avx512Scan() { return false; }

#endif

int closestPairCandidates(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                          std::uint16_t* pairs) {
    // Chosen once, at the first call.
    static int (*const chosen)(const ScanSide<float>&, const ScanSide<float>&, const PairTable<float>&,
                               std::uint16_t*) =
        avx512Scan() ? closestPairCandidatesAvx512 : closestPairCandidatesVectors;
    return chosen(f, b, t, pairs);
}

bool bestMemberPair(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                    const RealColour& X, float& s2, int& a, int& b) {
    static const bool wide = avx512Scan();
    // The AVX-512 scan reads the colours alone.
    if (wide) return bestMemberPairAvx512(x, ax, y, ay, topY, X, s2, a, b);
    x.finishColours();
    y.finishColours();
    setPixel(x, X);
    setPixel(y, X);
    return bestMemberPairVectors(x, ax, y, ay, topY, X, s2, a, b);
}

}  // namespace matting
}  // namespace ostrel
