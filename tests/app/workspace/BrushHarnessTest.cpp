// The working surface with the real engine: strokes painted with synthetic
// mouse events on the canvas reach the status image through the command
// thread, the canvas shows them at the mask opacity, and undo restores.
#include "TestHelpers.h"

#include "model/BrushSettings.h"
#include "model/GmStatusArray.h"
#include "model/RectRegion.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "model/ZeCmdUndo.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "values/AppPreferences.h"
#include "workspace/BrushingTool.h"
#include "workspace/CleanTool.h"
#include "workspace/GmAction.h"
#include "workspace/MaskBrushes.h"
#include "workspace/NoTool.h"
#include "workspace/ParameterStack.h"

#include "WorkspaceFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "zembra.h"

namespace {

// Drives the brush and clean tools through a real view, model and command thread, and checks the
// results as status values, drawn pixels and started commands. A mouse event on the canvas reaches
// the current tool, which queues a command; the status image changes only once the thread has run
// it, so tests call waitIdle() before reading statuses. Tests that paint call openAnalysed()
// first, since it opens the two-colour picture, runs the analysis and sets the zoom. Tools, slider
// and model share state that outlives a single test, so the fixture builds and dismantles them in
// a fixed order.
const QColor Left(20, 40, 200);
const QColor Right(230, 220, 30);

class BrushHarnessTest : public ::testing::Test {
protected:
    // Preferences and thread exist before the model is asked for, and the view and tools come last
    // because they are built on the model.
    void SetUp() override
    {
        WorkspaceHooks::reset();
        WorkspaceHooks::beep = [] {};
        // A model left over from an earlier test is destroyed first, so instance() below starts a
        // fresh one.
        if (GmModel::exists())
            GmModel::destroyInstance();
        prefs_ = std::make_unique<AppPreferences>();
        thread_ = std::make_unique<ZembraThread>();
        model_ = GmModel::instance();
        // The range has to come before the value: a new QSlider stops at 99, so setting 200 first
        // would be cut down to 99.
        opacity_.setRange(26, 255);
        opacity_.setValue(200);
        GmStatusArray::setOpacitySlider(&opacity_);
        window_ = std::make_unique<QWidget>();
        // The window is the parent and deletes the view, so view_ is a plain pointer that is
        // dangling once window_ has been reset.
        view_ = new ImageView(GmModel::instance(), window_.get());
        none_ = std::make_unique<NoTool>(GmModel::instance());
        none_->installSlot();
        keep_ = std::make_unique<KeepExactTool>(GmModel::instance());
        keepLocal_ = std::make_unique<KeepLocalTool>(GmModel::instance());
        delete_ = std::make_unique<DeleteExactTool>(GmModel::instance());
        erase_ = std::make_unique<EraseExactTool>(GmModel::instance());
        clean_ = std::make_unique<CleanTool>(GmModel::instance());
        window_->resize(600, 500);
        view_->resize(500, 400);
        window_->show();
        // Lets the pending show and resize events run, so the canvas has its layout before a test
        // turns image points into widget points.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The tools go first, in reverse order of creation, while the model they were built on
        // still exists.
        clean_.reset();
        erase_.reset();
        delete_.reset();
        keepLocal_.reset();
        keep_.reset();
        none_.reset();
        window_.reset();
        // Closing may leave work for the thread, so the queue is drained before the model is
        // destroyed, and the thread itself goes only after the model.
        model_->closeImage();
        waitIdle();
        GmModel::destroyInstance();
        thread_.reset();
        // The slider is a member of this fixture; the static pointer to it must be cleared before
        // the fixture is destroyed.
        GmStatusArray::setOpacitySlider(nullptr);
        prefs_.reset();
        WorkspaceHooks::reset();
    }

    // The leading :: selects the free helper. Without it the name would find this member, which
    // takes no argument, and the call would not compile.
    bool waitIdle() { return ::waitIdle(thread_.get()); }

    // A left half and a right half of two colours, opened and analysed as
    // the edge-finding panel does when a session begins.
    // With `clearCorner` the top-left 20 x 20 pixels are transparent.
    bool openAnalysed(bool clearCorner = false)
    {
        QImage image(120, 90, QImage::Format_RGBA8888);
        image.fill(Right);
        // The fill has already coloured the right half, so only columns 0 to 59 are written here.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                image.setPixelColor(x, y, clearCorner && x < 20 && y < 20 ? QColor(0, 0, 0, 0) : Left);
        // The spy's wait() counts only emissions that arrive while it is waiting, so this relies
        // on the session beginning from the event loop and not inside setImages().
        QSignalSpy begun(model_, &GmModel::sessionHasBegun);
        if (!model_->setImages(GmSession::ResetSettings, GmModel::OpenedImage,
                               new OvSourceImage(image, QStringLiteral("halves")), nullptr))
            return false;
        if (!begun.wait(20000) || !waitIdle())
            return false;
        // Sampled in the gap between opening and analysing, the only moment at which a test could
        // see the local brush before an analysis; the tests themselves run after it.
        localUsableBeforeAnalysis_ = keepLocal_->action()->isEnabled();
        model_->imageSmeg()->analyse();
        if (!waitIdle() || !model_->imageSmeg()->hasAnalysedSession())
            return false;
        // Zoom 2 makes each image pixel a 2 x 2 block on the canvas, so a pixel's centre can be
        // hit and read back without touching its neighbours.
        canvas()->setZoom(2, true);
        QCoreApplication::processEvents();
        return true;
    }

    GmZoomWidget* canvas() const { return view_->canvas(); }
    QPoint widgetAt(const QPointF& p) const
    {
        // Scales the image point and adds the picture's offset in the widget. At zoom 2 the point
        // (30.5, 20.5) lands 61 across and 41 down from the picture's corner.
        const QPointF w = QPointF(canvas()->imageRect().topLeft()) + p * canvas()->zoom();
        return QPoint(int(w.x()), int(w.y()));
    }

    // Press, moves and release on the canvas through image points.
    void stroke(const QVector<QPointF>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Needs at least one point, as first() and last() are taken from the list. The release
        // repeats the last point, so it adds no new position to the path.
        QTest::mousePress(canvas(), Qt::LeftButton, modifiers, widgetAt(points.first()));
        for (int i = 1; i < points.size(); ++i) {
            // Built by hand because QTest::mouseMove() takes neither held buttons nor modifiers,
            // and a drag has to report the left button as down.
            QMouseEvent move(QEvent::MouseMove, widgetAt(points[i]), Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::sendEvent(canvas(), &move);
        }
        QTest::mouseRelease(canvas(), Qt::LeftButton, modifiers, widgetAt(points.last()));
    }

    int statusAt(int x, int y) const { return ::statusAt(model_, x, y); }

    // The source pixel under the overlay colour of its status, as drawn.
    QColor expectedAt(int x, int y) const
    {
        // The overlay comes from the status image's own colour table, indexed by the full status
        // and not just its low four bits.
        const QRgb overlay = model_->statusArray()->displayImage().color(statusAt(x, y));
        // Repeats the split painted by openAnalysed(), so it fits the two opaque halves but not
        // the corner that clearCorner makes transparent.
        const QColor source = x < 60 ? Left : Right;
        // Ordinary alpha blending, with 0.5 added to round. With an overlay alpha of 194, a is
        // about 0.76 and the left half's red of 20 contributes about 4.8.
        const double a = qAlpha(overlay) / 255.0;
        return QColor(int(source.red() * (1 - a) + qRed(overlay) * a + 0.5),
                      int(source.green() * (1 - a) + qGreen(overlay) * a + 0.5),
                      int(source.blue() * (1 - a) + qBlue(overlay) * a + 0.5));
    }

    ::testing::AssertionResult shownAsExpected(const QImage& grab, int x, int y) const
    {
        const QColor expected = expectedAt(x, y);
        // The added 0.5 aims at the middle of the image pixel, away from the edge it shares with
        // the next one.
        const QColor shown = grab.pixelColor(widgetAt(QPointF(x + 0.5, y + 0.5)));
        // Per channel, 3 levels for the toolkit's blending.
        if (std::abs(shown.red() - expected.red()) <= 3 && std::abs(shown.green() - expected.green()) <= 3 &&
            std::abs(shown.blue() - expected.blue()) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << x << "," << y << " shown " << shown.name().toStdString()
                                             << " expected " << expected.name().toStdString();
    }

    std::unique_ptr<AppPreferences> prefs_;
    std::unique_ptr<ZembraThread> thread_;
    GmModel* model_ = nullptr;
    QSlider opacity_;
    std::unique_ptr<QWidget> window_;
    ImageView* view_ = nullptr;
    std::unique_ptr<NoTool> none_;
    std::unique_ptr<KeepExactTool> keep_;
    std::unique_ptr<KeepLocalTool> keepLocal_;
    std::unique_ptr<DeleteExactTool> delete_;
    std::unique_ptr<EraseExactTool> erase_;
    std::unique_ptr<CleanTool> clean_;
    // Starts as true so that a test expecting false passes only if openAnalysed() really took the
    // sample.
    bool localUsableBeforeAnalysis_ = true;
};

TEST_F(BrushHarnessTest, KeepDropAndProtectStrokesShowAndUndo)
{
    ASSERT_TRUE(openAnalysed());
    EXPECT_FALSE(localUsableBeforeAnalysis_);
    EXPECT_TRUE(keepLocal_->action()->isEnabled());

    // Keep Exact, chosen by its action as the palette would.
    keep_->action()->trigger();
    ASSERT_EQ(GmTool::currentTool(), keep_.get());
    BrushingTool::setBrushSize(8);
    stroke({{12, 20}, {30, 20}, {48, 20}});
    // The stroke waits in the model's list until its command has run.
    EXPECT_EQ(model_->strokes().size(), 1);
    // Either state counts as pending: the thread may already have taken the command off the queue
    // and be running it.
    EXPECT_FALSE(thread_->isQueueEmpty() && !thread_->isBusy());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(model_->strokes().isEmpty());
    // The low four bits hold the kind, so the mask keeps other status bits from disturbing the
    // comparison.
    EXPECT_EQ(statusAt(30, 20) & 15, ZE_KEEP);
    EXPECT_EQ(statusAt(12, 20) & 15, ZE_KEEP);
    EXPECT_EQ(statusAt(30, 60) & 15, ZE_UNASSIGNED);
    EXPECT_EQ(statusAt(100, 60) & 15, ZE_UNASSIGNED);

    // The keep colour at the set opacity.
    const QRgb keepColour = model_->statusArray()->displayImage().color(ZE_KEEP);
    // The slider's range 26 to 255 is stretched over alpha 0 to 255: 200 gives 255 * 174 / 229,
    // about 193.8, so 193, 194 and 195 pass.
    EXPECT_NEAR(qAlpha(keepColour), 255.0 * (200 - 26) / (255 - 26), 1.5);
    QImage grab = canvas()->grab().toImage();
    EXPECT_TRUE(shownAsExpected(grab, 30, 20));
    EXPECT_TRUE(shownAsExpected(grab, 30, 60));
    // Both pixels lie in the left half and share one source colour, so a difference can only come
    // from the overlay.
    EXPECT_NE(grab.pixelColor(widgetAt({30.5, 20.5})), grab.pixelColor(widgetAt({30.5, 60.5})));

    // Delete Exact with "Keep" protected: the stroke crosses the keep line
    // and leaves it keep.
    delete_->protectBox(ZE_KEEP)->setChecked(true);
    delete_->installSlot();
    // Runs down x = 30 and so crosses the keep line at y = 20. Below it (30, 70) must turn to
    // drop, while the crossing itself must not gain the drop bit.
    stroke({{30, 4}, {30, 40}, {30, 80}});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statusAt(30, 70) & 15, ZE_DROP);
    EXPECT_EQ(statusAt(30, 20) & ZE_DROP, 0);
    EXPECT_EQ(statusAt(14, 20) & 15, ZE_KEEP);
    grab = canvas()->grab().toImage();
    EXPECT_TRUE(shownAsExpected(grab, 30, 70));
    EXPECT_TRUE(shownAsExpected(grab, 14, 20));

    // The three tabs, for a person to look at.
    const struct {
        ImageView::ViewTab tab;
        const char* file;
    } tabs[] = {{ImageView::Source, "tab_source.png"},
                {ImageView::Cutout, "tab_cutout.png"},
                {ImageView::Workspace, "tab_workspace.png"}};
    // Nothing is asserted here, but the loop ends on the Workspace tab, which is therefore the one
    // selected for the canvas grab after the undos.
    for (const auto& entry : tabs) {
        view_->ensureViewTab(entry.tab, entry.tab);
        QCoreApplication::processEvents();
        saveScreenshot(view_->grab().toImage(), QLatin1String(entry.file));
    }

    // Undo takes the drop stroke back, then the keep stroke.
    thread_->submit(new ZeCmdUndo(model_));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statusAt(30, 70) & 15, ZE_UNASSIGNED);
    // Shows that the first undo removed one stroke only: the keep line is still there until the
    // second.
    EXPECT_EQ(statusAt(14, 20) & 15, ZE_KEEP);
    thread_->submit(new ZeCmdUndo(model_));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(statusAt(30, 20) & 15, ZE_UNASSIGNED);
    grab = canvas()->grab().toImage();
    // An exact match without the blending tolerance, since an unassigned pixel is expected to show
    // its source untinted.
    EXPECT_EQ(grab.pixelColor(widgetAt({30.5, 20.5})), Left);
}

// The strength is the document's: the page writes it, and the one an
// opened image sets shows on the page; the clean command is built with it.
TEST_F(BrushHarnessTest, CleanStrengthPageAndTheDocumentFollowEachOther)
{
    ASSERT_TRUE(clean_->parameterStack());
    QSpinBox* spin = clean_->parameterStack()->spinBox(QStringLiteral("Strength"));
    ASSERT_TRUE(spin);
    BrushSettings::setCleanStrength(9);
    EXPECT_EQ(spin->value(), 9);
    spin->setValue(4);
    EXPECT_EQ(BrushSettings::cleanStrength(), 4);
    EXPECT_EQ(CleanTool::strength(), 4);
    // A value beyond the box's limit shows as 20. Only the box is checked here, not the strength
    // the settings hold.
    BrushSettings::setCleanStrength(50);
    EXPECT_EQ(spin->value(), 20);
}

// The shared "Strength" the page shows is the one the stroke's command is
// built with, read when the stroke ends.
TEST_F(BrushHarnessTest, AStrokeCarriesTheSharedStrengthIntoItsCommand)
{
    ASSERT_TRUE(openAnalysed());
    keepLocal_->action()->setEnabled(true);
    keepLocal_->installSlot();
    BrushingTool::setBrushSize(4);
    QSpinBox* strength = BrushingTool::parameterStack()->spinBox(QStringLiteral("Strength"));
    ASSERT_NE(strength, nullptr);
    QList<float> built;
    QObject scope;
    // The scope object ties the lambda to this test: it is declared after the list, so it is
    // destroyed first and the connection ends before the list does.
    QObject::connect(thread_.get(), &ZembraThread::commandStarted, &scope, [&built](ZembraCommand* command) {
        if (auto* select = qobject_cast<ZeCmdSelect*>(command))
            built << select->strength();
    });
    const int rows[] = {0, 3, 7};
    for (int value : rows) {
        // Set before the press and left alone until the command has run. Each value also shifts
        // the stroke, to rows 20, 23 and 27.
        strength->setValue(value);
        stroke({{20.0, 20.0 + value}, {30.0, 20.0 + value}});
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(built, (QList<float>{0.0f, 3.0f, 7.0f}));
}

TEST_F(BrushHarnessTest, CleanToolFillsAHoleOfTheKindClicked)
{
    ASSERT_TRUE(openAnalysed());
    keep_->installSlot();
    BrushingTool::setBrushSize(16);
    // A broad keep band with a small erased spot at its middle makes the hole; the assertion below
    // confirms it exists before the clean tool is tried.
    stroke({{20, 40}, {40, 40}});
    ASSERT_TRUE(waitIdle());
    erase_->installSlot();
    BrushingTool::setBrushSize(2);
    stroke({{30, 40}, {31, 40}});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(statusAt(30, 40) & 15, ZE_UNASSIGNED);
    clean_->installSlot();
    CleanTool::setStrength(10);
    QStringList started;
    QObject scope;
    // Connected after the setup strokes have finished, so the list holds only what the click
    // starts.
    QObject::connect(thread_.get(), &ZembraThread::commandStarted, &scope,
                     [&started](ZembraCommand* command) { started << command->metaObject()->className(); });
    // The click lands on the band, not in the hole: the kind under the pointer, keep, is the one
    // whose holes get filled.
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({22.5, 40.5}));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(started, QStringList{QStringLiteral("ZeCmdDespeckleSelection")});
    EXPECT_EQ(statusAt(30, 40) & 15, ZE_KEEP);
    // A click outside the image does nothing.
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({-3, 40}));
    EXPECT_EQ(started.size(), 1);
}

TEST_F(BrushHarnessTest, CleanToolIgnoresPixelsOfNoKind)
{
    ASSERT_TRUE(openAnalysed(true));
    // Confirms the precondition: the transparent corner carries none of the four kinds.
    ASSERT_EQ(statusAt(5, 5) & 15, 0);
    clean_->installSlot();
    QStringList started;
    QObject scope;
    QObject::connect(thread_.get(), &ZembraThread::commandStarted, &scope,
                     [&started](ZembraCommand* command) { started << command->metaObject()->className(); });
    // Kind 0 would clean the last selection, which nobody asked for.
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({5.5, 5.5}));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(BrushHarnessTest, AStrokeStartingOutsideTheActivePatchLeavesItForTheStroke)
{
    ASSERT_TRUE(openAnalysed());
    auto* patch = new RectRegion(model_, QPointF(70, 50));
    patch->rectangle().dragCornerTo(QPointF(110, 85));
    ASSERT_TRUE(waitIdle());
    model_->setActiveRegion(patch, 0);
    keep_->installSlot();
    BrushingTool::setBrushSize(6);
    // The patch spans (70, 50) to (110, 85), so this press falls outside it. The active region is
    // cleared for the stroke and must come back on release.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({20, 20}));
    EXPECT_EQ(model_->activeRegion(), nullptr);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({30, 20}));
    EXPECT_EQ(model_->activeRegion(), patch);
    // Also when the stroke is cancelled with Escape.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, widgetAt({20, 30}));
    EXPECT_EQ(model_->activeRegion(), nullptr);
    keep_->cancel();
    EXPECT_EQ(model_->activeRegion(), patch);
    EXPECT_EQ(GmTool::currentTool(), keep_.get());
    // The released stroke left a command behind; it should finish before TearDown() starts.
    ASSERT_TRUE(waitIdle());
}

TEST_F(BrushHarnessTest, PatchMenuAndPatchPreview)
{
    ASSERT_TRUE(openAnalysed());
    auto* patch = new RectRegion(model_, QPointF(70, 50));
    patch->rectangle().dragCornerTo(QPointF(110, 85));
    ASSERT_TRUE(waitIdle());
    model_->setActiveRegion(patch, 0);
    QStringList shown;
    // Stands in for showing the menu, which would otherwise wait for a user, and records the
    // entries in order with "-" for a separator.
    WorkspaceHooks::execMenu = [&shown](QMenu* menu, const QPoint&) {
        for (QAction* action : menu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    };
    QList<GmRegion*> ready;
    QObject scope;
    QObject::connect(model_, &GmModel::activeRegionReady, &scope, [&ready](GmRegion* r) { ready << r; });
    const QPoint at = widgetAt({90, 70});
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
    QApplication::sendEvent(canvas(), &request);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown[3], QStringLiteral("-"));
    EXPECT_EQ(shown[7], QStringLiteral("-"));
    EXPECT_EQ(ready, QList<GmRegion*>{patch});

    // The preview region covers the patch, in image coordinates.
    model_->setPreviewRect(QPointF(70, 50));
    // Emitted by hand, so the canvas's reaction is tested without computing a preview.
    emit model_->patchPreviewAvailable(patch);
    EXPECT_EQ(canvas()->previewPatch(), patch);
    // Width and height follow from the patch's corners: 110 - 70 = 40 and 85 - 50 = 35.
    EXPECT_EQ(canvas()->previewRegion().boundingRect(), QRect(70, 50, 40, 35));
    canvas()->clearPatchPreview();
    EXPECT_TRUE(canvas()->previewRegion().isEmpty());
    EXPECT_EQ(canvas()->previewPatch(), nullptr);
    // Clearing the preview on the canvas must also clear the rectangle set on the model above.
    EXPECT_EQ(model_->previewRect(), nullptr);
}

}  // namespace
