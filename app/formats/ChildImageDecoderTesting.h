// Test-only switches of ChildImageDecoder: a shorter wall deadline, so that
// a test of many slow files does not wait the program's own for each, and a
// smaller address space for the child, so that a decode runs out of it.
// Zero restores the program's own. Any thread.
#ifndef ORVANE_CHILDIMAGEDECODERTESTING_H
#define ORVANE_CHILDIMAGEDECODERTESTING_H

#include <QtGlobal>

namespace childimagedecodertesting {

void setWallDeadline(int milliseconds);
void setAddressSpace(qint64 bytes);

}  // namespace childimagedecodertesting

#endif
