// Saving a project: reads a project file's document tree, then writes it
// again through the program's project writer (the tree encoded in memory,
// read back for the check, the atomic write to disk). The images the tree
// holds are encoded again; the engine is not involved.
//
// Usage: project_save_bench project.qovp [output folder]
#include "BenchSupport.h"

#include "files/ProjectFile.h"
#include "model/StreamTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: project_save_bench project.qovp [output folder]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerStreamTypes();
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const ProjectFile::Contents contents = ProjectFile::read(in);
    if (contents.status != ProjectFile::Ok) {
        std::fprintf(stderr, "not a readable project (status %d)\n", int(contents.status));
        return 1;
    }
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    const QString path = QDir(folder).filePath(QStringLiteral("project_save_bench.qovp"));
    bench::Timer save;
    QString error;
    const bool ok = ProjectFile::save(path, contents.checkValue, contents.document, &error);
    const double seconds = bench::wallSeconds() - save.wall0;
    const double cpu = bench::cpuSeconds() - save.cpu0;
    const qint64 size = QFileInfo(path).size();
    QFile::remove(path);
    // CPU time shows the cost on a busy machine, where wall time also counts waiting.
    std::printf("project save %6.3f s (cpu %6.3f s)  %7.1f MB%s\n", seconds, cpu, size / 1e6,
                ok ? "" : qPrintable("  FAILED: " + error));
    return ok ? 0 : 1;
}
