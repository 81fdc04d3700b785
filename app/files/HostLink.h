// The control file of a hand-over through files (".qovx"): an XML document
// whose elements are found by their "id" attribute. "imageIn" and
// "imageOut" carry in "src" the input and output PNG files, relative to the
// control file's folder; "config" holds a configuration text that nothing
// acts on yet. Nothing in the program writes control files.
//
// Main thread only.
#ifndef ORVANE_HOSTLINK_H
#define ORVANE_HOSTLINK_H

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QString>

class HostLink : public QObject {
    Q_OBJECT
public:
    // Stores the path; reads nothing.
    explicit HostLink(const QString& path);

    // Parses the file, rebuilds the index and sets the process-wide input
    // and output paths. False for a document that does not parse (the paths
    // keep their values). Throws std::runtime_error("Unable to open XML
    // control file: <path>") when the file cannot be opened, and also,
    // leaving the paths as they were, for a file above 1 MiB, elements
    // nested more than 64 deep, or an "imageIn" or "imageOut" src that is
    // absolute or leads out of the control file's folder, by its text or
    // through a link (every link followed, that of the folder too).
    bool readControlFile();

    // The last element in document order with that id, or a null element.
    QDomElement element(const QString& id) const;
    // The attribute of that element, or an empty text.
    QString attribute(const QString& id, const QString& name) const;

    const QString& path() const { return path_; }
    const QString& config() const { return config_; }

    // The src of `id`, resolved against the control file's folder and
    // cleaned; the folder and "/" when there is no src.
    QString resolvedSource(const QString& id) const;

private:
    void buildIndex();

    QString path_;
    QDomDocument document_;
    QMap<QString, QDomElement> index_;
    QString config_;
};

// The process-wide control file: replacing it deletes the previous one.
HostLink* currentHostLink();
void setCurrentHostLink(HostLink* link);

// A control file the desktop asks the running program to open: becomes the
// current one and is read; a failure is logged and shown, never thrown.
bool openControlFile(const QString& path);

// The paths of the last control file read successfully (empty before),
// and that file's folder with every link followed.
QString controlFileInputPath();
QString controlFileOutputPath();
QString controlFileFolder();

// Whether `path`, with every link in it followed (a link that points at
// nothing yet as a save would follow it), lies in `folder` (a canonical
// path) or below it.
bool resolvesInFolder(const QString& path, const QString& folder);

#endif
