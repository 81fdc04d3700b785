/*
 * Holds one function object shared by the whole process, built on first use; the setter replaces
 * it and the getter lends it by reference.
 */
#include "formats/ContainerImageCheckTesting.h"

namespace {

std::function<void(const QByteArray&)>& memberSeenSet()
{
    static std::function<void(const QByteArray&)> hook;
    return hook;
}

}  // namespace

void containerimagechecktesting::setMemberSeen(std::function<void(const QByteArray& member)> hook)
{
    memberSeenSet() = std::move(hook);
}

const std::function<void(const QByteArray& member)>& containerimagechecktesting::memberSeen()
{
    return memberSeenSet();
}
