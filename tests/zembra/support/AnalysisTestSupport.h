// Small fixtures for the analysis stages driven directly on a Segmentation.
#ifndef TESTS_ZEMBRA_ANALYSISTESTSUPPORT_H
#define TESTS_ZEMBRA_ANALYSISTESTSUPPORT_H

#include "classification/Segmentation.h"

#include <blitz/array.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace analysistest {

typedef classification::Segmentation::Rgba Rgba;

// Random colour bytes, alpha 255; the same for the same seed.
inline blitz::Array<Rgba, 2> randomImage(int rows, int cols, unsigned seed) {
    blitz::Array<Rgba, 2> im(rows, cols);
    std::mt19937 gen(seed);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) im(r, c) = Rgba(gen() & 255, gen() & 255, gen() & 255, 255);
    return im;
}

// Smooth colour blobs with noise: several colours, like a small photo.
inline blitz::Array<Rgba, 2> blobImage(int rows, int cols, unsigned seed) {
    blitz::Array<Rgba, 2> im(rows, cols);
    std::mt19937 gen(seed);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int cell = ((r / 11) * 7 + (c / 13) * 3) % 5;
            const int noise = int(gen() % 9);
            im(r, c) = Rgba((unsigned char)(40 * cell + noise), (unsigned char)(200 - 35 * cell + noise),
                            (unsigned char)((cell & 1) ? 220 - noise : 30 + noise), 255);
        }
    return im;
}

// Left half one colour, right half another.
inline blitz::Array<Rgba, 2> twoColourImage(int rows, int cols) {
    blitz::Array<Rgba, 2> im(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) im(r, c) = c < cols / 2 ? Rgba(200, 40, 30, 255) : Rgba(20, 60, 210, 255);
    return im;
}

}  // namespace analysistest

#endif
