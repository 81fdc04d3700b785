// Loads cancelled while their decode runs, then one left alone, through
// File > Open's loader (FileHandler::loadImage: the decode on a worker), the
// real engine, no window. Prints when each load returned, how long the
// cancelled decodes ran on after the last cancel (their workers alive), the
// peak resident memory, and the resident memory once all is
// over.
//
// Usage: load_cancel_bench FILE [cancels [cancel-after-ms]]
//        (a FILE ending in .qovp goes through Load Project)
#include "BenchSupport.h"
#include "DocumentBench.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

// A line of /proc/self/status as a number ("Threads:", "VmRSS:").
long statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The load workers alive: QThread::create's threads are named "QThread"
// (the engine's command thread has a name of its own).
long loadWorkers()
{
    long n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QThread")
            ++n;
    }
    return n;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::answerDocumentQuestions();
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_cancel_bench FILE [cancels [cancel-after-ms]]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int cancels = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    const int after = argc > 3 ? std::max(0, std::atoi(argv[3])) : 200;
    const bool project = file.endsWith(QStringLiteral(".qovp"));

    ZembraThread thread;
    GmModel* model = GmModel::instance();
    FileHandler handler(model, nullptr);
    auto load = [&] { return project ? handler.loadProject(file) : handler.loadImage(file); };
    bench::idle(thread);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < cancels; ++i) {
        QTimer::singleShot(after, [&handler] { handler.cancelImageLoad(); });
        const bool opened = load();
        std::printf("load %d cancelled at %d ms: returned %s at %.2f s, %ld load workers alive\n", i + 1,
                    after, opened ? "opened" : "not opened", clock.elapsed() / 1e3,
                    loadWorkers());
        std::fflush(stdout);
    }
    // The cancelled workers' end, seen as the thread count coming back.
    const double cancelledAt = clock.elapsed() / 1e3;
    const bool ended = QTest::qWaitFor([&] { return loadWorkers() == 0; }, 120000);
    std::printf("cancelled workers %s %.2f s after the last cancel; peak resident so far %ld MB\n",
                ended ? "ended" : "STILL RUNNING", clock.elapsed() / 1e3 - cancelledAt, peakKilobytes() / 1024);
    const bool opened = load() && bench::idle(thread) && !model->sessionPending();
    std::printf("load left alone: %s at %.2f s, %ld load workers alive, resident %ld MB\n",
                opened ? "opened" : "NOT opened", clock.elapsed() / 1e3, loadWorkers(),
                statusValue("VmRSS:") / 1024);
    model->closeImage();
    bench::idle(thread);
    QTest::qWait(200);
    std::printf("peak resident %ld MB, resident after closing %ld MB\n", peakKilobytes() / 1024,
                statusValue("VmRSS:") / 1024);
    GmModel::destroyInstance();
    return 0;
}
