// Fetches one image from a web address: a HEAD request first, and a GET
// only when the reply's content type names an image format the toolkit
// reads. Downloads are capped in size as they arrive (uncompressed on the
// wire), each on its own and, through a budget shared with the other
// fetches of the same drop, all together; a transfer that stalls, or that
// is still running at its deadline, ends as a network error, as does a body
// cut short. The body is handed on undecoded: it is decoded where a dropped
// file is, on the load's worker with every check, its busy state and
// Cancel. Redirects are followed to http and https addresses only.
//
// Created without a parent; emits finished() exactly once, after which the
// owner deletes it. Main thread only.
#ifndef ORVANE_NETWORKIMAGEGETTER_H
#define ORVANE_NETWORKIMAGEGETTER_H

#include <QByteArray>
#include <QSize>
#include <QObject>
#include <QUrl>

#include <memory>

#include "files/DroppedImages.h"

class DownloadBudget;
class QNetworkAccessManager;
class QNetworkReply;

class NetworkImageGetter : public QObject {
    Q_OBJECT
public:
    // The most a download may bring, and the largest image accepted.
    static constexpr qint64 kMaxDownloadBytes = qint64(256) << 20;
    static constexpr qint64 kMaxImagePixels = qint64(200) * 1000 * 1000;
    static constexpr int kMaxImageSide = 65535;
    // A request during which no byte moves for this long is aborted.
    static constexpr int kStallMilliseconds = 30000;
    // A request (the HEAD, or the GET) still running after this long is
    // aborted, however steadily its bytes come: 256 MiB at 2 MiB/s.
    static constexpr int kDeadlineMilliseconds = 120000;

    // The body of the GET takes its bytes from `budget` too, when given.
    explicit NetworkImageGetter(const QUrl& url, std::shared_ptr<DownloadBudget> budget = nullptr);

    // Sends the HEAD request.
    void start();

    const QUrl& url() const { return url_; }
    int state() const { return state_; }

    // Whether a fetched image of that size is taken.
    static bool acceptableSize(const QSize& size);

signals:
    // The complete body of the GET, with the address and the format named
    // by the HEAD reply's content type.
    void bodyReceived(DroppedImages::Item body);
    void finished();

private slots:
    void replyFinished(QNetworkReply* reply);

private:
    void headFinished(QNetworkReply* reply);
    void getFinished(QNetworkReply* reply);
    void logFailure(const QString& detail);

    QUrl url_;
    std::shared_ptr<DownloadBudget> budget_;
    QNetworkAccessManager* manager_;
    int state_ = 0;
    QByteArray format_;
};

#endif
