// One picture of the document: the source photograph or the cut-out.
//
// Pixels are kept in one master form: a toolkit image (kind 0), an owned or
// handed-over 16-bit buffer (kind 1) or an 8-bit buffer (kind 2). Every
// buffer holds R, G, B, A (bytes, or words in host order), the engine's own
// order, so blocks go to the engine without conversion; the toolkit images
// are Format_RGBA8888 for the same reason.
//
// Main thread only, decodeFile excepted. Engine commands take blocks
// (engineImage) in prepare and use the pixels on the command thread; the
// buffers keep their address and size while such a command is queued or
// running.
//
// Its methods: OvSourceImage.cpp (pixels, engine blocks), OvSourceImageFiles.cpp (load, save, EXIF).
#ifndef ORVANE_OVSOURCEIMAGE_H
#define ORVANE_OVSOURCEIMAGE_H

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <vector>

#include "formats/PendingPng.h"
#include "formats/RgbaFileIo.h"
#include "model/ZeImageBlock.h"

#include <atomic>

// Width, height, first pixel of the top row, row stride in bytes.
struct PixelView {
    int width = 0;
    int height = 0;
    void* pixels = nullptr;
    int rowBytes = 0;
};

class GmModel;

// A file's pixels as its readers gave them, before they become an image:
// what a worker thread hands to the main thread.
struct DecodedImageFile {
    // NotAFile: the path opened to a folder, FIFO, socket or device.
    enum Outcome { Decoded, Unreadable, TooLarge, OutOfMemory, Cancelled, NotAFile };
    Outcome outcome = Unreadable;
    int fileType = 0;
    bool wide = false;
    QImage image;        // 8-bit pixels when not wide
    Rgba16Buffer pixels;  // 16-bit pixels when wide
    std::vector<uchar> display;  // the 8-bit display copy of wide pixels, once made
    QImage screen;               // the display pixels in the pixmap's own format, once made
    QImage working;              // the working image at workingFactor, once made
    int workingFactor = 0;
    ImageTooLarge refusal{0, 0};

    // The decoded pixels' size (empty when none were decoded).
    int width() const { return wide ? pixels.width : image.width(); }
    int height() const { return wide ? pixels.height : image.height(); }
};

// The formats a display pixmap keeps an opaque and a translucent picture in.
struct PixmapFormats {
    QImage::Format opaque = QImage::Format_Invalid;
    QImage::Format translucent = QImage::Format_Invalid;
};

class OvSourceImage : public QObject {
    Q_OBJECT
public:
    enum MasterKind { MasterImage = 0, Master16 = 1, Master8 = 2 };
    enum FileType { NoFileType = 0, PngFile = 1, TiffFile = 2 };

    // Loads a file: 16-bit PNG, 16-bit TIFF, 8-bit TIFF, then anything the
    // toolkit reads (with the EXIF orientation applied). Stays invalid on
    // failure after telling the user.
    explicit OvSourceImage(const QString& path);
    // The same in two halves: decodeFile reads the file on any thread (with
    // every check; `cancel`, when set, ends it as Cancelled), the
    // constructor makes the image on the main thread and tells the user of a
    // failure (nothing for a cancelled one).
    static DecodedImageFile decodeFile(const QString& path, const std::atomic<bool>* cancel = nullptr);
    // Any thread, after decodeFile: the pixel work of building a document
    // that needs no main thread. Makes the display copy of wide pixels, the
    // display pixels in the pixmaps' format (`formats`, from pixmapFormats),
    // and returns the cut-out's own copy of everything, ready for the
    // constructor. `decoded` becomes Cancelled when `cancel` is set, or
    // OutOfMemory (its pixels freed) when a copy cannot be allocated; the
    // copy is then empty. Its progress goes to DecodeProgress.
    static DecodedImageFile prepareDocumentCopies(DecodedImageFile& decoded, const PixmapFormats& formats,
                                                  const std::atomic<bool>* cancel = nullptr);
    // Any thread, after prepareDocumentCopies: the working image at
    // `factor` (1 needs none: the full image is it), scaled from the
    // display pixels, for the first prepareWorkspaceImage at that factor.
    // Nothing when `cancel` is set; a failed allocation leaves it to be
    // made there.
    static void prepareWorkingImage(DecodedImageFile& decoded, int factor, const std::atomic<bool>* cancel = nullptr);
    // Main thread: the formats this platform's pixmaps keep pictures in.
    static PixmapFormats pixmapFormats();
    OvSourceImage(const QString& path, DecodedImageFile decoded);
    // A dropped, pasted or fetched image; `name` is its file-name part.
    OvSourceImage(const QImage& image, const QString& name);
    // A copy with pixels of its own.
    OvSourceImage(const OvSourceImage& other);
    // Restores a saved map; a damaged map gives an invalid image.
    explicit OvSourceImage(const QVariant& map);
    ~OvSourceImage() override;

    // Wrap the plug-in's buffer (R, G, B, A) without copying; the caller keeps
    // it alive and unchanged in size. An 8-bit buffer has packed rows. A view
    // whose rows cannot hold its width gives an invalid image.
    static OvSourceImage* fromPlugInPixels8(const PixelView& view, const QString& name);
    static OvSourceImage* fromPlugInPixels16(const PixelView& view, const QString& name);

    // The saved map. A 16- or 8-bit buffer goes in as its PNG bytes, or
    // (EncodedByWriter) as a copy of its pixels the project writer encodes.
    QVariant toVariant(PendingPng::Timing png = PendingPng::EncodedNow) const;
    void init();
    void refreshPixmap();
    QImage workspaceImage();
    QPixmap workspacePixmap();
    void prepareWorkspaceImage();
    // The working image with its pixmap and view. A change of resolution
    // holds the one of before (its session reads those pixels until it
    // ends) and puts it back when the change is cancelled.
    struct WorkingCopy {
        QImage image;
        QPixmap pixmap;
        PixelView view;
    };
    WorkingCopy workingCopy() const { return WorkingCopy{workingImage_, workingPixmap_, workingView_}; }
    void restoreWorkingCopy(const WorkingCopy& copy);
    // The document whose working resolution the workspace image follows;
    // an image in no document is worked on at full size.
    void setModel(GmModel* model);
    ZeImageBlock engineImage();
    // The block the engine writes a cut-out into: pixels of this image
    // alone (a toolkit image shared with a copy, its own working copy
    // included, is detached first). Call pixelsWritten() after the write.
    ZeImageBlock engineOutputImage();
    // The display and working copies are rebuilt from the written pixels.
    void pixelsWritten();
    // Same kind and size required; false (nothing copied) otherwise.
    bool copyPixelsFrom(const OvSourceImage& other);
    quint16 checksum() const;
    // Writes the file named by fileName() as fileType(); never throws.
    bool save();

    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    bool isValid() const { return valid_; }
    const QPixmap& displayPixmap() const { return displayPixmap_; }
    const QImage& fullImage() const { return fullImage_; }
    int masterKind() const { return masterKind_; }
    int pixelFormat() const { return pixelFormat_; }
    int fileType() const { return fileType_; }
    void setFileType(int type) { fileType_ = type; }
    void setDisplayStale(bool stale = true) { displayStale_ = stale; }
    const PixelView& view8() const { return view8_; }
    const PixelView& view16() const { return view16_; }
    const PixelView& workingView() const { return workingView_; }

private:
    OvSourceImage();
    void takeDecoded(DecodedImageFile& decoded);
    static QString tooLargeText(const ImageTooLarge& large);
    void makeOwnedPixels(int width, int height);
    void convertDisplay();
    void finishInit(const QImage& screen = QImage());
    void wrapView8();
    void restore(const QVariantMap& map);
    static QImage scaledWorkingImage(const QImage& full, int factor);
    bool writeFile(int depth) const;
    static OvSourceImage* saveCopy16(const OvSourceImage& other);
    static OvSourceImage* fromPlugInPixels(const PixelView& view, const QString& name, bool sixteenBit);

    QString fileName_;
    bool valid_ = false;
    bool displayStale_ = true;
    QPixmap displayPixmap_;
    QPixmap workingPixmap_;
    QImage fullImage_;
    QImage workingImage_;
    PixelView workingView_;
    // A working image made on the loading thread, until it is taken.
    QImage preparedWorking_;
    int preparedFactor_ = 0;
    PixelView view8_;
    PixelView view16_;
    std::vector<uchar> owned8_;
    std::vector<quint16> owned16_;
    int masterKind_ = MasterImage;
    int pixelFormat_ = 1;
    int fileType_ = NoFileType;
    QPointer<GmModel> model_;
};

// The rotation or mirror that turns the file's stored image upright, from
// its EXIF orientation (identity when the file has none or is no JPEG).
QTransform exifOrientationMatrix(const QString& path);
// Replaces the image by its upright form.
void applyExifOrientation(const QString& path, QImage& image);

#endif
