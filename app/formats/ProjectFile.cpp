#include "formats/ProjectFile.h"

#include "formats/PendingPng.h"
#include "formats/PngEncoder.h"
#include "formats/ProjectStreamCheck.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The share of a save's progress that encoding the images takes; checking
// the stream and writing the file take the rest.
constexpr int kEncodingPercent = 90;
constexpr int kCheckedPercent = 95;

// A save's progress through the images it encodes, by pixels; the bar
// moves on the rows each encoder reports.
class EncodingProgress {
public:
    EncodingProgress(const std::function<void(int)>& report, qint64 totalPixels)
        : report_(report), total_(std::max<qint64>(1, totalPixels))
    {
    }
    // A function for the encoder of an image `width` pixels wide; empty
    // when nobody listens.
    std::function<void(int rows)> rowsOf(int width)
    {
        if (!report_)
            return {};
        const qint64 start = done_;
        return [this, start, width](int rows) { tell(start + qint64(rows) * width); };
    }
    void finished(qint64 pixels)
    {
        done_ += pixels;
        tell(done_);
    }

private:
    void tell(qint64 pixels)
    {
        const int percent = int(std::min<qint64>(pixels, total_) * kEncodingPercent / total_);
        if (report_ && percent > last_) {
            last_ = percent;
            report_(percent);
        }
    }

    const std::function<void(int)>& report_;
    qint64 total_;
    qint64 done_ = 0;
    int last_ = -1;
};

// The pixels of the images a tree holds, which the writer encodes.
qint64 imagePixels(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        qint64 sum = 0;
        const QVariantMap map = value.toMap();
        for (const QVariant& item : map)
            sum += imagePixels(item);
        return sum;
    }
    case QMetaType::QVariantList: {
        qint64 sum = 0;
        for (const QVariant& item : value.toList())
            sum += imagePixels(item);
        return sum;
    }
    case QMetaType::QImage: {
        const QImage image = value.value<QImage>();
        return qint64(image.width()) * image.height();
    }
    default:
        return value.userType() == qMetaTypeId<PendingPng>() ? value.value<PendingPng>().pixelCount() : 0;
    }
}

// The PNG the toolkit would write for the image, as far as its reader tells:
// the same colour type (so the same format when read), pixels and
// resolution. False for what only the toolkit's writer knows how to keep
// (text, offset, colour space, other formats).
bool encodeImage(const QImage& image, QByteArray& png, const std::function<void(int rows)>& rows)
{
    if (image.isNull() || !image.textKeys().isEmpty() || !image.offset().isNull() || image.colorSpace().isValid())
        return false;
    PngEncoder::Image out;
    out.width = image.width();
    out.height = image.height();
    const QImage* source = &image;
    switch (image.format()) {
    case QImage::Format_ARGB32:
        out.colour = PngEncoder::Rgba;
        out.row = [source](int y, unsigned char* row) {
            const auto* in = reinterpret_cast<const QRgb*>(source->constScanLine(y));
            for (int x = 0; x < source->width(); ++x, row += 4) {
                row[0] = uchar(qRed(in[x]));
                row[1] = uchar(qGreen(in[x]));
                row[2] = uchar(qBlue(in[x]));
                row[3] = uchar(qAlpha(in[x]));
            }
        };
        break;
    case QImage::Format_RGB32:
        out.colour = PngEncoder::Rgb;
        out.row = [source](int y, unsigned char* row) {
            const auto* in = reinterpret_cast<const QRgb*>(source->constScanLine(y));
            for (int x = 0; x < source->width(); ++x, row += 3) {
                row[0] = uchar(qRed(in[x]));
                row[1] = uchar(qGreen(in[x]));
                row[2] = uchar(qBlue(in[x]));
            }
        };
        break;
    case QImage::Format_RGBA8888:
        out.colour = PngEncoder::Rgba;
        out.row = [source](int y, unsigned char* row) {
            std::memcpy(row, source->constScanLine(y), size_t(source->width()) * 4);
        };
        break;
    case QImage::Format_RGBX8888:
        out.colour = PngEncoder::Rgb;
        out.row = [source](int y, unsigned char* row) {
            const uchar* in = source->constScanLine(y);
            for (int x = 0; x < source->width(); ++x, row += 3, in += 4)
                std::memcpy(row, in, 3);
        };
        break;
    case QImage::Format_RGB888:
        out.colour = PngEncoder::Rgb;
        out.row = [source](int y, unsigned char* row) {
            std::memcpy(row, source->constScanLine(y), size_t(source->width()) * 3);
        };
        break;
    default:
        return false;
    }
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray physical;
        QDataStream put(&physical, QIODevice::WriteOnly);
        put << quint32(qMax(0, image.dotsPerMeterX())) << quint32(qMax(0, image.dotsPerMeterY())) << quint8(1);
        out.chunks.push_back({QByteArrayLiteral("pHYs"), physical});
    }
    out.progress = rows;
    png = PngEncoder::encode(out);
    return !png.isEmpty();
}

// A project's stream in two parts, so that the images this writer encoded
// itself are neither copied into one buffer with the rest nor decoded again
// by the check before saving. `frame` is the whole stream with each of those
// images written as a null image; `images` holds their PNG files, each with
// the offset of its null marker in `frame`. The stream proper has, in place
// of that marker, the marker of a present image and the PNG.
struct EncodedStream {
    struct Image {
        qint64 at;
        QByteArray png;
    };
    QByteArray frame;
    std::vector<Image> images;
};

// The toolkit's own stream of the tree, except that images are encoded by
// encodeImage(): the toolkit's writer spends seconds on a photo. Maps and
// lists are walked here to reach their images, byte for byte as the toolkit
// writes them (a map's entries from the last key to the first).
void writeTree(QDataStream& out, const QVariant& value, std::vector<EncodedStream::Image>& images,
               EncodingProgress& progress)
{
    const int type = value.userType();
    const qint8 isNull = value.data_ptr().is_null ? 1 : 0;
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        out << quint32(type) << isNull << quint32(map.size());
        for (auto it = map.constEnd(); it != map.constBegin();) {
            --it;
            out << it.key();
            writeTree(out, it.value(), images, progress);
        }
        return;
    }
    if (type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        out << quint32(type) << isNull << quint32(list.size());
        for (const QVariant& item : list)
            writeTree(out, item, images, progress);
        return;
    }
    QByteArray png;
    if (type == QMetaType::QImage) {
        const QImage image = value.value<QImage>();
        const bool encoded = encodeImage(image, png, progress.rowsOf(image.width()));
        progress.finished(qint64(image.width()) * image.height());
        if (encoded) {
            out << quint32(type) << isNull;
            images.push_back({out.device()->pos(), png});
            out << qint32(0);  // a null image in the frame; see EncodedStream
            return;
        }
    }
    // The bytes the tree would have held had the document encoded them.
    if (type == qMetaTypeId<PendingPng>()) {
        const PendingPng pending = value.value<PendingPng>();
        out << QVariant(pending.encode(progress.rowsOf(pending.width)));
        progress.finished(pending.pixelCount());
        return;
    }
    out << value;
}

bool encodeStream(quint16 checkValue, const QVariant& document, EncodedStream& stream,
                  const std::function<void(int percent)>& report = {})
{
    EncodingProgress progress(report, report ? imagePixels(document) : 0);
    QBuffer buffer(&stream.frame);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(ProjectFile::StreamVersion);
    out << ProjectFile::Magic << ProjectFile::Version << checkValue;
    writeTree(out, document, stream.images, progress);
    return out.status() == QDataStream::Ok;
}

qint64 streamSize(const EncodedStream& stream)
{
    qint64 size = stream.frame.size();
    for (const EncodedStream::Image& image : stream.images)
        size += image.png.size();  // the marker of a present image replaces that of a null one
    return size;
}

// The stream proper, piece by piece; true when every byte was written.
bool writeStream(QIODevice& device, const EncodedStream& stream)
{
    static const char present[4] = {0, 0, 0, 1};
    qint64 from = 0;
    auto put = [&device](const char* data, qint64 n) { return device.write(data, n) == n; };
    for (const EncodedStream::Image& image : stream.images) {
        if (!put(stream.frame.constData() + from, image.at - from) || !put(present, 4) ||
            !put(image.png.constData(), image.png.size()))
            return false;
        from = image.at + 4;
    }
    return put(stream.frame.constData() + from, stream.frame.size() - from);
}

}  // namespace

bool ProjectFile::isReadableVersion(qint32 version)
{
    return version >= 8 && version <= 11;
}

QString ProjectFile::extension()
{
    return QStringLiteral("qovp");
}

QString ProjectFile::description()
{
    return QCoreApplication::translate("QObject", "Orvane Project", "[ov3]Description of .qovp (project) files");
}

QString ProjectFile::dialogFilter()
{
    return QStringLiteral("%1 (*.%2)").arg(description(), extension());
}

bool ProjectFile::write(QIODevice& device, quint16 checkValue, const QVariant& document)
{
    EncodedStream stream;
    return encodeStream(checkValue, document, stream) && writeStream(device, stream);
}

bool ProjectFile::save(const QString& path, quint16 checkValue, const QVariant& document, QString* error,
                       const std::atomic<bool>* cancel, const std::function<void(int percent)>& progress)
{
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    auto cancelled = [cancel] { return cancel && cancel->load(); };
    const QString stopped = QStringLiteral("cancelled");
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString notWritten = QCoreApplication::translate("ProjectFile", "The project could not be written.");
    // The stream is built and read back in memory first: a value the toolkit
    // cannot stream leaves the stream's status untouched, and such a file
    // must never replace a good one. The read-back decodes every value the
    // toolkit wrote; the images encoded here stand as null images in the
    // frame, and their own bytes pass the loader's structural check of an
    // embedded image (decoding a photo again would double the save's time).
    EncodedStream stream;
    if (!encodeStream(checkValue, document, stream, progress))
        return fail(notWritten);
    if (cancelled())
        return fail(stopped);
    {
        QBuffer buffer(&stream.frame);
        buffer.open(QIODevice::ReadOnly);
        if (read(buffer).status != Ok)
            return fail(notWritten);
    }
    for (const EncodedStream::Image& image : stream.images)
        if (!ProjectStreamCheck::isSoundPng(image.png))
            return fail(notWritten);
    if (cancelled())
        return fail(stopped);
    report(kCheckedPercent);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!writeStream(file, stream)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // commit() alone takes a short write (a full disk) for success: flush
    // first and compare what reached the file.
    if (!file.flush() || file.size() != streamSize(stream)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (cancelled()) {
        file.cancelWriting();
        return fail(stopped);
    }
    if (!file.commit())
        return fail(file.errorString());
    report(100);
    return true;
}

ProjectFile::Contents ProjectFile::read(QIODevice& device)
{
    Contents contents;
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    qint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != Magic) {
        contents.status = NotAProject;
        return contents;
    }
    in >> contents.version;
    if (in.status() != QDataStream::Ok) {
        contents.status = Damaged;
        return contents;
    }
    if (!isReadableVersion(contents.version)) {
        contents.status = UnsupportedVersion;
        return contents;
    }
    in >> contents.checkValue;
    // The tree is walked first: only a sound one reaches the toolkit.
    const QByteArray bytes = device.readAll();
    if (in.status() != QDataStream::Ok || !ProjectStreamCheck::isSound(bytes, 0)) {
        contents.status = Damaged;
        return contents;
    }
    QBuffer tree;
    tree.setData(bytes);
    tree.open(QIODevice::ReadOnly);
    QDataStream treeIn(&tree);
    treeIn.setVersion(StreamVersion);
    QVariant document;
    try {
        treeIn >> document;
    } catch (...) {
        // A damaged count can make a container reserve more than memory
        // allows; the toolkit then throws. The file is damaged, nothing more.
        contents.status = Damaged;
        return contents;
    }
    // Anything after the tree means a length inside it was damaged.
    if (treeIn.status() != QDataStream::Ok || !tree.atEnd() || document.userType() != QMetaType::QVariantMap) {
        contents.status = Damaged;
        return contents;
    }
    contents.document = document;
    contents.status = Ok;
    return contents;
}
