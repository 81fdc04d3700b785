// Hands out bands of rows of the analysis box to the gradient workers, from
// the first row downwards, and reports the share of rows handed out.
#ifndef ZEMBRA_CLASSIFICATION_ROWBANDDISPENSER_H
#define ZEMBRA_CLASSIFICATION_ROWBANDDISPENSER_H

#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <boost/thread/mutex.hpp>

#include <atomic>

namespace classification {

// A band of positions: rows lower[0] .. upper[0] - 1, columns
// lower[1] .. upper[1] - 1. The dispenser's end item is the empty band
// (0, 0) .. (-1, -1).
struct RowBand {
    ostrel::utility::Point lower;
    ostrel::utility::Point upper;

    RowBand() : lower(0, 0), upper(-1, -1) {}
    RowBand(const ostrel::utility::Point& lo, const ostrel::utility::Point& hi) : lower(lo), upper(hi) {}
    bool isEnd() const { return lower[0] == upper[0] + 1 && lower[1] == upper[1] + 1; }
};

// Every method but init() may be called from any thread. Lives in the
// segmentation; the last state stays until the next init().
class RowBandDispenser {
public:
    typedef RowBand Item;
    static const int kStep = 64;

    RowBandDispenser();

    // Calling thread, before any worker exists: bands start at first[0] and
    // cover the positions up to (last[0] - 1, last[1] - 1); flags cleared.
    void init(const ostrel::utility::Point& first, const ostrel::utility::Point& last,
              ostrel::utility::ProgressRange range);

    // The next band, or the end item when none is left or a flag is set.
    // Reports the share of rows handed out so far through the range (under
    // the mutex, so one thread at a time uses the progress object); a cancel
    // raised by that report leaves here after the band was taken.
    RowBand next();
    static bool isEnd(const RowBand& b) { return b.isEnd(); }
    // A report at the last share handed out, from a worker inside its band
    // (under the mutex as well); a cancel raised there leaves the worker.
    void check();

    void setCancelled() { cancelled_ = true; }
    void setFailed() { failed_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isFailed() const { return failed_; }

private:
    boost::mutex mutex_;
    ostrel::utility::Point next_;
    ostrel::utility::Point last_;
    ostrel::utility::Point first_;
    ostrel::utility::ProgressRange range_;
    std::atomic<bool> cancelled_;
    std::atomic<bool> failed_;

    RowBandDispenser(const RowBandDispenser&) = delete;
    RowBandDispenser& operator=(const RowBandDispenser&) = delete;
};

}  // namespace classification

#endif
