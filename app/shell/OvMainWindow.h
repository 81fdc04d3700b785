// The program's one main window: the image view, the status bar with the
// engine progress bar, the menus and every command the user can give.
//
// The class's methods live in files named after it, by concern:
//   OvMainWindow.cpp          construction, small slots, help and About
//   OvMainWindowActions.cpp   the action table and the status bar
//   OvMainWindowMenus.cpp     menus and the recent-file menus
//   OvMainWindowState.cpp     enabled states of the actions and the title
//   OvMainWindowFeedback.cpp  engine command feedback and internal errors
//   OvMainWindowCommands.cpp  the command slots and the tool fall-backs
//   OvMainWindowClosing.cpp   the unsaved-changes test and the close sequence
//   OvMainWindowSaving.cpp    the busy state of a save
//   OvMainWindowTools.cpp     the tools and the keys
//   OvMainWindowPalette.cpp   the tool palette
//   OvMainWindowSubWindows.cpp  the panels, the sub-window list and the
//                             "Options" bar
//   OvMainWindowResolution.cpp  the working-resolution menu and combo box
//   OvMainWindowScreenModes.cpp  the screen modes and the Tab key
//   OvMainWindowLayout.cpp    the saved layout and the default panel places
//   OvMainWindowImages.cpp    received images, the welcome tip and the
//                             hooks the panels and the canvas call
//
// Which actions exist is fixed at construction by the start mode and the
// distributor customisation; an action that does not exist is null and
// every use checks for that. Main thread only.
#ifndef ORVANE_OVMAINWINDOW_H
#define ORVANE_OVMAINWINDOW_H

#include "files/FileHandlerWindow.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QSignalMapper>
#include <QVector>

#include <cstdint>
#include <functional>

class BackgroundPicker;
class ColourWorkspace;
class FakeDock;
class FileHandler;
class GmRegion;
class GmSubWindow;
class GmTool;
class ImageBlendingWindow;
class ImageEdgeFinder;
class ImageView;
class NamedImage;
class NavigatorWindow;
class RegionalProperties;
class TipWindow;
class ToolOptions;
class OvSourceImage;
class QActionGroup;
class ViewOptions;
class QBrush;
class QKeySequence;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class ToolPalette;
class ZembraCommand;
class ZembraThread;

class OvMainWindow : public QMainWindow, public FileHandlerWindow {
    Q_OBJECT
public:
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

    // Builds everything and shows the window; opens the start image.
    OvMainWindow();
    ~OvMainWindow() override;

    // The process-wide main window, or null.
    static OvMainWindow* instance();

    // The product's one-line description.
    static QString productTagline();

    // The action, or null when it does not exist in this start mode.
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
    QProgressBar* progressBar() const { return progressBar_; }
    ImageView* imageView() const { return imageView_; }
    FileHandler* fileHandler() const { return fileHandler_; }
    ZembraThread* zembraThread() const { return zembraThread_; }
    bool isClosing() const;

    // Adds the menu's actions to the window so their shortcuts work while
    // the menu bar is hidden.
    void addMenuActionsToWindow(QMenu* menu);
    // Keeps or switches to the Workspace tab.
    void showWorkspaceTab();

    // The rest of what the file handler asks of the window.
    QMainWindow* fileHandlerWidget() override { return this; }
    int startMode() const override;
    void connectSaveCancel(FileHandler* handler) override;

    // The unsaved-changes test: true when the caller may go on. Sets the
    // hand-off status (Apply, Cancelled or Unchanged).
    bool okToLoseWork(const QString& title);
    // Whether closing asks before losing work (Save and Apply clears it).
    void setAskBeforeLosingWork(bool ask) { askBeforeLosingWork_ = ask; }

    // The busy state of a save (wait cursor, the text in the status bar,
    // progress, Cancel enabled), from the wait for the engine to the end of
    // the write; endSaveBusy shows its text for a few seconds.
    void beginSaveBusy(const QString& text);
    void setSaveProgress(int percent);
    void endSaveBusy(const QString& text);
    bool isSaveBusy() const { return saveBusy_; }

    // When the current tool cannot work, selects the Select Tool if usable,
    // else "No Tool".
    void ensureUsableTool();
    // Selects the tool when it works in the current view tab, else the
    // Select Tool or "No Tool"; returns whether the tool was available.
    bool selectToolOrFallback(GmTool* tool);

    // Window layout and screen modes.
    enum ScreenMode { ScreenNormal = 0, ScreenFullWithMenu = 1, ScreenFull = 2 };
    enum TabState { TabAllShown = 0, TabAllHidden = 1, TabPanelsHidden = 2 };
    // The version of the saved layout; another saved value means the default.
    static constexpr int UiStateVersion = 2;
    int screenMode() const { return screenMode_; }
    int tabState() const { return tabState_; }
    QRect savedNormalGeometry() const { return savedNormalGeometry_; }
    bool savedMaximized() const { return savedMaximized_; }
    // Enters a screen mode (0, 1 or 2); `restoring` while the saved layout
    // is being applied.
    void setScreenMode(int mode, bool restoring);
    // Writes the layout to the settings (the close sequence, before the
    // image is closed) and reads it back (once, at the end of construction;
    // this is what first shows the window).
    void saveUiState();
    void restoreUiState();
    // The screen area available to the window (without the task bar).
    QRect availableScreenArea() const;
    // Replaces the screen area the window sees (tests); empty: the real one.
    static void setScreenAreaHook(std::function<QRect(const QWidget*)> hook);
    // The rectangle cut and moved into the area, in the order the window
    // uses when it returns to the normal screen mode.
    static QRect keptWithinArea(QRect rect, const QRect& area);
    // The brush painted behind transparent pixels.
    QBrush backgroundBrush() const;
    // The welcome text in the tip window.
    void showWelcomeTip();

    // The workspace tools, in menu order (No Tool excluded), and the palette.
    const QVector<GmTool*>& tools() const { return tools_; }
    // The tool of that class (its meta-object's class name), or null.
    GmTool* toolOfClass(const char* className) const;
    ToolPalette* toolPalette() const { return toolPalette_; }

    // The panels; each is null when it could not be built.
    TipWindow* tipWindow() const { return tipWindow_; }
    NavigatorWindow* navigatorWindow() const { return navigatorWindow_; }
    ImageEdgeFinder* edgeFinder() const { return edgeFinder_; }
    ImageBlendingWindow* blendingWindow() const { return blendingWindow_; }
    ColourWorkspace* colourWorkspace() const { return colourWorkspace_; }
    RegionalProperties* regionalProperties() const { return regionalProperties_; }
    // Colour workspace, Patch Properties, navigator, Edge Finding, Edge
    // Blending, tip window: the ones that exist, in that order.
    const QList<GmSubWindow*>& subWindows() const { return subWindows_; }
    // The listed sub-window of that untranslated name ("Color Workspace"), or null.
    GmSubWindow* subWindowNamed(const QString& name) const;
    FakeDock* fakeDock() const { return fakeDock_; }
    QToolBar* optionsBar() const { return optionsBar_; }

public slots:
    void updateActionEnabledness(const OvSourceImage* image);
    void updateActionEnablednessSlot();
    void imageChangedSlot(const OvSourceImage* image);
    void activeRegionChangedSlot(GmRegion* region);
    void statusesPresentChangedSlot(unsigned char present);
    void updateGenerateMaskEnablednessSlot();
    void zeUndoStackChangedSlot(uint32_t undos, uint32_t redos);
    void updateUndoRedoEnabledness();
    void setWindowTitleSlot();
    // The Workspace Resolution submenu and the view options' combo box
    // follow each other.
    void syncResolutionMenuSlot(int index);
    void syncResolutionComboSlot(QAction* action);
    void addTabAction(QAction* action);
    bool fileSaveSlot();
    bool fileSaveAsSlot();
    void invokePreferencesSlot();

    void commandStartedSlot(ZembraCommand* command);
    void commandFinishedSlot(ZembraCommand* command);
    void commandCancellingSlot(ZembraCommand* command);
    void commandDiscardedSlot(ZembraCommand* command);
    void submissionRejectedOnDeadLibSlot(ZembraCommand* command);
    void commandProgressSlot(int percent);
    void updateCancelEnabledness();
    void internalErrorSlot(const QString& command, const QString& error);

    void undoSlot();
    void redoSlot();
    void cleanAllSlot();
    void cleanKeepSlot();
    void cleanDeleteSlot();
    void cleanComplexSlot();
    void cleanLastSelectionSlot();
    void revertSlot();
    void revertAllSlot();
    void saveAndApplySlot();
    void generateMaskSlot();
    void imageAnalysisHasBegunSlot();
    void regionCreatedSlot();
    // From the panels that float outside the window: Escape there cancels
    // the current tool as it does here.
    void escapeKeyPressedSlot(QKeyEvent* event);

    void recentFilesChanged(const QStringList& files);
    void recentProjectsChanged(const QStringList& projects);
    void aboutSlot();
    void helpSlot();
    void tutorialsSlot();
    void homePageSlot();

    void setScreenModeNormalSlot();
    void setScreenModeFullWithMenuSlot();
    void setScreenModeFullSlot();
    void toggleScreenModeSlot();
    void setDefaultSubWindowStateSlot();
    // Tab (false) hides or shows everything, Shift+Tab (true) the panels.
    void tabPressed(bool shift);
    // Opens a dropped, pasted or fetched image after the unsaved-changes test.
    void receivedImageSlot(NamedImage image);
    // "Show Object Edges" is possible while the edge finding in force (the
    // active patch's own, else the image's) keeps fewer than all edges.
    void updateShowEdgesSlot();

    // Cancel: drops a save in its busy state, else cancels the engine's work.
    void cancelSlot();

signals:
    void preferencesChanged();
    // Cancel pressed while a save is busy.
    void saveCancelRequested();

protected:
    // Watches the floating patch panels' sizes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Space holds the Hand tool; Escape and Ctrl+. cancel; Backspace deletes
    // the active patch; every key then goes to the current tool.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void connectEngineThread();
    void createActions();
    void createFileActions();
    void createEditActions();
    void createImageActions();
    void createViewActions();
    void createHelpActions();
    void createStatusBar();
    void createMenus();
    void createResolutionMenu();
    void createFileMenu();
    void fillRecentMenu(QMenu* menu, QSignalMapper& mapper, const QStringList& paths);
    QAction* addAction(ActionId id, const QString& text, const char* icon = nullptr);
    void connectModel();
    void createSubWindows();
    void createOptionsBar();
    void connectNavigator();
    void connectSubWindows();
    void floatPatchPanel(GmSubWindow* panel);
    void createTools();
    void addPatchActions();
    void createToolPalette();
    void addColourWorkspaceButton();
    void connectColourWorkspace();
    void addScreenModeButtons();
    void deleteTools();
    void applyAfterCutout();
    bool submitApplyCutout();
    void cancelApply();
    void finishClose();
    void writeHandOverResult();
    // Ctrl+Shift+K and Ctrl+Shift+D fill the active patch, or the image when
    // no patch is active.
    void setAutoFillShortcuts(bool patchActive);
    // Switches the view options' show-edges box on or off, and the menu
    // entry with it.
    void setShowEdgesEnabled(bool enabled);

    bool askBeforeLosingWork_ = true;
    QSplitter* mainSplitter_ = nullptr;
    FileHandler* fileHandler_ = nullptr;
    ZembraThread* zembraThread_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QWidget* progressContainer_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    ImageView* imageView_ = nullptr;
    GmTool* noTool_ = nullptr;
    QVector<GmTool*> tools_;
    GmTool* deleteExactTool_ = nullptr;
    GmTool* deleteLocalTool_ = nullptr;
    GmTool* panTool_ = nullptr;
    // The tool to restore while Space holds the Hand tool.
    GmTool* savedTool_ = nullptr;
    ToolPalette* toolPalette_ = nullptr;
    BackgroundPicker* backgroundPicker_ = nullptr;
    QToolBar* optionsBar_ = nullptr;
    ToolOptions* toolOptions_ = nullptr;
    FakeDock* fakeDock_ = nullptr;
    TipWindow* tipWindow_ = nullptr;
    NavigatorWindow* navigatorWindow_ = nullptr;
    ImageEdgeFinder* edgeFinder_ = nullptr;
    ImageBlendingWindow* blendingWindow_ = nullptr;
    ColourWorkspace* colourWorkspace_ = nullptr;
    RegionalProperties* regionalProperties_ = nullptr;
    QList<GmSubWindow*> subWindows_;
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
    QVector<QAction*> actions_;
    QActionGroup* screenModeGroup_ = nullptr;
    QActionGroup* resolutionGroup_ = nullptr;
    ViewOptions* viewOptions_ = nullptr;
    QSignalMapper recentFilesMapper_;
    QSignalMapper recentProjectsMapper_;
    bool maskPresent_ = false;
    bool helpLogged_ = false;
    // Set while the window itself picks a tool: the tool's tip is not shown.
    bool quietToolChange_ = false;
    // Whether the show-edges box was last switched for an open image.
    bool edgesForImage_ = false;

    // Window layout, see OvMainWindowScreenModes.cpp and OvMainWindowLayout.cpp.
    void arrangePanelsForScreenMode(bool full, bool restoring);
    void setGeometryWithinScreen(QRect& rect);
    // Keeps the floating panels that are shown above the window.
    void keepPanelsAbove();
    // The height a window frame adds (its title bar).
    int frameTitleHeight() const;
    void placePatchPanels();
    void separatePatchPanels();
    QRect panelFrame(const QWidget* panel) const;
    // Where the colour workspace and Patch Properties float when the screen
    // has no room beside the window.
    int patchPanelsLeft_ = 0;
    // Set while keepPanelsAbove() hides and shows the panels.
    bool remappingPanels_ = false;
    void setDefaultLayout();
    void connectLayoutHooks();
    int screenMode_ = ScreenNormal;
    int tabState_ = TabAllShown;
    bool savedMaximized_ = false;
    QRect savedNormalGeometry_;
    bool applyPending_ = false;
    // The change counter just after Save and Apply submitted its cut-out.
    int applyCutoutCount_ = 0;
    bool saveBusy_ = false;
    QString saveText_;
};

#endif
