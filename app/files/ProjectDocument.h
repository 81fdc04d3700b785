// Saving the open document as a project file and opening one in its place.
//
// Loading reads and checks the whole file (header, version, the check value
// in the plug-in hand-over, every part of the tree) before the open
// document is closed; any failure shows the message and leaves the open
// document as it was. Saving writes a complete file or leaves the old one
// byte for byte. Main thread only (but ProjectFile::read, which the file
// handler runs on a worker, and a save's write, which it may); the engine
// commands that restoring queues run after load() has returned.
#ifndef ORVANE_PROJECTDOCUMENT_H
#define ORVANE_PROJECTDOCUMENT_H

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "formats/ProjectFile.h"

class GmModel;
class QIODevice;

class ProjectDocument {
public:
    // Runs a save's write (the encoding and the file) and returns its result.
    // The write reads only its own copy of the document, so it may run on
    // any thread while the document changes.
    using WriteRunner = std::function<bool(std::function<bool()> write)>;

    // Writes model's document into `path`. False after telling the user
    // (the document then does not count as saved). `progress`, when given,
    // hears the rising percentage done, on the thread that writes. With
    // `runWrite` the write goes through it, and the document is taken as a
    // copy whose images the write encodes (the window's thread only copies);
    // once `cancel` is set the old file stays, and false comes without a
    // message.
    static bool save(GmModel* model, const QString& path, const std::function<void(int)>& progress = {},
                     const WriteRunner& runWrite = {}, std::shared_ptr<std::atomic<bool>> cancel = {});
    // Reads a project into model from a device open for reading; `shownName`
    // names the file in messages. True when the document was replaced.
    static bool load(GmModel* model, QIODevice& device, const QString& shownName);
    // The same for a file already read (ProjectFile::read, on any thread).
    static bool load(GmModel* model, ProjectFile::Contents contents, const QString& shownName);
    // The same for a file by name.
    static bool load(GmModel* model, const QString& path);
};

#endif
