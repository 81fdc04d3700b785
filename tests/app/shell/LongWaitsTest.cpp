// Long waits in the real window: a project saved to a new name lets the
// window paint before its work and moves the bar with that work; a file
// chosen while another is read can take its place.
#include "BlockingCommand.h"
#include "FileLoadFixture.h"
#include "OutlinePixels.h"

#include "files/FileHandler.h"
#include "files/ImageLoadTesting.h"
#include "dialogs/ShellPrompts.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/ProjectFile.h"
#include "model/GmBrushing.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "model/ZembraThread.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"

#include "Screenshots.h"
#include "ZeInProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

namespace long_waits_test {

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    std::atomic<int> count{0};
};

class LongWaitsTest : public FileLoadFixture {
protected:
    void TearDown() override
    {
        imageloadtesting::setBeforeSaveWork({});
        imageloadtesting::setBeforeWorkingImage({});
        imagememorybudgettesting::setPhysicalMemory(0);
        zembra::ZeInProgress::setThrottleInterval(double(0.1f));
        FileLoadFixture::TearDown();
    }

    static QColor photoColour() { return QColor(40, 120, 200); }

    OvMainWindow* openPhoto(const QSize& size)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(photoColour());
        const QString file = path(QStringLiteral("photo.png"));
        EXPECT_TRUE(photo.save(file));
        OvMainWindow* window = makeWindow();
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }

    // A shown window with a photo of two halves open, its edges found and a
    // Keep stroke painted on its left half.
    void openPaintedPhoto(OvMainWindow** window)
    {
        QImage photo(160, 120, QImage::Format_RGB32);
        photo.fill(photoColour());
        for (int y = 0; y < photo.height(); ++y)
            for (int x = photo.width() / 2; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(230, 200, 40));
        const QString file = path(QStringLiteral("photo.png"));
        ASSERT_TRUE(photo.save(file));
        *window = makeWindow();
        (*window)->resize(900, 700);
        (*window)->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(*window));
        ASSERT_TRUE((*window)->fileHandler()->loadImage(file));
        waitUntilIdle();
        GmModel* model = GmModel::instance();
        ASSERT_TRUE(model->imageSmeg()->hasAnalysedSession());
        auto* brushing = new GmBrushing(model, QColor(255, 255, 0));
        brushing->brushing().beginStroke(QPointF(20, 20));
        brushing->brushing().extendStroke(QPointF(20, 100));
        (*window)->zembraThread()->submit(new ZeCmdSelect(model, brushing, 9, ZE_KEEP, ZE_SELECT_PAINT, 0.0f, 0));
        waitUntilIdle();
        ASSERT_TRUE(model->statusArray()->statusesPresent() & ZE_KEEP);
    }

    // The colour a quarter of the way across the canvas's shown image, on
    // its middle row (clear of the stroke and the edge).
    static QColor leftQuarter(OvMainWindow* window, const QImage& shot)
    {
        GmZoomWidget* canvas = window->imageView()->canvas();
        const QRect shown = canvas->imageRect();
        return shot.pixelColor(canvas->mapTo(window, QPoint(shown.left() + shown.width() / 4 + 4, shown.center().y())));
    }

    // A flat grey picture in the test's folder.
    QString greyFile(const QString& name, const QSize& size)
    {
        QImage grey(size, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        const QString file = path(name);
        EXPECT_TRUE(grey.save(file));
        return file;
    }

    // The canvas's centre in a grab of the window.
    static QColor canvasCentre(OvMainWindow* window, const QImage& shot)
    {
        GmZoomWidget* canvas = window->imageView()->canvas();
        return shot.pixelColor(canvas->mapTo(window, canvas->rect().center()));
    }

    static bool isProject(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) && ProjectFile::read(in).status == ProjectFile::Ok;
    }
};

}  // namespace

// The Save Project dialog closes over the window, which then has its area
// to paint again: it paints before the save takes the document, not after
// the work (until then the closed dialog's picture would stay).
TEST_F(LongWaitsTest, TheWindowPaintsAfterTheSaveDialogClosesBeforeTheSaveWorks)
{
    OvMainWindow* window = openPhoto(QSize(96, 64));
    PaintCounter painted(window->centralWidget());
    const QString project = path(QStringLiteral("work.qovp"));
    ShellPrompts::setSaveFileHook([&](const QString&, const QString&, const QString&, QString*) {
        // What the closed dialog leaves: the window system asks for the
        // area to be painted again, an event the loop delivers.
        painted.count = 0;
        QCoreApplication::postEvent(window->windowHandle(), new QExposeEvent(QRegion(window->rect())));
        return project;
    });
    int paintsBeforeWork = -1;
    imageloadtesting::setBeforeSaveWork([&] { paintsBeforeWork = painted.count; });
    QSignalSpy finished(window->fileHandler(), &FileHandler::saveFinished);
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_GT(paintsBeforeWork, 0);
    EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("project_saved_to_new_name.png"))));
    EXPECT_TRUE(isProject(project));
}

// Every value the bar takes while a project is written, from the save's
// start to its end: it never goes back, and it stops on the way (each
// image encoded, the file checked) rather than leaping to the end.
TEST_F(LongWaitsTest, TheBarMovesWithAProjectSaveAndNeverGoesBack)
{
    OvMainWindow* window = openPhoto(QSize(96, 64));
    QSignalSpy values(window->progressBar(), &QProgressBar::valueChanged);
    fileAnswers_.push_back(path(QStringLiteral("work.qovp")));
    QSignalSpy finished(window->fileHandler(), &FileHandler::saveFinished);
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    ASSERT_TRUE(finished.last().at(0).toBool());
    std::vector<int> seen;
    for (const QList<QVariant>& value : values)
        seen.push_back(value.at(0).toInt());
    // The busy state starts and ends at 0.
    while (!seen.empty() && seen.back() == 0)
        seen.pop_back();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    std::set<int> between;
    for (int v : seen)
        if (v > 0 && v < 100)
            between.insert(v);
    EXPECT_GE(between.size(), 3u);
    EXPECT_GE(seen.back(), 95);
    EXPECT_TRUE(isProject(path(QStringLiteral("work.qovp"))));
}

// File > Open while another file is still being read: asked, the user
// stops that load for the new file, whose busy state shows at once; the
// new file opens and the old one never does. No passing word is left.
TEST_F(LongWaitsTest, ASecondOpenDuringALoadCanTakeItsPlace)
{
    OvMainWindow* window = openPhoto(QSize(64, 48));
    QImage other(QSize(40, 30), QImage::Format_RGB32);
    other.fill(Qt::green);
    const QString first = path(QStringLiteral("first.png")), second = path(QStringLiteral("second.png"));
    ASSERT_TRUE(other.save(first));
    ASSERT_TRUE(other.save(second));
    FileHandler* handler = window->fileHandler();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
    QString textInPlace;
    bool cancelInPlace = false;
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->statusBar()->currentMessage() == QStringLiteral("Loading file first.png") &&
                       cancel->isEnabled();
            },
            10000));
        QTimer::singleShot(0, window, [&] {
            textInPlace = window->statusBar()->currentMessage();
            cancelInPlace = cancel->isEnabled();
            gate->release();
        });
        answer_ = true;
        fileAnswers_.push_back(second);
        window->action(OvMainWindow::OpenAction)->trigger();
    });
    EXPECT_FALSE(handler->loadImage(first));
    // The second load goes on after the first one's wait has ended.
    const bool secondOpened = QTest::qWaitFor(
        [&] {
            return GmModel::instance()->sourceImage() && GmModel::instance()->sourceImage()->fileName() == second;
        },
        10000);
    imageloadtesting::setBeforeDecode({});
    gate->release();
    EXPECT_EQ(questions_, QStringList{productName()});
    EXPECT_EQ(textInPlace, QStringLiteral("Loading file second.png"));
    EXPECT_TRUE(cancelInPlace);
    EXPECT_TRUE(secondOpened);
    waitUntilIdle();
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), second);
    EXPECT_TRUE(handler->recentFiles().first().endsWith(QStringLiteral("second.png")));
    EXPECT_FALSE(handler->recentFiles().join(QLatin1Char(' ')).contains(QStringLiteral("first.png")));
    EXPECT_NE(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
    EXPECT_TRUE(messages_.empty());
}

// The open's last step before the image is installed, the working image at
// the workspace resolution, runs on the load's worker: the window says what
// it waits for, stays usable, and shows the open document meanwhile; its
// Cancel keeps that document, and without it the new one opens.
TEST_F(LongWaitsTest, TheWorkingImageOfAnOpenIsMadeWhileTheWindowSaysSoAndCanCancel)
{
    OvMainWindow* window = openPhoto(QSize(64, 48));
    const QString first = GmModel::instance()->sourceImage()->fileName();
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    FileHandler* handler = window->fileHandler();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString scaling = QStringLiteral("Loading file second.png (scaling to the workspace resolution)");
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "let run");
        auto gate = std::make_shared<CommandGate>();
        imageloadtesting::setBeforeWorkingImage([gate] { gate->wait(); });
        bool shown = false, enabled = false, cancelOn = false;
        int bar = -1;
        QColor centre;
        QTimer::singleShot(0, window, [&] {
            shown = QTest::qWaitFor(
                [&] { return window->statusBar()->currentMessage() == scaling && cancel->isEnabled(); }, 10000);
            enabled = window->isEnabled();
            cancelOn = cancel->isEnabled();
            // The decode and the copies are behind it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->progressBar()->value() >= 85; }, 1000));
            bar = window->progressBar()->maximum() == 100 ? window->progressBar()->value() : -1;
            const QImage shot = window->grab().toImage();
            shot.save(screenshotPath(QStringLiteral("open_scaling_to_workspace.png")));
            centre = canvasCentre(window, shot);
            if (cancelled)
                cancel->trigger();
            gate->release();
        });
        EXPECT_EQ(handler->loadImage(second), !cancelled);
        imageloadtesting::setBeforeWorkingImage({});
        gate->release();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(cancelOn);
        EXPECT_GE(bar, 85);
        EXPECT_LT(bar, 100);
        EXPECT_EQ(centre, photoColour());
        waitUntilIdle();
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), cancelled ? first : second);
        if (cancelled) {
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
        }
        QTest::qWait(50);
        EXPECT_EQ(canvasCentre(window, window->grab().toImage()),
                  cancelled ? photoColour() : QColor(128, 128, 128));
    }
}

// A painted document is open and the engine still works for it (held
// here) when another image is opened: the image waits beside the document
// for the engine ("starting the engine"), and the document stays on screen.
// Cancel then keeps the document as the user had it (its statuses, its
// edges drawn) and says so; let run, the image replaces it once the engine
// is idle.
TEST_F(LongWaitsTest, AnOpenWaitingForTheEngineKeepsTheDocumentUntilThenAndCancelKeepsIt)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPaintedPhoto(&window));
    FileHandler* handler = window->fileHandler();
    ZembraThread* thread = window->zembraThread();
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString first = model->sourceImage()->fileName();
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    const QString starting = QStringLiteral("Loading file second.png (starting the engine)");
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "let run");
        const QImage statuses = model->statusArray()->statusImage().copy();
        const unsigned undo = model->undoCount();
        ASSERT_GT(outlinePixels(window, QStringLiteral("open_waiting_before.png")), 0);
        CommandGate gate;
        ASSERT_TRUE(thread->submit(new BlockingCommand(&gate, QStringLiteral("Brushing..."))));
        int ended = -1;
        handler->startImageLoad(second, [&ended](bool opened) { ended = opened ? 1 : 0; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == starting; }, 10000));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_TRUE(window->progressBar()->isTextVisible());
        EXPECT_EQ(ended, -1);
        // The document is still the one on screen, with its edges.
        EXPECT_EQ(model->sourceImage()->fileName(), first);
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("open_starting_engine.png"))));
        EXPECT_EQ(leftQuarter(window, shot), photoColour());
        if (cancelled) {
            cancel->trigger();
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
            EXPECT_EQ(ended, 0);
        }
        gate.release();
        waitUntilIdle();
        EXPECT_FALSE(window->progressBar()->isTextVisible());
        EXPECT_NE(window->statusBar()->currentMessage(), starting);
        ASSERT_NE(model->sourceImage(), nullptr);
        if (!cancelled) {
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(model->sourceImage()->fileName(), second);
            EXPECT_NE(model->statusArray()->engineStatusImage(), nullptr);
            EXPECT_EQ(model->statusArray()->statusesPresent() & ZE_KEEP, 0);
            continue;
        }
        EXPECT_EQ(model->sourceImage()->fileName(), first);
        EXPECT_EQ(model->statusArray()->statusImage(), statuses);
        EXPECT_EQ(model->undoCount(), undo);
        EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
        EXPECT_GT(outlinePixels(window, QStringLiteral("open_waiting_cancelled.png")), 0);
        EXPECT_EQ(leftQuarter(window, window->grab().toImage()), photoColour());
    }
}

// The analysis of the document was still running when the image began to
// wait, and the wait cancelled it: Cancel brings the document back with its
// edges found again, not without them.
TEST_F(LongWaitsTest, ACancelledOpenFindsTheEdgesTheWaitStopped)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPaintedPhoto(&window));
    FileHandler* handler = window->fileHandler();
    ZembraThread* thread = window->zembraThread();
    GmModel* model = GmModel::instance();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    // The edges are being found again, and that analysis is held at its
    // first report (every report reaches the thread).
    zembra::ZeInProgress::setThrottleInterval(0.0);
    CommandGate gate;
    std::atomic<bool> held{false};
    QObject scope;
    QObject::connect(
        thread, &ZembraThread::commandProgress, &scope,
        [&](int, void*) {
            if (!held.exchange(true))
                gate.wait();
        },
        Qt::DirectConnection);
    model->imageSmeg()->analyse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 10000));
    handler->startImageLoad(second);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage().endsWith(QStringLiteral("(starting the engine)")); },
        10000));
    cancel->trigger();
    gate.release();
    waitUntilIdle();
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
    EXPECT_EQ(model->sourceImage()->fileName(), path(QStringLiteral("photo.png")));
    EXPECT_TRUE(model->imageSmeg()->hasAnalysedSession());
    EXPECT_GT(outlinePixels(window, QStringLiteral("open_waiting_analysed_again.png")), 0);
}

// An image that fits the memory rule alone but not beside the open
// document: the open asks before the document is closed and before the
// image is decoded. No keeps the document as it was; Yes closes it and
// opens the image alone.
TEST_F(LongWaitsTest, AnImageThatDoesNotFitBesideTheDocumentIsOpenedOnlyOnceTheUserAgreesToCloseIt)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPaintedPhoto(&window));
    FileHandler* handler = window->fileHandler();
    GmModel* model = GmModel::instance();
    const QString first = model->sourceImage()->fileName();
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    const QImage statuses = model->statusArray()->statusImage().copy();
    // Room for the second image alone (80 x 60 x 16 bytes), not beside the
    // open 160 x 120 one.
    const qint64 alone = 80 * 60 * ImageMemoryBudget::BytesPerPixel8;
    imagememorybudgettesting::setPhysicalMemory(4 * (alone + 1000));
    struct Asked {
        QString text;
        QString open;
    };
    QList<Asked> asked;
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "Yes" : "No");
        ShellPrompts::setQuestionHook([&](const QString&, const QString& text) {
            asked.append({text, model->sourceImage() ? model->sourceImage()->fileName() : QString()});
            return agreed;
        });
        const int before = asked.size();
        const bool opened = handler->loadImage(second);
        waitUntilIdle();
        ASSERT_EQ(asked.size(), before + 1);
        // Asked while the document was still open, naming both.
        EXPECT_EQ(asked.last().open, first);
        EXPECT_TRUE(asked.last().text.contains(QStringLiteral("second.png")));
        EXPECT_TRUE(asked.last().text.contains(QStringLiteral("photo.png")));
        EXPECT_EQ(opened, agreed);
        ASSERT_NE(model->sourceImage(), nullptr);
        if (agreed) {
            EXPECT_EQ(model->sourceImage()->fileName(), second);
            EXPECT_EQ(model->sourceImage()->fullImage().size(), QSize(80, 60));
        } else {
            EXPECT_EQ(model->sourceImage()->fileName(), first);
            EXPECT_EQ(model->statusArray()->statusImage(), statuses);
            EXPECT_GT(outlinePixels(window, QStringLiteral("open_no_room_kept.png")), 0);
        }
        // No warning that the image could not be opened.
        EXPECT_TRUE(messages_.empty());
    }
    imagememorybudgettesting::setPhysicalMemory(0);
}

// A load whose worker ends while a project is being written: what it read
// opens, and its question is asked, once the write is over, at the window's
// own loop level, not inside the write's wait.
TEST_F(LongWaitsTest, ALoadEndingDuringAProjectWriteOpensAfterTheWrite)
{
    OvMainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPaintedPhoto(&window));
    FileHandler* handler = window->fileHandler();
    GmModel* model = GmModel::instance();
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    // The second image does not fit beside the first: its load asks.
    const qint64 alone = 80 * 60 * ImageMemoryBudget::BytesPerPixel8;
    imagememorybudgettesting::setPhysicalMemory(4 * (alone + 1000));
    auto decodeGate = std::make_shared<CommandGate>();
    auto writeGate = std::make_shared<CommandGate>();
    auto workerEnded = std::make_shared<std::atomic<bool>>(false);
    imageloadtesting::setBeforeDecode([decodeGate, workerEnded] {
        // Set on the worker as its end is told, after the handler's own
        // receiver has been posted its report.
        QObject::connect(QThread::currentThread(), &QThread::finished, [workerEnded] { workerEnded->store(true); });
        decodeGate->wait();
    });
    std::vector<int> askedAt;
    bool writing = false;
    ShellPrompts::setQuestionHook([&](const QString&, const QString&) {
        askedAt.push_back(QThread::currentThread()->loopLevel());
        writing = handler->isWritingProject();
        return false;
    });
    int ended = -1;
    handler->startImageLoad(second, [&ended](bool opened) { ended = opened ? 1 : 0; });
    imageloadtesting::setBeforeProjectWrite([decodeGate, writeGate] {
        decodeGate->release();
        writeGate->wait();
    });
    // Inside the write's wait: once the load's worker has ended, the write
    // goes on after the handler has had the worker's end.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!workerEnded->load())
            return;
        watch.stop();
        QMetaObject::invokeMethod(
            window, [writeGate] { writeGate->release(); }, Qt::QueuedConnection);
    });
    watch.start(10);
    fileAnswers_.push_back(path(QStringLiteral("work.qovp")));
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    imageloadtesting::setBeforeProjectWrite({});
    writeGate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended >= 0; }, 10000));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("work.qovp"))));
    EXPECT_EQ(askedAt, std::vector<int>{0});
    EXPECT_FALSE(writing);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(model->sourceImage()->fileName(), path(QStringLiteral("photo.png")));
}

}  // namespace long_waits_test
