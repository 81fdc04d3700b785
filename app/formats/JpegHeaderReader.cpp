/*
 * Walks a JPEG's marker segments from the start-of-image bytes to the start of scan, and parses
 * each Exif segment on the way as a small TIFF structure to find the orientation tag. Both entry
 * points clear the thread's record and set its note sink; once a file is open, readOpened() walks
 * it, closes it, drops the sink and clears the record again on failure. ExifBlock writes what it
 * finds straight into that record. Damage inside an EXIF block only produces notes, while a broken
 * chain of segments fails the read.
 */
#include "formats/JpegHeaderReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

const int kOrientationTag = 0x0112;
const int kExifDirectoryTag = 0x8769;
const int kInteropDirectoryTag = 0xA005;
const int kMaxNesting = 4;
// A block may link many sub-directories from one directory; without a budget
// a hostile file could make the walk run for practically ever.
const int kMaxDirectoriesPerBlock = 256;
// Bytes per component, indexed by the TIFF format code. Code 0 has width 0, so readEntry() treats
// such an entry as holding no bytes.
const int kFormatWidths[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// One record per thread: an image opening on a worker and one dropped on
// the main thread read at the same time.
thread_local JpegImageInfo g_info;
// Where the current read's notes go; null drops them.
thread_local JpegNoteSink g_notes = nullptr;

void note(const std::string& text)
{
    if (g_notes)
        g_notes(text.c_str());
}

void nonfatal(const char* text)
{
    note(std::string("Nonfatal Error : ") + text);
}

// One EXIF block: TIFF-structured data whose offsets count from `data`.
class ExifBlock {
public:
    ExifBlock(const unsigned char* data, uint64_t length) : data_(data), length_(length) {}

    void parse();

private:
    // Neither this nor get32() checks bounds: the caller must first know that the bytes lie inside
    // the block.
    unsigned get16(uint64_t at) const
    {
        const unsigned char* p = data_ + at;
        return motorola_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    }
    uint32_t get32(uint64_t at) const
    {
        const unsigned char* p = data_ + at;
        return motorola_ ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                         : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    // Subtracting keeps a large count from wrapping the sum. In a block of 100 bytes, 4 bytes at
    // 98 give 4 <= 2, which is false.
    bool inside(uint64_t at, uint64_t count) const { return at <= length_ && count <= length_ - at; }

    void readDirectory(uint64_t start, int level);
    void readEntry(uint64_t entry, int level);
    double number(uint64_t at, unsigned format) const;
    void orientationTag(uint64_t at, unsigned format);

    const unsigned char* data_;
    uint64_t length_;
    // True for an MM block, whose numbers are big-endian; parse() sets it before reading any
    // number.
    bool motorola_ = false;
    int orientationTags_ = 0;
    int directoriesRead_ = 0;
};

void ExifBlock::parse()
{
    if (length_ < 2 || !((data_[0] == 'I' && data_[1] == 'I') || (data_[0] == 'M' && data_[1] == 'M'))) {
        nonfatal("Invalid Exif alignment marker.");
        return;
    }
    motorola_ = data_[0] == 'M';
    if (length_ < 8 || get16(2) != 0x2A) {
        nonfatal("Invalid Exif start (1)");
        return;
    }
    const uint32_t first = get32(4);
    // A first directory outside offsets 8 to 16 is noted but still followed while it starts inside
    // the block, so 40 in a block of 200 bytes is read.
    if (first < 8 || first > 16) {
        nonfatal("Suspicious offset of first IFD value");
        if (first >= length_)
            return;
    }
    readDirectory(first, 0);
}

void ExifBlock::readDirectory(uint64_t start, int level)
{
    if (level > kMaxNesting) {
        nonfatal("Maximum directory nesting exceeded (corrupt exif header)");
        return;
    }
    if (++directoriesRead_ > kMaxDirectoriesPerBlock)
        return;
    if (!inside(start, 2)) {
        nonfatal("Illegally sized directory");
        return;
    }
    const uint64_t count = get16(start);
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link to the next one. Three
    // entries at offset 8 end at 8 + 2 + 36 = 46. A block that stops right there or two bytes
    // later is accepted without its link.
    const uint64_t end = start + 2 + 12 * count;
    if (!(inside(end, 4) || end == length_ || end + 2 == length_)) {
        nonfatal("Illegally sized directory");
        return;
    }
    for (uint64_t i = 0; i < count; ++i)
        readEntry(start + 2 + 12 * i, level);

    if (!inside(end, 4))
        return;
    // A linked directory counts as one level deeper, so a chain that loops back on itself ends at
    // the nesting limit. A link 1 to 19 bytes past the end is ignored without a note.
    const uint64_t next = get32(end);
    if (next == 0)
        return;
    if (next <= length_)
        readDirectory(next, level + 1);
    else if (next >= length_ + 20)
        nonfatal("Illegal subdirectory link");
}

void ExifBlock::readEntry(uint64_t entry, int level)
{
    char message[96];
    const unsigned tag = get16(entry);
    const unsigned format = get16(entry + 2);
    const uint32_t components = get32(entry + 4);
    if (format > 12) {
        std::snprintf(message, sizeof message, "Illegal number format %u for tag %04x", format, tag);
        nonfatal(message);
        return;
    }
    if (components > 0x10000) {
        std::snprintf(message, sizeof message, "Illegal number of components %u for tag %04x", components, tag);
        nonfatal(message);
        return;
    }
    // Values of up to 4 bytes sit in the entry itself, longer ones at the offset stored there. Two
    // shorts (2 * 2 = 4) are inline; one rational (8) is not.
    const uint64_t bytes = uint64_t(components) * kFormatWidths[format];
    uint64_t value = entry + 8;
    if (bytes > 4) {
        value = get32(entry + 8);
        if (!inside(value, bytes)) {
            std::snprintf(message, sizeof message, "Illegal value pointer for tag %04x", tag);
            nonfatal(message);
            return;
        }
    }
    if (tag == kOrientationTag) {
        orientationTag(value, format);
    } else if (tag == kExifDirectoryTag || tag == kInteropDirectoryTag) {
        if (!inside(value, 4))
            return;
        const uint64_t target = get32(value);
        if (target >= length_)
            nonfatal("Illegal exif or interop ofset directory link");
        else
            readDirectory(target, level + 1);
    }
}

double ExifBlock::number(uint64_t at, unsigned format) const
{
    // readEntry() has checked components times width, which is 0 for an entry that claims no
    // components, so the room for one whole value is checked again here.
    const int width = kFormatWidths[format];
    if (width > 0 && !inside(at, width))
        return 0;  // an 8-byte value whose second half would lie past the block
    switch (format) {
    case 1: return data_[at];
    case 3: return get16(at);
    case 4: return get32(at);
    case 5: {
        const uint32_t den = get32(at + 4);
        return den == 0 ? 0.0 : double(get32(at)) / double(den);
    }
    case 10: {
        const int32_t den = int32_t(get32(at + 4));
        return den == 0 ? 0.0 : double(int32_t(get32(at))) / double(den);
    }
    case 6: return int8_t(data_[at]);
    case 8: return int16_t(get16(at));
    case 9: return int32_t(get32(at));
    case 11: {
        uint32_t bits = get32(at);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case 12: {
        // The two halves of a double follow the block's byte order: big-endian stores the high
        // word first.
        const uint64_t hi = get32(motorola_ ? at : at + 4), lo = get32(motorola_ ? at + 4 : at);
        const uint64_t bits = hi << 32 | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default: {
        char message[64];
        std::snprintf(message, sizeof message, "Illegal format code %u", format);
        nonfatal(message);
        return 0;
    }
    }
}

void ExifBlock::orientationTag(uint64_t at, unsigned format)
{
    // Only the first tag in a block sets the value; the second is counted and ignored, and later
    // ones are noted. The counter belongs to the block, so a later Exif segment with its own tag
    // replaces the result.
    if (orientationTags_ >= 2) {
        nonfatal("More than two orientation tags!");
        return;
    }
    if (orientationTags_ == 0) {
        const double v = number(at, format);
        // Truncated toward zero; NaN and huge values become an undefined rotation.
        g_info.exifOrientation = (v > -1e6 && v < 1e6) ? int(std::trunc(v)) : -1;
    }
    ++orientationTags_;
    // 0 to 8 are kept. A stored 6.9 has become 6 by now, while 9 is noted and becomes 0.
    if (g_info.exifOrientation < 0 || g_info.exifOrientation > 8) {
        char message[64];
        std::snprintf(message, sizeof message, "Undefined rotation value %d", g_info.exifOrientation);
        nonfatal(message);
        g_info.exifOrientation = 0;
    }
}

void parseExifSection(const std::vector<unsigned char>& section)
{
    static const unsigned char header[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (section.size() < 6 || std::memcmp(section.data(), header, 6) != 0) {
        nonfatal("Incorrect Exif header");
        return;
    }
    ExifBlock(section.data() + 6, section.size() - 6).parse();
}

bool fail(const char* text)
{
    note(std::string("Error : ") + text);
    return false;
}

bool walkSections(std::FILE* file)
{
    if (std::fgetc(file) != 0xFF || std::fgetc(file) != 0xD8)
        return false;
    for (;;) {
        int marker = 0;
        // Up to six 0xFF bytes may stand before the marker code; a seventh ends the read.
        for (int pads = 0;; ++pads) {
            marker = std::fgetc(file);
            if (marker != 0xFF)
                break;
            if (pads >= 6) {
                note("too many padding bytes");
                return false;
            }
        }
        const int high = std::fgetc(file);
        const int low = std::fgetc(file);
        // The big-endian length counts its own two bytes, so anything below 2 is invalid, and
        // 0x0010 means 14 bytes of data follow.
        if (marker == EOF || high == EOF || low == EOF || (high << 8 | low) < 2)
            return fail("invalid marker");
        const size_t length = size_t(high << 8 | low) - 2;
        std::vector<unsigned char> data;
        try {
            data.resize(length);
        } catch (const std::bad_alloc&) {
            return fail("Could not allocate memory");
        }
        if (std::fread(data.data(), 1, length, file) != length)
            return fail("Premature end of file?");
        // Start of scan: its header has been read, and the compressed data after it is left
        // untouched.
        if (marker == 0xDA)
            return true;
        if (marker == 0xD9) {
            note("No image in jpeg!");
            return false;
        }
        // Other data also travels in this segment type, XMP for one, so a segment without the four
        // letters is passed over silently. parseExifSection() then checks the two zero bytes after
        // them.
        if (marker == 0xE1 && length >= 4 && std::memcmp(data.data(), "Exif", 4) == 0)
            parseExifSection(data);
    }
}

}  // namespace

JpegImageInfo& jpegImageInfo()
{
    return g_info;
}

namespace {

int readOpened(std::FILE* file, const char* name)
{
    const bool ok = walkSections(file);
    if (!ok)
        note(std::string("Not JPEG: ") + name);
    // The last note has been given, so the caller's function is forgotten before returning.
    g_notes = nullptr;
    // fclose() stands first in the condition so that the file is closed even when the walk failed.
    if (std::fclose(file) != 0 || !ok) {
        g_info = JpegImageInfo();
        return 0;
    }
    return 1;
}

}  // namespace

int readJpegHeader(const char* path, JpegNoteSink notes)
{
    g_info = JpegImageInfo();
    g_notes = notes;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        note(std::string("can't open '") + path + "'");
        g_notes = nullptr;
        return 0;
    }
    return readOpened(file, path);
}

int readJpegHeaderBytes(const unsigned char* data, size_t size)
{
    g_info = JpegImageInfo();
    g_notes = nullptr;
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    // The cast is needed because fmemopen() takes a non-const pointer; a stream opened for reading
    // does not write to the bytes.
    std::FILE* file = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    return file ? readOpened(file, "(image data)") : 0;
}
