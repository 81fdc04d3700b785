/*
 * Keeps the two time limits and the drop budget in one process-wide struct that the setters
 * overwrite and the getters read, starting from the constants of NetworkImageGetter and
 * ImageReceiver.
 */
#include "files/ImageFetchTesting.h"

#include "files/ImageReceiver.h"
#include "files/NetworkImageGetter.h"

namespace {

struct Switches {
    int stallMilliseconds = NetworkImageGetter::kStallMilliseconds;
    int deadlineMilliseconds = NetworkImageGetter::kDeadlineMilliseconds;
    qint64 dropByteLimit = ImageReceiver::kMaxDropBytes;
};

// Built on the first call, so the limits are ready whichever function is called first, and kept
// until the process ends.
Switches& switches()
{
    static Switches set;
    return set;
}

}  // namespace

void imagefetchtesting::setStallTimeout(int milliseconds)
{
    switches().stallMilliseconds = milliseconds;
}

void imagefetchtesting::setDeadline(int milliseconds)
{
    switches().deadlineMilliseconds = milliseconds;
}

void imagefetchtesting::setDropByteLimit(qint64 bytes)
{
    switches().dropByteLimit = bytes;
}

int imagefetchtesting::stallMilliseconds()
{
    return switches().stallMilliseconds;
}

int imagefetchtesting::deadlineMilliseconds()
{
    return switches().deadlineMilliseconds;
}

qint64 imagefetchtesting::dropByteLimit()
{
    return switches().dropByteLimit;
}
