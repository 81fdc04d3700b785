// Down-scaling of 8-bit RGBA images by 1, 2, 4 or 8: per-channel medians of
// a disc of samples inside each block. No engine, session or shared state:
// callable from any thread.
#ifndef ZEMBRA_UTILITY_SCALEIMAGE_H
#define ZEMBRA_UTILITY_SCALEIMAGE_H

#include <cstddef>
#include <stdexcept>

namespace zembra {

// 4-byte pixels, rows `stride` bytes apart; the bytes of a pixel are four
// independent channels.
struct ScalePixels {
    unsigned char* pixels;
    int height;
    int width;
    std::ptrdiff_t stride;

    unsigned char* row(int r) const { return pixels + std::ptrdiff_t(r) * stride; }
};

struct ScaleSource {
    const unsigned char* pixels;
    int height;
    int width;
    std::ptrdiff_t stride;

    const unsigned char* row(int r) const { return pixels + std::ptrdiff_t(r) * stride; }
};

// A source smaller than the block size on either axis.
class ImageTooSmall : public std::runtime_error {
public:
    ImageTooSmall() : std::runtime_error("Image too small") {}
};

// Copies the destination's box from the source (at least as large).
void scaleImage1(const ScalePixels& dst, const ScaleSource& src);
// Block medians: destination (i, j) from source block (iK.., jK..). A
// source not a multiple of K gives the destination's last row (column) from
// its last K rows (columns). The destination is at least ceil(source / K)
// on both axes; rows and columns of a larger one between the whole blocks
// and the last one are left as they were. Throws ImageTooSmall (writing
// nothing) when the source is smaller than K on either axis.
void medianDownscale2(const ScalePixels& dst, const ScaleSource& src);
void medianDownscale4(const ScalePixels& dst, const ScaleSource& src);
void medianDownscale8(const ScalePixels& dst, const ScaleSource& src);

// The work of ZeScaleImage. The factor is ceil(source / destination) on
// the larger axis, 3 taken as 4 and 7 as 8. Returns 0 when done; 1, writing
// nothing, for a format other than 1, a size below 1, null pixels, row
// bytes below 4 x width, an enlargement, a factor other than 1, 2, 4, 8 or
// a destination other than ceil(source / factor) on either axis; 4 ("Image
// too small", nothing written) for a source smaller than the factor on
// either axis. Never throws.
int scaleImage(int dstW, int dstH, int dstRowBytes, int dstFormat, void* dst,
               int srcW, int srcH, int srcRowBytes, int srcFormat, const void* src);

}  // namespace zembra

#endif
