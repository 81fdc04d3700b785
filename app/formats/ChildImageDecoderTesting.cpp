/*
 * Keeps the two test overrides in function-local atomics that start at 0, which the decoder takes
 * as no override.
 */
#include "formats/ChildImageDecoderTesting.h"

#include <atomic>

namespace {

// Read by decodes on their workers.
std::atomic<int>& wallDeadlineSet()
{
    static std::atomic<int> milliseconds{0};
    return milliseconds;
}

std::atomic<qint64>& addressSpaceSet()
{
    static std::atomic<qint64> bytes{0};
    return bytes;
}

}  // namespace

void childimagedecodertesting::setWallDeadline(int milliseconds)
{
    // A negative figure is stored as 0, so it restores the program's deadline too.
    wallDeadlineSet() = milliseconds > 0 ? milliseconds : 0;
}

void childimagedecodertesting::setAddressSpace(qint64 bytes)
{
    addressSpaceSet() = bytes > 0 ? bytes : 0;
}

int childimagedecodertesting::wallDeadline()
{
    return wallDeadlineSet();
}

qint64 childimagedecodertesting::addressSpace()
{
    return addressSpaceSet();
}
