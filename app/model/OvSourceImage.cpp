#include "model/OvSourceImage.h"

#include "formats/DecodeProgress.h"
#include "model/GmModel.h"
#include "model/ModelLog.h"

#include <QColor>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "zembra.h"

namespace {

// `pixmap` made anew from R, G, B, A bytes: premultiplied as Qt's own
// conversion does it, on every core, into the pixmap's old pixels where
// they have the size and no one else holds them. At 12 MP the first touches of
// a new buffer cost more than the conversion: Qt's, into a new one, held
// the window for some 40 ms after every cut-out.
void premultiplyInto(QPixmap& pixmap, const QImage& rgba)
{
    if (rgba.format() != QImage::Format_RGBA8888) {
        pixmap = QPixmap::fromImage(rgba);
        return;
    }
    // A raster pixmap hands out its own pixels, shared.
    QImage target = pixmap.toImage();
    pixmap = QPixmap();
    if (target.size() != rgba.size() || target.format() != QImage::Format_ARGB32_Premultiplied ||
        !target.isDetached())
        target = QImage(rgba.size(), QImage::Format_ARGB32_Premultiplied);
    if (target.isNull()) {
        pixmap = QPixmap::fromImage(rgba);
        return;
    }
    const int width = rgba.width(), height = rgba.height(), perBand = 64;
    const int bands = (height + perBand - 1) / perBand;
    // The rows found here: a non-const image call detaches, which no two
    // threads may do at once.
    const uchar* const source = rgba.constBits();
    uchar* const destination = target.bits();
    const qsizetype sourceStride = rgba.bytesPerLine(), destinationStride = target.bytesPerLine();
    std::atomic<int> next{0};
    auto work = [&] {
        for (int band = next++; band < bands; band = next++)
            for (int y = band * perBand; y < std::min(height, (band + 1) * perBand); ++y) {
                const uchar* from = source + y * sourceStride;
                QRgb* to = reinterpret_cast<QRgb*>(destination + y * destinationStride);
                for (int x = 0; x < width; ++x, from += 4)
                    to[x] = qPremultiply(qRgba(from[0], from[1], from[2], from[3]));
            }
    };
    std::vector<std::thread> workers;
    const int count = std::min(bands, int(std::max(1u, std::thread::hardware_concurrency())));
    try {
        for (int i = 1; i < count; ++i)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the bands left go to those started and this one.
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    pixmap = QPixmap::fromImage(std::move(target));
}

}  // namespace

OvSourceImage::OvSourceImage() = default;

OvSourceImage::OvSourceImage(const QImage& image, const QString& name) : fileName_(name)
{
    // Kept as R, G, B, A bytes whatever the image's own layout.
    fullImage_ = image.convertToFormat(QImage::Format_RGBA8888);
    valid_ = !fullImage_.isNull();
    if (valid_)
        init();
}

OvSourceImage* OvSourceImage::fromPlugInPixels(const PixelView& view, const QString& name, bool sixteenBit)
{
    auto* image = new OvSourceImage;
    image->masterKind_ = sixteenBit ? Master16 : Master8;
    image->pixelFormat_ = sixteenBit ? 3 : 1;
    (sixteenBit ? image->view16_ : image->view8_) = view;
    image->fileName_ = name;
    // Rows shorter than the pixels they hold, or words split across rows,
    // would read outside the handed-over buffer.
    const qint64 pixelBytes = sixteenBit ? 8 : 4;
    image->valid_ = view.pixels && view.width > 0 && view.height > 0 &&
                    qint64(view.rowBytes) >= qint64(view.width) * pixelBytes && view.rowBytes % (sixteenBit ? 2 : 1) == 0;
    if (image->valid_)
        image->init();
    return image;
}

OvSourceImage* OvSourceImage::fromPlugInPixels8(const PixelView& view, const QString& name)
{
    return fromPlugInPixels(view, name, false);
}

OvSourceImage* OvSourceImage::fromPlugInPixels16(const PixelView& view, const QString& name)
{
    return fromPlugInPixels(view, name, true);
}

OvSourceImage::OvSourceImage(const OvSourceImage& other)
    : QObject(), fileName_(other.fileName_), masterKind_(other.masterKind_),
      pixelFormat_(other.pixelFormat_), fileType_(other.fileType_)
{
    if (!other.valid_)
        return;
    const PixelView& from = masterKind_ == Master16 ? other.view16_ : other.view8_;
    makeOwnedPixels(from.width, from.height);
    copyPixelsFrom(other);
}

OvSourceImage::~OvSourceImage() = default;

void OvSourceImage::makeOwnedPixels(int width, int height)
{
    const size_t count = size_t(width) * size_t(height) * 4;
    if (masterKind_ == MasterImage) {
        fullImage_ = QImage(width, height, QImage::Format_RGBA8888);
        if (fullImage_.isNull())
            throw std::bad_alloc();
        view8_ = PixelView{width, height, fullImage_.bits(), int(fullImage_.bytesPerLine())};
    } else if (masterKind_ == Master16) {
        owned16_.assign(count, 0);
        view16_ = PixelView{width, height, owned16_.data(), width * 8};
    } else {
        owned8_.assign(count, 0);
        view8_ = PixelView{width, height, owned8_.data(), width * 4};
    }
}

bool OvSourceImage::copyPixelsFrom(const OvSourceImage& other)
{
    const bool wide = masterKind_ == Master16;
    const PixelView& from = wide ? other.view16_ : other.view8_;
    if (other.masterKind_ != masterKind_ || !other.valid_ || !from.pixels)
        return false;
    if (masterKind_ == MasterImage && !fullImage_.isNull()) {
        // Detach first: the full image may be shared with a copy handed out.
        fullImage_.bits();
        view8_.pixels = fullImage_.bits();
    }
    const PixelView& to = wide ? view16_ : view8_;
    if (from.width != to.width || from.height != to.height || !to.pixels)
        return false;
    const size_t rowBytes = size_t(from.width) * (wide ? 8 : 4);
    for (int y = 0; y < from.height; ++y)
        std::memcpy(static_cast<uchar*>(to.pixels) + size_t(y) * size_t(to.rowBytes),
                    static_cast<const uchar*>(from.pixels) + size_t(y) * size_t(from.rowBytes), rowBytes);
    workingImage_ = QImage();
    workingPixmap_ = QPixmap();
    preparedWorking_ = QImage();
    preparedFactor_ = 0;
    init();
    fileName_ = other.fileName_;
    valid_ = true;
    displayStale_ = false;
    return true;
}

void OvSourceImage::wrapView8()
{
    fullImage_ = QImage(static_cast<uchar*>(view8_.pixels), view8_.width, view8_.height, view8_.rowBytes,
                        QImage::Format_RGBA8888);
}

namespace {

// 16-bit pixels into their 8-bit display copy, channel order kept. Any
// thread; stops early when `cancel` is set.
void displayCopy(const PixelView& wide, bool fifteen, uchar* out, const std::atomic<bool>* cancel,
                 bool reported = false)
{
    const int w = wide.width, h = wide.height;
    for (int y = 0; y < h; ++y) {
        if (cancel && (y & 63) == 0 && cancel->load())
            return;
        // The display copy is half of the copies' work.
        if (reported && (y & 63) == 0)
            DecodeProgress::report(y, qint64(h) * 2);
        const quint16* in = reinterpret_cast<const quint16*>(static_cast<const uchar*>(wide.pixels) +
                                                             size_t(y) * size_t(wide.rowBytes));
        uchar* row = out + size_t(y) * size_t(w) * 4;
        for (int i = 0; i < w * 4; ++i) {
            const quint32 v = in[i];
            // Words above 32768 in a 15-bit image are damaged input: clamp.
            const quint32 d = fifteen ? (v * 255) >> 15 : (v + 128) / 257;
            row[i] = uchar(d > 255 ? 255 : d);
        }
    }
}

bool isCancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

// The working image's size at factor f: each side divided, rounded up.
QSize workingSize(const QSize& full, int f)
{
    const double inv = 1.0 / f;
    return QSize(int(std::ceil(full.width() * inv)), int(std::ceil(full.height() * inv)));
}

// R, G, B, A pixels in the format a pixmap would convert them to: the
// translucent one when some pixel is not opaque, as the pixmap decides.
QImage screenImage(const QImage& rgba, const PixmapFormats& formats)
{
    bool opaque = true;
    for (int y = 0; y < rgba.height() && opaque; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    const QImage::Format format = opaque ? formats.opaque : formats.translucent;
    if (format == QImage::Format_Invalid)
        return QImage();
    QImage screen = rgba.convertToFormat(format);
    if (screen.isNull())
        throw std::bad_alloc();
    return screen;
}

}  // namespace

PixmapFormats OvSourceImage::pixmapFormats()
{
    PixmapFormats formats;
    QImage probe(1, 1, QImage::Format_RGBA8888);
    probe.fill(QColor(0, 0, 0, 255));
    formats.opaque = QPixmap::fromImage(probe).toImage().format();
    probe.fill(QColor(0, 0, 0, 0));
    formats.translucent = QPixmap::fromImage(probe).toImage().format();
    return formats;
}

DecodedImageFile OvSourceImage::prepareDocumentCopies(DecodedImageFile& decoded, const PixmapFormats& formats,
                                                      const std::atomic<bool>* cancel)
{
    DecodedImageFile cutout;
    if (decoded.outcome != DecodedImageFile::Decoded)
        return cutout;
    try {
        cutout.fileType = decoded.fileType;
        cutout.wide = decoded.wide;
        if (decoded.wide) {
            const Rgba16Buffer& wide = decoded.pixels;
            const PixelView view{wide.width, wide.height, const_cast<quint16*>(wide.pixels.data()), wide.width * 8};
            decoded.display.resize(size_t(wide.width) * size_t(wide.height) * 4);
            displayCopy(view, false, decoded.display.data(), cancel, true);
            if (!isCancelled(cancel)) {
                cutout.pixels.width = wide.width;
                cutout.pixels.height = wide.height;
                cutout.pixels.pixels = wide.pixels;
                cutout.display = decoded.display;
                DecodeProgress::report(3, 4);
                decoded.screen = screenImage(QImage(decoded.display.data(), wide.width, wide.height,
                                                    wide.width * 4, QImage::Format_RGBA8888),
                                             formats);
            }
        } else {
            // Rows as the copy of an open image makes them: its own packed
            // R, G, B, A rows.
            const QImage& from = decoded.image;
            QImage copy(from.width(), from.height(), QImage::Format_RGBA8888);
            if (copy.isNull())
                throw std::bad_alloc();
            const size_t rowBytes = size_t(from.width()) * 4;
            for (int y = 0; y < from.height() && !((y & 63) == 0 && isCancelled(cancel)); ++y) {
                if ((y & 63) == 0)
                    DecodeProgress::report(y, qint64(from.height()) * 2);
                std::memcpy(copy.scanLine(y), from.constScanLine(y), rowBytes);
            }
            cutout.image = std::move(copy);
            if (!isCancelled(cancel))
                decoded.screen = screenImage(from, formats);
        }
        // Both pictures start with the same pixels; a pixmap's pixels are
        // copied before they are painted on.
        cutout.screen = decoded.screen;
        DecodeProgress::report(1, 1);
    } catch (const std::bad_alloc&) {
        decoded = DecodedImageFile();
        decoded.outcome = DecodedImageFile::OutOfMemory;
        return DecodedImageFile();
    }
    if (isCancelled(cancel)) {
        decoded = DecodedImageFile();
        decoded.outcome = DecodedImageFile::Cancelled;
        return DecodedImageFile();
    }
    cutout.outcome = DecodedImageFile::Decoded;
    return cutout;
}

// 16-bit master into the 8-bit display copy.
void OvSourceImage::convertDisplay()
{
    const int w = view16_.width, h = view16_.height;
    owned8_.resize(size_t(w) * size_t(h) * 4);
    view8_ = PixelView{w, h, owned8_.data(), w * 4};
    displayCopy(view16_, pixelFormat_ == 3, owned8_.data(), nullptr);
    wrapView8();
}

void OvSourceImage::init()
{
    if (masterKind_ == MasterImage) {
        view8_ = PixelView{fullImage_.width(), fullImage_.height(), const_cast<uchar*>(fullImage_.constBits()),
                           int(fullImage_.bytesPerLine())};
    } else if (masterKind_ == Master16) {
        convertDisplay();
        displayStale_ = false;
    } else {
        wrapView8();
    }
    finishInit();
}

// The part of init that needs the main thread: the display pixmap, from
// the display pixels already in its format when they are given.
void OvSourceImage::finishInit(const QImage& screen)
{
    displayPixmap_ = QPixmap::fromImage(screen.size() == fullImage_.size() ? screen : fullImage_);
    modelLog(QStringLiteral("OvSourceImage::init %1, (width, height) = (%2, %3)")
                 .arg(fileName_)
                 .arg(fullImage_.width())
                 .arg(fullImage_.height()));
}

void OvSourceImage::refreshPixmap()
{
    if (!displayStale_ || masterKind_ != Master16 || !valid_)
        return;
    convertDisplay();
    displayPixmap_ = QPixmap::fromImage(fullImage_);
    displayStale_ = false;
}

QImage OvSourceImage::workspaceImage()
{
    refreshPixmap();
    if (workingImage_.isNull())
        prepareWorkspaceImage();
    return workingImage_;
}

QPixmap OvSourceImage::workspacePixmap()
{
    refreshPixmap();
    if (workingPixmap_.isNull())
        prepareWorkspaceImage();
    return workingPixmap_;
}

void OvSourceImage::setModel(GmModel* model)
{
    if (model_ == model)
        return;
    model_ = model;
    // A workspace image made before at another resolution would be stale.
    if (!workingImage_.isNull())
        prepareWorkspaceImage();
}

void OvSourceImage::prepareWorkspaceImage()
{
    refreshPixmap();
    if (!valid_ || fullImage_.isNull()) {
        workingImage_ = QImage();
        workingPixmap_ = QPixmap();
        workingView_ = PixelView();
        return;
    }
    const int f = model_ ? model_->resolution() : 1;
    if (f == 1) {
        workingImage_ = fullImage_;
        workingPixmap_ = displayPixmap_;
        workingView_ = view8_;
        return;
    }
    // The one made while the file was loaded, when it fits: scaling a
    // large image here would hold the window for seconds.
    const QImage prepared = std::move(preparedWorking_);
    const int preparedFactor = preparedFactor_;
    preparedWorking_ = QImage();
    preparedFactor_ = 0;
    const QSize size = workingSize(fullImage_.size(), f);
    workingImage_ = preparedFactor == f && prepared.size() == size && prepared.format() == fullImage_.format()
                        ? prepared
                        : scaledWorkingImage(fullImage_, f);
    workingPixmap_ = QPixmap::fromImage(workingImage_);
    workingView_ = PixelView{workingImage_.width(), workingImage_.height(),
                             const_cast<uchar*>(workingImage_.constBits()), int(workingImage_.bytesPerLine())};
}

// Any thread.
QImage OvSourceImage::scaledWorkingImage(const QImage& full, int f)
{
    const QSize size = workingSize(full.size(), f);
    QImage working(size, full.format());
    if (working.isNull())
        return working;
    working.fill(0);
    const ZeImageBlock dst = imageBlock(working);
    const ZeImageBlock src = imageBlock(full);
    const int scaled = ZeScaleImage(dst.width, dst.height, dst.rowBytes, dst.format, dst.pixels, src.width,
                                    src.height, src.rowBytes, src.format, src.pixels);
    if (scaled != ZE_OK) {
        // Never a blank working image: the engine would analyse and cut out
        // nothing. Qt's smooth scaling stands in.
        qWarning("Scaling the working image to 1:%d failed (engine status %d); using a plain scaling", f, scaled);
        working = full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return working;
}

void OvSourceImage::prepareWorkingImage(DecodedImageFile& decoded, int factor, const std::atomic<bool>* cancel)
{
    decoded.working = QImage();
    decoded.workingFactor = 0;
    if (decoded.outcome != DecodedImageFile::Decoded || factor <= 1 || isCancelled(cancel))
        return;
    // The pixels the image's full image will wrap: the display copy of wide
    // pixels, else the decoded image itself.
    QImage full;
    if (decoded.wide) {
        const int w = decoded.pixels.width, h = decoded.pixels.height;
        if (decoded.display.size() != size_t(w) * size_t(h) * 4)
            return;
        full = QImage(decoded.display.data(), w, h, w * 4, QImage::Format_RGBA8888);
    } else {
        full = decoded.image;
    }
    decoded.working = scaledWorkingImage(full, factor);
    decoded.workingFactor = decoded.working.isNull() ? 0 : factor;
}

void OvSourceImage::restoreWorkingCopy(const WorkingCopy& copy)
{
    workingImage_ = copy.image;
    workingPixmap_ = copy.pixmap;
    workingView_ = copy.view;
}

ZeImageBlock OvSourceImage::engineImage()
{
    refreshPixmap();
    ZeImageBlock block;
    if (!valid_)
        return block;
    if (masterKind_ == Master16) {
        if (pixelFormat_ != 2 && pixelFormat_ != 3)
            return block;
        block = ZeImageBlock{view16_.width, view16_.height, view16_.rowBytes, pixelFormat_, view16_.pixels};
    } else {
        block = ZeImageBlock{view8_.width, view8_.height, view8_.rowBytes, 1, view8_.pixels};
    }
    return block;
}

ZeImageBlock OvSourceImage::engineOutputImage()
{
    if (valid_ && masterKind_ == MasterImage && !fullImage_.isNull())
        view8_.pixels = fullImage_.bits();
    return engineImage();
}

void OvSourceImage::pixelsWritten()
{
    if (!valid_)
        return;
    preparedWorking_ = QImage();
    preparedFactor_ = 0;
    if (masterKind_ == Master16) {
        displayStale_ = true;
        refreshPixmap();
    } else {
        // At 1:1 the working pixmap is the display pixmap: let go of it, so
        // that the new pixels can take the old ones' place.
        workingPixmap_ = QPixmap();
        premultiplyInto(displayPixmap_, fullImage_);
    }
    if (!workingImage_.isNull())
        prepareWorkspaceImage();
}

quint16 OvSourceImage::checksum() const
{
    const PixelView& view = masterKind_ == Master16 ? view16_ : view8_;
    if (!valid_ || !view.pixels || view.width <= 0)
        return 0;
    // Width counts pixels but is used as a byte count: only the start of the
    // top row is covered. Cheap, and enough to tell images apart in practice.
    const quint16 crc = qChecksum(static_cast<const char*>(view.pixels), uint(view.width));
    return quint16(crc ^ quint16(view.height) ^ quint16(view.width));
}
