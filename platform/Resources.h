// Resources of a program or library: constant data kept in a named section
// of its ELF file, where a host reads it without loading the library.
//
// A resource is defined with ORVANE_RESOURCE("name") in front of a constant
// object; readResource finds it in the file by the section's name.
#ifndef ORVANE_PLATFORM_RESOURCES_H
#define ORVANE_PLATFORM_RESOURCES_H

#include <string>
#include <vector>

#define ORVANE_RESOURCE(sectionName) __attribute__((section(sectionName), used))

// Reads the bytes of the section called name from the 64-bit little-endian
// ELF file at path. False when the file cannot be read, is not such a
// file, is malformed, or has no section of that name. Any thread.
bool readResource(const std::string &path, const std::string &name, std::vector<unsigned char> *bytes);

#endif
