/*
 * Checks readResource against the running test program, which carries its own section, and against
 * files that lack the section or are no complete ELF file. The program is read through
 * /proc/self/exe, so no separate sample file is needed.
 */
#include "platform/Resources.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// A const at namespace scope would have internal linkage; extern gives it external linkage.
ORVANE_RESOURCE(".testres") extern const char testResource[] = "a resource of the test program";

namespace {

TEST(Resources, ReadsANamedSectionFromTheFile)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(readResource("/proc/self/exe", ".testres", &bytes));
    // sizeof counts the terminating null, so the section must hold the text, that null and nothing
    // more.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(testResource, sizeof testResource));
}

TEST(Resources, MissingSectionsAndOtherFilesGiveNothing)
{
    TempFolder temp;
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const std::string exe((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
    // A file cut short, after the header: its section table lies beyond the end.
    std::ofstream(temp.file("truncated"), std::ios::binary) << exe.substr(0, 200);
    // At 68 characters the text is longer than a header, so its content and not its length must
    // cause the refusal. The temporary stream closes at the end of the statement, before the file
    // is read.
    std::ofstream(temp.file("text")) << "not an ELF file at all, but long enough to hold a header of 64 bytes";

    std::vector<unsigned char> bytes;
    EXPECT_FALSE(readResource("/proc/self/exe", ".no-such-section", &bytes));
    EXPECT_FALSE(readResource(temp.file("truncated"), ".testres", &bytes));
    EXPECT_FALSE(readResource(temp.file("text"), ".testres", &bytes));
    EXPECT_FALSE(readResource(temp.file("missing"), ".testres", &bytes));
    // The four calls share one vector, so a failed read that left bytes behind would show here.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
