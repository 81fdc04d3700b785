/*
 * Builds the library's property list and version block entirely at compile time. Each builder
 * appends little-endian numbers and text to a fixed Bytes buffer, and trimmed then copies the used
 * part into an array of exactly that size, which ORVANE_RESOURCE places in its section. No code
 * runs at load time, so a host can read both blocks from the file alone. The counts written near
 * the start of each block are typed by hand and must match what follows them.
 */
#include "plugin/PropertyList.h"

#include "plugin/HostInterface.h"

#include "platform/Resources.h"

#include <array>
#include <cstddef>

#ifndef ORVANE_SOURCE_REVISION
// Used when the build defines no revision. A definition has to be a string literal, because its
// characters are read one by one and it is also written whole into the FileVersion string.
#define ORVANE_SOURCE_REVISION "0000000000000000000000000000000000000000"
#endif

namespace {

// A byte buffer filled at compile time.
struct Bytes
{
    // The builders run as constant expressions, so writing past these 1024 bytes stops the build
    // instead of corrupting memory.
    unsigned char data[1024] = {};
    std::size_t size = 0;

    constexpr void byte(unsigned v) { data[size++] = static_cast<unsigned char>(v); }
    constexpr void u16(std::uint32_t v)
    {
        byte(v & 0xff);
        byte(v >> 8 & 0xff);
    }
    constexpr void u32(std::uint32_t v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    constexpr void text(const char *s, bool withZero)
    {
        while (*s)
            byte(static_cast<unsigned char>(*s++));
        if (withZero)
            byte(0);
    }
    // Pads the buffer's total size, not the property's own. The two agree because the list's
    // 8-byte header and each 16-byte property header keep every property's data starting at a
    // multiple of 4.
    constexpr void pad4()
    {
        while (size % 4)
            byte(0);
    }
};

constexpr std::size_t textLength(const char *s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Starts a property; returns where its length goes.
constexpr std::size_t beginProperty(Bytes &b, const char (&key)[5])
{
    // The key's array type, four characters and a zero, makes a key of another length fail to
    // compile.
    b.u32(fourCharCode("8BIM"));
    b.u32(fourCharCode(key));
    b.u32(0);
    const std::size_t at = b.size;
    b.u32(0);
    return at;
}

// Pads first, so the stored length includes the padding. For "kind" the length field is at offset
// 20 and the data ends at 28, which gives 28 - 20 - 4 = 4.
constexpr void endProperty(Bytes &b, std::size_t lengthAt)
{
    b.pad4();
    const std::uint32_t length = static_cast<std::uint32_t>(b.size - lengthAt - 4);
    for (int i = 0; i < 4; ++i)
        b.data[lengthAt + i] = static_cast<unsigned char>(length >> (8 * i) & 0xff);
}

// A string preceded by its length in one byte.
constexpr void lengthPrefixed(Bytes &b, const char *s)
{
    // The prefix counts the characters alone, without padding. "Orvane 3\x85" has 9, so the data
    // is 10 bytes and the property's length becomes 12. One byte limits the text to 255
    // characters.
    b.byte(static_cast<unsigned>(textLength(s)));
    b.text(s, false);
}

constexpr Bytes buildPropertyList()
{
    Bytes b;
    b.u32(0);
    // The number of properties below; adding or removing one means changing it too.
    b.u32(9);
    std::size_t at = beginProperty(b, "kind");
    b.u32(fourCharCode("8BFM"));
    endProperty(b, at);
    // 0x85 and 0x99 are the ellipsis and the trade mark sign of Windows-1252.
    at = beginProperty(b, "name");
    lengthPrefixed(b, "Orvane 3\x85");
    endProperty(b, at);
    at = beginProperty(b, "catg");
    lengthPrefixed(b, "Quorley\x99");
    endProperty(b, at);
    at = beginProperty(b, "vers");
    b.u32(4u << 16 | 0u);
    endProperty(b, at);
    at = beginProperty(b, "8664");
    b.text("PluginMain", true);
    endProperty(b, at);
    at = beginProperty(b, "mode");
    // Two bytes of data, which endProperty pads to 4.
    b.u16(1u << ImageModeRGB | 1u << ImageModeCMYK);
    endProperty(b, at);
    at = beginProperty(b, "enbl");
    b.text("in(PSHOP_ImageMode, RGBMode, CMYKMode, RGB48Mode, CMYK64Mode)", true);
    endProperty(b, at);
    at = beginProperty(b, "ms32");
    b.u32(2000000);
    b.u32(2000000);
    endProperty(b, at);
    // Only layers with editable transparency can be filtered: flat image, flat
    // image with selection, floating selection, editable transparency without
    // and with selection, protected transparency without and with selection.
    at = beginProperty(b, "fici");
    const bool editable[7] = {false, false, false, true, true, false, false};
    // Writes 7 x 4 = 28 bytes. An editable case becomes 1, 1, 1, 0 and any other 0, 0, 1, 0; the
    // order of the array is the order of the cases listed above.
    for (bool e : editable) {
        const unsigned handling = e ? FilterCaseStraightData : FilterCaseCannotFilter;
        b.byte(handling);
        b.byte(handling);
        b.byte(FilterCaseDontCopySource);
        b.byte(0);
    }
    endProperty(b, at);
    return b;
}

// Takes either letter case; any other character counts as 0.
constexpr unsigned hexDigit(char c)
{
    return c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0')
        : c >= 'a' && c <= 'f'  ? static_cast<unsigned>(c - 'a' + 10)
        : c >= 'A' && c <= 'F'  ? static_cast<unsigned>(c - 'A' + 10)
                                : 0;
}

constexpr Bytes buildVersionBlock()
{
    const char *revision = ORVANE_SOURCE_REVISION;
    // The fourth version part: the revision's first four hexadecimal digits.
    const unsigned build = hexDigit(revision[0]) << 12 | hexDigit(revision[1]) << 8 | hexDigit(revision[2]) << 4
        | hexDigit(revision[3]);
    Bytes b;
    // The file version and the product version are the same four numbers, so they are written
    // twice.
    for (int twice = 0; twice < 2; ++twice) {
        b.u16(PluginVersionMajor);
        b.u16(PluginVersionMinor);
        b.u16(PluginVersionPatch);
        b.u16(build);
    }
    b.u32(2);
    b.u16(0x0809); // English (United Kingdom)
    b.u16(1200);   // UTF-16 code page of the original block
    // Counts key and value pairs, not single strings: six pairs follow.
    b.u32(6);
    b.text("FileDescription", true);
    b.text("Orvane 3 Photoshop Filter Plug-In", true);
    b.text("FileVersion", true);
    // Written without its zero so that the revision continues the same string. These digits are
    // separate from the PluginVersion constants and have to be changed together with them.
    b.text("3.3.17.", false);
    b.text(revision, true);
    b.text("InternalName", true);
    b.text("Orvane3", true);
    b.text("OriginalFilename", true);
    b.text("orvane3.8bf", true);
    b.text("ProductName", true);
    b.text("Orvane 3", true);
    b.text("ProductVersion", true);
    b.text("3.3.17", true);
    return b;
}

// N must be the buffer's used size; the rest of the 1024 bytes would otherwise end up in the
// section.
template <std::size_t N>
constexpr std::array<unsigned char, N> trimmed(const Bytes &b)
{
    std::array<unsigned char, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = b.data[i];
    return out;
}

constexpr Bytes propertyListBytes = buildPropertyList();
constexpr Bytes versionBlockBytes = buildVersionBlock();

} // namespace

// A const object at namespace scope has internal linkage by default; extern makes this one visible
// outside the file.
ORVANE_RESOURCE(".pipl")
extern const std::array<unsigned char, propertyListBytes.size> pluginPropertyList =
    trimmed<propertyListBytes.size>(propertyListBytes);

ORVANE_RESOURCE(".version")
extern const std::array<unsigned char, versionBlockBytes.size> pluginVersionBlock =
    trimmed<versionBlockBytes.size>(versionBlockBytes);
