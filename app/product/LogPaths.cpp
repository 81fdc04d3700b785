/*
 * Builds the log and dump paths from the per-user folder and one start time held in a static
 * local, so both files of a run share a base name.
 */
#include "product/LogPaths.h"

#include <QFile>
#include <mutex>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QDateTime startTime()
{
    static const QDateTime start = QDateTime::currentDateTime();
    return start;
}

QDir logDirectory()
{
    // Called only to fix the start time, whichever function runs first.
    startTime();
    QString tmp = QDir(QDir::tempPath()).canonicalPath();
    if (tmp.isEmpty())
        tmp = QDir::tempPath();
    return QDir(tmp + QStringLiteral("/Orvane3-") + QString::number(static_cast<qulonglong>(::getuid())));
}

bool ensurePrivateLogDirectory()
{
    const QByteArray path = QFile::encodeName(logDirectory().absolutePath());
    // An existing entry of whatever kind passes here; the lstat() checks below decide whether it
    // is a folder of this user.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat: a symbolic link planted in place of the folder is refused, not followed.
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString logBasePath()
{
    return logDirectory().absoluteFilePath(startTime().toString(QStringLiteral("yyyy.MM.dd_hh.mm.ss.zzz")));
}

QString dumpFilePath()
{
    return logBasePath() + QStringLiteral(".dmp");
}

QString logTimePrefix()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz "));
}
