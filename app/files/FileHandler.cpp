#include "files/FileHandler.h"

#include "files/DroppedImages.h"
#include "files/EngineWorkWatch.h"
#include "files/FileLoad.h"
#include "files/FileHandlerWindow.h"
#include "files/ImageLoadTesting.h"
#include "files/LocalFileNames.h"
#include "files/RegularFileCheck.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZeCmdBeginSession.h"
#include "model/ZeCmdInit.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "files/StartMode.h"
#include "formats/DecodeProgress.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/ProjectFile.h"
#include "dialogs/ShellPrompts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

FileHandler* g_fileHandler = nullptr;

const QString kGroup = QStringLiteral("FileHandling");
const QString kRecentFiles = QStringLiteral("RecentFiles");
const QString kRecentProjects = QStringLiteral("RecentProjects");
const QString kLastImageDir = QStringLiteral("LastImageDir");
constexpr int kRecentLength = 5;
constexpr int kStatusTime = 2000;
constexpr int kImageLoadShownAfterMs = 1000;
// How often the busy state's bar follows a worker's progress.
constexpr int kProgressPollMs = 100;
// How long the handler's end waits for its cancelled workers (a cancelled
// decode stops at its next row); one still blocked after that (a file that
// never answers) is left to the process's end.
constexpr int kWorkerEndWaitMs = 1000;

}  // namespace

// What the worker needs to make the document ready, taken on the window's
// thread when the load starts.
struct FileHandler::DocumentPreparation {
    PixmapFormats formats;
    WorkingFactorChoice factors;
    std::function<void()> beforeScaling;
};

namespace {

// A project file as its reader sees it: once the load is cancelled the next
// read fails, so the tree's decode ends there; the bytes read are the
// progress.
class WatchedFile : public QFile {
public:
    WatchedFile(const QString& name, const std::atomic<bool>* cancel) : QFile(name), cancel_(cancel) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (cancel_->load(std::memory_order_relaxed))
            return -1;
        DecodeProgress::report(pos(), size());
        return QFile::readData(data, maxSize);
    }

private:
    const std::atomic<bool>* cancel_;
};

QString settingsKey(const QString& key)
{
    return kGroup + QLatin1Char('/') + key;
}

}  // namespace

FileHandler::FileHandler(GmModel* model, FileHandlerWindow* mainWindow)
    : QObject(nullptr), model_(model), mainWindow_(mainWindow)
{
    g_fileHandler = this;
    // Names that are not UTF-8 are opened as they are named.
    LocalFileNames::keepUndecodableBytes();
    connect(model_, &GmModel::tellImageChanged, this, &FileHandler::imageChangedSlot);
    if (mainWindow_)
        mainWindow_->connectSaveCancel(this);
    readableProjectVersions_ = {8, 9, 10, 11};
    QSettings settings;
    recentFiles_ = settings.value(settingsKey(kRecentFiles)).toStringList();
    recentProjects_ = settings.value(settingsKey(kRecentProjects)).toStringList();
}

FileHandler::~FileHandler()
{
    // A cancelled decode stops at its next row or read; the window's end
    // waits for it rather than leave it running past the toolkit's end, but
    // never without bound: a worker blocked in the system stays behind.
    cancelImageLoad();
    if (replacement_) {
        disconnect(replacementWatch_);
        delete replacement_->source;
        delete replacement_->blend;
        replacement_.reset();
    }
    if (writeCancel_)
        writeCancel_->store(true);
    if (writeLoop_)
        writeLoop_->quit();
    const QDeadlineTimer deadline(kWorkerEndWaitMs);
    for (const QPointer<QThread>& worker : loadWorkers_)
        if (worker)
            worker->wait(deadline);
    if (g_fileHandler == this)
        g_fileHandler = nullptr;
}

FileHandler* FileHandler::instance()
{
    return g_fileHandler;
}

QString FileHandler::lastImageDir()
{
    return QSettings().value(settingsKey(kLastImageDir), QDir::homePath()).toString();
}

QString FileHandler::imageOpenFilter()
{
    // What the toolkit's readers know, and TIFF, which the program reads
    // itself when no toolkit reader is installed.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.%1").arg(QString::fromLatin1(format));
    for (const QString& own : {QStringLiteral("*.tif"), QStringLiteral("*.tiff")})
        if (!patterns.contains(own))
            patterns << own;
    return tr("Images (%1)", "[all]").arg(patterns.join(QLatin1Char(' '))) + tr(";;All files (*)", "[all]");
}

QString FileHandler::cutoutSaveFilters()
{
    return QStringLiteral("%1 %2").arg(QStringLiteral("Portable Network Graphics"), QStringLiteral("(*.png)")) +
           QStringLiteral(";;%1 (*.tif)").arg(QStringLiteral("Tagged Image File Format"));
}

int FileHandler::changeCounter() const
{
    ZembraThread* thread = ZembraThread::instance();
    return thread ? thread->changeCounter() : 0;
}

QWidget* FileHandler::dialogParent() const
{
    return mainWindow_ ? mainWindow_->fileHandlerWidget() : nullptr;
}

void FileHandler::showStatus(const QString& text)
{
    if (mainWindow_)
        mainWindow_->fileHandlerWidget()->statusBar()->showMessage(text, kStatusTime);
}

void FileHandler::warn(const QString& text)
{
    ShellPrompts::message(dialogParent(), QMessageBox::Warning, productName(), text);
}

void FileHandler::fileOpenSlot()
{
    if (mainWindow_ && !mainWindow_->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")))
        return;
    const QString all = imageOpenFilter();
    QString filter = all.section(QStringLiteral(";;"), 0, 0);
    const QString path = ShellPrompts::openFileName(dialogParent(), tr("Open", "[all]"), lastImageDir(), all, &filter);
    if (!path.isEmpty())
        startImageLoad(path);
}

// While a project's write runs, another load would replace the document
// under it: refused with a word. A file chosen while another is still being
// read is what the user now wants, but the wait so far may have been long:
// asked whether to stop that load for it. Kept, the load's busy text stays
// (a passing word would leave the status bar empty while it goes on);
// stopped, the new file's load takes the busy state at once.
bool FileHandler::refuseWhileBusy(const QString& path)
{
    if (writeCancel_) {
        showStatus(tr("Please wait until the project is saved", "[ov3]"));
        return true;
    }
    if (!load_)
        return false;
    if (!askToStopOpening(load_->path, path))
        return true;
    // The load may have ended while the question was open. Its busy state
    // goes to the load that replaces it, without a word between.
    if (load_) {
        nextLoadShownAtOnce_ = load_->shown;
        if (load_->shown && mainWindow_ && !isSavePending())
            mainWindow_->endSaveBusy(QString());
        load_->shown = false;
        cancelImageLoad();
    }
    return false;
}

// Whether the user would rather open `path` than wait for `opening`.
bool FileHandler::askToStopOpening(const QString& opening, const QString& path)
{
    return QFileInfo(opening) != QFileInfo(path) &&
           ShellPrompts::askYesNo(dialogParent(), productName(),
                                  tr("%1 is still being opened.\nStop opening it and open %2 instead?", "[ov3]")
                                      .arg(QFileInfo(opening).fileName(), QFileInfo(path).fileName()));
}

// An image waiting for the engine, or whose engine is still starting, is
// being opened as much as one being read: asked as refuseWhileBusy asks.
// Stopped, a waiting image goes (the open document stays), one already
// installed stays open until the new file is read (a load that fails or is
// cancelled leaves it), and the new load's busy state takes its place at
// once.
bool FileHandler::refuseWhileStarting(const QString& path)
{
    const OvSourceImage* opening = replacement_ ? replacement_->source : model_->sourceImage();
    if ((!replacement_ && !engineStarting()) || !opening)
        return false;
    if (!askToStopOpening(opening->fileName(), path))
        return true;
    if (replacement_) {
        nextLoadShownAtOnce_ = replacement_->watch && replacement_->watch->isShown();
        endWatch(replacement_->watch, QString());
        dropReplacement();
    }
    return false;
}

bool FileHandler::loadImage(const QString& path)
{
    return waitForLoad([this, path](LoadDone done) { startImageLoad(path, std::move(done)); });
}

// The file is decoded on a worker, which also makes the copies the
// document keeps (the display copy, the cut-out's copy); see startLoad.
void FileHandler::startImageLoad(const QString& path, LoadDone done)
{
    if (refuseWhileBusy(path) || refuseWhileStarting(path)) {
        nextLoadShownAtOnce_ = false;
        if (done)
            done(false);
        return;
    }
    if (RegularFileCheck::isOtherThanAFile(path)) {
        nextLoadShownAtOnce_ = false;
        warn(RegularFileCheck::refusalText(path));
        if (done)
            done(false);
        return;
    }
    auto load = std::make_shared<FileLoad>();
    load->path = path;
    load->staged = true;
    load->text =
        QCoreApplication::translate("OvSourceImage", "Loading file %1", "[all]").arg(QFileInfo(path).fileName());
    // Decoded beside the open document, which stays open until the image
    // is: one that does not fit beside it is not decoded (see reopenAlone).
    load->besideBytes = openDocumentBytes();
    FileLoad* loaded = load.get();
    load->then = [this, loaded, path, done = std::move(done)](bool read) {
        const DecodedImageFile& decoded = loaded->decoded;
        if (!read) {
            if (done)
                done(false);
        } else if (decoded.outcome == DecodedImageFile::TooLarge && decoded.refusal.besideBytes > 0) {
            reopenAlone(path, decoded.refusal, done);
        } else {
            openLoaded(path, *loaded, done);
        }
    };
    startLoad(load, [loaded, preparation = documentPreparation()] {
        const ImageMemoryBudget::Beside beside(loaded->besideBytes);
        DecodedImageFile decoded = OvSourceImage::decodeFile(loaded->path, &loaded->cancel);
        DecodedImageFile cutout = prepareDocument(*loaded, decoded, preparation);
        // A cancelled decode's pixels go now, not with the load.
        if (loaded->cancel)
            return;
        std::lock_guard<std::mutex> hold(loaded->lock);
        loaded->decoded = std::move(decoded);
        loaded->cutout = std::move(cutout);
    });
}

// On the load's worker, after the decode: everything the document needs
// from the pixels that the window's thread would otherwise make while the
// window waits (the display copy, the cut-out's copy, the working image at
// the factor the image will open at). Returns the cut-out's pixels.
DecodedImageFile FileHandler::prepareDocument(FileLoad& load, DecodedImageFile& decoded,
                                              const DocumentPreparation& preparation)
{
    load.enter(FileLoad::Copying);
    DecodedImageFile cutout = OvSourceImage::prepareDocumentCopies(decoded, preparation.formats, &load.cancel);
    load.enter(FileLoad::Scaling);
    if (preparation.beforeScaling)
        preparation.beforeScaling();
    const int factor = preparation.factors.factorFor(decoded.width(), decoded.height());
    OvSourceImage::prepareWorkingImage(decoded, factor, &load.cancel);
    DecodeProgress::report(1, 1);
    return cutout;
}

FileHandler::DocumentPreparation FileHandler::documentPreparation() const
{
    return DocumentPreparation{OvSourceImage::pixmapFormats(), model_->factorChoiceForImage(),
                               imageloadtesting::beforeWorkingImage()};
}

// The worker's pixels become the document's images under `name`; a failed
// decode is told by the image itself.
void FileHandler::openLoaded(const QString& name, FileLoad& load, LoadDone done)
{
    auto* image = new OvSourceImage(name, std::move(load.decoded));
    OvSourceImage* blend = image->isValid() ? new OvSourceImage(name, std::move(load.cutout)) : nullptr;
    if (!blend || !blend->isValid()) {
        delete image;
        delete blend;
        if (done)
            done(false);
        return;
    }
    openImages(image, blend, std::move(done));
}

// What the open document holds by the memory rule's count (0 without one).
qint64 FileHandler::openDocumentBytes() const
{
    const OvSourceImage* open = model_->sourceImage();
    if (!open || !open->isValid())
        return 0;
    const QImage& full = open->fullImage();
    return ImageMemoryBudget::bytesNeeded(full.width(), full.height(),
                                          open->masterKind() == OvSourceImage::Master16 ? 16 : 8);
}

// The image fits the memory rule alone, but not beside the open document:
// the user is asked before that one is closed (a Cancel of the open could
// not bring it back), and the file is then read again alone.
void FileHandler::reopenAlone(const QString& path, const ImageTooLarge& refusal, LoadDone done)
{
    const OvSourceImage* open = model_->sourceImage();
    const QString file = QFileInfo(path).fileName();
    if (open) {
        const QString openFile = QFileInfo(open->fileName()).fileName();
        const QString question =
            tr("%1 needs %2 MB of memory and the open image %3 holds %4 MB: this computer has %5 MB, and "
               "images may take at most a quarter of it.\n\nClose %3 and open %1? %3 does not come back if "
               "you then cancel the open.",
               "[ov3]")
                .arg(file)
                .arg(refusal.memoryNeededMegabytes())
                .arg(openFile)
                .arg((refusal.besideBytes + ImageTooLarge::Megabyte - 1) / ImageTooLarge::Megabyte)
                .arg(refusal.physicalMemoryMegabytes());
        if (!ShellPrompts::askYesNo(dialogParent(), productName(), question)) {
            showStatus(tr("Loading canceled", "[ov3]"));
            if (done)
                done(false);
            return;
        }
        projectFileName_.clear();
        model_->closeImage();
    }
    // The user has waited for this file already: its busy state shows at once.
    nextLoadShownAtOnce_ = true;
    startImageLoad(path, std::move(done));
}

void FileHandler::loadDroppedImages(const DroppedImages& images, LoadDone done)
{
    // The drop's own image is an image already.
    auto openDropImage = [this, images](LoadDone opened) {
        auto* source = new OvSourceImage(images.image, images.image.name());
        if (!source->isValid()) {
            delete source;
            if (opened)
                opened(false);
            return;
        }
        openImages(source, nullptr, std::move(opened));
    };
    auto refused = [this, &done] {
        nextLoadShownAtOnce_ = false;
        if (done)
            done(false);
    };
    if (images.isEmpty())
        return refused();
    if (images.items.isEmpty()) {
        if (refuseWhileStarting(images.image.name()))
            return refused();
        nextLoadShownAtOnce_ = false;
        openDropImage(std::move(done));
        return;
    }
    const QString first = images.items.first().shownName();
    if (refuseWhileBusy(first) || refuseWhileStarting(first))
        return refused();
    auto load = std::make_shared<FileLoad>();
    load->path = first;
    load->staged = true;
    load->text =
        QCoreApplication::translate("OvSourceImage", "Loading file %1", "[all]").arg(QFileInfo(first).fileName());
    FileLoad* loaded = load.get();
    load->then = [this, loaded, images, openDropImage, done = std::move(done)](bool read) {
        if (read && loaded->winnerKind == DroppedImages::Winner::DropImage) {
            openDropImage(done);
        } else if (read) {
            // Nothing decoded: the first failure is told as File > Open
            // tells it, naming what was refused.
            const DroppedImages::Item& item = images.items.at(qMax(0, loaded->winnerIndex));
            const bool decoded = loaded->decoded.outcome == DecodedImageFile::Decoded;
            openLoaded(decoded ? item.name() : item.shownName(), *loaded, done);
        } else if (done) {
            done(false);
        }
    };
    startLoad(load, [loaded, images, preparation = documentPreparation()] {
        DroppedImages::Winner winner = images.decodeLargest(&loaded->cancel);
        DecodedImageFile cutout;
        if (winner.kind == DroppedImages::Winner::DecodedItem)
            cutout = prepareDocument(*loaded, winner.decoded, preparation);
        if (loaded->cancel)
            return;
        std::lock_guard<std::mutex> hold(loaded->lock);
        loaded->winnerKind = winner.kind;
        loaded->winnerIndex = winner.index;
        loaded->decoded = std::move(winner.decoded);
        loaded->cutout = std::move(cutout);
    });
}

// Hands `work` to a worker and returns: the window keeps painting and
// answering. After a second the load shows as the busy state with its text
// and the work's progress, whose Cancel ends the load at once and keeps the
// open document as it was. One file is read at a time: the work starts
// once the worker of a cancelled load before it has ended, so cancelled
// decodes never pile up. The load's `then` runs when its worker has ended,
// or at once when it is cancelled.
void FileHandler::startLoad(const std::shared_ptr<FileLoad>& load, std::function<void()> work)
{
    std::shared_ptr<FileLoad> previous = std::exchange(lastLoad_, load);
    // The worker holds its load until it has ended; the window's thread
    // lets go of it when the load ends there.
    std::function<void()> before = imageloadtesting::beforeDecode();
    QThread* worker = QThread::create([load, previous, before = std::move(before), work = std::move(work)]() mutable {
        // A cancelled load ends only after the one before it, so "done"
        // means every earlier worker has stopped reading.
        if (previous) {
            load->waiting = true;
            previous->waitUntilDone();
            load->waiting = false;
            previous.reset();
        }
        if (!load->cancel) {
            DecodeProgress::Scope progress(&load->percent);
            if (before)
                before();
            work();
        }
        load->finish();
    });
    const std::weak_ptr<FileLoad> weak = load;
    connect(worker, &QThread::finished, this, [this, weak] {
        const std::shared_ptr<FileLoad> ended = weak.lock();
        if (!ended)
            return;
        // A project being written waits in a loop of its own: what the load
        // read opens (and what it asks or tells) once that is over, not
        // inside it.
        if (writeLoop_) {
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(this, &FileHandler::saveFinished, this, [this, weak, once] {
                disconnect(*once);
                if (const std::shared_ptr<FileLoad> waited = weak.lock())
                    endLoad(waited);
            });
            return;
        }
        endLoad(ended);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    load_ = load;
    loadWorkers_.removeAll(QPointer<QThread>());
    loadWorkers_.append(worker);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // In place of a stopped load whose busy state showed: this one's text at once.
    if (std::exchange(nextLoadShownAtOnce_, false))
        showLoad(load);
    else
        QTimer::singleShot(kImageLoadShownAfterMs, this, [this, weak] {
            if (const std::shared_ptr<FileLoad> shown = weak.lock())
                showLoad(shown);
        });
    if (!loadProgress_) {
        loadProgress_ = new QTimer(this);
        connect(loadProgress_, &QTimer::timeout, this, &FileHandler::loadStep);
    }
    loadProgress_->start(kProgressPollMs);
    worker->start();
}

void FileHandler::showLoad(const std::shared_ptr<FileLoad>& load)
{
    if (load != load_ || load->shown || !mainWindow_ || isSavePending())
        return;
    load->shown = true;
    load->shownText = load->text;
    mainWindow_->beginSaveBusy(load->text);
}

// A worker that does not move on says why: one waiting for a stuck reader
// before it, or one whose file is read but whose decoder has not answered,
// shows that in words and a bar without an end.
void FileHandler::loadStep()
{
    if (!load_ || !load_->shown || !mainWindow_ || isSavePending())
        return;
    FileLoad& load = *load_;
    const int percent = load.percent.load(std::memory_order_relaxed);
    const int stage = load.stage.load(std::memory_order_relaxed);
    QString now = load.text;
    bool endless = false;
    if (load.waiting) {
        now = tr("%1 (waiting for a canceled load to stop)", "[ov3]").arg(load.text);
        endless = true;
    } else if (stage == FileLoad::Copying) {
        now = tr("%1 (decoded; copying the pixels)", "[ov3]").arg(load.text);
    } else if (stage == FileLoad::Scaling) {
        now = tr("%1 (scaling to the workspace resolution)", "[ov3]").arg(load.text);
    } else if (percent >= 100) {
        now = tr("%1 (read; waiting for the decoder)", "[ov3]").arg(load.text);
        endless = true;
    }
    if (now != load.shownText) {
        load.shownText = now;
        mainWindow_->beginSaveBusy(now);
    }
    mainWindow_->setSaveProgress(endless ? -1 : load.overallPercent());
}

// The load's end on the window's thread: its worker has ended, or it was
// cancelled. Its busy state goes ("Loading canceled" after a Cancel), then
// its `then` opens what it read (or not).
void FileHandler::endLoad(std::shared_ptr<FileLoad> load)
{
    if (load != load_)
        return;
    load_.reset();
    loadProgress_->stop();
    QApplication::restoreOverrideCursor();
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> hold(load->lock);
        if (!load->done)
            load->cancel = true;
        cancelled = load->cancel.load();
    }
    if (load->shown && mainWindow_ && !isSavePending())
        mainWindow_->endSaveBusy(cancelled ? tr("Loading canceled", "[ov3]") : QString());
    loadWasShown_ = load->shown && !cancelled;
    const std::function<void(bool)> then = std::move(load->then);
    load->then = nullptr;
    if (then)
        then(!cancelled);
    loadWasShown_ = false;
}

// Starts a load and runs the window's events until it has ended; true once
// what it read is open. False too when this handler went away meanwhile,
// and when the application quits first (the load is then cancelled).
bool FileHandler::waitForLoad(const std::function<void(LoadDone)>& start)
{
    auto outcome = std::make_shared<int>(-1);
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    const QPointer<FileHandler> self(this);
    start([outcome, waiting](bool opened) {
        *outcome = opened ? 1 : 0;
        if (waiting)
            waiting->quit();
    });
    if (*outcome < 0)
        loop.exec();
    if (!self)
        return false;
    if (*outcome < 0)
        cancelImageLoad();
    return *outcome == 1;
}

// A project's file read and its tree decoded on a worker (see startLoad).
// Once read, openProject opens it.
void FileHandler::startProjectLoad(const QString& path, LoadDone done)
{
    const QString name = path.isEmpty() ? projectFileName_ : path;
    auto refused = [this, &done] {
        nextLoadShownAtOnce_ = false;
        if (done)
            done(false);
    };
    if (name.isEmpty() || refuseWhileBusy(name))
        return refused();
    if (RegularFileCheck::isOtherThanAFile(name)) {
        warn(RegularFileCheck::refusalText(name));
        return refused();
    }
    auto load = std::make_shared<FileLoad>();
    load->path = name;
    load->text = tr("Loading Project %1...", "[ov3]").arg(QFileInfo(name).fileName());
    showStatus(load->text);
    FileLoad* loaded = load.get();
    load->then = [this, loaded, name, path, done = std::move(done)](bool read) {
        const bool opened = read && openProject(name, path, *loaded);
        if (done)
            done(opened);
    };
    startLoad(load, [loaded] {
        WatchedFile file(loaded->path, &loaded->cancel);
        const bool opened = file.open(QIODevice::ReadOnly);
        ProjectFile::Contents project;
        if (opened)
            project = ProjectFile::read(file);
        if (loaded->cancel)
            return;
        std::lock_guard<std::mutex> hold(loaded->lock);
        loaded->opened = opened;
        loaded->project = std::move(project);
    });
}

bool FileHandler::loadProject(const QString& path)
{
    return waitForLoad([this, path](LoadDone done) { startProjectLoad(path, std::move(done)); });
}

// The write runs on a worker while the window answers; Cancel ends the wait
// at once, and the worker, told, replaces no file. True when the file was
// written uncancelled.
bool FileHandler::runWriteOnWorker(std::function<bool()> write, const std::shared_ptr<std::atomic<bool>>& cancel)
{
    auto written = std::make_shared<std::atomic<bool>>(false);
    std::function<void()> before = imageloadtesting::beforeProjectWrite();
    QThread* worker = QThread::create([write = std::move(write), written, before = std::move(before)] {
        if (before)
            before();
        written->store(write());
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    loadWorkers_.removeAll(QPointer<QThread>());
    loadWorkers_.append(worker);
    writeCancel_ = cancel;
    writeLoop_ = &loop;
    QPointer<FileHandler> self(this);
    worker->start();
    loop.exec();
    if (!self)
        return false;
    writeCancel_.reset();
    writeLoop_ = nullptr;
    return !cancel->load() && written->load();
}

void FileHandler::cancelImageLoad()
{
    if (!load_)
        return;
    load_->cancel = true;
    endLoad(load_);
}

bool FileHandler::openSourceImages(OvSourceImage* source, OvSourceImage* blend)
{
    if (!installImages(source, blend))
        return false;
    if (addRecentPath(source->fileName(), recentFiles_, kRecentFiles))
        emit recentFilesChanged(recentFiles_);
    return true;
}

// The engine's start-up for an image is still queued or running.
bool FileHandler::engineStarting() const
{
    ZembraThread* thread = ZembraThread::instance();
    return thread && (thread->countQueued<ZeCmdInit>() > 0 || thread->countQueued<ZeCmdBeginSession>() > 0);
}

// A load's images (taken): installed at once, or, while the engine still
// works for the open document, once it has let go of that work. `done`
// then tells whether they are open.
void FileHandler::openImages(OvSourceImage* source, OvSourceImage* blend, LoadDone done)
{
    const bool loadShown = loadWasShown_;
    if (!load_ && waitsForEngine()) {
        loadWasShown_ = false;
        replaceWhenIdle(source, blend, loadShown, std::move(done));
        return;
    }
    const bool opened = openSourceImages(source, blend);
    if (!opened) {
        delete source;
        delete blend;
    }
    if (done)
        done(opened);
}

// The open document has a session whose work the engine has not finished:
// closing it now would leave nothing to go back to until that work ends.
bool FileHandler::waitsForEngine() const
{
    return mainWindow_ && ZembraThread::instance() && model_->sourceImage() && !model_->sessionPending() &&
           !model_->resolutionChangePending() && !engineIdle();
}

// The open document stays open, its work that can stop is cancelled, and
// the images wait ("starting the engine", its busy state at once when the
// load's showed, else after a second) until the engine is idle: its Cancel
// drops them and keeps the document as it was. Only then is the document
// closed and the images installed.
void FileHandler::replaceWhenIdle(OvSourceImage* source, OvSourceImage* blend, bool shownAtOnce, LoadDone done)
{
    replacement_.reset(new Replacement{source, blend, std::move(done), nullptr});
    model_->stopWorkForReplacement();
    replacementWatch_ = connect(ZembraThread::instance(), &ZembraThread::queueEmptied, this, &FileHandler::replaceNow);
    if (mainWindow_) {
        const QString file = QFileInfo(source->fileName()).fileName();
        const QString text = tr("%1 (starting the engine)", "[ov3]")
                                 .arg(QCoreApplication::translate("OvSourceImage", "Loading file %1", "[all]").arg(file));
        replacement_->watch.reset(new EngineWorkWatch(
            mainWindow_, text, [this] { return isSavePending(); }, [this] { startingStep(); }, this));
        replacement_->watch->show(shownAtOnce ? 0 : kImageLoadShownAfterMs);
    }
    // The cancelled work may have been all there was.
    QTimer::singleShot(0, this, &FileHandler::replaceNow);
}

void FileHandler::replaceNow()
{
    if (!replacement_ || !engineIdle())
        return;
    disconnect(replacementWatch_);
    const std::unique_ptr<Replacement> waited = std::move(replacement_);
    endWatch(waited->watch, QString());
    const bool opened = openSourceImages(waited->source, waited->blend);
    if (!opened) {
        delete waited->source;
        delete waited->blend;
    }
    if (waited->done)
        waited->done(opened);
}

// The waiting images go; the open document goes on as it was.
void FileHandler::dropReplacement()
{
    if (!replacement_)
        return;
    disconnect(replacementWatch_);
    const std::unique_ptr<Replacement> waited = std::move(replacement_);
    endWatch(waited->watch, QString());
    delete waited->source;
    delete waited->blend;
    model_->resumeAfterReplacementDropped();
    if (waited->done)
        waited->done(false);
}

bool FileHandler::installImages(OvSourceImage* source, OvSourceImage* blend)
{
    loadWasShown_ = false;
    if (load_) {
        showStatus(tr("Please wait until the image is opened", "[ov3]"));
        return false;
    }
    rememberImageDir(source->fileName());
    showStatus(source->fileName());
    projectFileName_.clear();
    GmModel* model = model_;
    if (mainWindow_) {
        QMainWindow* window = mainWindow_->fileHandlerWidget();
        if (window->isMinimized())
            window->showNormal();
        window->activateWindow();
    }
    // The engine is idle (or the document has no session of its own yet):
    // ending the document and starting the engine for the new image are
    // moments of work that cannot be cancelled, which the status bar names
    // as it runs; the window stays usable meanwhile.
    model->closeImage();
    model->setWaitShownByOpener(mainWindow_ != nullptr);
    const bool installed = model->setImages(GmSession::ResetSettings, GmModel::OpenedImage, source, blend);
    model->setWaitShownByOpener(false);
    if (!installed)
        return false;
    if (mainWindow_)
        mainWindow_->showWorkspaceTab();
    return true;
}

// The bar: the share of the commands the images wait for that are done.
void FileHandler::startingStep()
{
    ZembraThread* thread = ZembraThread::instance();
    if (replacement_ && replacement_->watch && thread)
        replacement_->watch->showShare(thread->countQueued<ZembraCommand>() + (thread->isBusy() ? 1 : 0));
}

// Ends a watch with `text`; it goes once the report being handled is over
// (its own may be the one running).
void FileHandler::endWatch(std::unique_ptr<EngineWorkWatch>& watch, const QString& text)
{
    if (!watch)
        return;
    watch->end(text);
    watch.release()->deleteLater();
}

void FileHandler::loadFile(const QString& path)
{
    if (mainWindow_ && !mainWindow_->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")))
        return;
    if (QFileInfo(path).suffix() == QLatin1String("qovp")) {
        startProjectLoad(path);
        return;
    }
    if (!mainWindow_ || mainWindow_->startMode() == StartNormal)
        startImageLoad(path);
}

void FileHandler::fileCloseSlot()
{
    if (mainWindow_ && !mainWindow_->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")))
        return;
    projectFileName_.clear();
    model_->closeImage();
}

// A save still waiting would write another document.
void FileHandler::imageChangedSlot(const OvSourceImage* image)
{
    // The document the images wait beside is closed: they wait for its end.
    if (!image && replacement_)
        endWatch(replacement_->watch, QString());
    cutoutFileName_.clear();
    // A change of resolution keeps the document: its save goes on.
    if (image && model_->resolutionChangePending())
        return;
    cancelPendingSave();
}

bool FileHandler::addRecentPath(const QString& path, QStringList& list, const QString& key)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString canonical = QDir::toNativeSeparators(info.canonicalFilePath());
    if (!list.isEmpty() && list.first() == canonical)
        return false;
    list.removeAll(canonical);
    list.prepend(canonical);
    while (list.size() > kRecentLength)
        list.removeLast();
    QSettings().setValue(settingsKey(key), list);
    return true;
}

void FileHandler::addRecentProject(const QString& path)
{
    if (addRecentPath(path, recentProjects_, kRecentProjects))
        emit recentProjectsChanged(recentProjects_);
}

void FileHandler::rememberImageDir(const QString& path)
{
    QSettings().setValue(settingsKey(kLastImageDir), QFileInfo(path).path());
}
