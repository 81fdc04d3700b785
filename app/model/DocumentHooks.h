// What the document model needs of the application object and the main
// window before they exist: the start mode, the resolution question, the
// busy state while the command queue drains, the brush and clean-tool sizes
// and the show-edges box. Each is a replaceable hook, so that tests (and
// later the application) answer them. Main thread only.
#ifndef ORVANE_DOCUMENTHOOKS_H
#define ORVANE_DOCUMENTHOOKS_H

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
    // disabled and the wait cursor shown. The default sets the override
    // cursor and disables the dialogs' parent window.
    using BusyHook = std::function<void(bool busy)>;
    static void setBusy(bool busy);
    static void setBusyHook(BusyHook hook);

    // The brush tools' shared size and the clean tool's strength (kept
    // within 1..20). Stored here until the tools take them over with hooks.
    using IntHook = std::function<void(int)>;
    using IntGetter = std::function<int()>;
    static int brushSize();
    static void setBrushSize(int size);
    static void setCleanStrength(int strength);
    static int cleanStrength();
    static void setBrushSizeHooks(IntGetter get, IntHook set);
    static void setCleanStrengthHook(IntHook set);

    // Whether the view options' "Show Object Edges" box is checked (true
    // until the view options answer).
    using BoolGetter = std::function<bool()>;
    static bool showEdgesChecked();
    static void setShowEdgesHook(BoolGetter get);

    // The window disabled while busy and the question's parent (may be null).
    static void setMainWindow(QWidget* window);
    static QWidget* mainWindow();

    // Every hook back to its default and the stored values to their start.
    static void reset();
};

#endif
