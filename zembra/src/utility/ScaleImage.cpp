#include "utility/ScaleImage.h"

#include "zembra.h"
#include "utility/Convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zembra {

namespace {

// Sample offsets (row, column) of a K x K block: the disc
// (i - b)² + (j - b)² <= (b + 0.5)², b = (K - 1) / 2, as the feature windows
// use it. 4, 12 and 52 samples for K = 2, 4, 8.
template <int K>
struct Disc {
    int n = 0;
    int row[K * K];
    int col[K * K];

    Disc() {
        const float b = (K - 1) / 2.0f;
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                if ((i - b) * (i - b) + (j - b) * (j - b) <= (b + 0.5f) * (b + 0.5f)) {
                    row[n] = i;
                    col[n] = j;
                    ++n;
                }
    }
};

// Mean of the middle pair of n values (n even), truncated. Only the two
// middle order statistics are selected; the rest stays unsorted.
inline unsigned char middlePair(unsigned char* v, int n) {
    const int h = n / 2;
    std::nth_element(v, v + h, v + n);
    const unsigned char upper = v[h];
    const unsigned char lower = *std::max_element(v, v + h);
    return (unsigned char)((unsigned(lower) + unsigned(upper)) / 2);
}

// Every whole block of src into dst(i, j), i < H / K, j < W / K.
template <int K>
void medianBlocks(const ScalePixels& dst, const ScaleSource& src) {
    static const Disc<K> disc;
    const int n = disc.n;
    std::ptrdiff_t offset[K * K];
    for (int s = 0; s < n; ++s) offset[s] = std::ptrdiff_t(disc.row[s]) * src.stride + disc.col[s] * 4;

    unsigned char samples[4][K * K];
    const int rows = src.height / K;
    const int cols = src.width / K;
    for (int i = 0; i < rows; ++i) {
        const unsigned char* block = src.row(i * K);
        unsigned char* out = dst.row(i);
        for (int j = 0; j < cols; ++j, block += 4 * K, out += 4) {
            for (int s = 0; s < n; ++s) {
                const unsigned char* p = block + offset[s];
                samples[0][s] = p[0];
                samples[1][s] = p[1];
                samples[2][s] = p[2];
                samples[3][s] = p[3];
            }
            for (int ch = 0; ch < 4; ++ch) out[ch] = middlePair(samples[ch], n);
        }
    }
}

// Whole blocks, then the last destination column from the last K source
// columns when the width is not a multiple of K.
template <int K>
void medianColumns(const ScalePixels& dst, const ScaleSource& src) {
    medianBlocks<K>(dst, src);
    if (src.width % K == 0) return;
    const ScalePixels lastDst{dst.pixels + std::ptrdiff_t(dst.width - 1) * 4, dst.height, 1, dst.stride};
    const ScaleSource lastSrc{src.pixels + std::ptrdiff_t(src.width - K) * 4, src.height, K, src.stride};
    medianBlocks<K>(lastDst, lastSrc);
}

template <int K>
void medianDownscale(const ScalePixels& dst, const ScaleSource& src) {
    if (src.height / K == 0 || src.width / K == 0) throw ImageTooSmall();
    medianColumns<K>(dst, src);
    if (src.height % K == 0) return;
    // The last destination row from the last K source rows, overlapping the
    // previous block row.
    const ScalePixels lastDst{dst.row(dst.height - 1), 1, dst.width, dst.stride};
    const ScaleSource lastSrc{src.row(src.height - K), K, src.width, src.stride};
    medianColumns<K>(lastDst, lastSrc);
}

// Factor from the two sizes: each quotient in single precision, rounded up.
int factorFor(int dstW, int dstH, int srcW, int srcH) {
    const int fr = ostrel::utility::truncateTo<int>(std::ceil(float(srcH) / float(dstH)));
    const int fc = ostrel::utility::truncateTo<int>(std::ceil(float(srcW) / float(dstW)));
    int k = std::max(fr, fc);
    if (k == 3) k = 4;
    if (k == 7) k = 8;
    return k;
}

bool rowBytesFit(int rowBytes, int width) { return (long long)rowBytes >= 4LL * width; }

}  // namespace

void scaleImage1(const ScalePixels& dst, const ScaleSource& src) {
    if (dst.height < 1 || dst.width < 1) return;
    const size_t bytes = size_t(dst.width) * 4;
    for (int r = 0; r < dst.height; ++r) std::memcpy(dst.row(r), src.row(r), bytes);
}

void medianDownscale2(const ScalePixels& dst, const ScaleSource& src) { medianDownscale<2>(dst, src); }
void medianDownscale4(const ScalePixels& dst, const ScaleSource& src) { medianDownscale<4>(dst, src); }
void medianDownscale8(const ScalePixels& dst, const ScaleSource& src) { medianDownscale<8>(dst, src); }

int scaleImage(int dstW, int dstH, int dstRowBytes, int dstFormat, void* dst,
               int srcW, int srcH, int srcRowBytes, int srcFormat, const void* src) {
    try {
        if (dstFormat != ZE_FORMAT_RGBA8 || srcFormat != ZE_FORMAT_RGBA8) return ZE_REJECTED;
        if (dstW < 1 || dstH < 1 || srcW < 1 || srcH < 1) return ZE_REJECTED;
        if (!dst || !src) return ZE_REJECTED;
        if (!rowBytesFit(dstRowBytes, dstW) || !rowBytesFit(srcRowBytes, srcW)) return ZE_REJECTED;
        if (dstW > srcW || dstH > srcH) return ZE_REJECTED;

        const int k = factorFor(dstW, dstH, srcW, srcH);
        // A tiny image at 1:8 can derive 5, 6 or more: no scaler, nothing written.
        if (k != 1 && k != 2 && k != 4 && k != 8) return ZE_REJECTED;
        // The scalers fill a destination of ceil(source / k) a side; any
        // other size would be written only in part.
        if (dstW != (srcW - 1) / k + 1 || dstH != (srcH - 1) / k + 1) return ZE_REJECTED;
        // Row strides in whole pixels, as the caller's rows are laid out.
        const ScalePixels d{static_cast<unsigned char*>(dst), dstH, dstW, std::ptrdiff_t(dstRowBytes / 4) * 4};
        const ScaleSource s{static_cast<const unsigned char*>(src), srcH, srcW, std::ptrdiff_t(srcRowBytes / 4) * 4};
        // A source lower or narrower than k: "Image too small" (4).
        switch (k) {
        case 1: scaleImage1(d, s); break;
        case 2: medianDownscale2(d, s); break;
        case 4: medianDownscale4(d, s); break;
        default: medianDownscale8(d, s); break;
        }
        return ZE_OK;
    } catch (...) {
        return ZE_FAILED;
    }
}

}  // namespace zembra
