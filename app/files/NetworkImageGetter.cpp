/*
 * Turns one web address into a complete, still encoded image body by running a HEAD and then a GET
 * through one network manager. The manager's finished signal brings both replies to
 * replyFinished(), which drops failed ones and uses state_ (1 for the HEAD, 2 for the GET) to pick
 * the next step. headFinished() fixes format_ and sends the GET; getFinished() pairs that format
 * with the bytes. A path that sends no further request ends in finished().
 */
#include "files/NetworkImageGetter.h"

#include "files/BoundedBody.h"
#include "files/ImageFetchTesting.h"
#include "product/AppLogger.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool followedSafely(const QNetworkReply* reply)
{
    // url() is the address the reply ended on, so a redirect to another scheme is dropped even
    // when the transfer succeeded.
    const QString scheme = reply->url().scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

}  // namespace

NetworkImageGetter::NetworkImageGetter(const QUrl& url, std::shared_ptr<DownloadBudget> budget)
    : url_(url), budget_(std::move(budget)), manager_(new QNetworkAccessManager(this))
{
    connect(manager_, &QNetworkAccessManager::finished, this, &NetworkImageGetter::replyFinished);
}

bool NetworkImageGetter::acceptableSize(const QSize& size)
{
    // The product is taken in 64 bits because two sides within the limit can overflow an int:
    // 65535 by 65535 is 4294836225. 20000 by 10000 is exactly 200000000 and still passes.
    return size.isValid() && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
           qint64(size.width()) * size.height() <= kMaxImagePixels;
}

void NetworkImageGetter::start()
{
    state_ = 1;
    setReplyDeadline(manager_->head(boundedRequest(url_, imagefetchtesting::stallMilliseconds())),
                     imagefetchtesting::deadlineMilliseconds());
}

void NetworkImageGetter::replyFinished(QNetworkReply* reply)
{
    // Replies stay with the manager and go when the getter is deleted.
    BoundedBody* body = BoundedBody::of(reply);
    const BoundedBody::Outcome outcome = body ? body->finish() : BoundedBody::Complete;
    // The size limits and the deadline are tested before the general error test below, which ends
    // without a log line; in the other order their causes would go unlogged.
    if (outcome == BoundedBody::TooLarge || outcome == BoundedBody::OverBudget) {
        logFailure(outcome == BoundedBody::TooLarge
                       ? QStringLiteral(", more than %1 bytes").arg(kMaxDownloadBytes)
                       : QStringLiteral(", the drop's downloads passed %1 bytes").arg(budget_->total()));
        emit finished();
        return;
    }
    if (deadlinePassed(reply)) {
        logFailure(QStringLiteral(", not complete within %1 ms").arg(imagefetchtesting::deadlineMilliseconds()));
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
            // The first supported name found inside the type wins: "image/png" gives png.
            if (type.contains(QString::fromLatin1(name))) {
                format_ = name;
                state_ = 2;
                QNetworkReply* get = manager_->get(boundedRequest(url_, imagefetchtesting::stallMilliseconds()));
                BoundedBody::collect(get, kMaxDownloadBytes, budget_);
                setReplyDeadline(get, imagefetchtesting::deadlineMilliseconds());
                // No finished() here: the GET just sent comes back through replyFinished() and
                // ends the fetch.
                return;
            }
        }
        logFailure(QStringLiteral("Unsupported content type: ") + type);
    }
    emit finished();
}

void NetworkImageGetter::getFinished(QNetworkReply* reply)
{
    // Nothing of the body is parsed here, not even its header: a body is
    // sized and decoded only by the checked decode on the load's worker.
    DroppedImages::Item body;
    body.url = url_;
    body.format = format_;
    if (const BoundedBody* bounded = BoundedBody::of(reply))
        body.body = bounded->bytes();
    // An empty body counts as a failure even without a network error, so receivers of
    // bodyReceived() get at least one byte.
    if (body.body.isEmpty())
        logFailure(QStringLiteral(", format: ") + QString::fromLatin1(format_));
    else
        emit bodyReceived(body);
    emit finished();
}

void NetworkImageGetter::logFailure(const QString& detail)
{
    appLog() << QStringLiteral("NetworkImageGetter: Failed to load image") << url_.toString() << detail;
    appLogEndl();
}
