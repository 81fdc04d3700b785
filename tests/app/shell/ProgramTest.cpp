// The program as a process: exit statuses of the start modes and the crash
// guard, and the problem reports the next start finds.
#include "FlatPng.h"
#include "ShellFixture.h"

#include "product/LogPaths.h"
#include "shell/ProblemReports.h"
#include "files/StartMode.h"

#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace program_test {

namespace {

// Starts the built program as a child process with the arguments under test, then judges it from
// outside by its exit code, its standard error and the files it leaves in the log folder. The
// child and the test process have to resolve to the same log folder, so each child gets its
// environment from environment(). Tests that send a signal or read progress first wait until the
// child shows it is ready. The search for problem reports runs in the test process itself,
// standing in for the next start, and its dialogs are read from messages_.
class ProgramTest : public ShellFixture {
protected:
    // Starts from the system environment so that the child still finds its libraries, then
    // redirects temporary files and settings into the test's own paths. The offscreen platform
    // lets it run without a display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("user")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("system")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Returns bare names, which readLog() joins to the folder again. An empty list means that no
    // log has been written yet, and the waiting loops rely on that.
    QStringList logFiles() const
    {
        return logDirectory().entryList(QStringList{QStringLiteral("*.txt")}, QDir::Files);
    }
    QString readLog(const QString& name) const { return fileText(logDirectory().filePath(name)); }
};

// The mapped mode needs exactly nine entries, counting the program name: eight or ten fall back to
// a normal start, and so does "--FD", as case matters. "--xmlfd" needs its file name after it.
TEST(StartModeTest, CommandLineSelectsTheMode)
{
    struct Row {
        std::vector<const char*> argv;
        StartMode mode;
    };
    const Row rows[] = {
        {{"orvane3"}, StartNormal},
        {{"orvane3", "photo.jpg"}, StartNormal},
        {{"orvane3", "--fd", "1", "2", "3", "4", "8", "little", "title"}, StartPluginMapped},
        {{"orvane3", "--fd", "1", "2", "3", "4", "8", "little"}, StartNormal},
        {{"orvane3", "--fd", "1", "2", "3", "4", "8", "little", "title", "x"}, StartNormal},
        {{"orvane3", "--FD", "1", "2", "3", "4", "8", "little", "title"}, StartNormal},
        {{"orvane3", "--xmlfd", "control.qovx"}, StartPluginXml},
        {{"orvane3", "--xmlfd"}, StartNormal},
        {{"orvane3", "--about", "x"}, StartNormal},
    };
    // The vectors have no closing null pointer, so the selection may read only as many entries as
    // the count says.
    for (const Row& row : rows)
        EXPECT_EQ(selectStartMode(int(row.argv.size()), row.argv.data()), row.mode) << row.argv.size();
}

// Each row fails for a different reason but must end with the same status. All the runs log into
// one folder, which is read once at the end.
TEST_F(ProgramTest, UnreadableHandOversEndWithStatus12AndALogLine)
{
    // The in element is never closed, so the end tag of job does not match and the XML is not
    // well-formed.
    QFile malformed(path("malformed.qovx"));
    ASSERT_TRUE(malformed.open(QIODevice::WriteOnly));
    malformed.write(R"(<job><in id="imageIn" src="in.png"></job>)");
    malformed.close();
    QImage(4, 4, QImage::Format_RGB32).save(path("in.png"));
    // The input here is a real image, which leaves the absolute output path as the thing to
    // refuse.
    QFile outside(path("outside.qovx"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(R"(<job><in id="imageIn" src="in.png"/><out id="imageOut" src="/tmp/cut.png"/></job>)");
    outside.close();
    // A FIFO without a writer blocks whoever opens it for reading in the ordinary way. A program
    // that tried would hang and fail the timed wait below.
    QFile pipe(path("pipe.qovx"));
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
    pipe.write(R"(<job><in id="imageIn" src="in.fifo"/><out id="imageOut" src="cut.png"/></job>)");
    pipe.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("in.fifo")).constData(), 0600), 0);
    // Half a megabyte of PNG declaring 65535 x 65535 pixels, more than an
    // image may have: the program must not start without an image.
    QFile huge(path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 65535 x 65535 is 4,294,836,225 pixels: too many for a signed 32-bit count, though an
    // unsigned one still holds it.
    huge.write(flatGreyPng(65535, 65535, 1));
    huge.close();
    QFile hugeControl(path("huge.qovx"));
    ASSERT_TRUE(hugeControl.open(QIODevice::WriteOnly));
    hugeControl.write(R"(<job><in id="imageIn" src="huge.png"/><out id="imageOut" src="cut.png"/></job>)");
    hugeControl.close();
    // QProcess takes the program name separately, so the eight arguments of the first row make the
    // nine entries that the mapped mode needs. The second row names a control file this test does
    // not write.
    const QStringList rows[] = {
        {"--fd", "0000000000000007", "0000000000000008", "16", "16", "8", "little", "title"},
        {"--xmlfd", path("control.qovx")},
        {"--xmlfd", path("malformed.qovx")},
        {"--xmlfd", path("outside.qovx")},
        {"--xmlfd", path("pipe.qovx")},
        {"--xmlfd", path("huge.qovx")},
    };
    for (const QStringList& arguments : rows) {
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(ORVANE3_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 12) << arguments.last().toStdString();
    }
    // Which log belongs to which run is not known here, so all of them are joined and searched as
    // one text.
    const QStringList logs = logFiles();
    ASSERT_FALSE(logs.isEmpty());
    // Each refusal names what it refused: a control file that does not
    // parse is named itself.
    QString text;
    for (const QString& log : logs)
        text += readLog(log);
    EXPECT_TRUE(text.contains(QStringLiteral("Plug-in hand-over refused: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("malformed XML control file: ") + path("malformed.qovx")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("65535 x 65535 pixels"))) << text.toStdString();
}

TEST_F(ProgramTest, SegmentationFaultWritesAReportFoundAtTheNextStart)
{
    ASSERT_TRUE(ensurePrivateLogDirectory());
    // The folder must exist before it can be watched, and the watch must begin before the child
    // starts, or the creation of the log could be missed. The signal says only that something
    // changed, so the loop lists the folder again after each one.
    QFileSystemWatcher watcher({logDirectory().absolutePath()});
    QSignalSpy created(&watcher, &QFileSystemWatcher::directoryChanged);
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(ORVANE3_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted(30000));
    // The log file appears once the guard is in place.
    while (logFiles().isEmpty())
        ASSERT_TRUE(created.wait(30000));
    ::kill(static_cast<pid_t>(program.processId()), SIGSEGV);
    ASSERT_TRUE(program.waitForFinished(30000));
    // A process killed by the signal itself would be reported as CrashExit. NormalExit shows that
    // the handler caught it and ended the program with its own status.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 255);
    EXPECT_TRUE(program.readAllStandardError().contains("Sorry - Orvane 3 has encountered a problem and is exiting."));

    const QStringList dumps = logDirectory().entryList(QStringList{QStringLiteral("*.dmp")}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    // Dropping the four characters of ".dmp" leaves the base name, which the report shares with
    // the log of the same run.
    const QString base = dumps[0].chopped(4);
    EXPECT_TRUE(logFiles().contains(base + QStringLiteral(".txt")));
    QFile report(logDirectory().filePath(dumps[0]));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("signal: 11 (SIGSEGV)"));
    EXPECT_EQ(report.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    checkForProblemReports(nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, QStringLiteral("Problem Reports Detected"));
    // The pair must be moved, not copied: it is found in Event and the report is gone from the log
    // folder, so a later start does not announce it again.
    const QDir event(logDirectory().filePath(QStringLiteral("Event")));
    EXPECT_TRUE(messages_[0].text.contains(event.canonicalPath()));
    EXPECT_TRUE(messages_[0].text.contains(supportEmailAddress()));
    EXPECT_TRUE(event.exists(base + QStringLiteral(".dmp")));
    EXPECT_TRUE(event.exists(base + QStringLiteral(".txt")));
    EXPECT_TRUE(logDirectory().entryList(QStringList{QStringLiteral("*.dmp")}, QDir::Files).isEmpty());
}

// Whether the crash guard's handlers are in place: SIGILL as well, which
// the address sanitizer leaves alone (it catches SIGSEGV from the start).
bool crashGuardInstalled(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            // The text after the seven characters of "SigCgt:" is a hexadecimal mask in which
            // signal n has bit n - 1. SIGSEGV (11) is bit 10 and SIGILL (4) is bit 3, so a mask
            // with both contains 0x408.
            const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return ((caught >> (SIGSEGV - 1)) & 1) && ((caught >> (SIGILL - 1)) & 1);
        }
    }
    return false;
}

// The log folder's name is taken first by a link to another folder, then by a folder of another
// user. In both cases the files there must stay as they were, through the search and through a
// crash.
TEST_F(ProgramTest, APlantedLogFolderIsNeitherSearchedNorWrittenTo)
{
    enum Plant { Link, OtherOwner };
    for (const Plant plant : {Link, OtherOwner}) {
        SCOPED_TRACE(plant);
        if (plant == OtherOwner && ::geteuid() != 0)
            continue;  // only root can give a folder to another user
        const QString folder = logDirectory().absolutePath();
        QDir(folder).removeRecursively();
        // Removing a folder recursively ends in rmdir, which cannot delete a symbolic link, so a
        // link needs this second call. The name must be free before the next plant is put there.
        QFile::remove(folder);
        const QString planted = path(QStringLiteral("planted%1").arg(int(plant)));
        ASSERT_TRUE(QDir().mkpath(planted + QStringLiteral("/Event")));
        // A search would move the first two and clearing Event would delete the third, so either
        // one changes the list.
        const QStringList names = {QStringLiteral("2026.01.01_10.00.00.000.dmp"),
                                   QStringLiteral("2026.01.01_10.00.00.000.txt"), QStringLiteral("Event/kept.dmp")};
        for (const QString& name : names) {
            QFile file(planted + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString target = plant == Link ? planted : folder;
        if (plant == Link)
            ASSERT_TRUE(QFile::link(planted, folder));
        else {
            ASSERT_TRUE(QDir().rename(planted, folder));
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        // Compares by name, with the Event prefix telling a moved file from one left in place. A
        // new QDir on each call avoids a cached listing.
        auto files = [&target] {
            QStringList all = QDir(target).entryList(QDir::Files);
            for (const QString& name : QDir(target + QStringLiteral("/Event")).entryList(QDir::Files))
                all.append(QStringLiteral("Event/") + name);
            return all;
        };
        const QStringList before = files();
        ASSERT_EQ(before.size(), 3);

        checkForProblemReports(nullptr);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(files(), before);

        // A crash writes no report there either.
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(ORVANE3_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForStarted(30000));
        // No log file can announce the guard here, so the child's signal mask is polled instead.
        ASSERT_TRUE(QTest::qWaitFor([&program] { return crashGuardInstalled(program.processId()); }, 30000));
        ::kill(static_cast<pid_t>(program.processId()), SIGSEGV);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 255);
        EXPECT_TRUE(
            program.readAllStandardError().contains("Sorry - Orvane 3 has encountered a problem and is exiting."));
        EXPECT_EQ(files(), before);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
    }
}

TEST_F(ProgramTest, TheFileOnTheCommandLineIsOpenedAndAnalysed)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString photo = path(QStringLiteral("start.png"));
    ASSERT_TRUE(image.save(photo, "PNG"));
    ASSERT_TRUE(ensurePrivateLogDirectory());
    QFileSystemWatcher watcher({logDirectory().absolutePath()});
    QSignalSpy folderChanged(&watcher, &QFileSystemWatcher::directoryChanged);
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(ORVANE3_PROGRAM), QStringList{photo});
    ASSERT_TRUE(program.waitForStarted(30000));
    while (logFiles().isEmpty())
        ASSERT_TRUE(folderChanged.wait(30000));
    const QString log = logFiles().first();
    // Watching the folder does not report text appended to a file, so the log is watched itself
    // once its name is known.
    watcher.addPath(logDirectory().filePath(log));
    QSignalSpy fileChanged(&watcher, &QFileSystemWatcher::fileChanged);
    // The command thread logs each step of each command.
    while (!readLog(log).contains(QStringLiteral("Finding Edges in Image... - hasFinished")))
        ASSERT_TRUE(fileChanged.wait(30000)) << readLog(log).toStdString();
    const QString text = readLog(log);
    EXPECT_TRUE(text.contains(QStringLiteral("Version: 3.3.17")));
    EXPECT_TRUE(text.contains(photo));
    // Sends SIGTERM on Unix. Standard error is read only after the child has ended, so nothing it
    // printed is missed.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    // The JPEG header reader looks at every image opened; a PNG is nothing
    // to print on the terminal.
    const QByteArray printed = program.readAllStandardError();
    EXPECT_FALSE(printed.contains("Not JPEG")) << printed.toStdString();
}

// Starts with three report pairs and an old file in Event. Afterwards Event holds one pair, the
// old file is gone, and no other report is left to announce.
TEST_F(ProgramTest, OnlyTheFirstReportIsKept)
{
    ASSERT_TRUE(ensurePrivateLogDirectory());
    QDir folder = logDirectory();
    folder.mkdir(QStringLiteral("Event"));
    QFile stale(folder.filePath(QStringLiteral("Event/old.dmp")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    for (const char* base : {"2026.01.01_10.00.00.000", "2026.01.02_10.00.00.000", "2026.01.03_10.00.00.000"}) {
        for (const char* suffix : {".dmp", ".txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(base) + QString::fromLatin1(suffix)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    checkForProblemReports(nullptr);
    EXPECT_EQ(messages_.size(), 1u);
    const QDir event(folder.filePath(QStringLiteral("Event")));
    const QStringList kept = event.entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
    // Equal base names show that the two files are the report and log of one run, not halves of
    // two.
    EXPECT_EQ(kept[0].chopped(4), kept[1].chopped(4));
    EXPECT_TRUE(folder.entryList(QStringList{QStringLiteral("*.dmp")}, QDir::Files).isEmpty());
    // Of the three logs one went with its report, so two stay behind.
    EXPECT_EQ(folder.entryList(QStringList{QStringLiteral("*.txt")}, QDir::Files).size(), 2);

    // Cleared so that the second search is counted alone. The two logs left without a report must
    // not raise a message, and the kept pair must survive.
    messages_.clear();
    checkForProblemReports(nullptr);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(event.entryList(QDir::Files).size(), 2);
}

}  // namespace

}  // namespace program_test
