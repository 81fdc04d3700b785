// The application controller: one process-wide object that owns the log,
// the toolkit application object and the default settings, runs the
// start-up sequence, creates the main window and runs the event loop. Other
// subsystems read the start mode, the hand-off status and the main window
// through it. Main thread only.
#ifndef ORVANE_OVAPP_H
#define ORVANE_OVAPP_H

#include <QObject>
#include <QString>
#include <QStringList>

#include "product/AppLogger.h"
#include "files/StartMode.h"

class AppPreferences;
class OvApplication;
class OvMainWindow;
class OvSourceImage;
class QSettings;
class StartUpChecks;
class Translations;

class OvApp : public QObject {
    Q_OBJECT
public:
    // Opens the log, stores the mode and becomes the process-wide object.
    explicit OvApp(int startMode);
    // Deletes what the object owns, the About box, the document model, and
    // closes the log.
    ~OvApp() override;

    static OvApp* instance();

    // The start-up sequence, in order: names, new-installation reset,
    // machine identifier, toolkit application (when none exists yet, so
    // tests can run it inside theirs), splash, translation, settings, update
    // and news requests, identifiers in the log, preferences, message
    // handler, version line, stream types, style, fonts, libraries.
    // argc must outlive the object.
    virtual void init(int& argc, char** argv);
    // The plug-in's images in the hand-over modes; null here.
    virtual OvSourceImage* sourceImage() const { return nullptr; }
    virtual OvSourceImage* blendImage() const { return nullptr; }
    // Whether the cut-out differs from the layer the host handed over (then
    // closing must write it back). Main thread, while no command writes it.
    virtual bool cutoutDiffersFromHandOver() const { return false; }
    // Writes the hand-over's result for the hand-off status now, while the
    // window can still show it; the exit then writes nothing more.
    virtual void writeHandOverResult() {}

    // Builds the main window, raises it in the hand-over modes and lets the
    // splash screen finish on it.
    void createMainWindow();
    // Runs the event loop until the last window closes; returns its result.
    int run();

    int startMode() const { return startMode_; }
    int handOffStatus() const { return handOffStatus_; }
    void setHandOffStatus(int status) { handOffStatus_ = status; }
    OvMainWindow* mainWindow() const;
    OvApplication* application() const { return application_; }
    QSettings* settings() const { return settings_; }
    AppPreferences* preferences() const { return preferences_; }
    AppLogger& logger() { return logger_; }
    // The file named on the command line in start mode 0, or empty.
    QString startFile() const { return startFile_; }
    bool newsAvailable() const { return newsAvailable_; }

    // "MID" as read at start-up ("N/A" when missing).
    static QString machineId();

    // The help pages' folder as a file address: "HelpRoot" (default the
    // program's "Help" folder), no trailing slash, then "/" and the
    // language code; "en" when that language has no folder there.
    static QString helpRoot();
    // The local tutorials' index ("TutorialsRoot", default the program's
    // "Tutorials/index.htm") when that file exists, else the online page.
    static QString tutorialsUrl();

public slots:
    // Opens the update-check page in the desktop's browser.
    void checkForUpdateSlot();
    // Opens the news page and remembers it without asking.
    void checkForNewsSlot();
    // The update and news requests, once the main window is built.
    void runStartUpChecks();

signals:
    void newsAvailability(bool available);

protected:
    // Deletes a main window still open (a run cut short by an exception) and
    // then the document, whose images and highlight threads may read pixels
    // a derived application owns: such an application calls it first.
    void releaseDocument();

private:
    void resetOnNewInstallation();
    void ensureMachineId();
    void showSplash();
    void logIdentity();
    void installStyle();
    void setFonts();
    void setLibraryPaths();
    void createStartUpChecks();

    AppLogger logger_;
    int startMode_;
    OvApplication* application_ = nullptr;
    Translations* translations_ = nullptr;
    StartUpChecks* checks_ = nullptr;
    bool ownsApplication_ = false;
    bool styleInstalled_ = false;
    QSettings* settings_ = nullptr;
    AppPreferences* preferences_ = nullptr;
    int runResult_ = 0;
    int handOffStatus_ = HandOffApply;
    bool newsAvailable_ = false;
    QString startFile_;
    QString machineId_;
};

#endif
