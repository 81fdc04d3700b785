/*
 * Runs one GET at a time and hands a usable page to the response signal. kickOffTransfer sends
 * unless a request is running or suppressed, the access manager's finished signal brings the reply
 * to getFinishedSlot, and evaluateReply decides whether the page is new. pending_ is the busy mark
 * they share: it is set on sending and cleared wherever a request ends, whether by a network
 * error, another status, an unchanged page or a delivered one.
 */
#include "files/HttpRequest.h"

#include "files/BoundedBody.h"
#include "product/AppLogger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kSuppressKey = QStringLiteral("SupressUntil");
const QString kCacheKey = QStringLiteral("Cache");

}  // namespace

HttpRequest::HttpRequest(const QString& url, const QString& settingsPrefix, bool htmlCheck)
    : manager_(new QNetworkAccessManager(this)), url_(url), prefix_(settingsPrefix), htmlCheck_(htmlCheck)
{
    // One connection to the manager serves the replies of all sends, so the slot has to compare
    // each reply with pending_.
    connect(manager_, &QNetworkAccessManager::finished, this, &HttpRequest::getFinishedSlot);
}

HttpRequest::~HttpRequest()
{
    // Disconnected first, so that nothing the deletion sets off reaches getFinishedSlot in an
    // object being destroyed.
    disconnect(manager_, nullptr, this, nullptr);
    delete manager_;  // takes any pending reply with it
}

void HttpRequest::kickOffTransfer()
{
    kickOffTransfer(false);
}

void HttpRequest::kickOffTransfer(bool forced)
{
    // Stored before the early returns, so the latest call decides for a reply still under way: an
    // unforced call during a forced request makes that reply count as unforced.
    forced_ = forced;
    if (pending_)
        return;
    if (!forced && isSuppressed())
        return;
    status_ = 0;
    reason_.clear();
    body_.clear();
    // A site that moved from http to https stays reachable; nothing less safe.
    pending_ = manager_->get(boundedRequest(QUrl(url_, QUrl::TolerantMode), stallMilliseconds_));
    // The collector stays with the reply, where getFinishedSlot finds it again through
    // BoundedBody::of.
    BoundedBody::collect(pending_, kMaxPageBytes);
    setReplyDeadline(pending_, deadlineMilliseconds_);
}

bool HttpRequest::isSuppressed()
{
    const QDateTime now = QDateTime::currentDateTime();
    // With nothing stored the default is the current whole second, which is never later than now,
    // so the comparison below yields false and the request goes out.
    const uint until = settings_.value(prefix_ + kSuppressKey, uint(now.toSecsSinceEpoch())).toUInt();
    const QDateTime threshold = QDateTime::fromSecsSinceEpoch(qint64(until));
    appLog() << prefix_ << " Current : " << now.toString() << " Threshold: " << threshold.toString();
    appLogEndl();
    return now < threshold;
}

void HttpRequest::supress(uint days)
{
    // Zero days stores the present second, which has passed by the next check, so it ends a
    // suppression.
    const QDateTime until = QDateTime::currentDateTime().addDays(days);
    settings_.setValue(prefix_ + kSuppressKey, uint(until.toSecsSinceEpoch()));
    settings_.sync();
    appLog() << prefix_ << " supressed until " << until.toString();
    appLogEndl();
}

void HttpRequest::getFinishedSlot(QNetworkReply* reply)
{
    if (reply != pending_) {
        reply->deleteLater();
        return;
    }
    // The toolkit reports HTTP error statuses as reply errors too: a reply
    // without any HTTP answer, one whose transfer broke or stalled after the
    // header (a network-layer error), and a page larger than the cap or cut
    // short count as network errors here.
    BoundedBody* body = BoundedBody::of(reply);
    const BoundedBody::Outcome outcome = body->finish();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Codes below ContentAccessDenied belong to the network and proxy layers. A 404 arrives as
    // ContentNotFoundError, which lies above, and goes on to the status handling; a connection
    // closed after a 200 header lies below and ends here.
    const bool networkLayer = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if ((error != QNetworkReply::NoError && !code.isValid()) || networkLayer || outcome != BoundedBody::Complete) {
        const QString why = outcome == BoundedBody::TooLarge
                                ? QStringLiteral("Page larger than %1 bytes").arg(kMaxPageBytes)
                            : outcome == BoundedBody::CutShort ? QStringLiteral("Page cut short")
                            : deadlinePassed(reply)
                                ? QStringLiteral("No complete page within %1 ms").arg(deadlineMilliseconds_)
                                : reply->errorString();
        appLog() << QStringLiteral("Error getting URL: %1. %2").arg(url_, why);
        appLogEndl();
        pending_ = nullptr;
        reply->deleteLater();
        return;
    }
    body_ = QString::fromUtf8(body->bytes());
    status_ = code.toInt();
    reason_ = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    evaluateReply();
    reply->deleteLater();
}

void HttpRequest::logProblems()
{
    emit httpStatusCode(status_);
    if (status_ != 200) {
        appLog() << QStringLiteral("Http request for %1 return no error but non-200 status code %2 - %3")
                        .arg(url_, QString::number(status_), reason_);
        appLogEndl();
    }
}

QByteArray HttpRequest::htmlDigest(const QString& body)
{
    // Left without its closing bracket so that a tag with attributes matches too. The search is
    // case-sensitive.
    const QString open = QStringLiteral("<html");
    const QString close = QStringLiteral("</html>");
    const int start = body.indexOf(open);
    const int end = body.indexOf(close);
    // Refuses a closing tag that ends before the opening one starts: in "</html><html" the end is
    // 0, and 0 + 7 <= 7 gives an empty digest.
    if (start < 0 || end < 0 || end + close.size() <= start)
        return QByteArray();
    const QString part = body.mid(start, end + close.size() - start);
    return QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Md5);
}

void HttpRequest::evaluateReply()
{
    logProblems();
    if (status_ != 200) {
        pending_ = nullptr;
        return;
    }
    QByteArray digest;
    if (htmlCheck_) {
        digest = htmlDigest(body_);
        // An empty digest never counts as unchanged, so a page without both tags is handed on each
        // time.
        if (!digest.isEmpty() && !forced_ && digest == settings_.value(prefix_ + kCacheKey).toByteArray()) {
            pending_ = nullptr;
            return;  // the page has not changed
        }
    }
    // The request stays busy while the receiver's box is open.
    const bool used = emit response(body_, forced_);
    // Remembered only when the receiver used the page; one it declined is offered again at the
    // next request.
    if (htmlCheck_ && used) {
        settings_.setValue(prefix_ + kCacheKey, digest);
        settings_.sync();
    }
    pending_ = nullptr;
}
