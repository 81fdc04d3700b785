// The one object through which the program opens images and projects, saves
// cut-outs and projects, closes the document and keeps the recent lists. It
// owns no image data: images go to the document model, and the project
// stream is ProjectFile's. It holds the two saved marks from which the main
// window tells whether the document has unsaved changes.
//
// Every save is atomic: a failed save leaves the old file byte-identical, is
// reported, and does not move the saved marks. A save waits until the
// engine's queue is empty (the window shows its busy state meanwhile, and
// its Cancel drops the save, not the work), then takes the document while
// no command runs; a cut-out is written there, a project on a worker from
// its own copy while the window answers (Cancel keeps the old file). Its
// mark is the change count of what the file holds.
//
// A project's patches and forced edges are set up again by the engine once
// the project is read; while that work lasts longer than a second, the
// window shows the load as its busy state, and Cancel closes the project
// being restored (nothing half-restored stays open). An image is made
// ready on its load's worker (decode, copies, working image), so Cancel
// keeps the open document until it is installed. While the engine still
// works for the open document, the image waits beside it for the engine to
// let go ("starting the engine"), and Cancel keeps the open document as it
// is. An image that fits the memory rule alone but not beside the open
// document is decoded only once the user has agreed to close that one.
//
// A load (FileLoad) is asked for and returns at once: its worker reads
// while the window runs its own event loop, and what it read is opened when
// the worker's end arrives there. No load, question box or drop runs inside
// another load's wait. The blocking forms (loadImage, loadProject) are for
// callers that need the outcome before they go on. The methods live in
// FileHandler.cpp (opening, closing, recent lists) and FileHandlerSave.cpp
// (cut-outs and projects). Main thread only.
#ifndef ORVANE_FILEHANDLER_H
#define ORVANE_FILEHANDLER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "formats/ProjectFile.h"

struct DecodedImageFile;
class EngineWorkWatch;
struct ImageTooLarge;
class DroppedImages;
struct FileLoad;
class FileHandlerWindow;
class GmModel;
class OvSourceImage;
struct PixmapFormats;
class QEventLoop;
class QFile;
class QThread;
class QTimer;
class QWidget;
struct WorkingFactorChoice;

class FileHandler : public QObject {
    Q_OBJECT
public:
    // Registers itself as the application's file handler and reads the
    // recent lists from the settings.
    explicit FileHandler(GmModel* model, FileHandlerWindow* mainWindow);
    ~FileHandler() override;

    static FileHandler* instance();

    // The cut-out's output formats.
    enum ExportType { ExportPng = 1, ExportTiff = 2 };

    QStringList recentFiles() const { return recentFiles_; }
    QStringList recentProjects() const { return recentProjects_; }
    const QString& projectFileName() const { return projectFileName_; }
    const QString& cutoutFileName() const { return cutoutFileName_; }
    int exportFileType() const { return exportFileType_; }
    int savedCutoutMark() const { return savedCutoutMark_; }
    int savedProjectMark() const { return savedProjectMark_; }
    const QList<int>& readableProjectVersions() const { return readableProjectVersions_; }

    // The folder the dialogs start in ("FileHandling/LastImageDir").
    static QString lastImageDir();
    // The dialog filters.
    static QString imageOpenFilter();
    static QString cutoutSaveFilters();

    // Runs once, on the window's thread, when a load asked for ends: true
    // when what it read is open.
    using LoadDone = std::function<void(bool opened)>;

    // A file named outside the dialogs: a ".qovp" project, else (start mode
    // 0 only) an image. Asks about unsaved changes first; the load then
    // goes on after the return.
    void loadFile(const QString& path);
    // A drop's images: its files and downloads are decoded on the load's
    // worker as an image file is (busy state, Cancel, every check), and the
    // largest opens. Returns once the load is asked for.
    void loadDroppedImages(const DroppedImages& images, LoadDone done = {});
    // An image file's load, or a project's (an empty path: the current
    // project file again); each returns once the load is asked for.
    void startImageLoad(const QString& path, LoadDone done = {});
    void startProjectLoad(const QString& path, LoadDone done = {});
    // Hands both images to the model; false (the caller keeps them) when
    // refused. The recent list gets the source's name only on success.
    bool openSourceImages(OvSourceImage* source, OvSourceImage* blend);

    // The save slots answer true when the file was written, or will be once
    // the engine's queue is empty (saveFinished tells the outcome).
    bool isSavePending() const { return bool(pendingWrite_); }
    // True while a project is written on a worker.
    bool isWritingProject() const { return bool(writeCancel_); }
    // True from a project's load until the engine has set up its patches
    // and forced edges.
    bool isRestoringProject() const { return bool(restoring_); }
    // True while a load waits for its worker: an image's decode, a project's
    // read.
    bool isLoadingImage() const { return bool(load_); }
    // Ends a load that waits for its worker; the open document stays.
    void cancelImageLoad();

public slots:
    void fileOpenSlot();
    // startImageLoad, then the window's events until the load has ended:
    // true once the image is open.
    bool loadImage(const QString& path);
    void fileCloseSlot();
    bool fileSaveSlot();
    bool fileSaveAsSlot();
    void projectSaveSlot();
    void projectSaveAsSlot();
    void projectLoadSlot();
    // startProjectLoad, then the window's events until the load has ended:
    // true once the project is open.
    bool loadProject(const QString& path);
    void projectRevertSlot();
    void imageChangedSlot(const OvSourceImage* image);
    // Drops a save that still waits for the engine; nothing is written.
    // Without one, ends an image or project load in its busy state, drops an
    // image waiting for the engine (the open document stays), or closes a
    // project whose patches are still being set up.
    void cancelPendingSave();

signals:
    // A save has written its file (true), failed or been dropped (false).
    void saveFinished(bool written);
    void recentFilesChanged(const QStringList& files);
    void recentProjectsChanged(const QStringList& projects);

private:
    void startLoad(const std::shared_ptr<FileLoad>& load, std::function<void()> work);
    void showLoad(const std::shared_ptr<FileLoad>& load);
    void loadStep();
    void endLoad(std::shared_ptr<FileLoad> load);
    bool waitForLoad(const std::function<void(LoadDone)>& start);
    void openLoaded(const QString& name, FileLoad& load, LoadDone done);
    void openImages(OvSourceImage* source, OvSourceImage* blend, LoadDone done);
    void reopenAlone(const QString& path, const ImageTooLarge& refusal, LoadDone done);
    qint64 openDocumentBytes() const;
    bool openProject(const QString& name, const QString& path, FileLoad& load);
    struct DocumentPreparation;
    DocumentPreparation documentPreparation() const;
    static DecodedImageFile prepareDocument(FileLoad& load, DecodedImageFile& decoded,
                                            const DocumentPreparation& preparation);

    bool installImages(OvSourceImage* source, OvSourceImage* blend);
    bool engineStarting() const;
    bool waitsForEngine() const;
    void replaceWhenIdle(OvSourceImage* source, OvSourceImage* blend, bool shownAtOnce, LoadDone done);
    void replaceNow();
    void dropReplacement();
    bool saveCutoutAs(const QString& proposal);
    bool saveCutoutTo(const QString& name, int type);
    QString savingCutoutText(const QString& name) const;
    bool writeCutout(const QString& name, int type);
    bool saveProjectTo(const QString& name);
    bool engineIdle() const;
    bool writeWhenIdle(const QString& text, std::function<bool()> write);
    bool runPendingWrite();
    bool runWriteOnWorker(std::function<bool()> write, const std::shared_ptr<std::atomic<bool>>& cancel);
    bool refuseWhileBusy(const QString& path);
    bool refuseWhileStarting(const QString& path);
    bool askToStopOpening(const QString& opening, const QString& path);
    void startingStep();
    static void endWatch(std::unique_ptr<EngineWorkWatch>& watch, const QString& text);
    void engineIdleSlot();
    void watchRestoring(const QString& file);
    void restoringStep();
    bool addRecentPath(const QString& path, QStringList& list, const QString& key);
    void addRecentProject(const QString& path);
    void rememberImageDir(const QString& path);
    void showStatus(const QString& text);
    void warn(const QString& text);
    int changeCounter() const;

    // The boxes' parent: the main window, or null without one.
    QWidget* dialogParent() const;

    GmModel* model_;
    FileHandlerWindow* mainWindow_;
    QList<int> readableProjectVersions_;
    QString cutoutFileName_;
    int exportFileType_ = ExportPng;
    QString projectFileName_;
    int savedCutoutMark_ = 0;
    int savedProjectMark_ = 0;
    QStringList recentFiles_;
    QStringList recentProjects_;
    // The save waiting for the engine's queue to empty, if any.
    std::function<bool()> pendingWrite_;
    // What the status bar says once the pending write has run.
    QString finishedText_;
    // A loaded project whose patches and forced edges the engine still sets up.
    std::unique_ptr<EngineWorkWatch> restoring_;
    // The finished text asks the user to act.
    bool finishedNeedsAction_ = false;
    // The project write running on a worker: its cancel, the loop that
    // waits for it, and whether Cancel ended it.
    std::shared_ptr<std::atomic<bool>> writeCancel_;
    QEventLoop* writeLoop_ = nullptr;
    bool writeCancelled_ = false;
    // The load waiting for its worker, and the workers that may still run
    // (a cancelled decode stops on its own a little later).
    std::shared_ptr<FileLoad> load_;
    // The last load handed to a worker: the next one reads after it.
    std::shared_ptr<FileLoad> lastLoad_;
    // Follows the shown load's progress.
    QTimer* loadProgress_ = nullptr;
    // The next load takes the busy state at once: it replaces one that
    // showed it.
    bool nextLoadShownAtOnce_ = false;
    // The last load's busy state showed until its end.
    bool loadWasShown_ = false;
    // An opened image that waits for the engine to let go of the work of the
    // document it replaces (which stays open until then): its images, its
    // load's end, and that wait's busy state ("starting the engine").
    struct Replacement {
        OvSourceImage* source = nullptr;
        OvSourceImage* blend = nullptr;
        LoadDone done;
        std::unique_ptr<EngineWorkWatch> watch;
    };
    std::unique_ptr<Replacement> replacement_;
    QMetaObject::Connection replacementWatch_;
    QVector<QPointer<QThread>> loadWorkers_;
};

#endif
