// ActionTable: the menus, the resolution submenu and the recent-file menus.
#include "shell/ActionTable.h"

#include "shell/ActionTableWindow.h"

#include "files/FileHandler.h"
#include "workspace/HelpLinks.h"
#include "workspace/ImageView.h"
#include "workspace/ViewOptions.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QAction>
#include <QComboBox>

namespace {

// Adds the actions that exist, in order.
void addExisting(QMenu* menu, std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions) {
        // A null entry is an action that this start mode does not have, so callers can list the
        // full set and the gap closes up in the menu.
        if (action)
            menu->addAction(action);
    }
}

// Tells whether a group would add at least one entry, so that a separator is not placed in front
// of an empty group. An empty list gives false.
bool anyExists(std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions) {
        if (action)
            return true;
    }
    return false;
}

}  // namespace

// Needs createActions and createViewOptions to have run: the menus take their entries from
// actions_, and the resolution submenu copies the combo box of viewOptions_. The window's image
// view must exist too, since its tab actions are read here without a null check.
void ActionTable::createMenus()
{
    // addMenu appends to the menu bar, so File has to be made first to stand leftmost.
    createFileMenu();

    QMenuBar* bar = window_->actionTableWidget()->menuBar();
    editMenu_ = bar->addMenu(tr("&Edit", "[all]"));
    addExisting(editMenu_, {actions_[UndoAction], actions_[RedoAction], actions_[CancelAction]});
    editMenu_->addSeparator();
    addExisting(editMenu_, {actions_[WorkspaceSettingsAction]});

    imageMenu_ = bar->addMenu(tr("&Image", "[ov3]"));
    addExisting(imageMenu_, {actions_[CleanAllAction], actions_[CleanAllKeepAction], actions_[CleanAllDeleteAction],
                             actions_[CleanAllBlendAction], actions_[CleanLastSelectionAction]});
    imageMenu_->addSeparator();
    addExisting(imageMenu_, {actions_[AutoFillImageAction], actions_[AutoFillKeepAction],
                             actions_[AutoFillDeleteAction]});
    imageMenu_->addSeparator();
    addExisting(imageMenu_, {actions_[CreateCutoutAction]});
    imageMenu_->addSeparator();
    // Has to follow the creation of imageMenu_, because createResolutionMenu returns without doing
    // anything while that pointer is null.
    createResolutionMenu();

    brushMenu_ = bar->addMenu(tr("&Brush", "[ov3]"));
    patchMenu_ = bar->addMenu(tr("&Patch", "[ov3]"));

    viewMenu_ = bar->addMenu(tr("&View", "[all]"));
    viewMenu_->addActions(window_->imageView()->tabActions());
    // The separator marks the end of the tab entries, and addTabAction inserts later tabs in front
    // of it. With no tabs at this point it is not made and viewTabSeparator_ stays null.
    if (!window_->imageView()->tabActions().isEmpty())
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
    // The entry shown in the View menu is the submenu's menuAction, a separate object from the
    // QMenu, so it needs its own copy of the help text.
    screenMode->menuAction()->setWhatsThis(screenModeHelp);
    screenModeGroup_ = new QActionGroup(window_->actionTableWidget());
    // Exclusive means that checking one mode unchecks the other two. The modes are not connected
    // to anything here; screenModeGroup() hands the group to whoever acts on the choice.
    screenModeGroup_->setExclusive(true);
    for (const QString& text : {tr("Standard Screen Mode", "[ov3]"), tr("Full Screen with Menu Mode", "[ov3]"),
                                tr("Full Screen Mode", "[ov3]")}) {
        QAction* mode = screenMode->addAction(text);
        mode->setCheckable(true);
        mode->setToolTip(text);
        mode->setWhatsThis(screenModeHelp);
        screenModeGroup_->addAction(mode);
    }
    // The group starts with nothing checked, so the first mode added, the standard one, is checked
    // by hand. setChecked does not emit triggered, so a listener on that signal sees no user
    // choice.
    screenModeGroup_->actions().first()->setChecked(true);
    viewMenu_->addSeparator();
    addExisting(viewMenu_, {actions_[ZoomInAction], actions_[ZoomOutAction], actions_[ActualPixelsAction],
                            actions_[FitOnScreenAction]});
    viewMenu_->addSeparator();

    windowMenu_ = bar->addMenu(tr("&Window", "[all]"));

    helpMenu_ = bar->addMenu(tr("&Help", "[all]"));
    addExisting(helpMenu_, {actions_[HelpAction], actions_[TutorialsAction], actions_[HomePageAction],
                            actions_[LatestNewsAction]});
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
        window_->addMenuActionsToWindow(menu);
}

// Lays out the File menu in blocks: image actions, project actions if there are any, the recent
// menus, then Exit. The recent menus exist only beside the action that opens the same kind of
// file, so either pointer can stay null.
void ActionTable::createFileMenu()
{
    FileHandler* files = window_->fileHandler();
    fileMenu_ = window_->actionTableWidget()->menuBar()->addMenu(tr("&File", "[all]"));
    addExisting(fileMenu_, {actions_[OpenAction], actions_[CloseAction], actions_[SaveAction], actions_[SaveAsAction],
                            actions_[SaveAndApplyAction], actions_[RevertMaskAction], actions_[RevertAllAction]});
    // Named because it is used twice, to decide on the separator and to add the entries. The array
    // behind the list lives as long as this variable.
    const std::initializer_list<QAction*> project = {actions_[LoadProjectAction], actions_[SaveProjectAction],
                                                     actions_[SaveProjectAsAction], actions_[RevertProjectAction]};
    if (anyExists(project))
        fileMenu_->addSeparator();
    addExisting(fileMenu_, project);
    fileMenu_->addSeparator();
    if (actions_[OpenAction] || actions_[LoadProjectAction]) {
        if (actions_[OpenAction]) {
            recentFilesMenu_ = fileMenu_->addMenu(tr("Recent &Files", "[all]"));
            // The signal covers later changes only, so the call below fills the menu with the list
            // as it stands now. The file handler must already exist at this point, as it is used
            // without a null check.
            connect(files, &FileHandler::recentFilesChanged, this, &ActionTable::recentFilesChanged);
            recentFilesChanged(files->recentFiles());
        }
        if (actions_[LoadProjectAction]) {
            recentProjectsMenu_ = fileMenu_->addMenu(tr("Recent Pro&jects", "[ov3]"));
            connect(files, &FileHandler::recentProjectsChanged, this, &ActionTable::recentProjectsChanged);
            recentProjectsChanged(files->recentProjects());
        }
        fileMenu_->addSeparator();
    }
    addExisting(fileMenu_, {actions_[ExitAction]});
}

// Rebuilds a recent menu from scratch on each change, one entry per path in the order given.
// Choosing an entry calls map() on the mapper, which looks up the sending action and emits the
// path stored for it. For two paths the menu gets two entries and the mapper two mappings.
void ActionTable::fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths)
{
    // The menu is null when its open or load action does not exist.
    if (!menu)
        return;
    // The old mappings go first, while the menu still lists its entries; after clear() there is no
    // list left to walk.
    for (QAction* old : menu->actions())
        mapper.removeMappings(old);
    menu->clear();
    // An empty list leaves the submenu visible but greyed. updateActionEnabledness applies the
    // same rule from the number of entries, so the two agree.
    menu->setEnabled(!paths.isEmpty());
    for (const QString& path : paths) {
        QAction* entry = menu->addAction(path);
        mapper.setMapping(entry, path);
        // The cast picks the map() overload without arguments, which identifies the entry by its
        // sender.
        connect(entry, &QAction::triggered, &mapper, static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    }
}

void ActionTable::recentFilesChanged(const QStringList& files)
{
    fillRecentMenu(recentFilesMenu_, recentFilesMapper_, files);
}

void ActionTable::recentProjectsChanged(const QStringList& projects)
{
    fillRecentMenu(recentProjectsMenu_, recentProjectsMapper_, projects);
}

// The submenu mirrors the view options' combo box item for item, so the
// two can be matched by index one way and by text the other.
void ActionTable::createResolutionMenu()
{
    // Without view options there is no combo box to mirror. resolutionGroup_ then stays null,
    // which syncResolutionMenu checks for.
    if (!imageMenu_ || !viewOptions_)
        return;
    QComboBox* combo = viewOptions_->resolutionCombo();
    QMenu* menu = imageMenu_->addMenu(tr("Workspace Resolution", "[ov3]"));
    menu->setToolTip(combo->toolTip());
    menu->setWhatsThis(combo->whatsThis());
    menu->menuAction()->setWhatsThis(combo->whatsThis());
    resolutionGroup_ = new QActionGroup(window_->actionTableWidget());
    // Entries join the group in combo order, so entry i stands for combo item i. Items added to
    // the combo after this loop get no entry.
    for (int i = 0; i < combo->count(); ++i) {
        QAction* action = resolutionGroup_->addAction(combo->itemText(i));
        action->setCheckable(true);
        action->setEnabled(combo->isEnabled());
        action->setToolTip(combo->toolTip());
        action->setWhatsThis(combo->whatsThis());
        menu->addAction(action);
    }
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ActionTable::syncResolutionMenu);
    connect(resolutionGroup_, &QActionGroup::triggered, this, &ActionTable::syncResolutionCombo);
    // Run once by hand, since the combo's current index was set before the connection and sends no
    // signal for it.
    syncResolutionMenu(combo->currentIndex());
}

// Combo to menu. With three entries, indexes 0 to 2 check an entry; -1, which a combo box reports
// when nothing is selected, changes nothing. setChecked emits toggled but not triggered, so
// syncResolutionCombo is not called back.
void ActionTable::syncResolutionMenu(int index)
{
    if (!resolutionGroup_)
        return;
    const QList<QAction*> actions = resolutionGroup_->actions();
    if (index >= 0 && index < actions.size())
        actions.at(index)->setChecked(true);
}

// Menu to combo, run when the user picks an entry. Setting the combo emits currentIndexChanged
// only if the index differs, and syncResolutionMenu then checks the entry that is already checked,
// so the exchange ends there.
void ActionTable::syncResolutionCombo(QAction* action)
{
    if (!viewOptions_ || !action)
        return;
    QComboBox* combo = viewOptions_->resolutionCombo();
    // findText gives the first exact match, or -1 if the combo no longer holds that text, in which
    // case the selection is left alone.
    const int index = combo->findText(action->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Does nothing until createMenus has made the View menu, which picks up the image view's tab
// actions itself. A null separator makes insertAction append the entry at the end of the menu.
void ActionTable::addTabAction(QAction* action)
{
    if (viewMenu_)
        viewMenu_->insertAction(viewTabSeparator_, action);
}
