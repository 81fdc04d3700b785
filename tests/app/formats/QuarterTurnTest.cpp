/*
 * Checks the in-place quarter turns of 32-bit pixel images by giving each pixel a value that names
 * its own position, turning the buffer, and comparing every result with the position storedPlace()
 * computes. Each size, band width and row padding is tried with all four turns.
 */
#include "formats/QuarterTurn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where the turned image's pixel (x, y) comes from in the stored image.
void storedPlace(QuarterTurn turn, int x, int y, int w, int h, int& sx, int& sy)
{
    // For a 7 x 5 image turned clockwise, the new top left pixel (0, 0) comes from (0, 4), the
    // stored bottom left.
    switch (turn) {
    case QuarterTurn::Transpose: sx = y, sy = x; break;
    case QuarterTurn::Clockwise: sx = y, sy = h - 1 - x; break;
    case QuarterTurn::Transverse: sx = w - 1 - y, sy = h - 1 - x; break;
    case QuarterTurn::CounterClockwise: sx = w - 1 - y, sy = x; break;
    }
}

TEST(QuarterTurnTest, EveryPixelLandsWhereItsTurnSaysForAnyBandAndRowPadding)
{
    // Bands of one column, bands that leave a narrow band or none, a band
    // wider than the image; rows packed and padded.
    const struct {
        int w, h, band, padding;
    } cases[] = {{7, 5, 1, 0},   {7, 5, 3, 0},   {7, 5, 64, 0},  {12, 9, 4, 0},  {12, 9, 4, 3},
                 {13, 9, 4, 0},  {13, 9, 4, 5},  {1, 6, 2, 0},   {6, 1, 2, 1},   {131, 67, 16, 0},
                 {128, 67, 16, 0}, {67, 131, 64, 2}};
    const QuarterTurn turns[] = {QuarterTurn::Transpose, QuarterTurn::Clockwise, QuarterTurn::Transverse,
                                 QuarterTurn::CounterClockwise};
    for (const auto& c : cases) {
        for (QuarterTurn turn : turns) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " band " << c.band << " padding " << c.padding
                                            << " turn " << int(turn));
            const size_t rowPixels = size_t(c.w + c.padding);
            // Padding keeps this filler, which matches no position in these sizes, so a padding
            // pixel moved into the image counts as wrong.
            std::vector<quint32> pixels(rowPixels * size_t(c.h), 0xdeadbeefu);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    pixels[size_t(y) * rowPixels + size_t(x)] = quint32(y) << 16 | quint32(x);
            quarterTurnInPlace(pixels.data(), c.w, c.h, rowPixels, turn, c.band);
            int wrong = 0;
            // Width and height have changed places, and the turned rows are expected packed, c.h
            // pixels apart, even when the stored rows were padded.
            for (int y = 0; y < c.w; ++y)
                for (int x = 0; x < c.h; ++x) {
                    int sx = 0, sy = 0;
                    storedPlace(turn, x, y, c.w, c.h, sx, sy);
                    wrong += pixels[size_t(y) * size_t(c.h) + size_t(x)] != (quint32(sy) << 16 | quint32(sx));
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
