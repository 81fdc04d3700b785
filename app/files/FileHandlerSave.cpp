// FileHandler: saving the cut-out, saving and loading projects.
#include "files/FileHandler.h"
#include "files/EngineWorkWatch.h"
#include "files/FileLoad.h"
#include "files/SaveProgressRelay.h"
#include "files/FileHandlerWindow.h"
#include "files/ImageLoadTesting.h"

#include "model/GmModel.h"
#include "files/ProjectDocument.h"
#include "formats/ProjectFile.h"
#include "model/OvSourceImage.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "formats/RgbaFileIo.h"
#include "product/AppIdentity.h"
#include "dialogs/ShellPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The cut-out generation while no whole cut-out of the document exists.
constexpr int kNoCutout = 1;
// A mark no change counter takes.
constexpr int kNothingSaved = -1;

// A project whose patches are set up again for longer than this shows its
// load as the busy state.
constexpr int kRestoringShownAfterMs = 1000;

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
    if (!model_->blendImage())
        return false;
    if (cutoutFileName_.isEmpty())
        return fileSaveAsSlot();
    return saveCutoutTo(cutoutFileName_, exportFileType_);
}

bool FileHandler::fileSaveAsSlot()
{
    OvSourceImage* source = model_->sourceImage();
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
    QString name = ShellPrompts::saveFileName(dialogParent(), tr("Save As", "[ov3]"),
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
        ShellPrompts::message(dialogParent(), QMessageBox::Warning, tr("Save As", "[ov3]"),
                              tr("<p>To preserve the transparency of the background, cut-outs can be saved only in "
                                 "PNG or TIF format.</p><p>The filename: <font color=blue>%1</font> will be replaced "
                                 "by <font color=blue>%3</font></p>",
                                 "[ov3]")
                                  .arg(chosen, QFileInfo(name).fileName()));
    }
    if (QFileInfo::exists(name) &&
        !ShellPrompts::askYesNo(dialogParent(), tr("Save As", "[ov3]"),
                                tr("%1 already exists.\nDo you want to replace it?", "[all]")
                                    .arg(QDir::toNativeSeparators(name))))
        return false;
    rememberImageDir(name);
    return saveCutoutTo(name, exportTypeOfSuffix(QFileInfo(name).suffix()));
}

// The name and format become the current ones only once the file is written.
bool FileHandler::saveCutoutTo(const QString& name, int type)
{
    return writeWhenIdle(savingCutoutText(name), [this, name, type] {
        if (!writeCutout(name, type))
            return false;
        cutoutFileName_ = name;
        exportFileType_ = type;
        // The file holds the last whole cut-out, which may be older than the
        // document: the mark is the change count that cut-out was made at.
        const int generation = model_->cutoutGeneration();
        savedCutoutMark_ = generation == kNoCutout ? kNothingSaved : generation;
        const QString file = QFileInfo(name).fileName();
        finishedNeedsAction_ = savedCutoutMark_ != changeCounter();
        if (finishedNeedsAction_)
            finishedText_ = tr("Saved cut-out %1 does not hold your latest changes: Create Cut-out, then save again",
                               "[ov3]")
                                .arg(file);
        else
            finishedText_ = tr("Cut-out %1 saved", "[ov3]").arg(file);
        return true;
    });
}

QString FileHandler::savingCutoutText(const QString& name) const
{
    return tr("Saving cut-out %1...", "[ov3]").arg(QFileInfo(name).fileName());
}

bool FileHandler::writeCutout(const QString& name, int type)
{
    OvSourceImage* blend = model_->blendImage();
    if (!blend)
        return false;
    blend->setFileName(name);
    blend->setFileType(type);
    const bool saved = blend->save();
    if (!saved)
        warn(tr("Could not save cut-out to file\n%1", "[ov3]").arg(name));
    return saved;
}

void FileHandler::projectSaveSlot()
{
    if (projectFileName_.isEmpty())
        projectSaveAsSlot();
    else
        saveProjectTo(projectFileName_);
}

void FileHandler::projectSaveAsSlot()
{
    OvSourceImage* source = model_->sourceImage();
    if (!source)
        return;
    const QString proposal = QStringLiteral("%1/%2.%3")
                                 .arg(lastImageDir(), QFileInfo(source->fileName()).completeBaseName(),
                                      ProjectFile::extension());
    QString name = ShellPrompts::saveFileName(dialogParent(), tr("Save Project", "[ov3]"), proposal,
                                              ProjectFile::dialogFilter());
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix() != ProjectFile::extension())
        name += QStringLiteral(".%1").arg(ProjectFile::extension());
    if (QFileInfo::exists(name) &&
        !ShellPrompts::askYesNo(dialogParent(), tr("Save Project", "[ov3]"),
                                tr("%1 already exists.\nDo you want to replace it?", "[all]")
                                    .arg(QDir::toNativeSeparators(name))))
        return;
    rememberImageDir(name);
    saveProjectTo(name);
}

// ProjectDocument writes through a temporary file: a failure leaves the old
// file as it was, is reported there, and leaves the name and the saved mark
// alone.
bool FileHandler::saveProjectTo(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    return writeWhenIdle(tr("Saving project %1...", "[ov3]").arg(file), [this, name, file] {
        // The file holds the document as it is now; strokes made while the
        // worker writes are not in it.
        const int mark = changeCounter();
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        QPointer<FileHandler> self(this);
        // The worker's progress reaches the bar through this thread's loop,
        // each step in turn; the handler is looked at on this thread only
        // (it may go while the worker writes, and its connection with it).
        SaveProgressRelay* relay = SaveProgressRelay::instance();
        const QMetaObject::Connection shown = connect(
            relay, &SaveProgressRelay::reported, this,
            [this](int percent) {
                if (mainWindow_ && writeCancel_)
                    mainWindow_->setSaveProgress(percent);
            },
            Qt::QueuedConnection);
        const bool saved = ProjectDocument::save(
            model_, name, [relay](int percent) { emit relay->reported(percent); },
            [this, cancel](std::function<bool()> write) { return runWriteOnWorker(std::move(write), cancel); },
            cancel);
        if (!self)
            return false;
        disconnect(shown);
        if (!saved)
            return false;
        const bool renamed = name != projectFileName_;
        projectFileName_ = name;
        savedProjectMark_ = mark;
        if (renamed)
            addRecentProject(name);
        finishedText_ = tr("Project %1 saved", "[ov3]").arg(file);
        if (mainWindow_)
            mainWindow_->updateActionEnablednessSlot();
        return true;
    });
}

bool FileHandler::engineIdle() const
{
    ZembraThread* thread = ZembraThread::instance();
    return !thread || (!thread->isBusy() && thread->isQueueEmpty());
}

// A save waits for every queued command (the counter counts them when they
// are submitted, and the command thread writes the buffers a save reads);
// a newer save replaces one still waiting. During a change of resolution it
// waits only for the commands of before: the document it writes is the one
// the change goes back to, which the change's own commands never touch, and
// a save that waited for the change would write the new factor's document,
// without the painting.
bool FileHandler::writeWhenIdle(const QString& text, std::function<bool()> write)
{
    // One write at a time: the one under way would lose its wait.
    if (writeCancel_) {
        showStatus(tr("Please wait until the project is saved", "[ov3]"));
        return false;
    }
    pendingWrite_ = std::move(write);
    if (mainWindow_)
        mainWindow_->beginSaveBusy(text);
    if (engineIdle() || model_->readableDuringChange())
        return runPendingWrite();
    if (ZembraThread* thread = ZembraThread::instance()) {
        connect(thread, &ZembraThread::queueEmptied, this, &FileHandler::engineIdleSlot, Qt::UniqueConnection);
        // Each command that ends may be the last one of before; the write
        // then starts from the loop, not inside the thread's report.
        connect(thread, &ZembraThread::commandFinished, this, &FileHandler::engineIdleSlot,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    return true;
}

void FileHandler::engineIdleSlot()
{
    if (pendingWrite_ && (engineIdle() || model_->readableDuringChange()))
        runPendingWrite();
}

bool FileHandler::runPendingWrite()
{
    const std::function<bool()> write = std::move(pendingWrite_);
    pendingWrite_ = nullptr;
    finishedText_.clear();
    finishedNeedsAction_ = false;
    writeCancelled_ = false;
    RgbaFileIo::WriteProgress previous = RgbaFileIo::setWriteProgress([this](int percent) {
        if (mainWindow_)
            mainWindow_->setSaveProgress(percent);
    });
    QPointer<FileHandler> self(this);
    // The window paints before the work begins: a dialog that has just
    // closed must not leave its picture in the window while it runs.
    if (mainWindow_)
        mainWindow_->fileHandlerWidget()->repaint();
    if (const std::function<void()> hook = imageloadtesting::beforeSaveWork())
        hook();
    const bool written = write();
    RgbaFileIo::setWriteProgress(std::move(previous));
    // The window went while a project was written on a worker.
    if (!self)
        return false;
    if (writeCancelled_)
        finishedText_ = tr("Save canceled", "[ov3]");
    if (mainWindow_) {
        mainWindow_->endSaveBusy(finishedNeedsAction_ ? QString() : finishedText_);
        if (finishedNeedsAction_)
            mainWindow_->showMessageToActOn(finishedText_);
    }
    emit saveFinished(written);
    return written;
}

void FileHandler::cancelPendingSave()
{
    if (writeCancel_) {
        writeCancel_->store(true);
        writeCancelled_ = true;
        if (writeLoop_)
            writeLoop_->quit();
        return;
    }
    if (!pendingWrite_) {
        if (load_ && load_->shown) {
            cancelImageLoad();
            return;
        }
        // Cancel while an opened image waits for the engine drops it: the
        // document before it is still open, as it was.
        if (replacement_ && replacement_->watch && replacement_->watch->isShown()) {
            const QString text = tr("Loading canceled", "[ov3]");
            endWatch(replacement_->watch, text);
            dropReplacement();
            // The edges found again for it tell of their work meanwhile: the
            // text comes back once that is done.
            if (!engineIdle()) {
                auto* waiter = new QObject(this);
                connect(ZembraThread::instance(), &ZembraThread::queueEmptied, waiter, [this, waiter, text] {
                    showStatus(text);
                    waiter->deleteLater();
                });
            }
            if (mainWindow_)
                mainWindow_->updateActionEnablednessSlot();
            return;
        }
        // Cancel while a project is restored ends the load: the project goes,
        // with the engine work still queued for it. The text comes last, as
        // closing tells of each command it discards.
        if (restoring_ && restoring_->isShown()) {
            std::unique_ptr<EngineWorkWatch> watch = std::move(restoring_);
            projectFileName_.clear();
            model_->closeImage();
            endWatch(watch, tr("Loading canceled", "[ov3]"));
            if (mainWindow_)
                mainWindow_->updateActionEnablednessSlot();
        }
        return;
    }
    pendingWrite_ = nullptr;
    if (mainWindow_)
        mainWindow_->endSaveBusy(tr("Save canceled", "[ov3]"));
    emit saveFinished(false);
}

void FileHandler::projectLoadSlot()
{
    if (mainWindow_ &&
        !mainWindow_->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")))
        return;
    const QString name = ShellPrompts::openFileName(dialogParent(), tr("Load Project", "[ov3]"), lastImageDir(),
                                                    ProjectFile::dialogFilter());
    if (!name.isEmpty())
        startProjectLoad(name);
}

// The project's name changes only once the file has been read: a failed
// load leaves the open document and its name as they were.
bool FileHandler::openProject(const QString& name, const QString& path, FileLoad& load)
{
    if (!load.opened) {
        warn(tr("Could not open file\n%1", "[ov3]").arg(name));
        return false;
    }
    if (!ProjectDocument::load(model_, std::move(load.project), name))
        return false;
    if (!path.isEmpty())
        rememberImageDir(path);
    projectFileName_ = name;
    savedProjectMark_ = changeCounter();
    // When the session waits for the previous one to end, what it submits
    // on opening restores the saved document, so the mark moves past it.
    // Nothing else can be submitted meanwhile: the engine thread is closed.
    if (model_->sessionPending()) {
        auto opened = std::make_shared<QMetaObject::Connection>();
        *opened = connect(model_, &GmModel::sessionOpened, this, [this, opened] {
            disconnect(*opened);
            savedProjectMark_ = changeCounter();
        });
    }
    if (!path.isEmpty())
        addRecentProject(path);
    if (mainWindow_)
        mainWindow_->updateActionEnablednessSlot();
    watchRestoring(QFileInfo(name).fileName());
    return true;
}

// The engine begins a sub-session for every patch and stamps every forced
// edge: a project of hundreds of them keeps it busy for seconds. After a
// second of that the load shows as the busy state, with the share of the
// queued commands done as its progress.
void FileHandler::watchRestoring(const QString& file)
{
    ZembraThread* thread = ZembraThread::instance();
    endWatch(restoring_, QString());
    if (!thread || !mainWindow_ || model_->arrowTargets().isEmpty() || engineIdle())
        return;
    restoring_.reset(new EngineWorkWatch(
        mainWindow_, tr("Loading Project %1...", "[ov3]").arg(file), [this] { return isSavePending(); },
        [this] { restoringStep(); }, this));
    connect(thread, &ZembraThread::queueEmptied, restoring_.get(), [this] { restoringStep(); });
    restoring_->show(kRestoringShownAfterMs);
}

void FileHandler::restoringStep()
{
    if (!restoring_)
        return;
    ZembraThread* thread = ZembraThread::instance();
    if (!thread || (engineIdle() && !model_->sessionPending())) {
        endWatch(restoring_, QString());
        return;
    }
    // Commands queued meanwhile count too: the share only ever says how much
    // of what is known has been done.
    restoring_->showShare(thread->countQueued<ZembraCommand>());
}

void FileHandler::projectRevertSlot()
{
    if (projectFileName_.isEmpty())
        return;
    if (mainWindow_ &&
        !mainWindow_->okToLoseWork(QCoreApplication::translate("FileHandler", "Reverting project...", "[ov3]")))
        return;
    startProjectLoad(QString());
}
