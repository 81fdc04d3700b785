// Saving a project: reads a project file's document tree, then writes it
// again through the program's project writer (the tree encoded in memory,
// read back for the check, the atomic write to disk). The images the tree
// holds are encoded again; the engine is not involved.
//
// With --document the project is opened as the program opens it (the model
// and the engine) and saved as the program saves it: the document's tree
// (GmModel::toVariant), then the writer. Both steps are timed.
//
// With --handler the copy of the project is opened and saved again as
// Save Project does it (FileHandler, no window): the wait in all and the
// main thread's longest stretch without an event-loop turn, how long the
// window would be frozen.
//
// With --window the project is opened in the program's main window
// (offscreen, settings in a temporary folder) and saved to a new name
// through Save Project As, its dialog answered at once: the longest freeze
// from the dialog's close, the first one of them, and the bar's values as
// each event-loop turn saw them (how often it moved, whether it ever went
// back, the longest time it stood still).
//
// Usage: project_save_bench project.qovp [output folder] [--document | --handler | --window]
#include "BenchSupport.h"

#include "dialogs/ShellPrompts.h"
#include "files/FileHandler.h"
#include "files/ProjectDocument.h"
#include "formats/ProjectFile.h"
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/StreamTypes.h"
#include "model/ZembraThread.h"
#include "shell/OvMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void printSave(const char* what, const bench::Timer& timer, const QString& path, bool ok, const QString& error)
{
    const double seconds = bench::wallSeconds() - timer.wall0;
    const double cpu = bench::cpuSeconds() - timer.cpu0;
    const qint64 size = QFileInfo(path).size();
    // CPU time shows the cost on a busy machine, where wall time also counts waiting.
    std::printf("%s %6.3f s (cpu %6.3f s)  %7.1f MB%s\n", what, seconds, cpu, size / 1e6,
                ok ? "" : qPrintable("  FAILED: " + error));
}

// The project opened into the document, then saved from it.
int saveDocument(const QString& project, const QString& path)
{
    ZembraThread thread;
    GmModel* model = GmModel::instance();
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 120000); };
    if (!ProjectDocument::load(model, project) || !idle()) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    bench::Timer tree;
    const quint16 check = model->sourceImage()->checksum();
    const QVariant document = model->toVariant();
    tree.print("document tree (toVariant)", 26);
    bench::Timer save;
    QString error;
    const bool ok = ProjectFile::save(path, check, document, &error);
    printSave("project save", save, path, ok, error);
    QFile::remove(path);
    model->closeImage();
    idle();
    return ok ? 0 : 1;
}

// Save Project through the file handler, timed from the main thread.
int saveThroughHandler(const QString& project, const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(project, path)) {
        std::fprintf(stderr, "cannot copy the project to %s\n", qPrintable(path));
        return 1;
    }
    ZembraThread thread;
    GmModel* model = GmModel::instance();
    FileHandler handler(model, nullptr);
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 120000); };
    if (!handler.loadProject(path) || !idle()) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    QSignalSpy finished(&handler, &FileHandler::saveFinished);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
    });
    ticker.start();
    clock.start();
    handler.projectSaveSlot();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    const bool ok = (!finished.isEmpty() || finished.wait(120000)) && finished.last().at(0).toBool();
    std::printf("Save Project %6.3f s in all, longest freeze %6.3f s  %7.1f MB%s\n", clock.nsecsElapsed() / 1e9,
                longest / 1e9, QFileInfo(path).size() / 1e6, ok ? "" : "  FAILED");
    QFile::remove(path);
    model->closeImage();
    idle();
    return ok ? 0 : 1;
}

// Save Project As in the window, timed from the dialog's close.
int saveAsInWindow(const QString& project, const QString& path)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));
    qputenv("TMPDIR", QFile::encodeName(settings.path()));
    QFile::remove(path);
    auto* window = new OvMainWindow();
    window->resize(1600, 1000);
    window->show();
    ZembraThread* thread = window->zembraThread();
    FileHandler* handler = window->fileHandler();
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread->isBusy() && thread->isQueueEmpty(); }, 600000); };
    if (!handler->loadProject(project) || !idle()) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    QTest::qWait(500);
    QElapsedTimer clock;
    qint64 last = -1, longest = 0, first = -1, still = 0, stillSince = 0;
    int value = -1, moves = 0, backwards = 0;
    auto look = [&] {
        if (last < 0)
            return;
        const qint64 now = clock.nsecsElapsed();
        if (first < 0)
            first = now - last;
        longest = std::max(longest, now - last);
        last = now;
        const int bar = window->progressBar()->value();
        if (bar != value) {
            if (bar < value && bar != 0)
                ++backwards;
            ++moves;
            value = bar;
            stillSince = now;
        }
        still = std::max(still, now - stillSince);
    };
    ShellPrompts::setSaveFileHook([&](const QString&, const QString&, const QString&, QString*) {
        // The dialog closes here.
        clock.start();
        last = 0;
        return path;
    });
    QSignalSpy finished(handler, &FileHandler::saveFinished);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, look);
    ticker.start();
    window->action(OvMainWindow::SaveProjectAsAction)->trigger();
    look();
    const bool ok = (!finished.isEmpty() || finished.wait(600000)) && finished.last().at(0).toBool();
    look();
    ticker.stop();
    std::printf("Save Project As %6.3f s in all, longest freeze %6.3f s (first %6.3f s), bar moved %d times, "
                "%d times back, stood still at most %6.3f s  %7.1f MB%s\n",
                clock.nsecsElapsed() / 1e9, longest / 1e9, first / 1e9, moves, backwards, still / 1e9,
                QFileInfo(path).size() / 1e6, ok ? "" : "  FAILED");
    ShellPrompts::setSaveFileHook({});
    QFile::remove(path);
    GmModel::instance()->closeImage();
    idle();
    delete window;
    GmModel::destroyInstance();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool throughDocument = false, throughHandler = false, throughWindow = false;
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--document") == 0)
            throughDocument = true;
        else if (std::strcmp(argv[i], "--handler") == 0)
            throughHandler = true;
        else if (std::strcmp(argv[i], "--window") == 0)
            throughWindow = true;
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: project_save_bench project.qovp [output folder] [--document | --handler | --window]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerStreamTypes();
    const QString folder = args.size() > 1 ? args[1] : QDir::tempPath();
    const QString path = QDir(folder).filePath(QStringLiteral("project_save_bench.qovp"));
    if (throughDocument)
        return saveDocument(args[0], path);
    if (throughHandler)
        return saveThroughHandler(args[0], path);
    if (throughWindow)
        return saveAsInWindow(args[0], path);

    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args[0]));
        return 1;
    }
    const ProjectFile::Contents contents = ProjectFile::read(in);
    if (contents.status != ProjectFile::Ok) {
        std::fprintf(stderr, "not a readable project (status %d)\n", int(contents.status));
        return 1;
    }
    bench::Timer save;
    QString error;
    const bool ok = ProjectFile::save(path, contents.checkValue, contents.document, &error);
    printSave("project save", save, path, ok, error);
    QFile::remove(path);
    return ok ? 0 : 1;
}
