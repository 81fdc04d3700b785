// Turns a 32-bit image a quarter, or transposes it, inside its own buffer.
// A second full-size image costs more than the turn: each of its fresh pages
// is faulted in and zeroed on first touch, which for a 12 MP photo on a busy
// machine takes longer than the turn itself.
//
// Any thread; the caller owns the buffer alone while it turns.
#ifndef ORVANE_QUARTERTURN_H
#define ORVANE_QUARTERTURN_H

#include <QtGlobal>

#include <cstddef>

// Where each row of the turned image comes from: a column of the stored
// image, the columns taken from the left or from the right, each read top
// down or bottom up. Named by the EXIF orientation that asks for it.
enum class QuarterTurn {
    Transpose,         // 5: row y is column y, top down
    Clockwise,         // 6: row y is column y, bottom up
    Transverse,        // 7: row y is column width - 1 - y, bottom up
    CounterClockwise,  // 8: row y is column width - 1 - y, top down
};

// The columns turned together: their pixels of every row (64 x 4 bytes x
// the height) stay in the cache while they turn.
constexpr int QuarterTurnBandWidth = 64;

// `pixels` holds `height` rows of `width` pixels, `rowPixels` (>= width)
// apart; afterwards it holds `width` rows of `height` pixels, packed from
// its start. Pixels are moved as they are, never converted. Throws
// std::bad_alloc before moving any pixel when its scratch (one band of
// `bandWidth` columns) does not fit in memory.
void quarterTurnInPlace(quint32* pixels, int width, int height, std::size_t rowPixels, QuarterTurn turn,
                        int bandWidth = QuarterTurnBandWidth);

#endif
