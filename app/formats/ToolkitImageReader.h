// Decodes an image file's bytes through the toolkit's readers (JPEG, GIF,
// BMP, SVG and the rest; PNG and TIFF of our own depths go through
// RgbaFileIo) with the checks a small hostile file needs, and turns the
// result upright by its EXIF orientation. Every route an image takes into
// the program (File > Open, a dropped file, a fetched address) decodes here.
//
// The size a file declares is read before any pixel is allocated: above the
// format's cap, or above what ImageMemoryBudget lets the program hold, it is
// refused as too large; when the file has too few bytes to hold that many
// pixels (a PNG chunk or TIFF strips claiming more than the file has
// included), or its data ends early, it is refused as unreadable instead of
// being filled with grey. The images an icon holds pass the same checks
// (ContainerImageCheck); a TGA is handed to the toolkit rewritten (TgaFile),
// a drawing as the copy written from our own reading (DrawingCopy). The
// readers whose work the checks cannot bound (drawings, icons and every
// other format but PNG, JPEG, TIFF and TGA) then decode in a child process
// with memory, CPU and time limits, which Cancel ends (ChildImageDecoder).
// Any thread, one decode per thread at a time (a truncated JPEG is told by
// the warning its decoder prints on its thread).
#ifndef ORVANE_TOOLKITIMAGEREADER_H
#define ORVANE_TOOLKITIMAGEREADER_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

struct ImageTooLarge;

class ToolkitImageReader {
public:
    enum Result { Decoded, TooLarge, Unreadable };

    // bytes: the whole file; format: the toolkit's name for it, empty to let
    // the toolkit tell from the bytes. On Decoded `out` holds the upright
    // image; on TooLarge `declared` the size the file claims and `limit` the
    // most pixels its format may have. Throws std::bad_alloc when an image
    // within the limits does not fit in memory.
    static Result read(const QByteArray& bytes, const QByteArray& format, QImage& out, QSize* declared = nullptr,
                       qint64* limit = nullptr);
    // The same, telling on TooLarge the whole refusal: the declared size,
    // the format's pixel cap, and for an image over ImageMemoryBudget's
    // rule the memory it would need. Once `cancel` is set the decoder gets
    // no more data and the read ends as Unreadable.
    static Result read(const QByteArray& bytes, const QByteArray& format, QImage& out, ImageTooLarge* refusal,
                       const std::atomic<bool>* cancel = nullptr);

    // Whether the toolkit's reader of `kind` (its name of the format) runs
    // in a child process (ChildImageDecoder): every reader whose work our
    // own checks do not bound (drawings, icons and the rest).
    static bool decodesInChild(const QByteArray& kind);
    // The decode itself, in the calling process, of `checked`: bytes the
    // checks of read() passed (for a drawing, the copy written from our
    // reading) that the toolkit reads as `kind`. `fileBytes`: the size of
    // the file they came from, which bounds the pixels of a format tied to
    // its bytes, before decoding where the format declares a size and after
    // where it does not. Not oriented. The child decoder's own entry.
    static Result decodeChecked(const QByteArray& checked, const QByteArray& kind, qint64 fileBytes, QImage& out,
                                ImageTooLarge* refusal, const std::atomic<bool>* cancel = nullptr);

    // The format to name to read() for a file of that name: "tga" for a
    // file called *.tga whose bytes could be a TGA (the format has no
    // signature, and the toolkit would take some for icons), otherwise
    // empty (the bytes tell).
    static QByteArray formatHint(const QByteArray& bytes, const QString& fileName);

    // The most pixels an image of the format may declare.
    static qint64 pixelLimit(const QByteArray& format);
    // The most pixels one byte of a file in the format can describe; 0 for
    // a drawing (SVG), whose size is not tied to its bytes.
    static qint64 maxPixelsPerByte(const QByteArray& format);

    // A drawing is rendered at its declared size: at most this many pixels
    // (160 MB at 8 bits), far beyond any screen.
    static constexpr qint64 MaxDrawingPixels = 40000000;
};

// The upright form of a stored image for EXIF orientation 1..8, as R, G, B,
// A bytes (orientation 1 leaves the image as it is). An image passed as an
// rvalue and not shared is turned in its own buffer, which the result then
// holds. Throws std::bad_alloc when a converted copy or the turn's scratch
// does not fit in memory.
QImage orientedImage(QImage&& stored, int orientation);
QImage orientedImage(const QImage& stored, int orientation);

#endif
