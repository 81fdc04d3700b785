/*
 * Turns an image's declared width, height and depth into the bytes the program would keep, and
 * weighs them against a quarter of physical memory. check() throws the record that refuses() fills
 * in, and refuses() also allows for the bytes a live Beside has set for the current thread. A size
 * whose product overflows counts as the largest qint64, so it is refused rather than wrapping
 * round to a small number.
 */
#include "formats/ImageMemoryBudget.h"

#include "formats/ImageMemoryBudgetTesting.h"
#include "formats/RgbaFileIo.h"

#include <limits>

#include <unistd.h>

namespace {

qint64 systemPhysicalMemory()
{
    static const qint64 bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // Unknown: no refusal on this ground.
        if (pages <= 0 || pageSize <= 0)
            return std::numeric_limits<qint64>::max();
        return qint64(pages) * qint64(pageSize);
    }();
    return bytes;
}

// The open document's bytes the decodes of this thread are weighed beside.
thread_local qint64 t_besideBytes = 0;

}  // namespace

ImageMemoryBudget::Beside::Beside(qint64 bytes) : previous_(t_besideBytes)
{
    t_besideBytes = bytes > 0 ? bytes : 0;
}

ImageMemoryBudget::Beside::~Beside()
{
    // Restoring the previous figure rather than 0 lets these objects nest, as long as they end in
    // reverse order on the thread that made them.
    t_besideBytes = previous_;
}

qint64 ImageMemoryBudget::physicalMemory()
{
    const qint64 set = imagememorybudgettesting::physicalMemory();
    return set > 0 ? set : systemPhysicalMemory();
}

qint64 ImageMemoryBudget::limit()
{
    return physicalMemory() / 4;
}

qint64 ImageMemoryBudget::bytesNeeded(qint64 width, qint64 height, int bitsPerChannel)
{
    if (width <= 0 || height <= 0)
        return 0;
    qint64 pixels = 0, bytes = 0;
    if (__builtin_mul_overflow(width, height, &pixels) ||
        __builtin_mul_overflow(pixels, bitsPerChannel > 8 ? BytesPerPixel16 : BytesPerPixel8, &bytes))
        return std::numeric_limits<qint64>::max();
    return bytes;
}

bool ImageMemoryBudget::refuses(qint64 width, qint64 height, int bitsPerChannel, ImageTooLarge* refusal)
{
    const qint64 needed = bytesNeeded(width, height, bitsPerChannel);
    const qint64 most = limit();
    const bool alone = needed <= most;
    // With a limit of 2 GB and 1 GB already open, an image needing 1.5 GB fits alone but exceeds
    // the 1 GB left, so it is refused.
    if (alone && needed <= most - t_besideBytes)
        return false;
    if (refusal) {
        *refusal = ImageTooLarge{width, height};
        refusal->memoryNeeded = needed;
        refusal->physicalMemory = physicalMemory();
        // 0 tells the catcher that closing the open document would not help.
        refusal->besideBytes = alone ? t_besideBytes : 0;
    }
    return true;
}

void ImageMemoryBudget::check(qint64 width, qint64 height, int bitsPerChannel)
{
    ImageTooLarge refusal{0, 0};
    if (refuses(width, height, bitsPerChannel, &refusal))
        throw refusal;
}
