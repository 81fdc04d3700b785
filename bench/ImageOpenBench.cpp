// Opening a large 16-bit PNG over an open document through File > Open's
// loader (FileHandler::loadImage: the decode on a worker, the document built
// after it), the real engine, no window. The figure is the main thread's
// longest stretch without an event-loop turn from the start of the load to
// the engine's idle queue: how long the window would be frozen. The total
// wait is printed beside it.
//
// The picture is made by ImageMagick's `convert` (a noisy gradient, 16 bits
// a channel) unless a file is given.
//
// With --window the file opens in the program's main window (offscreen,
// settings in a temporary folder), and each event-loop turn looks at its
// status bar: after the bar has reached 100 % (the load's worker done: the
// decode, the copies and the working image), or the load has ended, the time
// until the engine's queue is idle that the status bar says nothing, that
// Cancel is grey, that the window is disabled, and the longest freeze in
// that stretch. --trace also prints each engine command's start and end
// and every freeze over 0.2 s. A question the open asks (an image that does
// not fit beside the open document) is printed and answered Yes.
//
// Usage: image_open_bench [runs [width height]]
//        image_open_bench --file IMAGE [runs]
//        image_open_bench --project PROJECT [runs]   (File > Load Project)
//        image_open_bench --drop IMAGE [runs]        (the file dropped on the window)
//        image_open_bench --web URL [runs]           (the web address dropped on the window)
//        image_open_bench --window IMAGE [runs] [--trace]
// A dropped file or address that does not open is measured too: the run
// prints its figures as refused and goes on.
#include "BenchSupport.h"
#include "DocumentBench.h"

#include "dialogs/ShellPrompts.h"
#include "files/FileHandler.h"
#include "files/ImageReceiver.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "shell/OvMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QDropEvent>
#include <QEventLoop>
#include <QPointer>
#include <QMimeData>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A noisy gradient tile repeated over the picture: ImageMagick's default
// limits do not let it make a noisy picture of 81 million pixels at once.
bool makePicture(const QString& path, int width, int height)
{
    const QString tile = path + QStringLiteral(".tile.png");
    const QList<QStringList> steps = {
        {QStringLiteral("-size"), QStringLiteral("1000x1000"), QStringLiteral("gradient:#203040-#e0c090"),
         QStringLiteral("-attenuate"), QStringLiteral("0.3"), QStringLiteral("+noise"), QStringLiteral("Uniform"),
         QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("PNG48:") + tile},
        {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("tile:") + tile,
         QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("PNG48:") + path}};
    for (const QStringList& args : steps) {
        QProcess convert;
        convert.setProcessChannelMode(QProcess::ForwardedChannels);
        convert.start(QStringLiteral("convert"), args);
        if (!convert.waitForFinished(-1) || convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0)
            return false;
    }
    return true;
}

// Each event-loop turn stamps the time; the longest step between two
// stamps is the longest freeze.
struct TurnClock {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestEnd = 0;

    void start()
    {
        clock.start();
        last = 0;
        longest = 0;
        longestEnd = 0;
    }
    void turn()
    {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > longest) {
            longest = now - last;
            longestEnd = now;
        }
        last = now;
    }
};

// What the window shows after the decode has reached 100 %, until the
// engine's queue is idle.
struct LastPhase {
    double start = -1;  // s: the bar at 100 % (or the decode over)
    double silent = 0;  // s without status text
    double noCancel = 0;
    double disabled = 0;
    double longestFreeze = 0;
};

int openInWindow(const QString& file, int runs, bool trace)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));
    qputenv("TMPDIR", QFile::encodeName(settings.path()));
    auto* window = new OvMainWindow();
    window->resize(1600, 1000);
    window->show();
    ZembraThread* thread = window->zembraThread();
    GmModel* model = GmModel::instance();
    FileHandler* handler = window->fileHandler();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    QElapsedTimer clock;
    ShellPrompts::setQuestionHook([&clock](const QString&, const QString& text) {
        std::printf("  %7.2f s  asked, answered Yes: %s\n", clock.nsecsElapsed() / 1e9,
                    qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return true;
    });
    if (trace) {
        QObject::connect(thread, &ZembraThread::commandStarted, [&](ZembraCommand* command) {
            std::printf("  %7.2f s  start  %s (%s)\n", clock.nsecsElapsed() / 1e9, qPrintable(command->description()),
                        command->metaObject() ? command->metaObject()->className() : "");
        });
        QObject::connect(thread, &ZembraThread::commandFinished, [&](ZembraCommand* command) {
            std::printf("  %7.2f s  end    %s\n", clock.nsecsElapsed() / 1e9, qPrintable(command->description()));
        });
    }
    for (int run = 0; run <= runs; ++run) {
        LastPhase phase;
        double last = 0;
        QString text;
        bool cancelOn = false, enabled = true;
        auto look = [&] {
            const double now = clock.nsecsElapsed() / 1e9;
            if (phase.start < 0 && (window->progressBar()->value() >= 100 ||
                                     (last > 0 && !handler->isLoadingImage())))
                phase.start = now;
            if (phase.start >= 0 && last >= phase.start) {
                const double step = now - last;
                phase.silent += text.isEmpty() ? step : 0;
                phase.noCancel += cancelOn ? 0 : step;
                phase.disabled += enabled ? 0 : step;
                phase.longestFreeze = std::max(phase.longestFreeze, step);
            }
            if (trace && now - last > 0.2)
                std::printf("  %7.2f s  freeze %.2f s\n", now, now - last);
            last = now;
            text = window->statusBar()->currentMessage();
            cancelOn = cancel && cancel->isEnabled();
            enabled = window->isEnabled();
        };
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, look);
        clock.start();
        ticker.start();
        const bool opened = handler->loadImage(file);
        const bool idle = opened && QTest::qWaitFor([&] {
            return !thread->isBusy() && thread->isQueueEmpty() && !model->sessionPending();
        }, 3600 * 1000);
        look();
        ticker.stop();
        if (!idle) {
            std::fprintf(stderr, "the image did not open\n");
            return 1;
        }
        std::printf("%s open in the window: %6.2f s in all; after the bar's 100 %% at %6.2f s: %6.2f s without "
                    "status text, %6.2f s Cancel grey, %6.2f s window disabled, longest freeze %6.2f s\n",
                    run == 0 ? "first" : "over a document", last, phase.start, phase.silent, phase.noCancel,
                    phase.disabled, phase.longestFreeze);
        std::fflush(stdout);
    }
    model->closeImage();
    // The window goes only once the engine is idle: a command still running
    // would outlive the model it works on.
    if (!QTest::qWaitFor([&] { return !thread->isBusy() && thread->isQueueEmpty(); }, 600 * 1000)) {
        std::fprintf(stderr, "the image did not close within 600 s\n");
        return 1;
    }
    delete window;
    GmModel::destroyInstance();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::answerDocumentQuestions();
    QString file;
    bool project = false, drop = false, web = false;
    if (argc > 2 && std::strcmp(argv[1], "--window") == 0) {
        const bool trace = std::strcmp(argv[argc - 1], "--trace") == 0;
        const int last = trace ? argc - 1 : argc;
        return openInWindow(QString::fromLocal8Bit(argv[2]), last > 3 ? std::max(1, std::atoi(argv[3])) : 1, trace);
    }
    int runs = 3, width = 9000, height = 9000;
    if (argc > 2 && (std::strcmp(argv[1], "--file") == 0 || std::strcmp(argv[1], "--project") == 0 ||
                     std::strcmp(argv[1], "--drop") == 0 || std::strcmp(argv[1], "--web") == 0)) {
        project = std::strcmp(argv[1], "--project") == 0;
        web = std::strcmp(argv[1], "--web") == 0;
        drop = web || std::strcmp(argv[1], "--drop") == 0;
        file = QString::fromLocal8Bit(argv[2]);
        runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : runs;
    } else {
        runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : runs;
        if (argc > 3) {
            width = std::atoi(argv[2]);
            height = std::atoi(argv[3]);
        }
    }
    QTemporaryDir dir;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("large16.png"));
        const double made = bench::wallSeconds();
        if (!makePicture(file, width, height)) {
            std::fprintf(stderr, "convert could not make the picture\n");
            return 2;
        }
        std::printf("made %d x %d 16-bit PNG in %.1f s\n", width, height, bench::wallSeconds() - made);
    }

    ZembraThread thread;
    GmModel* model = GmModel::instance();
    FileHandler handler(model, nullptr);
    TurnClock turns;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { turns.turn(); });

    // The first open puts a document in place; every later one opens over it.
    for (int run = 0; run <= runs; ++run) {
        ticker.start();
        turns.start();
        bool opened = false;
        if (drop) {
            // As the window takes a dropped local file: File > Open's load.
            QMimeData data;
            data.setUrls({web ? QUrl(file) : QUrl::fromLocalFile(file)});
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // The load ends after the drop, through the event loop.
            bool loaded = false;
            QEventLoop loading;
            QPointer<ImageReceiver> receiver = receiveDroppedImage(&event, [&](const DroppedImages& images) {
                handler.loadDroppedImages(images, [&](bool ok) {
                    opened = ok;
                    loaded = true;
                    loading.quit();
                });
            });
            // A web address's fetch ends later, through the event loop.
            if (receiver) {
                QEventLoop fetching;
                QObject::connect(receiver, &QObject::destroyed, &fetching, &QEventLoop::quit);
                fetching.exec();
            }
            if (!loaded && handler.isLoadingImage())
                loading.exec();
        } else {
            opened = project ? handler.loadProject(file) : handler.loadImage(file);
        }
        const bool idle = opened && bench::idle(thread) && !model->sessionPending();
        turns.turn();
        ticker.stop();
        if (!idle && drop) {
            std::printf("not opened: %6.2f s in all, longest freeze %6.2f s (ending at %6.2f s)\n", turns.last / 1e9,
                        turns.longest / 1e9, turns.longestEnd / 1e9);
            std::fflush(stdout);
            continue;
        }
        if (!idle) {
            std::fprintf(stderr, "the image did not open\n");
            return 1;
        }
        const OvSourceImage* source = model->sourceImage();
        std::printf("%s open %d x %d: %6.2f s in all, longest freeze %6.2f s (ending at %6.2f s)\n",
                    run == 0 ? "first" : "over a document", source->fullImage().width(),
                    source->fullImage().height(), turns.last / 1e9, turns.longest / 1e9, turns.longestEnd / 1e9);
        std::fflush(stdout);
    }
    model->closeImage();
    bench::idle(thread);
    GmModel::destroyInstance();
    return 0;
}
