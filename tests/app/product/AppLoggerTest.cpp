/*
 * Checks the log file: its name and folder rights, which messages reach it, and what happens with
 * a refused folder, a failed write, old files or several threads. The fixture points TMPDIR at a
 * new folder before each test body, so loggers work there and find no earlier logs. Lines come in
 * through writeLine(), the installed Qt message handler, or appLog() ended by appLogEndl(). The
 * tests read them back with fileLines() and cut off the time with kLine. A new file starts with a
 * line holding its own path, so messages begin at index 1.
 */
#include "product/AppLogger.h"
#include "product/LogPaths.h"

#include "FullDisk.h"
#include "WarningCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line is a time with milliseconds, a space and the text, and the only group captures the text:
// "12:34:56.789 after" gives "after".
const QRegularExpression kLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (.*)$"));

class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp_ = qgetenv("TMPDIR");
        // Has to happen before a logger is made, since the log folder is derived from this
        // variable.
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", savedTmp_); }

    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        // Skipping empty parts drops the piece behind the last line break, so the list size is the
        // number of lines. A file that cannot be opened gives an empty list.
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir temp_;
    QByteArray savedTmp_;
};

TEST_F(AppLoggerTest, LogFileIsNamedByTheStartTimeInAPrivateFolder)
{
    AppLogger logger;
    const QString path = logger.filePath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path, logBasePath() + ".txt");
    // Matches names such as 2026.03.08_12.34.56.789.txt, with the date, the time and the
    // milliseconds.
    EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.txt$")
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
    EXPECT_EQ(dumpFilePath(), logBasePath() + ".dmp");
    EXPECT_EQ(QFileInfo(path).absolutePath(), logDirectory().absolutePath());
    struct stat st;
    // lstat() does not follow links, so the mode and owner checked below are those of the entry
    // itself and not of something it points to.
    ASSERT_EQ(::lstat(QFile::encodeName(logDirectory().absolutePath()).constData(), &st), 0);
    // The mask leaves out the file type bits. What remains must give the owner full rights and
    // everybody else none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 1);
    const auto match = kLine.match(lines[0]);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), path);
}

TEST_F(AppLoggerTest, WarningsReachTheLogAndDebugMessagesDoNot)
{
    QString path;
    {
        AppLogger logger;
        path = logger.filePath();
        logger.installMessageHandler();
        qWarning("a warning %d", 7);
        qDebug("a debug line");
        qCritical("a critical line");
        appLog() << "direct " << 42;
        appLogEndl();
    }
    qWarning("after the logger is gone");  // the previous handler is back
    const QStringList lines = fileLines(path);
    // The four are the path line, the warning, the critical line and the direct one. The debug
    // line is missing, and so is the warning sent after the logger was destroyed.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(kLine.match(lines[1]).captured(1), "a warning 7");
    EXPECT_EQ(kLine.match(lines[2]).captured(1), "a critical line");
    EXPECT_EQ(kLine.match(lines[3]).captured(1), "direct 42");
}

// A write refused for a while (a full disk, here a file-size limit) loses
// only the lines of that while: the lines after it reach the file again.
TEST_F(AppLoggerTest, LinesAfterAFailedWriteReachTheFile)
{
    AppLogger logger;
    // The limit applies only while the callback runs, so the next writeLine() meets a disk that
    // accepts data again.
    onAFullDisk(16, [&] { logger.writeLine("while the disk is full"); });
    logger.writeLine("after");
    const QStringList lines = fileLines(logger.filePath());
    ASSERT_FALSE(lines.isEmpty());
    // Only the last line is compared, because how much of the refused line got into the file does
    // not matter here.
    EXPECT_EQ(kLine.match(lines.last()).captured(1), "after");
}

// A line written before any logger exists makes one on demand; the program's
// own logger then takes over and frees it (the leak check of the sanitizer
// run sees a logger left behind), and later lines reach the new file.
TEST_F(AppLoggerTest, LoggerMadeOnDemandGivesWayToTheProgramsOwn)
{
    appLog() << "before any logger";
    appLogEndl();
    ASSERT_NE(AppLogger::global(), nullptr);
    {
        AppLogger logger;
        // The logger made on demand is replaced as soon as another is constructed, without any
        // call to hand over.
        EXPECT_EQ(AppLogger::global(), &logger);
        appLog() << "after";
        appLogEndl();
        const QStringList lines = fileLines(logger.filePath());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" after")));
    }
    // The earlier logger does not come back when the program's own one ends; the global pointer is
    // empty again.
    EXPECT_EQ(AppLogger::global(), nullptr);
}

TEST_F(AppLoggerTest, ForeignOrLinkedFoldersAreRefused)
{
    QTemporaryDir elsewhere;
    // Puts a link where the log folder should be. Its target is a normal writable folder of the
    // same user, so the link itself is the reason for the refusal.
    ASSERT_TRUE(QFile::link(elsewhere.path(), logDirectory().absolutePath()));
    EXPECT_FALSE(ensurePrivateLogDirectory());
    AppLogger logger;
    EXPECT_TRUE(logger.filePath().isEmpty());
    // Without a file the logger must still accept lines and drop them; the check below shows that
    // nothing was written through the link.
    logger.writeLine("goes nowhere");
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AppLoggerTest, RefusedFolderDiscardsLinesWithoutWarnings)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), logDirectory().absolutePath()));
    // Starts before the logger is made, so that a warning from its constructor would be caught as
    // well as one from writing.
    WarningCapture capture;
    {
        AppLogger logger;
        logger.writeLine("goes nowhere");
        appLog() << "nor does " << 7;
        appLogEndl();
        EXPECT_TRUE(logger.filePath().isEmpty());
    }
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join('\n').toStdString();
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AppLoggerTest, WideFolderModeIsTightened)
{
    // The folder is made ahead of the logger code and then opened to everyone with chmod, because
    // the mode mkpath() gives depends on the process's umask.
    ASSERT_TRUE(QDir().mkpath(logDirectory().absolutePath()));
    ::chmod(QFile::encodeName(logDirectory().absolutePath()).constData(), 0777);
    // A folder of the user's own with too wide a mode is corrected and accepted, unlike a link,
    // which is refused.
    EXPECT_TRUE(ensurePrivateLogDirectory());
    struct stat st;
    ::lstat(QFile::encodeName(logDirectory().absolutePath()).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AppLoggerTest, OldLogsAreRemovedOldestFirstUntilAYoungOne)
{
    QDir folder(temp_.path());
    // Only two minutes separate this moment from `seventh`, but a midnight lies between them.
    // Counted from 1 March, 23:59, one is seven midnights away and the other six, which shows that
    // days are counted by date and not by hours.
    const QDateTime eighth(QDate(2026, 3, 8), QTime(0, 1));
    const QDateTime seventh(QDate(2026, 3, 7), QTime(23, 59));
    const QDateTime first(QDate(2026, 3, 1), QTime(23, 59));
    // name -> (modification order, creation time)
    struct File {
        const char* name;
        int order;
        QDateTime created;
    };
    const std::vector<File> files = {
        {"2026.03.01_a.txt", 1, first},
        {"2026.03.02_b.txt", 2, first.addDays(1)},
        {"2026.03.05_c.txt", 3, first.addDays(4)},
        {"2026.02.01_d.txt", 4, first.addDays(-30)},  // old, but after a young one
        {"notes.txt", 0, first.addDays(-30)},
    };
    auto create = [&] {
        for (const File& f : files) {
            QFile file(folder.filePath(f.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush();
            // Set after the flush, since a later write would change the modification time again.
            // The orders 0 to 4 become steps of one minute, which fixes the sequence of the walk.
            file.setFileTime(first.addSecs(f.order * 60), QFileDevice::FileModificationTime);
        }
    };
    // The creation time comes from the table by file name, because a test cannot set the real one.
    // A name that is not listed gives an invalid date.
    auto createdOf = [&](const QFileInfo& info) {
        for (const File& f : files)
            if (info.fileName() == f.name)
                return f.created;
        return QDateTime();
    };
    create();
    AppLogger::removeOldLogs(folder, seventh, createdOf);
    EXPECT_TRUE(folder.exists("2026.03.01_a.txt"));  // 6 midnights: kept, and the walk stops

    AppLogger::removeOldLogs(folder, eighth, createdOf);
    EXPECT_FALSE(folder.exists("2026.03.01_a.txt"));  // 7 midnights
    // Created on 2 March, this file is six midnights old and ends the walk. The file d behind it
    // is therefore kept although it dates from January.
    EXPECT_TRUE(folder.exists("2026.03.02_b.txt"));
    EXPECT_TRUE(folder.exists("2026.02.01_d.txt"));
    // As old as d and first in modification order, yet kept: its name does not look like a log's,
    // so it is neither removed nor able to stop the walk.
    EXPECT_TRUE(folder.exists("notes.txt"));
}

TEST_F(AppLoggerTest, LinesFromSeveralThreadsStayWhole)
{
    AppLogger logger;
    logger.installMessageHandler();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop goes on changing t while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // Odd lines use the stream and even ones the message handler, so both ways into
                // the file compete with each other and not only with themselves.
                if (i % 2) {
                    appLog() << "thread " << t << " line " << i;
                    appLogEndl();
                } else {
                    qWarning("thread %d line %d", t, i);
                }
            }
        });
    }
    // All threads must be done before the file is read, or lines would still be missing.
    for (std::thread& thread : threads)
        thread.join();
    const QStringList lines = fileLines(logger.filePath());
    // Four threads with 200 lines each, plus the path line at the top.
    ASSERT_EQ(lines.size(), 801);
    const QRegularExpression whole("^thread \\d line \\d+$");
    // Starts behind the path line. Two lines run together would fail the pattern; the order
    // between the threads is left open.
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(whole.match(kLine.match(lines[i]).captured(1)).hasMatch()) << lines[i].toStdString();
}

}  // namespace
