// The ways a file reaches the real window (File > Open, Load Project, the
// recent lists, the command line, a drop) and the workers that read it: a
// path that is no file is refused unopened on each of them; closing never
// waits for ever on a worker; cancelled loads do not run side by side; a
// drop is decoded on the load's worker; the bar follows the decode; a
// project is written on a worker.
#include "BlockingCommand.h"
#include "FileLoadFixture.h"
#include "OpenWatch.h"
#include "../files/LoopbackServer.h"

#include "dialogs/ShellPrompts.h"
#include "files/FileHandler.h"
#include "files/ImageLoadTesting.h"
#include "formats/DecodeProgress.h"
#include "formats/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "workspace/WorkspaceHooks.h"

#include "Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace load_routes_test {

namespace {

const QString kNotAFile = QStringLiteral("It is not a file");

// Opens the FIFO for writing now and then after a few seconds, so a reader
// blocked in open() goes on (and the test fails instead of hanging).
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo) : path_(QFile::encodeName(fifo))
    {
        thread_ = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(4))
                    continue;
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~FifoWatchdog()
    {
        stop_ = true;
        thread_.join();
    }

private:
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, int* count) : count_(count) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++*count_;
        return false;
    }

private:
    int* count_;
};

class LoadRoutesTest : public FileLoadFixture {
protected:
    QString makeFifo(const QString& name)
    {
        const QString fifo = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        return fifo;
    }

    QString writeImage(const QString& name, const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    static void dropFile(const QString& file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        WorkspaceHooks::dropImage(&event);
    }

    // A window shown with `image` open and its engine idle; null when the
    // image did not open.
    OvMainWindow* windowShowing(const QString& image)
    {
        OvMainWindow* window = makeWindow();
        window->show();
        if (!window->fileHandler()->loadImage(image))
            return nullptr;
        waitUntilIdle();
        return window;
    }

    // Waits until the held load shows its busy state with `text`.
    bool waitForBusy(OvMainWindow* window, const QString& text)
    {
        QAction* cancel = window->action(OvMainWindow::CancelAction);
        return QTest::qWaitFor(
            [&] { return window->statusBar()->currentMessage() == text && cancel->isEnabled(); }, 10000);
    }

    // The pointer over the File menu's first three items, as it makes their
    // status tips, then the menu closed: the busy text shows throughout
    // where an item has no tip of its own, and after.
    void expectBusyTextThroughAMenu(OvMainWindow* window, const QString& busy, const QString& shot)
    {
        QMenu* menu = window->fileMenu();
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        int hovered = 0;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            menu->setActiveAction(item);
            const QString shown = window->statusBar()->currentMessage();
            EXPECT_TRUE(shown == busy || (!item->statusTip().isEmpty() && shown == item->statusTip()))
                << shown.toStdString();
            if (++hovered == 3)
                break;
        }
        EXPECT_EQ(hovered, 3);
        EXPECT_TRUE(window->grab().save(screenshotPath(shot)));
        menu->hide();
        EXPECT_EQ(window->statusBar()->currentMessage(), busy);
    }
};

// A FIFO through every route: refused with its own message, at once, and
// nothing waits on it. Before any route opened it, the window would hang
// in open() (the watchdog then lets it fail otherwise).
TEST_F(LoadRoutesTest, AFifoIsRefusedUnopenedOnEveryRoute)
{
    const QString image = makeFifo(QStringLiteral("pipe.png"));
    const QString project = makeFifo(QStringLiteral("pipe.qovp"));
    QSettings().setValue(QStringLiteral("FileHandling/RecentFiles"), QStringList{image});
    QSettings().setValue(QStringLiteral("FileHandling/RecentProjects"), QStringList{project});
    OvMainWindow* window = makeWindow();
    FileHandler* handler = window->fileHandler();
    FifoWatchdog imageWatch(image), projectWatch(project);
    struct Route {
        const char* name;
        QString fifo;
        std::function<void()> take;
    };
    const Route routes[] = {
        {"File > Open", image,
         [&] {
             fileAnswers_.push_back(image);
             window->action(OvMainWindow::OpenAction)->trigger();
         }},
        {"Load Project", project,
         [&] {
             fileAnswers_.push_back(project);
             window->action(OvMainWindow::LoadProjectAction)->trigger();
         }},
        {"Recent Files", image, [&] { window->recentFilesMenu()->actions().at(0)->trigger(); }},
        {"Recent Projects", project, [&] { window->recentProjectsMenu()->actions().at(0)->trigger(); }},
        {"command line, image", image, [&] { handler->loadFile(image); }},
        {"command line, project", project, [&] { handler->loadFile(project); }},
        {"drop", image, [&] { dropFile(image); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        messages_.clear();
        QElapsedTimer took;
        took.start();
        route.take();
        // The recent menus reach the handler queued; a drop's receiver ends
        // on its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, 10000));
        EXPECT_LT(took.elapsed(), 3000);
        EXPECT_FALSE(handler->isLoadingImage());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].text.contains(kNotAFile)) << messages_[0].text.toStdString();
        EXPECT_TRUE(messages_[0].text.contains(route.fifo));
        EXPECT_EQ(GmModel::instance()->sourceImage(), nullptr);
    }
    EXPECT_TRUE(handler->projectFileName().isEmpty());
}

// Other kinds of path that are not files go the same way.
TEST_F(LoadRoutesTest, FoldersAndDevicesAreRefusedUnopened)
{
    OvMainWindow* window = makeWindow();
    for (const QString& other : {path(QStringLiteral("tmp")), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(other.toStdString());
        messages_.clear();
        EXPECT_FALSE(window->fileHandler()->loadImage(other));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].text.contains(kNotAFile));
    }
}

// A load whose worker stays blocked (as in an open() that never returns):
// Cancel ends the wait, and closing the window ends at once, leaving the
// worker to the process's end. The gate opens only long after.
TEST_F(LoadRoutesTest, ClosingDoesNotWaitForABlockedWorker)
{
    const QString file = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    OvMainWindow* window = makeWindow();
    window->show();
    FileHandler* handler = window->fileHandler();
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
    std::promise<void> ended;
    std::thread late([gate, over = ended.get_future()] {
        over.wait_for(std::chrono::seconds(8));
        gate->release();
    });
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(waitForBusy(window, QStringLiteral("Loading file photo.png")));
        window->action(OvMainWindow::CancelAction)->trigger();
    });
    EXPECT_FALSE(handler->loadImage(file));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Loading canceled"));
    QElapsedTimer took;
    took.start();
    QSignalSpy gone(window, &QObject::destroyed);
    window->close();
    EXPECT_TRUE(gone.wait(10000));
    EXPECT_LT(took.elapsed(), 5000);
    ended.set_value();
    late.join();
}

// Three loads, each cancelled while its worker is held, then one left
// alone: no worker starts reading while the one before it still reads, and
// the last one opens its image.
TEST_F(LoadRoutesTest, CancelledLoadsDoNotPileUpAndANewLoadWaitsForThem)
{
    const QString file = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    const QString other = writeImage(QStringLiteral("other.png"), QSize(40, 30), Qt::blue);
    OvMainWindow* window = makeWindow();
    window->show();
    FileHandler* handler = window->fileHandler();
    std::atomic<int> reading{0}, mostAtOnce{0};
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([&reading, &mostAtOnce, gate] {
        const int now = ++reading;
        int most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        gate->wait();
        --reading;
    });
    // The first is cancelled once its worker reads, the others at once
    // (the window's close cancels so too).
    for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(0, window, [&, i] {
            if (i == 0) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load() == 1; }, 10000));
            }
            handler->cancelImageLoad();
        });
        EXPECT_FALSE(handler->loadImage(file));
    }
    // The first worker still reads; the new load waits with its busy state,
    // which says what it waits for (not a bare "0%") and keeps its Cancel,
    // until the held one is let go.
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(waitForBusy(window, QStringLiteral("Loading file other.png (waiting for a canceled load to stop)")));
        EXPECT_EQ(window->progressBar()->maximum(), 0);
        EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("load_waits_for_cancelled.png"))));
        gate->release();
    });
    EXPECT_TRUE(handler->loadImage(other));
    EXPECT_EQ(mostAtOnce.load(), 1);
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), other);
    waitUntilIdle();
}

// A dropped file opens through the load's worker: the drop event ends at
// once, before the decode does (the drag's source waited for the whole load
// when the load ran inside it); while the decode is held the window shows
// the busy state, another drop meanwhile stays out when the user keeps the
// load, and Cancel keeps the open document. Let go, the drop opens its image.
TEST_F(LoadRoutesTest, ADropEndsAtOnceAndIsDecodedOnTheLoadsWorkerWithItsBusyStateAndCancel)
{
    const QString first = writeImage(QStringLiteral("first.png"), QSize(64, 48), Qt::green);
    const QString dropped = writeImage(QStringLiteral("dropped.png"), QSize(40, 30), Qt::blue);
    OvMainWindow* window = windowShowing(first);
    ASSERT_NE(window, nullptr);
    FileHandler* handler = window->fileHandler();
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        auto gate = std::make_shared<CommandGate>();
        // Shared with the worker: a cancelled one may end after this round.
        struct Seen {
            std::atomic<bool> onWorker{false}, decoded{false};
        };
        auto seen = std::make_shared<Seen>();
        std::atomic<bool>& onWorker = seen->onWorker;
        std::atomic<bool>& decoded = seen->decoded;
        const std::thread::id windowThread = std::this_thread::get_id();
        imageloadtesting::setBeforeDecode([gate, seen, windowThread] {
            seen->onWorker = std::this_thread::get_id() != windowThread;
            gate->wait();
            seen->decoded = true;
        });
        // A drop that waited for its load inside itself gets it let go
        // later, and fails below rather than hang.
        QTimer::singleShot(8000, window, [gate] { gate->release(); });
        {
            // The window's thread never opens the dropped file, not even to
            // size it: only the worker does.
            OpenWatch opens({dropped});
            dropFile(dropped);
            EXPECT_FALSE(decoded.load());
            EXPECT_FALSE(handler->isLoadingImage());
            ASSERT_TRUE(QTest::qWaitFor([&] { return onWorker.load() && handler->isLoadingImage(); }, 10000));
            EXPECT_FALSE(decoded.load());
            if (cancelled) {
                ASSERT_TRUE(waitForBusy(window, QStringLiteral("Loading file dropped.png")));
            }
            // Asked whether to stop this load for the other file: kept.
            questions_.clear();
            dropFile(first);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !questions_.isEmpty(); }, 10000));
            EXPECT_EQ(questions_.takeLast(), productName());
            EXPECT_TRUE(handler->isLoadingImage());
            if (cancelled)
                window->action(OvMainWindow::CancelAction)->trigger();
            else
                gate->release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->isLoadingImage(); }, 10000));
            EXPECT_EQ(opens.onWatchingThread(), 0);
            if (!cancelled) {
                EXPECT_GE(opens.anywhere(), 1);
            }
        }
        gate->release();
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), cancelled ? first : dropped);
        EXPECT_TRUE(messages_.empty());
        waitUntilIdle();
    }
}

// File > Open returns once the load is asked for; a second Open or a drop
// during it asks its question from the window's own event loop, never from
// inside a wait for the first load (where a second load's whole wait used
// to run too).
TEST_F(LoadRoutesTest, ALoadReturnsAtOnceAndQuestionsDuringItRunOutsideIt)
{
    const QString first = writeImage(QStringLiteral("first.png"), QSize(64, 48), Qt::green);
    const QString second = writeImage(QStringLiteral("second.png"), QSize(40, 30), Qt::blue);
    OvMainWindow* window = makeWindow();
    window->show();
    FileHandler* handler = window->fileHandler();
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
    // A route that waits for its load inside itself gets it let go later,
    // and fails below rather than hang.
    QTimer::singleShot(8000, window, [gate] { gate->release(); });
    fileAnswers_.push_back(first);
    window->action(OvMainWindow::OpenAction)->trigger();
    EXPECT_TRUE(handler->isLoadingImage());
    std::vector<int> loopLevels;
    ShellPrompts::setQuestionHook([&](const QString&, const QString&) {
        loopLevels.push_back(QThread::currentThread()->loopLevel());
        return false;
    });
    fileAnswers_.push_back(second);
    window->action(OvMainWindow::OpenAction)->trigger();
    dropFile(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loopLevels.size() == 2; }, 10000));
    EXPECT_EQ(loopLevels, (std::vector<int>{0, 0}));
    EXPECT_TRUE(handler->isLoadingImage());
    gate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->isLoadingImage(); }, 10000));
    ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
    EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), first);
    waitUntilIdle();
}

// A picture dropped from a web address goes the same way: its body is
// decoded on the load's worker with the busy state, and Cancel keeps the
// open document. Let go, the drop opens the picture under its address's
// name.
TEST_F(LoadRoutesTest, AWebDropIsDecodedOnTheLoadsWorkerWithItsBusyStateAndCancel)
{
    const QString first = writeImage(QStringLiteral("first.png"), QSize(64, 48), Qt::green);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    LoopbackServer server;
    server.setReply("/web.png", ScriptedReply{200, "OK", "image/png", png});
    OvMainWindow* window = windowShowing(first);
    ASSERT_NE(window, nullptr);
    FileHandler* handler = window->fileHandler();
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        auto gate = std::make_shared<CommandGate>();
        imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
        // The fetch ends later; its load then waits in a loop of its own,
        // where this watch acts.
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, window, [&] {
            if (acted || !handler->isLoadingImage())
                return;
            acted = true;
            watch.stop();
            EXPECT_TRUE(waitForBusy(window, QStringLiteral("Loading file web.png")));
            if (cancelled)
                window->action(OvMainWindow::CancelAction)->trigger();
            gate->release();
        });
        watch.start(10);
        QMimeData data;
        data.setUrls({QUrl(server.url(QStringLiteral("/web.png")))});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        WorkspaceHooks::dropImage(&event);
        ASSERT_TRUE(QTest::qWaitFor([&] { return acted && !handler->isLoadingImage(); }, 20000));
        ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
        EXPECT_EQ(GmModel::instance()->sourceImage()->fileName(), cancelled ? first : QStringLiteral("web.png"));
        EXPECT_TRUE(messages_.empty());
        waitUntilIdle();
    }
}

// The bar follows what the worker reports of its decode (the bar's first
// 55 %: the copies and the working image come after it); a decoder that
// has read the whole file and does not answer leaves no bar at 100 %: the
// status says what the load waits for, the bar has no end, Cancel acts.
TEST_F(LoadRoutesTest, TheBarFollowsTheDecode)
{
    const QString file = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    OvMainWindow* window = makeWindow();
    window->show();
    for (const int reported : {37, 100}) {
        SCOPED_TRACE(reported);
        auto gate = std::make_shared<CommandGate>();
        imageloadtesting::setBeforeDecode([gate, reported] {
            DecodeProgress::report(reported, 100);
            gate->wait();
        });
        const bool stuck = reported == 100;
        QTimer::singleShot(0, window, [&] {
            ASSERT_TRUE(waitForBusy(window, stuck ? QStringLiteral("Loading file photo.png (read; waiting for the decoder)")
                                                  : QStringLiteral("Loading file photo.png")));
            QProgressBar* bar = window->progressBar();
            if (stuck) {
                EXPECT_EQ(bar->maximum(), 0);
                window->action(OvMainWindow::CancelAction)->trigger();
            } else {
                EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 37 * 55 / 100; }, 10000));
                EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("load_progress.png"))));
            }
            gate->release();
        });
        EXPECT_EQ(window->fileHandler()->loadImage(file), !stuck);
        EXPECT_EQ(window->progressBar()->maximum(), 100);
        waitUntilIdle();
    }
}

// A menu opened during a load: its items' status tips (empty ones too) do
// not leave the status bar without the load's busy text, while the menu
// shows nor after it closes. They used to clear it until the load's next
// step, which may be many seconds away.
TEST_F(LoadRoutesTest, TheBusyTextSurvivesAMenu)
{
    const QString file = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    OvMainWindow* window = makeWindow();
    window->show();
    auto gate = std::make_shared<CommandGate>();
    imageloadtesting::setBeforeDecode([gate] { gate->wait(); });
    const QString busy = QStringLiteral("Loading file photo.png");
    QTimer::singleShot(0, window, [&] {
        ASSERT_TRUE(waitForBusy(window, busy));
        expectBusyTextThroughAMenu(window, busy, QStringLiteral("busy_text_under_menu.png"));
        EXPECT_TRUE(window->action(OvMainWindow::CancelAction)->isEnabled());
        gate->release();
    });
    EXPECT_TRUE(window->fileHandler()->loadImage(file));
    waitUntilIdle();
}

// The engine's work has a text too ("Finding Edges in Image..." through a
// change of resolution, for tens of seconds): neither a menu's empty status
// tip nor the end of a timed message leaves its bar running without it.
TEST_F(LoadRoutesTest, TheEngineWorksTextSurvivesAMenuAndATimedMessage)
{
    const QString file = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    OvMainWindow* window = makeWindow();
    window->show();
    ASSERT_TRUE(window->fileHandler()->loadImage(file));
    waitUntilIdle();
    CommandGate gate;
    const QString busy = QStringLiteral("Finding Edges in Image...");
    ASSERT_TRUE(window->zembraThread()->submit(new BlockingCommand(&gate, busy)));
    QStatusBar* statusBar = window->statusBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusBar->currentMessage() == busy; }, 10000));
    expectBusyTextThroughAMenu(window, busy, QStringLiteral("engine_text_under_menu.png"));
    // As a save's "Project ... saved" beside the work.
    statusBar->showMessage(QStringLiteral("Project work.qovp saved"), 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusBar->currentMessage() == busy; }, 5000))
        << statusBar->currentMessage().toStdString();
    gate.release();
    waitUntilIdle();
    EXPECT_TRUE(statusBar->currentMessage().isEmpty()) << statusBar->currentMessage().toStdString();
}

// Save Project writes on a worker while the window answers and paints:
// the busy state shows, a load meanwhile is refused, and Cancel ends the
// wait with the old file kept byte for byte and nothing marked saved. Left
// alone, the save writes the project and marks it.
TEST_F(LoadRoutesTest, SaveProjectWritesOnAWorkerAndCancelKeepsTheOldFile)
{
    const QString photo = writeImage(QStringLiteral("photo.png"), QSize(64, 48), Qt::green);
    const QString project = path(QStringLiteral("work.qovp"));
    const QByteArray old("an older project");
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        {
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        OvMainWindow* window = makeWindow();
        window->show();
        FileHandler* handler = window->fileHandler();
        ASSERT_TRUE(handler->loadImage(photo));
        waitUntilIdle();
        const int markBefore = handler->savedProjectMark();
        auto gate = std::make_shared<CommandGate>();
        imageloadtesting::setBeforeProjectWrite([gate] { gate->wait(); });
        int painted = 0;
        QWidget* central = window->centralWidget();
        PaintCounter counter(central, &painted);
        QTimer::singleShot(0, window, [&] {
            EXPECT_TRUE(handler->isWritingProject());
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Saving project work.qovp..."));
            EXPECT_TRUE(window->action(OvMainWindow::CancelAction)->isEnabled());
            central->update();
            EXPECT_TRUE(QTest::qWaitFor([&] { return painted > 0; }, 10000));
            EXPECT_FALSE(handler->loadImage(photo));
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Please wait until the project is saved"));
            // Another save meanwhile waits its turn in the user's hands.
            window->statusBar()->clearMessage();
            fileAnswers_.push_back(path(QStringLiteral("other.qovp")));
            window->action(OvMainWindow::SaveProjectAsAction)->trigger();
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Please wait until the project is saved"));
            EXPECT_TRUE(handler->isWritingProject());
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other.qovp"))));
            if (cancelled) {
                EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("project_save_on_worker.png"))));
                window->action(OvMainWindow::CancelAction)->trigger();
            } else {
                gate->release();
            }
        });
        fileAnswers_.push_back(project);
        answer_ = true;  // replace the file that is there
        window->action(OvMainWindow::SaveProjectAsAction)->trigger();
        imageloadtesting::setBeforeProjectWrite({});
        EXPECT_FALSE(handler->isWritingProject());
        gate->release();
        if (cancelled) {
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Save canceled"));
            EXPECT_EQ(handler->savedProjectMark(), markBefore);
            EXPECT_TRUE(handler->projectFileName().isEmpty());
            // The handler's end lets the told worker finish.
            discardWindow();
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
        } else {
            EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Project work.qovp saved"));
            EXPECT_EQ(handler->projectFileName(), project);
            EXPECT_EQ(handler->savedProjectMark(), window->zembraThread()->changeCounter());
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(ProjectFile::read(file).status, ProjectFile::Ok);
            discardWindow();
        }
        EXPECT_TRUE(messages_.empty());
    }
}

}  // namespace

}  // namespace load_routes_test
