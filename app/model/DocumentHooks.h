// What the document model needs of the application object and the windows
// above it, without knowing them: the start mode, the resolution question,
// the busy state while the command queue drains, the warning and error
// boxes, the view tab an edit shows and whether object edges are drawn.
// Each is a replaceable hook, so that tests (and the application) answer
// them; the document never includes a widget of ours. Main thread only.
#ifndef ORVANE_DOCUMENTHOOKS_H
#define ORVANE_DOCUMENTHOOKS_H

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

class DocumentHooks {
public:
    // How the program was started.
    enum StartMode { NormalStart = 0, RaisedWindow = 1, SharedMemoryHandOver = 2, ControlFileHandOver = 3 };

    static int startMode();
    static void setStartMode(int mode);
    // Modes 1 to 3: the document's images belong to the hand-over.
    static bool isHandOver();

    // "Confirm change of resolution": true for Yes. The default asks with a
    // question box parented to the main window.
    using QuestionHook = std::function<bool()>;
    static bool confirmResolutionChange();
    static void setResolutionQuestionHook(QuestionHook hook);

    // True while the model waits for the queue to drain: the main window is
    // disabled and the wait cursor shown (the default does both).
    using BusyHook = std::function<void(bool busy)>;
    static void setBusy(bool busy);
    static void setBusyHook(BusyHook hook);

    // A warning box with one OK button, and the "Internal Error" report
    // (which operation failed and why), parented to the main window. The
    // shell's OvDialogs forwards here; an empty hook restores the box.
    using WarningHook = std::function<void(const QString& title, const QString& text)>;
    using InternalErrorHook = std::function<void(const QString& command, const QString& error)>;
    static void warning(const QString& title, const QString& text);
    static void internalError(const QString& command, const QString& error);
    static void setWarningHook(WarningHook hook);
    static void setInternalErrorHook(InternalErrorHook hook);
    // The parent of those two boxes (the main window once it exists; may be null).
    static void setDialogParent(QWidget* parent);

    // The view tab an edit wants in front (the image view registers it while it lives).
    enum ViewTab { WorkspaceTab, CutoutTab };
    using ViewTabHook = std::function<void(ViewTab tab)>;
    static void showViewTab(ViewTab tab);
    static void setViewTabHook(ViewTabHook hook);

    // The main window: parent of the resolution question, disabled while
    // busy; may be null. The workspace's hooks name the same pointer.
    static QPointer<QWidget>& mainWindow();
    // Whether the view options' "Show Object Edges" is checked; empty reads
    // true (the action starts checked). The workspace's hooks set it.
    static std::function<bool()>& showObjectEdgesHook();
    static bool showObjectEdges();

    // The hooks above this line back to their defaults and the start mode to
    // normal. The boxes, the view tab, the main window and the edges stay:
    // the windows that registered them still live.
    static void reset();
};

#endif
