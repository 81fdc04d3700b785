#include "files/ImageReceiver.h"

#include "files/BoundedBody.h"
#include "files/ImageFetchTesting.h"
#include "files/LocalFileNames.h"
#include "files/NetworkImageGetter.h"
#include "files/RegularFileCheck.h"
#include "dialogs/OvDialogs.h"

#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QUrlQuery>

ImageReceiver::ImageReceiver(const QMimeData* data)
    : budget_(std::make_shared<DownloadBudget>(imagefetchtesting::dropByteLimit()))
{
    if (data->hasImage())
        receiveImageData(data);
    if (data->hasText())
        receiveUrl(QUrl(data->text(), QUrl::TolerantMode), false);
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl& url : urls)
            receiveUrl(url, false);
    }
}

ImageReceiver::~ImageReceiver()
{
    if (progress_) {
        disconnect(progress_, &QProgressDialog::canceled, this, nullptr);
        delete progress_;
    }
}

bool ImageReceiver::isNetworkUrl(const QUrl& url)
{
    const QString scheme = url.scheme();
    return !url.host(QUrl::FullyDecoded).isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("ftp"));
}

void ImageReceiver::receiveUrl(const QUrl& url, bool fromQuery)
{
    if (!url.isValid())
        return;
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems();
    if (!items.isEmpty()) {
        for (const auto& item : items) {
            const QString& value = item.second;
            if (value.contains(QLatin1Char('.')) && value.contains(QLatin1Char(':')))
                receiveUrl(QUrl::fromEncoded(value.toUtf8(), QUrl::TolerantMode), true);
        }
        return;
    }
    if (isNetworkUrl(url)) {
        // A drop names an image or two (a thumbnail's link and the larger
        // image); a text of thousands of addresses does not start thousands
        // of downloads.
        if (getters_.size() >= kMaxFetches)
            return;
        const QUrl fetch(QUrl::fromPercentEncoding(url.toString().toUtf8()), QUrl::TolerantMode);
        // A browser gives the address as the drop's text and in its address
        // list: it is fetched, and decoded, once.
        if (fetched_.contains(fetch))
            return;
        fetched_.append(fetch);
        auto* getter = new NetworkImageGetter(fetch, budget_);
        getters_.append(getter);
        connect(getter, &NetworkImageGetter::bodyReceived, this, &ImageReceiver::bodyReceivedSlot);
        connect(getter, &NetworkImageGetter::finished, getter, &QObject::deleteLater);
        connect(getter, &QObject::destroyed, this, &ImageReceiver::possiblyFinished);
        getter->start();
        return;
    }
    // An address taken from a web page's query never reads a local file.
    if (fromQuery)
        return;
    if (!LocalFileNames::fromUrl(url).isEmpty())
        receiveLocalFile(url);
}

// Nothing of the file is read here, not even its header: a pipe would hold
// the window in open(), and the toolkit's reader would parse what our checks
// have not seen. It competes once decoded, on the load's worker.
void ImageReceiver::receiveLocalFile(const QUrl& url)
{
    const QString path = LocalFileNames::fromUrl(url);
    if (RegularFileCheck::isOtherThanAFile(path)) {
        refusedPath_ = path;
        return;
    }
    // The same file comes as the drop's text and in its address list: it
    // competes once.
    for (const DroppedImages::Item& item : best_.items)
        if (item.path == path)
            return;
    DroppedImages::Item item;
    item.url = url;
    item.path = path;
    best_.items.append(item);
}

// Image data from another program comes encoded: decoding it here would be
// a route around the checks, so its bytes go to the worker like a body.
// Only an image made in this program is taken as it is.
void ImageReceiver::receiveImageData(const QMimeData* data)
{
    for (const QString& type : data->formats()) {
        if (!type.startsWith(QLatin1String("image/")))
            continue;
        DroppedImages::Item item;
        item.body = data->data(type);
        item.format = type.mid(6).toLatin1();
        if (!item.body.isEmpty()) {
            best_.items.append(item);
            return;
        }
    }
    best_.image = NamedImage(qvariant_cast<QImage>(data->imageData()), QUrl());
}

void ImageReceiver::bodyReceivedSlot(DroppedImages::Item body)
{
    // Whatever comes after the hand-on is not handed on.
    if (!delivered_)
        best_.items.append(body);
}

void ImageReceiver::start()
{
    if (!getters_.isEmpty()) {
        progress_ = new QProgressDialog;
        progress_->setLabelText(!hasBest() ? tr("Loading images from the Internet")
                                               : tr("Searching for larger image"));
        progress_->setCancelButtonText(tr("Cancel"));
        progress_->setRange(0, getters_.size());
        connect(progress_, &QProgressDialog::canceled, this, &ImageReceiver::cancelSlot);
    }
    possiblyFinished();
}

void ImageReceiver::possiblyFinished()
{
    int done = 0;
    for (const QPointer<NetworkImageGetter>& getter : getters_)
        done += getter.isNull() ? 1 : 0;
    if (progress_)
        progress_->setValue(done);
    if (done == getters_.size()) {
        // Handing on may run a modal box's event loop, in which this
        // receiver can end; nothing of it is touched once it is gone.
        const QPointer<ImageReceiver> self(this);
        cancelSlot();
        if (self)
            emit finished();
    }
}

void ImageReceiver::cancelSlot()
{
    if (!hasBest()) {
        OvDialogs::warning(tr("Image dropped", "Title of dialogue box"),
                           refusedPath_.isEmpty() ? tr("Image could not be opened", "Message in a dialogue box")
                                                  : RegularFileCheck::refusalText(refusedPath_));
        return;
    }
    // Marked before the hand-on: the receiving slot may ask about unsaved
    // work in a modal box whose event loop ends the last fetch, comes back
    // here and deletes this receiver.
    if (!delivered_) {
        delivered_ = true;
        emit bestImage(best_);
    }
}

ImageReceiver* receiveDroppedImage(QDropEvent* event, std::function<void(const DroppedImages&)> deliver)
{
    const QMimeData* data = event->mimeData();
    if (!data || !(data->hasUrls() || data->hasImage() || data->hasText()))
        return nullptr;
    event->acceptProposedAction();
    if (!data->hasUrls() && !data->hasImage())
        return nullptr;
    auto* receiver = new ImageReceiver(data);
    QObject::connect(receiver, &ImageReceiver::bestImage, receiver,
                     [deliver](const DroppedImages& images) {
                         if (deliver)
                             deliver(images);
                     });
    QObject::connect(receiver, &ImageReceiver::finished, receiver, &QObject::deleteLater);
    receiver->start();
    return receiver;
}
