// The fifth smallest of the nine values of a 3x3 window, for several
// channels at once.
#ifndef ZEMBRA_SRC_CUTOUT_WINDOWMEDIANS_H
#define ZEMBRA_SRC_CUTOUT_WINDOWMEDIANS_H

namespace ostrel {
namespace matting {

// out[n] is the fifth smallest of w[i][j][n] over the nine (i, j). Each
// column j is sorted across i; the largest of the three column minima,
// the median of the column medians and the smallest column maximum then
// hold the median of nine as their own median. Only min and max are
// taken, so the value is the one any exact selection gives, and every
// step is the same operation on all N lanes, which the compiler keeps in
// vector registers.
template <class T, int N>
void windowMedians(const T (&w)[3][3][N], T (&out)[N]) {
    T lo[3][N], mid[3][N], hi[3][N];
    for (int j = 0; j < 3; ++j)
        for (int n = 0; n < N; ++n) {
            const T a = w[0][j][n], b = w[1][j][n], c = w[2][j][n];
            const T ab = a < b ? a : b, AB = a < b ? b : a;
            lo[j][n] = ab < c ? ab : c;
            const T m = AB < c ? AB : c;
            hi[j][n] = AB < c ? c : AB;
            mid[j][n] = ab < m ? m : ab;
        }
    auto min2 = [](T a, T b) { return a < b ? a : b; };
    auto max2 = [](T a, T b) { return a < b ? b : a; };
    auto med3 = [&](T a, T b, T c) { return max2(min2(a, b), min2(max2(a, b), c)); };
    for (int n = 0; n < N; ++n) {
        const T L = max2(max2(lo[0][n], lo[1][n]), lo[2][n]);
        const T M = med3(mid[0][n], mid[1][n], mid[2][n]);
        const T H = min2(min2(hi[0][n], hi[1][n]), hi[2][n]);
        out[n] = med3(L, M, H);
    }
}

}  // namespace matting
}  // namespace ostrel

#endif
