// The log lines written while it lives, without their time prefix: reads
// the program's log file from where it ended at construction.
#ifndef ORVANE_LOGTAIL_H
#define ORVANE_LOGTAIL_H

#include "QtPrinters.h"
#include "product/AppLogger.h"

#include <QFile>
#include <QStringList>

#include <string>

class LogTail {
public:
    LogTail()
    {
        appLog() << "-- log tail";  // makes sure the log exists
        appLogEndl();
        path_ = AppLogger::global() ? AppLogger::global()->filePath() : QString();
        start_ = QFile(path_).size();
    }

    QStringList lines() const
    {
        QFile file(path_);
        QStringList out;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start_))
            return out;
        const QStringList raw = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : raw)
            out.append(line.mid(13).trimmed());  // "hh:mm:ss.zzz "
        return out;
    }

    bool contains(const QString& line) const { return lines().contains(line); }
    // All lines, for a failure message.
    std::string dump() const { return lines().join(QLatin1Char('\n')).toStdString(); }

private:
    QString path_;
    qint64 start_ = 0;
};

#endif
