#include "files/NetworkImageGetter.h"

#include "files/BoundedBody.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"
#include "product/AppLogger.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <new>

namespace {

bool followedSafely(const QNetworkReply* reply)
{
    const QString scheme = reply->url().scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

int g_stallMilliseconds = NetworkImageGetter::kStallMilliseconds;
int g_deadlineMilliseconds = NetworkImageGetter::kDeadlineMilliseconds;

}  // namespace

void NetworkImageGetter::setStallTimeout(int milliseconds)
{
    g_stallMilliseconds = milliseconds;
}

void NetworkImageGetter::setDeadline(int milliseconds)
{
    g_deadlineMilliseconds = milliseconds;
}

NetworkImageGetter::NetworkImageGetter(const QUrl& url, std::shared_ptr<DownloadBudget> budget)
    : url_(url), budget_(std::move(budget)), manager_(new QNetworkAccessManager(this))
{
    connect(manager_, &QNetworkAccessManager::finished, this, &NetworkImageGetter::replyFinished);
}

bool NetworkImageGetter::acceptableSize(const QSize& size)
{
    return size.isValid() && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
           qint64(size.width()) * size.height() <= kMaxImagePixels;
}

void NetworkImageGetter::start()
{
    state_ = 1;
    setReplyDeadline(manager_->head(boundedRequest(url_, g_stallMilliseconds)), g_deadlineMilliseconds);
}

void NetworkImageGetter::replyFinished(QNetworkReply* reply)
{
    // Replies stay with the manager and go when the getter is deleted.
    BoundedBody* body = BoundedBody::of(reply);
    const BoundedBody::Outcome outcome = body ? body->finish() : BoundedBody::Complete;
    if (outcome == BoundedBody::TooLarge || outcome == BoundedBody::OverBudget) {
        logFailure(outcome == BoundedBody::TooLarge
                       ? QStringLiteral(", more than %1 bytes").arg(kMaxDownloadBytes)
                       : QStringLiteral(", the drop's downloads passed %1 bytes").arg(budget_->total()));
        emit finished();
        return;
    }
    if (deadlinePassed(reply)) {
        logFailure(QStringLiteral(", not complete within %1 ms").arg(g_deadlineMilliseconds));
        emit finished();
        return;
    }
    // A stalled transfer (aborted by the timeout) and a body cut short are
    // network errors.
    if (reply->error() != QNetworkReply::NoError || outcome == BoundedBody::CutShort || !followedSafely(reply)) {
        emit finished();
        return;
    }
    if (state_ == 1)
        headFinished(reply);
    else if (state_ == 2)
        getFinished(reply);
    else
        emit finished();
}

void NetworkImageGetter::headFinished(QNetworkReply* reply)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (type.contains(QLatin1String("image"))) {
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const QByteArray& name : formats) {
            if (type.contains(QString::fromLatin1(name))) {
                format_ = name;
                state_ = 2;
                QNetworkReply* get = manager_->get(boundedRequest(url_, g_stallMilliseconds));
                BoundedBody::collect(get, kMaxDownloadBytes, budget_);
                setReplyDeadline(get, g_deadlineMilliseconds);
                return;
            }
        }
        logFailure(QStringLiteral("Unsupported content type: ") + type);
    }
    emit finished();
}

void NetworkImageGetter::getFinished(QNetworkReply* reply)
{
    // The header names the size: nothing beyond the limits is decoded. A
    // format that cannot tell is decoded and checked afterwards (the
    // download itself is capped, counted as it arrives). The decoding is
    // File > Open's, with its checks and the EXIF orientation.
    QByteArray bytes;
    if (const BoundedBody* body = BoundedBody::of(reply))
        bytes = body->bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Reading a PNG's size reads its chunks: one claiming more than the
    // body holds is left to the decode to refuse.
    const bool chunksFit = !RgbaFileIo::isPng(bytes) || RgbaFileIo::pngChunksFit(bytes);
    const QSize size = chunksFit ? QImageReader(&buffer, format_).size() : QSize();
    buffer.close();
    bool decoded = false;
    if (!size.isValid() || acceptableSize(size)) {
        try {
            decoded = ToolkitImageReader::read(bytes, format_, image_) == ToolkitImageReader::Decoded &&
                      acceptableSize(image_.size());
        } catch (const std::bad_alloc&) {
            decoded = false;
        }
    }
    if (decoded)
        emit imageReceived(NamedImage(image_, url_));
    else
        logFailure(QStringLiteral(", format: ") + QString::fromLatin1(format_));
    emit finished();
}

void NetworkImageGetter::logFailure(const QString& detail)
{
    appLog() << QStringLiteral("NetworkImageGetter: Failed to load image") << url_.toString() << detail;
    appLogEndl();
}
