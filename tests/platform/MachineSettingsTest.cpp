/*
 * Checks how a setting is looked up in .conf files below a colon-separated list of folders, and
 * how its raw text is decoded. iniPlainString is tested on single values; readMachineSetting on
 * small files that writeConf puts into temporary folders.
 */
#include "platform/MachineSettings.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

struct IniCase
{
    const char *raw;
    bool plain;
    const char *value;
};

TEST(MachineSettings, IniValuesAsTheSettingsLibraryWritesThem)
{
    // Quotes keep a comma inside the value, while a bare comma makes a list. A leading @ marks a
    // typed value, so a plain text that begins with @ is written with two.
    const IniCase cases[] = {
        {"/usr/bin/orvane3", true, "/usr/bin/orvane3"},
        {"\"/opt/a, b/orvane3\"", true, "/opt/a, b/orvane3"},
        {"/opt/with\\\\backslash", true, "/opt/with\\backslash"},
        {"\"quoted\\\"inside\"", true, "quoted\"inside"},
        {"@@starts with at", true, "@starts with at"},
        {"", true, ""},
        // A list and typed values are no plain string.
        {"/a,/b", false, ""},
        {"@Variant(\\0\\0\\0\\x7f)", false, ""},
        {"@ByteArray(abc)", false, ""},
    };
    for (const IniCase &c : cases) {
        // The preset text shows that the empty value is really stored and not just left alone.
        std::string value = "unchanged";
        EXPECT_EQ(iniPlainString(c.raw, &value), c.plain) << c.raw;
        if (c.plain) {
            EXPECT_EQ(value, c.value) << c.raw;
        }
    }
}

// The folder and file names are the ones readMachineSetting is given as its second and third
// arguments. The folder is made first because a stream doesn't create it, and the temporary stream
// closes the file at the end of the statement.
void writeConf(const std::string &folder, const std::string &text)
{
    ::mkdir((folder + "/QuorleyTech").c_str(), 0755);
    std::ofstream(folder + "/QuorleyTech/Orvane3.conf") << text;
}

TEST(MachineSettings, FirstFolderWithTheKeyWins)
{
    TempFolder temp;
    const std::string none = temp.file("none"), other = temp.file("other"), first = temp.file("first"),
                      second = temp.file("second");
    for (const std::string &f : {none, other, first, second})
        ::mkdir(f.c_str(), 0755);
    // Has the right key in the wrong section, so this folder must be passed over.
    writeConf(other, "[Other]\nExe=/wrong/section\n");
    writeConf(first, "; comment\n[General]\nID=1\n  Exe = /first/orvane3  \n");
    writeConf(second, "[General]\nExe=/second/orvane3\n");

    std::string value;
    ASSERT_TRUE(readMachineSetting("relative:" + none + ":" + other + ":" + first + ":" + second, "QuorleyTech",
                                   "Orvane3", "Exe", &value));
    EXPECT_EQ(value, "/first/orvane3");
    // The same two folders in reverse order give the other value, so the position in the list
    // decides.
    ASSERT_TRUE(readMachineSetting(second + ":" + first, "QuorleyTech", "Orvane3", "Exe", &value));
    EXPECT_EQ(value, "/second/orvane3");
    EXPECT_FALSE(readMachineSetting(none + ":" + other, "QuorleyTech", "Orvane3", "Exe", &value));
    EXPECT_FALSE(readMachineSetting(first, "QuorleyTech", "Orvane3", "Missing", &value));
}

TEST(MachineSettings, TypedValueIsNotTakenAsAPath)
{
    TempFolder temp;
    writeConf(temp.path(), "[General]\nExe=@Variant(\\0\\0\\0\\x2)\n");
    std::string value;
    EXPECT_FALSE(readMachineSetting(temp.path(), "QuorleyTech", "Orvane3", "Exe", &value));
}

} // namespace
