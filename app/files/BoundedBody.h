// The body of a network reply, collected as it arrives and bounded: the
// reply is aborted once the body passes its cap, or the budget it shares
// with other downloads runs out, so an endless or huge page costs at most
// the cap (plus the toolkit's small read buffer), never gigabytes. Requests
// made by boundedRequest ask for the body as it is stored (no compression
// the toolkit would inflate behind the count), end when no byte has moved
// for the stall timeout, and follow redirects to http and https only; a
// deadline (setReplyDeadline) ends a reply that is still running after a fixed
// time, however steadily its bytes trickle in.
//
// Main thread only; owned by its reply (a child of it).
#ifndef ORVANE_BOUNDEDBODY_H
#define ORVANE_BOUNDEDBODY_H

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>

#include <memory>

class QNetworkReply;
class QUrl;

// A request for url that a silent server cannot keep open longer than
// stallMilliseconds, and whose body is counted as the server sends it.
QNetworkRequest boundedRequest(const QUrl& url, int stallMilliseconds);

// Aborts reply once it has run for `milliseconds`, finished or not; the
// abort then ends it as a network error (OperationCanceledError).
void setReplyDeadline(QNetworkReply* reply, int milliseconds);
// Whether reply was aborted by its deadline.
bool deadlinePassed(const QNetworkReply* reply);

// The bytes several downloads may bring in all (the fetches of one drop);
// each body takes what arrives from it. Shared by the bodies it bounds.
class DownloadBudget {
public:
    explicit DownloadBudget(qint64 bytes) : total_(bytes), left_(bytes) {}
    // Takes `bytes` when that many are left; false (nothing taken) otherwise.
    bool take(qint64 bytes);
    qint64 left() const { return left_; }
    qint64 total() const { return total_; }

private:
    qint64 total_;
    qint64 left_;
};

class BoundedBody : public QObject {
    Q_OBJECT
public:
    enum Outcome {
        Complete,
        TooLarge,    // more than the cap arrived; the reply was aborted
        CutShort,    // fewer bytes than the reply's Content-Length announced
        OverBudget,  // the shared budget ran out; the reply was aborted
    };

    // Starts collecting reply's body, at most maxBytes of it, and, with a
    // budget, no more than is left of that.
    static BoundedBody* collect(QNetworkReply* reply, qint64 maxBytes,
                                std::shared_ptr<DownloadBudget> budget = nullptr);
    // The collector of a reply, or null when none was started.
    static BoundedBody* of(QNetworkReply* reply);

    // Once the reply has finished: takes what is left and judges the body.
    Outcome finish();
    const QByteArray& bytes() const { return bytes_; }
    qint64 maxBytes() const { return maxBytes_; }

private:
    BoundedBody(QNetworkReply* reply, qint64 maxBytes, std::shared_ptr<DownloadBudget> budget);
    void readAvailable();
    void refuse(Outcome why);

    QNetworkReply* reply_;
    qint64 maxBytes_;
    std::shared_ptr<DownloadBudget> budget_;
    QByteArray bytes_;
    Outcome refused_ = Complete;  // TooLarge or OverBudget once aborted
};

#endif
