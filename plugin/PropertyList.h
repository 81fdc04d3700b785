// What a host reads from the plug-in library before loading it: the
// property list (section ".pipl") and the version block (section
// ".version"), both constant data placed by ORVANE_RESOURCE and read with
// readResource (platform/Resources.h).
//
// Property list: uint32 version 0, uint32 property count, then each
// property as uint32 vendor "8BIM", uint32 key, uint32 id 0, uint32 length,
// then length bytes of data (padded to a multiple of 4; length counts the
// padding). Numbers and four-character codes are little-endian, so a code's
// characters appear reversed in the file. The properties:
//   kind "8BFM" (a filter)     name  "Orvane 3\x85"  (length byte first)
//   catg "Quorley\x99"         vers  0x00040000 (4.0)
//   8664 "PluginMain"          mode  uint16 bits 1 << imageMode: RGB, CMYK
//   enbl the enable rule       ms32  int32 2000000, int32 2000000
//   fici filter cases: 7 x {input, output, flags1, flags2} bytes
//
// Version block: uint16 file version[4], uint16 product version[4], uint32
// file type (2, a library), uint16 language, uint16 code page, uint32
// string count, then the strings as key and value, each ending in a zero.
#ifndef ORVANE_PLUGIN_PROPERTYLIST_H
#define ORVANE_PLUGIN_PROPERTYLIST_H

#include <cstdint>

// How the host treats the layer in each filter case.
enum FilterCaseHandling : std::uint8_t {
    FilterCaseCannotFilter = 0,
    FilterCaseStraightData = 1,
};

// flags1: the host need not copy the source into the destination first;
// the plug-in writes the whole output itself.
constexpr std::uint8_t FilterCaseDontCopySource = 1;

constexpr std::uint16_t PluginVersionMajor = 3;
constexpr std::uint16_t PluginVersionMinor = 3;
constexpr std::uint16_t PluginVersionPatch = 17;

#endif
