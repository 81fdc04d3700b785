// The AVX-512 path of the pair scan: the plain path's operations
// (PairScanPlain.cpp, the reference) 16 floats or 8 doubles at a time, with
// mask registers for the selects, and a pair table that holds the terms
// with b's colours as rows where that takes fewer vectors. Only a machine
// where every feature below is present runs it; PairScanDispatch.cpp asks
// avx512PairScan() once.
#include "PairScan.h"
#include "PairScanKernels.h"

#include <cstdint>
#include <limits>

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

#ifdef ZEMBRA_AVX512_PATH

namespace {

// The plain path's candidatesBody in floats, 16 lanes at a time (a palette
// row is mostly one vector), with mask registers for the selects; the
// second pass stores the kept lanes' pairs compressed, without a branch.
// `chunks` vectors per row, a constant so that b's columns stay in
// registers.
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

// Whether the AVX-512 candidates take fewer vectors with rows of b's
// colours: 16 lanes a vector.
bool acrossIsShorter(int nf, int nb) {
    return nb * ((nf + 15) / 16) < nf * ((nb + 15) / 16);
}

// The table as the candidates above read it: the transposed terms alone
// where they are shorter, else the rows.
void fillPairTableAvx512(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    if (!acrossIsShorter(f.n, b.n)) {
        fillPairRows(f, b, t);
        return;
    }
    t.stride = 0;
    fillPairAcross(f, b, t);
}

// The member scan reads the colours alone: the sides stay as they are.
bool memberPairAvx512(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                      const RealColour& X, float& s2, int& a, int& b) {
    return bestMemberPairAvx512(x, ax, y, ay, topY, X, s2, a, b);
}

const PairScanKernels kAvx512PairScan = {fillPairTableAvx512, closestPairCandidatesAvx512, memberPairAvx512};

}  // namespace

const PairScanKernels* avx512PairScan() {
    __builtin_cpu_init();
    const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                         __builtin_cpu_supports("popcnt");
    return present ? &kAvx512PairScan : nullptr;
}

#else

const PairScanKernels* avx512PairScan() { return nullptr; }

#endif

}  // namespace matting
}  // namespace ostrel
