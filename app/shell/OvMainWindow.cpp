/*
 * Builds the main window in a fixed order, takes it down again, and carries out its help, About,
 * preferences and save commands. The constructor publishes the window and its message hooks first,
 * then makes the concern owners, the image view, the file handler, the engine thread, and after
 * these the actions, panels and tools that are wired to them. Restoring the layout and opening a
 * start image come last. The destructor undoes the global registrations, because the hooks hold a
 * pointer to this window.
 */
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "options/OvAppPrefsDialog.h"
#include "product/AppLogger.h"
#include "workspace/FakeDock.h"
#include "workspace/ImageView.h"
#include "workspace/WorkspaceHooks.h"
#include "model/ZembraThread.h"
#include "shell/AboutBox.h"
#include "product/AppIdentity.h"
#include "resources/AppResources.h"
#include "shell/DistributorCustomisation.h"
#include "shell/ElidingStatusBar.h"
#include "shell/HelpPages.h"
#include "shell/OvApp.h"
#include "dialogs/OvDialogs.h"
#include "shell/ProblemReports.h"
#include "dialogs/ShellPrompts.h"
#include "shell/WindowTabKey.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QUrl>

namespace {

OvMainWindow* g_mainWindow = nullptr;

}  // namespace

OvMainWindow::OvMainWindow() : QMainWindow(nullptr), model_(GmModel::instance())
{
    // Set before anything else is built, so code called during construction can already find the
    // window; members such as fileHandler_ are still null at that time.
    g_mainWindow = this;
    initAppResources();
    WorkspaceHooks::mainWindow = this;
    OvDialogs::setParentWidget(this);
    // Both hooks capture this, so they must not stay installed after the window is gone; the
    // destructor clears them.
    OvDialogs::setWarningHook([this](const QString& title, const QString& text) {
        ShellPrompts::message(this, QMessageBox::Warning, title, text);
    });
    OvDialogs::setInternalErrorHook(
        [this](const QString& command, const QString& error) { internalErrorSlot(command, error); });
    actionTable_ = new ActionTable(this, model_);
    feedback_ = new CommandFeedback(this);
    layout_ = new ScreenLayout(this);
    new WindowTabKey(this);
    toolSet_ = new ToolSet(this, model_);
    closing_ = new CloseSequence(this, model_);

    setWindowTitle(productName());
    setAttribute(Qt::WA_DeleteOnClose);
    setIconSize(QSize(24, 24));

    imageView_ = new ImageView(model_, this);
    imageView_->setObjectName(QStringLiteral("imageView_"));
    connect(imageView_, &ImageView::addTabAction, this, &OvMainWindow::addTabAction);
    connect(imageView_, &ImageView::viewTabChanged, this, &OvMainWindow::updateActionEnablednessSlot);
    connect(imageView_, &ImageView::zoomChanged, this, &OvMainWindow::setWindowTitleSlot);

    mainSplitter_ = new QSplitter(Qt::Horizontal, this);
    mainSplitter_->setObjectName(QStringLiteral("Main Splitter"));
    mainSplitter_->addWidget(imageView_);
    fakeDock_ = new FakeDock(mainSplitter_);
    // Index 0 is the image view. With factors 1 and 0, widening the window by 100 pixels gives the
    // image view all 100 and leaves its neighbour's width alone.
    mainSplitter_->setStretchFactor(0, 1);
    mainSplitter_->setStretchFactor(1, 0);
    mainSplitter_->setChildrenCollapsible(false);
    setCentralWidget(mainSplitter_);

    fileHandler_ = new FileHandler(model_, this);
    // After the file handler's: a pending save is dropped first.
    connect(this, &OvMainWindow::saveCancelRequested, closing_, &CloseSequence::cancelPendingApply);
    actionTable_->connectRecentMenus();

    zembraThread_ = new ZembraThread();
    feedback_->connectEngineThread(zembraThread_);
    feedback_->connectModel(model_);
    connect(zembraThread_, &ZembraThread::stateChanged, this, &OvMainWindow::updateUndoRedoEnabledness);
    connect(zembraThread_, &ZembraThread::stateChanged, this, &OvMainWindow::updateGenerateMaskEnablednessSlot);

    actionTable_->createActions();
    setStatusBar(new ElidingStatusBar(this));
    feedback_->createStatusBar();
    actionTable_->createViewOptions();
    actionTable_->createMenus();
    // The fall-back tool first, so that a current tool always exists.
    toolSet_->createNoTool();
    createSubWindows();
    toolSet_->createTools();
    connectSubWindows();
    connect(model_->statusArray(), &GmStatusArray::statusesPresentChanged, this,
            &OvMainWindow::statusesPresentChangedSlot);

    connectLayoutHooks();
    // Has to follow the creation of the panels, tools and status bar, since the saved layout is
    // applied to them.
    restoreUiState();

    // Without an OvApp the window comes up with no start image. In the other start modes the
    // source image is opened at once, together with the blend image.
    if (OvApp* app = OvApp::instance()) {
        // The named file opens once the window shows, so a long load
        // shows as its busy state.
        if (app->startMode() == StartNormal && !app->startFile().isEmpty())
            QTimer::singleShot(0, this, [this, file = app->startFile()] {
                // Runs from the event loop after the constructor has returned. The path is
                // captured by copy, and the timer's context object drops the call if the window is
                // destroyed first.
                if (fileHandler_)
                    fileHandler_->loadFile(file);
            });
        else if (app->startMode() != StartNormal && app->sourceImage())
            fileHandler_->openSourceImages(app->sourceImage(), app->blendImage());
    }
    checkForProblemReports(this);
    if (OvApp* app = OvApp::instance())
        app->runStartUpChecks();
}

OvMainWindow::~OvMainWindow()
{
    // Deleted by hand while the tools and the other children still exist, which the base class
    // removes only later. The null lets the save slots return false from here on.
    delete fileHandler_;
    fileHandler_ = nullptr;
    toolSet_->deleteTools();
    // Already null after a completed close, where finishClose() has handed the thread to
    // deleteLater(); the delete then does nothing.
    delete zembraThread_;
    zembraThread_ = nullptr;
    OvDialogs::setWarningHook({});
    OvDialogs::setInternalErrorHook({});
    OvDialogs::setParentWidget(nullptr);
    // Cleared only if still this window's, so another window's registration is left alone. The
    // replacement function captures nothing and can outlive the window.
    if (WorkspaceHooks::mainWindow == this) {
        WorkspaceHooks::mainWindow = nullptr;
        WorkspaceHooks::showObjectEdges = [] { return true; };
    }
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

OvMainWindow* OvMainWindow::instance()
{
    return g_mainWindow;
}

QString OvMainWindow::productTagline()
{
    // The last argument is the translation's disambiguation, used for the lookup and not shown.
    return QCoreApplication::translate("Product", "the #1 rated masking and cut-out tool", "[ov3]");
}

void OvMainWindow::addMenuActionsToWindow(QMenu* menu)
{
    // Takes the actions the menu holds at this moment; ones added to the menu later have to be
    // added to the window separately.
    if (menu)
        addActions(menu->actions());
}

void OvMainWindow::showWorkspaceTab()
{
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
}

bool OvMainWindow::fileSaveSlot()
{
    return fileHandler_ && fileHandler_->fileSaveSlot();
}

bool OvMainWindow::fileSaveAsSlot()
{
    return fileHandler_ && fileHandler_->fileSaveAsSlot();
}

void OvMainWindow::invokePreferencesSlot()
{
    OvAppPrefsDialog dialog(this);
    // The signal goes out only after an accepted dialog, when execAndApply() has returned;
    // cancelling leaves the listeners undisturbed.
    if (dialog.execAndApply() == QDialog::Accepted)
        emit preferencesChanged();
}

void OvMainWindow::aboutSlot()
{
    if (OvApp::instance())
        AboutBox::showModeless(this);
    else
        AboutBox::runStandalone();
}

void OvMainWindow::helpSlot()
{
    const QString url = OvApp::helpRoot() + QStringLiteral("/index.htm");
    // The address is logged once per window, while the page is opened on each call.
    if (!helpLogged_) {
        helpLogged_ = true;
        appLog() << "Help is at hand: " << url;
        appLogEndl();
    }
    HelpPages::open(this, QUrl(url));
}

void OvMainWindow::tutorialsSlot()
{
    QDesktopServices::openUrl(QUrl(OvApp::tutorialsUrl()));
}

void OvMainWindow::homePageSlot()
{
    QDesktopServices::openUrl(QUrl(distributorSiteUrl()));
}

int OvMainWindow::startMode() const
{
    return OvApp::instance() ? OvApp::instance()->startMode() : StartNormal;
}

void OvMainWindow::connectSaveCancel(FileHandler* handler)
{
    // Qt runs slots in connection order, so this connection must be made before the constructor's
    // one to cancelPendingApply for a pending save to be dropped first.
    connect(this, &OvMainWindow::saveCancelRequested, handler, &FileHandler::cancelPendingSave);
}
