// One load of an image file, a drop's images or a project file, from the
// moment it is asked for until what it read is opened, refused or dropped:
// what it reads, the text of its busy state, whether that shows, its
// Cancel, its worker's progress and what the worker made. FileHandler
// keeps the loads in a queue: each worker reads only once the one before
// it has ended, so cancelled decodes never pile up.
//
// The window's thread makes a load, starts its worker and ends it; the
// worker writes its progress (atomics) and, under `lock`, its results, then
// marks it done. A cancelled load is ended on the window's thread at once
// and its worker left to stop on its own.
#ifndef ORVANE_FILELOAD_H
#define ORVANE_FILELOAD_H

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "formats/ProjectFile.h"
#include "model/OvSourceImage.h"

struct FileLoad {
    // What an image's worker does after the decode: the copies the document
    // keeps, then the working image, each told in the busy state.
    enum Stage { Decoding, Copying, Scaling };

    // Window's thread: what is read (a file's path, or how a drop's first
    // item is named) and the busy state's text.
    QString path;
    QString text;
    // An image's load: the bar covers the stages after the decode too.
    bool staged = false;
    // Its busy state shows (after a second, or at once in place of another's),
    // and the text it shows now.
    bool shown = false;
    QString shownText;
    // The open document's bytes by the memory rule's count, which an image
    // is decoded beside (ImageMemoryBudget::Beside).
    qint64 besideBytes = 0;
    // Runs once, on the window's thread, when the load ends: true when the
    // worker finished uncancelled.
    std::function<void(bool read)> then;

    // Both threads.
    std::atomic<bool> cancel{false};
    // The current stage's progress, 0 to 100, written by the worker.
    std::atomic<int> percent{0};
    std::atomic<int> stage{Decoding};
    // Set while the worker waits for a cancelled load before it to stop.
    std::atomic<bool> waiting{false};

    // The worker's results, under `lock`.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    DecodedImageFile decoded;
    DecodedImageFile cutout;
    // A drop's winner (DroppedImages::Winner).
    int winnerKind = 0;
    int winnerIndex = -1;
    bool opened = false;
    ProjectFile::Contents project;

    // Worker: the next stage begins.
    void enter(Stage next);
    // The whole load's progress: the decode up to 55 %, the copies to 85 %,
    // the working image the rest (about their shares of a 96 MP 16-bit
    // PNG's time: 8-10 s, 5-7 s and 2.5 s).
    int overallPercent() const;
    // Worker: marks the load done.
    void finish();
    // Any thread: blocks until the worker has marked it done.
    void waitUntilDone();
};

#endif
