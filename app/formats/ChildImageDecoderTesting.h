// Test-only switches of ChildImageDecoder: a shorter wall deadline, so that
// a test of many slow files does not wait the program's own for each, and a
// smaller address space for the child, so that a decode runs out of it.
// The program never sets them: until a test does, each is the constant of
// ChildImageDecoder named beside it. Any thread.
#ifndef ORVANE_CHILDIMAGEDECODERTESTING_H
#define ORVANE_CHILDIMAGEDECODERTESTING_H

#include <QtGlobal>

namespace childimagedecodertesting {

// The wall deadline of the decodes started from now on (WallDeadlineMs);
// zero restores it.
void setWallDeadline(int milliseconds);
// The child's address space (the memory rule's share plus
// ProgramAddressSpace); zero restores it.
void setAddressSpace(qint64 bytes);

// The figures set, or 0 for the program's own (what the decoder reads).
int wallDeadline();
qint64 addressSpace();

}  // namespace childimagedecodertesting

#endif
