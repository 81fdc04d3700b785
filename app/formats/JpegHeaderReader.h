// Reads the header of a JPEG file up to its compressed data and keeps the
// EXIF orientation. Plain C++ with no toolkit dependency.
//
// Thread use: each thread has its own record, filled by its own reads.
#ifndef ORVANE_JPEGHEADERREADER_H
#define ORVANE_JPEGHEADERREADER_H

#include <cstddef>

struct JpegImageInfo {
    // 0 when the file gives none, else the EXIF orientation 1..8.
    int exifOrientation = 0;
};

// This thread's record, filled by each read; cleared at the start of every read.
JpegImageInfo& jpegImageInfo();

// Takes one line of the reader's notes (a file that is no JPEG, a damaged
// EXIF block), during the read that found it.
using JpegNoteSink = void (*)(const char* line);

// path: a NUL-terminated file name in the local 8-bit encoding. Returns 1
// when the file is a JPEG whose header could be walked up to the start of
// scan (the record then holds what was found), 0 otherwise (record cleared).
// Problems go to `notes` only (dropped when null): every other image format
// passes through here, so they are nothing to print. A damaged EXIF block
// never makes the read fail.
int readJpegHeader(const char* path, JpegNoteSink notes = nullptr);
// The same for a file's bytes already in memory (a dropped or fetched image);
// anything that does not start as a JPEG gives 0 without a message.
int readJpegHeaderBytes(const unsigned char* data, size_t size);

#endif
