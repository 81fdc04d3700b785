// A PNG writer that filters and deflates bands of rows on several threads
// into one zlib stream: each band is a raw deflate run primed with the 32 KB
// before it and closed by a sync flush, the checksums are combined. The band
// layout depends only on the image's size, so the file is the same for any
// thread count. Rows are filtered as libpng does by default (per row, the
// filter with the least sum of absolute differences).
//
// Any thread may call encode(); it blocks until the file is built. The row
// source is called from worker threads, each row once per worker that needs
// it, so it must read only data nobody writes meanwhile.
#ifndef ORVANE_PNGENCODER_H
#define ORVANE_PNGENCODER_H

#include <QByteArray>

#include <functional>
#include <vector>

class PngEncoder {
public:
    enum ColourType { Rgb = 2, Rgba = 6 };

    // An ancillary chunk written after IHDR, before the image data.
    struct Chunk {
        QByteArray type;  // four letters
        QByteArray data;
    };

    struct Image {
        int width = 0;
        int height = 0;
        int depth = 8;  // bits per sample, 8 or 16
        ColourType colour = Rgba;
        // Fills `out` with row y's samples as the file holds them (16-bit
        // samples big-endian), width * channels * depth / 8 bytes.
        std::function<void(int y, unsigned char* out)> row;
        std::vector<Chunk> chunks;
        // Told the rows encoded so far, on the calling thread only, as the
        // bands it encodes itself finish and once all are done.
        std::function<void(int rows)> progress;
    };

    // The whole file; empty for an image of no pixels or another depth.
    // threads 0: one per processor, at most the number of bands.
    static QByteArray encode(const Image& image, int threads = 0);

    // zlib level of the image data: fast, files about a seventh larger
    // than the default level's.
    static const int Level = 2;
};

#endif
