// The body of a network reply, collected as it arrives and bounded: the
// reply is aborted once the body passes its cap, so an endless or huge page
// costs at most the cap (plus the toolkit's small read buffer), never
// gigabytes. Requests made by boundedRequest ask for the body as it is
// stored (no compression the toolkit would inflate behind the count), end
// when no byte has moved for the stall timeout, and follow redirects to
// http and https only.
//
// Main thread only; owned by its reply (a child of it).
#ifndef ORVANE_BOUNDEDBODY_H
#define ORVANE_BOUNDEDBODY_H

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>

class QNetworkReply;
class QUrl;

// A request for url that a silent server cannot keep open longer than
// stallMilliseconds, and whose body is counted as the server sends it.
QNetworkRequest boundedRequest(const QUrl& url, int stallMilliseconds);

class BoundedBody : public QObject {
    Q_OBJECT
public:
    enum Outcome {
        Complete,
        TooLarge,  // more than the cap arrived; the reply was aborted
        CutShort,  // fewer bytes than the reply's Content-Length announced
    };

    // Starts collecting reply's body, at most maxBytes of it.
    static BoundedBody* collect(QNetworkReply* reply, qint64 maxBytes);
    // The collector of a reply, or null when none was started.
    static BoundedBody* of(QNetworkReply* reply);

    // Once the reply has finished: takes what is left and judges the body.
    Outcome finish();
    const QByteArray& bytes() const { return bytes_; }
    qint64 maxBytes() const { return maxBytes_; }

private:
    BoundedBody(QNetworkReply* reply, qint64 maxBytes);
    void readAvailable();

    QNetworkReply* reply_;
    qint64 maxBytes_;
    QByteArray bytes_;
    bool tooLarge_ = false;
};

#endif
