/*
 * Turns a worker's stage and percent into one overall figure, and lets other threads block until
 * it ends.
 */
#include "files/FileLoad.h"

void FileLoad::enter(Stage next)
{
    percent.store(0, std::memory_order_relaxed);
    stage.store(next, std::memory_order_relaxed);
}

int FileLoad::overallPercent() const
{
    const int p = percent.load(std::memory_order_relaxed);
    if (!staged)
        return p;
    switch (stage.load(std::memory_order_relaxed)) {
    case Decoding: return p * 55 / 100;
    // Halfway through copying: 55 + 50 * 30 / 100 = 70.
    case Copying: return 55 + p * 30 / 100;
    default: return 85 + p * 15 / 100;
    }
}

void FileLoad::finish()
{
    std::lock_guard<std::mutex> hold(lock);
    done = true;
    ended.notify_all();
}

void FileLoad::waitUntilDone()
{
    std::unique_lock<std::mutex> hold(lock);
    // Testing done lets a wait begun after finish() return at once.
    ended.wait(hold, [this] { return done; });
}
