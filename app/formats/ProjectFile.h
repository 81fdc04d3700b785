// The bytes of a project file: a big-endian header (magic, format version,
// the source image's check value) and then the document's variant tree, all
// in the toolkit's data-stream format 11.
//
// Any thread, one tree per thread, for a tree whose images no other thread
// writes (the file handler reads and saves projects on workers). Nothing
// here touches the document model; ProjectDocument does.
#ifndef ORVANE_PROJECTFILE_H
#define ORVANE_PROJECTFILE_H

#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

class QIODevice;

class ProjectFile {
public:
    static const qint32 Magic = 0x08E11602;
    // Written; 8 to 11 are read alike.
    static const qint32 Version = 11;
    // The toolkit's stream format of Qt 4.5, used for the header and the tree.
    static const int StreamVersion = 11;

    enum Status {
        Ok = 0,
        NotAProject = 1,         // another magic, or too short for one
        UnsupportedVersion = 2,  // a version outside 8..11
        Damaged = 3              // the tree is cut short, damaged or not a map
    };

    struct Contents {
        Status status = Damaged;
        qint32 version = 0;
        quint16 checkValue = 0;
        QVariant document;  // a QVariantMap when status is Ok
    };

    static bool isReadableVersion(qint32 version);
    // "qovp" and its translated description; the dialog filter made of them.
    static QString extension();
    static QString description();
    static QString dialogFilter();

    // Writes header and tree; true when every byte reached the device.
    // PendingPng pixels are written as the PNG bytes they stand for.
    static bool write(QIODevice& device, quint16 checkValue, const QVariant& document);
    // Writes through a temporary file that replaces `path` only when the
    // whole stream was written; on failure the old file is untouched and
    // `error` (when given) says why. Any thread, for a tree that shares no
    // data another thread writes; once `cancel` is set nothing replaces the
    // old file. The tree's images (and PendingPng pixels, written as the
    // PNG bytes they stand for) are encoded here; `progress`, when given,
    // hears the rising percentage done on the calling thread, most of it
    // while the images are encoded, 100 once the file is in place.
    static bool save(const QString& path, quint16 checkValue, const QVariant& document, QString* error = nullptr,
                     const std::atomic<bool>* cancel = nullptr,
                     const std::function<void(int percent)>& progress = {});

    // Reads the header and, when it passes, the whole tree. The tree counts
    // only when the stream stayed intact to the last byte. Never throws.
    static Contents read(QIODevice& device);
};

#endif
