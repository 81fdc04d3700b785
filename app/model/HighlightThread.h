// A background run that marks, in a one-bit overlay of the working image,
// the pixels of a region whose status passes a filter and whose colour is
// selected: 1 for those, 0 for every other visited pixel. Set1DThread
// selects by one channel's value, Set2DThread by a pair of values.
//
// Threads: the status array (main thread) fills the set, calls launch(),
// and stops a run with stop() (abort flag, then wait) before it touches the
// overlay, the set or the inputs again; run() is the only code on the
// thread. The abort flag is the only datum both sides touch while a run
// lives. The source picture and the statuses are the launcher's shallow
// copies: the main thread may replace its own images meanwhile, the shared
// pixels stay alive and unchanged. The status array hands over its display
// copy of the statuses, not the engine's buffer, so the run never reads
// pixels the engine is writing.
#ifndef ORVANE_HIGHLIGHTTHREAD_H
#define ORVANE_HIGHLIGHTTHREAD_H

#include <QImage>
#include <QRect>
#include <QThread>

#include <atomic>
#include <climits>

#include "model/MaskPixelIterator.h"
#include "zembra.h"

class HighlightThread : public QThread {
public:
    // Thrown inside run() to leave it when the abort flag is seen.
    struct AbortException {};

    HighlightThread();
    // Stops a run first.
    ~HighlightThread() override;

    // Main thread, with the thread idle. overlay: a Format_Mono image that
    // nobody else reads or writes until the run has finished; source: the
    // working picture (any format); statuses: 8-bit indexes (status bytes)
    // of the same size; mask: the patch's mask (indexes, 0 outside) placed at
    // the region's top-left corner, or null. The region is clipped to the
    // overlay. Starts at low priority.
    void launch(QImage* overlay, const QImage* source, const QImage* statuses, const QImage* mask,
                const QRect& region, ZeStatus filter);
    void abort() { abort_.store(true, std::memory_order_relaxed); }
    // Main thread: waits for the run to end; afterwards everything the run
    // wrote is visible. False on time-out.
    bool join(unsigned long milliseconds = ULONG_MAX);
    // Main thread: abort and join.
    void stop();
    // Main thread, once finished: whether the last run visited its whole
    // region (false after an abort, true for a selection that processes
    // nothing).
    bool completed() const { return completed_; }

protected:
    // The walk over the region; selected(rgb) tells whether a colour is
    // selected. Instantiated once per channel (pair) so the test is inline.
    template <typename Selected>
    void visit(Selected selected);
    // Run's frame: calls body, catches the abort, drops the mask copy.
    template <typename Body>
    void guarded(Body body);

private:
    ZeStatus filter_ = 0;
    QImage* overlay_ = nullptr;
    QImage source_;
    QImage statuses_;
    QImage mask_;
    QRect region_;
    QPoint maskOrigin_;
    std::atomic<bool> abort_{false};
    // Released by launch() before the start and by the run at its end,
    // acquired on the other side: the hand-over in both directions is
    // ordered by our own atomics (the toolkit's start and wait are too, but
    // the thread checker cannot see into the toolkit's library).
    std::atomic<int> handOver_{0};
    bool completed_ = false;
};

template <typename Selected>
void HighlightThread::visit(Selected selected)
{
    const QImage source = (source_.format() == QImage::Format_RGBA8888 || source_.format() == QImage::Format_RGBX8888)
                              ? source_
                              : source_.convertToFormat(QImage::Format_RGBA8888);
    // Bits, not scanLine(): the overlay is the launcher's unshared image.
    uchar* bits = overlay_->bits();
    const qsizetype stride = overlay_->bytesPerLine();
    for (MaskPixelIterator it(region_, mask_.isNull() ? nullptr : &mask_, maskOrigin_); !it.atEnd(); it.next()) {
        if (abort_.load(std::memory_order_relaxed))
            throw AbortException();
        const int x = it.x(), y = it.y();
        const ZeStatus status = statuses_.constScanLine(y)[x];
        bool on = false;
        if (status & filter_) {
            const uchar* p = source.constScanLine(y) + 4 * x;
            on = selected((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | unsigned(p[2]));
        }
        uchar& byte = bits[y * stride + (x >> 3)];
        const uchar bit = uchar(0x80u >> (x & 7));
        byte = on ? uchar(byte | bit) : uchar(byte & ~bit);
    }
}

template <typename Body>
void HighlightThread::guarded(Body body)
{
    handOver_.load(std::memory_order_acquire);
    completed_ = false;
    try {
        if (!region_.isNull()) {
            body();
        }
        completed_ = true;
    } catch (const AbortException&) {
    }
    mask_ = QImage();
    handOver_.store(2, std::memory_order_release);
}

#endif
