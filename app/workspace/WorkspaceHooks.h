// What the canvas, the view and the tools need of the main window and its
// panels, behind replaceable hooks: the main window sets the real ones when
// it builds itself, tests answer them. An empty hook means "no such window
// part yet" and gives the default named beside it. Main thread only.
#ifndef ORVANE_WORKSPACEHOOKS_H
#define ORVANE_WORKSPACEHOOKS_H

#include <QBrush>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class GmTool;
class QAction;
class QDropEvent;
class QKeySequence;
class QMenu;

struct WorkspaceHooks {
    // The system beep of a press that no tool takes (default QApplication::beep).
    static std::function<void()> beep;
    // Runs a context menu modally at a global position (default QMenu::exec).
    static std::function<void(QMenu* menu, const QPoint& globalPos)> execMenu;
    // Shows an action's help in the tip window (default: nothing, no tip window).
    static std::function<void(QAction* action)> showActionTip;
    // Takes a drop that carries URLs, an image or text (default: accepts it
    // and opens nothing, as there is no image receiver).
    static std::function<void(QDropEvent* event)> dropImage;
    // The background picker's brush under images (default solid white).
    static std::function<QBrush()> backgroundBrush;
    // Drops the colour workspace's highlight (default: nothing).
    static std::function<void()> clearColourHighlight;
    // Whether the colour workspace is visible and highlights colours (default false).
    static std::function<bool()> colourHighlightShown;
    // Whether the view options' "Show Object Edges" box is checked (default
    // true: the action starts checked). The document reads it too: this is
    // DocumentHooks' own hook.
    static std::function<bool()>& showObjectEdges;
    // The canvas menu when no target is active: the main window's image
    // actions; a null entry is a separator.
    static std::function<QList<QAction*>()> imageMenuActions;
    // The toggle actions of the patch properties and colour workspace panels (may be null).
    static std::function<QAction*()> patchPanelToggle;
    static std::function<QAction*()> colourWorkspaceToggle;

    // Selects a tool, or a fall-back when it cannot work (default: the tool
    // installs itself; the main window knows the fall-backs).
    static std::function<void(GmTool* tool)> selectTool;

    // The main window (parent of the shared action group and of menus); may
    // be null. The same pointer as DocumentHooks::mainWindow().
    static QPointer<QWidget>& mainWindow;
    // Set while the main window holds a tool to restore after a temporary pan:
    // selecting a tool then leaves the view tab alone.
    static bool restoringAfterPan;

    // Back to the defaults (tests).
    static void reset();

    static QBrush backgroundBrushOrWhite();
};

// Sets the action's shortcut and appends " (shortcut)" to its tool tip.
void setShortcutWithTip(QAction* action, const QKeySequence& shortcut);

#endif
