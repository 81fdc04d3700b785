#include "formats/ToolkitImageReader.h"

#include "formats/ChildImageDecoder.h"
#include "formats/ContainerImageCheck.h"
#include "formats/DecodeProgress.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/JpegHeaderReader.h"
#include "formats/QuarterTurn.h"
#include "formats/RgbaFileIo.h"
#include "formats/TgaFile.h"
#include "formats/TiffTagCheck.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The decoders' messages pass through one handler while any decode runs;
// a JPEG decoder that reports the data ended before the image did (it then
// fills the rest with grey) marks the decode of its own thread.
std::mutex g_watchLock;
int g_watchers = 0;
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
thread_local bool* t_dataEnded = nullptr;

void watchDecoderMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (t_dataEnded && (message.contains(QLatin1String("Premature end of JPEG file")) ||
                        message.contains(QLatin1String("premature end of data segment")))) {
        *t_dataEnded = true;
        return;
    }
    if (const QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Watches this thread's decoder messages for its lifetime.
class DataEndWatch {
public:
    DataEndWatch()
    {
        t_dataEnded = &ended_;
        std::lock_guard<std::mutex> lock(g_watchLock);
        if (g_watchers++ == 0)
            g_previousHandler.store(qInstallMessageHandler(watchDecoderMessages));
    }
    ~DataEndWatch()
    {
        {
            std::lock_guard<std::mutex> lock(g_watchLock);
            if (--g_watchers == 0)
                qInstallMessageHandler(g_previousHandler.load());
        }
        t_dataEnded = nullptr;
    }
    bool dataEnded() const { return ended_; }

private:
    bool ended_ = false;
};

// The file's bytes as the decoder reads them; once cancelled, the next read
// fails, so the decoder stops at its next request for data. Not a QBuffer:
// the JPEG decoder takes a QBuffer's bytes whole and never reads it.
class CancellableBuffer : public QIODevice {
public:
    CancellableBuffer(const QByteArray& data, const std::atomic<bool>* cancel) : data_(data), cancel_(cancel) {}
    qint64 size() const override { return data_.size(); }
    // Once cancelled the device is at its end: a reader that takes a failed
    // read for a pause (the toolkit's XML reader) asks this before reading
    // again, and would otherwise ask for ever.
    bool atEnd() const override { return cancelled() || QIODevice::atEnd(); }
    qint64 bytesAvailable() const override { return cancelled() ? 0 : QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (cancelled())
            return -1;
        const qint64 at = pos();
        const qint64 n = qBound<qint64>(0, qMin(maxSize, qint64(data_.size()) - at), maxSize);
        if (n > 0)
            std::memcpy(data, data_.constData() + at, size_t(n));
        // The decoders ask for the data as they decode the rows.
        DecodeProgress::report(at + n, data_.size());
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    const QByteArray data_;
    const std::atomic<bool>* cancel_;
};

// Whether the toolkit would decode the bytes as a TGA: named so, or told so
// by their content.
bool decodedAsTga(const QByteArray& bytes, const QByteArray& format)
{
    if (!format.isEmpty())
        return format == "tga";
    if (!TgaFile::looksLikeTga(bytes))
        return false;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer) == "tga";
}

ToolkitImageReader::Result resultOf(ContainerImageCheck::Verdict verdict)
{
    switch (verdict) {
    case ContainerImageCheck::TooLarge: return ToolkitImageReader::TooLarge;
    case ContainerImageCheck::Unreadable: return ToolkitImageReader::Unreadable;
    case ContainerImageCheck::Sound: break;
    }
    return ToolkitImageReader::Decoded;
}

bool isDrawing(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// The toolkit's name of the format it decodes the bytes as: `named`, or
// told by their content when empty.
QByteArray formatOf(const QByteArray& bytes, const QByteArray& named)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, named);
    reader.setDecideFormatFromContent(named.isEmpty());
    return reader.format().toLower();
}

int orientationOf(const QByteArray& bytes)
{
    return readJpegHeaderBytes(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))
               ? jpegImageInfo().exifOrientation
               : 0;
}

}  // namespace

QByteArray ToolkitImageReader::formatHint(const QByteArray& bytes, const QString& fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0 &&
        TgaFile::looksLikeTga(bytes))
        return QByteArrayLiteral("tga");
    return QByteArray();
}

qint64 ToolkitImageReader::pixelLimit(const QByteArray& format)
{
    return isDrawing(format) ? MaxDrawingPixels : MaxImagePixels;
}

qint64 ToolkitImageReader::maxPixelsPerByte(const QByteArray& format)
{
    if (isDrawing(format))
        return 0;
    // A Huffman-coded JPEG spends at least one bit on every 8 x 8 block of
    // its first scan: 512 pixels a byte for a flat grey progressive file.
    if (format == "jpeg" || format == "jpg")
        return 1024;
    // Deflate packs at most 1,032 bytes into one: 1-bit PNG reaches about
    // 8,300 pixels a byte, GIF's LZW and BMP's run lengths fewer.
    return 8448;
}

ToolkitImageReader::Result ToolkitImageReader::read(const QByteArray& bytes, const QByteArray& format, QImage& out,
                                                    QSize* declared, qint64* limit)
{
    ImageTooLarge refusal{0, 0};
    const Result result = read(bytes, format, out, &refusal);
    if (result == TooLarge) {
        if (declared)
            *declared = QSize(int(refusal.width), int(refusal.height));
        if (limit)
            *limit = refusal.limit;
    }
    return result;
}

ToolkitImageReader::Result ToolkitImageReader::read(const QByteArray& bytes, const QByteArray& format, QImage& out,
                                                    ImageTooLarge* refusal, const std::atomic<bool>* cancel)
{
    // Checks on the bytes themselves come first: a PNG decoder reserves
    // what a chunk declares while it reads the header, and a TIFF decoder
    // fills every row its strips fail to hold.
    if (RgbaFileIo::isPng(bytes) && !RgbaFileIo::pngChunksFit(bytes))
        return Unreadable;
    if (RgbaFileIo::isTiffBytes(bytes) && (!RgbaFileIo::tiffBytesCover(bytes) || !TiffTagCheck::valuesInFile(bytes)))
        return Unreadable;
    QByteArray data = bytes;  // shares the bytes
    QByteArray named = format;
    if (decodedAsTga(bytes, format)) {
        const Result prepared = resultOf(TgaFile::prepare(bytes, data, refusal));
        if (prepared != Decoded)
            return prepared;
        named = QByteArrayLiteral("tga");
    }
    const QByteArray kind = formatOf(data, named);
    // The images an icon or a drawing holds are decoded by other readers
    // before the sizes below are known: each is checked as a file of its own,
    // and a drawing is handed over as the copy written from our reading.
    QByteArray checked;
    const Result members = resultOf(ContainerImageCheck::prepare(data, kind, checked, refusal, cancel));
    if (members != Decoded)
        return members;
    data = checked;
    QImage image;
    const Result decoded = decodesInChild(kind)
                               ? ChildImageDecoder::decode(data, kind, bytes.size(), image, refusal, cancel)
                               : decodeChecked(data, kind, bytes.size(), image, refusal, cancel);
    if (decoded != Decoded)
        return decoded;
    image = orientedImage(std::move(image), orientationOf(bytes));
    if (image.isNull())
        throw std::bad_alloc();
    out = image;
    return Decoded;
}

bool ToolkitImageReader::decodesInChild(const QByteArray& kind)
{
    // Our own checks bound these decoders' work by the declared size and
    // the file's bytes (and a TGA is our own rewrite); an empty kind is no
    // format the toolkit reads at all.
    static const QByteArray inProcess[] = {"", "png", "jpeg", "jpg", "tiff", "tif", "tga"};
    for (const QByteArray& k : inProcess)
        if (kind == k)
            return false;
    return true;
}

ToolkitImageReader::Result ToolkitImageReader::decodeChecked(const QByteArray& checked, const QByteArray& kind,
                                                             qint64 fileBytes, QImage& out, ImageTooLarge* refusal,
                                                             const std::atomic<bool>* cancel)
{
    const QByteArray readAs = isDrawing(kind) ? QByteArrayLiteral("svg") : kind;
    CancellableBuffer buffer(checked, cancel);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, readAs);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(readAs.isEmpty());
    const qint64 most = pixelLimit(kind);
    auto overCap = [&](const QSize& s) {
        if (qint64(s.width()) * s.height() <= most)
            return false;
        if (refusal)
            *refusal = ImageTooLarge{s.width(), s.height(), most};
        return true;
    };
    // More pixels than the file's bytes can describe.
    const qint64 perByte = maxPixelsPerByte(kind);
    auto overBytes = [&](const QSize& s) {
        return perByte > 0 && qint64(s.width()) * s.height() > fileBytes * perByte;
    };
    // The program keeps the image at 8 bits.
    auto overMemory = [&](const QSize& s) {
        return ImageMemoryBudget::refuses(s.width(), s.height(), 8, refusal);
    };
    // Over the cap it is too large; a size the file cannot hold makes it
    // unreadable, whatever the memory; then the memory rule.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (overCap(size))
            return TooLarge;
        if (overBytes(size))
            return Unreadable;
        if (overMemory(size))
            return TooLarge;
    }
    QImage image;
    bool ended = false;
    {
        DataEndWatch watch;
        if (!reader.read(&image))
            return Unreadable;
        ended = watch.dataEnded();
    }
    if (image.isNull() || ended || (cancel && cancel->load()))
        return Unreadable;
    // A format that declares no size is checked once decoded, its bytes
    // included; so is one whose decoder gave another size than it declared.
    if (image.size() != size) {
        if (overCap(image.size()))
            return TooLarge;
        if (overBytes(image.size()))
            return Unreadable;
        if (overMemory(image.size()))
            return TooLarge;
    }
    out = image;
    return Decoded;
}

QImage orientedImage(QImage&& stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.isNull())
        return std::move(stored);
    // Converted first, in place when the image is not shared (the decoder's
    // 32-bit image); the conversion goes pixel by pixel, so it may come
    // before the turn. Every turn below then stays in this one buffer.
    QImage image = std::move(stored).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::bad_alloc();
    if (orientation <= 4) {
        // The toolkit mirrors in place.
        image = std::move(image).mirrored(orientation != 4, orientation != 2);
        if (image.isNull())
            throw std::bad_alloc();
        image.setOffset(QPoint());
        return image;
    }
    const int w = image.width(), h = image.height();
    uchar* bits = image.bits();  // copies a shared or read-only image first
    if (!bits)
        throw std::bad_alloc();
    static constexpr QuarterTurn turns[] = {QuarterTurn::Transpose, QuarterTurn::Clockwise, QuarterTurn::Transverse,
                                            QuarterTurn::CounterClockwise};
    quarterTurnInPlace(reinterpret_cast<quint32*>(bits), w, h, std::size_t(image.bytesPerLine()) / 4,
                       turns[orientation - 5]);
    // The turned image lives in the buffer of the one it came from, which it
    // keeps until its last copy goes. It keeps the resolution and text, as
    // the toolkit's own turn does, and like it drops the colour space.
    auto* owner = new QImage(std::move(image));
    QImage upright(bits, h, w, h * 4, QImage::Format_RGBA8888,
                   [](void* held) { delete static_cast<QImage*>(held); }, owner);
    if (upright.isNull()) {
        delete owner;
        throw std::bad_alloc();
    }
    upright.setDotsPerMeterX(owner->dotsPerMeterX());
    upright.setDotsPerMeterY(owner->dotsPerMeterY());
    upright.setDevicePixelRatio(owner->devicePixelRatio());
    for (const QString& key : owner->textKeys())
        upright.setText(key, owner->text(key));
    return upright;
}

QImage orientedImage(const QImage& stored, int orientation)
{
    return orientedImage(QImage(stored), orientation);
}
