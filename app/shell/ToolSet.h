// The main window's tool set: the tools (No Tool and the workspace tools in
// menu order), the tool palette with the background picker, the "Options"
// tool bar that holds the current tool's options page, the tool the Space
// key lends the Hand tool's place to, and the rules that fall back to the
// Select Tool or "No Tool" when a tool cannot work. The tools are parented
// to nothing: the set deletes them, No Tool last.
//
// Its methods live in files named after it:
//   ToolSet.cpp          the tools, the patch actions, the fall-backs, the keys
//   ToolSetPalette.cpp   the tool palette's buttons
//
// Its texts belong to the window's translation context. Main thread only.
#ifndef ORVANE_TOOLSET_H
#define ORVANE_TOOLSET_H

#include <QBrush>
#include <QCoreApplication>
#include <QObject>
#include <QVector>

class BackgroundPicker;
class GmModel;
class GmTool;
class NavigatorWindow;
class QKeyEvent;
class QToolBar;
class ToolOptions;
class ToolPalette;
class ToolSetWindow;

class ToolSet : public QObject {
    Q_DECLARE_TR_FUNCTIONS(OvMainWindow)
public:
    // A child of the window's widget.
    ToolSet(ToolSetWindow* window, GmModel* model);

    // No Tool first, so that a current tool always exists; the "Options"
    // bar before the panels that sit beside it; the tools (which build the
    // palette) once the menus and panels exist.
    void createNoTool();
    void createOptionsBar();
    void createTools();
    void deleteTools();
    // The Zoom tool follows the navigator's scale.
    void followNavigator(NavigatorWindow* navigator);

    const QVector<GmTool*>& tools() const { return tools_; }
    // The tool of that class (its meta-object's class name), or null.
    GmTool* toolOfClass(const char* className) const;
    ToolPalette* toolPalette() const { return toolPalette_; }
    QToolBar* optionsBar() const { return optionsBar_; }
    // The brush painted behind transparent pixels.
    QBrush backgroundBrush() const;
    // Set while the window itself picks a tool: the tool's tip is not shown.
    bool isQuietToolChange() const { return quietToolChange_; }

    // "No Tool" becomes current (a closed image).
    void fallBackToNoTool();
    void ensureUsableTool();
    bool selectToolOrFallback(GmTool* tool);
    void imageAnalysisHasBegun();
    void regionCreated();
    // A change of resolution takes the tools' edges away for a while: the
    // tool in hand then is put back once the change is final or cancelled.
    void keepToolForChange();
    void restoreToolAfterChange();
    // Space holds the Hand tool; Escape and Ctrl+. cancel; Backspace deletes
    // the active patch; every key then goes to the current tool.
    void keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);

private:
    void addPatchActions();
    void createToolPalette();
    void addColourWorkspaceButton();
    void addScreenModeButtons();

    ToolSetWindow* window_;
    GmModel* model_;
    GmTool* noTool_ = nullptr;
    QVector<GmTool*> tools_;
    GmTool* deleteExactTool_ = nullptr;
    GmTool* deleteLocalTool_ = nullptr;
    GmTool* panTool_ = nullptr;
    // The tool to restore while Space holds the Hand tool.
    GmTool* savedTool_ = nullptr;
    // The tool in hand when a change of resolution began (one of tools_).
    GmTool* toolBeforeChange_ = nullptr;
    ToolPalette* toolPalette_ = nullptr;
    BackgroundPicker* backgroundPicker_ = nullptr;
    QToolBar* optionsBar_ = nullptr;
    ToolOptions* toolOptions_ = nullptr;
    bool quietToolChange_ = false;
};

#endif
