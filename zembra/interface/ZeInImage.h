// A status image (or a working image of a patch session): the public
// ZeImage record plus its buffer and registration.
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
    // A view of another image's bytes; owns nothing.
    ZeInImage(const ZeImage& other, int x, int y, int width, int height);
    virtual ~ZeInImage();
    ZeInImage(const ZeInImage&) = delete;
    ZeInImage& operator=(const ZeInImage&) = delete;

    static int bytesPerPixel(int format);

    // The statuses as an array with lower bound (0, 0).
    blitz::Array<unsigned char, 2> statusArray() const;

    // The array a session edits for the caller's image, in image coordinates.
    static blitz::Array<unsigned char, 2> reindex(ZeInSession& session, ZeInImage& image);

    bool ownsBuffer;
    ZeEngine* engine;
    unsigned char* buffer;
    int alignment;
    // Image coordinates of pixel (0, 0), for working images of patches.
    int originX = 0;
    int originY = 0;
};

}  // namespace zembra

#endif
