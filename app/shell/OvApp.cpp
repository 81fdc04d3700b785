/*
 * Brings the program up and takes it down in a fixed order. init() sets the names the settings are
 * found by, settles the installation and machine identifiers, creates or adopts the toolkit
 * application, and then builds the services that need it. createMainWindow() ends the splash
 * screen that init() put up, and run() enters the event loop. The destructor removes window and
 * document before the toolkit application. Signals from the start-up checks come back here, to be
 * stored and passed on or to close the main window.
 */
#include "shell/OvApp.h"

#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/ModelLog.h"
#include "model/StreamTypes.h"
#include "values/AppPreferences.h"
#include "shell/AboutBox.h"
#include "product/AppIdentity.h"
#include "shell/DistributorCustomisation.h"
#include "shell/HelpPages.h"
#include "shell/OvAppStyle.h"
#include "shell/OvApplication.h"
#include "shell/OvMainWindow.h"
#include "resources/AppResources.h"
#include "shell/StartUpChecks.h"
#include "shell/Translations.h"
#include "files/LocalFileNames.h"
#include "formats/ChildImageDecoder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSplashScreen>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

OvApp* g_app = nullptr;

const QString kId = QStringLiteral("ID");
const QString kMid = QStringLiteral("MID");

}  // namespace

OvApp::OvApp(int startMode) : startMode_(startMode)
{
    g_app = this;
    DocumentHooks::setStartMode(startMode);
}

// Widgets and pictures go before the toolkit application they need.
OvApp::~OvApp()
{
    delete preferences_;
    preferences_ = nullptr;
    AboutBox::destroyCurrent();
    releaseDocument();
    delete checks_;
    checks_ = nullptr;
    delete settings_;
    delete translations_;
    translations_ = nullptr;
    // The wrapped native style goes back to the toolkit, which owns it again.
    if (styleInstalled_)
        OvAppStyle::uninstall();
    // An application that existed before init() belongs to whoever made it and is left alone.
    if (ownsApplication_)
        delete application_;
    application_ = nullptr;
    DocumentHooks::setStartMode(StartNormal);
    if (g_app == this)
        g_app = nullptr;
}

void OvApp::releaseDocument()
{
    // The window's tools and panels keep pointers to the document.
    delete OvMainWindow::instance();
    // Runs twice when a derived destructor has already called it, so existence is tested before
    // the model is destroyed.
    if (GmModel::exists())
        GmModel::destroyInstance();
}

OvApp* OvApp::instance()
{
    return g_app;
}

OvMainWindow* OvApp::mainWindow() const
{
    return OvMainWindow::instance();
}

QString OvApp::machineId()
{
    return g_app ? g_app->machineId_ : QString();
}

QString OvApp::helpRoot()
{
    const QString folder =
        QSettings().value(QStringLiteral("HelpRoot"), appRelativePath(QStringLiteral("Help"))).toString();
    // The translation supplies the language code: the text "en" is itself translated, so without a
    // loaded translation the English manual is chosen.
    return HelpPages::rootFor(folder, tr("en", "[all]Two letter code of the current locale"));
}

QString OvApp::tutorialsUrl()
{
    const QString local =
        QSettings()
            .value(QStringLiteral("TutorialsRoot"), appRelativePath(QStringLiteral("Tutorials/index.htm")))
            .toString();
    return QFileInfo::exists(local) ? QUrl::fromLocalFile(local).toString() : tutorialsPageUrl();
}

void OvApp::init(int& argc, char** argv)
{
    // Before any name is read: argv's file names are bytes.
    LocalFileNames::keepUndecodableBytes();
    initAppResources();
    QCoreApplication::setOrganizationName(organisationName());
    QCoreApplication::setOrganizationDomain(organisationDomain());
    QCoreApplication::setApplicationName(applicationName());
    resetOnNewInstallation();
    ensureMachineId();

    if (!QCoreApplication::instance()) {
        application_ = new OvApplication(argc, argv);
        ownsApplication_ = true;
    } else {
        application_ = qobject_cast<OvApplication*>(QCoreApplication::instance());
    }
    // Read after the application object has taken its own options out of argv: "-style fusion
    // a.png" leaves a.png as argv[1].
    if (startMode_ == StartNormal && argc > 1)
        startFile_ = QString::fromLocal8Bit(argv[1]);
    showSplash();
    translations_ = new Translations;
    translations_->loadActiveLanguage();

    settings_ = new QSettings();
    createStartUpChecks();
    logIdentity();
    preferences_ = new AppPreferences();
    logger_.installMessageHandler();
    setModelLogSink([](const QString& line) {
        appLog() << line;
        appLogEndl();
    });
    appLog() << "Version: " << productVersion() << " (" << sourceRevision() << "); Linux";
    appLogEndl();
    registerStreamTypes();
    installStyle();
    setFonts();
    setLibraryPaths();
}

// A new installation writes a new machine-wide "ID"; the user's saved window
// layout is dropped once when it belongs to another installation.
void OvApp::resetOnNewInstallation()
{
    QSettings system(QSettings::SystemScope, organisationName(), applicationName());
    system.setFallbacksEnabled(false);
    const QString systemId = system.value(kId).toString();
    if (systemId.isEmpty())
        return;
    QSettings user(QSettings::UserScope, organisationName(), applicationName());
    // With fallbacks on, a user store without its own "ID" would answer with the system's, the two
    // would match and the layout would not be dropped.
    user.setFallbacksEnabled(false);
    if (user.value(kId).toString() == systemId)
        return;
    user.remove(QStringLiteral("UI"));
    user.remove(QStringLiteral("PersistVersion"));
    // With "B" system-wide and "A" here, the layout goes and "B" is stored, so the next start
    // finds them equal and returns early.
    user.setValue(kId, systemId);
}

void OvApp::ensureMachineId()
{
    // The empty application name makes the entry organisation-wide; logIdentity() still finds it,
    // since settings_ falls back to that level.
    QSettings system(QSettings::SystemScope, organisationName(), QString());
    if (system.contains(kMid))
        return;
    static const QString created = QUuid::createUuid().toString();
    system.setValue(kMid, created);
    system.sync();
    // contains() also sees a value that is only held in memory, so status() has to confirm the
    // write.
    if (!system.contains(kMid) || system.status() != QSettings::NoError) {
        QSettings user(QSettings::UserScope, organisationName(), QString());
        // Looks at the user's own store alone. An identifier saved there by an earlier start is
        // kept, and the new one is discarded.
        user.setFallbacksEnabled(false);
        if (!user.contains(kMid))
            user.setValue(kMid, created);
    }
}

void OvApp::showSplash()
{
    if (!application_)
        return;
    QPixmap picture(QStringLiteral(":/images/splash.png"));
    auto* splash = new QSplashScreen(picture);
    splash->show();
    splash->repaint();
    application_->setSplashScreen(splash);
    // The event loop is not running yet, so pending window events are handled here to get the
    // picture on screen during the rest of init().
    QCoreApplication::processEvents();
}

void OvApp::logIdentity()
{
    machineId_ = settings_->value(kMid, QStringLiteral("N/A")).toString();
    appLog() << "MID: " << machineId_;
    appLogEndl();
    appLog() << "ID: " << settings_->value(kId, QStringLiteral("N/A")).toString();
    appLogEndl();
}

void OvApp::installStyle()
{
    OvAppStyle::install();
    styleInstalled_ = true;
}

// Sub-windows and tool bars use a font one point smaller.
void OvApp::setFonts()
{
    QFont font = QApplication::font();
    // pointSize() is -1 for a font sized in pixels; such a font stays as it is, and 1 point never
    // becomes 0.
    if (font.pointSize() > 1)
        font.setPointSize(font.pointSize() - 1);
    QApplication::setFont(font, "GmSubWindow");
    QApplication::setFont(font, "QToolBar");
}

void OvApp::setLibraryPaths()
{
    QSettings system(QSettings::SystemScope, organisationName(), applicationName());
    system.setFallbacksEnabled(false);
    // A value here replaces the toolkit's whole list of plug-in folders with this one folder; an
    // empty one keeps the defaults.
    const QString libraries = system.value(QStringLiteral("Libraries")).toString();
    if (!libraries.isEmpty())
        QCoreApplication::setLibraryPaths(QStringList{libraries});
}

void OvApp::createMainWindow()
{
    OvMainWindow* window = new OvMainWindow();
    if (startMode_ != StartNormal)
        window->raise();
    if (application_ && application_->splashScreen()) {
        QSplashScreen* splash = application_->splashScreen();
        splash->finish(window);
        application_->setSplashScreen(nullptr);
        delete splash;
    }
}

int OvApp::run()
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    connect(app, &QGuiApplication::lastWindowClosed, app, &QCoreApplication::quit, Qt::UniqueConnection);
    // The child that decodes drawings and icons starts once the window is
    // up: the first one opened would otherwise wait for its start (a quarter
    // of a second on a busy machine).
    QTimer::singleShot(0, app, [] { ChildImageDecoder::startAhead(); });
    runResult_ = QCoreApplication::exec();
    return runResult_;
}

void OvApp::checkForUpdateSlot()
{
    QDesktopServices::openUrl(QUrl(updateCheckUrl(), QUrl::TolerantMode));
}

void OvApp::checkForNewsSlot()
{
    if (checks_)
        checks_->checkForNewsSlot();
}

void OvApp::runStartUpChecks()
{
    if (!checks_)
        return;
    // The checks were created in init(), before there was a window to parent their boxes to.
    checks_->setBoxParent(mainWindow());
    checks_->runStartUpChecks();
}

void OvApp::createStartUpChecks()
{
    const DistributorCustomisation& custom = distributorCustomisation();
    checks_ = new StartUpChecks(updateCheckUrl(), downloadPageUrl(), newsPageUrl(), custom.checkForUpdates,
                                custom.latestNews, this);
    connect(checks_, &StartUpChecks::newsAvailability, this, [this](bool available) {
        // Stored before the signal goes out, so a receiver that asks newsAvailable() gets the new
        // answer.
        newsAvailable_ = available;
        emit newsAvailability(available);
    });
    // Closing the window, not quitting, lets its own close handling run; the loop then ends when
    // the last window has closed.
    connect(checks_, &StartUpChecks::exitRequested, this, [this] {
        if (OvMainWindow* window = mainWindow())
            window->close();
    });
}
