/*
 * Pulls one named section out of a 64-bit little-endian ELF file by loading the whole file and
 * walking its section header table. Offsets and sizes come from the file itself, so the header
 * table, the name table and the wanted section are checked with inside before they are read. The
 * output vector is written only on success, and the first section with the name decides the
 * result.
 */
#include "platform/Resources.h"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>

namespace {

bool readFile(const std::string &path, std::vector<unsigned char> *content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Whether [offset, offset + size) lies inside a file of fileSize bytes.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    // Subtracting avoids a wrapped sum: with offset 16, size 2^64 - 8 and a 100-byte file, offset
    // + size would wrap to 8 and pass, while here size exceeds 84 and is refused.
    return offset <= fileSize && size <= fileSize - offset;
}

template <typename T>
T readAt(const std::vector<unsigned char> &file, std::uint64_t offset)
{
    T value;
    // The offset need not be aligned for T, hence the copy; the caller has already checked the
    // range.
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

} // namespace

bool readResource(const std::string &path, const std::string &name, std::vector<unsigned char> *bytes)
{
    std::vector<unsigned char> file;
    if (!readFile(path, &file) || file.size() < sizeof(Elf64_Ehdr))
        return false;
    const auto header = readAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    const std::uint64_t count = header.e_shnum;
    // A count of 0 fails here too, since no index is below it.
    if (header.e_shstrndx >= count || !inside(header.e_shoff, count * sizeof(Elf64_Shdr), file.size()))
        return false;

    const auto names = readAt<Elf64_Shdr>(file, header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr));
    if (!inside(names.sh_offset, names.sh_size, file.size()))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto section = readAt<Elf64_Shdr>(file, header.e_shoff + i * sizeof(Elf64_Shdr));
        if (section.sh_name >= names.sh_size)
            continue;
        const char *start = reinterpret_cast<const char *>(file.data() + names.sh_offset + section.sh_name);
        const std::size_t room = names.sh_size - section.sh_name;
        // A length equal to room means no terminator before the table ends, and comparing such a
        // name would read past it.
        if (::strnlen(start, room) == room || name != start)
            continue;
        if (section.sh_type == SHT_NOBITS || !inside(section.sh_offset, section.sh_size, file.size()))
            return false;
        bytes->assign(file.begin() + section.sh_offset, file.begin() + section.sh_offset + section.sh_size);
        return true;
    }
    return false;
}
