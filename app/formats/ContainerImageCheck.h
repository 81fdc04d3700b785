// The images an icon file holds, checked before the toolkit's icon readers
// decode them. Those readers hand a member PNG to the PNG decoder as it is
// and report the directory's size (at most 256 x 256) for a member of any
// size: without these checks a 70-byte icon whose PNG has a chunk claiming
// 2 GB makes the decoder reserve it, and a 500 KB icon holding a
// 65535 x 65535 PNG is decoded before its size is known.
//
// Each member passes what a file of its own format passes before decoding:
// a PNG member its chunk check, the pixel cap, the most pixels its bytes can
// describe and the memory rule; a BMP member (in an ICO) the same size rules
// and rows the file holds. A member that cannot be checked (JPEG 2000 in an
// ICNS) refuses the file.
//
// A drawing (SVG) holds images too: the toolkit decodes each image element's
// inline data while it parses the drawing, and reads any file the element
// names by path, a FIFO that never answers included. The toolkit gets a copy
// of the drawing written from our own reading instead (DrawingCopy).
//
// The checks take time in proportion to the file, whatever its directory
// repeats, and stop when told to. Any thread.
#ifndef ORVANE_CONTAINERIMAGECHECK_H
#define ORVANE_CONTAINERIMAGECHECK_H

#include <QByteArray>

#include <atomic>

class QSize;
struct ImageTooLarge;

class ContainerImageCheck {
public:
    enum Verdict { Sound, TooLarge, Unreadable };

    // kind: the toolkit's name of the format its reader decodes the bytes
    // as. "ico", "cur", "icns", "svg" and "svgz" files have their members
    // checked; any other kind is Sound here. When Sound, `out` holds the
    // bytes to hand the toolkit: for a drawing ("svg" or "svgz") a plain
    // drawing ("svg") written from our reading, otherwise the bytes
    // themselves. On TooLarge `refusal` (when given) tells the member's
    // declared size and the rule it breaks. Once `cancel` is set the check
    // stops as Unreadable.
    static Verdict prepare(const QByteArray& bytes, const QByteArray& kind, QByteArray& out,
                           ImageTooLarge* refusal = nullptr, const std::atomic<bool>* cancel = nullptr);

    // The checks of a PNG's own bytes before it is decoded: `png` holds at
    // most the bytes its decoder can be given (other data may follow its
    // last chunk). `size` (when given) gets the size it declares.
    static Verdict checkPng(const QByteArray& png, ImageTooLarge* refusal = nullptr, QSize* size = nullptr);
    // The same for a JPEG's bytes.
    static Verdict checkJpeg(const QByteArray& jpeg, ImageTooLarge* refusal = nullptr, QSize* size = nullptr);

    // The rules for a size a file declares, in the order the decode takes
    // them: over the pixel cap it is TooLarge; when the bytes cannot hold
    // that many pixels, Unreadable; over the memory rule, TooLarge.
    static Verdict checkSize(qint64 width, qint64 height, bool bytesHoldThem, ImageTooLarge* refusal);

    // A compressed drawing is inflated to at most this many bytes to be
    // checked (deflate's own limit of 1,032 to 1 keeps a real one far below).
    static constexpr qint64 MaxDrawingBytes = 64 * 1024 * 1024;

private:
    static Verdict checkIco(const QByteArray& bytes, ImageTooLarge* refusal, const std::atomic<bool>* cancel);
    static Verdict checkIcns(const QByteArray& bytes, ImageTooLarge* refusal, const std::atomic<bool>* cancel);
};

#endif
