// The highlight threads on synthetic images: which overlay bits a run sets,
// clears and leaves alone, and how an abort leaves the overlay.
#include "model/Set1DThread.h"
#include "model/Set2DThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <vector>

using namespace Ot::colour;

namespace {

constexpr int W = 16, H = 16;

// Columns 0-3 pure red, 4-7 pure green, 8-11 pure blue, 12-15 grey 128.
QImage stripes()
{
    QImage image(W, H, QImage::Format_RGBA8888);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(128, 128, 128)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixelColor(x, y, colours[x / 4]);
    return image;
}

QImage statusesOf(ZeStatus status)
{
    QImage statuses(W, H, QImage::Format_Indexed8);
    statuses.fill(status);
    return statuses;
}

QImage overlayFilled(int bit)
{
    QImage overlay(W, H, QImage::Format_Mono);
    overlay.fill(bit);
    return overlay;
}

std::vector<bool> flagsAt(std::initializer_list<int> values)
{
    std::vector<bool> set(256, false);
    for (int v : values)
        set[size_t(v)] = true;
    return set;
}

// Runs a thread to its end; finished() must have come. The thread emits it
// before a wait returns, so a run that ends early is not missed.
void runToEnd(HighlightThread& thread, QImage& overlay, const QImage& source, const QImage& statuses,
              const QImage* mask, const QRect& region, ZeStatus filter)
{
    // Counted on the thread that emits it, in a counter the connection
    // shares: a run that outlives a failed join counts into no dead frame.
    auto finished = std::make_shared<std::atomic<int>>(0);
    const QMetaObject::Connection counting =
        QObject::connect(&thread, &QThread::finished, [finished] { finished->fetch_add(1); });
    thread.launch(&overlay, &source, &statuses, mask, region, filter);
    const bool joined = thread.join(10000);
    QObject::disconnect(counting);
    ASSERT_TRUE(joined);
    EXPECT_EQ(finished->load(), 1);
}

int bitsSet(const QImage& overlay, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += overlay.pixelIndex(x, y);
    return n;
}

}  // namespace

TEST(HighlightThreads, OneChannelMarksExactlyTheSelectedColoursWithPassingStatus)
{
    struct Row {
        const char* what;
        channel ch;
        std::vector<bool> set;
        ZeStatus status;
        ZeStatus filter;
        QRect marked;  // every other pixel ends 0
    };
    const Row rows[] = {
        {"red 255", red, flagsAt({255}), ZE_UNASSIGNED, 15, QRect(0, 0, 4, H)},
        {"hue 85 (green)", hue, flagsAt({85}), ZE_KEEP, 15, QRect(4, 0, 4, H)},
        {"lightness 128 (grey)", lightness, flagsAt({128}), ZE_BLEND, ZE_BLEND, QRect(12, 0, 4, H)},
        {"blue 255 and 128", blue, flagsAt({255, 128}), ZE_DROP, ZE_DROP, QRect(8, 0, 8, H)},
        {"status filtered out", red, flagsAt({255}), ZE_KEEP, ZE_DROP, QRect()},
        {"filter 0", red, flagsAt({255}), ZE_UNASSIGNED, 0, QRect()},
        {"empty set", saturation, flagsAt({}), ZE_UNASSIGNED, 15, QRect()},
        {"protected only", red, flagsAt({255}), ZE_PROTECTED, 0xff, QRect()},
        {"forced edge only", red, flagsAt({255}), ZE_FORCED_EDGE, 0xff, QRect()},
        {"keep and protected", red, flagsAt({255}), ZE_KEEP | ZE_PROTECTED, 15, QRect(0, 0, 4, H)},
    };
    const QImage source = stripes();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Set1DThread thread;
        thread.setSelection(row.set, row.ch);
        QImage overlay = overlayFilled(1);
        const QImage statuses = statusesOf(row.status);
        runToEnd(thread, overlay, source, statuses, nullptr, source.rect(), row.filter);
        EXPECT_TRUE(thread.completed());
        EXPECT_EQ(bitsSet(overlay, overlay.rect()), row.marked.width() * row.marked.height());
        if (!row.marked.isNull()) {
            EXPECT_EQ(bitsSet(overlay, row.marked), row.marked.width() * row.marked.height());
        }
    }
}

TEST(HighlightThreads, TwoChannelsSelectByValuePairsOfOneFamily)
{
    struct Row {
        const char* what;
        channel h, v;
        QPoint selected;  // (horizontal value, vertical value) set in the image
        int marked;
        bool writes;
    };
    const Row rows[] = {
        {"red/green (255, 0): red stripe", red, green, QPoint(255, 0), 4 * H, true},
        {"green/red (255, 0): green stripe", green, red, QPoint(255, 0), 4 * H, true},
        {"hue/saturation (170, 255): blue stripe", hue, saturation, QPoint(170, 255), 4 * H, true},
        {"lightness/hue (128, 0): grey stripe", lightness, hue, QPoint(128, 0), 4 * H, true},
        {"mixed pair hue/red writes nothing", hue, red, QPoint(0, 255), 0, false},
        {"same channel writes nothing", red, red, QPoint(255, 255), 0, false},
    };
    const QImage source = stripes();
    const QImage statuses = statusesOf(ZE_UNASSIGNED);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Set2DThread thread;
        QImage set(256, 256, QImage::Format_Mono);
        set.fill(0);
        set.setPixel(row.selected, 1);
        thread.setSelection(set, row.h, row.v);
        // Row 0 starts set, the rest clear: a run that writes clears row 0.
        QImage overlay = overlayFilled(0);
        for (int x = 0; x < W; ++x)
            overlay.setPixel(x, 0, 1);
        const int before = bitsSet(overlay, overlay.rect());
        runToEnd(thread, overlay, source, statuses, nullptr, source.rect(), 15);
        EXPECT_EQ(bitsSet(overlay, overlay.rect()), row.writes ? row.marked : before);
    }
}

TEST(HighlightThreads, NonRgbChannelWritesNothingButFinishes)
{
    Set1DThread thread;
    thread.setSelection(std::vector<bool>(256, true), nonRgb);
    QImage overlay = overlayFilled(0);
    overlay.setPixel(3, 3, 1);
    runToEnd(thread, overlay, stripes(), statusesOf(ZE_UNASSIGNED), nullptr, QRect(0, 0, W, H), 15);
    EXPECT_EQ(bitsSet(overlay, overlay.rect()), 1);
    EXPECT_EQ(overlay.pixelIndex(3, 3), 1);
}

// Only the region is visited, and inside it only the mask's pixels: the
// rest keeps what earlier runs wrote.
TEST(HighlightThreads, PixelsOutsideTheRegionOrMaskKeepTheirValues)
{
    Set1DThread thread;
    thread.setSelection(flagsAt({}), red);  // every visited pixel becomes 0
    // A 6x6 region at (2, 2) whose mask covers only its left half.
    QImage mask(6, 6, QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            mask.setPixel(x, y, 1);
    QImage overlay = overlayFilled(1);
    const QRect region(2, 2, 6, 6);
    runToEnd(thread, overlay, stripes(), statusesOf(ZE_UNASSIGNED), &mask, region, 15);
    EXPECT_EQ(bitsSet(overlay, QRect(2, 2, 3, 6)), 0);
    EXPECT_EQ(bitsSet(overlay, overlay.rect()), W * H - 3 * 6);
}

// A region reaching past the images is clipped: nothing outside is written.
TEST(HighlightThreads, RegionIsClippedToTheImages)
{
    Set1DThread thread;
    thread.setSelection(flagsAt({255}), red);
    QImage overlay = overlayFilled(0);
    runToEnd(thread, overlay, stripes(), statusesOf(ZE_UNASSIGNED), nullptr, QRect(-5, -5, 100, 100), 15);
    EXPECT_EQ(bitsSet(overlay, overlay.rect()), 4 * H);
}

// An abort stops the walk at some pixel: rows above it are written, rows
// below are as they were, and the run reports that it did not complete.
TEST(HighlightThreads, AbortLeavesAWrittenPrefix)
{
    const int w = 512, h = 2048;
    QImage source(w, h, QImage::Format_RGBA8888);
    source.fill(QColor(255, 0, 0));
    QImage statuses(w, h, QImage::Format_Indexed8);
    statuses.fill(ZE_UNASSIGNED);
    QImage overlay(w, h, QImage::Format_Mono);
    overlay.fill(0);
    Set1DThread thread;
    thread.setSelection(flagsAt({255}), red);
    thread.launch(&overlay, &source, &statuses, nullptr, source.rect(), 15);
    thread.stop();
    // The written part is a prefix in row-major order.
    bool unwrittenSeen = false;
    bool prefixHolds = true;
    int written = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = overlay.pixelIndex(x, y) == 1;
            written += on;
            if (!on)
                unwrittenSeen = true;
            else if (unwrittenSeen)
                prefixHolds = false;
        }
    EXPECT_TRUE(prefixHolds);
    EXPECT_EQ(thread.completed(), written == w * h);
}
