// The program's log: one text file per run in the private log folder.
//
// Thread use: the logger is built and destroyed on the main thread; lines
// may be written from any thread (the toolkit's message handler runs on the
// thread that emits a message), and every write is serialised.
#ifndef ORVANE_APPLOGGER_H
#define ORVANE_APPLOGGER_H

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

#include <functional>

class QDir;
class QFile;

class AppLogger : public QTextStream {
public:
    // Opens (appends to) logBasePath() + ".txt" after removing logs older than
    // seven days, and becomes the global log stream. Without a usable folder
    // the logger writes to the null device: everything is discarded quietly.
    AppLogger();
    // Restores the previous message handler and closes the file.
    ~AppLogger() override;

    // Writes time prefix + text + end of line in one call; any thread.
    void writeLine(const QByteArray& utf8Text);

    // Routes a toolkit message by the two maps; a fatal message aborts.
    void dispatch(QtMsgType type, const QByteArray& utf8Text);

    // Installs the program's routing (warnings, criticals and fatals to the
    // log, nothing to standard error) and appMessageHandler.
    void installMessageHandler();

    void setRouting(QtMsgType type, bool toLog, bool toStandardError);

    // The file written to, empty when none.
    QString filePath() const;

    // The global log stream, or null.
    static AppLogger* global();

    // Deletes "20*.txt" files of the folder, oldest modification first, whose
    // creation lies 7 or more midnights before now; the first younger file
    // ends the walk. created() defaults to the file's birth time (its
    // modification time where the file system keeps none).
    static void removeOldLogs(const QDir& folder, const QDateTime& now,
                              std::function<QDateTime(const QFileInfo&)> created = {});

    // Opens path for appending (an empty path opens nothing), falling back to
    // the null device; null when neither opens.
    static QFile* openLogFile(const QString& path);

private:
    void writeLineLocked(const QByteArray& utf8Text);

    QtMessageHandler previousHandler_ = nullptr;
    bool handlerInstalled_ = false;
    QMap<QtMsgType, bool> stderrMap_;
    QMap<QtMsgType, bool> logMap_;
    QFile* file_ = nullptr;
    QString* memory_ = nullptr;
};

// Starts a log line with the time prefix; the caller appends its text and
// ends the line with appLogEndl() on the same thread. Creates a heap logger
// when none exists.
QTextStream& appLog();
void appLogEndl();

// The toolkit message handler: passes the message to the global logger.
void appMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

#endif
