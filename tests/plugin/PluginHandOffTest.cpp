// The hand-over through the test host and the stub program: the exit-status
// table, what the program receives, and what comes back into the layer.
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sys/stat.h>

namespace {

// What outBuffer should hold afterwards: the stub's inverted image, the layer as given, or the
// 0xEE bytes of fill().
enum class Output { Inverted, Original, Untouched };

// The plan tells the stub how to end. Status 1 becomes the host's cancel code, 2, 11 and 12 pass
// through unchanged, and both a crash and 255 give -1.
struct StatusCase
{
    const char *plan;
    std::int16_t result;
    Output output;
};

// 0 Apply copies the cut-out, 1 and 2 copy nothing, any other status copies
// the result image, which the program left as the layer was.
const StatusCase statusCases[] = {
    {"0", 0, Output::Inverted},          {"1", HostResultUserCancelled, Output::Untouched},
    {"2", 2, Output::Untouched},         {"12", 12, Output::Original},
    {"11", 11, Output::Original},        {"crash", -1, Output::Original},
    {"255", -1, Output::Original},
};

TEST(PluginHandOff, ExitStatusDecidesResultAndOutput)
{
    // Both sample sizes run through the whole table, with a new host for each case so that no
    // state carries over.
    for (const HostImageMode mode : {ImageModeRGB, ImageModeRGB48}) {
        for (const StatusCase &c : statusCases) {
            SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + ", status " + c.plan);
            TestHost host;
            host.installProgram(TestHost::stubPath());
            host.setStubPlan(c.plan);
            host.setLayer(mode, 4, 7, 5);

            EXPECT_EQ(host.prepareAndStart(), c.result);
            ASSERT_TRUE(host.programRan());
            const std::vector<unsigned char> handOff = host.layer.expectedHandOff();
            switch (c.output) {
            case Output::Inverted:
                EXPECT_EQ(host.layer.outputWithoutPadding(), host.layer.expectedOutput(host.layer.inverted(handOff)));
                break;
            case Output::Original:
                EXPECT_EQ(host.layer.outputWithoutPadding(), host.layer.inputWithoutPadding());
                break;
            case Output::Untouched:
                // 7 * 5 pixels of columnBytes each, all still 0xEE, show that the plug-in wrote
                // nothing.
                EXPECT_EQ(host.layer.outputWithoutPadding(), std::vector<unsigned char>(7 * 5 * host.layer.columnBytes, 0xEE));
                break;
            }
            EXPECT_TRUE(host.layer.outputPaddingUntouched());
            // The mappings are gone when Start returns, before Finish is called.
            EXPECT_EQ(TestHost::openMappings(), 0);
            // Zero rectangles: the host is asked for nothing more.
            EXPECT_EQ(host.big.inRect32.right, 0);
            EXPECT_EQ(host.big.outRect32.bottom, 0);
            // A failed Start ends the object at once; a good one waits for Finish.
            EXPECT_EQ(host.data != 0, c.result == 0);
            if (c.result == 0) {
                EXPECT_EQ(host.call(SelectorFinish), 0);
                EXPECT_EQ(host.data, 0);
            }
        }
    }
}

TEST(PluginHandOff, ProgramGetsTheLayerInBothImagesAndTheArguments)
{
    for (const HostImageMode mode : {ImageModeRGB, ImageModeRGB48}) {
        TestHost host;
        host.installProgram(TestHost::stubPath());
        // The ten bytes of padding must not reach the program: source.bin and result.bin are
        // compared with an image packed without gaps.
        host.setLayer(mode, 4, 9, 4, 10);
        ASSERT_EQ(host.prepareAndStart(), 0);

        const std::vector<unsigned char> handOff = host.layer.expectedHandOff();
        EXPECT_EQ(host.programFile("source.bin"), handOff);
        EXPECT_EQ(host.programFile("result.bin"), handOff);

        const std::vector<std::string> args = host.programArguments();
        // The program name, --fd, two handles, width, height, bits per sample, byte order and
        // title make nine.
        ASSERT_EQ(args.size(), 9u);
        EXPECT_EQ(args[0].rfind("LaunchedBy", 0), 0u);
        EXPECT_EQ(args[1], "--fd");
        for (int i : {2, 3}) {
            ASSERT_EQ(args[i].size(), 16u);
            // The handles come as sixteen upper-case hexadecimal digits, the form
            // SharedMemory::handleText writes.
            for (const char ch : args[i])
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)) || (ch >= 'A' && ch <= 'F')) << args[i];
        }
        // Source and result are separate objects, so their descriptors must differ even though
        // both images start out equal.
        EXPECT_NE(args[2], args[3]);
        EXPECT_EQ(args[4], "9");
        EXPECT_EQ(args[5], "4");
        EXPECT_EQ(args[6], mode == ImageModeRGB48 ? "16" : "8");
        EXPECT_EQ(args[7], "little");
        EXPECT_EQ(args[8], "Layer 1");
    }
}

// Double quotes are dropped from the title, and everything else reaches the program unchanged as
// one argument.
TEST(PluginHandOff, TitleReachesTheProgramWithoutQuotes)
{
    // The other titles are the ones that splitting or quoting a command line could spoil: an empty
    // one, a backslash at the end and a double space.
    const std::pair<const char *, const char *> titles[] = {
        {"He said \"cut\" here", "He said cut here"},
        {"", ""},
        {"ends in a backslash\\", "ends in a backslash\\"},
        {"a b  c", "a b  c"},
    };
    for (const auto &t : titles) {
        TestHost host;
        host.installProgram(TestHost::stubPath());
        host.setLayer(ImageModeRGB, 4, 2, 2);
        host.title = t.first;
        ASSERT_EQ(host.prepareAndStart(), 0);
        const std::vector<std::string> args = host.programArguments();
        // Still nine with an empty title, so the title is passed as an empty argument and not left
        // out.
        ASSERT_EQ(args.size(), 9u) << t.first;
        EXPECT_EQ(args[8], t.second);
    }
}

// The ways a configured program can be unusable before any attempt to start it.
enum class Installed { Nothing, MissingFile, Script, NotExecutable, Folder };

// The configured program path for each kind, made inside folder.
std::string installedPath(Installed kind, const std::string &folder)
{
    switch (kind) {
    case Installed::Nothing:
        return "";
    case Installed::MissingFile:
        return folder + "/no-such-program";
    // The script may be executed and would end with 0, yet it is to be refused like a missing
    // file.
    case Installed::Script: {
        const std::string script = folder + "/script.sh";
        std::ofstream(script) << "#!/bin/sh\nexit 0\n";
        ::chmod(script.c_str(), 0755);
        return script;
    }
    // A byte copy of the working stub, so only the missing execute permission can cause the
    // refusal.
    case Installed::NotExecutable: {
        const std::string copy = folder + "/copy-of-stub";
        std::ifstream in(TestHost::stubPath(), std::ios::binary);
        std::ofstream(copy, std::ios::binary) << in.rdbuf();
        ::chmod(copy.c_str(), 0644);
        return copy;
    }
    case Installed::Folder:
        return folder;
    }
    // Each kind returns above; this serves a value outside the enumeration.
    return "";
}

TEST(PluginHandOff, MissingProgramGivesFileNotFoundWithoutStarting)
{
    for (const Installed kind :
         {Installed::Nothing, Installed::MissingFile, Installed::Script, Installed::NotExecutable, Installed::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TestHost host;
        const std::string path = installedPath(kind, host.tempFolder());
        // For Nothing the host is left without any installed program, which differs from
        // installing an empty path.
        if (kind != Installed::Nothing)
            host.installProgram(path);
        host.setLayer(ImageModeRGB, 4, 3, 3);
        EXPECT_EQ(host.prepareAndStart(), HostResultFileNotFound);
        EXPECT_FALSE(host.programRan());
        // The refusal comes before the host is asked to advance, and without an error box.
        EXPECT_EQ(host.advanceStateCalls, 0);
        EXPECT_EQ(host.data, 0);
        EXPECT_TRUE(host.errorBoxes.empty());
    }
}

TEST(PluginHandOff, ProgramThatCannotStartCountsAsFailed)
{
    TestHost host;
    // An ELF header and nothing behind it: it looks like a program, but the system cannot run it.
    const std::string broken = host.tempFolder() + "/broken";
    // The literal is split because E is a hexadecimal digit and would otherwise join the \x7f
    // escape. 7 bytes and 57 zeros make the 64 bytes of an ELF header.
    std::ofstream(broken, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01", 7) << std::string(57, '\0');
    ::chmod(broken.c_str(), 0755);
    host.installProgram(broken);
    host.setLayer(ImageModeRGB, 4, 3, 2);
    host.hasActiveWindow = true;
    // The file passes the check that gives HostResultFileNotFound and fails only when started, so
    // the result is the -1 of a crashed program.
    EXPECT_EQ(host.prepareAndStart(), -1);
    // Handled as any failure status: the layer goes back as it was, the window comes back.
    EXPECT_EQ(host.layer.outputWithoutPadding(), host.layer.inputWithoutPadding());
    // Six calls are the full sequence of hiding the window and bringing it back.
    EXPECT_EQ(host.windowCalls.size(), 6u);
    EXPECT_EQ(host.data, 0);
}

TEST(PluginHandOff, LayerTooLargeIsRefusedBeforeAnyMapping)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    // 32768 x 32768 pixels at 16 bits: 8 GiB, over what a mapping may hold.
    host.setRectOnly(ImageModeRGB48, 4, 32768, 32768);
    EXPECT_EQ(host.prepareAndStart(), HostResultOutOfMemory);
    EXPECT_EQ(host.advanceStateCalls, 0);
    EXPECT_FALSE(host.programRan());
    EXPECT_EQ(host.data, 0);
    const std::vector<std::string> files = host.logFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> lines = TestHost::logLines(files[0]);
    // The log line runs its words and the number together, and it is matched exactly so.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Required buffer too large at8589934592bytes"), lines.end());
    // The size line must be absent, since the refusal comes before the work it reports.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Temporary file size: 8589934592"), lines.end());
}

TEST(PluginHandOff, HostWindowIsHiddenWhileTheProgramRuns)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 2, 2);
    host.hasActiveWindow = true;
    ASSERT_EQ(host.prepareAndStart(), 0);
    // The launched mark appears on the last two calls only: the window is hidden and disabled
    // before the program starts, and shown and enabled after it has run.
    const std::vector<std::string> expected = {"minimise",    "hide", "isEnabled", "enable(0)", "showRestore+launched",
                                               "enable(1)+launched"};
    EXPECT_EQ(host.windowCalls, expected);
}

TEST(PluginHandOff, WithoutActiveWindowNothingIsHidden)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeRGB, 4, 2, 2);
    // A crash is the harder case: even the failure path must not restore a window that was never
    // hidden.
    host.setStubPlan("crash");
    EXPECT_EQ(host.prepareAndStart(), -1);
    EXPECT_TRUE(host.programRan());
    EXPECT_TRUE(host.windowCalls.empty());
}

} // namespace
