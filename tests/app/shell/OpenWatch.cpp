/*
 * Puts its own open and openat in front of the C library's and tallies the calls whose path is
 * being watched, in total and for the watching thread. A call passes through note() and then goes
 * on to the real function. OpenWatch's constructor publishes a Watched record through g_watched
 * and its destructor withdraws it, so the counters can be read only in between. g_lock keeps that
 * record alive while note() uses it.
 */
#include "OpenWatch.h"

#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

struct Watched {
    std::vector<QByteArray> paths;
    std::thread::id watcher;
    std::atomic<int> onWatcher{0};
    std::atomic<int> anywhere{0};
};

std::mutex g_lock;
std::atomic<Watched*> g_watched{nullptr};

void note(const char* path)
{
    // Without a watch, an open returns here and never takes the lock.
    if (!path || !g_watched.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(g_lock);
    // Read again under the lock, because the watch may have ended since the first check.
    Watched* watched = g_watched.load();
    if (!watched)
        return;
    for (const QByteArray& one : watched->paths) {
        // Paths are compared byte for byte, so a relative spelling of a watched absolute path is
        // not counted.
        if (std::strcmp(path, one.constData()) == 0) {
            ++watched->anywhere;
            if (std::this_thread::get_id() == watched->watcher)
                ++watched->onWatcher;
        }
    }
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Counts the call, and gives the C library's own function of that name.
template <typename Fn>
Fn counted(const char* name, const char* path)
{
    note(path);
    // RTLD_NEXT skips this program's own definition; a plain lookup could find it again and
    // recurse without end.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : mode_t(0);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return counted<OpenFn>("open", path)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return counted<OpenAtFn>("openat", path)(dir, path, flags, mode);
}

// On this 64-bit system the 64 forms are the same calls.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

}  // extern "C"

OpenWatch::OpenWatch(const QStringList& paths)
{
    auto* watched = new Watched;
    for (const QString& path : paths)
        watched->paths.push_back(QFile::encodeName(path));
    watched->watcher = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(g_lock);
    g_watched.store(watched);
}

OpenWatch::~OpenWatch()
{
    std::lock_guard<std::mutex> hold(g_lock);
    delete g_watched.exchange(nullptr);
}

int OpenWatch::onWatchingThread() const
{
    return g_watched.load()->onWatcher.load();
}

int OpenWatch::anywhere() const
{
    return g_watched.load()->anywhere.load();
}
