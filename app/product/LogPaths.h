// Where this run's log file and crash dump live.
//
// The folder is private to the user: on a shared machine the temporary
// folder is world-writable, so another user could otherwise plant a symbolic
// link or read our logs. Every function is safe to call from any thread.
#ifndef ORVANE_LOGPATHS_H
#define ORVANE_LOGPATHS_H

#include <QDateTime>
#include <QDir>
#include <QString>

// Local date and time of the first call of any function here; never changes.
QDateTime startTime();

// The per-user log folder below the temporary folder ("Orvane3-<uid>").
// Not created here.
QDir logDirectory();

// Creates the log folder (mode 0700) when missing and checks that it is a
// real folder owned by this user, tightening its mode when it is wider.
// Returns false when the folder cannot be used safely.
bool ensurePrivateLogDirectory();

// logDirectory + "/" + startTime as "yyyy.MM.dd_hh.mm.ss.zzz".
QString logBasePath();

// logBasePath + ".dmp".
QString dumpFilePath();

// The current local time as "hh:mm:ss.zzz " (trailing blank).
QString logTimePrefix();

#endif
