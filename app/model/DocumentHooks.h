// What the document model needs of the application object and the main
// window before they exist: the start mode, the resolution question, the
// busy state while the command queue drains.
// Each is a replaceable hook, so that tests (and later the application)
// answer them. Main thread only.
#ifndef ORVANE_DOCUMENTHOOKS_H
#define ORVANE_DOCUMENTHOOKS_H

#include <functional>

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

    // Every hook back to its default and the stored values to their start.
    static void reset();
};

#endif
