/*
 * Exercises shared memory objects from creation to use by another process. The tests map one
 * object twice and compare bytes, ask for sizes that must be refused, hand a descriptor from one
 * object to another, turn descriptor numbers into text and back, and let a shell look for the
 * inherited descriptor.
 */
#include "platform/ProcessStart.h"
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

TEST(SharedMemory, ViewsOfOneObjectShareTheirBytes)
{
    SharedMemory memory;
    ASSERT_TRUE(memory.create(10000));
    // 10000 is no multiple of the usual 4096-byte page, so this catches a size rounded up to whole
    // pages.
    EXPECT_EQ(memory.size(), 10000u);
    SharedMemoryView a(memory, 10000), b(memory, 10000);
    ASSERT_TRUE(a.isValid());
    ASSERT_TRUE(b.isValid());
    // A new object reads as zero up to its last byte, before anything is written.
    EXPECT_EQ(b.data()[9999], 0);
    a.data()[0] = 42;
    a.data()[9999] = 7;
    EXPECT_EQ(b.data()[0], 42);
    EXPECT_EQ(b.data()[9999], 7);
}

TEST(SharedMemory, RefusesEmptyObjectsAndViewsPastTheEnd)
{
    SharedMemory memory;
    EXPECT_FALSE(memory.create(0));
    EXPECT_EQ(memory.lastError(), EINVAL);
    EXPECT_FALSE(memory.isOpen());
    ASSERT_TRUE(memory.create(100));
    // A view beyond the object would fault when touched.
    SharedMemoryView tooLong(memory, 101);
    // One byte too many is enough for a refusal, even where it would still fall into the object's
    // last page.
    EXPECT_FALSE(tooLong.isValid());
    SharedMemory closed;
    SharedMemoryView none(closed, 10);
    EXPECT_FALSE(none.isValid());
}

TEST(SharedMemory, AdoptsOnlyOpenDescriptors)
{
    SharedMemory original;
    ASSERT_TRUE(original.create(64));
    // The duplicate is a descriptor of its own, so closing it leaves the original open.
    const int copy = ::dup(original.handle());
    SharedMemory adopted;
    ASSERT_TRUE(adopted.adopt(copy));
    EXPECT_EQ(adopted.size(), 64u);
    adopted.close();
    // close() has closed the adopted descriptor, so the same number now names nothing and must be
    // refused.
    EXPECT_FALSE(adopted.adopt(copy));
    EXPECT_FALSE(adopted.adopt(-1));
    EXPECT_FALSE(adopted.isOpen());
}

TEST(SharedMemory, HandleTextRoundTrips)
{
    // The text is the number in hexadecimal, upper case, padded to sixteen digits: 255 gives FF
    // after fourteen zeros.
    const std::pair<int, const char *> cases[] = {
        {0, "0000000000000000"}, {7, "0000000000000007"}, {255, "00000000000000FF"}, {4096, "0000000000001000"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SharedMemory::handleText(c.first), c.second);
        int fd = -1;
        ASSERT_TRUE(SharedMemory::parseHandleText(c.second, &fd));
        EXPECT_EQ(fd, c.first);
    }
}

TEST(SharedMemory, HandleTextRejectsWhatIsNoDescriptor)
{
    // Signs, spaces, prefixes and a seventeenth digit are refused. 80000000 is 2147483648, one
    // more than an int holds, and sixteen Fs must not turn into -1.
    const char *bad[] = {"", "G", "-1", " 7", "7 ", "0x7", "00000000000000001", "80000000", "FFFFFFFFFFFFFFFF"};
    for (const char *text : bad) {
        // The odd start value shows that a failed parse leaves the caller's variable alone.
        int fd = -5;
        EXPECT_FALSE(SharedMemory::parseHandleText(text, &fd)) << text;
        EXPECT_EQ(fd, -5) << text;
    }
    int fd = -1;
    // Parsing is looser than writing: lower case and fewer than sixteen digits are accepted.
    EXPECT_TRUE(SharedMemory::parseHandleText("a", &fd));
    EXPECT_EQ(fd, 10);
}

TEST(SharedMemory, StartedProgramInheritsTheHandle)
{
    SharedMemory memory;
    ASSERT_TRUE(memory.create(4096));
    int sysError = 0;
    // The shell exits with 0 only if the descriptor is open under the same number in the started
    // process.
    const std::string check = "test -e /proc/self/fd/" + std::to_string(memory.handle());
    EXPECT_EQ(startAndWait("/bin/sh", {"sh", "-c", check}, &sysError), 0);
}

} // namespace
