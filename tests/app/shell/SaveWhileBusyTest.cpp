// Saves given while the engine works, in the real window with the real
// engine: a save waits for the queue with the busy state showing, writes
// what the document holds once the work is done, marks only that as saved,
// and reads no buffer a command is writing. A project load is busy the same
// way while the engine sets up its patches.
#include "BlockingCommand.h"
#include "FileLoadFixture.h"

#include "files/FileHandler.h"
#include "files/ImageLoadTesting.h"
#include "files/ProjectDocument.h"
#include "formats/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "model/RectRegion.h"
#include "model/SegmentationStuff.h"
#include "model/GmStatusArray.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "product/AppLogger.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"

#include "Screenshots.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

#include "SubjectPhoto.h"

namespace save_while_busy_test {

namespace {

constexpr int kWidth = kSubjectPhotoWidth;
constexpr int kHeight = kSubjectPhotoHeight;

// Writes a Keep status into the engine's status buffer, then waits for the
// gate: a command caught in the middle of its work.
class StatusWritingCommand : public ZembraCommand {
public:
    StatusWritingCommand(CommandGate* gate, std::atomic<bool>* written)
        : ZembraCommand(GmModel::instance(), QStringLiteral("Brushing...")), gate_(gate), written_(written)
    {
    }
    bool prepare() override
    {
        image_ = model()->statusArray()->engineStatusImage();
        return image_ != nullptr;
    }
    void execute() override
    {
        image_->pixels[0] = ZE_KEEP;
        written_->store(true);
        gate_->wait();
    }
    bool isCancellable() const override { return false; }

private:
    CommandGate* gate_;
    std::atomic<bool>* written_;
    ZeImage* image_ = nullptr;
};

class SaveWhileBusyTest : public FileLoadFixture {
protected:
    void SetUp() override
    {
        FileLoadFixture::SetUp();
        chosenFilter_ = QStringLiteral("Portable Network Graphics (*.png)");
        answer_ = false;
    }

    OvMainWindow* openPhoto()
    {
        const QString file = path(QStringLiteral("photo.png"));
        EXPECT_TRUE(subjectPhoto().save(file, "PNG"));
        OvMainWindow* window = makeWindow();
        window->resize(900, 700);
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }

    // A vertical stroke of the tool at image column x; not waited for.
    void stroke(GmTool* tool, int x)
    {
        ASSERT_TRUE(tool->installSlot());
        GmZoomWidget* canvas = window_->imageView()->canvas();
        auto at = [canvas](double ix, double iy) {
            return canvas->imageRect().topLeft() + QPoint(int(ix * canvas->zoom()), int(iy * canvas->zoom()));
        };
        auto send = [canvas](QEvent::Type type, const QPoint& p) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, p, canvas->mapToGlobal(p), button, held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, at(x, 4));
        for (int y = 8; y <= kHeight - 4; y += 4)
            send(QEvent::MouseMove, at(x, y));
        send(QEvent::MouseButtonRelease, at(x, kHeight - 4));
    }

    // Keep on the subject, drop on the background, each waited for.
    void paintBothHalves()
    {
        keep_ = std::make_unique<KeepExactTool>(GmModel::instance());
        drop_ = std::make_unique<DeleteExactTool>(GmModel::instance());
        BrushingTool::setBrushSize(8);
        stroke(keep_.get(), 16);
        waitUntilIdle();
        stroke(drop_.get(), 80);
        waitUntilIdle();
    }

    // Waits for the save that is under way, if it is not written yet.
    bool waitForSave(QSignalSpy& finished)
    {
        return !finished.isEmpty() || finished.wait(30000);
    }

    static int transparentPixels(const QString& file)
    {
        QImage image(file);
        if (image.isNull())
            return -1;
        image = image.convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) == 0;
        return n;
    }

    std::unique_ptr<KeepExactTool> keep_;
    std::unique_ptr<DeleteExactTool> drop_;
};

// Paint, Ctrl+U and Ctrl+S at once: the file holds the cut-out and closing
// asks nothing. Later strokes without Ctrl+U: the save says the cut-out is
// older, and closing asks.
TEST_F(SaveWhileBusyTest, CtrlUThenCtrlSAtOnceSavesTheCutOutAndLaterStrokesAreNotMarkedSaved)
{
    OvMainWindow* window = openPhoto();
    paintBothHalves();
    FileHandler* handler = window->fileHandler();
    QSignalSpy finished(handler, &FileHandler::saveFinished);
    const QString cut = path(QStringLiteral("cut.png"));
    fileAnswers_.push_back(cut);
    window->action(OvMainWindow::CreateCutoutAction)->trigger();
    ASSERT_TRUE(window->zembraThread()->isBusy());
    ASSERT_TRUE(window->action(OvMainWindow::SaveAction)->isEnabled());
    window->action(OvMainWindow::SaveAction)->trigger();
    ASSERT_TRUE(waitForSave(finished));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_GT(transparentPixels(cut), kWidth * kHeight / 4);
    EXPECT_EQ(handler->savedCutoutMark(), window->zembraThread()->changeCounter());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Cut-out cut.png saved"));
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty());

    // More keep on the background, no new cut-out, Ctrl+S again.
    const QByteArray before = [&cut] {
        QFile f(cut);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    window->showWorkspaceTab();
    stroke(keep_.get(), 72);
    finished.clear();
    window->action(OvMainWindow::SaveAction)->trigger();
    ASSERT_TRUE(waitForSave(finished));
    waitUntilIdle();
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("Saved cut-out cut.png does not hold your latest changes")))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_NE(handler->savedCutoutMark(), window->zembraThread()->changeCounter());
    EXPECT_FALSE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Unsaved changes")});
    QFile after(cut);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // Ctrl+U, a stroke queued behind it, Ctrl+S: the cut-out saved is the
    // one made before the stroke, so the stroke still counts as unsaved.
    window->action(OvMainWindow::CreateCutoutAction)->trigger();
    ASSERT_TRUE(window->zembraThread()->isBusy());
    window->showWorkspaceTab();
    stroke(keep_.get(), 64);
    finished.clear();
    window->action(OvMainWindow::SaveAction)->trigger();
    ASSERT_TRUE(waitForSave(finished));
    waitUntilIdle();
    EXPECT_LT(handler->savedCutoutMark(), window->zembraThread()->changeCounter());
    questions_.clear();
    EXPECT_FALSE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_EQ(questions_.size(), 1);
}

// A save of a cut-out older than the document asks the user to act: the
// message stays until the next one replaces it, and a box shows it whole
// when the status bar is too narrow for it.
TEST_F(SaveWhileBusyTest, AStaleCutOutSaveIsSaidWholeAndStays)
{
    OvMainWindow* window = openPhoto();
    paintBothHalves();
    FileHandler* handler = window->fileHandler();
    QSignalSpy finished(handler, &FileHandler::saveFinished);
    window->action(OvMainWindow::CreateCutoutAction)->trigger();
    waitUntilIdle();
    window->showWorkspaceTab();
    stroke(keep_.get(), 72);
    waitUntilIdle();
    const QString cut = path(QStringLiteral("cut.png"));
    const QString text =
        QStringLiteral("Saved cut-out cut.png does not hold your latest changes: Create Cut-out, then save again");
    struct Row {
        int width;
        bool boxed;
    };
    window->setWindowState(Qt::WindowNoState);
    // Wide enough for the whole text, and as narrow as the window goes.
    const Row rows[] = {{2400, false}, {window->minimumSizeHint().width(), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        window->resize(row.width, 700);
        QApplication::processEvents();
        ASSERT_EQ(window->width(), row.width);
        fileAnswers_.push_back(cut);
        messages_.clear();
        finished.clear();
        window->action(OvMainWindow::SaveAction)->trigger();
        ASSERT_TRUE(waitForSave(finished));
        EXPECT_TRUE(finished.last().at(0).toBool());
        QApplication::processEvents();
        QStatusBar* bar = window->statusBar();
        EXPECT_EQ(bar->currentMessage(), text);
        // No timer takes it away.
        for (const QTimer* timer : bar->findChildren<QTimer*>())
            EXPECT_FALSE(timer->isActive());
        ASSERT_EQ(int(messages_.size()), row.boxed ? 1 : 0);
        if (row.boxed) {
            EXPECT_EQ(messages_.front().icon, QMessageBox::Warning);
            EXPECT_EQ(messages_.front().text, text);
        }
        bar->grab().save(screenshotPath(QStringLiteral("stale-save-%1.png").arg(row.width)));
    }
    // The next command's text replaces it.
    stroke(keep_.get(), 76);
    waitUntilIdle();
    EXPECT_NE(window->statusBar()->currentMessage(), text);
}

// A project saved while a document-changing command is held: nothing is
// written until the queue is empty; the busy state shows meanwhile; Cancel
// drops the save and leaves the work running; a save then writes with
// progress and marks the counter that includes the command.
TEST_F(SaveWhileBusyTest, AProjectSaveWaitsForTheQueueAndCancelDropsOnlyTheSave)
{
    OvMainWindow* window = openPhoto();
    ZembraThread* thread = window->zembraThread();
    FileHandler* handler = window->fileHandler();
    QSignalSpy finished(handler, &FileHandler::saveFinished);
    const QString project = path(QStringLiteral("work.qovp"));
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const int markBefore = handler->savedProjectMark();

    CommandGate first;
    thread->submit(new BlockingCommand(&first, QStringLiteral("Brushing..."), true));
    fileAnswers_.push_back(project);
    handler->projectSaveAsSlot();
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_TRUE(handler->isSavePending());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Saving project work.qovp..."));
    EXPECT_TRUE(window->progressBar()->isTextVisible());
    EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("save_waiting_for_engine.png"))));
    cancel->trigger();
    EXPECT_FALSE(handler->isSavePending());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(thread->isBusy());  // the work goes on
    first.release();
    waitUntilIdle();
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_EQ(handler->savedProjectMark(), markBefore);
    EXPECT_TRUE(handler->projectFileName().isEmpty());

    CommandGate second;
    thread->submit(new BlockingCommand(&second, QStringLiteral("Brushing..."), true));
    fileAnswers_.push_back(project);
    handler->projectSaveAsSlot();
    EXPECT_FALSE(QFileInfo::exists(project));
    QList<int> progress;
    QList<bool> waitCursor;
    QObject listening;  // ends the connection with the test's body
    QObject::connect(window->progressBar(), &QProgressBar::valueChanged, &listening, [&](int value) {
        progress << value;
        waitCursor << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    finished.clear();
    second.release();
    ASSERT_TRUE(waitForSave(finished));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(handler->projectFileName(), project);
    EXPECT_EQ(handler->savedProjectMark(), thread->changeCounter());
    EXPECT_TRUE(progress.contains(100)) << progress.size();
    EXPECT_FALSE(waitCursor.contains(false));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Project work.qovp saved"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->okToLoseWork(QStringLiteral("Unsaved changes")));
    EXPECT_TRUE(questions_.isEmpty());
}

// A project whose patches the engine is still setting up after its load:
// after a second the load shows as the busy state (wait cursor, its text,
// progress, Cancel); Cancel closes the half-restored project and leaves
// nothing open once the queued work has drained. Left alone, the load ends
// with every patch set up and the busy state gone.
TEST_F(SaveWhileBusyTest, APatchedProjectsLoadIsBusyAndCancelClosesIt)
{
    OvMainWindow* window = openPhoto();
    ZembraThread* thread = window->zembraThread();
    FileHandler* handler = window->fileHandler();
    GmModel* model = GmModel::instance();
    const int kPatches = 40;
    for (int i = 0; i < kPatches; ++i) {
        auto* rect = new RectRegion(model, QPointF(2 + i % 20 * 4, 2 + i / 20 * 30));
        rect->rectangle().dragCornerTo(QPointF(20 + i % 20 * 4, 30 + i / 20 * 30));
        rect->startSubSession(nullptr);
    }
    waitUntilIdle();
    const QString project = path(QStringLiteral("patched.qovp"));
    ASSERT_TRUE(ProjectDocument::save(model, project));
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString loading = QStringLiteral("Loading Project patched.qovp...");

    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        QSignalSpy opened(model, &GmModel::sessionOpened);
        ASSERT_TRUE(handler->loadProject(project));
        EXPECT_TRUE(handler->isRestoringProject());
        // Work queued behind the restoring holds it past a second.
        ASSERT_TRUE(!opened.isEmpty() || opened.wait(10000));
        CommandGate gate;
        ASSERT_TRUE(thread->submit(new BlockingCommand(&gate, QStringLiteral("Brushing..."))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == loading; }, 10000));
        EXPECT_TRUE(window->isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_TRUE(window->progressBar()->isTextVisible());
        if (cancelled) {
            EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("project_load_restoring.png"))));
            cancel->trigger();
            EXPECT_FALSE(handler->isRestoringProject());
            EXPECT_EQ(model->sourceImage(), nullptr);
            EXPECT_TRUE(handler->projectFileName().isEmpty());
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
        }
        gate.release();
        waitUntilIdle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->isRestoringProject(); }, 60000));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(thread->isEngineDead());
        if (cancelled) {
            EXPECT_EQ(model->sourceImage(), nullptr);
            EXPECT_TRUE(model->arrowTargets().isEmpty());
            continue;
        }
        ASSERT_EQ(model->regions().size(), kPatches);
        for (ArrowTarget* target : model->regions())
            EXPECT_NE(target->asRegion()->smeg()->session(), nullptr);
        EXPECT_EQ(handler->projectFileName(), project);
    }
}

// An image whose decode, or a project whose file read, lasts past a second:
// the window keeps answering, the load shows as the busy state (wait
// cursor, the file's text, Cancel), and another load meanwhile is refused.
// Cancel ends the load with the open document untouched and no box; left
// alone, the load opens the new document.
TEST_F(SaveWhileBusyTest, ALongLoadIsBusyAndCancelKeepsTheOpenDocument)
{
    OvMainWindow* window = openPhoto();
    FileHandler* handler = window->fileHandler();
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString photo = model->sourceImage()->fileName();
    const QString project = path(QStringLiteral("photo.qovp"));
    ASSERT_TRUE(ProjectDocument::save(model, project));
    const QString second = path(QStringLiteral("second.png"));
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(second, "PNG"));

    // The photo is open at first; the image row opens the green picture,
    // over which the project row opens the photo again.
    struct Row {
        QString file;
        QString loading;
        std::function<bool()> load;
        QString opens;
        char leftBefore, rightBefore;  // the strongest colour of the open document's two halves
    };
    const Row rows[] = {
        {second, QStringLiteral("Loading file second.png"), [&] { return handler->loadImage(second); }, second, 'r', 'b'},
        {project, QStringLiteral("Loading Project photo.qovp..."), [&] { return handler->loadProject(project); },
         photo, 'g', 'g'},
    };
    for (const Row& row : rows) {
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(row.file.toStdString() + (cancelled ? " cancelled" : " left alone"));
            OvSourceImage* before = model->sourceImage();
            ASSERT_NE(before, nullptr);
            const QString beforeName = before->fileName();
            const QSize beforeSize = before->fullImage().size();
            auto gate = std::make_shared<CommandGate>();
            imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
            bool sawBusy = false;
            QTimer::singleShot(0, window, [&] {
                // The project's load says its text at once; the busy state follows.
                sawBusy = QTest::qWaitFor(
                    [&] { return window->statusBar()->currentMessage() == row.loading && cancel->isEnabled(); }, 10000);
                EXPECT_TRUE(handler->isLoadingImage());
                EXPECT_TRUE(QApplication::overrideCursor() &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor);
                EXPECT_TRUE(cancel->isEnabled());
                EXPECT_TRUE(window->progressBar()->isTextVisible());
                // Another file: asked whether to stop this load for it,
                // kept. The same file again: kept without a question. The
                // busy text stays either way.
                const int asked = questions_.size();
                EXPECT_FALSE(handler->loadImage(second));
                EXPECT_EQ(questions_.size() - asked, row.file == second ? 0 : 1);
                EXPECT_EQ(window->statusBar()->currentMessage(), row.loading);
                if (cancelled) {
                    // The open document still shows, half by half.
                    const QImage shot = window->grab().toImage();
                    EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("long_load_busy_%1.png")
                                                             .arg(QFileInfo(row.file).suffix()))));
                    GmZoomWidget* canvas = window->imageView()->canvas();
                    const QRect shown = canvas->imageRect();
                    const QPoint quarter(shown.width() / 4, 0);
                    auto strongest = [](const QColor& c) {
                        const int r = c.red(), g = c.green(), b = c.blue();
                        return r > g + 40 && r > b + 40 ? 'r' : g > r + 40 && g > b + 40 ? 'g' : b > r + 40 && b > g + 40 ? 'b' : '-';
                    };
                    EXPECT_EQ(strongest(shot.pixelColor(canvas->mapTo(window, shown.center() - quarter))), row.leftBefore);
                    EXPECT_EQ(strongest(shot.pixelColor(canvas->mapTo(window, shown.center() + quarter))), row.rightBefore);
                    cancel->trigger();
                } else {
                    gate->release();
                }
            });
            const bool opened = row.load();
            imageloadtesting::setBeforeDecode({});
            // A cancelled read goes on to its end unseen.
            gate->release();
            EXPECT_TRUE(sawBusy);
            EXPECT_FALSE(handler->isLoadingImage());
            EXPECT_TRUE(messages_.empty());
            if (cancelled) {
                EXPECT_FALSE(opened);
                EXPECT_EQ(model->sourceImage(), before);
                EXPECT_EQ(model->sourceImage()->fileName(), beforeName);
                EXPECT_EQ(model->sourceImage()->fullImage().size(), beforeSize);
                EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
            } else {
                EXPECT_TRUE(opened);
                ASSERT_NE(model->sourceImage(), nullptr);
                EXPECT_EQ(model->sourceImage()->fileName(), row.opens);
            }
            waitUntilIdle();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
    EXPECT_EQ(handler->projectFileName(), project);
    EXPECT_EQ(model->sourceImage()->fullImage().size(), QSize(kWidth, kHeight));
}

// Moving the Mask Opacity slider while a command writes the status buffer
// changes the colours of the display copy only; the new statuses show once
// the command has finished.
TEST_F(SaveWhileBusyTest, OpacityDuringACommandRecoloursOnlyTheDisplayCopy)
{
    OvMainWindow* window = openPhoto();
    GmStatusArray* statuses = GmModel::instance()->statusArray();
    QAbstractSlider* slider = GmStatusArray::opacitySlider();
    ASSERT_NE(slider, nullptr);
    const int shownBefore = statuses->displayImage().pixelIndex(0, 0);
    ASSERT_NE(shownBefore, ZE_KEEP);
    CommandGate gate;
    std::atomic<bool> written{false};
    window->zembraThread()->submit(new StatusWritingCommand(&gate, &written));
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written.load(); }, 10000));
    const QRgb keepBefore = statuses->displayImage().color(ZE_KEEP);
    slider->setValue(slider->value() == slider->maximum() ? slider->minimum() : slider->maximum());
    EXPECT_NE(statuses->displayImage().color(ZE_KEEP), keepBefore);
    EXPECT_EQ(statuses->displayImage().pixelIndex(0, 0), shownBefore);
    gate.release();
    waitUntilIdle();
    GmModel::instance()->refreshStatusDisplay();
    EXPECT_EQ(statuses->displayImage().pixelIndex(0, 0), ZE_KEEP);
}

// The same with the real engine painting: under the thread checker, a
// read of the buffer the stroke writes is reported.
TEST_F(SaveWhileBusyTest, OpacityMovesWhileTheEngineBrushes)
{
    OvMainWindow* window = openPhoto();
    QAbstractSlider* slider = GmStatusArray::opacitySlider();
    ASSERT_NE(slider, nullptr);
    keep_ = std::make_unique<KeepExactTool>(GmModel::instance());
    BrushingTool::setBrushSize(8);
    stroke(keep_.get(), 16);
    for (int i = 0; i < 8; ++i)
        slider->setValue(i % 2 ? slider->minimum() : slider->maximum());
    waitUntilIdle();
    EXPECT_TRUE(GmModel::instance()->statusArray()->statusesPresent() & ZE_KEEP);
    (void)window;
}

}  // namespace

}  // namespace save_while_busy_test
