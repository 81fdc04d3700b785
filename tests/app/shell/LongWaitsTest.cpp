// Long waits in the real window: a project saved to a new name lets the
// window paint before its work and moves the bar with that work; a file
// chosen while another is read can take its place.
#include "BlockingCommand.h"
#include "FileLoadFixture.h"

#include "files/FileHandler.h"
#include "files/ImageLoadTesting.h"
#include "formats/ProjectFile.h"
#include "model/GmStatusArray.h"
#include "model/ZembraThread.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"

#include "Screenshots.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWindow>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <set>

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

// Once the new image is installed the engine starts for it after the
// previous session has ended. That wait says so too, with the window usable
// and Cancel on; Cancel closes the image being opened (the one before is
// closed already) and leaves the engine able to open the next.
TEST_F(LongWaitsTest, TheEngineStartOfAnOpenSaysSoAndItsCancelClosesTheImage)
{
    OvMainWindow* window = openPhoto(QSize(64, 48));
    FileHandler* handler = window->fileHandler();
    ZembraThread* thread = window->zembraThread();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    const QString second = greyFile(QStringLiteral("second.png"), QSize(80, 60));
    const QString starting = QStringLiteral("Loading file second.png (starting the engine)");
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "let run");
        // The previous session's end is held behind running work.
        CommandGate gate;
        ASSERT_TRUE(thread->submit(new BlockingCommand(&gate, QStringLiteral("Brushing..."))));
        ASSERT_TRUE(handler->loadImage(second));
        ASSERT_TRUE(GmModel::instance()->sessionPending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == starting; }, 10000));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_TRUE(window->progressBar()->isTextVisible());
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("open_starting_engine.png"))));
        // The closed document is no longer shown.
        EXPECT_NE(canvasCentre(window, shot), photoColour());
        if (cancelled) {
            cancel->trigger();
            EXPECT_EQ(GmModel::instance()->sourceImage(), nullptr);
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
        }
        gate.release();
        waitUntilIdle();
        EXPECT_FALSE(GmModel::instance()->sessionPending());
        EXPECT_FALSE(window->progressBar()->isTextVisible());
        EXPECT_NE(window->statusBar()->currentMessage(), starting);
        if (cancelled) {
            EXPECT_EQ(GmModel::instance()->sourceImage(), nullptr);
            // The engine opens the next image as ever.
            ASSERT_TRUE(handler->loadImage(second));
            waitUntilIdle();
        }
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), second);
        EXPECT_NE(GmModel::instance()->statusArray()->engineStatusImage(), nullptr);
    }
}

}  // namespace long_waits_test
