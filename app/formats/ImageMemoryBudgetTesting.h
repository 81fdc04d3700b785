// Test-only switch of ImageMemoryBudget: the physical memory its rule is
// based on, so a test can show the refusal with a small image.
#ifndef ORVANE_IMAGEMEMORYBUDGETTESTING_H
#define ORVANE_IMAGEMEMORYBUDGETTESTING_H

#include <QtGlobal>

namespace imagememorybudgettesting {

// bytes > 0 replaces the system's figure; 0 restores it. Any thread.
void setPhysicalMemory(qint64 bytes);
// The figure set, or 0 for the system's (what the budget reads).
qint64 physicalMemory();

}  // namespace imagememorybudgettesting

#endif
