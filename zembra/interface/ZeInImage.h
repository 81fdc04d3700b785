// A status image (or a working image of a patch session): the public
// ZeImage record plus its bytes and registration.
//
// The bytes are a reference-counted Blitz++ block. Every array made from
// statusArray() shares it, so an undo step or a patch's view of the image
// keeps the bytes alive after the image itself is destroyed: destroying an
// image frees its bytes once nothing refers to them any more.
#ifndef ZEMBRA_ZEINIMAGE_H
#define ZEMBRA_ZEINIMAGE_H

#include "zembra.h"
#include "ZeSigned.h"

#include <blitz/array.h>

namespace zembra {

class ZeInSession;

class ZeInImage : public ZeImage, public ZeSigned {
public:
    ZeInImage();
    // Engine-owned status image (format 0, rows aligned to 4 bytes),
    // registered with the engine.
    ZeInImage(ZeEngine* engine, int width, int height);
    // An owned image of the given format and row bytes, not registered.
    ZeInImage(int width, int height, int rowBytes, int pixelFormat);
    // A view of another image's bytes, sharing them.
    ZeInImage(const ZeInImage& other, int x, int y, int width, int height);
    virtual ~ZeInImage();
    ZeInImage(const ZeInImage&) = delete;
    ZeInImage& operator=(const ZeInImage&) = delete;

    static int bytesPerPixel(int format);

    // The statuses as an array with lower bound (0, 0).
    blitz::Array<unsigned char, 2> statusArray() const;

    // The array a session edits for the caller's image, in image coordinates.
    static blitz::Array<unsigned char, 2> reindex(ZeInSession& session, ZeInImage& image);

    ZeEngine* engine;
    // Image coordinates of pixel (0, 0), for working images of patches.
    int originX = 0;
    int originY = 0;

private:
    // The width x height bytes at pixels, row stride rowBytes; empty for an
    // empty image.
    blitz::Array<unsigned char, 2> bytes_;
};

}  // namespace zembra

#endif
