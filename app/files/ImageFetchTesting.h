// Test-only switches of the fetches a dropped web address starts: their
// time limits and a drop's download budget, so that a test meets them in
// a second and a few megabytes. The program never sets them: until a test
// does, each is the constant named beside it. Main thread only.
#ifndef ORVANE_IMAGEFETCHTESTING_H
#define ORVANE_IMAGEFETCHTESTING_H

#include <QtGlobal>

namespace imagefetchtesting {

// The stall timeout and the deadline of the requests sent from now on
// (NetworkImageGetter::kStallMilliseconds and kDeadlineMilliseconds).
void setStallTimeout(int milliseconds);
void setDeadline(int milliseconds);

// The download budget of the drops received from now on
// (ImageReceiver::kMaxDropBytes).
void setDropByteLimit(qint64 bytes);

// What the getter and the receiver read.
int stallMilliseconds();
int deadlineMilliseconds();
qint64 dropByteLimit();

}  // namespace imagefetchtesting

#endif
