/*
 * Highlights pixels by looking up a pair of channel values in a 256 by 256 bit image. setSelection
 * stores the image and the two channels. run picks the visitPair made for that pair, which unpacks
 * the bits into a table and passes the per-pixel test to visit.
 */
#include "model/Set2DThread.h"

#include <vector>

Set2DThread::Set2DThread() : set_(256, 256, QImage::Format_Mono)
{
    set_.fill(0);
}

Set2DThread::~Set2DThread()
{
    // Stops the thread while set_ and this class's run still exist.
    stop();
}

void Set2DThread::setSelection(const QImage& set, Ot::colour::channel horizontal, Ot::colour::channel vertical)
{
    // Starting from a blank image of fixed size leaves values beyond a smaller source unselected
    // and ignores what a larger one has beyond 256, so visitPair can read all rows and columns.
    set_ = QImage(256, 256, QImage::Format_Mono);
    set_.fill(0);
    const QImage source = set.convertToFormat(QImage::Format_Mono);
    for (int y = 0; y < 256 && y < source.height(); ++y)
        for (int x = 0; x < 256 && x < source.width(); ++x)
            if (source.pixelIndex(x, y) == 1)
                set_.setPixel(x, y, 1);
    horizontal_ = horizontal;
    vertical_ = vertical;
}

template <int Horizontal, int Vertical>
void Set2DThread::visitPair()
{
    // One byte per value pair: the per-pixel test is a single load.
    std::vector<unsigned char> table(256 * 256);
    for (int v = 0; v < 256; ++v) {
        const uchar* row = set_.constScanLine(v);
        // Format_Mono stores the leftmost pixel in the highest bit. For h 10 this reads byte 1 and
        // shifts by 5. The entry for h 3 and v 2 is number 515, the same index the pixel test
        // computes.
        for (int h = 0; h < 256; ++h)
            table[size_t(v * 256 + h)] = (row[h >> 3] >> (7 - (h & 7))) & 1;
    }
    visit([&table](unsigned rgb) {
        const int h = Ot::colour::channelValue(rgb, Horizontal);
        const int v = Ot::colour::channelValue(rgb, Vertical);
        return table[size_t(v * 256 + h)] != 0;
    });
}

void Set2DThread::run()
{
    using namespace Ot::colour;
    guarded([this] {
        // Joins both channels into one number for the switch; 8 times the first plus the second is
        // unambiguous while channel values stay below 8. The same channel twice, or hue with red,
        // reaches the default.
        switch (horizontal_ * 8 + vertical_) {
        case hue * 8 + lightness: visitPair<hue, lightness>(); break;
        case hue * 8 + saturation: visitPair<hue, saturation>(); break;
        case lightness * 8 + hue: visitPair<lightness, hue>(); break;
        case lightness * 8 + saturation: visitPair<lightness, saturation>(); break;
        case saturation * 8 + hue: visitPair<saturation, hue>(); break;
        case saturation * 8 + lightness: visitPair<saturation, lightness>(); break;
        case red * 8 + green: visitPair<red, green>(); break;
        case red * 8 + blue: visitPair<red, blue>(); break;
        case green * 8 + red: visitPair<green, red>(); break;
        case green * 8 + blue: visitPair<green, blue>(); break;
        case blue * 8 + red: visitPair<blue, red>(); break;
        case blue * 8 + green: visitPair<blue, green>(); break;
        default: break;  // not a pair of one family: the overlay stays as it is
        }
    });
}
