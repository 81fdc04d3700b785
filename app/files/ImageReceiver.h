// Gathers what one drop brings: image data that came with the drop, local
// files and the bodies of web addresses (fetched by NetworkImageGetter). It
// reads none of them: they are handed on together, undecoded, and compete
// where they are decoded, on the load's worker as File > Open decodes
// (DroppedImages). An address whose query has items is not fetched itself:
// the web addresses named in its query values are followed instead (never
// a local file).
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

#include "files/DroppedImages.h"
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

    // Shows progress when fetches run, then checks for completion (with
    // nothing to fetch the drop ends here).
    void start();

    // What arrived so far.
    const DroppedImages& best() const { return best_; }
    bool hasBest() const { return !best_.isEmpty(); }
    QProgressDialog* progressDialog() const { return progress_; }
    int getterCount() const { return getters_.size(); }

    // Whether the address would be fetched from the network: a host and the
    // scheme "http" or "ftp".
    static bool isNetworkUrl(const QUrl& url);

signals:
    // Everything the drop brought, once the fetches ended or Cancel was
    // pressed.
    void bestImage(DroppedImages images);
    void finished();

private slots:
    void bodyReceivedSlot(DroppedImages::Item body);
    void cancelSlot();
    void possiblyFinished();

private:
    void receiveUrl(const QUrl& url, bool fromQuery);
    void receiveLocalFile(const QUrl& url);
    void receiveImageData(const QMimeData* data);

    DroppedImages best_;
    // A dropped path that is no file, named when nothing else arrives.
    QString refusedPath_;
    std::shared_ptr<DownloadBudget> budget_;
    QList<QPointer<NetworkImageGetter>> getters_;
    // The addresses fetched, whether their getters still run or not.
    QList<QUrl> fetched_;
    QProgressDialog* progress_ = nullptr;
    bool delivered_ = false;
};

// The canvas's drop entry: accepts a drop that carries addresses, an image
// or text; for addresses or an image it starts a receiver whose gathered
// images go to `deliver` and which deletes itself when finished. Returns
// that receiver (null for text only or an unusable drop).
ImageReceiver* receiveDroppedImage(QDropEvent* event, std::function<void(const DroppedImages&)> deliver);

#endif
