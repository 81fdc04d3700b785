// The main window's action table: its actions (by MainWindowActionIds), the
// menus that hold them, the screen-mode and
// resolution groups, the recent-file menus with their mappers, the status
// bar's view options that "Show Object Edges" and the resolution submenu
// follow, and the rules that enable and disable the actions as the document
// changes.
//
// Its methods live in files named after it:
//   ActionTable.cpp        the actions and the view options
//   ActionTableMenus.cpp   the menus, the resolution submenu and the recent menus
//   ActionTableState.cpp   enabled states, shortcuts that follow the patch,
//                          undo and redo counts, the window title
//
// Which actions exist is fixed at construction by the start mode and the
// distributor customisation; an action that does not exist is null and
// every use checks for that. Its texts belong to the window's translation
// context. Main thread only.
#ifndef ORVANE_ACTIONTABLE_H
#define ORVANE_ACTIONTABLE_H

#include <QCoreApplication>
#include <QObject>
#include <QSignalMapper>
#include <QVector>

#include <cstdint>

class ActionTableWindow;
class GmModel;
class GmRegion;
class NavigatorWindow;
class OvSourceImage;
class QAction;
class QActionGroup;
class QMenu;
class ViewOptions;

// The window's actions, by id: the window's interface names them and the
// table holds them.
struct MainWindowActionIds {
    enum ActionId {
        OpenAction,
        SaveAction,
        SaveAsAction,
        UndoAction,
        RedoAction,
        CancelAction,
        WorkspaceSettingsAction,
        ZoomInAction,
        ZoomOutAction,
        FitOnScreenAction,
        ActualPixelsAction,
        CleanAllAction,
        CleanAllKeepAction,
        CleanAllDeleteAction,
        CleanAllBlendAction,
        CleanLastSelectionAction,
        AutoFillImageAction,
        AutoFillKeepAction,
        AutoFillDeleteAction,
        CreateCutoutAction,
        CloseAction,
        ExitAction,
        SaveAndApplyAction,
        RevertMaskAction,
        RevertAllAction,
        LoadProjectAction,
        SaveProjectAction,
        SaveProjectAsAction,
        RevertProjectAction,
        ShowObjectEdgesAction,
        HelpAction,
        TutorialsAction,
        HomePageAction,
        CheckForUpdatesAction,
        LatestNewsAction,
        AboutAction,
        ToggleScreenModeAction,
        ActionCount
    };
};

class ActionTable : public QObject, public MainWindowActionIds {
    Q_DECLARE_TR_FUNCTIONS(OvMainWindow)
public:
    // Builds nothing yet: the window calls the create methods in its order.
    // A child of the window's widget.
    ActionTable(ActionTableWindow* window, GmModel* model);

    // The actions, each parented to the window; then the view options in
    // the status bar; then the menus (which need both).
    void createActions();
    void createViewOptions();
    void createMenus();
    // The recent-file mappers deliver paths to the window's file handler.
    void connectRecentMenus();
    // The navigator steps the zoom actions along its own scale.
    void followNavigator(NavigatorWindow* navigator);

    // Null when the action does not exist in this start mode.
    QAction* action(ActionId id) const { return actions_[id]; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* recentFilesMenu() const { return recentFilesMenu_; }
    QMenu* recentProjectsMenu() const { return recentProjectsMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* imageMenu() const { return imageMenu_; }
    QMenu* brushMenu() const { return brushMenu_; }
    QMenu* patchMenu() const { return patchMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QActionGroup* screenModeGroup() const { return screenModeGroup_; }
    ViewOptions* viewOptions() const { return viewOptions_; }

    // Also sets the window title: the product, the image's file name and
    // size, and the zoom.
    void updateActionEnabledness(const OvSourceImage* image);
    void setWindowTitle();
    void updateActionEnablednessFromModel();
    void activeRegionChanged(GmRegion* region);
    void statusesPresentChanged(unsigned char present);
    void updateGenerateMaskEnabledness();
    void zeUndoStackChanged(uint32_t undos, uint32_t redos);
    void updateUndoRedoEnabledness();
    void syncResolutionMenu(int index);
    void syncResolutionCombo(QAction* action);
    void addTabAction(QAction* action);
    void recentFilesChanged(const QStringList& files);
    void recentProjectsChanged(const QStringList& projects);
    // Switches the view options' show-edges box on or off, and the menu
    // entry with it.
    void setShowEdgesEnabled(bool enabled);
    void updateShowEdges();

private:
    QAction* addAction(ActionId id, const QString& text, const char* icon = nullptr);
    void createFileActions();
    void createEditActions();
    void createImageActions();
    void createViewActions();
    void createHelpActions();
    void createFileMenu();
    void createResolutionMenu();
    void fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths);
    void connectModel();
    // Ctrl+Shift+K and Ctrl+Shift+D fill the active patch, or the image when
    // no patch is active.
    void setAutoFillShortcuts(bool patchActive);

    ActionTableWindow* window_;
    GmModel* model_;
    QVector<QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* recentFilesMenu_ = nullptr;
    QMenu* recentProjectsMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* imageMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* brushMenu_ = nullptr;
    QMenu* patchMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* viewTabSeparator_ = nullptr;
    QActionGroup* screenModeGroup_ = nullptr;
    QActionGroup* resolutionGroup_ = nullptr;
    ViewOptions* viewOptions_ = nullptr;
    QSignalMapper recentFilesMapper_;
    QSignalMapper recentProjectsMapper_;
    // Keep, Delete or Blend statuses are present.
    bool maskPresent_ = false;
    // Whether the show-edges box was last switched for an open image.
    bool edgesForImage_ = false;
    // The engine's undo and redo counts as last announced.
    uint32_t undoCount_ = 0;
    uint32_t redoCount_ = 0;
};

#endif
