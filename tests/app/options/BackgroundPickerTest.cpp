// The background picker: its squares for a few widget shapes, the clicks
// that choose a colour or swap the swatches, the colours kept between runs
// and a screenshot checked at known pixels.
#include "Screenshots.h"
#include "SettingsSandbox.h"

#include "options/BackgroundPicker.h"
#include "values/GmColor.h"
#include "workspace/MouseClickFilter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class BackgroundPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GmColor::setChooserHook([this](const QColor& initial) {
            offered_.append(initial);
            return answer_;
        });
    }
    void TearDown() override { GmColor::setChooserHook(nullptr); }

    // A single click, reported at once instead of after the double-click wait.
    static void singleClick(BackgroundPicker& picker, const QPoint& at)
    {
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, at);
        auto* filter = picker.findChild<MouseClickFilter*>();
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(filter->isActive()) << "the release waits for a second click";
        filter->stop();
        filter->singleClickTimeout();
    }

    SettingsSandbox sandbox_;
    QList<QColor> offered_;
    QColor answer_;
};

TEST_F(BackgroundPickerTest, SquaresOverlapByOneUnitAndSitCentred)
{
    BackgroundPicker picker;
    EXPECT_EQ(picker.sizeHint(), QSize(50, 50));
    EXPECT_EQ(picker.minimumSizeHint(), QSize(50, 50));
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(picker.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    const struct {
        QSize size;
        QRect front, rear;
    } rows[] = {
        {{50, 50}, QRect(QPoint(0, 0), QPoint(32, 32)), QRect(QPoint(16, 16), QPoint(48, 48))},
        // Wider than high: 33 units across, 16 down; the 48 pixels used sit
        // in the middle of the 98.
        {{100, 50}, QRect(QPoint(25, 0), QPoint(57, 32)), QRect(QPoint(41, 16), QPoint(73, 48))},
        {{50, 100}, QRect(QPoint(0, 25), QPoint(32, 57)), QRect(QPoint(16, 41), QPoint(48, 73))},
        {{21, 20}, QRect(QPoint(0, 0), QPoint(12, 12)), QRect(QPoint(6, 6), QPoint(18, 18))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size.width());
        picker.resize(row.size);
        EXPECT_EQ(picker.swatchRect(0), row.front);
        EXPECT_EQ(picker.swatchRect(1), row.rear);
    }
}

TEST_F(BackgroundPickerTest, ClicksChooseTheFrontColourOrSwap)
{
    BackgroundPicker picker;
    picker.resize(50, 50);
    QSignalSpy changed(&picker, &BackgroundPicker::activeBrushChanged);
    EXPECT_EQ(picker.brush(0), QBrush(QColor(0, 0, 255)));
    EXPECT_EQ(picker.brush(1).style(), Qt::TexturePattern);

    // A click in the front square, or in the uncovered part of the rear one,
    // edits the front colour; a cancelled chooser still reports.
    const struct {
        QPoint at;
        QColor answer, after;
    } choices[] = {
        {{8, 8}, QColor(200, 0, 0), QColor(200, 0, 0)},
        {{40, 40}, QColor(0, 120, 0), QColor(0, 120, 0)},
        {{40, 40}, QColor(), QColor(0, 120, 0)},
    };
    int reports = 0;
    for (const auto& row : choices) {
        answer_ = row.answer;
        singleClick(picker, row.at);
        EXPECT_EQ(changed.size(), ++reports);
        EXPECT_EQ(picker.brush(0), QBrush(row.after));
    }
    EXPECT_EQ(offered_.size(), 3);
    EXPECT_EQ(offered_.first(), QColor(0, 0, 255));

    // Left half outside the squares and on a square's edge: nothing.
    singleClick(picker, QPoint(5, 45));
    singleClick(picker, QPoint(16, 32));
    EXPECT_EQ(changed.size(), reports);
    EXPECT_EQ(offered_.size(), 3);

    // Top right, outside both squares: the checkerboard comes to the front.
    singleClick(picker, QPoint(45, 5));
    EXPECT_EQ(changed.size(), ++reports);
    EXPECT_EQ(picker.brush(0).style(), Qt::TexturePattern);
    EXPECT_FALSE(picker.brush(0).texture().isNull());

    // A double click anywhere swaps, a second one swaps back.
    QTest::mouseDClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(5, 45));
    EXPECT_EQ(changed.size(), ++reports);
    EXPECT_EQ(picker.brush(0), QBrush(QColor(0, 120, 0)));
    QTest::mouseDClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(picker.brush(0).style(), Qt::TexturePattern);

    // Through the filter's own wait: one report after the interval.
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(picker.brush(0), QBrush(QColor(0, 120, 0)));
}

TEST_F(BackgroundPickerTest, ColoursOutliveThePickerButItsOrderDoesNot)
{
    {
        BackgroundPicker picker;
        picker.resize(50, 50);
        answer_ = QColor(10, 20, 30);
        singleClick(picker, QPoint(8, 8));
        singleClick(picker, QPoint(45, 5));
        answer_ = QColor(90, 80, 70);
        singleClick(picker, QPoint(8, 8));  // the checkerboard's colour
    }
    QSettings settings;
    EXPECT_EQ(settings.value("Colors/BackgroundPicker/Primary Background_red").toInt(), 10);
    EXPECT_EQ(settings.value("Colors/BackgroundPicker/Secondary Background_blue").toInt(), 70);
    BackgroundPicker next;
    EXPECT_EQ(next.brush(0), QBrush(QColor(10, 20, 30))) << "the colour swatch is in front again";
    EXPECT_EQ(next.brush(1).color(), QColor(90, 80, 70));
}

TEST_F(BackgroundPickerTest, ScreenshotShowsTheColourBeforeTheCheckerboard)
{
    BackgroundPicker picker;
    picker.resize(50, 50);
    picker.show();
    const QImage shot = picker.grab().toImage();
    shot.save(screenshotPath(QStringLiteral("background_picker.png")));
    ASSERT_EQ(shot.size(), QSize(50, 50));
    const struct {
        QPoint at;
        QColor colour;
    } pixels[] = {
        {{0, 0}, Qt::white},             // the front square's white frame
        {{1, 1}, QColor(0, 0, 255)},     // the front colour
        {{31, 31}, QColor(0, 0, 255)},   // still in front where both overlap
        {{48, 40}, Qt::white},           // the rear square's white frame
        {{40, 40}, Qt::white},           // checkerboard: a light square...
        {{40, 33}, QColor(204, 204, 204)},  // ...and a grey one
        {{32, 40}, QColor(204, 204, 204)},  // below the front square the rear one shows
        {{45, 2}, Qt::black},            // the swap arrow above the rear square
    };
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixelColor(p.at).rgb(), p.colour.rgb()) << p.at.x() << "," << p.at.y();
}

}  // namespace
