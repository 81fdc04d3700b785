// The document model's log lines. The model does not know the program's
// log file (that belongs to the shell): the shell points the sink at its
// log when it starts. Without a sink (tests that start no shell) a line
// goes to Qt's message handler at info level.
//
// Thread use: setModelLogSink on the main thread before any command
// thread runs; modelLog from any thread, so the sink must be thread-safe.
#ifndef ORVANE_MODELLOG_H
#define ORVANE_MODELLOG_H

#include <QString>

using ModelLogSink = void (*)(const QString& line);

// Replaces the sink; null restores the default.
void setModelLogSink(ModelLogSink sink);

// Writes one line through the sink.
void modelLog(const QString& line);

#endif
