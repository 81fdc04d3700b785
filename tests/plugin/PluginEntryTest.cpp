// The plug-in's entry as a host drives it: selectors, the data word, layers
// the program cannot take, and faults in the host's data.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compared as a whole, so the line breaks and the wording are part of the expectation.
const char *const alphaMessage =
    "Orvane requires a layer in an RGBA or CMYKA image format, including an alpha channel.\n\n\n"
    "Please add an alpha channel to your image (and, for some plugin hosts, convert it to filter layer) and try "
    "again.";

TEST(PluginEntry, PrepareAsksForNoBufferAndBigCoordinates)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 4, 4);
    // A value other than zero, so that the zero expected below must have been written by Prepare.
    host.record.bufferSpace = 12345;
    EXPECT_EQ(host.call(SelectorPrepare), 0);
    EXPECT_EQ(host.record.bufferSpace, 0);
    EXPECT_TRUE(host.big.PluginUsing32BitCoordinates);
    // The data word is set from Prepare until Finish, which clears it again.
    EXPECT_NE(host.data, 0);
    EXPECT_EQ(host.call(SelectorFinish), 0);
    EXPECT_EQ(host.data, 0);
}

// A layer given by its mode and the number of planes the host reports for it.
struct NoAlphaCase
{
    HostImageMode mode;
    int planes;
};

TEST(PluginEntry, LayerWithoutTransparencyIsRefusedWithTheMessage)
{
    // The colour modes come with their colour planes alone, one short of what transparency needs.
    // Grey with two planes is refused with the same message.
    const NoAlphaCase cases[] = {
        {ImageModeRGB, 3}, {ImageModeCMYK, 4}, {ImageModeRGB48, 3}, {ImageModeCMYK64, 4}, {ImageModeGrayScale, 2},
    };
    for (const NoAlphaCase &c : cases) {
        SCOPED_TRACE(c.mode);
        TestHost host;
        host.installProgram(TestHost::stubPath());
        host.setLayer(c.mode, c.planes, 4, 4);
        // Filled in advance, so the check at the end proves that a refusal clears the rectangle
        // too.
        host.big.inRect32 = VRect{1, 2, 3, 4};
        EXPECT_EQ(host.prepareAndStart(), HostResultReported);
        ASSERT_EQ(host.errorBoxes.size(), 1u);
        EXPECT_EQ(host.errorBoxes[0].first, alphaMessage);
        EXPECT_EQ(host.errorBoxes[0].second, "Orvane");
        EXPECT_FALSE(host.programRan());
        EXPECT_EQ(host.advanceStateCalls, 0);
        EXPECT_EQ(host.data, 0);
        EXPECT_EQ(host.big.inRect32.right, 0);
    }
}

TEST(PluginEntry, ContinueEndsTheObjectWithParameterError)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 4, 4);
    ASSERT_EQ(host.call(SelectorPrepare), 0);
    // The rectangles start out non-empty in both the 16-bit record and the 32-bit one, since
    // Continue has to clear them in each.
    host.record.inRect = Rect16{1, 1, 4, 4};
    host.record.maskRect = Rect16{1, 1, 4, 4};
    host.big.outRect32 = VRect{1, 1, 4, 4};
    EXPECT_EQ(host.call(SelectorContinue), HostResultBadParameter);
    EXPECT_EQ(host.data, 0);
    EXPECT_EQ(host.record.inRect.bottom, 0);
    EXPECT_EQ(host.record.maskRect.right, 0);
    EXPECT_EQ(host.big.outRect32.bottom, 0);
    EXPECT_FALSE(host.programRan());
}

TEST(PluginEntry, StaleDataWordAfterReloadGivesParameterError)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 4, 4);
    host.reloadFromCopy();
    // A word kept from the earlier load; the new load must not use it.
    host.data = 0x1234;
    // Start comes without a Prepare in this load, so the word cannot belong to an object it made.
    // It is refused and cleared.
    EXPECT_EQ(host.call(SelectorStart), HostResultBadParameter);
    EXPECT_EQ(host.data, 0);
    EXPECT_FALSE(host.programRan());
    // The next run starts afresh.
    EXPECT_EQ(host.prepareAndStart(), 0);
    EXPECT_EQ(host.call(SelectorFinish), 0);
}

// About returns without the program having ended, so the test waits before it reads the arguments.
// No object is left behind, and the data word stays zero.
TEST(PluginEntry, AboutStartsTheProgramWithoutWaiting)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    EXPECT_EQ(host.call(SelectorAbout), 0);
    EXPECT_EQ(host.data, 0);
    ASSERT_TRUE(host.waitForAbout());
    const std::vector<std::string> expected = {TestHost::stubPath(), "--about"};
    EXPECT_EQ(host.programArguments(), expected);
}

TEST(PluginEntry, AboutWithoutProgramGivesFileNotFound)
{
    TestHost host;
    EXPECT_EQ(host.call(SelectorAbout), HostResultFileNotFound);
    EXPECT_EQ(host.data, 0);
}

TEST(PluginEntry, FaultInHostDataGivesSeriousProblemAndKeepsTheObject)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 64, 64);
    // With an active window the empty list of window calls below means something; without one it
    // would be empty anyway.
    host.hasActiveWindow = true;
    host.faultOnRead = true;
    EXPECT_EQ(host.prepareAndStart(), HostResultFault);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(host.errorBoxes[0].second, "Orvane 3");
    // rfind with position 0 matches only at the start, so the rest of the message stays open.
    EXPECT_EQ(host.errorBoxes[0].first.rfind("Orvane 3 has encountered a serious problem", 0), 0u);
    EXPECT_FALSE(host.programRan());
    // The fault happens before the window would be hidden.
    EXPECT_TRUE(host.windowCalls.empty());
    EXPECT_EQ(host.big.inRect32.right, 0);
    EXPECT_EQ(host.record.inRect.right, 0);
    // Unlike an exception, a fault keeps the object alive, and it takes Finish to end it.
    EXPECT_NE(host.data, 0);
    EXPECT_EQ(host.call(SelectorFinish), 0);
    EXPECT_EQ(host.data, 0);
}

// What the host's title call throws, the result code it must turn into and the log line that
// records it.
struct ExceptionCase
{
    TestHost::Throw thrown;
    std::int16_t result;
    const char *logLine;
};

TEST(PluginEntry, ExceptionsBecomeResultCodesAndEndTheObject)
{
    const ExceptionCase cases[] = {
        {TestHost::Throw::OutOfMemory, HostResultOutOfMemory,
         "PluginMainCatchingCppExceptions, bad_alloc exception caught. *result = -108"},
        {TestHost::Throw::Other, HostResultBadParameter,
         "PluginMainCatchingCppExceptions, unnamed (...) exception caught. *result = -50"},
    };
    for (const ExceptionCase &c : cases) {
        SCOPED_TRACE(c.result);
        TestHost host;
        host.installProgram(TestHost::stubPath());
        host.setLayer(ImageModeRGB, 4, 4, 4);
        host.hasActiveWindow = true;
        // The title is asked for after the window is hidden, so this also tests the way back from
        // a run half begun.
        host.titleThrows = c.thrown;
        EXPECT_EQ(host.prepareAndStart(), c.result);
        EXPECT_EQ(host.data, 0);
        EXPECT_FALSE(host.programRan());
        // The window hidden for the program comes back.
        const std::vector<std::string> calls = {"minimise", "hide", "isEnabled", "enable(0)", "showRestore",
                                                "enable(1)"};
        // The order matters: the window is disabled after hiding and enabled after it is shown
        // again. No entry bears the launched mark, as the program never ran.
        EXPECT_EQ(host.windowCalls, calls);
        EXPECT_EQ(TestHost::openMappings(), 0);
        const std::vector<std::string> files = host.logFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::vector<std::string> lines = TestHost::logLines(files[0]);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end());
        // The log must be closed even though the call ended through an exception.
        EXPECT_FALSE(TestHost::fileIsOpen(files[0]));
    }
}

} // namespace
