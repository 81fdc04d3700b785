// The main window's own tools and palette with the real engine: after the
// first analysis a brush is current, and the palette's keep button paints
// keep on the canvas.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "options/colour/ColourWorkspace.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "options/BackgroundPicker.h"
#include "product/AppIdentity.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/PanTool.h"
#include "workspace/ToolPalette.h"
#include "workspace/ToolPaletteButton.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace main_window_palette_test {

namespace {

// Drives a real main window through its tool palette and checks the outcome in the state the tests
// share: the static current tool and the model singleton. Three of the tests start from a small
// two-colour photo that is loaded and analysed before anything is asserted, because the starting
// brush and the pixel statuses depend on that analysis. Input is sent as button clicks, mouse
// events and key events, and the result is then read back from the tool or the model. The layout
// test opens no image; it flattens the palette's grid into a list of names and compares that with
// an expected list.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class MainWindowPaletteTest : public ShellFixture {
protected:
    // Writes the photo to disk, loads it through the window's own file handler and returns once
    // the engine is idle, so callers can read statuses straight away. Failures are recorded with
    // EXPECT because the ASSERT macros only work in functions returning void; a failed load
    // therefore still returns a window, and callers check what they depend on.
    OvMainWindow* openPhoto()
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.setPixel(x, y, x < kWidth / 2 ? qRgb(210 - (x * 3 + y) % 17, 120, 40) : qRgb(30, 60, 200));
        const QString file = path(QStringLiteral("photo.png"));
        EXPECT_TRUE(image.save(file, "PNG"));
        OvMainWindow* window = makeWindow();
        window->resize(900, 700);
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }


    // Compares default actions only, so a tool sitting behind another one in a group button is not
    // found. Returns null when no button matches, which callers must check.
    static ToolPaletteButton* buttonFor(OvMainWindow* window, QAction* action)
    {
        for (ToolPaletteButton* button : window->toolPalette()->findChildren<ToolPaletteButton*>())
            if (button->defaultAction() == action)
                return button;
        return nullptr;
    }

    // Keeps the low four bits of the stored status, so higher bits cannot upset a comparison with
    // a plain value such as ZE_KEEP.
    static ZeStatus statusAt(int x, int y) { return ::statusAt(GmModel::instance(), x, y) & 15; }
};

TEST_F(MainWindowPaletteTest, FirstAnalysisSelectsABrush)
{
    OvMainWindow* window = openPhoto();
    // Checked first and fatally: without a finished analysis the tool and tab checks below would
    // say nothing about the switch it brings.
    ASSERT_TRUE(GmModel::instance()->imageSmeg()->hasAnalysedSession());
    DeleteLocalTool* brush = toolOf<DeleteLocalTool>(window);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GmTool::currentTool(), brush);
    EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
}

TEST_F(MainWindowPaletteTest, PaletteKeepButtonPaintsKeep)
{
    OvMainWindow* window = openPhoto();
    KeepExactTool* keep = toolOf<KeepExactTool>(window);
    ASSERT_NE(keep, nullptr);
    ToolPaletteButton* button = buttonFor(window, keep->action());
    ASSERT_NE(button, nullptr);
    // Goes through the button rather than installing the tool directly, so the link from button to
    // action to tool is covered too.
    button->click();
    ASSERT_EQ(GmTool::currentTool(), keep);

    GmZoomWidget* canvas = window->imageView()->canvas();
    BrushingTool::setBrushSize(6);
    // Zoom and origin are read once, and every event of the stroke is placed with them, so the
    // view must not zoom or scroll until the release.
    const double zoom = canvas->zoom();
    const QPoint origin = canvas->imageRect().topLeft();
    // Maps an image pixel to the canvas point at its centre. With a zoom of 2, pixel 12 lands 25
    // points from the image's left edge; without the half it would land on the pixel's border.
    auto at = [&](int x, int y) { return origin + QPoint(int((x + 0.5) * zoom), int((y + 0.5) * zoom)); };
    const int column = 12;
    // Shows that the column is not keep beforehand, so the checks after the stroke can only pass
    // through painting.
    EXPECT_NE(statusAt(column, kHeight / 2), ZE_KEEP);
    mouse(canvas, QEvent::MouseButtonPress, at(column, 6));
    // Moves run from 10 to 42 in steps of 4. The rows checked later, 8, 24 and 40, each fall
    // between two event positions, so they also prove that the stroke has no gaps.
    for (int y = 10; y <= kHeight - 6; y += 4)
        mouse(canvas, QEvent::MouseMove, at(column, y));
    mouse(canvas, QEvent::MouseButtonRelease, at(column, kHeight - 6));
    // The statuses are read only after the engine has handled the stroke.
    waitUntilIdle();

    for (int y : {8, kHeight / 2, kHeight - 8})
        EXPECT_EQ(statusAt(column, y), ZE_KEEP) << "row " << y;
    // The background half was not stroked.
    EXPECT_NE(statusAt(kWidth - 8, kHeight / 2), ZE_KEEP);
}

TEST_F(MainWindowPaletteTest, SpaceHoldsTheHandToolOnce)
{
    OvMainWindow* window = openPhoto();
    KeepExactTool* keep = toolOf<KeepExactTool>(window);
    PanTool* hand = toolOf<PanTool>(window);
    ASSERT_TRUE(keep && hand);
    // Makes keep the current tool, and so the one a plain release of Space has to bring back.
    ASSERT_TRUE(keep->installSlot());
    auto key = [window](QEvent::Type type, Qt::KeyboardModifiers modifiers, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, modifiers, QStringLiteral(" "), repeat);
        // sendEvent delivers before it returns, so the event can live on the stack and the current
        // tool can be checked right after each call.
        QApplication::sendEvent(window, &event);
    };
    key(QEvent::KeyPress, Qt::NoModifier, false);
    EXPECT_EQ(GmTool::currentTool(), hand);
    // Auto-repeat while held changes nothing, its release included.
    key(QEvent::KeyPress, Qt::NoModifier, true);
    key(QEvent::KeyRelease, Qt::NoModifier, true);
    EXPECT_EQ(GmTool::currentTool(), hand);
    key(QEvent::KeyRelease, Qt::NoModifier, false);
    EXPECT_EQ(GmTool::currentTool(), keep);

    // Space with a modifier forgets the tool to go back to.
    key(QEvent::KeyPress, Qt::NoModifier, false);
    key(QEvent::KeyPress, Qt::ShiftModifier, false);
    // Sent without a modifier, exactly like the release that restored keep above, so only the
    // Shift press in between can account for the hand staying.
    key(QEvent::KeyRelease, Qt::NoModifier, false);
    EXPECT_EQ(GmTool::currentTool(), hand);
}

}  // namespace

namespace {

// Widgets of the palette's grid in reading order, with their cells.
struct Cell {
    // Borrowed from the layout; valid only while the palette exists.
    QWidget* widget;
    int row, column, columnSpan;
};

// A layout returns its items in the order they were added, so they are sorted by row and then
// column: (1,0), (0,1), (0,0) becomes (0,0), (0,1), (1,0). Items without a widget, such as
// spacers, are left out, and the row span is read only because getItemPosition requires it.
std::vector<Cell> gridCells(QGridLayout* grid)
{
    std::vector<Cell> cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (QWidget* widget = grid->itemAt(i)->widget())
            cells.push_back({widget, row, column, columnSpan});
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

// One pixel with alpha above 128 is enough. A null icon yields an empty image, the loops never run
// and the result is false, so a missing icon fails the check.
bool hasOpaquePixels(const QIcon& icon, const QSize& size)
{
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

}  // namespace

TEST_F(MainWindowPaletteTest, PaletteButtonsFollowTheToolOrderWithIcons)
{
    OvMainWindow* window = makeWindow();
    ToolPalette* palette = window->toolPalette();
    ASSERT_NE(palette, nullptr);

    // The maker's link heads the palette.
    auto* header = qobject_cast<ToolPaletteButton*>(palette->widget()->layout()->itemAt(0)->widget());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->toolTip(), QStringLiteral("Go To %1 Homepage").arg(makerShortName()));
    EXPECT_EQ(palette->headerLink(), makerWebRoot());
    EXPECT_TRUE(hasOpaquePixels(header->icon(), header->iconSize()));

    // The tools themselves, in the order they are built (No Tool first, apart).
    QStringList built;
    for (GmTool* tool : window->tools())
        built << QLatin1String(tool->metaObject()->className());
    QStringList wanted = {"TestRenderTool", "ArrowTool", "CleanTool", "ForcedEdgeTool", "KeepExactTool",
                          "DeleteExactTool", "ComplexExactTool", "EraseExactTool", "KeepLocalTool", "DeleteLocalTool",
                          "ComplexLocalTool", "EraseLocalTool", "KeepGlobalTool", "DeleteGlobalTool",
                          "ComplexGlobalTool", "EraseGlobalTool", "RegionRectTool", "RegionPolyTool",
                          "RegionBrushTool", "PanTool", "ZoomTool", "ColourWorkspaceSelectTool"};
    // Compares the whole list, so adding, removing or reordering a tool means updating the names
    // above.
    EXPECT_EQ(built, wanted);

    // Single and group buttons name their first tool; tools not built are skipped.
    const char* order[] = {"KeepExactTool", "DeleteExactTool", "KeepLocalTool", "DeleteLocalTool", "KeepGlobalTool",
                           "DeleteGlobalTool", "EraseExactTool", "ComplexExactTool", "RegionRectTool",
                           "ForcedEdgeTool", "ColourWorkspaceSelectTool", "TestRenderTool", "CleanTool", "ArrowTool",
                           "PanTool", "ZoomTool"};
    QStringList expected;
    for (const char* name : order)
        if (window->toolOfClass(name))
            expected << QLatin1String(name);
    expected << QStringLiteral("separator") << QStringLiteral("background picker") << QStringLiteral("separator")
             << window->action(OvMainWindow::CreateCutoutAction)->text();
    // The colour workspace's button follows, with its own separator line.
    ColourWorkspace* colourPanel = window->colourWorkspace();
    ASSERT_NE(colourPanel, nullptr);
    expected << colourPanel->toggleAction()->text() << QStringLiteral("separator");

    QStringList seen;
    const std::vector<Cell> cells = gridCells(palette->grid());
    for (const Cell& cell : cells) {
        auto* button = qobject_cast<ToolPaletteButton*>(cell.widget);
        if (!button) {
            if (qobject_cast<QFrame*>(cell.widget))
                seen << QStringLiteral("separator");
            if (qobject_cast<BackgroundPicker*>(cell.widget)) {
                seen << QStringLiteral("background picker");
                EXPECT_EQ(cell.columnSpan, 2);
            }
            // The screen-mode row matches neither type and leaves no entry, which is why the
            // expected list ends with a separator although the grid has one more cell.
            continue;
        }
        QAction* action = button->defaultAction();
        const GmTool* tool = nullptr;
        for (GmTool* candidate : window->tools())
            if (candidate->action() == action || button->actions().contains(candidate->action()))
                tool = tool ? tool : candidate;
        // Buttons that belong to no tool, such as Create Cut-out, are listed by their action's
        // text.
        seen << (tool ? QLatin1String(tool->metaObject()->className()) : action->text());
        EXPECT_TRUE(hasOpaquePixels(action->icon(), QSize(24, 24))) << seen.last().toStdString();
    }
    EXPECT_EQ(seen, expected);

    // Create Cut-out and the screen-mode row take whole rows.
    const Cell& cutout = cells[cells.size() - 4];
    EXPECT_EQ(cutout.column, 0);
    EXPECT_EQ(cutout.columnSpan, 2);
    const Cell& colour = cells[cells.size() - 3];
    EXPECT_EQ(colour.column, 0);
    EXPECT_EQ(colour.columnSpan, 2);

    // The colour button mirrors the panel's own show/hide action both ways;
    // its what's-this names the shortcut.
    QAction* colourButton = static_cast<ToolPaletteButton*>(colour.widget)->defaultAction();
    QAction* colourToggle = colourPanel->toggleAction();
    EXPECT_TRUE(hasOpaquePixels(colourButton->icon(), QSize(24, 24)));
    EXPECT_TRUE(colourButton->isCheckable());
    EXPECT_TRUE(colourButton->whatsThis().contains(QStringLiteral(" (C)</p>")));
    // The starting state is remembered rather than assumed. The first trigger flips it through the
    // button, the second flips it back through the panel's action, and both must agree each time.
    const bool shown = colourToggle->isChecked();
    colourButton->trigger();
    EXPECT_NE(colourToggle->isChecked(), shown);
    EXPECT_EQ(colourButton->isChecked(), colourToggle->isChecked());
    colourToggle->trigger();
    EXPECT_EQ(colourToggle->isChecked(), shown);
    EXPECT_EQ(colourButton->isChecked(), shown);
    const Cell& modes = cells.back();
    EXPECT_EQ(modes.column, 0);
    EXPECT_EQ(modes.columnSpan, 2);
    const QList<ToolPaletteButton*> modeButtons = modes.widget->findChildren<ToolPaletteButton*>();
    ASSERT_EQ(modeButtons.size(), 3);
    QMenu* viewMenu = window->viewMenu();
    QList<QAction*> modeActions;
    // The screen-mode submenu is recognised only by having exactly three actions, and the last
    // such submenu wins. Another three-entry submenu further down the View menu would be taken
    // instead.
    for (QAction* entry : viewMenu->actions())
        if (entry->menu() && entry->menu()->actions().size() == 3)
            modeActions = entry->menu()->actions();
    ASSERT_EQ(modeActions.size(), 3);
    // Buttons and menu actions are paired by index, so both must list the modes in the same order.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(hasOpaquePixels(modeButtons[i]->icon(), QSize(13, 12)));
        EXPECT_EQ(modeButtons[i]->iconSize(), QSize(16, 16));
        EXPECT_EQ(modeButtons[i]->toolTip(), modeActions[i]->toolTip() + QStringLiteral(" (F)"));
    }
    // Tests both directions: a click on the third button must check its menu action, then
    // triggering the first action must check the first button and release the third.
    modeButtons[2]->click();
    EXPECT_TRUE(modeActions[2]->isChecked());
    modeActions[0]->trigger();
    EXPECT_TRUE(modeButtons[0]->isChecked());
    EXPECT_FALSE(modeButtons[2]->isChecked());
}

}  // namespace main_window_palette_test
