// The tool palette's grid, group and double-click buttons and saved
// placement, and the nudge slider.
#include "workspace/Slider.h"
#include "workspace/ToolPalette.h"
#include "workspace/ToolPaletteButton.h"

#include "WarningCapture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QGridLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// Checks where the palette puts its buttons by reading their grid cells, written as (column, row)
// with column as x. Other tests click group and double-click buttons, pass a saved placement from
// one palette to another, and hide the palette through the Tab mode. The last one clicks the nudge
// buttons of a slider. Captured warnings count how often a widget had to skip a cell to fit.
QPoint cellOf(QGridLayout* grid, QWidget* widget)
{
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

TEST(ToolPaletteTest, ButtonsFillTwoColumnsAndMisfitsStartANewRow)
{
    QMainWindow window;
    ToolPalette palette(&window, nullptr, QString());
    QAction a(QStringLiteral("a"), nullptr), b(QStringLiteral("b"), nullptr), c(QStringLiteral("c"), nullptr),
        d(QStringLiteral("d"), nullptr);
    WarningCapture warnings;
    QWidget* first = palette.addToolButton(&a);
    QWidget* second = palette.addToolButton(&b);
    QWidget* third = palette.addToolButton(&c);
    // Buttons start in row 1, not row 0, and fill both columns before a new row begins.
    EXPECT_EQ(cellOf(palette.grid(), first), QPoint(0, 1));
    EXPECT_EQ(cellOf(palette.grid(), second), QPoint(1, 1));
    EXPECT_EQ(cellOf(palette.grid(), third), QPoint(0, 2));
    EXPECT_TRUE(warnings.lines().isEmpty());
    // The third button stands alone in row 2. The separator needs both columns, so it leaves cell
    // (1, 2) empty, goes to row 3 and logs the misalignment.
    palette.addSeparator();
    EXPECT_EQ(warnings.lines(), QStringList(QStringLiteral("Tool Palette: Misaligned widget add")));
    QWidget* separator = palette.grid()->itemAtPosition(3, 0)->widget();
    EXPECT_EQ(palette.grid()->itemAtPosition(3, 1)->widget(), separator);
    // A two-column button after one in column 0 moves to the next row.
    palette.addToolButton(&a);
    // The button before it took column 0 of row 4, so this one goes to row 5 and causes the second
    // warning.
    QWidget* wide = palette.addToolButton(&d, 2);
    EXPECT_EQ(cellOf(palette.grid(), wide), QPoint(0, 5));
    EXPECT_EQ(warnings.lines().size(), 2);
    // A missing action, a group of one and a missing double-click action each give null instead of
    // a button.
    EXPECT_EQ(palette.addToolButton(nullptr), nullptr);
    EXPECT_EQ(palette.addToolGroupButton({&a}), nullptr);
    EXPECT_EQ(palette.addToolButtonWithWidget(&a, nullptr), nullptr);
}

TEST(ToolPaletteTest, ATwoByTwoWidgetTakesTwoRows)
{
    QMainWindow window;
    ToolPalette palette(&window, nullptr, QString());
    QAction a(QStringLiteral("a"), nullptr);
    WarningCapture warnings;
    palette.addToolButton(&a);
    // Declared after the palette, so it is destroyed first and the palette does not delete an
    // object on the stack.
    QWidget picker;
    palette.addWidget(&picker, 2, 2);
    EXPECT_EQ(warnings.lines(), QStringList(QStringLiteral("Tool Palette: Misaligned widget add")));
    // The picker covers rows 2 and 3, so the next button lands in row 4, with no further warning.
    EXPECT_EQ(cellOf(palette.grid(), &picker), QPoint(0, 2));
    QWidget* after = palette.addToolButton(&a);
    EXPECT_EQ(cellOf(palette.grid(), after), QPoint(0, 4));
    EXPECT_EQ(warnings.lines().size(), 1);
}

TEST(ToolPaletteTest, AGroupButtonShowsTheActionLastUsed)
{
    ToolPalette palette(nullptr, nullptr, QString());
    QAction exact(QStringLiteral("exact"), nullptr), local(QStringLiteral("local"), nullptr),
        global(QStringLiteral("global"), nullptr);
    ToolPaletteButton* button = palette.addToolGroupButton({&exact, &local, &global});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &exact);
    // Emitted by hand, as if the user had chosen an action of the group. The button takes it as
    // its default and keeps all three actions.
    emit button->triggered(&local);
    EXPECT_EQ(button->defaultAction(), &local);
    EXPECT_EQ(button->actions().size(), 3);
    // The group marker is drawn; shown for a person to look at.
    button->resize(32, 32);
    EXPECT_FALSE(button->grab().isNull());
}

TEST(ToolPaletteTest, ASecondClickWithinTheIntervalRunsTheDoubleClickAction)
{
    ToolPalette palette(nullptr, nullptr, QString());
    QAction pan(QStringLiteral("pan"), nullptr), fit(QStringLiteral("fit"), nullptr);
    pan.setCheckable(true);
    ToolPaletteButton* button = palette.addToolButtonWithWidget(&pan, &fit);
    QSignalSpy panned(&pan, &QAction::triggered), fitted(&fit, &QAction::triggered);
    // The interval holds for the whole application, so it is set to 400 again at the end. The wait
    // of 200 ms below outlasts the 150, which makes the third click a first one again.
    QApplication::setDoubleClickInterval(150);
    button->click();
    button->click();
    // The second click runs the fit action in place of the pan action, so pan is still at one.
    EXPECT_EQ(panned.count(), 1);
    EXPECT_EQ(fitted.count(), 1);
    QTest::qWait(200);
    button->click();
    EXPECT_EQ(panned.count(), 2);
    EXPECT_EQ(fitted.count(), 1);
    QApplication::setDoubleClickInterval(400);
}

TEST(ToolPaletteTest, PlacementIsTenBytesAndRoundTrips)
{
    // Docked: the record's position is written as it is.
    QMainWindow window;
    ToolPalette palette(&window, nullptr, QString());
    palette.placement().floatingPos = QPoint(12, -3);
    palette.placement().floating = true;
    palette.placement().wantedVisible = false;
    const QByteArray bytes = palette.saveState();
    ASSERT_EQ(bytes.size(), 10);
    // Big-endian, stream version 7.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000000cfffffffd"));
    EXPECT_EQ(bytes.at(8), 0);
    EXPECT_EQ(bytes.at(9), 1);

    ToolPalette other(nullptr, nullptr, QString());
    // Two bytes are too few for a placement, so the position stays at (-1, -1).
    other.restoreState(QByteArray("\x00\x01", 2));
    EXPECT_EQ(other.placement().floatingPos, QPoint(-1, -1));
    other.restoreState(bytes);
    EXPECT_EQ(other.placement().floatingPos, QPoint(12, -3));
    EXPECT_EQ(other.pos(), QPoint(12, -3));
    EXPECT_FALSE(other.placement().wantedVisible);
    EXPECT_TRUE(other.placement().floating);
}

TEST(ToolPaletteTest, TabHidesAndShowsUnlessClosed)
{
    QMainWindow window;
    ToolPalette palette(&window, nullptr, QString());
    window.show();
    ASSERT_TRUE(palette.isVisible());
    palette.setHiddenByTab(true);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_TRUE(palette.placement().wantedVisible);
    palette.setHiddenByTab(false);
    EXPECT_TRUE(palette.isVisible());
    palette.close();
    EXPECT_FALSE(palette.placement().wantedVisible);
    // Closing cleared the wish, so leaving the Tab mode must not bring the palette back.
    palette.setHiddenByTab(true);
    palette.setHiddenByTab(false);
    EXPECT_FALSE(palette.isVisible());
}

TEST(ToolPaletteTest, NudgesStepTheSliderUnlessSomeoneListens)
{
    Slider slider;
    slider.setNudgeIcons(QIcon(), QIcon());
    // Set twice on purpose: the second call must not add another pair of buttons. The three items
    // are down, slider and up.
    slider.setNudgeIcons(QIcon(), QIcon());
    ASSERT_EQ(slider.boxLayout()->count(), 3);
    slider.slider()->setRange(0, 10);
    slider.slider()->setValue(10);
    auto* up = qobject_cast<QAbstractButton*>(slider.boxLayout()->itemAt(2)->widget());
    auto* down = qobject_cast<QAbstractButton*>(slider.boxLayout()->itemAt(0)->widget());
    up->click();
    // The slider is already at its maximum of 10, so a nudge up changes nothing.
    EXPECT_EQ(slider.slider()->value(), 10);
    down->click();
    EXPECT_EQ(slider.slider()->value(), 9);
    // The spy connects to the signal and so counts as a listener. From then on the click is passed
    // on as a request and the value stays at 9.
    QSignalSpy requested(&slider, &Slider::requestNudgeDown);
    down->click();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(slider.slider()->value(), 9);
}

}  // namespace
