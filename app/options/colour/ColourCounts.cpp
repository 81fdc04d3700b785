/*
 * Sorts pixels into bins keyed by two channel values and turns the bins into colours, column
 * totals and a picture. recountDocument picks the images and the mask, recount chooses how a pixel
 * becomes a key, and countPixels adds up the pixels; the sums are then divided into averages.
 * binColour and mapImage rely on those averages, so they belong after a recount. The
 * countsOutOfDate flag is only set and cleared here: the caller decides when to count again. The
 * picture has its own flag and is redrawn on demand.
 */
#include "options/colour/ColourCounts.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/MaskPixelIterator.h"
#include "model/OvSourceImage.h"

using namespace Ot::colour;

namespace {

// Which sums a pair keeps: the three averages for hue, lightness and
// saturation pairs; for red, green and blue pairs the one component that is
// on neither axis.
enum Component { Red = 0, Green = 1, Blue = 2 };

// The component on neither axis of a red, green or blue pair.
int missingComponent(int horizontal, int vertical)
{
    // The offsets 0, 1 and 2 add up to 3, so subtracting two leaves the third. Red and blue give 3
    // - 0 - 2 = 1, green.
    return 3 - (horizontal - red) - (vertical - red);
}

int hlsByte(const RgbBytes& hls, int ch)
{
    return ch == hue ? hls.b0 : ch == lightness ? hls.b1 : hls.b2;
}

}  // namespace

// 256 squared is the size for 8 bits per channel; with fewer bits the bins fill only the top-left
// corner, 32 by 32 for 5 bits.
ColourCounts::ColourCounts() : map_(256, 256, QImage::Format_ARGB32_Premultiplied)
{
    map_.fill(Qt::transparent);
}

int ColourCounts::expandBits(int bin, int shift)
{
    // Repeating the bits makes the lowest bin 0 and the highest 255, which a plain shift would
    // not. With shift 5, bin 5 (binary 101) becomes 160 | 20 | 2 = 182.
    int value;
    switch (shift) {
    case 0: value = bin; break;
    case 1: value = (bin << 1) | (bin >> 6); break;
    case 2: value = (bin << 2) | (bin >> 4); break;
    case 3: value = (bin << 3) | (bin >> 2); break;
    case 4: value = (bin << 4) | bin; break;
    case 5: value = (bin << 5) | (bin << 2) | (bin >> 1); break;
    case 6: value = bin * 85; break;
    default: value = bin * 255; break;
    }
    return value & 0xff;
}

void ColourCounts::setColourBits(int bits)
{
    colourBits = bits;
    shift = 8 - bits;
    // The bins keep keys of the old width until the next recount, while binColour already uses the
    // new shift. Recount before asking for colours.
    countsOutOfDate = true;
}

template <typename KeyOf>
void ColourCounts::countPixels(const QImage& source, const QImage& statuses, const QImage* mask, const QRect& rect,
                               KeyOf keyOf)
{
    const QRect area = rect & source.rect() & statuses.rect();
    if (area.isEmpty())
        return;
    // In this format the bytes lie in memory as red, green, blue, alpha on every platform, which
    // the indexing of p relies on.
    const QImage pixels = source.format() == QImage::Format_RGBA8888 ? source : source.convertToFormat(QImage::Format_RGBA8888);
    const QImage maskIndexes = mask ? mask->convertToFormat(QImage::Format_Indexed8) : QImage();
    // The mask's origin is rect's corner, not area's: area may have been cropped at the image's
    // edge, and the mask would then be shifted.
    for (MaskPixelIterator it(area, mask ? &maskIndexes : nullptr, rect.topLeft()); !it.atEnd(); it.next()) {
        if (!(statuses.constScanLine(it.y())[it.x()] & countFilter))
            continue;
        const uchar* p = pixels.constScanLine(it.y()) + 4 * it.x();
        BinStats& stats = bins[keyOf(p)];
        stats.sum1 += p[0];
        stats.sum2 += p[1];
        stats.sum3 += p[2];
        ++stats.count;
    }
}

void ColourCounts::recount(const QImage& source, const QImage& statuses, const QImage* mask, const QRect& rect)
{
    // Cleared before the early return as well: with null images or an unsupported pair, the empty
    // bins are the valid result.
    countsOutOfDate = false;
    imageOutOfDate_ = true;
    bins.clear();
    if (source.isNull() || statuses.isNull() || !isChannelPair(horizontal, vertical))
        return;
    const int s = shift;
    if (isHlsChannel(horizontal)) {
        const int h = horizontal, v = vertical;
        countPixels(source, statuses, mask, rect, [s, h, v](const uchar* p) {
            // The conversion works on a copy, so the sums in countPixels stay red, green and blue
            // for these pairs too.
            RgbBytes hls{p[0], p[1], p[2]};
            rgbToHls(hls);
            return BinKey{uint16_t(hlsByte(hls, h) >> s), uint16_t(hlsByte(hls, v) >> s)};
        });
    } else {
        const int h = horizontal - red, v = vertical - red;
        countPixels(source, statuses, mask, rect,
                    [s, h, v](const uchar* p) { return BinKey{uint16_t(p[h] >> s), uint16_t(p[v] >> s)}; });
    }
    // Totals become averages.
    for (auto& entry : bins) {
        BinStats& stats = entry.second;
        // An entry is created only when a pixel is counted, so count is at least 1. The division
        // drops the fraction: 1000 over 3 pixels gives 333.
        stats.sum1 = int64_t(uint64_t(stats.sum1) / stats.count);
        stats.sum2 = int64_t(uint64_t(stats.sum2) / stats.count);
        stats.sum3 = int64_t(uint64_t(stats.sum3) / stats.count);
    }
}

void ColourCounts::recountDocument()
{
    GmModel* model = GmModel::instance();
    OvSourceImage* image = model->sourceImage();
    if (!image) {
        // Null images empty the bins, so counts of an earlier image do not remain.
        recount(QImage(), QImage(), nullptr, QRect());
        return;
    }
    const QImage source = image->workspaceImage();
    const QImage statuses = model->statusArray()->displayImage();
    if (GmRegion* patch = model->activeRegion()) {
        // An active patch without a mask falls through to the whole image.
        if (const QImage* mask = patch->maskImage()) {
            recount(source, statuses, mask, QRect(mask->offset(), mask->size()));
            return;
        }
    }
    recount(source, statuses, nullptr, source.rect());
}

QRgb ColourCounts::binColour(const BinKey& key, const BinStats& stats) const
{
    const int avg[3] = {int(stats.sum1), int(stats.sum2), int(stats.sum3)};
    if (isHlsChannel(horizontal))
        return qRgb(avg[Red], avg[Green], avg[Blue]);
    // For a red and blue pair at shift 3, bin (31, 0) with an average green of 90 gives (255, 90,
    // 0).
    int rgb[3];
    rgb[horizontal - red] = expandBits(key.h, shift);
    rgb[vertical - red] = expandBits(key.v, shift);
    const int missing = missingComponent(horizontal, vertical);
    rgb[missing] = avg[missing];
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

unsigned ColourCounts::largestColumn() const
{
    unsigned largest = 0, column = 0;
    int current = -1;
    // The map is ordered by h first, so the bins of one column follow each other and a running sum
    // is enough. Counts of 5 and 7 at h = 2 and 9 at h = 3 give 12; no bins give 0.
    for (const auto& entry : bins) {
        if (entry.first.h != current) {
            current = entry.first.h;
            column = 0;
        }
        column += entry.second.count;
        largest = qMax(largest, column);
    }
    return largest;
}

const QImage& ColourCounts::mapImage(const QColor& background)
{
    if (background != lastBackground_) {
        lastBackground_ = background;
        imageOutOfDate_ = true;
    }
    if (imageOutOfDate_) {
        imageOutOfDate_ = false;
        map_.fill(background);
        const int n = binsPerAxis();
        // Rows count downward in an image, so v is flipped: with 32 bins, v = 0 lands in row 31,
        // at the bottom.
        for (const auto& entry : bins)
            map_.setPixel(entry.first.h, n - 1 - entry.first.v, binColour(entry.first, entry.second));
    }
    return map_;
}
