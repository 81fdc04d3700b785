// Turns one drop into at most one image: image data that came with the drop,
// local files (by the size their header declares) and web addresses
// (fetched by NetworkImageGetter) compete, and the largest area wins. A
// local file is handed on undecoded, as its address with a null image: the
// window opens it as File > Open does. An address whose query has items is
// not fetched itself: the web addresses named in its query values are
// followed instead (never a local file).
//
// Created without a parent, one per drop; it emits bestImage at most once
// and finished() when all work is over. Main thread only.
#ifndef ORVANE_IMAGERECEIVER_H
#define ORVANE_IMAGERECEIVER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

#include "formats/NamedImage.h"
#include "files/NetworkImageGetter.h"

class DownloadBudget;
class QDropEvent;
class QMimeData;
class QProgressDialog;

class ImageReceiver : public QObject {
    Q_OBJECT
public:
    // Takes the drop's image, then its text and its addresses, in that
    // order, and starts the fetches.
    explicit ImageReceiver(const QMimeData* data);
    ~ImageReceiver() override;

    // The most web addresses one drop fetches; later ones are ignored.
    static constexpr int kMaxFetches = 16;
    // What all the fetches of one drop may download together: as much as
    // one fetch may, so a drop of many addresses costs no more than one.
    static constexpr qint64 kMaxDropBytes = NetworkImageGetter::kMaxDownloadBytes;

    // The download budget of the drops received from now on (tests shrink it).
    static void setDropByteLimit(qint64 bytes);

    // Shows progress when fetches run, then checks for completion (with
    // nothing to fetch the drop ends here).
    void start();

    // The winner so far; a local file's is a null image with its address.
    const NamedImage& best() const { return best_; }
    bool hasBest() const { return bestArea_ >= 0; }
    QProgressDialog* progressDialog() const { return progress_; }
    int getterCount() const { return getters_.size(); }

    // Whether the address would be fetched from the network: a host and the
    // scheme "http" or "ftp".
    static bool isNetworkUrl(const QUrl& url);

signals:
    void bestImage(NamedImage image);
    void finished();

private slots:
    void imageReceivedSlot(NamedImage candidate);
    void cancelSlot();
    void possiblyFinished();

private:
    void receiveUrl(const QUrl& url, bool fromQuery);
    void receiveLocalFile(const QUrl& url);
    void offer(const NamedImage& candidate, qint64 area);

    NamedImage best_;
    // The winner's area; -1 while there is none.
    qint64 bestArea_ = -1;
    // A dropped path that is no file, named when nothing else arrives.
    QString refusedPath_;
    std::shared_ptr<DownloadBudget> budget_;
    QList<QPointer<NetworkImageGetter>> getters_;
    QProgressDialog* progress_ = nullptr;
    bool delivered_ = false;
};

// The canvas's drop entry: accepts a drop that carries addresses, an image
// or text; for addresses or an image it starts a receiver whose chosen image
// goes to `deliver` and which deletes itself when finished. Returns that
// receiver (null for text only or an unusable drop).
ImageReceiver* receiveDroppedImage(QDropEvent* event, std::function<void(const NamedImage&)> deliver);

#endif
