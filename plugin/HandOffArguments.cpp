/*
 * Builds the argument vector that starts the program and computes the byte size of a hand-over
 * image. The program's arguments are positional, so their order in handOffArguments is part of the
 * contract. handOffBytes reports bad or overflowing sizes as 0 or UINT64_MAX, and handOffFits
 * refuses both.
 */
#include "plugin/HandOffArguments.h"

#include "platform/SharedMemory.h"

#include <algorithm>

std::string quoteArgument(const std::string &text)
{
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
    return out;
}

std::vector<std::string> handOffArguments(int resultHandle, int sourceHandle, std::int32_t width,
                                          std::int32_t height, bool sixteenBit, const std::string &title)
{
    return {
        "LaunchedByOrvane3FilterPlugIn",
        "--fd",
        SharedMemory::handleText(resultHandle),
        SharedMemory::handleText(sourceHandle),
        std::to_string(width),
        std::to_string(height),
        sixteenBit ? "16" : "8",
        "little",
        quoteArgument(title),
    };
}

std::uint64_t handOffBytes(int bytesPerPixel, std::int64_t width, std::int64_t height)
{
    if (bytesPerPixel <= 0 || width <= 0 || height <= 0)
        return 0;
    std::uint64_t row, size;
    // Each product is checked, since a wrapped one could look like a small valid size: 8 x 2^31 x
    // 2^30 is 2^64 and would wrap to 0.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(bytesPerPixel), static_cast<std::uint64_t>(width), &row)
        || __builtin_mul_overflow(row, static_cast<std::uint64_t>(height), &size))
        return UINT64_MAX;
    return size;
}

bool handOffFits(std::uint64_t size)
{
    return size > 0 && size < (std::uint64_t(1) << 32);
}
