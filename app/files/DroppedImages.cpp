/*
 * Finds the largest image of a drop by pixel area, decoding the candidates one after another.
 * Local files go straight to OvSourceImage, while downloaded bodies pass through a temporary file
 * and a size limit first applied to their decoded pixels. Each result is reduced to an area, and
 * only the best so far, or the first failure, is kept. The cancel flag is handed to each decode
 * and checked between them.
 */
#include "files/DroppedImages.h"

#include "files/NetworkImageGetter.h"
#include "formats/NamedImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

#include <new>

QString DroppedImages::Item::name() const
{
    return isLocalFile() ? path : NamedImage(QImage(), url).name();
}

QString DroppedImages::Item::shownName() const
{
    const QString named = name();
    return named.isEmpty() ? QCoreApplication::translate("DroppedImages", "dropped image data", "[ov3]") : named;
}

namespace {

qint64 areaOf(const DecodedImageFile& decoded)
{
    // Below every real area and equal to decodeLargest's starting best, so a failure cannot win.
    if (decoded.outcome != DecodedImageFile::Decoded)
        return -1;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
    return decoded.wide ? qint64(decoded.pixels.width) * decoded.pixels.height
                        : qint64(decoded.image.width()) * decoded.image.height();
}

// A body goes to the decoder as a file does, from a temporary copy named
// with its format (the TGA route tells the format by the name).
DecodedImageFile decodeBody(const DroppedImages::Item& item, const std::atomic<bool>* cancel)
{
    DecodedImageFile decoded;
    QString suffix;
    // Only letters and digits reach the file name, so "svg+xml" becomes "svgxml" and no separator
    // can alter the path.
    for (const char c : item.format)
        if (QChar::fromLatin1(c).isLetterOrNumber())
            suffix += QChar::fromLatin1(c);
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/orvane-drop-XXXXXX") +
                        (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    if (!copy.open() || copy.write(item.body) != item.body.size() || !copy.flush())
        return decoded;
    // Closing leaves the file on disk for the decoder to open by name; the destructor removes it
    // on return.
    copy.close();
    decoded = OvSourceImage::decodeFile(copy.fileName(), cancel);
    if (decoded.outcome == DecodedImageFile::Decoded) {
        const QSize size = decoded.wide ? QSize(decoded.pixels.width, decoded.pixels.height) : decoded.image.size();
        if (!NetworkImageGetter::acceptableSize(size)) {
            decoded = DecodedImageFile();
            decoded.refusal = ImageTooLarge{size.width(), size.height(), NetworkImageGetter::kMaxImagePixels};
            decoded.outcome = DecodedImageFile::TooLarge;
        }
    }
    return decoded;
}

}  // namespace

DroppedImages::Winner DroppedImages::decodeLargest(const std::atomic<bool>* cancel) const
{
    Winner winner;
    qint64 best = -1;
    if (!image.isNull()) {
        winner.kind = Winner::DropImage;
        best = qint64(image.width()) * image.height();
    }
    for (int i = 0; i < items.size(); ++i) {
        if (cancel && cancel->load())
            break;
        const Item& item = items[i];
        DecodedImageFile decoded;
        try {
            decoded = item.isLocalFile() ? OvSourceImage::decodeFile(item.path, cancel) : decodeBody(item, cancel);
        } catch (const std::bad_alloc&) {
            decoded = DecodedImageFile();
            decoded.outcome = DecodedImageFile::OutOfMemory;
        }
        const qint64 area = areaOf(decoded);
        // With a drop image of 100 x 100 (10000), an item of 200 x 50 ties and loses, then one of
        // 300 x 200 (60000) wins.
        if (area > best) {
            best = area;
            winner.kind = Winner::DecodedItem;
            winner.index = i;
            winner.decoded = std::move(decoded);
        } else if (winner.kind == Winner::Nothing && winner.index < 0) {
            // The first failure is the one told when nothing wins.
            winner.index = i;
            winner.decoded = std::move(decoded);
        }
    }
    // Read again because cancelling may have cut short the last decode; a winner already found is
    // given up too.
    if (cancel && cancel->load()) {
        winner = Winner();
        winner.decoded.outcome = DecodedImageFile::Cancelled;
    }
    return winner;
}
