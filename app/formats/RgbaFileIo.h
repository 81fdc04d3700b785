// PNG and TIFF reading and writing of R, G, B, A pixel buffers (8-bit bytes
// or 16-bit words in host order), over libpng and libtiff. The readers run
// on any thread (an image opens on a worker), and so does writePng with its
// own progress; the other writers and their progress on the main thread. A reader given a cancel flag stops soon after the
// flag is set and fails. Running out of memory is
// reported by std::bad_alloc, a file declaring more than MaxImagePixels
// pixels, or more than ImageMemoryBudget allows, by ImageTooLarge, every
// other failure by the result.
//
// A reader checks the size a file declares against the data the file can
// hold before it allocates the pixels: a damaged header must not make a
// small file take gigabytes.
#ifndef ORVANE_RGBAFILEIO_H
#define ORVANE_RGBAFILEIO_H

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// The most pixels an opened image may have: above the largest photograph a
// camera makes (400 million pixels from sensor-shift multi-shot), 4 GB at
// 16 bits.
constexpr qint64 MaxImagePixels = 500000000;

// Raised for a file that declares more pixels than its format may have, or
// (memoryNeeded > 0) more than the computer can hold (ImageMemoryBudget).
struct ImageTooLarge {
    qint64 width;
    qint64 height;
    qint64 limit = MaxImagePixels;
    // Set by the memory rule: what the image would need, and the physical
    // memory the rule went by.
    qint64 memoryNeeded = 0;
    qint64 physicalMemory = 0;
    // Set when the decode ran in a child process (ChildImageDecoder) that
    // was stopped at its deadline, or that ran out of the memory it may take
    // (memoryNeeded is then that limit, which the decode needs more than);
    // the size is then unknown. `drawing`: the file was a drawing.
    enum Stop { NotStopped, TookTooLong, NeededMoreMemory };
    Stop stopped = NotStopped;
    bool drawing = false;
    // Set when the image fits the memory rule alone but not beside the open
    // document, which holds this many bytes (ImageMemoryBudget::Beside).
    qint64 besideBytes = 0;

    // The two memory figures as every refusal message states them, in MB:
    // the need rounded up (an image a byte over still needs that MB), the
    // memory rounded down.
    qint64 memoryNeededMegabytes() const { return (memoryNeeded + Megabyte - 1) / Megabyte; }
    qint64 physicalMemoryMegabytes() const { return physicalMemory / Megabyte; }
    static constexpr qint64 Megabyte = 1024 * 1024;
};

struct Rgba16Buffer {
    int width = 0;
    int height = 0;
    std::vector<quint16> pixels;  // packed rows, R, G, B, A words
};

class RgbaFileIo {
public:
    // True when the bytes start a PNG file whose header reads.
    static bool isPng(const QByteArray& bytes);
    // True when every chunk up to IEND declares a length the bytes after it
    // hold. Checked before a decoder sees the file: a decoder reserves a
    // chunk's declared length before it reads it.
    static bool pngChunksFit(const QByteArray& bytes);
    // Only 16-bit RGB (alpha 65535) or 16-bit RGBA files.
    static bool readPng16(const QByteArray& bytes, Rgba16Buffer& out, const std::atomic<bool>* cancel = nullptr);
    // Only 8-bit RGBA files, into a Format_RGBA8888 image.
    static bool readPng8(const QByteArray& bytes, QImage& out);
    // depth 8 or 16; rowBytes of the source rows. RGBA, not interlaced.
    static bool writePng(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out);
    // The same bytes on any thread: `rows`, when given, hears the rows
    // encoded so far, on the calling thread (setWriteProgress is not told).
    static bool writePng(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out,
                         const std::function<void(int rows)>& rows);

    // True when the file is a TIFF whose header reads.
    static bool isTiff(const QString& path);
    // Whether the TIFF's distinct strip or tile bytes can hold the rows it
    // declares (false for a file that is no TIFF).
    static bool tiffDataCovers(const QString& path);
    // The same for a TIFF in memory, read by whichever decoder.
    static bool tiffBytesCover(const QByteArray& bytes);
    // True when the bytes start with a TIFF or BigTIFF header.
    static bool isTiffBytes(const QByteArray& bytes);
    // 16-bit RGB or RGBA (unassociated or associated alpha) files.
    static bool readTiff16(const QString& path, Rgba16Buffer& out, const std::atomic<bool>* cancel = nullptr);
    // 8-bit RGB or RGBA files, into a Format_RGBA8888 image.
    static bool readTiff8(const QString& path, QImage& out, const std::atomic<bool>* cancel = nullptr);
    // The same three from the file's bytes, read once (ImageFileBytes).
    static bool isTiff(const QByteArray& bytes);
    static bool readTiff16(const QByteArray& bytes, Rgba16Buffer& out, const std::atomic<bool>* cancel = nullptr);
    static bool readTiff8(const QByteArray& bytes, QImage& out, const std::atomic<bool>* cancel = nullptr);
    // Uncompressed RGBA with associated alpha (colours premultiplied here).
    static bool writeTiff(const void* pixels, int width, int height, int rowBytes, int depth, QByteArray& out);

    // Told the percentage of rows writePng and writeTiff have encoded, as
    // they go, so a long save can show progress; an empty function tells
    // nobody. Returns the previous one.
    using WriteProgress = std::function<void(int percent)>;
    static WriteProgress setWriteProgress(WriteProgress progress);

    // Writes the bytes through QSaveFile, so a failure keeps the old file:
    // any write error (a full disk included) is a failure, never a commit.
    static bool saveBytes(const QString& path, const QByteArray& bytes);

private:
    static void reportRows(int done, int total);
};

#endif
