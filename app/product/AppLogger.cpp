#include "product/AppLogger.h"

#include "product/LogPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>

namespace {

QMutex& logMutex()
{
    static QMutex mutex(QMutex::Recursive);
    return mutex;
}

AppLogger* g_logger = nullptr;
// A logger made on demand for lines written before any logger existed; the
// first logger made on purpose replaces and frees it.
AppLogger* g_onDemandLogger = nullptr;

QString nullDevicePath()
{
    return QStringLiteral("/dev/null");
}

// Lines started with appLog() gather here, one buffer per thread, and reach
// the file as one write in appLogEndl(), so threads never interleave.
struct PendingLine {
    QString text;
    QTextStream stream{&text};
};

PendingLine& pendingLine()
{
    thread_local PendingLine line;
    return line;
}

AppLogger* globalOrCreate()
{
    QMutexLocker lock(&logMutex());
    if (!g_logger)
        g_onDemandLogger = new AppLogger;  // registers itself
    return g_logger;
}

}  // namespace

AppLogger::AppLogger()
{
    {
        QMutexLocker lock(&logMutex());
        AppLogger* replaced = g_onDemandLogger;
        g_onDemandLogger = nullptr;
        g_logger = this;
        delete replaced;
    }
    if (!ensurePrivateLogDirectory()) {
        // No log this run: the stream writes to the null device, so that
        // lines vanish instead of raising a "no device" warning each.
        file_ = openLogFile(QString());
        if (file_)
            setDevice(file_);
        return;
    }
    removeOldLogs(logDirectory(), startTime());
    const QString path = logBasePath() + QStringLiteral(".txt");
    file_ = openLogFile(path);
    if (file_) {
        setDevice(file_);
        writeLine(path.toUtf8());
    } else {
        const QString why = QStringLiteral("Failed to open file %1").arg(path);
        memory_ = new QString(why);
        setString(memory_, QIODevice::Append);
        qWarning("Could not establish logger: %s", why.toUtf8().constData());
    }
}

AppLogger::~AppLogger()
{
    QMutexLocker lock(&logMutex());
    if (handlerInstalled_)
        qInstallMessageHandler(previousHandler_);
    flush();
    setDevice(nullptr);
    delete file_;
    file_ = nullptr;
    delete memory_;
    memory_ = nullptr;
    if (g_logger == this)
        g_logger = nullptr;
}

AppLogger* AppLogger::global()
{
    QMutexLocker lock(&logMutex());
    return g_logger;
}

QString AppLogger::filePath() const
{
    return file_ && file_->fileName() != nullDevicePath() ? file_->fileName() : QString();
}

void AppLogger::writeLine(const QByteArray& utf8Text)
{
    QMutexLocker lock(&logMutex());
    writeLineLocked(utf8Text);
}

void AppLogger::writeLineLocked(const QByteArray& utf8Text)
{
    *this << logTimePrefix() << QString::fromUtf8(utf8Text) << '\n';
    flush();
    // A refused write (a full disk) would leave the stream failed and the
    // line pending for good: drop it, so the lines after the disk clears
    // reach the file.
    if (status() != QTextStream::Ok) {
        if (file_) {
            file_->close();
            file_->open(QIODevice::Append | QIODevice::Text);
        }
        setDevice(file_);
        resetStatus();
    }
}

void AppLogger::setRouting(QtMsgType type, bool toLog, bool toStandardError)
{
    QMutexLocker lock(&logMutex());
    logMap_[type] = toLog;
    stderrMap_[type] = toStandardError;
}

void AppLogger::installMessageHandler()
{
    setRouting(QtDebugMsg, false, false);
    setRouting(QtInfoMsg, false, false);
    setRouting(QtWarningMsg, true, false);
    setRouting(QtCriticalMsg, true, false);
    setRouting(QtFatalMsg, true, false);
    QMutexLocker lock(&logMutex());
    QtMessageHandler previous = qInstallMessageHandler(appMessageHandler);
    if (!handlerInstalled_) {
        previousHandler_ = previous;
        handlerInstalled_ = true;
    }
}

void AppLogger::dispatch(QtMsgType type, const QByteArray& utf8Text)
{
    {
        QMutexLocker lock(&logMutex());
        if (stderrMap_.value(type, false)) {
            std::fputs(utf8Text.constData(), stderr);
            std::fputc('\n', stderr);
        }
        if (logMap_.value(type, false))
            writeLineLocked(utf8Text);
    }
    if (type == QtFatalMsg)
        std::abort();
}

void AppLogger::removeOldLogs(const QDir& folder, const QDateTime& now,
                              std::function<QDateTime(const QFileInfo&)> created)
{
    if (!created) {
        created = [](const QFileInfo& info) {
            const QDateTime birth = info.birthTime();
            return birth.isValid() ? birth : info.lastModified();
        };
    }
    const QFileInfoList files = folder.entryInfoList(
        QStringList{QStringLiteral("20*%1").arg(QStringLiteral(".txt"))},
        QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        if (created(info).daysTo(now) < 7)
            break;
        QFile::remove(info.absoluteFilePath());
    }
}

QFile* AppLogger::openLogFile(const QString& path)
{
    auto* file = new QFile(path);
    if (!path.isEmpty() && file->open(QIODevice::Append | QIODevice::Text))
        return file;
    // Not in append mode: the null device cannot seek to its end.
    file->setFileName(nullDevicePath());
    if (file->open(QIODevice::WriteOnly | QIODevice::Text))
        return file;
    delete file;
    return nullptr;
}

QTextStream& appLog()
{
    PendingLine& line = pendingLine();
    line.stream.flush();
    line.text.clear();
    return line.stream;
}

void appLogEndl()
{
    PendingLine& line = pendingLine();
    line.stream.flush();
    const QByteArray text = line.text.toUtf8();
    line.text.clear();
    // Held across the write: a logger made meanwhile may free the one found.
    QMutexLocker lock(&logMutex());
    globalOrCreate()->writeLine(text);
}

void appMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Held across dispatch so the logger cannot be destroyed meanwhile.
    QMutexLocker lock(&logMutex());
    if (g_logger)
        g_logger->dispatch(type, message.toUtf8());
}
