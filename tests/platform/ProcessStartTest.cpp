/*
 * Starts real programs, mostly /bin/sh, and checks what comes back: the exit status from
 * startAndWait, the process id from startDetached, and the system error when nothing could be
 * started. Temporary files and a fifo carry what the started shell saw back to the test.
 */
#include "platform/ProcessStart.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ProcessStart, ExitStatusAsTheHandOffReadsIt)
{
    const std::pair<const char *, int> cases[] = {
        {"exit 0", 0}, {"exit 3", 3}, {"exit 12", 12}, {"exit 254", 254},
        // 255 is how a crash guard's -1 arrives; a signal is a crash too.
        {"exit 255", -1}, {"kill -SEGV $$", -1}, {"kill -KILL $$", -1},
    };
    for (const auto &c : cases) {
        // Preset to a value no call reports, so the 0 below shows that success writes it.
        int sysError = -7;
        EXPECT_EQ(startAndWait("/bin/sh", {"sh", "-c", c.first}, &sysError), c.second) << c.first;
        EXPECT_EQ(sysError, 0) << c.first;
    }
}

TEST(ProcessStart, ArgumentsArriveUntouched)
{
    TempFolder folder;
    const std::string out = folder.file("args");
    int sysError = 0;
    // No shell sees the values: quotes, blanks and $ stay as they are.
    const std::vector<std::string> args = {"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "\"q\"", "$HOME", ""};
    ASSERT_EQ(startAndWait("/bin/sh", args, &sysError), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a b|\"q\"|$HOME||");
}

TEST(ProcessStart, MissingProgramReportsTheSystemError)
{
    int sysError = 0;
    EXPECT_EQ(startAndWait("/nonexistent/program", {"program"}, &sysError), -1);
    EXPECT_EQ(sysError, ENOENT);
    sysError = 0;
    EXPECT_EQ(startDetached("/nonexistent/program", {"program"}, &sysError), -1);
    EXPECT_EQ(sysError, ENOENT);
}

TEST(ProcessStart, DetachedProgramRunsOnItsOwn)
{
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, and without blocking, since otherwise this open would wait
    // for a writer. With a reader present the shell's own open doesn't wait either.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    int sysError = 0;
    const long id = startDetached("/bin/sh", {"sh", "-c", "echo $$ > \"$0\"", fifo}, &sysError);
    EXPECT_GT(id, 0);
    EXPECT_EQ(sysError, 0);
    pollfd p{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    char text[32] = {};
    // One byte is left out so that the zeroed buffer stays terminated.
    ASSERT_GT(::read(reader, text, sizeof text - 1), 0);
    // The shell writes its own process id, so the returned id is that of the program itself and
    // not of a process in between.
    EXPECT_EQ(std::stol(text), id);
    ::close(reader);
}

TEST(ProcessStart, StartableProgramsAreExecutableElfFiles)
{
    TempFolder folder;
    const std::string script = folder.file("script");
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    ::chmod(script.c_str(), 0755);
    const std::string copy = folder.file("sh-copy");
    {
        std::ifstream in("/bin/sh", std::ios::binary);
        std::ofstream(copy, std::ios::binary) << in.rdbuf();
    }
    ::chmod(copy.c_str(), 0644);
    const std::string empty = folder.file("empty");
    std::ofstream(empty).close();
    ::chmod(empty.c_str(), 0755);

    EXPECT_TRUE(isStartableProgram("/bin/sh"));
    // Each path fails for its own reason: the script is executable but no ELF file, the copy is
    // ELF but not executable, and the empty file has no content to recognise.
    const std::string refused[] = {script, copy, empty, folder.path(), folder.file("missing"), ""};
    for (const std::string &path : refused)
        EXPECT_FALSE(isStartableProgram(path)) << path;
    ::chmod(copy.c_str(), 0755);
    // Only the mode has changed since the refusal, so the missing execute permission was the
    // reason.
    EXPECT_TRUE(isStartableProgram(copy));
}

} // namespace
