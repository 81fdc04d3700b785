// Edits through the main window with the real engine: the revert actions
// on a painted document, and a cut-out of a small image at 1:8.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmBrushing.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZeCmdSelect.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/ViewOptions.h"
#include "Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include <memory>
#include <string>

#include "zembra.h"

#include "SubjectPhoto.h"

namespace main_window_edits_test {

namespace {

constexpr int kHeight = kSubjectPhotoHeight;

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class MainWindowEditsTest : public ShellFixture {
protected:
    QPoint onCanvas(GmZoomWidget* canvas, double x, double y) const
    {
        return canvas->imageRect().topLeft() + QPoint(int(x * canvas->zoom()), int(y * canvas->zoom()));
    }
    // A vertical brush stroke at image column x, top to bottom.
    void brush(GmZoomWidget* canvas, int x)
    {
        mouse(canvas, QEvent::MouseButtonPress, onCanvas(canvas, x, 4));
        for (int y = 8; y <= kHeight - 4; y += 4)
            mouse(canvas, QEvent::MouseMove, onCanvas(canvas, x, y));
        mouse(canvas, QEvent::MouseButtonRelease, onCanvas(canvas, x, kHeight - 4));
        waitUntilIdle();
    }
    // The photo opened and analysed, Keep painted at column 16 and Drop at 80
    // with the brush tools.
    OvMainWindow* openAndPaint()
    {
        const QString photoPath = path(QStringLiteral("photo.png"));
        EXPECT_TRUE(subjectPhoto().save(photoPath, "PNG"));
        OvMainWindow* window = makeWindow();
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(window->fileHandler()->loadImage(photoPath));
        waitUntilIdle();
        GmZoomWidget* canvas = window->imageView()->canvas();
        keep_ = std::make_unique<KeepExactTool>(GmModel::instance());
        drop_ = std::make_unique<DeleteExactTool>(GmModel::instance());
        BrushingTool::setBrushSize(8);
        EXPECT_TRUE(keep_->installSlot());
        brush(canvas, 16);
        EXPECT_TRUE(drop_->installSlot());
        brush(canvas, 80);
        return window;
    }
    static ZeStatus statusAt(int x, int y) { return ::statusAt(GmModel::instance(), x, y); }
    // The window's own pixel over image point (x, y) of the workspace.
    QColor shownAt(OvMainWindow* window, const QString& shot, int x, int y)
    {
        GmZoomWidget* canvas = window->imageView()->canvas();
        const QImage screen = window->grab().toImage();
        screen.save(screenshotPath(shot));
        const QPoint at = canvas->mapTo(window, onCanvas(canvas, x + 0.5, y + 0.5));
        return screen.pixelColor(at * screen.devicePixelRatio());
    }
    // A vertical stroke straight to the command thread,
    // without the automatic blend band (which at 1:8 would cover a small
    // image's whole Keep side).
    void commandStroke(ZeStatus status, double x, double height, int size)
    {
        BrushingTool::setBrushSize(size);
        auto* s = new GmBrushing(GmModel::instance(), QColor(255, 255, 0));
        s->brushing().beginStroke(QPointF(x, 1));
        s->brushing().extendStroke(QPointF(x, height - 1));
        window_->zembraThread()->submit(new ZeCmdSelect(GmModel::instance(), s, ZE_UNASSIGNED | ZE_KEEP | ZE_DROP |
                                                                                   ZE_BLEND,
                                                        status, ZE_SELECT_PAINT, 0.0f, 1));
        waitUntilIdle();
    }

    std::unique_ptr<KeepExactTool> keep_;
    std::unique_ptr<DeleteExactTool> drop_;
};

}  // namespace

// Both revert actions, from the File menu, take every Keep, Drop and Blend
// back to unassigned in one undoable step, and the overlay goes with them.
TEST_F(MainWindowEditsTest, RevertActionsClearThePaintedMask)
{
    const OvMainWindow::ActionId actions[] = {OvMainWindow::RevertMaskAction, OvMainWindow::RevertAllAction};
    for (OvMainWindow::ActionId id : actions) {
        SCOPED_TRACE(int(id));
        OvMainWindow* window = openAndPaint();
        const ZeStatus edited = ZE_KEEP | ZE_DROP | ZE_BLEND;
        ASSERT_TRUE(GmModel::instance()->statusArray()->statusesPresent() & ZE_DROP);
        EXPECT_EQ(statusAt(80, 32) & 15, ZE_DROP);
        const QColor background = subjectPhoto().pixelColor(80, 32);
        const QString name = id == OvMainWindow::RevertMaskAction ? QStringLiteral("revert_mask")
                                                                   : QStringLiteral("revert_all");
        EXPECT_GT(colourDistance(shownAt(window, name + QStringLiteral("_before.png"), 80, 32), background), 30)
            << "the Drop overlay shows before the revert";

        QAction* revert = window->action(id);
        ASSERT_TRUE(revert->isEnabled());
        revert->trigger();
        waitUntilIdle();

        EXPECT_FALSE(GmModel::instance()->statusArray()->statusesPresent() & edited);
        for (int x : {16, 80})
            EXPECT_EQ(statusAt(x, 32) & 15, ZE_UNASSIGNED) << x;
        EXPECT_EQ(window->imageView()->currentViewTab(), ImageView::Workspace);
        EXPECT_LE(colourDistance(shownAt(window, name + QStringLiteral("_after.png"), 80, 32), background), 12)
            << "no overlay left over the background";

        // The revert is one real step: Undo brings the mask back.
        QAction* undo = window->action(OvMainWindow::UndoAction);
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        waitUntilIdle();
        EXPECT_EQ(statusAt(16, 32) & 15, ZE_KEEP);
        EXPECT_EQ(statusAt(80, 32) & 15, ZE_DROP);
        EXPECT_TRUE(messages_.empty());
        discardWindow();
        keep_.reset();
        drop_.reset();
    }
}

// A 97 x 200 image at 1:8 has a 13 x 25 status image: 97 is not 8 times 13.
// The working image is made and the cut-out is made, with no refusal.
TEST_F(MainWindowEditsTest, SmallImageAtOneToEightCutsOut)
{
    const int w = 97, h = 200;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? qRgb(220 - (x + y) % 9, 130, 40) : qRgb(30, 60, 200));
    const QString imagePath = path(QStringLiteral("banner.png"));
    ASSERT_TRUE(image.save(imagePath, "PNG"));
    OvMainWindow* window = makeWindow();
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(window->fileHandler()->loadImage(imagePath));
    waitUntilIdle();
    // Workspace Resolution 1:8 from the view options, then the analysis the
    // edge-finding panel's Apply runs.
    ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:8"));
    waitUntilIdle();
    GmModel* model = GmModel::instance();
    ASSERT_EQ(model->resolution(), 8);
    model->imageSmeg()->analyse();
    waitUntilIdle();
    ASSERT_EQ(model->statusArray()->statusImage().size(), QSize(13, 25));
    ASSERT_TRUE(model->imageSmeg()->hasAnalysedSession());

    // Points in image pixels, the brush size in working pixels.
    commandStroke(ZE_KEEP, 12, h, 3);
    commandStroke(ZE_DROP, 84, h, 3);
    QAction* cutout = window->action(OvMainWindow::CreateCutoutAction);
    ASSERT_TRUE(cutout->isEnabled());
    cutout->trigger();
    waitUntilIdle();
    window->grab().save(screenshotPath(QStringLiteral("small_image_one_to_eight.png")));

    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.front().text.toStdString());
    std::string row;
    for (int x = 0; x < 13; ++x)
        row += std::to_string(int(statusAt(x, 12))) + " ";
    const PixelView& view = model->blendImage()->view8();
    auto alphaAt = [&view](int x, int y) {
        return static_cast<const uchar*>(view.pixels)[size_t(y) * size_t(view.rowBytes) + size_t(x) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(4, 100), 255) << row;
    EXPECT_EQ(alphaAt(92, 100), 0) << row;
    EXPECT_NE(GmModel::instance()->cutoutGeneration(), 1);
}

}  // namespace main_window_edits_test
