/*
 * Keeps one process-wide atomic figure that a test sets and decoding threads read, where 0 means
 * none is set.
 */
#include "formats/ImageMemoryBudgetTesting.h"

#include <atomic>

namespace {

// Read by decodes on their workers.
std::atomic<qint64>& physicalMemorySet()
{
    static std::atomic<qint64> bytes{0};
    return bytes;
}

}  // namespace

void imagememorybudgettesting::setPhysicalMemory(qint64 bytes)
{
    physicalMemorySet() = bytes > 0 ? bytes : 0;
}

qint64 imagememorybudgettesting::physicalMemory()
{
    return physicalMemorySet();
}
