/*
 * Hands out row bands of a rectangle one at a time, from the first row down, under a mutex. After
 * init, workers call next until it returns a default RowBand, which also happens once the
 * dispenser is cancelled or failed.
 */
#include "classification/RowBandDispenser.h"

#include <boost/thread/lock_guard.hpp>

#include <algorithm>

namespace classification {

using ostrel::utility::Point;

RowBandDispenser::RowBandDispenser()
    : next_(0, 0), last_(-1, -1), first_(0, 0), cancelled_(false), failed_(false) {}

void RowBandDispenser::init(const Point& first, const Point& last, ostrel::utility::ProgressRange range) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    next_ = first;
    first_ = first;
    last_ = last;
    range_ = range;
    cancelled_ = false;
    failed_ = false;
}

RowBand RowBandDispenser::next() {
    if (cancelled_ || failed_) return RowBand();
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (next_[0] > last_[0]) return RowBand();
    const float f = last_[0] == first_[0] ? 0.0f : float(last_[0] - next_[0]) / float(last_[0] - first_[0]);
    const Point lower = next_;
    next_[0] += kStep;
    // The band's second corner lies on the row where the next band starts, or on the last row.
    // With rows 0 to 100, a band starting at 40 reports 0.4.
    const RowBand band(lower, Point(std::min(next_[0], last_[0]), last_[1]));
    if (range_.ui) range_.report(1.0f - f);
    return band;
}

void RowBandDispenser::check() {
    if (cancelled_ || failed_) return;
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (range_.ui) range_.check();
}

}  // namespace classification
