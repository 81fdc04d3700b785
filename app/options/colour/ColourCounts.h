// The colour display's counts: the pixels of the working image (or of the
// active patch) whose status passes a filter, grouped into bins of a pair of
// colour channels, with the average colour of each bin. Also the display's
// colour-map picture of those bins. Main thread only.
#ifndef ORVANE_COLOURCOUNTS_H
#define ORVANE_COLOURCOUNTS_H

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <map>

#include "colourSpace.h"
#include "zembra.h"

struct BinKey {
    uint16_t h = 0;  // horizontal bin
    uint16_t v = 0;  // vertical bin
    bool operator<(const BinKey& other) const { return h != other.h ? h < other.h : v < other.v; }
    bool operator==(const BinKey& other) const { return h == other.h && v == other.v; }
};

// While counting the sums are totals; afterwards each is its average. The
// totals are 64-bit: one bin of a large image passes 2^31 in an int.
struct BinStats {
    int64_t sum1 = 0;
    unsigned count = 0;
    int64_t sum2 = 0;
    int64_t sum3 = 0;
};

class ColourCounts {
public:
    ColourCounts();

    // The bin colour component of a bin: its bits repeated downward to fill
    // 8 bits (shift 3: (bin << 3) | (bin >> 2)).
    static int expandBits(int bin, int shift);

    int binsPerAxis() const { return 256 >> shift; }
    void setColourBits(int bits);

    // Counts the pixels of rect in source (any format) whose status byte in
    // statuses (8-bit indexes, same size) passes the filter; with a mask
    // (indexes, 0 outside) placed at rect's top-left only the mask's pixels.
    // Only the twelve pairs of one family are counted; others leave no bins.
    void recount(const QImage& source, const QImage& statuses, const QImage* mask, const QRect& rect);
    // The same over the document: its source's working image, the display
    // copy of its statuses (never the engine's buffer, which a command may
    // be writing), and the active patch's mask. Nothing without an image.
    void recountDocument();

    // The average colour, or the bin's own component on the pair's axes.
    QRgb binColour(const BinKey& key, const BinStats& stats) const;
    // The largest pixel count of a horizontal bin, over its vertical bins.
    unsigned largestColumn() const;
    // The colour-map picture: background, then each bin's colour at
    // (h bin, n - 1 - v bin); rebuilt when out of date or the background changed.
    const QImage& mapImage(const QColor& background);

    std::map<BinKey, BinStats> bins;
    Ot::colour::channel horizontal = Ot::colour::hue;
    Ot::colour::channel vertical = Ot::colour::lightness;
    int colourBits = 5;
    int shift = 3;
    ZeStatus countFilter = ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND;
    bool countsOutOfDate = true;

private:
    template <typename KeyOf>
    void countPixels(const QImage& source, const QImage& statuses, const QImage* mask, const QRect& rect,
                     KeyOf keyOf);

    QImage map_;
    bool imageOutOfDate_ = false;
    QColor lastBackground_;
};

#endif
