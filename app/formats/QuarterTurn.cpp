#include "formats/QuarterTurn.h"

#include <algorithm>
#include <cstring>
#include <vector>

// In three steps, each on memory already in use:
// 1. The rows are packed, with the narrow band (the columns beyond the last
//    full band) set aside in the scratch. Skipped when the width is a whole
//    number of bands and the rows are packed already.
// 2. The bands are gathered: each band's pieces of every row (one piece a
//    row) are moved, cycle by cycle, to the stretch its turned rows will
//    fill. This is a transpose of a matrix of pieces, so each move is a
//    whole piece.
// 3. Each band is copied to the scratch and turned back into its stretch;
//    the narrow band, already there, goes to the last stretch.
void quarterTurnInPlace(quint32* pixels, int width, int height, std::size_t rowPixels, QuarterTurn turn,
                        int bandWidth)
{
    if (width <= 0 || height <= 0)
        return;
    const bool fromRight = turn == QuarterTurn::Transverse || turn == QuarterTurn::CounterClockwise;
    const bool bottomUp = turn == QuarterTurn::Clockwise || turn == QuarterTurn::Transverse;
    const std::size_t w = std::size_t(width), h = std::size_t(height), band = std::size_t(std::max(1, bandWidth));
    const std::size_t bands = w / band, rest = w % band;
    // The narrow band's turned rows end the image: its columns are the
    // rightmost when rows are taken from the left, else the leftmost.
    const std::size_t restColumn = fromRight ? 0 : bands * band;
    const std::size_t firstFull = fromRight ? rest : 0;

    std::vector<quint32> scratch(band * h);
    std::vector<bool> placed(bands * h);
    std::vector<quint32> held(band);

    if (rest > 0 || rowPixels != w) {
        for (std::size_t y = 0; y < h; ++y)
            std::memcpy(scratch.data() + y * rest, pixels + y * rowPixels + restColumn, rest * sizeof(quint32));
        // Row y moves to y * bands * band, never beyond where row y + 1 starts.
        for (std::size_t y = 0; y < h; ++y)
            std::memmove(pixels + y * bands * band, pixels + y * rowPixels + firstFull,
                         bands * band * sizeof(quint32));
    }

    // Piece k of row y sits at slot y * bands + k; it goes to slot
    // stretch * h + y, where the stretch of band k counts from the end when
    // rows are taken from the right.
    const std::size_t pieces = bands * h;
    auto source = [&](std::size_t slot) {
        const std::size_t stretch = slot / h, y = slot % h;
        return y * bands + (fromRight ? bands - 1 - stretch : stretch);
    };
    const std::size_t pieceBytes = band * sizeof(quint32);
    for (std::size_t start = 0; start < pieces; ++start) {
        if (placed[start])
            continue;
        placed[start] = true;
        std::size_t to = start, from = source(start);
        if (from == start)
            continue;
        std::memcpy(held.data(), pixels + start * band, pieceBytes);
        while (from != start) {
            std::memcpy(pixels + to * band, pixels + from * band, pieceBytes);
            placed[from] = true;
            to = from;
            from = source(to);
        }
        std::memcpy(pixels + to * band, held.data(), pieceBytes);
    }

    // `in`: h rows of `columns` pixels; `out`: `columns` rows of h pixels.
    // In strips of 64 turned pixels, so the strip's source rows stay cached.
    auto turnBand = [&](const quint32* in, std::size_t columns, quint32* out) {
        constexpr std::size_t strip = 64;
        for (std::size_t x0 = 0; x0 < h; x0 += strip) {
            const std::size_t x1 = std::min(h, x0 + strip);
            for (std::size_t u = 0; u < columns; ++u) {
                quint32* row = out + u * h;
                const quint32* column = in + (fromRight ? columns - 1 - u : u);
                if (bottomUp) {
                    for (std::size_t x = x0; x < x1; ++x)
                        row[x] = column[(h - 1 - x) * columns];
                } else {
                    for (std::size_t x = x0; x < x1; ++x)
                        row[x] = column[x * columns];
                }
            }
        }
    };
    if (rest > 0)
        turnBand(scratch.data(), rest, pixels + bands * band * h);
    for (std::size_t k = 0; k < bands; ++k) {
        quint32* stretch = pixels + k * band * h;
        std::memcpy(scratch.data(), stretch, band * h * sizeof(quint32));
        turnBand(scratch.data(), band, stretch);
    }
}
