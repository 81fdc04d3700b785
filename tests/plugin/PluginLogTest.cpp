// The plug-in's log: its lines in call order, one file per filter run,
// closed after Finish and after a failed Start, in a private folder.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lines of a whole successful RGB run (Prepare, Start, Finish); a pattern
// for each (POSIX extended regular expressions).
const char *const runLines[] = {
    ".*/Orvane3-[0-9]+/[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}_[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}\\.0-shim\\.txt",
    "PluginMain, begins with selector = 2, unloaded = [01], \\*data = 0, \\*result = 0",
    "PluginMainCatchingCppExceptions, begin",
    "PluginMainCatchingCppExceptions, sSPBasic = 0x[0-9a-f]+",
    "AllocatePlugin",
    "PhotoshopShim::Prepare\\. maxSpace = 1073741824",
    "PhotoshopShim::Prepare finished",
    "PluginMainCatchingCppExceptions, restored old_new_handler",
    "PluginMainCatchingCppExceptions, returns",
    "PluginMain, returns with selector = 2, unloaded = 0, \\*data = 0x[0-9a-f]+, \\*result = 0",
    "PluginMain, begins with selector = 3, unloaded = 0, \\*data = 0x[0-9a-f]+, \\*result = 0",
    "PluginMainCatchingCppExceptions, begin",
    "PluginMainCatchingCppExceptions, sSPBasic = 0x[0-9a-f]+",
    "PhotoshopShim::Start",
    "Plugin executable is \\[.*/orvane3_stub\\]0",
    "PhotoshopShim::RunSession",
    "Temporary file size: 64",
    "Launch returns00",
    "PhotoshopShim::RunSession launchApplication returned\\. error = 0",
    "PhotoshopShim::RunSession has just SetImageData theErr = 0",
    "PhotoshopShim::RunSession clearing inRect, outRect, maskRect",
    "PhotoshopShim::RunSession finished",
    "PhotoshopShim::Start finished",
    "PluginMainCatchingCppExceptions, restored old_new_handler",
    "PluginMainCatchingCppExceptions, returns",
    "PluginMain, returns with selector = 3, unloaded = 0, \\*data = 0x[0-9a-f]+, \\*result = 0",
    "PluginMain, begins with selector = 5, unloaded = 0, \\*data = 0x[0-9a-f]+, \\*result = 0",
    "PluginMainCatchingCppExceptions, begin",
    "PluginMainCatchingCppExceptions, sSPBasic = 0x[0-9a-f]+",
    "PluginMainCatchingCppExceptions, plugin->Message\\(\\) == Done ",
    "PluginMainCatchingCppExceptions, restored old_new_handler",
    "PluginMainCatchingCppExceptions, returns",
    "PluginMain, returns with selector = 5, unloaded = 0, \\*data = 0, \\*result = 0",
};

// A line passes when the match starting at its first character is as long as the line, so text
// left over at the end fails too. The size check comes first because the loop indexes patterns by
// the line number; when it fails, ASSERT_EQ leaves this helper and no line is compared.
void expectLines(const std::vector<std::string> &lines, const char *const *patterns, std::size_t count)
{
    ASSERT_EQ(lines.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(TestHost::leadingMatch(lines[i], std::string("^(") + patterns[i] + ")$"), int(lines[i].size()))
            << "line " << i << ": " << lines[i];
}

// Sends one run through all three selectors. The layer has 4 x 4 pixels and 4 planes, and 4 x 4 x
// 4 = 64 agrees with the temporary file size in runLines, so another layer size here needs another
// pattern there. setLayer also rebuilds the host records, which lets a test call this repeatedly
// on one host.
void runOnce(TestHost &host)
{
    host.setLayer(ImageModeRGB, 4, 4, 4);
    ASSERT_EQ(host.prepareAndStart(), 0);
    ASSERT_EQ(host.call(SelectorFinish), 0);
}

TEST(PluginLog, RunIsLoggedInCallOrderAndClosedAfterFinish)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    runOnce(host);
    const std::vector<std::string> files = host.logFiles();
    ASSERT_EQ(files.size(), 1u);
    // The 33 patterns fall into 10 for Prepare, counting the path line in front, 16 for Start and
    // 7 for Finish. A line added to the plug-in's log therefore needs a pattern at the same place
    // in call order.
    expectLines(TestHost::logLines(files[0]), runLines, sizeof runLines / sizeof runLines[0]);
    // The plug-in runs inside the test process, so a log it still held would show among this
    // process's own descriptors.
    EXPECT_FALSE(TestHost::fileIsOpen(files[0]));
}

// Both files must hold exactly one run's number of lines, so lines of the second run that landed
// in the first file would upset both counts. Texts are not compared here.
TEST(PluginLog, TwoRunsWriteTwoFiles)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    runOnce(host);
    runOnce(host);
    const std::vector<std::string> files = host.logFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
    for (const std::string &f : files) {
        EXPECT_EQ(TestHost::logLines(f).size(), sizeof runLines / sizeof runLines[0]);
        EXPECT_FALSE(TestHost::fileIsOpen(f));
    }
}

// The record announces 3 planes for an RGB layer, where the successful runs announce 4. No Finish
// is sent before the checks, so the log has to be closed by the time Start returns.
TEST(PluginLog, FailedStartClosesTheLog)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 3, 4, 4);
    ASSERT_EQ(host.prepareAndStart(), HostResultReported);
    const std::vector<std::string> files = host.logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(TestHost::fileIsOpen(files[0]));
    const std::vector<std::string> lines = TestHost::logLines(files[0]);
    // Keeps the unsigned size() - 4 below from wrapping round on a short log.
    ASSERT_GE(lines.size(), 4u);
    // Three closing lines follow the error: the restored handler, the return of the inner function
    // and the return of PluginMain.
    EXPECT_EQ(lines[lines.size() - 4], "PluginMainCatchingCppExceptions, failed to Start. error: 2");
    EXPECT_EQ(lines.back().rfind("PluginMain, returns with selector = 3", 0), 0u);
}

// About opens the log, and the run after it must continue in that file: one file before, the same
// count afterwards, closed by Finish.
TEST(PluginLog, AboutLeavesTheLogOpenForTheNextRun)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    ASSERT_EQ(host.call(SelectorAbout), 0);
    // The program started by About is detached, so the test waits for its report before going on.
    ASSERT_TRUE(host.waitForAbout());
    std::vector<std::string> files = host.logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(TestHost::fileIsOpen(files[0]));

    runOnce(host);
    files = host.logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(TestHost::fileIsOpen(files[0]));
    const std::vector<std::string> lines = TestHost::logLines(files[0]);
    // Index 6 is read below. Indices 0 to 3 are the path line and the three opening lines of the
    // call, as in runLines.
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[4], "AllocatePlugin");
    EXPECT_EQ(lines[5], "PhotoshopShim:: About");
    EXPECT_EQ(lines[6], "Plugin executable is [" + TestHost::stubPath() + "]0");
    EXPECT_EQ(lines.back().rfind("PluginMain, returns with selector = 5", 0), 0u);
}

// The two hosts live in separate blocks because the callbacks find their host through one static
// pointer, which the first destructor clears before the second constructor sets it.
TEST(PluginLog, FolderIsPrivateAndAPlantedLinkIsRefused)
{
    {
        TestHost host;
        host.installProgram(TestHost::stubPath());
        runOnce(host);
        struct stat st;
        // lstat does not follow a link, so a link standing at this path would fail the directory
        // check.
        ASSERT_EQ(::lstat(host.logFolder().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(host.logFiles().size(), 1u);
        ASSERT_EQ(::stat(host.logFiles()[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    {
        // Someone else's folder linked in place of ours: no log, the run still works.
        TestHost host;
        host.installProgram(TestHost::stubPath());
        const std::string elsewhere = host.tempFolder() + "/elsewhere";
        ASSERT_EQ(::mkdir(elsewhere.c_str(), 0777), 0);
        // Must come before the run: symlink fails if the name already exists.
        ASSERT_EQ(::symlink(elsewhere.c_str(), host.logFolder().c_str()), 0);
        runOnce(host);
        // Listing the log folder follows the link, so an empty result means that no log file was
        // written into the linked folder.
        EXPECT_TRUE(host.logFiles().empty());
    }
}

} // namespace
