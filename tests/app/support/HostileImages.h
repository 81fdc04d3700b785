// Small hostile files of the kinds that once held the program or read past
// the file it opened: a PNG chunk claiming 2 GB, drawings that name another
// file or hold huge pictures, icons whose checks cost the square of the file,
// a palette TIFF with a short colour map, a TGA short of its pixels. Each
// maker returns the bytes; writeInto() puts them in a folder. The costly
// ones take their sizes as arguments, so a test can use small counts where
// the fault still shows and a benchmark the full ones.
#ifndef ORVANE_TESTS_HOSTILEIMAGES_H
#define ORVANE_TESTS_HOSTILEIMAGES_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

namespace hostileimages {

// A 50-byte 1 x 1 PNG whose tEXt chunk declares 2^31 - 1 bytes.
QByteArray textChunkPng();

// A 10 x 10 drawing holding `png` inline as its one image.
QByteArray drawingHolding(const QByteArray& png);

// A 10 x 10 drawing whose image names `path` with the prefix xlink never
// declared: a namespace-aware reader stops at it, the toolkit reads on.
QByteArray drawingNamingUndeclared(const QString& path);

// The same, the image's prefix declared but an element of an undeclared
// prefix before it.
QByteArray drawingNamingAfterUndeclaredElement(const QString& path);

// A compressed drawing of two gzip members: the first a whole-looking start
// of a drawing, the second an image naming `path` and the end.
QByteArray twoMemberSvgz(const QString& path);

// A 200 x 200 drawing holding `count` inline blank RGBA PNGs of side x side
// (1.4 MB each at 19000: deflate packs the blank rows; each decodes to
// 1.4 GB).
QByteArray drawingOfLargePictures(int count, int side);

// A 200 x 200 drawing that defines one inline side x side picture and draws
// it by `uses` use elements.
QByteArray drawingOfUses(int uses, int side);

// A drawing with a width but no height (the toolkit sizes it by the bounds
// of all it draws) whose defs nest groups of ten uses `levels` deep: each
// level multiplies the work by ten (8 levels: 2.2 KB).
QByteArray drawingOfNestedUses(int levels);

// A side x side drawing that draws one 2 x 2 picture over the whole canvas
// through `uses` use elements.
QByteArray drawingOfScaledUses(int uses, int side);

// A side x side drawing of `count` half-transparent rectangles covering the
// whole canvas.
QByteArray drawingOfTranslucentRects(int count, int side);

// A 10 x 10 drawing whose one rectangle has `count` attributes.
QByteArray drawingOfManyAttributes(int count);

// A 200 x 200 drawing in which two elements share one id: the first a small
// rectangle, the last an inline side x side picture; `uses` use elements
// name the id.
QByteArray drawingOfDuplicateIds(int uses, int side);

// The 25-byte ICNS whose header length is 0 and whose table of contents
// (10 bytes long) describes no block: the toolkit takes the bytes after it
// for a 0x04000008-byte icon.
QByteArray icnsOfShortToc();

// An MNG whose header gives its frame as width x height and which holds one
// 1 x 1 grey picture (121 bytes): the toolkit tells no size before it
// decodes, then makes a whole frame of pixels.
QByteArray mngOfOnePixelPicture(quint32 width, quint32 height);

// An ICO (or CUR when `cursor`) of `entries` directory entries all naming
// one sound PNG member of `memberBytes` bytes (a 16 x 16 PNG padded by a
// private chunk).
QByteArray iconOfManyEntries(int entries, int memberBytes, bool cursor);

// An ICNS whose one block holds `signatures` whole 1 x 1 PNGs in a row.
QByteArray icnsOfPngSignatures(int signatures);

// An 8-bit palette TIFF of 16 x 8 whose colour map holds `values` of the
// 768 values it needs.
QByteArray paletteTiffShortMap(int values);

// A 24-bit 8 x 4 TGA with the version 2 footer, `missing` bytes of its
// pixels cut before the footer.
QByteArray tgaShortWithFooter(int missing);

// A whole blank PNG of width x height, RGBA at 8 bits or grey at 1 bit,
// deflated a row at a time (it never holds its rows): 1-bit grey takes
// 520 KB at 65535 x 65535.
QByteArray streamedBlankPng(quint32 width, quint32 height, bool rgba);
QByteArray streamedMonoPng(quint32 width, quint32 height);

// The bytes in a gzip member of their own.
QByteArray gzipMember(const QByteArray& bytes);

// Writes `bytes` to folder/name; the path, empty when the write failed.
QString writeInto(const QString& folder, const QString& name, const QByteArray& bytes);

// Makes a FIFO at `path`: opening it for reading blocks until a writer comes,
// so a FIFO a file names shows whether anyone opened it.
bool makeFifo(const QString& path);

// Watches a FIFO from a thread of its own: a writer's open succeeds only
// while a reader holds the FIFO open, so opened() tells whether anyone opened
// it for reading. The watch then closes its end at once: the reader sees the
// end of the data and goes on. It keeps watching until destroyed, so every
// later reader goes on too.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path);
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    bool opened() const { return opened_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

// One hostile file written for a table of routes.
struct HostileFile {
    QString label;
    QString path;
};

// Sizes of the costly reproducers: the issue's own, or small ones that still
// show the fault (with the physical memory a test sets low).
struct HostileSizes {
    int pictureSide = 19000;
    int pictures = 3;
    int usedSide = 8000;
    int uses = 2000;
    int iconEntries = 65535;
    int iconMemberBytes = 1 << 20;
    int icnsSignatures = 100000;
};

// Every reproducer above written into `folder`; those that name a file name
// `outsidePath` (a FIFO from makeFifo, or any file a test watches).
QVector<HostileFile> writeHostileFiles(const QString& folder, const QString& outsidePath,
                                       const HostileSizes& sizes = HostileSizes());

}  // namespace hostileimages

#endif
