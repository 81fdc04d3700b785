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

namespace {

bool refuse(const QString& text)
{
    OvDialogs::warning(productName(), text);
    return false;
}

// The wait cursor for as long as a project is read or written.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

bool ProjectDocument::save(GmModel* model, const QString& path, const std::function<void(int)>& progress)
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
    QString error;
    bool ok;
    {
        WaitCursor wait;
        report(0);
        const quint16 check = model->sourceImage()->checksum();
        const QVariant document = model->toVariant();
        // Encoding the images is most of the work; the stream is the rest.
        report(60);
        ok = ProjectFile::save(path, check, document, &error);
        report(100);
    }
    if (!ok) {
        appLog() << "Project not saved to " << path << ": " << error;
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
    const QString notProject =
        QCoreApplication::translate("FileHandler", "File is not of the correct format \n%1", "[ov3,zdl]").arg(shownName);
    if (contents.status == ProjectFile::NotAProject || contents.status == ProjectFile::Damaged)
        return refuse(notProject);
    if (contents.status == ProjectFile::UnsupportedVersion)
        return refuse(QCoreApplication::translate("FileHandler", "Cannot load unsupported version %1 of %2 file \n%3",
                                                  "[ov3,zdl]")
                          .arg(contents.version)
                          .arg(ProjectFile::extension(), shownName));

    const int mode = DocumentHooks::startMode();
    const bool handOverCheck =
        mode == DocumentHooks::SharedMemoryHandOver || mode == DocumentHooks::ControlFileHandOver;
    if (handOverCheck && (!model->sourceImage() || model->sourceImage()->checksum() != contents.checkValue))
        return refuse(QCoreApplication::translate(
                          "FileHandler", "Cannot load %1 file\n\n%2\n\nbecause it was not created from the current image",
                          "[ov3]")
                          .arg(ProjectFile::extension(), shownName));

    // Every part is checked before the open document is touched.
    const bool readImages = !DocumentHooks::isHandOver();
    QSize kept;
    if (!readImages && model->sourceImage()) {
        model->sourceImage()->refreshPixmap();
        kept = model->sourceImage()->fullImage().size();
    }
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
    if (!model->closeImage())
        return false;
    return model->fromVariant(contents.document, std::move(images));
}
