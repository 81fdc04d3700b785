// OvMainWindow: the menus and the recent-file menus.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "workspace/HelpLinks.h"
#include "workspace/ImageView.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds the actions that exist, in order.
void addExisting(QMenu* menu, std::initializer_list<QAction*> actions)
{
    // Null entries are skipped, so callers can list actions that may not exist without testing
    // each: a list of action, null, action adds two entries.
    for (QAction* action : actions) {
        if (action)
            menu->addAction(action);
    }
}

bool anyExists(std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions) {
        if (action)
            return true;
    }
    return false;
}

}  // namespace

// Builds the bar from left to right, since addMenu appends each menu at the end. The actions and
// imageView_ must exist before the call: an action that is still null is left out, and nothing
// here adds it later.
void OvMainWindow::createMenus()
{
    createFileMenu();

    editMenu_ = menuBar()->addMenu(tr("&Edit", "[all]"));
    addExisting(editMenu_, {actions_[UndoAction], actions_[RedoAction], actions_[CancelAction]});
    editMenu_->addSeparator();
    addExisting(editMenu_, {actions_[WorkspaceSettingsAction]});

    imageMenu_ = menuBar()->addMenu(tr("&Image", "[ov3]"));
    addExisting(imageMenu_, {actions_[CleanAllAction], actions_[CleanAllKeepAction], actions_[CleanAllDeleteAction],
                             actions_[CleanAllBlendAction], actions_[CleanLastSelectionAction]});
    imageMenu_->addSeparator();
    addExisting(imageMenu_, {actions_[AutoFillImageAction], actions_[AutoFillKeepAction],
                             actions_[AutoFillDeleteAction]});
    imageMenu_->addSeparator();
    addExisting(imageMenu_, {actions_[CreateCutoutAction]});
    imageMenu_->addSeparator();
    // Appends its submenu to imageMenu_ and does nothing while that is null, so it has to come
    // after the menu's creation above.
    createResolutionMenu();

    // Brush and Patch get no entries of their own here, and neither does Window below; only their
    // places in the bar are fixed.
    brushMenu_ = menuBar()->addMenu(tr("&Brush", "[ov3]"));
    patchMenu_ = menuBar()->addMenu(tr("&Patch", "[ov3]"));

    viewMenu_ = menuBar()->addMenu(tr("&View", "[all]"));
    viewMenu_->addActions(imageView_->tabActions());
    if (!imageView_->tabActions().isEmpty())
        viewTabSeparator_ = viewMenu_->addSeparator();
    if (QAction* edges = actions_[ShowObjectEdgesAction]) {
        viewMenu_->addAction(edges);
        viewMenu_->addSeparator();
    }
    QMenu* screenMode = viewMenu_->addMenu(tr("Screen Mode", "[ov3]"));
    const QString screenModeHelp =
        tr("<p><b>Screen Mode</b> (F)</p><p>You can choose from three screen modes, depending on which best suits "
           "your work-flow:</p><ul><li><b>Standard Screen Mode</b>: Shows the window title bar and menu in a "
           "re-sizable window (default).</li><li><b>Full Screen with Menu Mode</b>: Maximizes the working area while "
           "keeping all functionality&mdash;the window title bar is hidden, while the menu and operating system "
           "task-bar remain visible.</li><li><b>Full Screen Mode</b>: Maximizes the working area&mdash;the window "
           "title bar, its menu, and the operating system task-bar are all hidden.</li></ul><p>You can swap Screen "
           "Modes by:</p><ul><li>Toggling through them, using the &lsquo;F&rsquo; shortcut key.</li><li>Clicking a "
           "Screen Mode button at the bottom of the <b>Tool Palette</b>.</li><li>Choosing from the &lsquo;View&rsquo; "
           "&gt; &lsquo;Screen Mode&rsquo; menu.</li></ul>",
           "[ov3]") +
        learnMoreParagraph(QStringLiteral("4-Orvane_Tools/About_the_Orvane_Workspace.htm"));
    screenMode->setWhatsThis(screenModeHelp);
    screenMode->menuAction()->setWhatsThis(screenModeHelp);
    // Exclusive, so checking one mode unchecks the others. The order of the texts matters:
    // setDefaultLayout checks the first action when it sets ScreenNormal.
    screenModeGroup_ = new QActionGroup(this);
    screenModeGroup_->setExclusive(true);
    for (const QString& text : {tr("Standard Screen Mode", "[ov3]"), tr("Full Screen with Menu Mode", "[ov3]"),
                                tr("Full Screen Mode", "[ov3]")}) {
        QAction* mode = screenMode->addAction(text);
        mode->setCheckable(true);
        mode->setToolTip(text);
        mode->setWhatsThis(screenModeHelp);
        screenModeGroup_->addAction(mode);
    }
    screenModeGroup_->actions().first()->setChecked(true);
    viewMenu_->addSeparator();
    addExisting(viewMenu_, {actions_[ZoomInAction], actions_[ZoomOutAction], actions_[ActualPixelsAction],
                            actions_[FitOnScreenAction]});
    viewMenu_->addSeparator();

    windowMenu_ = menuBar()->addMenu(tr("&Window", "[all]"));

    helpMenu_ = menuBar()->addMenu(tr("&Help", "[all]"));
    addExisting(helpMenu_, {actions_[HelpAction], actions_[TutorialsAction], actions_[HomePageAction],
                            actions_[LatestNewsAction]});
    // The separator is added inside the test, so a null action leaves no stray line in the menu;
    // About is handled the same way.
    if (QAction* update = actions_[CheckForUpdatesAction]) {
        helpMenu_->addSeparator();
        helpMenu_->addAction(update);
    }
    if (QAction* about = actions_[AboutAction]) {
        helpMenu_->addSeparator();
        helpMenu_->addAction(about);
    }

    // Menu-bar order: File, Edit, Image, Brush, Patch, View, Window, Help.
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, imageMenu_, windowMenu_, brushMenu_, patchMenu_, helpMenu_})
        addMenuActionsToWindow(menu);
}

void OvMainWindow::createFileMenu()
{
    fileMenu_ = menuBar()->addMenu(tr("&File", "[all]"));
    addExisting(fileMenu_, {actions_[OpenAction], actions_[CloseAction], actions_[SaveAction], actions_[SaveAsAction],
                            actions_[SaveAndApplyAction], actions_[RevertMaskAction], actions_[RevertAllAction]});
    // A named list keeps its array alive as long as the list itself, so it can be tested first and
    // added afterwards.
    const std::initializer_list<QAction*> project = {actions_[LoadProjectAction], actions_[SaveProjectAction],
                                                     actions_[SaveProjectAsAction], actions_[RevertProjectAction]};
    if (anyExists(project))
        fileMenu_->addSeparator();
    addExisting(fileMenu_, project);
    // With neither Open nor Load Project, this one separator stands before Exit. With either, it
    // stands before the recent menus and a second one follows them.
    fileMenu_->addSeparator();
    if (actions_[OpenAction] || actions_[LoadProjectAction]) {
        if (actions_[OpenAction]) {
            recentFilesMenu_ = fileMenu_->addMenu(tr("Recent &Files", "[all]"));
            // The signal covers later changes only, so the slot is also called once by hand with
            // the current list. The menu pointer has to be assigned before that, because
            // fillRecentMenu returns at once on null. Recent Projects follows the same order.
            connect(fileHandler_, &FileHandler::recentFilesChanged, this, &OvMainWindow::recentFilesChanged);
            recentFilesChanged(fileHandler_->recentFiles());
        }
        if (actions_[LoadProjectAction]) {
            recentProjectsMenu_ = fileMenu_->addMenu(tr("Recent Pro&jects", "[ov3]"));
            connect(fileHandler_, &FileHandler::recentProjectsChanged, this, &OvMainWindow::recentProjectsChanged);
            recentProjectsChanged(fileHandler_->recentProjects());
        }
        fileMenu_->addSeparator();
    }
    addExisting(fileMenu_, {actions_[ExitAction]});
}

// Rebuilds the whole menu on each change. Two paths give two entries in list order, each with the
// path as both its text and its mapped value; an empty list leaves the menu disabled.
void OvMainWindow::fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths)
{
    if (!menu)
        return;
    // Mappings are removed while the old pointers are still valid: clear() deletes the actions
    // that the menu owns.
    for (QAction* old : menu->actions())
        mapper.removeMappings(old);
    menu->clear();
    menu->setEnabled(!paths.isEmpty());
    for (const QString& path : paths) {
        QAction* entry = menu->addAction(path);
        mapper.setMapping(entry, path);
        // The cast picks the map() overload without arguments, which finds the path through the
        // signal's sender; the bool of triggered is dropped.
        connect(entry, &QAction::triggered, &mapper, static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    }
}

void OvMainWindow::recentFilesChanged(const QStringList& files)
{
    fillRecentMenu(recentFilesMenu_, recentFilesMapper_, files);
}

// A separate mapper keeps project paths apart from file paths, though both menus are filled by the
// same code.
void OvMainWindow::recentProjectsChanged(const QStringList& projects)
{
    fillRecentMenu(recentProjectsMenu_, recentProjectsMapper_, projects);
}
