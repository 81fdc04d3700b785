// The one object through which the program opens images and projects, saves
// cut-outs and projects, closes the document and keeps the recent lists. It
// owns no image data: images go to the document model, and the project
// stream is ProjectFile's. It holds the two saved marks from which the main
// window tells whether the document has unsaved changes.
//
// Every save is atomic: a failed save leaves the old file byte-identical, is
// reported, and does not move the saved marks. The methods live in
// FileHandler.cpp (opening, closing, recent lists) and FileHandlerSave.cpp
// (cut-outs and projects). Main thread only.
#ifndef ORVANE_FILEHANDLER_H
#define ORVANE_FILEHANDLER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class OvMainWindow;
class OvSourceImage;
class QFile;

class FileHandler : public QObject {
    Q_OBJECT
public:
    // Registers itself as the application's file handler and reads the
    // recent lists from the settings.
    explicit FileHandler(OvMainWindow* mainWindow);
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

    // A file named outside the dialogs: a ".qovp" project, else (start mode
    // 0 only) an image. Asks about unsaved changes first.
    void loadFile(const QString& path);
    // Hands both images to the model; false (the caller keeps them) when
    // refused. The recent list gets the source's name only on success.
    bool openSourceImages(OvSourceImage* source, OvSourceImage* blend);

public slots:
    void fileOpenSlot();
    bool loadImage(const QString& path);
    void fileCloseSlot();
    bool fileSaveSlot();
    bool fileSaveAsSlot();
    void projectSaveSlot();
    void projectSaveAsSlot();
    void projectLoadSlot();
    // An empty path reloads the current project file.
    bool loadProject(const QString& path);
    void projectRevertSlot();
    void imageChangedSlot(const OvSourceImage* image);

signals:
    void recentFilesChanged(const QStringList& files);
    void recentProjectsChanged(const QStringList& projects);

private:
    bool installImages(OvSourceImage* source, OvSourceImage* blend);
    bool engineStarting() const;
    bool saveCutoutAs(const QString& proposal);
    bool writeCutout();
    bool saveProjectToCurrentFile();
    bool addRecentPath(const QString& path, QStringList& list, const QString& key);
    void addRecentProject(const QString& path);
    void rememberImageDir(const QString& path);
    void showStatus(const QString& text);
    void warn(const QString& text);
    int changeCounter() const;

    OvMainWindow* mainWindow_;
    QList<int> readableProjectVersions_;
    QString cutoutFileName_;
    int exportFileType_ = ExportPng;
    QString projectFileName_;
    int savedCutoutMark_ = 0;
    int savedProjectMark_ = 0;
    QStringList recentFiles_;
    QStringList recentProjects_;
};

#endif
