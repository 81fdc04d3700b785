/*
 * Holds the pixel rows of status images and of views into other images. The bytes sit in a
 * reference-counted array, and pixels points at its first byte, so views share memory instead of
 * copying it. An image built with an engine registers itself there and unregisters when destroyed.
 * Sessions reach the bytes through reindex, which gives an array in image coordinates.
 */
#include "ZeInImage.h"

#include "ZeEngine.h"
#include "ZeInSession.h"
#include "utility/Views.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace zembra {

namespace {

// Rows of `rowBytes` bytes in one reference-counted block; the first
// `width` bytes of each row are the image.
blitz::Array<unsigned char, 2> allocateRows(int width, int height, int rowBytes) {
    blitz::Array<unsigned char, 2> rows(height, rowBytes);
    return rows(blitz::Range::all(), blitz::Range(0, width - 1));
}

}  // namespace

ZeInImage::ZeInImage() : ZeImage{0, 0, 0, 0, nullptr}, engine(nullptr) {}

ZeInImage::ZeInImage(ZeEngine* e, int w, int h) : ZeInImage() {
    width = w;
    height = h;
    pixelFormat = 0;
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 8 stays 8.
    rowBytes = int((int64_t(w) + 3) / 4 * 4);  // the entry point keeps w <= INT_MAX - 3
    bytes_.reference(allocateRows(w, h, rowBytes));
    pixels = bytes_.data();
    // Registration precedes setting engine: if it throws, the destructor still runs, because the
    // delegated constructor has finished, and finds a null engine to skip.
    e->registerImage(this);
    engine = e;
}

ZeInImage::ZeInImage(int w, int h, int rb, int format) : ZeInImage() {
    width = w;
    height = h;
    rowBytes = rb;
    pixelFormat = format;
    bytes_.reference(allocateRows(w, h, rb));
    pixels = bytes_.data();
}

ZeInImage::ZeInImage(const ZeInImage& other, int x, int y, int w, int h) : ZeInImage() {
    width = w;
    height = h;
    rowBytes = other.rowBytes;
    pixelFormat = other.pixelFormat;
    const int bpp = bytesPerPixel(other.pixelFormat);
    pixels = other.pixels + size_t(y) * size_t(other.rowBytes) + size_t(x) * size_t(bpp);
    if (w > 0 && h > 0)
        bytes_.reference(const_cast<blitz::Array<unsigned char, 2>&>(other.bytes_)(
            blitz::Range(y, y + h - 1), blitz::Range(x * bpp, x * bpp + w - 1)));
}

ZeInImage::~ZeInImage() {
    if (engine) engine->unregisterImage(this);
}

int ZeInImage::bytesPerPixel(int format) {
    switch (format) {
        case 1: return 4;
        case 2:
        case 3: return 8;
        default: return 1;
    }
}

blitz::Array<unsigned char, 2> ZeInImage::statusArray() const {
    if (width <= 0 || height <= 0 || !pixels) return blitz::Array<unsigned char, 2>();
    blitz::Array<unsigned char, 2> shared;
    // The array refers to the image's own bytes, so writes through it change the image.
    shared.reference(const_cast<blitz::Array<unsigned char, 2>&>(bytes_));
    return shared;
}

blitz::Array<unsigned char, 2> ZeInImage::reindex(ZeInSession& session, ZeInImage& image) {
    ZeInImage& working = session.workingImageFor(image);
    blitz::Array<unsigned char, 2> a = working.statusArray();
    // Moves the index base to the working image's origin: with originY 20 and originX 10, the
    // first byte is a(20, 10). An empty array is left as it is.
    if (a.size() != 0) a.reindexSelf(ostrel::utility::Point(working.originY, working.originX));
    return a;
}

}  // namespace zembra
