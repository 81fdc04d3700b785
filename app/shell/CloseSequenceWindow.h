// What the close sequence needs of the main window, which implements it:
// the window itself (parent of the unsaved-changes question, closed once
// Save and Apply has its cut-out), the engine thread it waits for, the
// file handler's saved marks, the cut-out tab, a save's busy state and a
// status-bar line. The window also routes its save Cancel to
// CloseSequence::cancelPendingApply. Main thread only.
#ifndef ORVANE_CLOSESEQUENCEWINDOW_H
#define ORVANE_CLOSESEQUENCEWINDOW_H

class FileHandler;
class QString;
class QWidget;
class ZembraThread;

class CloseSequenceWindow {
public:
    virtual QWidget* closeSequenceWidget() = 0;
    // Null before the window made it, or once the close sequence deleted it.
    virtual ZembraThread* zembraThread() const = 0;
    // Null before the window made it.
    virtual FileHandler* fileHandler() const = 0;
    virtual void showCutoutTab() = 0;
    // endSaveBusy shows its text for a few seconds.
    virtual void beginSaveBusy(const QString& text) = 0;
    virtual void setSaveProgress(int percent) = 0;
    virtual void endSaveBusy(const QString& text) = 0;
    virtual void showStatusMessage(const QString& text) = 0;

protected:
    ~CloseSequenceWindow() = default;
};

#endif
