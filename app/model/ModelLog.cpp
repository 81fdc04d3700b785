/*
 * Routes log lines through one process-wide atomic function pointer.
 */
#include "model/ModelLog.h"

#include <QDebug>

#include <atomic>

namespace {

std::atomic<ModelLogSink> g_sink{nullptr};

}  // namespace

void setModelLogSink(ModelLogSink sink)
{
    g_sink.store(sink);
}

void modelLog(const QString& line)
{
    // Loaded once, so a concurrent reset cannot null it between test and call.
    if (ModelLogSink sink = g_sink.load())
        sink(line);
    else
        qInfo().noquote() << line;
}
