#include "model/HighlightThread.h"

HighlightThread::HighlightThread() = default;

HighlightThread::~HighlightThread()
{
    stop();
}

void HighlightThread::launch(QImage* overlay, const QImage* source, const QImage* statuses, const QImage* mask,
                             const QRect& region, ZeStatus filter)
{
    overlay_ = overlay;
    source_ = source ? *source : QImage();
    statuses_ = statuses ? *statuses : QImage();
    mask_ = (mask && !mask->isNull()) ? mask->convertToFormat(QImage::Format_Indexed8) : QImage();
    // Only the four basic statuses select: a pixel that is only protected or
    // on a forced edge is never highlighted.
    filter_ = ZeStatus(filter & (ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND));
    maskOrigin_ = region.topLeft();
    // Nothing outside the images is ever visited.
    QRect bounds = overlay ? overlay->rect() : QRect();
    bounds &= statuses_.rect();
    bounds &= source_.rect();
    region_ = region.isNull() ? region : (region & bounds);
    if (region_.isEmpty() && !region.isNull())
        region_ = QRect();
    abort_.store(false, std::memory_order_relaxed);
    handOver_.store(1, std::memory_order_release);
    start(QThread::LowPriority);
}

bool HighlightThread::join(unsigned long milliseconds)
{
    const bool ended = wait(milliseconds);
    if (ended)
        handOver_.load(std::memory_order_acquire);
    return ended;
}

void HighlightThread::stop()
{
    abort();
    join();
}
