// Save and Apply in a hand-over start: the final cut-out is made first, and
// the window closes with "Apply" only when that cut-out exists.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/ZeCmdGenerateMask.h"
#include "shell/OvApp.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStatusBar>

#include <memory>

namespace save_and_apply_test {

namespace {

// Runs the real window under an OvApp started with StartPluginMapped and follows one Save and
// Apply from trigger to outcome. A test calls openWindow first, since paint reaches the canvas
// through the fixture's window_, then strokes the picture with mouse events sent to that canvas.
// Both helpers wait for idle, so the engine work a test sees after its trigger comes from the
// apply. Outcomes are read from the window while it lives, and from app_ once it is gone.
class SaveAndApplyTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        app_ = std::make_unique<OvApp>(StartPluginMapped);
    }
    void TearDown() override
    {
        // The base teardown runs while app_ still exists; the OvApp goes last.
        ShellFixture::TearDown();
        app_.reset();
    }
    OvMainWindow* openWindow()
    {
        OvMainWindow* window = makeWindow();
        window->resize(700, 500);
        QImage image(64, 40, QImage::Format_RGB32);
        // Columns 0 to 31 are orange and 32 to 63 blue, so strokes at x 10 and x 54 each stay
        // within one colour.
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 40; ++y)
                image.setPixel(x, y, x < 32 ? qRgb(210, 140, 30) : qRgb(20, 40, 190));
        const QString file = path(QStringLiteral("layer.png"));
        image.save(file, "PNG");
        // EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }
    void paint(GmTool* tool, int x)
    {
        GmZoomWidget* canvas = window_->imageView()->canvas();
        ASSERT_TRUE(tool->installSlot());
        // Maps image pixels to canvas points: at zoom 2, pixel (10, 4) lies 20 right of and 8
        // below the image's top left corner.
        auto at = [canvas](double ix, double iy) {
            return canvas->imageRect().topLeft() + QPoint(int(ix * canvas->zoom()), int(iy * canvas->zoom()));
        };
        for (auto [type, y] : {std::pair{QEvent::MouseButtonPress, 4}, {QEvent::MouseMove, 20},
                               {QEvent::MouseMove, 36}, {QEvent::MouseButtonRelease, 36}}) {
            // Qt's convention: a move names no causing button but lists the held one, while a
            // release names its button and no longer lists it as held.
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at(x, y), canvas->mapToGlobal(at(x, y)), button, held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        }
        waitUntilIdle();
    }

    std::unique_ptr<OvApp> app_;
};

TEST_F(SaveAndApplyTest, TheFinalCutOutIsMadeBeforeTheWindowClosesWithApply)
{
    OvMainWindow* window = openWindow();
    EXPECT_EQ(window->action(OvMainWindow::SaveAction), nullptr);
    auto keep = std::make_unique<KeepExactTool>(GmModel::instance());
    auto drop = std::make_unique<DeleteExactTool>(GmModel::instance());
    BrushingTool::setBrushSize(6);
    paint(keep.get(), 10);
    paint(drop.get(), 54);
    QAction* apply = window->action(OvMainWindow::SaveAndApplyAction);
    ASSERT_TRUE(apply->isEnabled());
    // Watched before the trigger, so the signal cannot be missed. Once it has fired, window
    // dangles and must not be used.
    QSignalSpy destroyed(window, &QObject::destroyed);
    apply->trigger();
    // The busy state of a save: Cancel would stop the apply, not the cut-out.
    EXPECT_TRUE(window->isSaveBusy());
    EXPECT_TRUE(window->action(OvMainWindow::CancelAction)->isEnabled());
    ASSERT_TRUE(destroyed.wait(30000));
    EXPECT_EQ(app_->handOffStatus(), HandOffApply);
    EXPECT_TRUE(questions_.isEmpty());
}

TEST_F(SaveAndApplyTest, CancelStopsTheApplyButTheCutOutIsStillMade)
{
    OvMainWindow* window = openWindow();
    auto keep = std::make_unique<KeepExactTool>(GmModel::instance());
    auto drop = std::make_unique<DeleteExactTool>(GmModel::instance());
    BrushingTool::setBrushSize(6);
    paint(keep.get(), 10);
    paint(drop.get(), 54);
    window->action(OvMainWindow::SaveAndApplyAction)->trigger();
    ASSERT_TRUE(window->isSaveBusy());
    window->action(OvMainWindow::CancelAction)->trigger();
    EXPECT_FALSE(window->isSaveBusy());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Save and Apply canceled"));
    // Checked before events run again: the save is over for the window while the engine still
    // works on the cut-out.
    EXPECT_TRUE(window->zembraThread()->isBusy());
    waitUntilIdle();
    QCoreApplication::processEvents();
    // window is a raw pointer, so window_ must show that the object survived before it is used
    // again.
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window->isVisible());
    // Equal numbers mean the cut-out includes both strokes.
    EXPECT_EQ(GmModel::instance()->cutoutGeneration(), window->zembraThread()->changeCounter());
}

TEST_F(SaveAndApplyTest, AFailedFinalCutOutKeepsTheWindowOpen)
{
    OvMainWindow* window = openWindow();
    // Nothing painted: the cut-out cannot be made.
    GmModel::instance()->setCutoutGeneration(1);
    QSignalSpy destroyed(window, &QObject::destroyed);
    // Calls the slot directly, so the test does not depend on the action being enabled.
    window->saveAndApplySlot();
    waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(destroyed.isEmpty());
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("The cut-out could not be created"));
}

}  // namespace

}  // namespace save_and_apply_test
