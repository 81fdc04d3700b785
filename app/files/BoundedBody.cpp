#include "files/BoundedBody.h"

#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace {

// What the toolkit may hold for a reply before we read it: it stops reading
// from the socket when this is full, so a fast server cannot fill memory
// faster than the body is counted.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

const char* const kDeadlineProperty = "orvaneDeadlinePassed";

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

void setReplyDeadline(QNetworkReply* reply, int milliseconds)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        reply->setProperty(kDeadlineProperty, true);
        reply->abort();
    });
    timer->start(milliseconds);
}

bool deadlinePassed(const QNetworkReply* reply)
{
    return reply && reply->property(kDeadlineProperty).toBool();
}

bool DownloadBudget::take(qint64 bytes)
{
    if (bytes > left_)
        return false;
    left_ -= bytes;
    return true;
}

BoundedBody::BoundedBody(QNetworkReply* reply, qint64 maxBytes, std::shared_ptr<DownloadBudget> budget)
    : QObject(reply), reply_(reply), maxBytes_(maxBytes), budget_(std::move(budget))
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QIODevice::readyRead, this, &BoundedBody::readAvailable);
    // A body announced larger than the cap, or than the budget has left, is
    // refused before it comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        bool known = false;
        const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!known || refused_ != Complete)
            return;
        if (announced > maxBytes_)
            refuse(TooLarge);
        else if (budget_ && announced > budget_->left())
            refuse(OverBudget);
    });
}

BoundedBody* BoundedBody::collect(QNetworkReply* reply, qint64 maxBytes, std::shared_ptr<DownloadBudget> budget)
{
    return new BoundedBody(reply, maxBytes, std::move(budget));
}

BoundedBody* BoundedBody::of(QNetworkReply* reply)
{
    return reply ? reply->findChild<BoundedBody*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void BoundedBody::refuse(Outcome why)
{
    refused_ = why;
    bytes_.clear();
    reply_->abort();  // finishes the reply, possibly right here
}

void BoundedBody::readAvailable()
{
    if (refused_ != Complete || !reply_->isOpen())
        return;
    const qint64 available = reply_->bytesAvailable();
    if (bytes_.size() + available > maxBytes_) {
        refuse(TooLarge);
        return;
    }
    if (budget_ && !budget_->take(available)) {
        refuse(OverBudget);
        return;
    }
    bytes_ += reply_->read(available);
}

BoundedBody::Outcome BoundedBody::finish()
{
    readAvailable();
    if (refused_ != Complete)
        return refused_;
    // A connection closed before the announced length is a broken transfer,
    // not a complete page.
    bool known = false;
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && reply_->error() == QNetworkReply::NoError && bytes_.size() < announced)
        return CutShort;
    return Complete;
}
