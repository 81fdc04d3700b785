// Sees every open() of chosen files by this process, whoever calls it (our
// code, the toolkit's readers, libraries): the test program's own open,
// open64, openat and openat64 stand in front of the C library's and count
// the calls whose path is a watched one, by thread, before passing them on.
// A watch covers the opens made while it exists; one watch at a time.
#ifndef ORVANE_TESTS_OPENWATCH_H
#define ORVANE_TESTS_OPENWATCH_H

#include <QString>
#include <QStringList>

#include <thread>

class OpenWatch {
public:
    explicit OpenWatch(const QStringList& paths);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Opens of a watched path on the thread that made the watch.
    int onWatchingThread() const;
    // Opens of a watched path on any thread.
    int anywhere() const;
};

#endif
