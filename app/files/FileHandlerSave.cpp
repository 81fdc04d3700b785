// FileHandler: saving the cut-out, saving and loading projects.
#include "files/FileHandler.h"

#include "model/GmModel.h"
#include "files/ProjectDocument.h"
#include "files/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "shell/AppIdentity.h"
#include "shell/OvMainWindow.h"
#include "shell/ShellPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString cutoutFileSuffix()
{
    return QCoreApplication::translate(
        "OvApp", "Cutout", "[ov3]String added to the original filename to construct the default name of the output file");
}

// ".png" or ".tif": the chosen filter's extension, from its last "." up to
// its closing bracket.
QString filterExtension(const QString& filter)
{
    const int dot = filter.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || filter.size() - dot < 2)
        return QString();
    return filter.mid(dot, filter.size() - dot - 1);
}

int exportTypeOfSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("png"))
        return FileHandler::ExportPng;
    if (lower == QLatin1String("tif") || lower == QLatin1String("tiff"))
        return FileHandler::ExportTiff;
    return 0;
}

}  // namespace

bool FileHandler::fileSaveSlot()
{
    if (!GmModel::instance()->blendImage())
        return false;
    if (cutoutFileName_.isEmpty())
        return fileSaveAsSlot();
    if (!writeCutout())
        return false;
    savedCutoutMark_ = changeCounter();
    return true;
}

bool FileHandler::fileSaveAsSlot()
{
    OvSourceImage* source = GmModel::instance()->sourceImage();
    if (!source)
        return false;
    const QFileInfo info(source->fileName());
    return saveCutoutAs(
        QStringLiteral("%1/%2%3").arg(info.absolutePath(), info.completeBaseName(), cutoutFileSuffix()));
}

// The name's own suffix decides the format when it is png, tif or tiff;
// otherwise the chosen filter's extension is appended or replaces it, so the
// file's name and its contents always agree.
bool FileHandler::saveCutoutAs(const QString& proposal)
{
    QString filter;
    QString name = ShellPrompts::saveFileName(mainWindow_, tr("Save As", "[ov3]"),
                                              cutoutFileName_.isEmpty() ? proposal : cutoutFileName_,
                                              cutoutSaveFilters(), &filter);
    if (name.isEmpty())
        return false;
    QString extension = filterExtension(filter);
    if (exportTypeOfSuffix(extension.mid(1)) == 0)
        extension = QStringLiteral(".png");
    QFileInfo info(name);
    if (info.suffix().isEmpty()) {
        name += extension;
    } else if (exportTypeOfSuffix(info.suffix()) == 0) {
        const QString chosen = info.fileName();
        name = QDir(info.absolutePath()).filePath(info.completeBaseName() + extension);
        ShellPrompts::message(mainWindow_, QMessageBox::Warning, tr("Save As", "[ov3]"),
                              tr("<p>To preserve the transparency of the background, cut-outs can be saved only in "
                                 "PNG or TIF format.</p><p>The filename: <font color=blue>%1</font> will be replaced "
                                 "by <font color=blue>%3</font></p>",
                                 "[ov3]")
                                  .arg(chosen, QFileInfo(name).fileName()));
    }
    if (QFileInfo::exists(name) &&
        !ShellPrompts::askYesNo(mainWindow_, tr("Save As", "[ov3]"),
                                tr("%1 already exists.\nDo you want to replace it?", "[all]")
                                    .arg(QDir::toNativeSeparators(name))))
        return false;
    exportFileType_ = exportTypeOfSuffix(QFileInfo(name).suffix());

    rememberImageDir(name);
    const QString previous = cutoutFileName_;
    cutoutFileName_ = name;
    if (!writeCutout()) {
        cutoutFileName_ = previous;
        return false;
    }
    savedCutoutMark_ = changeCounter();
    return true;
}

bool FileHandler::writeCutout()
{
    showStatus(tr("Saving cut-out %1...", "[ov3]").arg(QFileInfo(cutoutFileName_).fileName()));
    OvSourceImage* blend = GmModel::instance()->blendImage();
    if (!blend)
        return false;
    blend->setFileName(cutoutFileName_);
    blend->setFileType(exportFileType_);
    const bool saved = blend->save();
    if (!saved)
        warn(tr("Could not save cut-out to file\n%1", "[ov3]").arg(cutoutFileName_));
    return saved;
}

void FileHandler::projectSaveSlot()
{
    if (projectFileName_.isEmpty())
        projectSaveAsSlot();
    else
        saveProjectToCurrentFile();
}

void FileHandler::projectSaveAsSlot()
{
    OvSourceImage* source = GmModel::instance()->sourceImage();
    if (!source)
        return;
    const QString proposal = QStringLiteral("%1/%2.%3")
                                 .arg(lastImageDir(), QFileInfo(source->fileName()).completeBaseName(),
                                      ProjectFile::extension());
    QString name = ShellPrompts::saveFileName(mainWindow_, tr("Save Project", "[ov3]"), proposal,
                                              ProjectFile::dialogFilter());
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix() != ProjectFile::extension())
        name += QStringLiteral(".%1").arg(ProjectFile::extension());
    if (QFileInfo::exists(name) &&
        !ShellPrompts::askYesNo(mainWindow_, tr("Save Project", "[ov3]"),
                                tr("%1 already exists.\nDo you want to replace it?", "[all]")
                                    .arg(QDir::toNativeSeparators(name))))
        return;
    rememberImageDir(name);
    const QString previous = projectFileName_;
    projectFileName_ = name;
    if (!saveProjectToCurrentFile()) {
        projectFileName_ = previous;
        return;
    }
    addRecentProject(name);
}

// ProjectDocument writes through a temporary file: a failure leaves the old
// file as it was, is reported there, and leaves the saved mark alone.
bool FileHandler::saveProjectToCurrentFile()
{
    showStatus(tr("Saving project %1...", "[ov3]").arg(QFileInfo(projectFileName_).fileName()));
    if (!ProjectDocument::save(projectFileName_))
        return false;
    savedProjectMark_ = changeCounter();
    if (mainWindow_)
        mainWindow_->updateActionEnablednessSlot();
    return true;
}

void FileHandler::projectLoadSlot()
{
    if (mainWindow_ &&
        !mainWindow_->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")))
        return;
    const QString name = ShellPrompts::openFileName(mainWindow_, tr("Load Project", "[ov3]"), lastImageDir(),
                                                    ProjectFile::dialogFilter());
    if (!name.isEmpty())
        loadProject(name);
}

// The project's name changes only once the file has been read: a failed
// load leaves the open document and its name as they were.
bool FileHandler::loadProject(const QString& path)
{
    const QString name = path.isEmpty() ? projectFileName_ : path;
    if (name.isEmpty())
        return false;
    showStatus(tr("Loading Project %1...", "[ov3]").arg(QFileInfo(name).fileName()));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("Could not open file\n%1", "[ov3]").arg(name));
        return false;
    }
    if (!ProjectDocument::load(file, name))
        return false;
    file.close();
    if (!path.isEmpty())
        rememberImageDir(path);
    projectFileName_ = name;
    savedProjectMark_ = changeCounter();
    if (!path.isEmpty())
        addRecentProject(path);
    if (mainWindow_)
        mainWindow_->updateActionEnablednessSlot();
    return true;
}

void FileHandler::projectRevertSlot()
{
    if (projectFileName_.isEmpty())
        return;
    if (mainWindow_ &&
        !mainWindow_->okToLoseWork(QCoreApplication::translate("FileHandler", "Reverting project...", "[ov3]")))
        return;
    loadProject(QString());
}
