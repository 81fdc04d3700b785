/*
 * Moves a project between the model and a file, with the user's messages and the wait cursor
 * around each step. Saving takes the model's tree and the source image's checksum, then hands both
 * to ProjectFile, either directly or through the caller's runner. The load() overloads feed one
 * another, from path to device to parsed contents, and the last one holds all the checks on the
 * contents. Its order matters: closeImage() comes only after the last check, and fromVariant()
 * after that.
 */
#include "files/ProjectDocument.h"

#include "formats/ProjectFile.h"
#include "model/DocumentHooks.h"
#include "model/DocumentMapCheck.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "product/AppIdentity.h"
#include "product/AppLogger.h"
#include "dialogs/OvDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <new>

namespace {

// The constant false lets a caller show the message and leave in one statement.
bool refuse(const QString& text)
{
    OvDialogs::warning(productName(), text);
    return false;
}

// The wait cursor for as long as a project is read or written.
struct WaitCursor {
    // Override cursors stack, so each set needs exactly one restore; the destructor gives it on
    // early returns and exceptions too. The blocks that hold a WaitCursor end before refuse() is
    // called, so a message box appears with the normal cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The tree with every image its own copy: the document's images share their
// pixels with buffers the engine writes, and a write on another thread must
// not see them change.
QVariant ownCopy(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap: {
        // The map is shared with the value until begin() detaches it, so replacing entries here
        // leaves the caller's tree as it was. Nested maps and lists are reached by recursion.
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = ownCopy(it.value());
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = ownCopy(item);
        return list;
    }
    case QMetaType::QImage: {
        const QImage image = value.value<QImage>();
        const QImage copy = image.copy();
        // QImage::copy() reports a failed allocation by returning a null image. An image that was
        // null to begin with is no failure and stays null.
        if (copy.isNull() && !image.isNull())
            throw std::bad_alloc();
        return copy;
    }
    default: return value;
    }
}

}  // namespace

bool ProjectDocument::save(GmModel* model, const QString& path, const std::function<void(int)>& progress,
                           const WriteRunner& runWrite, std::shared_ptr<std::atomic<bool>> cancel)
{
    if (!model->sourceImage() || !model->blendImage())
        return false;
    // Such a file would not open again: the old file is kept.
    const int targets = model->arrowTargets().size();
    if (targets > DocumentMapCheck::MaxTargets) {
        appLog() << "Project not saved to " << path << ": " << targets << " patches and forced edges, more than "
                 << DocumentMapCheck::MaxTargets;
        appLogEndl();
        return refuse(
            QCoreApplication::translate("FileHandler", "Could not save project to file\n%1", "[ov3]").arg(path) +
            QStringLiteral("\n\n") +
            QCoreApplication::translate("FileHandler",
                                        "The image has %1 patches and forced edges; a project can keep at most %2. "
                                        "Delete some of them, then save again.",
                                        "[ov3]")
                .arg(targets)
                .arg(DocumentMapCheck::MaxTargets));
    }
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    // Shared, like the document below, because the write holds its own references and may run on
    // another thread; the text is read here once the runner has returned.
    auto error = std::make_shared<QString>();
    bool ok;
    {
        WaitCursor wait;
        report(0);
        // Stored in the file's header; load() compares it with the open image in the two hand-over
        // modes that ask for it.
        const quint16 check = model->sourceImage()->checksum();
        // Given a runner, the document is only copied here (pixels
        // included) and every image is encoded by the write.
        auto document = std::make_shared<QVariant>();
        // Without a runner the write follows at once on this thread, so the tree can share its
        // pixels with the model and no deep copy is paid for. If memory runs out, the empty
        // document makes the write return false before it reaches the file, and the usual failure
        // message follows.
        try {
            *document = runWrite ? ownCopy(model->toVariant(PendingPng::EncodedByWriter)) : model->toVariant();
        } catch (const std::bad_alloc&) {
            *error = QStringLiteral("out of memory");
            document.reset();
        }
        auto write = [document, path, check, error, cancel, progress] {
            return document && ProjectFile::save(path, check, *document, error.get(), cancel.get(), progress);
        };
        ok = runWrite ? runWrite(write) : write();
    }
    // Tested before the result, so that a write that stopped because of the cancel is not reported
    // to the user as a failure.
    if (cancel && cancel->load()) {
        appLog() << "Project save to " << path << " cancelled";
        appLogEndl();
        return false;
    }
    if (!ok) {
        appLog() << "Project not saved to " << path << ": " << *error;
        appLogEndl();
        return refuse(
            QCoreApplication::translate("FileHandler", "Could not save project to file\n%1", "[ov3]").arg(path));
    }
    return true;
}

bool ProjectDocument::load(GmModel* model, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QCoreApplication::translate("FileHandler", "Could not open file \n%1", "[ov3]").arg(path));
    // The file stays open in this frame while the device overload reads it to the end.
    return load(model, file, path);
}

bool ProjectDocument::load(GmModel* model, QIODevice& device, const QString& shownName)
{
    ProjectFile::Contents contents;
    {
        WaitCursor wait;
        contents = ProjectFile::read(device);
    }
    return load(model, std::move(contents), shownName);
}

bool ProjectDocument::load(GmModel* model, ProjectFile::Contents contents, const QString& shownName)
{
    // Shared by two refusals: a stream that could not be read and a tree that fails the check
    // below. The user sees the same text for both; only the log names the problem in the tree.
    const QString notProject =
        QCoreApplication::translate("FileHandler", "File is not of the correct format \n%1", "[ov3,zdl]").arg(shownName);
    if (contents.status == ProjectFile::NotAProject || contents.status == ProjectFile::Damaged)
        return refuse(notProject);
    // The file name is filled in last, in one pass with the extension, so a percent sign followed
    // by a digit in it is not taken for a placeholder.
    if (contents.status == ProjectFile::UnsupportedVersion)
        return refuse(QCoreApplication::translate("FileHandler", "Cannot load unsupported version %1 of %2 file \n%3",
                                                  "[ov3,zdl]")
                          .arg(contents.version)
                          .arg(ProjectFile::extension(), shownName));

    const int mode = DocumentHooks::startMode();
    const bool handOverCheck =
        mode == DocumentHooks::SharedMemoryHandOver || mode == DocumentHooks::ControlFileHandOver;
    // In these modes the project belongs to the image already open, so having no image is refused
    // just like a different checksum.
    if (handOverCheck && (!model->sourceImage() || model->sourceImage()->checksum() != contents.checkValue))
        return refuse(QCoreApplication::translate(
                          "FileHandler", "Cannot load %1 file\n\n%2\n\nbecause it was not created from the current image",
                          "[ov3]")
                          .arg(ProjectFile::extension(), shownName));

    // Every part is checked before the open document is touched.
    const bool readImages = !DocumentHooks::isHandOver();
    // Stays an invalid size unless this is a hand-over with an image open; then the tree is
    // checked against the image that remains.
    QSize kept;
    if (!readImages && model->sourceImage()) {
        model->sourceImage()->refreshPixmap();
        kept = model->sourceImage()->fullImage().size();
    }
    // Counted before the full check so that the user gets a message with both numbers instead of
    // the general format error. save() applies the same limit.
    const int targets = DocumentMapCheck::targetCount(contents.document.toMap());
    if (targets > DocumentMapCheck::MaxTargets) {
        appLog() << "Project " << shownName << " refused: " << targets << " patches and forced edges, more than "
                 << DocumentMapCheck::MaxTargets;
        appLogEndl();
        return refuse(QCoreApplication::translate("FileHandler",
                                                  "Cannot load %1 file\n\n%2\n\nbecause it has %3 patches and forced "
                                                  "edges; a project can keep at most %4.",
                                                  "[ov3]")
                          .arg(ProjectFile::extension(), shownName)
                          .arg(targets)
                          .arg(DocumentMapCheck::MaxTargets));
    }
    QString problem;
    // Filled by the check and moved into fromVariant() at the end, so the model receives the
    // images that were checked.
    DocumentMapCheck::Images images;
    {
        WaitCursor wait;
        problem = DocumentMapCheck::problem(contents.document.toMap(), readImages, kept, &images);
    }
    if (!problem.isEmpty()) {
        appLog() << "Project " << shownName << " refused: " << problem;
        appLogEndl();
        return refuse(notProject);
    }
    // The last point where the load can stop with the old document still open; nothing has been
    // put into the model yet.
    if (!model->closeImage())
        return false;
    return model->fromVariant(contents.document, std::move(images));
}
