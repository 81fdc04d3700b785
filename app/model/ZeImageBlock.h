// Pixel blocks handed to engine commands: a description of pixels that stay
// owned by their image. All fields zero means "no image".
#ifndef ORVANE_ZEIMAGEBLOCK_H
#define ORVANE_ZEIMAGEBLOCK_H

class QImage;

struct ZeImageBlock {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int format = 0;  // 0 one byte per pixel, 1 RGBA8, 2 RGBA16, 3 RGBA16 holding 0..32768
    void* pixels = nullptr;
};

// A block placed at an offset (a mask at its place in the working image).
struct OffsetImageBlock {
    int x = 0;
    int y = 0;
    ZeImageBlock block;
};

// The block of an 8-bit indexed or grayscale image (format 0) or of an image
// whose bytes are R, G, B, A (format 1); any other layout gives the empty
// block. The pixels are not detached: the image must stay unchanged while
// the block is in use.
ZeImageBlock imageBlock(const QImage& image);
OffsetImageBlock offsetImageBlock(const QImage& image);

#endif
