// The hand-over between the plug-in and the program: the program's command
// line and the size of the two shared images.
//
// The program is started as
//   <launcher> --fd <result> <source> <width> <height> <8|16> little <title>
// where result and source are the shared-memory handles (16 upper-case
// hexadecimal digits), and the images hold RGBA pixels, top row first, no
// padding, one byte or one little-endian 16-bit word (0..32768) per channel.
// The program reads both at start, writes the cut-out into the result image
// only when it exits with status 0 (Apply), and exits with 1 (Cancelled), 2
// (Unchanged) or a failure status otherwise.
#ifndef ORVANE_PLUGIN_HANDOFFARGUMENTS_H
#define ORVANE_PLUGIN_HANDOFFARGUMENTS_H

#include <cstdint>
#include <string>
#include <vector>

// The text without any double quote. The arguments travel as a vector, so
// no quoting is needed to keep a value whole; quotes are removed because the
// program takes the values without them.
std::string quoteArgument(const std::string &text);

// The program's argument vector, its own name first.
std::vector<std::string> handOffArguments(int resultHandle, int sourceHandle, std::int32_t width,
                                          std::int32_t height, bool sixteenBit, const std::string &title);

// bytesPerPixel x width x height for positive sizes, saturated at the
// largest 64-bit number; 0 when a size is not positive.
std::uint64_t handOffBytes(int bytesPerPixel, std::int64_t width, std::int64_t height);

// Whether an image of size bytes can be handed over: more than 0 and below
// 2^32 bytes, the most a mapping may hold.
bool handOffFits(std::uint64_t size);

#endif
