// Test-only switch of ContainerImageCheck: sees each member of an icon file
// as the checks look at it, so a test can tell a member read in place from
// one copied out of the file (a copy per entry made the checks cost the
// square of the file).
#ifndef ORVANE_CONTAINERIMAGECHECKTESTING_H
#define ORVANE_CONTAINERIMAGECHECKTESTING_H

#include <QByteArray>

#include <functional>

namespace containerimagechecktesting {

// Runs on the checking thread; an empty function removes it.
void setMemberSeen(std::function<void(const QByteArray& member)> hook);
// What the checks run (empty unless a test has set one).
const std::function<void(const QByteArray& member)>& memberSeen();

}  // namespace containerimagechecktesting

#endif
