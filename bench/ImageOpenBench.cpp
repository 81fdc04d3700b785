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
// Usage: image_open_bench [runs [width height]]
//        image_open_bench --file IMAGE [runs]
//        image_open_bench --project PROJECT [runs]   (File > Load Project)
//        image_open_bench --drop IMAGE [runs]        (the file dropped on the window)
//        image_open_bench --web URL [runs]           (the web address dropped on the window)
// A dropped file or address that does not open is measured too: the run
// prints its figures as refused and goes on.
#include "BenchSupport.h"
#include "DocumentBench.h"

#include "files/FileHandler.h"
#include "files/ImageReceiver.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"

#include <QApplication>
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

}  // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::answerDocumentQuestions();
    QString file;
    bool project = false, drop = false, web = false;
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
            QPointer<ImageReceiver> receiver = receiveDroppedImage(&event, [&](const DroppedImages& images) {
                opened = handler.loadDroppedImages(images);
            });
            // A web address's fetch ends later, through the event loop.
            if (receiver) {
                QEventLoop fetching;
                QObject::connect(receiver, &QObject::destroyed, &fetching, &QEventLoop::quit);
                fetching.exec();
            }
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
