// The brush tools without the engine: the shared options, the size mappings
// and keys, pen pressure, usability, protect boxes and stroke capture.
#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/Brushing.h"
#include "model/GmBrushing.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmAction.h"
#include "workspace/MaskBrushes.h"
#include "workspace/NoTool.h"
#include "workspace/ParameterStack.h"

#include "WorkspaceFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

namespace {

// Exercises the brush tools' shared options and stroke handling by calling the tools directly.
// Size, pressure and the options pages are static and common to the brushes, so a change through
// one control must show in the others, and a test that alters such state may have to put it back.
// The mouse() helper hands image points straight to the Keep Exact brush, bypassing the canvas.
// Strokes need an image, which tests install themselves; no analysis is run, so the flooding brush
// stays unusable unless a test enables its action.
class BrushToolsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, because the tools are built on the
        // model and must be gone before it is dismantled.
        ViewFixture::SetUp();
        DocumentHooks::reset();
        none_ = std::make_unique<NoTool>(GmModel::instance());
        none_->installSlot();
        keep_ = std::make_unique<KeepExactTool>(GmModel::instance());
        keepLocal_ = std::make_unique<KeepLocalTool>(GmModel::instance());
        erase_ = std::make_unique<EraseExactTool>(GmModel::instance());
    }
    void TearDown() override
    {
        erase_.reset();
        keepLocal_.reset();
        keep_.reset();
        none_.reset();
        DocumentHooks::reset();
        ViewFixture::TearDown();
    }
    void mouse(QEvent::Type type, const QPointF& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Follows Qt's convention: a move has no button of its own but reports the held one, and a
        // release names its button but no longer lists it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, button, held, modifiers);
        switch (type) {
        case QEvent::MouseButtonPress:
            keep_->mousePress(&event, p);
            break;
        case QEvent::MouseMove:
            keep_->mouseMove(&event, p);
            break;
        default:
            keep_->mouseRelease(&event, p);
            break;
        }
    }

    std::unique_ptr<NoTool> none_;
    std::unique_ptr<KeepExactTool> keep_;
    std::unique_ptr<KeepLocalTool> keepLocal_;
    std::unique_ptr<EraseExactTool> erase_;
};

TEST_F(BrushToolsTest, SizeAndSliderMappings)
{
    QSpinBox* spin = BrushingTool::sizeSpinBox();
    QSlider* slider = BrushingTool::sizeSlider();
    ASSERT_TRUE(spin && slider);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 400);
    const struct {
        int size;
        int slider;
    } toSlider[] = {{1, 0}, {400, 100}, {100, 49}};
    for (const auto& row : toSlider) {
        spin->setValue(row.size);
        EXPECT_EQ(slider->value(), row.slider) << row.size;
    }
    const struct {
        int slider;
        int size;
    } toSize[] = {{50, 100}, {1, 1}, {100, 400}};
    for (const auto& row : toSize) {
        // Every row moves the slider from where it stood (49, 50, 1, then 100), which matters
        // because setting an unchanged value emits no signal.
        slider->setValue(row.slider);
        EXPECT_EQ(spin->value(), row.size) << row.slider;
    }
}

// The size is the document's: the box writes it, and a size the document
// sets (an opened image, a change of resolution) shows in the box.
TEST_F(BrushToolsTest, TheSizeBoxAndTheDocumentsSizeFollowEachOther)
{
    QSpinBox* spin = BrushingTool::sizeSpinBox();
    QSlider* slider = BrushingTool::sizeSlider();
    ASSERT_TRUE(spin && slider);
    BrushSettings::setBrushSize(100);
    EXPECT_EQ(spin->value(), 100);
    // Although the slider rounds to 49, the box keeps 100, so moving the slider to follow the size
    // must not write a size back.
    EXPECT_EQ(slider->value(), 49);
    spin->setValue(37);
    EXPECT_EQ(BrushSettings::storedBrushSize(), 37);
    EXPECT_EQ(Brushing::brushSize(), 37);
    slider->setValue(100);
    EXPECT_EQ(BrushSettings::brushSize(), 400);
    // Zero is below the smallest brush, so both the box and the tool report 1.
    BrushSettings::setBrushSize(0);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(BrushingTool::brushSize(), 1);
}

TEST_F(BrushToolsTest, BracketKeysStepTheSizeWithinItsRange)
{
    // Each of the five rows asks for a redraw twice, once for setting the size and once for the
    // key, which gives the 10 expected below. Steps stopped at 1 or 400 count as well.
    QSignalSpy cursor(BrushSettings::instance(), &BrushSettings::requestOutlineRedraw);
    const struct {
        int from;
        bool up;
        int to;
    } rows[] = {{1, true, 2}, {1, false, 1}, {400, true, 400}, {100, true, 104}, {100, false, 96}};
    for (const auto& row : rows) {
        BrushingTool::setBrushSize(row.from);
        if (row.up)
            keep_->increaseBrushSizeSlot();
        else
            keep_->decreaseBrushSizeSlot();
        EXPECT_EQ(BrushingTool::brushSize(), row.to) << row.from << (row.up ? " up" : " down");
    }
    // The canvas is told to redraw the outline every time.
    EXPECT_EQ(cursor.count(), 10);
    // Strokes read the same size.
    EXPECT_EQ(Brushing::brushSize(), 96);
}

TEST_F(BrushToolsTest, PenPressureScalesTheSizeUntilTheStrokeEnds)
{
    installTestImage(60, 40);
    BrushingTool::setBrushSize(50);
    BrushingTool::setPressureFactor(0.01);
    BrushingTool::setPressureActive(true);
    // 50 * 0.01 is 0.5, which is raised to the minimum of 1.
    EXPECT_EQ(BrushingTool::brushSize(), 1);
    keep_->installSlot();
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseButtonRelease, {12, 10});
    // The factor is still 0.01 here, so the full size returns only because ending the stroke
    // switched pressure off.
    EXPECT_EQ(BrushingTool::brushSize(), 50);
    // The factor is static and would carry over into later tests.
    BrushingTool::setPressureFactor(1.0);
}

TEST_F(BrushToolsTest, FloodingBrushesNeedAnAnalysis)
{
    EXPECT_FALSE(keep_->isUsable());
    installTestImage(60, 40);
    EXPECT_TRUE(keep_->isUsable());
    EXPECT_TRUE(keep_->action()->isEnabled());
    EXPECT_FALSE(keepLocal_->isUsable());
    EXPECT_FALSE(keepLocal_->action()->isEnabled());
}

TEST_F(BrushToolsTest, SharedOptionsWithOnePagePerBrush)
{
    installTestImage(60, 40);
    EXPECT_STREQ(keep_->metaObject()->className(), "KeepExactTool");
    EXPECT_EQ(qobject_cast<SelectTool*>(erase_.get()), erase_.get());
    EXPECT_EQ(keep_->optionsPage(), keepLocal_->optionsPage());
    // One page for each of the three brushes built in SetUp().
    EXPECT_EQ(BrushingTool::pageStack()->count(), 3);
    QList<QWidget*> strength;
    ASSERT_TRUE(BrushingTool::parameterStack()->rowWidgets(QStringLiteral("Strength"), &strength));
    // Enabled by hand because there is no analysis, and triggering a disabled action does nothing.
    keepLocal_->action()->setEnabled(true);
    keepLocal_->action()->trigger();
    EXPECT_EQ(BrushingTool::pageStack()->currentIndex(), keepLocal_->pageIndex());
    EXPECT_TRUE(strength[0]->isEnabled());
    keep_->installSlot();
    EXPECT_EQ(BrushingTool::pageStack()->currentIndex(), keep_->pageIndex());
    // The strength row is shared, so installing a brush must also switch it: on for the local
    // brush, off for the exact one.
    EXPECT_FALSE(strength[0]->isEnabled());
    EXPECT_EQ(keep_->outlineColour(), QColor(Qt::green));
    EXPECT_EQ(erase_->maskColour(), QColor(Qt::gray));
    EXPECT_TRUE(keep_->action()->whatsThis().contains(QStringLiteral("Orvane 3 assumes")));
    EXPECT_EQ(keep_->action()->toolTip(), QStringLiteral("Keep Exact Brush (K)"));
}

TEST_F(BrushToolsTest, ProtectBoxesChooseTheChangeableStatuses)
{
    EXPECT_EQ(keep_->changeableMask(), 15);
    QCheckBox* protectDelete = keep_->protectBox(4);
    ASSERT_NE(protectDelete, nullptr);
    EXPECT_EQ(protectDelete->objectName(), QStringLiteral("ToolOptions/KeepExactBrush/Delete"));
    protectDelete->setChecked(true);
    // Protecting status 4 takes its bit out of the mask: 15 - 4 = 11, which is 1 | 2 | 8.
    EXPECT_EQ(keep_->changeableMask(), 1 | 2 | 8);
    keep_.reset();
    keepLocal_.reset();
    erase_.reset();
    // Read after the tools are destroyed, so the choice must have reached the settings under the
    // box's object name.
    EXPECT_TRUE(QSettings().value(QStringLiteral("ToolOptions/KeepExactBrush/Delete")).toBool());
    // Settings persist beyond the test; a leftover entry could start a later one with the box
    // already checked.
    QSettings().remove(QStringLiteral("ToolOptions/KeepExactBrush"));
}

TEST_F(BrushToolsTest, StrokesGrowWhileDraggedAndShiftPaintsOneSegmentOnRelease)
{
    installTestImage(80, 60);
    BrushingTool::setBrushSize(4);
    keep_->installSlot();
    mouse(QEvent::MouseButtonPress, {10, 10});
    ASSERT_NE(keep_->stroke(), nullptr);
    EXPECT_EQ(GmModel::instance()->strokes().size(), 1);
    const QRectF dot = keep_->stroke()->brushing().boundingRect();
    mouse(QEvent::MouseMove, {40, 10}, Qt::ShiftModifier);
    // With Shift held the stroke must not grow during the drag, so its bounds are still those of
    // the first dot.
    EXPECT_EQ(keep_->stroke()->brushing().boundingRect(), dot);
    mouse(QEvent::MouseMove, {20, 30});
    // The brush has width, so a stroke to y = 30 reaches past 30.
    EXPECT_GT(keep_->stroke()->brushing().boundingRect().bottom(), 30);
    // Escape drops the stroke in progress.
    keep_->cancel();
    EXPECT_EQ(keep_->stroke(), nullptr);
    EXPECT_TRUE(GmModel::instance()->strokes().isEmpty());
    EXPECT_EQ(GmTool::currentTool(), keep_.get());
    // Switching tools drops a stroke in progress too.
    mouse(QEvent::MouseButtonPress, {10, 10});
    erase_->installSlot();
    EXPECT_EQ(keep_->stroke(), nullptr);
}

TEST_F(BrushToolsTest, PressingTheSizeSliderShowsTheBrushInTheMiddle)
{
    installTestImage(300, 200);
    showWithViewport(QSize(400, 300));
    keep_->installSlot();
    QTest::mouseMove(canvas(), QPoint(5, 5));
    // Sent by hand to make the cursor position invalid, whatever the real pointer is doing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    ASSERT_FALSE(canvas()->isCursorPositionValid());
    emit BrushingTool::sizeSlider()->sliderPressed();
    EXPECT_TRUE(canvas()->isCursorPositionValid());
    // The cursor position is relative to the picture, so its offset is added to get widget
    // coordinates; the middle of 400 x 300 is (200, 150).
    EXPECT_EQ(canvas()->cursorPosition() + canvas()->imageRect().topLeft(), QPoint(200, 150));
}

}  // namespace
