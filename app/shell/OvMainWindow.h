// The program's one main window: the image view, the status bar with the
// engine progress bar, the menus and every command the user can give.
//
// The window keeps the image view, the panels (sub-windows), the file
// handler and the engine thread; each of its other concerns has an owner
// that holds its state:
//   ActionTable      the actions, menus, resolution group and enabled states
//   CommandFeedback  progress bar, Cancel, status-bar feedback, a save's busy state
//   ScreenLayout     screen modes, the Tab key, the saved and default layout
//   ToolSet          the tools, the tool palette and the "Options" bar
//   CloseSequence    the unsaved-changes test, Save and Apply, the hand-over result
// The slots and operations other parts of the program name stay here;
// those whose work an owner does forward to it in one line.
//
// The window's own methods live in files named after it, by concern:
//   OvMainWindow.cpp            construction, help and About, the preferences
//   OvMainWindowCommands.cpp    the command slots
//   OvMainWindowClosing.cpp     the close sequence
//   OvMainWindowSubWindows.cpp  the panels and the sub-window list
//   OvMainWindowImages.cpp      received images, the welcome tip
//                               and the hooks the panels and the canvas call
//
// Which actions exist is fixed at construction by the start mode and the
// distributor customisation; an action that does not exist is null and
// every use checks for that. Main thread only.
#ifndef ORVANE_OVMAINWINDOW_H
#define ORVANE_OVMAINWINDOW_H

#include "files/FileHandlerWindow.h"
#include "shell/ActionTable.h"
#include "shell/ActionTableWindow.h"
#include "shell/CloseSequence.h"
#include "shell/CloseSequenceWindow.h"
#include "shell/CommandFeedback.h"
#include "shell/CommandFeedbackWindow.h"
#include "shell/ScreenLayout.h"
#include "shell/ScreenLayoutWindow.h"
#include "shell/ToolSet.h"
#include "shell/ToolSetWindow.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QVector>

#include <cstdint>
#include <functional>

class ColourWorkspace;
class FakeDock;
class FileHandler;
class GmModel;
class GmRegion;
class GmSubWindow;
class GmTool;
class ImageBlendingWindow;
class ImageEdgeFinder;
class ImageView;
class DroppedImages;
class NavigatorWindow;
class RegionalProperties;
class TipWindow;
class OvSourceImage;
class QBrush;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class ToolPalette;
class ZembraCommand;
class ZembraThread;

class OvMainWindow : public QMainWindow,
                     public FileHandlerWindow,
                     public CloseSequenceWindow,
                     public CommandFeedbackWindow,
                     public ToolSetWindow,
                     public ActionTableWindow,
                     public ScreenLayoutWindow,
                     public MainWindowActionIds,
                     public MainWindowScreenModes {
    Q_OBJECT
public:
    // Builds everything and shows the window; opens the start image.
    OvMainWindow();
    ~OvMainWindow() override;

    // The process-wide main window, or null.
    static OvMainWindow* instance();

    // The product's one-line description.
    static QString productTagline();

    // The owners of the window's concerns.
    ActionTable* actionTable() const override { return actionTable_; }
    CommandFeedback* feedback() const { return feedback_; }
    ScreenLayout* screenLayout() const { return layout_; }
    ToolSet* toolSet() const { return toolSet_; }

    // The action, or null when it does not exist in this start mode.
    QAction* action(ActionId id) const override { return actionTable_->action(id); }
    QMenu* fileMenu() const { return actionTable_->fileMenu(); }
    QMenu* recentFilesMenu() const { return actionTable_->recentFilesMenu(); }
    QMenu* recentProjectsMenu() const { return actionTable_->recentProjectsMenu(); }
    QMenu* editMenu() const { return actionTable_->editMenu(); }
    QMenu* imageMenu() const { return actionTable_->imageMenu(); }
    QMenu* brushMenu() const { return actionTable_->brushMenu(); }
    QMenu* patchMenu() const { return actionTable_->patchMenu(); }
    QMenu* viewMenu() const { return actionTable_->viewMenu(); }
    QMenu* windowMenu() const { return actionTable_->windowMenu(); }
    QMenu* helpMenu() const { return actionTable_->helpMenu(); }
    QProgressBar* progressBar() const { return feedback_->progressBar(); }
    ImageView* imageView() const override { return imageView_; }
    FileHandler* fileHandler() const override { return fileHandler_; }
    ZembraThread* zembraThread() const override { return zembraThread_; }
    bool isClosing() const { return closing_->isClosing(); }

    // Adds the menu's actions to the window so their shortcuts work while
    // the menu bar is hidden.
    void addMenuActionsToWindow(QMenu* menu) override;
    // Keeps or switches to the Workspace tab.
    void showWorkspaceTab() override;

    // The rest of what the file handler asks of the window.
    QMainWindow* fileHandlerWidget() override { return this; }
    int startMode() const override;
    void connectSaveCancel(FileHandler* handler) override;

    // The rest of what the close sequence asks of the window.
    QWidget* closeSequenceWidget() override { return this; }
    void showCutoutTab() override;
    void showStatusMessage(const QString& text) override;
    // The rest of what the command feedback asks of the window.
    QMainWindow* feedbackWidget() override { return this; }
    void requestSaveCancel() override { emit saveCancelRequested(); }
    // The rest of what the tool set asks of the window.
    QMainWindow* toolSetWidget() override { return this; }
    // The rest of what the action table asks of the window.
    QMainWindow* actionTableWidget() override { return this; }
    // The rest of what the screen layout asks of the window.
    QMainWindow* screenLayoutWidget() override { return this; }

    // The unsaved-changes test: true when the caller may go on. Sets the
    // hand-off status (Apply, Cancelled or Unchanged).
    bool okToLoseWork(const QString& title) override { return closing_->okToLoseWork(title); }
    // Whether closing asks before losing work (Save and Apply clears it).
    void setAskBeforeLosingWork(bool ask) { closing_->setAskBeforeLosingWork(ask); }

    // The busy state of a save (wait cursor, the text in the status bar,
    // progress, Cancel enabled), from the wait for the engine to the end of
    // the write; endSaveBusy shows its text for a few seconds.
    void beginSaveBusy(const QString& text) override { feedback_->beginSaveBusy(text); }
    void setSaveProgress(int percent) override { feedback_->setSaveProgress(percent); }
    void endSaveBusy(const QString& text) override { feedback_->endSaveBusy(text); }
    void showMessageToActOn(const QString& text) override { feedback_->showMessageToActOn(text); }
    bool isSaveBusy() const { return feedback_->isSaveBusy(); }

    // When the current tool cannot work, selects the Select Tool if usable,
    // else "No Tool".
    void ensureUsableTool() { toolSet_->ensureUsableTool(); }
    // Selects the tool when it works in the current view tab, else the
    // Select Tool or "No Tool"; returns whether the tool was available.
    bool selectToolOrFallback(GmTool* tool) { return toolSet_->selectToolOrFallback(tool); }

    // Window layout and screen modes (ScreenLayout).
    int screenMode() const { return layout_->screenMode(); }
    int tabState() const { return layout_->tabState(); }
    QRect savedNormalGeometry() const { return layout_->savedNormalGeometry(); }
    bool savedMaximized() const { return layout_->savedMaximized(); }
    // Enters a screen mode (0, 1 or 2); `restoring` while the saved layout
    // is being applied.
    void setScreenMode(int mode, bool restoring) { layout_->setScreenMode(mode, restoring); }
    // Writes the layout to the settings (the close sequence, before the
    // image is closed) and reads it back (once, at the end of construction;
    // this is what first shows the window).
    void saveUiState() { layout_->saveUiState(); }
    void restoreUiState() { layout_->restoreUiState(); }
    QRect availableScreenArea() const { return layout_->availableScreenArea(); }
    static void setScreenAreaHook(std::function<QRect(const QWidget*)> hook)
    {
        ScreenLayout::setScreenAreaHook(std::move(hook));
    }
    static QRect keptWithinArea(QRect rect, const QRect& area) { return ScreenLayout::keptWithinArea(rect, area); }
    // The brush painted behind transparent pixels.
    QBrush backgroundBrush() const { return toolSet_->backgroundBrush(); }
    // The welcome text in the tip window.
    void showWelcomeTip();

    // The workspace tools, in menu order (No Tool excluded), and the palette.
    const QVector<GmTool*>& tools() const { return toolSet_->tools(); }
    // The tool of that class (its meta-object's class name), or null.
    GmTool* toolOfClass(const char* className) const { return toolSet_->toolOfClass(className); }
    ToolPalette* toolPalette() const override { return toolSet_->toolPalette(); }

    // The panels; each is null when it could not be built.
    TipWindow* tipWindow() const override { return tipWindow_; }
    NavigatorWindow* navigatorWindow() const override { return navigatorWindow_; }
    ImageEdgeFinder* edgeFinder() const override { return edgeFinder_; }
    ImageBlendingWindow* blendingWindow() const { return blendingWindow_; }
    ColourWorkspace* colourWorkspace() const override { return colourWorkspace_; }
    RegionalProperties* regionalProperties() const override { return regionalProperties_; }
    // Colour workspace, Patch Properties, navigator, Edge Finding, Edge
    // Blending, tip window: the ones that exist, in that order.
    const QList<GmSubWindow*>& subWindows() const override { return subWindows_; }
    // The listed sub-window of that untranslated name ("Color Workspace"), or null.
    GmSubWindow* subWindowNamed(const QString& name) const override;
    FakeDock* fakeDock() const override { return fakeDock_; }
    QToolBar* optionsBar() const override { return toolSet_->optionsBar(); }

public slots:
    // The action table's rules (ActionTable).
    void updateActionEnabledness(const OvSourceImage* image) { actionTable_->updateActionEnabledness(image); }
    void updateActionEnablednessSlot() override { actionTable_->updateActionEnablednessFromModel(); }
    void imageChangedSlot(const OvSourceImage* image) override;
    void activeRegionChangedSlot(GmRegion* region) { actionTable_->activeRegionChanged(region); }
    void statusesPresentChangedSlot(unsigned char present) { actionTable_->statusesPresentChanged(present); }
    void updateGenerateMaskEnablednessSlot() { actionTable_->updateGenerateMaskEnabledness(); }
    void zeUndoStackChangedSlot(uint32_t undos, uint32_t redos) { actionTable_->zeUndoStackChanged(undos, redos); }
    void updateUndoRedoEnabledness() { actionTable_->updateUndoRedoEnabledness(); }
    void setWindowTitleSlot() { actionTable_->setWindowTitle(); }
    // The Workspace Resolution submenu and the view options' combo box
    // follow each other.
    void syncResolutionMenuSlot(int index) { actionTable_->syncResolutionMenu(index); }
    void syncResolutionComboSlot(QAction* action) { actionTable_->syncResolutionCombo(action); }
    void addTabAction(QAction* action) { actionTable_->addTabAction(action); }
    void recentFilesChanged(const QStringList& files) { actionTable_->recentFilesChanged(files); }
    void recentProjectsChanged(const QStringList& projects) { actionTable_->recentProjectsChanged(projects); }
    bool fileSaveSlot() override;
    bool fileSaveAsSlot() override;
    void invokePreferencesSlot() override;

    // Engine command feedback (CommandFeedback).
    void commandStartedSlot(ZembraCommand* command) { feedback_->commandStarted(command); }
    void commandFinishedSlot(ZembraCommand*) { feedback_->commandFinished(); }
    void commandCancellingSlot(ZembraCommand*) { feedback_->commandCancelling(); }
    void commandDiscardedSlot(ZembraCommand* command) { feedback_->commandDiscarded(command); }
    void submissionRejectedOnDeadLibSlot(ZembraCommand*) { feedback_->submissionRejectedOnDeadLib(); }
    void commandProgressSlot(int percent) { feedback_->commandProgress(percent); }
    void updateCancelEnabledness() override { feedback_->updateCancelEnabledness(); }
    void internalErrorSlot(const QString& command, const QString& error) { feedback_->internalError(command, error); }
    // Cancel: drops a save in its busy state, else cancels the engine's work.
    void cancelSlot() override { feedback_->cancel(); }

    // The command slots (OvMainWindowCommands.cpp).
    void undoSlot() override;
    void redoSlot() override;
    void cleanAllSlot() override;
    void cleanKeepSlot() override;
    void cleanDeleteSlot() override;
    void cleanComplexSlot() override;
    void cleanLastSelectionSlot() override;
    void revertSlot() override;
    void revertAllSlot() override;
    void saveAndApplySlot() override { closing_->saveAndApply(); }
    void generateMaskSlot() override;

    // The tools (ToolSet).
    void imageAnalysisHasBegunSlot() { toolSet_->imageAnalysisHasBegun(); }
    void regionCreatedSlot() { toolSet_->regionCreated(); }
    // From the panels that float outside the window: Escape there cancels
    // the current tool as it does here.
    void escapeKeyPressedSlot(QKeyEvent* event) { keyPressEvent(event); }

    void aboutSlot() override;
    void helpSlot() override;
    void tutorialsSlot() override;
    void homePageSlot() override;

    // Screen modes and layout (ScreenLayout).
    void setScreenModeNormalSlot() { layout_->setScreenMode(ScreenNormal, false); }
    void setScreenModeFullWithMenuSlot() { layout_->setScreenMode(ScreenFullWithMenu, false); }
    void setScreenModeFullSlot() { layout_->setScreenMode(ScreenFull, false); }
    void toggleScreenModeSlot() { layout_->toggleScreenMode(); }
    void setDefaultSubWindowStateSlot() { layout_->setDefaultSubWindowState(); }
    // Tab (false) hides or shows everything, Shift+Tab (true) the panels.
    void tabPressed(bool shift) { layout_->tabPressed(shift); }
    // Opens a dropped, pasted or fetched image after the unsaved-changes test.
    void receivedImageSlot(const DroppedImages& images);
    // "Show Object Edges" is possible while the edge finding in force (the
    // active patch's own, else the image's) keeps fewer than all edges.
    void updateShowEdgesSlot() { actionTable_->updateShowEdges(); }

signals:
    void preferencesChanged();
    // Cancel pressed while a save is busy.
    void saveCancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Space holds the Hand tool; Escape and Ctrl+. cancel; Backspace deletes
    // the active patch; every key then goes to the current tool.
    void keyPressEvent(QKeyEvent* event) override { toolSet_->keyPress(event); }
    void keyReleaseEvent(QKeyEvent* event) override { toolSet_->keyRelease(event); }

private:
    void createSubWindows();
    void connectNavigator();
    void connectSubWindows();
    void connectColourWorkspace();
    void connectLayoutHooks();
    void finishClose();

    GmModel* model_;
    QSplitter* mainSplitter_ = nullptr;
    FileHandler* fileHandler_ = nullptr;
    ZembraThread* zembraThread_ = nullptr;
    ImageView* imageView_ = nullptr;
    FakeDock* fakeDock_ = nullptr;
    TipWindow* tipWindow_ = nullptr;
    NavigatorWindow* navigatorWindow_ = nullptr;
    ImageEdgeFinder* edgeFinder_ = nullptr;
    ImageBlendingWindow* blendingWindow_ = nullptr;
    ColourWorkspace* colourWorkspace_ = nullptr;
    RegionalProperties* regionalProperties_ = nullptr;
    QList<GmSubWindow*> subWindows_;
    ActionTable* actionTable_ = nullptr;
    CommandFeedback* feedback_ = nullptr;
    ScreenLayout* layout_ = nullptr;
    ToolSet* toolSet_ = nullptr;
    CloseSequence* closing_ = nullptr;
    bool helpLogged_ = false;
};

#endif
