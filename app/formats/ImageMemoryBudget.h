// What an opened image will cost the program, told from its declared size
// before any pixel is decoded, and the rule that refuses an image the
// computer cannot hold comfortably: the pixels the program keeps may take at
// most a quarter of the physical memory, which leaves the rest for the
// engine's work on them (a cut-out is made at full size), the system and
// other programs. A small valid file can declare hundreds of millions of
// pixels; without this rule it is decoded for minutes into gigabytes.
// Any thread.
#ifndef ORVANE_IMAGEMEMORYBUDGET_H
#define ORVANE_IMAGEMEMORYBUDGET_H

#include <QtGlobal>

struct ImageTooLarge;

class ImageMemoryBudget {
public:
    // Bytes the program keeps for an opened image of width x height whose
    // pixels it holds at `bitsPerChannel` (8 or 16): the source and its
    // cut-out, each as its master, display copy and screen pixmap (a 16-bit
    // master has an 8-bit display copy beside it).
    static qint64 bytesNeeded(qint64 width, qint64 height, int bitsPerChannel);
    // The most bytes an opened image may need: a quarter of the physical
    // memory.
    static qint64 limit();
    // The physical memory the rule is based on (what the system reports,
    // unless a test has set another figure).
    static qint64 physicalMemory();

    // True, and `refusal` filled when given, when the image needs more than
    // the limit.
    static bool refuses(qint64 width, qint64 height, int bitsPerChannel, ImageTooLarge* refusal = nullptr);
    // Throws ImageTooLarge (with the memory figures) when refuses() is true.
    static void check(qint64 width, qint64 height, int bitsPerChannel);

    // While one lives on a thread, the images that thread decodes are
    // weighed beside a document of `bytes` that stays open meanwhile: one
    // that fits the rule alone but not with it is refused with `besideBytes`
    // set, before its pixels are decoded, so that the opener can ask to
    // close that document first. Covers the decoders of this process (the
    // child decoder's images are weighed alone).
    class Beside {
    public:
        explicit Beside(qint64 bytes);
        ~Beside();
        Beside(const Beside&) = delete;
        Beside& operator=(const Beside&) = delete;

    private:
        qint64 previous_;
    };

    // Bytes per pixel kept, by the depth of the master.
    static constexpr qint64 BytesPerPixel8 = 4 * 4;
    static constexpr qint64 BytesPerPixel16 = 2 * (8 + 4 + 4);
};

#endif
