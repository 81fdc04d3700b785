#include "ZeInImage.h"

#include "ZeEngine.h"
#include "ZeInSession.h"
#include "utility/Views.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace zembra {

ZeInImage::ZeInImage() : ZeImage{0, 0, 0, 0, nullptr}, ownsBuffer(false), engine(nullptr), buffer(nullptr), alignment(0) {}

ZeInImage::ZeInImage(ZeEngine* e, int w, int h) : ZeInImage() {
    width = w;
    height = h;
    pixelFormat = 0;
    rowBytes = int((int64_t(w) + 3) / 4 * 4);  // the entry point keeps w <= INT_MAX - 3
    buffer = new unsigned char[size_t(rowBytes) * size_t(h) + 3];
    ownsBuffer = true;
    alignment = 4;
    pixels = buffer + ((4 - reinterpret_cast<uintptr_t>(buffer) % 4) % 4);
    try {
        e->registerImage(this);
    } catch (...) {
        delete[] buffer;
        throw;
    }
    engine = e;
}

ZeInImage::ZeInImage(int w, int h, int rb, int format) : ZeInImage() {
    width = w;
    height = h;
    rowBytes = rb;
    pixelFormat = format;
    buffer = new unsigned char[size_t(rb) * size_t(h)];
    ownsBuffer = true;
    pixels = buffer;
}

ZeInImage::ZeInImage(const ZeImage& other, int x, int y, int w, int h) : ZeInImage() {
    width = w;
    height = h;
    rowBytes = other.rowBytes;
    pixelFormat = other.pixelFormat;
    pixels = other.pixels + size_t(y) * size_t(other.rowBytes) + size_t(x) * size_t(bytesPerPixel(other.pixelFormat));
}

ZeInImage::~ZeInImage() {
    if (ownsBuffer) delete[] buffer;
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
    return ostrel::utility::wrapRows(pixels, height, width, rowBytes);
}

blitz::Array<unsigned char, 2> ZeInImage::reindex(ZeInSession& session, ZeInImage& image) {
    ZeInImage& working = session.workingImageFor(image);
    blitz::Array<unsigned char, 2> a = working.statusArray();
    if (a.size() != 0) a.reindexSelf(ostrel::utility::Point(working.originY, working.originX));
    return a;
}

}  // namespace zembra
