// The colour display's selection rules, counts and announcements, through
// real mouse events on a 256 x 256 display (one pixel per value).
#include "DisplayEvents.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "options/colour/ColourDisplay.h"
#include "workspace/WorkspaceHooks.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include <functional>

using namespace Ot::colour;
using Ranges = std::vector<std::pair<int, int>>;

namespace {

class ColourDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are reset before and after each test because the menu test installs a lambda
        // that refers to its own local variables.
        WorkspaceHooks::reset();
        display_.resize(256, 256);
        display_.setChannels(red, green);
    }
    void TearDown() override { WorkspaceHooks::reset(); }

    // The first pixel whose value (x * 255 / 256, truncated) is the value;
    // y counts from the top, values from the bottom.
    static int xOf(int value) { return (value * 256 + 254) / 255; }
    // Mirrors xOf over the height of 256. Value 40 has xOf 41 and so y 215; value 0 gives 256, one
    // row below the last pixel.
    static int yOf(int value) { return 256 - xOf(value); }

    ColourDisplay display_;
};

}  // namespace

// Histogram selections as sequences of drags: (from x, to x, modifiers).
TEST_F(ColourDisplayTest, HistogramSelectionRules)
{
    // The ends are channel values, not pixels; xOf turns them into positions, also for values
    // outside 0..255.
    struct Drag {
        int from, to;
        Qt::KeyboardModifiers modifiers;
    };
    struct Row {
        const char* what;
        int bits;
        std::vector<Drag> drags;
        Ranges selected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    // A drag widens to whole bins. With 5 bits a bin spans 8 values, so 100..120 covers bins 12 to
    // 15, which is 96..127; with 4 bits a bin spans 16, so 20 selects 16..31.
    const Row rows[] = {
        {"a click at 10 selects its bin 8..15", 5, {{10, 10, none}}, {{8, 15}}},
        {"the full width", 5, {{0, 255, none}}, {{0, 255}}},
        {"the full width backwards", 5, {{255, 0, none}}, {{0, 255}}},
        {"beyond the widget is clamped", 5, {{-40, 400, none}}, {{0, 255}}},
        {"a plain press replaces", 5, {{10, 10, none}, {100, 120, none}}, {{96, 127}}},
        {"Shift adds", 5, {{10, 10, none}, {100, 120, shift}}, {{8, 15}, {96, 127}}},
        {"Alt subtracts", 5, {{0, 255, none}, {100, 120, alt}}, {{0, 95}, {128, 255}}},
        {"Shift with Alt adds", 5, {{10, 10, none}, {100, 120, shift | alt}}, {{8, 15}, {96, 127}}},
        {"8 bits select single values", 8, {{10, 12, none}}, {{10, 12}}},
        {"4 bits select 16 values", 4, {{20, 20, none}}, {{16, 31}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // All rows share one display. Clearing first keeps the last row's selection from being
        // re-quantised by setColourBits or extended by a Shift drag.
        display_.unHighlight();
        display_.setColourBits(row.bits);
        for (const Drag& d : row.drags)
            drag(&display_, QPoint(xOf(d.from), 100), QPoint(xOf(d.to), 100), d.modifiers);
        // After the release the committed set and the last announced one must agree; they may
        // differ only during a drag.
        EXPECT_EQ(rangesOf(display_.highlight1D()), row.selected);
        EXPECT_EQ(rangesOf(display_.lastEmitted1D()), row.selected);
        EXPECT_EQ(display_.isHighlightEmpty(), row.selected.empty());
    }
}

// While an Alt drag lasts the announced set is the selection minus the drag.
TEST_F(ColourDisplayTest, AltDragAnnouncesTheDifferenceWhileItLasts)
{
    drag(&display_, QPoint(0, 100), QPoint(256, 100));
    // highlightChanged is overloaded, so the histogram form has to be named. The spy is created
    // after the full-width drag and therefore records only the Alt drag.
    QSignalSpy spy(&display_, qOverload<const std::vector<bool>&, channel, ZeStatus>(&ColourDisplay::highlightChanged));
    sendMouse(&display_, QEvent::MouseButtonPress, QPoint(xOf(100), 100), Qt::LeftButton, Qt::LeftButton,
              Qt::AltModifier);
    // A move is caused by no button, so the held left button appears only in the second button
    // argument. No release follows, which keeps the drag open for the checks below.
    sendMouse(&display_, QEvent::MouseMove, QPoint(xOf(140), 100), Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_GE(spy.count(), 1);
    const auto last = spy.last().at(0).value<std::vector<bool>>();
    // 100 lies in bin 96..103 and 140 in bin 136..143, so the drag takes 96..143 out of the full
    // range.
    EXPECT_EQ(rangesOf(last), (Ranges{{0, 95}, {144, 255}}));
    // Nothing is committed before the release.
    EXPECT_EQ(rangesOf(display_.highlight1D()), (Ranges{{0, 255}}));
}

// Re-quantising keeps each new bin's first value's flag.
TEST_F(ColourDisplayTest, ColourBitsRequantiseTheSelection)
{
    click(&display_, QPoint(xOf(10), 100));
    ASSERT_EQ(rangesOf(display_.highlight1D()), (Ranges{{8, 15}}));
    display_.setColourBits(8);
    EXPECT_EQ(rangesOf(display_.highlight1D()), (Ranges{{8, 15}}));
    // The new bin 0..15 starts at value 0, which is not selected, so the whole bin is dropped
    // although 8..15 was set. Going to fewer bits can thus empty a selection.
    display_.setColourBits(4);
    EXPECT_TRUE(rangesOf(display_.highlight1D()).empty());
    EXPECT_TRUE(display_.isHighlightEmpty());
}

TEST_F(ColourDisplayTest, FullRangeEndDependsOnTheWidth)
{
    struct Row {
        int width, bits, lo, hi;
    };
    // At width 49 with 8 bits the right edge reaches only 254, and from 50 on it reaches 255. With
    // 5 bits the narrow width does no harm: 254 lies in bin 248..255, whose end is 255.
    const Row rows[] = {{49, 8, 0, 254}, {50, 8, 0, 255}, {256, 8, 0, 255}, {49, 5, 0, 255}, {300, 4, 0, 255}};
    for (const Row& row : rows) {
        // Starting at -1, outside the value range, makes an output that valueRange leaves
        // unwritten fail the checks.
        int lo = -1, hi = -1;
        ColourDisplay::valueRange(0, row.width, row.width, 8 - row.bits, &lo, &hi);
        EXPECT_EQ(lo, row.lo) << row.width;
        EXPECT_EQ(hi, row.hi) << row.width;
    }
}

// Moves inside one bin change nothing and announce nothing.
TEST_F(ColourDisplayTest, UnchangedSetsAreNotAnnouncedAgain)
{
    QSignalSpy spy(&display_, qOverload<const std::vector<bool>&, channel, ZeStatus>(&ColourDisplay::highlightChanged));
    sendMouse(&display_, QEvent::MouseButtonPress, QPoint(xOf(8), 100), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    const int afterPress = spy.count();
    EXPECT_EQ(afterPress, 1);
    for (int v : {9, 10, 15, 12})
        sendMouse(&display_, QEvent::MouseMove, QPoint(xOf(v), 100), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(spy.count(), afterPress);
    // 16 is the first value of the next bin, 16..23, so the set grows and exactly one more
    // announcement is due.
    sendMouse(&display_, QEvent::MouseMove, QPoint(xOf(16), 100), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(spy.count(), afterPress + 1);
    // The announcement carries the horizontal channel and the filter.
    EXPECT_EQ(spy.last().at(1).value<channel>(), red);
    EXPECT_EQ(spy.last().at(2).value<ZeStatus>(), ZeStatus(15));
}

// The horizontal channel is red, so only the red part of a sampled colour counts here: 200 >> 3 is
// bin 25, the values 200..207.
TEST_F(ColourDisplayTest, SampledColoursSelectTheirBin)
{
    struct Row {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        Ranges selected;
    };
    // 8..15 is selected first; then (200, 0, 0) comes with the modifiers.
    const Row rows[] = {{"Shift adds", Qt::ShiftModifier, {{8, 15}, {200, 207}}},
                        {"Alt removes (nothing of it selected)", Qt::AltModifier, {{8, 15}}},
                        {"Ctrl replaces", Qt::ControlModifier, {{200, 207}}},
                        {"none replaces", Qt::NoModifier, {{200, 207}}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without a modifier the pick replaces the selection, so each row starts from 8..15
        // whatever the row before left.
        display_.colourPicked(QColor(10, 0, 0), Qt::NoModifier);
        display_.colourPicked(QColor(200, 0, 0), row.modifiers);
        EXPECT_EQ(rangesOf(display_.highlight1D()), row.selected);
    }
    // Relies on the last row having left just 200..207 selected; removing that bin must leave
    // nothing.
    display_.colourPicked(QColor(200, 0, 0), Qt::AltModifier);
    EXPECT_EQ(rangesOf(display_.highlight1D()), Ranges{});
}

// Colour map: a drag selects a rectangle of value pairs, y = 0 at the bottom.
TEST_F(ColourDisplayTest, ColourMapSelectsValuePairs)
{
    display_.setMode(ColourDisplay::ColourMap);
    display_.unHighlight();
    // In this mode the selection is announced through the other overload, as an image with one
    // pixel per value pair and with both channels.
    QSignalSpy spy(&display_,
                   qOverload<const QImage&, channel, channel, ZeStatus>(&ColourDisplay::highlightChanged));
    drag(&display_, QPoint(xOf(10), yOf(40)), QPoint(xOf(20), yOf(60)));
    ASSERT_GE(spy.count(), 1);
    const QImage set = spy.last().at(0).value<QImage>();
    EXPECT_EQ(spy.last().at(1).value<channel>(), red);
    EXPECT_EQ(spy.last().at(2).value<channel>(), green);
    // 10..20 widens to 8..23, 40..60 to 40..63.
    int selected = 0;
    // The image is read with row v as value v, without the flip that yOf applies to widget
    // positions.
    for (int v = 0; v < 256; ++v)
        for (int h = 0; h < 256; ++h)
            if (set.pixelIndex(h, v)) {
                ++selected;
                EXPECT_TRUE(h >= 8 && h <= 23 && v >= 40 && v <= 63) << h << "," << v;
            }
    // 16 values across by 24 up. With the range check in the loop, this count proves that the
    // whole rectangle is set and nothing outside it.
    EXPECT_EQ(selected, 16 * 24);
}

// The filter reaches both the counts and the announcement, even unchanged.
TEST_F(ColourDisplayTest, StatusFilterIsAnnounced)
{
    QSignalSpy spy(&display_, qOverload<const std::vector<bool>&, channel, ZeStatus>(&ColourDisplay::highlightChanged));
    display_.setStatusFilter(ZE_KEEP | ZE_DROP);
    // The same filter again must still be announced, unlike an unchanged selection during a drag.
    display_.setStatusFilter(ZE_KEEP | ZE_DROP);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(2).value<ZeStatus>(), ZeStatus(ZE_KEEP | ZE_DROP));
    EXPECT_EQ(display_.counts().countFilter, ZeStatus(ZE_KEEP | ZE_DROP));
    display_.setStatusFilter(0);
    EXPECT_EQ(spy.last().at(2).value<ZeStatus>(), ZeStatus(0));
}

// The first paint hands the highlight colour to the status array, once.
TEST_F(ColourDisplayTest, FirstPaintPushesTheHighlightColourOnce)
{
    GmStatusArray* statuses = GmModel::instance()->statusArray();
    // The status array is reached through the shared model instance, not owned by the display, so
    // a colour set earlier could hide a missing push. An invalid colour rules that out.
    statuses->highlightColourChanged(QColor());
    // grab renders the widget into a pixmap, which runs its paint code without showing it.
    display_.grab();
    EXPECT_EQ(statuses->highlightColour(), QColor(Qt::yellow));
    // Another colour set after the first paint must survive the second one; a push on each paint
    // would bring yellow back.
    statuses->highlightColourChanged(QColor(Qt::red));
    display_.grab();
    EXPECT_EQ(statuses->highlightColour(), QColor(Qt::red));
}

TEST_F(ColourDisplayTest, BackgroundMenuChoosesOrForgets)
{
    struct Row {
        int choose;  // -1 dismisses
        int index;
    };
    // The rows run in sequence on one display. Dismissing the menu forgets the choice made before
    // it (index -1), and the last row leaves entry 2 for the colour check at the end.
    const Row rows[] = {{1, 1}, {2, 2}, {0, 0}, {-1, -1}, {2, 2}};
    for (const Row& row : rows) {
        QStringList shown;
        // Stands in for running the menu, which would wait for a user. It notes the checked
        // entries before triggering one, so they reflect the state on opening.
        WorkspaceHooks::execMenu = [&](QMenu* menu, const QPoint&) {
            for (QAction* action : menu->actions())
                if (action->isChecked())
                    shown << action->text();
            if (row.choose >= 0)
                menu->actions().at(row.choose)->trigger();
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), display_.mapToGlobal(QPoint(5, 5)));
        // sendEvent returns only after the event is handled, so the locals the lambda refers to
        // are still alive when it runs.
        QApplication::sendEvent(&display_, &event);
        EXPECT_EQ(display_.backgroundIndex(), row.index);
        // At most one background may be checked; none is allowed too, as no choice may be in
        // force.
        EXPECT_LE(shown.size(), 1);
    }
    EXPECT_EQ(display_.backgroundColour(), QColor(240, 255, 255));
}
