/*
 * Copies image rows into a shared, tightly packed buffer and later encodes that buffer as PNG.
 */
#include "formats/PendingPng.h"

#include "formats/RgbaFileIo.h"

#include <cstring>

PendingPng PendingPng::copyOf(const void* first, int width, int height, int rowBytes, int depth)
{
    PendingPng pending;
    if (!first || width <= 0 || height <= 0)
        return pending;
    // Ten pixels at depth 16 take 10 * 4 * 2 = 80 bytes. rowBytes may be larger, and the padding
    // is left behind, but it must not be smaller.
    const size_t packed = size_t(width) * 4 * size_t(depth / 8);
    auto pixels = std::make_shared<std::vector<unsigned char>>(packed * size_t(height));
    const auto* from = static_cast<const unsigned char*>(first);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels->data() + packed * size_t(y), from + size_t(rowBytes) * size_t(y), packed);
    pending.width = width;
    pending.height = height;
    pending.depth = depth;
    pending.pixels = std::move(pixels);
    return pending;
}

QByteArray PendingPng::encode(const std::function<void(int rows)>& rows) const
{
    QByteArray png;
    if (!pixels || pixels->empty())
        return png;
    if (!RgbaFileIo::writePng(pixels->data(), width, height, width * 4 * (depth / 8), depth, png, rows))
        png.clear();
    return png;
}
