#include "files/BoundedBody.h"

#include <QNetworkReply>
#include <QUrl>

namespace {

// What the toolkit may hold for a reply before we read it: it stops reading
// from the socket when this is full, so a fast server cannot fill memory
// faster than the body is counted.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

}  // namespace

QNetworkRequest boundedRequest(const QUrl& url, int stallMilliseconds)
{
    QNetworkRequest request(url);
    // Qt follows redirects to http and https only; never to a less safe one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Set by us, the toolkit neither asks for gzip nor inflates it: a small
    // compressed body cannot grow past the cap unseen.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(stallMilliseconds);
    return request;
}

BoundedBody::BoundedBody(QNetworkReply* reply, qint64 maxBytes) : QObject(reply), reply_(reply), maxBytes_(maxBytes)
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QIODevice::readyRead, this, &BoundedBody::readAvailable);
    // A body announced larger than the cap is refused before it comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        bool known = false;
        const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBytes_ && !tooLarge_) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
}

BoundedBody* BoundedBody::collect(QNetworkReply* reply, qint64 maxBytes)
{
    return new BoundedBody(reply, maxBytes);
}

BoundedBody* BoundedBody::of(QNetworkReply* reply)
{
    return reply ? reply->findChild<BoundedBody*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void BoundedBody::readAvailable()
{
    if (tooLarge_ || !reply_->isOpen())
        return;
    if (bytes_.size() + reply_->bytesAvailable() > maxBytes_) {
        tooLarge_ = true;
        bytes_.clear();
        reply_->abort();  // finishes the reply, possibly right here
        return;
    }
    bytes_ += reply_->readAll();
}

BoundedBody::Outcome BoundedBody::finish()
{
    readAvailable();
    if (tooLarge_)
        return TooLarge;
    // A connection closed before the announced length is a broken transfer,
    // not a complete page.
    bool known = false;
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && reply_->error() == QNetworkReply::NoError && bytes_.size() < announced)
        return CutShort;
    return Complete;
}
