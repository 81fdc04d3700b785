// A GET of one fixed web page that the program can postpone for some days,
// that can remember the page by a digest of its HTML part, and that hands
// the body to a receiver which answers whether it used it. The update and
// news checks are two of these.
//
// Settings (default user store): prefix + "SupressUntil" (seconds since
// 1970; no request is sent before that instant unless forced) and
// prefix + "Cache" (the MD5 digest of the HTML part of the last page the
// receiver took; only with the HTML check).
//
// A page is read as it arrives, up to kMaxPageBytes; a larger page, one cut
// short of its announced length, a transfer that stalls for the stall
// timeout, and one still running at the deadline end as network errors.
//
// Main thread only; replies arrive through the event loop.
#ifndef ORVANE_HTTPREQUEST_H
#define ORVANE_HTTPREQUEST_H

#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class HttpRequest : public QObject {
    Q_OBJECT
public:
    // The update and news pages are a few kilobytes.
    static constexpr qint64 kMaxPageBytes = qint64(4) << 20;
    static constexpr int kStallMilliseconds = 30000;
    // A page of a few kilobytes that takes longer than this is not waited for.
    static constexpr int kDeadlineMilliseconds = 60000;

    HttpRequest(const QString& url, const QString& settingsPrefix, bool htmlCheck);
    ~HttpRequest() override;

    // For the requests sent from now on (tests shorten it).
    void setStallTimeout(int milliseconds) { stallMilliseconds_ = milliseconds; }
    void setDeadline(int milliseconds) { deadlineMilliseconds_ = milliseconds; }

    const QString& url() const { return url_; }
    bool isPending() const { return pending_ != nullptr; }

    // The digest the HTML check compares: MD5 of the UTF-8 bytes from the
    // first "<html" through the first "</html>", or empty without both.
    static QByteArray htmlDigest(const QString& body);

signals:
    // The page of a 200 reply that is new (or forced). A direct connection
    // answers true when the page was used and is to be remembered; false
    // when nothing is connected.
    bool response(QString body, bool forced);
    // The HTTP status of every reply that arrived without a network error.
    void httpStatusCode(int code);

public slots:
    // Sends the request unless one is pending or, when not forced, the
    // request is suppressed. `forced` also applies to a pending reply.
    void kickOffTransfer(bool forced);
    void kickOffTransfer();
    // No unforced send before the same clock time `days` days from now.
    void supress(uint days);

private slots:
    void getFinishedSlot(QNetworkReply* reply);

private:
    bool isSuppressed();
    void logProblems();
    void evaluateReply();

    QNetworkAccessManager* manager_;
    QString url_;
    QString prefix_;
    bool htmlCheck_;
    QNetworkReply* pending_ = nullptr;
    int status_ = 0;
    QString reason_;
    QString body_;
    QSettings settings_;
    bool forced_ = false;
    int stallMilliseconds_ = kStallMilliseconds;
    int deadlineMilliseconds_ = kDeadlineMilliseconds;
};

#endif
