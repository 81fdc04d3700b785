// OvSourceImage: loading, saving, the saved map and EXIF orientation.
#include "model/OvSourceImage.h"

#include "formats/ImageFileBytes.h"
#include "formats/JpegHeaderReader.h"
#include "model/DocumentHooks.h"
#include "model/ModelLog.h"
#include "formats/RgbaFileIo.h"
#include "formats/TiffTagCheck.h"
#include "formats/ToolkitImageReader.h"
#include "product/AppIdentity.h"

#include <QFile>
#include <QImageReader>

#include <cstring>
#include <memory>
#include <new>

// Reads and decodes on the calling thread, so the constructor returns only after the whole file
// has been handled; the delegated constructor does the reporting.
OvSourceImage::OvSourceImage(const QString& path) : OvSourceImage(path, decodeFile(path))
{
}

OvSourceImage::OvSourceImage(const QString& path, DecodedImageFile decoded) : fileName_(path)
{
    // Taking the pixels can still run out of memory after a good decode. valid_ may already be
    // true by then, so it is reset, and the outcome is changed so that the switch below reports
    // this like a failure during decoding.
    try {
        takeDecoded(decoded);
    } catch (const std::bad_alloc&) {
        valid_ = false;
        decoded.outcome = DecodedImageFile::OutOfMemory;
    }
    // Cancelled returns as silently as Decoded, leaving valid_ false as the caller's only sign.
    // Each other outcome tells the user once.
    switch (decoded.outcome) {
    case DecodedImageFile::Decoded:
    case DecodedImageFile::Cancelled: return;
    case DecodedImageFile::TooLarge:
        DocumentHooks::warning(productName(), tr("Sorry - could not open file %1", "%1 is filename").arg(path) +
                                                  QStringLiteral("\n\n") + tooLargeText(decoded.refusal));
        return;
    case DecodedImageFile::NotAFile: DocumentHooks::warning(productName(), ImageFileBytes::notAFileText(path)); return;
    case DecodedImageFile::OutOfMemory:
        DocumentHooks::internalError(tr("Loading file %1", "[all]").arg(path), tr("Out of memory", "[all]"));
        return;
    case DecodedImageFile::Unreadable:
        DocumentHooks::warning(productName(),
                           tr("Sorry - could not open file %1", "%1 is filename").arg(path) + QStringLiteral("\n\n") +
                               tr("If you have Adobe Photoshop you could try loading the file into it, and "
                                  "applying the %1 filter there.")
                                   .arg(productName()));
        return;
    }
}

// Names the image's size and the rule it breaks.
QString OvSourceImage::tooLargeText(const ImageTooLarge& large)
{
    // A decode stopped by time or memory is tested first, because its text names no pixel size.
    // The two refusals that give width and height follow.
    if (large.stopped == ImageTooLarge::TookTooLong)
        return large.drawing ? tr("The drawing takes too long to draw") : tr("The image takes too long to decode");
    if (large.stopped == ImageTooLarge::NeededMoreMemory)
        return (large.drawing ? tr("The drawing needs more memory than %1 MB to draw; this computer has %2 MB, and "
                                   "an image may take at most a quarter of it.")
                              : tr("The image needs more memory than %1 MB to decode; this computer has %2 MB, and "
                                   "an image may take at most a quarter of it."))
            .arg(large.memoryNeededMegabytes())
            .arg(large.physicalMemoryMegabytes());
    // A non-zero memoryNeeded marks a refusal by memory; with zero the pixel limit was the rule
    // broken.
    if (large.memoryNeeded > 0)
        return tr("The image has %1 x %2 pixels and would need %3 MB of memory; this computer has %4 MB, and an "
                  "image may take at most a quarter of it.")
            .arg(large.width)
            .arg(large.height)
            .arg(large.memoryNeededMegabytes())
            .arg(large.physicalMemoryMegabytes());
    // Whole millions, rounded down: a limit of 2 500 000 pixels would read as 2.
    return tr("The image has %1 x %2 pixels; the largest image that can be opened has %3 million pixels.")
        .arg(large.width)
        .arg(large.height)
        .arg(large.limit / 1000000);
}

// Tries the exact 16-bit and 8-bit readers first and falls back to the toolkit. Failures come back
// as outcomes, not exceptions: too-large and out-of-memory exceptions are caught here, which lets
// a worker thread call this without a handler for them.
DecodedImageFile OvSourceImage::decodeFile(const QString& path, const std::atomic<bool>* cancel)
{
    DecodedImageFile decoded;
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    try {
        // Opened once; every reader below decodes these bytes.
        QByteArray bytes;
        switch (ImageFileBytes::read(path, bytes, cancel)) {
        case ImageFileBytes::Read: break;
        case ImageFileBytes::NotAFile: decoded.outcome = DecodedImageFile::NotAFile; return decoded;
        case ImageFileBytes::Cancelled: decoded.outcome = DecodedImageFile::Cancelled; return decoded;
        case ImageFileBytes::Unopened:
        case ImageFileBytes::TooBig: decoded.outcome = DecodedImageFile::Unreadable; return decoded;
        }

        // A PNG that readPng16 does not take keeps fileType PngFile, while its pixels come from
        // the toolkit reader further down. It can therefore still be saved as a PNG, with 8 bits.
        if (RgbaFileIo::isPng(bytes)) {
            decoded.fileType = PngFile;
            decoded.wide = RgbaFileIo::readPng16(bytes, decoded.pixels, cancel);
        }
        // The cancelled() test matters because a reader that was stopped also returns false, which
        // would otherwise look like "not this format" and start the next reader.
        if (!decoded.wide && !cancelled() && RgbaFileIo::isTiff(bytes)) {
            decoded.fileType = TiffFile;
            // A file cut short may keep its directory and lose the values
            // it points to; no reader takes it.
            if (!TiffTagCheck::valuesInFile(bytes)) {
                decoded.outcome = DecodedImageFile::Unreadable;
                return decoded;
            }
            decoded.wide = RgbaFileIo::readTiff16(bytes, decoded.pixels, cancel);
            // 8-bit RGB and RGBA strips are read exactly here (alpha
            // included); the toolkit's reader takes every other kind of
            // TIFF, with the same check of its strips.
            if (!decoded.wide && !cancelled() && RgbaFileIo::readTiff8(bytes, decoded.image, cancel)) {
                decoded.outcome = DecodedImageFile::Decoded;
                return decoded;
            }
        }
        // Tells a stopped reader from one that declined the file, before the toolkit decodes the
        // same bytes again.
        if (cancelled()) {
            decoded.outcome = DecodedImageFile::Cancelled;
            return decoded;
        }
        // Wide pixels are complete at this point; going on would decode the file a second time, at
        // 8 bits.
        if (decoded.wide) {
            decoded.outcome = DecodedImageFile::Decoded;
            return decoded;
        }
        QImage image;
        switch (ToolkitImageReader::read(bytes, ToolkitImageReader::formatHint(bytes, path), image, &decoded.refusal,
                                         cancel)) {
        case ToolkitImageReader::TooLarge: decoded.outcome = DecodedImageFile::TooLarge; return decoded;
        case ToolkitImageReader::Unreadable:
            // The toolkit reader has no separate result for a cancel, so the flag is asked again;
            // otherwise a cancelled load would be shown to the user as an unreadable file.
            decoded.outcome = cancelled() ? DecodedImageFile::Cancelled : DecodedImageFile::Unreadable;
            return decoded;
        case ToolkitImageReader::Decoded: break;
        }
        // In place when the decoder gave 32-bit pixels.
        decoded.image = std::move(image).convertToFormat(QImage::Format_RGBA8888);
        // A null result after a successful decode means the conversion could not allocate its
        // pixels. Throwing sends it through the same handler as other allocation failures.
        if (decoded.image.isNull())
            throw std::bad_alloc();
        decoded.outcome = DecodedImageFile::Decoded;
    } catch (const ImageTooLarge& large) {
        // Starting from a fresh record frees half-read pixels and clears wide and fileType, so no
        // stale part of the attempt goes with the refusal.
        decoded = DecodedImageFile();
        decoded.refusal = large;
        decoded.outcome = DecodedImageFile::TooLarge;
    } catch (const std::bad_alloc&) {
        decoded = DecodedImageFile();
        decoded.outcome = DecodedImageFile::OutOfMemory;
    }
    // A cancel that arrives late replaces Decoded and the outcomes set by the handlers alike. The
    // early returns above do not pass here.
    if (cancelled())
        decoded.outcome = DecodedImageFile::Cancelled;
    return decoded;
}

// Moves the pixels out of `decoded` into the members, so the record must not be used for its
// pixels afterwards. With display pixels already prepared it goes straight to finishInit;
// otherwise init() does that work on this thread.
void OvSourceImage::takeDecoded(DecodedImageFile& decoded)
{
    valid_ = false;
    // Set before the outcome is tested, so a failed load still keeps the type that was recognised.
    fileType_ = decoded.fileType;
    if (decoded.outcome != DecodedImageFile::Decoded)
        return;
    preparedWorking_ = std::move(decoded.working);
    preparedFactor_ = decoded.workingFactor;
    if (decoded.wide) {
        masterKind_ = Master16;
        pixelFormat_ = 2;
        const int width = decoded.pixels.width, height = decoded.pixels.height;
        // The vector is moved first and the view made from its new owner. A row is four words of
        // two bytes, so 100 pixels take 800 bytes.
        owned16_ = std::move(decoded.pixels.pixels);
        view16_ = PixelView{width, height, owned16_.data(), width * 8};
        // A display copy made on the loading thread is taken as it is.
        if (decoded.display.size() == size_t(width) * size_t(height) * 4) {
            owned8_ = std::move(decoded.display);
            view8_ = PixelView{width, height, owned8_.data(), width * 4};
            wrapView8();
            displayStale_ = false;
            valid_ = true;
            finishInit(decoded.screen);
            return;
        }
    } else {
        masterKind_ = MasterImage;
        pixelFormat_ = 1;
        fullImage_ = std::move(decoded.image);
        if (!decoded.screen.isNull()) {
            // constBits() does not detach. bits() would copy the whole picture if its pixels were
            // shared.
            view8_ = PixelView{fullImage_.width(), fullImage_.height(), const_cast<uchar*>(fullImage_.constBits()),
                               int(fullImage_.bytesPerLine())};
            valid_ = true;
            finishInit(decoded.screen);
            return;
        }
    }
    valid_ = true;
    init();
}

// Makes a new 16-bit image for writing, which the caller owns. Format 3 samples run from 0 to
// 32768 and are stretched to the full 16-bit range; other samples are copied unchanged.
OvSourceImage* OvSourceImage::saveCopy16(const OvSourceImage& other)
{
    auto* copy = new OvSourceImage;
    copy->fileName_ = other.fileName_;
    copy->masterKind_ = Master16;
    copy->pixelFormat_ = 2;
    copy->fileType_ = other.fileType_;
    const PixelView& from = other.view16_;
    copy->makeOwnedPixels(from.width, from.height);
    const bool fifteen = other.pixelFormat_ == 3;
    for (int y = 0; y < from.height; ++y) {
        // Source rows are found by their stride in bytes, which may include padding; the copy's
        // rows are packed, width * 4 words each.
        const auto* in = reinterpret_cast<const quint16*>(static_cast<const uchar*>(from.pixels) +
                                                          size_t(y) * size_t(from.rowBytes));
        quint16* out = copy->owned16_.data() + size_t(y) * size_t(from.width) * 4;
        for (int i = 0; i < from.width * 4; ++i) {
            // For format 3, 32768 becomes 65535 and 16384 becomes 32767. Even 65535 * 65535 fits
            // in 32 unsigned bits; it would give 131068, which the next line limits to 65535.
            const quint32 v = fifteen ? (quint32(in[i]) * 65535u) >> 15 : in[i];
            out[i] = quint16(v > 65535 ? 65535 : v);
        }
    }
    copy->valid_ = true;
    copy->init();
    copy->displayStale_ = true;
    return copy;
}

// Encodes the whole file in memory before saving it, so a failed encoding, or a file type that is
// neither PNG nor TIFF, returns false without touching the file on disk.
bool OvSourceImage::writeFile(int depth) const
{
    const PixelView& view = depth == 8 ? view8_ : view16_;
    if (!view.pixels)
        return false;
    QByteArray bytes;
    bool written = false;
    if (fileType_ == PngFile)
        written = RgbaFileIo::writePng(view.pixels, view.width, view.height, view.rowBytes, depth, bytes);
    else if (fileType_ == TiffFile)
        written = RgbaFileIo::writeTiff(view.pixels, view.width, view.height, view.rowBytes, depth, bytes);
    return written && RgbaFileIo::saveBytes(fileName_, bytes);
}

bool OvSourceImage::save()
{
    try {
        if (!valid_ || fileType_ == NoFileType)
            return false;
        if (pixelFormat_ == 1)
            return writeFile(8);
        if (pixelFormat_ == 2)
            return writeFile(16);
        // Format 3 has to be converted first. The temporary copy carries the same file name and
        // type, so its writeFile writes to this image's file.
        if (pixelFormat_ == 3) {
            std::unique_ptr<OvSourceImage> copy(saveCopy16(*this));
            return copy->writeFile(16);
        }
    } catch (...) {
    }
    return false;
}

// The file type is not stored: restore() sets NoFileType, and save() then returns false until
// setFileType is called. The keys must stay in step with restore().
QVariant OvSourceImage::toVariant(PendingPng::Timing png) const
{
    QVariantMap map;
    map.insert(QStringLiteral("valid_"), valid_);
    map.insert(QStringLiteral("filename_"), fileName_);
    map.insert(QStringLiteral("format_"), pixelFormat_);
    map.insert(QStringLiteral("imageMaster_"), masterKind_);
    if (masterKind_ == MasterImage) {
        map.insert(QStringLiteral("imageImage_"), fullImage_);
    } else {
        const bool wide = masterKind_ == Master16;
        const PixelView& view = wide ? view16_ : view8_;
        // The pixels are copied now, so the writer can encode them later without depending on this
        // image's buffer.
        if (png == PendingPng::EncodedByWriter) {
            map.insert(QStringLiteral("imageImage_"), QVariant::fromValue(PendingPng::copyOf(
                                                          view.pixels, view.width, view.height, view.rowBytes,
                                                          wide ? 16 : 8)));
        } else {
            QByteArray bytes;
            RgbaFileIo::writePng(view.pixels, view.width, view.height, view.rowBytes, wide ? 16 : 8, bytes);
            map.insert(QStringLiteral("imageImage_"), bytes);
        }
    }
    return map;
}

OvSourceImage::OvSourceImage(const QVariant& map)
{
    try {
        restore(map.toMap());
    } catch (...) {
        valid_ = false;
    }
}

// Each early return leaves valid_ false. A master kind is accepted only with the formats that
// belong to it: kinds 0 and 2 with format 1, kind 1 with format 2 or 3. Missing kind and format
// entries read as 0 and 1.
void OvSourceImage::restore(const QVariantMap& map)
{
    fileName_ = map.value(QStringLiteral("filename_")).toString();
    const bool storedValid = map.value(QStringLiteral("valid_")).toBool();
    displayStale_ = true;
    masterKind_ = map.value(QStringLiteral("imageMaster_"), 0).toInt();
    pixelFormat_ = map.value(QStringLiteral("format_"), 1).toInt();
    fileType_ = NoFileType;
    valid_ = false;
    const QVariant pixels = map.value(QStringLiteral("imageImage_"));
    // A damaged map leaves the image invalid for the caller to refuse.
    if (masterKind_ == MasterImage) {
        // A value that holds no image gives a null QImage, which the next test refuses.
        const QImage image = pixels.value<QImage>();
        if (image.isNull() || pixelFormat_ != 1)
            return;
        fullImage_ = image.convertToFormat(QImage::Format_RGBA8888);
    } else if (masterKind_ == Master16) {
        Rgba16Buffer wide;
        if ((pixelFormat_ != 2 && pixelFormat_ != 3) || !RgbaFileIo::readPng16(pixels.toByteArray(), wide))
            return;
        // Moved before the view is made, so that the view points into the buffer this object owns.
        owned16_ = std::move(wide.pixels);
        view16_ = PixelView{wide.width, wide.height, owned16_.data(), wide.width * 8};
    } else if (masterKind_ == Master8) {
        QImage narrow;
        if (pixelFormat_ != 1 || !RgbaFileIo::readPng8(pixels.toByteArray(), narrow))
            return;
        makeOwnedPixels(narrow.width(), narrow.height());
        for (int y = 0; y < narrow.height(); ++y)
            std::memcpy(owned8_.data() + size_t(y) * size_t(view8_.rowBytes), narrow.constScanLine(y),
                        size_t(view8_.rowBytes));
    } else {
        return;
    }
    init();
    // Set after init(), so an image saved as invalid comes back invalid even when its pixels are
    // sound. A map without the entry counts as invalid too.
    valid_ = storedValid;
}

namespace {

void logJpegNote(const char* line)
{
    modelLog(QString::fromLocal8Bit(line));
}

// The header is read first and its result then fetched from jpegImageInfo(), so the two calls must
// stay in this order. A file whose header cannot be read gives 0, which exifOrientationMatrix
// turns into the identity.
int exifOrientationOf(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    return readJpegHeader(local.constData(), logJpegNote) ? jpegImageInfo().exifOrientation : 0;
}

}  // namespace

// The matrices have no translation, so results can land at negative coordinates: case 2 sends x =
// 3 to -3. Code that maps points itself has to shift them back.
QTransform exifOrientationMatrix(const QString& path)
{
    // Row-vector matrices (x', y') = (x, y) * M; positive angles turn clockwise on screen.
    switch (exifOrientationOf(path)) {
    case 2: return QTransform(-1, 0, 0, 1, 0, 0);
    case 3: return QTransform(-1, 0, 0, -1, 0, 0);
    case 4: return QTransform(1, 0, 0, -1, 0, 0);
    case 5: return QTransform(0, 1, 1, 0, 0, 0);
    // Sends (1, 0) to (0, 1), a quarter turn clockwise; case 8 sends it to (0, -1), the opposite
    // turn. Cases 5 and 7 swap the axes with a mirror, so these four exchange width and height.
    case 6: return QTransform(0, 1, -1, 0, 0, 0);
    case 7: return QTransform(0, -1, -1, 0, 0, 0);
    case 8: return QTransform(0, -1, 1, 0, 0, 0);
    // Covers 1, the 0 of a file without a readable header, and values outside the range.
    default: return QTransform();
    }
}

void applyExifOrientation(const QString& path, QImage& image)
{
    // The image is moved in, so this reference does not keep a second hold on the pixels while
    // they are turned.
    image = orientedImage(std::move(image), exifOrientationOf(path));
}
