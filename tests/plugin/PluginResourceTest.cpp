// What the host sees of the library before calling it: the one export, the
// property list and the version block.
#include "TestHost.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Reads four bytes, lowest first: 80 84 1e 00 gives 0x001e8480, which is 2000000. The top byte is
// widened before its shift because a byte of 0x80 or more, promoted to int, would reach the sign
// bit. at() throws past the end, which fails the test.
std::uint32_t u32(const std::vector<unsigned char> &b, std::size_t at)
{
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

std::uint16_t u16(const std::vector<unsigned char> &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Built from iterators, so zero bytes inside the range stay in the string and padding can be
// compared.
std::string bytes(const std::vector<unsigned char> &b, std::size_t at, std::size_t n)
{
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// nm lists the dynamic symbols the library defines, one address, kind and name per line; T marks a
// global symbol in the code section. Another export would add an element to names and break the
// comparison.
TEST(PluginResource, OnlyPluginMainIsExported)
{
    const std::string command = "nm -D --defined-only '" + TestHost::pluginPath() + "'";
    FILE *pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // The output has been read to its end by now. A non-zero status means that nm, or the shell
    // starting it, failed.
    ASSERT_EQ(::pclose(pipe), 0) << output;
    std::istringstream lines(output);
    std::vector<std::string> names;
    std::string address, kind, name;
    while (lines >> address >> kind >> name)
        names.push_back(kind + " " + name);
    EXPECT_EQ(names, std::vector<std::string>{"T PluginMain"}) << output;
}

// The list is a zero word, a count and then the entries from offset 8. An entry holds two
// four-byte codes, a zero word, a length and that many bytes of data.
TEST(PluginResource, PropertyListNamesTheFilterAndItsCases)
{
    std::vector<unsigned char> b;
    ASSERT_TRUE(readResource(TestHost::pluginPath(), ".pipl", &b));
    EXPECT_EQ(u32(b, 0), 0u);
    ASSERT_EQ(u32(b, 4), 9u);

    std::map<std::string, std::string> properties;
    std::vector<std::string> keys;
    std::size_t at = 8;
    for (int i = 0; i < 9; ++i) {
        // Codes are little-endian: their characters appear reversed.
        EXPECT_EQ(bytes(b, at, 4), "MIB8");
        std::string key = bytes(b, at + 4, 4);
        std::reverse(key.begin(), key.end());
        EXPECT_EQ(u32(b, at + 8), 0u);
        const std::uint32_t length = u32(b, at + 12);
        EXPECT_EQ(length % 4, 0u) << key;
        properties[key] = bytes(b, at + 16, length);
        keys.push_back(key);
        // The first entry starts at 8 and has 4 bytes of data, so the next one starts at 8 + 16 +
        // 4 = 28.
        at += 16 + length;
    }
    // The entries must fill the section exactly, with nothing after the last one.
    EXPECT_EQ(at, b.size());
    const std::vector<std::string> order = {"kind", "name", "catg", "vers", "8664", "mode", "enbl", "ms32", "fici"};
    // The map sorts its keys, so the order in the file is checked through the separate vector.
    EXPECT_EQ(keys, order);

    EXPECT_EQ(properties["kind"], "MFB8");
    // The first byte counts the text: 9 characters follow it, and two zeros pad the 10 bytes to
    // 12. The explicit length keeps those zeros in the expected string.
    EXPECT_EQ(properties["name"], std::string("\x09Orvane 3\x85\0\0", 12));
    EXPECT_EQ(properties["catg"], std::string("\x08Quorley\x99\0\0\0", 12));
    EXPECT_EQ(properties["vers"], std::string("\0\0\x04\0", 4));
    EXPECT_EQ(properties["8664"], std::string("PluginMain\0\0", 12));
    EXPECT_EQ(properties["mode"], std::string("\x18\0\0\0", 4));
    // c_str() stops at the first zero, so the padding is left out of this comparison.
    EXPECT_EQ(properties["enbl"].c_str(), std::string("in(PSHOP_ImageMode, RGBMode, CMYKMode, RGB48Mode, CMYK64Mode)"));
    EXPECT_EQ(properties["ms32"], std::string("\x80\x84\x1e\0\x80\x84\x1e\0", 8));
    // Only layers with editable transparency (cases 4 and 5) take straight data.
    EXPECT_EQ(properties["fici"], std::string("\0\0\1\0\0\0\1\0\0\0\1\0\1\1\1\0\1\1\1\0\0\0\1\0\0\0\1\0", 28));
}

TEST(PluginResource, VersionBlockNamesProductAndRevision)
{
    std::vector<unsigned char> b;
    ASSERT_TRUE(readResource(TestHost::pluginPath(), ".version", &b));
    // Two groups of four 16-bit parts, at offsets 0 and 8, carry the same version. The fourth part
    // changes with the revision and is checked at the end.
    for (std::size_t part : {0u, 8u}) {
        EXPECT_EQ(u16(b, part), 3);
        EXPECT_EQ(u16(b, part + 2), 3);
        EXPECT_EQ(u16(b, part + 4), 17);
    }
    EXPECT_EQ(u32(b, 16), 2u);
    EXPECT_EQ(u16(b, 20), 0x0809);
    EXPECT_EQ(u16(b, 22), 1200);
    ASSERT_EQ(u32(b, 24), 6u);
    std::map<std::string, std::string> strings;
    std::size_t at = 28;
    for (int i = 0; i < 6; ++i) {
        const std::string key(reinterpret_cast<const char *>(&b.at(at)));
        // Keys and values end in a zero byte; the extra 1 steps over it, so the key ProductName
        // moves the offset by 12.
        at += key.size() + 1;
        const std::string value(reinterpret_cast<const char *>(&b.at(at)));
        at += value.size() + 1;
        strings[key] = value;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(strings["FileDescription"], "Orvane 3 Photoshop Filter Plug-In");
    EXPECT_EQ(strings["InternalName"], "Orvane3");
    EXPECT_EQ(strings["OriginalFilename"], "orvane3.8bf");
    EXPECT_EQ(strings["ProductName"], "Orvane 3");
    EXPECT_EQ(strings["ProductVersion"], "3.3.17");
    const std::string fileVersion = strings["FileVersion"];
    // Seven characters of version prefix and 40 of revision. The size is asserted first because
    // the substr calls below rely on it.
    ASSERT_EQ(fileVersion.size(), 7u + 40u);
    EXPECT_EQ(fileVersion.substr(0, 7), "3.3.17.");
    const std::string revision = fileVersion.substr(7);
    EXPECT_EQ(revision.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The fourth version part is the revision's first four digits.
    EXPECT_EQ(u16(b, 6), std::stoul(revision.substr(0, 4), nullptr, 16));
    // Four hexadecimal digits fill 16 bits exactly: a revision starting with 1a2b gives 6699 in
    // both groups.
    EXPECT_EQ(u16(b, 14), u16(b, 6));
}

} // namespace
