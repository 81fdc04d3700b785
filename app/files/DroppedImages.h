// What one drop brought, before any of it is decoded: the drop's own image
// (already an image), and the local files and downloaded bodies in the
// order they arrived. They compete by the size the checked decode gives
// them (the one of File > Open, on the load's worker), and the largest wins;
// nothing of them is read on the window's thread, not even to size it.
//
// A value type: made and handed on on the main thread, decodeLargest runs
// on any thread (the copies share their bytes read-only).
#ifndef ORVANE_DROPPEDIMAGES_H
#define ORVANE_DROPPEDIMAGES_H

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVector>

#include <atomic>

#include "formats/NamedImage.h"
#include "model/OvSourceImage.h"

class DroppedImages {
public:
    struct Item {
        // Where it came from: the file's or the web address.
        QUrl url;
        // A local file; empty for a downloaded body.
        QString path;
        // A downloaded body (or encoded image data that came with the drop)
        // and the toolkit's name of its format.
        QByteArray body;
        QByteArray format;

        bool isLocalFile() const { return !path.isEmpty(); }
        // The name the opened image takes: a file's path, a web address's
        // file-name part (empty for data without an address).
        QString name() const;
        // How the busy state, a question or a refusal names it: its name,
        // or for data without one, what it is.
        QString shownName() const;
    };

    DroppedImages() = default;
    // A drop of one image that is an image already (pasted, or made here).
    DroppedImages(const NamedImage& only) : image(only) {}

    // The drop's own image data; null without. Its address names it.
    NamedImage image;
    QVector<Item> items;

    bool isEmpty() const { return image.isNull() && items.isEmpty(); }

    // The drop's own image, or the item at `index`, with its decoded pixels.
    struct Winner {
        enum Kind { Nothing, DropImage, DecodedItem };
        Kind kind = Nothing;
        int index = -1;
        // The winner's pixels; with Nothing, the first item's failure (its
        // outcome tells why), index then naming that item.
        DecodedImageFile decoded;
    };

    // Any thread. Decodes the items one at a time through the checked decode
    // of File > Open (a body from a temporary file of its own), and keeps
    // the strictly largest, the drop's own image first: an earlier image
    // keeps an equal area. A fetched image beyond NetworkImageGetter's size
    // limits does not compete. Once `cancel` is set the decode ends and the
    // winner is Nothing, Cancelled.
    Winner decodeLargest(const std::atomic<bool>* cancel = nullptr) const;
};

#endif
