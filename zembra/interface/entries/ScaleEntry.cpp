#include "zembra.h"

#include "utility/ScaleImage.h"

extern "C" int ZeScaleImage(int dstWidth, int dstHeight, int dstRowBytes, int dstFormat, void* dstPixels,
                            int srcWidth, int srcHeight, int srcRowBytes, int srcFormat, const void* srcPixels) {
    // Callable from any thread, so the process-wide new-handler stays as it
    // is; the scaler allocates nothing and catches every exception itself.
    return zembra::scaleImage(dstWidth, dstHeight, dstRowBytes, dstFormat, dstPixels, srcWidth, srcHeight,
                              srcRowBytes, srcFormat, srcPixels);
}
