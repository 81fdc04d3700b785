/*
 * Defines the hooks and gives each a default that works without a main window. reset() assigns all
 * of them, and a static initialiser below it runs it during start-up. Two hooks are references to
 * objects owned by DocumentHooks, so setting them here also changes what the document reads.
 */
#include "workspace/WorkspaceHooks.h"

#include "model/DocumentHooks.h"
#include "workspace/GmTool.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>

std::function<void()> WorkspaceHooks::beep;
std::function<void(QMenu*, const QPoint&)> WorkspaceHooks::execMenu;
std::function<void(QAction*)> WorkspaceHooks::showActionTip;
std::function<void(QDropEvent*)> WorkspaceHooks::dropImage;
std::function<QBrush()> WorkspaceHooks::backgroundBrush;
std::function<void()> WorkspaceHooks::clearColourHighlight;
std::function<bool()> WorkspaceHooks::colourHighlightShown;
// A reference, not a second hook: an assignment goes through to the function object in
// DocumentHooks.
std::function<bool()>& WorkspaceHooks::showObjectEdges = DocumentHooks::showObjectEdgesHook();
std::function<QList<QAction*>()> WorkspaceHooks::imageMenuActions;
std::function<QAction*()> WorkspaceHooks::patchPanelToggle;
std::function<QAction*()> WorkspaceHooks::colourWorkspaceToggle;
std::function<void(GmTool*)> WorkspaceHooks::selectTool;
QPointer<QWidget>& WorkspaceHooks::mainWindow = DocumentHooks::mainWindow();
bool WorkspaceHooks::restoringAfterPan = false;

// The start-up call has to stay below the definitions above. Statics of one source file are
// initialised from top to bottom, and the references must be bound before this assigns through
// them.
void WorkspaceHooks::reset()
{
    beep = [] { QApplication::beep(); };
    execMenu = [](QMenu* menu, const QPoint& pos) { menu->exec(pos); };
    showActionTip = [](QAction*) {};
    dropImage = [](QDropEvent* event) {
        const QMimeData* data = event->mimeData();
        if (data && (data->hasUrls() || data->hasImage() || data->hasText()))
            event->acceptProposedAction();
    };
    backgroundBrush = [] { return QBrush(Qt::white); };
    clearColourHighlight = [] {};
    colourHighlightShown = [] { return false; };
    showObjectEdges = [] { return true; };
    imageMenuActions = [] { return QList<QAction*>(); };
    patchPanelToggle = [] { return static_cast<QAction*>(nullptr); };
    colourWorkspaceToggle = [] { return static_cast<QAction*>(nullptr); };
    // Needs a non-null tool, as it is called directly.
    selectTool = [](GmTool* tool) { tool->installSlot(); };
    mainWindow = nullptr;
    restoringAfterPan = false;
}

namespace {
// The defaults are in place before any workspace object exists.
const bool g_defaultsSet = (WorkspaceHooks::reset(), true);
}  // namespace

QBrush WorkspaceHooks::backgroundBrushOrWhite()
{
    // Calling an empty std::function throws, so a hook that was cleared is answered with white
    // instead.
    return backgroundBrush ? backgroundBrush() : QBrush(Qt::white);
}

// The tip "Zoom" with the shortcut Z becomes "Zoom (Z)". The suffix is added to the tip as it
// stands, so a second call would add a second one.
void setShortcutWithTip(QAction* action, const QKeySequence& shortcut)
{
    action->setShortcut(shortcut);
    action->setToolTip(action->toolTip() + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) +
                       QStringLiteral(")"));
}
