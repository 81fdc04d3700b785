// The colour workspace panel with real widgets: axis menus, visibility with
// the Color Sampler, the sampler's bindings, the linked sliders, the view
// filters, and a screenshot of the panel over an open image.
#include "ColourFixture.h"
#include "DisplayEvents.h"

#include "options/colour/AxisWidget.h"
#include "options/colour/CWSMouseEventFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QWindow>

using namespace Ot::colour;

TEST(ColourWorkspaceRules, AxisFamilyRule)
{
    struct Row {
        int chosen, other, result;
    };
    const Row rows[] = {
        {red, hue, green},         {saturation, lightness, lightness}, {hue, lightness, lightness},
        {hue, saturation, saturation}, {hue, hue, lightness},      {lightness, red, hue},
        {saturation, saturation, hue}, {green, blue, blue},        {blue, blue, red},
        {green, green, red},       {red, red, green},              {blue, lightness, red},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ColourWorkspace::otherAxisFor(row.chosen, row.other), row.result) << row.chosen << "," << row.other;
}

using ColourWorkspaceTest = ColourFixture;

// The menus as a user answers them: (which menu, chosen entry or -1).
TEST_F(ColourWorkspaceTest, AxisMenusApplyTheFamilyRule)
{
    struct Row {
        const char* what;
        channel startH, startV;
        bool horizontalMenu;
        int choose;
        channel endH, endV;
        bool selectionKept;
    };
    const Row rows[] = {
        {"Red with vertical Hue", lightness, hue, true, red, red, green, false},
        {"Saturation with vertical Lightness", hue, lightness, true, saturation, saturation, lightness, false},
        {"the current channel again", lightness, hue, true, lightness, lightness, hue, true},
        {"dismissed", lightness, hue, true, -1, lightness, hue, true},
        {"vertical Blue with horizontal Lightness", lightness, hue, false, blue, red, blue, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        display()->setChannels(row.startH, row.startV);
        form().horizontalAxis_->setChannel(row.startH);
        form().verticalAxis_->setChannel(row.startV);
        display()->colourPicked(QColor(200, 10, 10), Qt::NoModifier);
        ASSERT_FALSE(display()->isHighlightEmpty());
        int checked = -1;
        WorkspaceHooks::execMenu = [&](QMenu* menu, const QPoint&) {
            for (int i = 0; i < menu->actions().size(); ++i)
                if (menu->actions()[i]->isChecked())
                    checked = i;
            if (row.choose >= 0)
                menu->actions().at(row.choose)->trigger();
        };
        QToolButton* chooser = row.horizontalMenu ? form().horizontalAxisChooser_ : form().verticalAxisChooser_;
        QTest::mousePress(chooser, Qt::LeftButton);
        EXPECT_EQ(checked, row.horizontalMenu ? int(row.startH) : int(row.startV));
        EXPECT_EQ(display()->horizontalChannel(), row.endH);
        EXPECT_EQ(display()->verticalChannel(), row.endV);
        EXPECT_EQ(form().horizontalAxis_->channel(), row.endH);
        EXPECT_EQ(form().verticalAxis_->channel(), row.endV);
        EXPECT_EQ(!display()->isHighlightEmpty(), row.selectionKept);
        EXPECT_FALSE(chooser->isDown());
        QTest::mouseRelease(chooser, Qt::LeftButton);
    }
}

TEST_F(ColourWorkspaceTest, VisibilityFollowsTheColorSampler)
{
    main_->show();
    pan_->installSlot();
    sampler_->installSlot();
    EXPECT_TRUE(workspace_->isWantedVisible());
    EXPECT_TRUE(workspace_->isVisible());
    // Back to another tool without a patch: hidden.
    pan_->installSlot();
    EXPECT_FALSE(workspace_->isWantedVisible());
    EXPECT_FALSE(workspace_->isVisible());
    // Between two other tools nothing changes, even when shown by hand.
    workspace_->userShow();
    ASSERT_TRUE(workspace_->isVisible());
    auto* zoomLike = new PlainTool(main_.get());
    zoomLike->installSlot();
    pan_->installSlot();
    EXPECT_TRUE(workspace_->isVisible());
    delete zoomLike;
}

// Hiding the panel while the sampler is current returns to the tool before it.
TEST_F(ColourWorkspaceTest, HidingThePanelLeavesTheSampler)
{
    main_->show();
    pan_->installSlot();
    sampler_->installSlot();
    ASSERT_TRUE(workspace_->isVisible());
    EXPECT_EQ(sampler_->previousTool(), pan_);
    workspace_->hide();
    EXPECT_EQ(GmTool::currentTool(), pan_);
}

TEST_F(ColourWorkspaceTest, ClickInTheDisplaySelectsTheSampler)
{
    main_->show();
    pan_->installSlot();
    workspace_->userShow();
    display()->resize(256, 256);
    click(display(), QPoint(40, 40));
    EXPECT_EQ(GmTool::currentTool(), sampler_);
    EXPECT_FALSE(display()->isHighlightEmpty());
}

TEST_F(ColourWorkspaceTest, ResolutionSlidersMoveTogether)
{
    QSlider* panel = form().colourBits_;
    QSlider* options = sampler_->resolutionSlider();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->minimum(), 4);
    EXPECT_EQ(options->maximum(), 8);
    EXPECT_EQ(options->value(), 5);
    options->setValue(7);
    EXPECT_EQ(panel->value(), 7);
    EXPECT_EQ(display()->counts().colourBits, 7);
    panel->setValue(4);
    EXPECT_EQ(options->value(), 4);
    EXPECT_EQ(display()->counts().colourBits, 4);
}

TEST_F(ColourWorkspaceTest, ViewButtonsFilterAndBucketsFollowTheHighlight)
{
    QToolButton* views[] = {form().viewUnassigned_, form().viewKeep_, form().viewDrop_, form().viewBlend_};
    const ZeStatus after[] = {14, 12, 8, 0};
    for (int i = 0; i < 4; ++i) {
        views[i]->click();
        EXPECT_EQ(display()->statusFilter(), after[i]);
    }
    views[1]->click();
    EXPECT_EQ(display()->statusFilter(), ZeStatus(ZE_KEEP));
    for (QToolButton* bucket : {form().toKeep_, form().toDrop_, form().toBlend_, form().toUnassigned_})
        EXPECT_FALSE(bucket->isEnabled());
    display()->colourPicked(QColor(1, 2, 3), Qt::NoModifier);
    for (QToolButton* bucket : {form().toKeep_, form().toDrop_, form().toBlend_, form().toUnassigned_})
        EXPECT_TRUE(bucket->isEnabled());
}

// Escape with the sampler current first clears the highlight only.
TEST_F(ColourWorkspaceTest, EscapeClearsTheHighlightFirst)
{
    sampler_->installSlot();
    display()->colourPicked(QColor(200, 10, 10), Qt::NoModifier);
    ASSERT_FALSE(display()->isHighlightEmpty());
    sampler_->cancel();
    EXPECT_TRUE(display()->isHighlightEmpty());
    EXPECT_EQ(GmTool::currentTool(), sampler_);
}

// A sampled pixel of the open image selects its bin; the panel is saved as
// a screenshot: the plot's empty columns show the grey background and the
// selected column the yellow highlight.
TEST_F(ColourWorkspaceTest, ScreenshotOfThePanelWithASelection)
{
    ASSERT_TRUE(open(testImage()));
    main_->show();
    sampler_->installSlot();
    ASSERT_TRUE(workspace_->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    sampler_->mousePress(&press, ImagePointF(2, 2));  // a red pixel: lightness 127
    ASSERT_EQ(rangesOf(display()->highlight1D()), (std::vector<std::pair<int, int>>{{120, 127}}));
    QCoreApplication::processEvents();
    const QImage shot = workspace_->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/colour-workspace.png")));

    const QPoint origin = display()->mapTo(workspace_, QPoint(0, 0));
    const int w = display()->width(), h = display()->height();
    ASSERT_GT(w, 50);
    // Value 8..15 (lightness) has no pixel: background at its middle.
    const QColor empty = shot.pixelColor(origin + QPoint(int(12 / 256.0 * w), h / 2));
    EXPECT_EQ(empty, QColor(240, 240, 240));
    // Value 124 is selected: a yellow column (red and green high, blue low).
    const QColor selected = shot.pixelColor(origin + QPoint(int(124.5 / 256.0 * w), 3));
    EXPECT_GT(selected.red(), 200);
    EXPECT_GT(selected.green(), 200);
    EXPECT_LT(selected.blue(), 150);
}

// A press in the band left of the display starts a drag there: moving into
// the display selects from value 0 up to the pointer. Events go through the
// window, as the platform delivers them, so the application knows the
// button is held.
TEST_F(ColourWorkspaceTest, DragFromTheLeftBandSelectsFromZero)
{
    main_->show();
    workspace_->userShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace_));
    QWindow* window = workspace_->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint displayAt = display()->mapTo(workspace_, QPoint(0, 0));
    const int w = display()->width(), h = display()->height();
    ASSERT_GT(w, 40);
    const QPoint inBand = displayAt + QPoint(-5, h / 2);
    const QPoint inside = displayAt + QPoint(w / 2, h / 2);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inBand);
    auto* filter = workspace_->findChild<CWSMouseEventFilter*>();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isEdgeDragging());
    QTest::mouseMove(window, inside);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inside);
    int lo = 0, hi = 0;
    ColourDisplay::valueRange(0, w / 2, w, display()->counts().shift, &lo, &hi);
    EXPECT_EQ(rangesOf(display()->highlight1D()), (std::vector<std::pair<int, int>>{{0, hi}}));
    EXPECT_FALSE(filter->isEdgeDragging());
    // Below the plot is a band only in colour-map mode: in histogram mode a
    // press there is the axis label's own.
    const QPoint below = displayAt + QPoint(w / 2, h + 5);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_FALSE(filter->isEdgeDragging());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(rangesOf(display()->highlight1D()), (std::vector<std::pair<int, int>>{{0, hi}}));
}
