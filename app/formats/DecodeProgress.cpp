/*
 * Keeps one sink pointer per thread; nested scopes each restore the pointer they replaced, and a
 * report stores a whole percentage held within 0 to 100.
 */
#include "formats/DecodeProgress.h"

namespace {

thread_local std::atomic<int>* t_percent = nullptr;

}  // namespace

DecodeProgress::Scope::Scope(std::atomic<int>* percent) : previous_(t_percent)
{
    t_percent = percent;
}

DecodeProgress::Scope::~Scope()
{
    t_percent = previous_;
}

void DecodeProgress::report(qint64 done, qint64 total)
{
    if (!t_percent || total <= 0)
        return;
    const qint64 percent = qBound<qint64>(0, done * 100 / total, 100);
    t_percent->store(int(percent), std::memory_order_relaxed);
}
