// The feature workers: for each of the first three colour bytes, a
// rank-based opening and closing over a disc, written into two planes of the
// six-byte feature image.
//
// Work is split beyond the three colour bytes into bands of rows, in two
// phases: the two-percentile pass (phase 1) and the two single-percentile
// passes over its result (phase 2). Every band writes its own rows only and
// each output pixel is computed from the same inputs whatever the banding,
// so the feature image does not depend on the thread count.
#ifndef ZEMBRA_CLASSIFICATION_RANCOUR_H
#define ZEMBRA_CLASSIFICATION_RANCOUR_H

#include "utility/Colour.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstdint>

namespace classification {

typedef blitz::Array<ostrel::utility::Vec<unsigned char, 6>, 2> FeatureImage;
typedef blitz::Array<ostrel::utility::Colour<unsigned char>, 2> RgbaImage;
typedef blitz::Array<blitz::TinyVector<unsigned char, 2>, 2> LanePairs;

// Disc window of size n x n (box 0..n-1 both ways): cell (i, j) is 1 when
// (i - b)^2 + (j - b)^2 <= (b + 0.5)^2 with b = (n - 1) / 2, in single
// precision. n < 1 gives an empty mask.
blitz::Array<int32_t, 2> makeDiscMask(int n);

// What the feature workers of one run share. Built on the calling thread;
// the workers only read it, apart from the rows their items own.
struct RancourStage {
    FeatureImage features;      // written, plane q is byte q
    RgbaImage image;            // read only
    int smoothing;              // textureSmoothing; 0 copies the colour bytes
    int bits;                   // maxColourBits, 0..8
    float t;                    // tPercent
    int bandRows;               // rows per work item
    int bands;                  // bands per colour byte
    blitz::Array<int32_t, 2> disc;
    LanePairs lanes[3];         // phase-1 results of work items 0..2

    // Sets everything up for `features` over `image`'s box (same box),
    // allocating the lane arrays when smoothing is on.
    RancourStage(const FeatureImage& features, const RgbaImage& image, int smoothing, int bits, float t,
                 int bandRows);

    int windowSize() const { return smoothing + 1; }
    int itemCount() const { return 3 * bands; }
    ostrel::utility::PixelBox box() const { return ostrel::utility::PixelBox::domainOf(image); }
    ostrel::utility::PixelBox band(int b) const;
};

// The worker of one thread: owns its scratch. Work item w is colour item
// i = w / bands (colour byte {2, 1, 0}[i], planes i and i + 3) and band
// w % bands. Call phase1 on every item, then phase2 on every item.
class Rancour {
public:
    explicit Rancour(const RancourStage& stage) : stage_(&stage) {}

    // The two-percentile pass of the band, or the plain copy when
    // smoothing is off.
    void phase1(int item);
    // The two single-percentile passes into planes i and i + 3.
    void phase2(int item);

private:
    const RancourStage* stage_;
    blitz::Array<unsigned char, 2> slab_;  // quantised, border-replicated input rows
};

}  // namespace classification

#endif
