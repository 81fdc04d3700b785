// What the file handler needs of the main window, which implements it: the
// unsaved-changes question, the tab an opened image shows, the start mode,
// and the busy state of a save. The handler thus knows no shell class (the
// style of ShellPrompts: the window answers, tests may too). Main thread only.
#ifndef ORVANE_FILEHANDLERWINDOW_H
#define ORVANE_FILEHANDLERWINDOW_H

#include <QString>

class FileHandler;
class QMainWindow;

class FileHandlerWindow {
public:
    // The window itself: parent of the boxes and dialogs, raised when an
    // image opens; its status bar shows the handler's texts.
    virtual QMainWindow* fileHandlerWidget() = 0;
    // Asks about unsaved changes under `title`; false when the user cancels.
    virtual bool okToLoseWork(const QString& title) = 0;
    virtual void showWorkspaceTab() = 0;
    // The program's start mode (StartMode): only a normal start opens an
    // image named on the command line or dropped.
    virtual int startMode() const = 0;
    // A save waiting for the queue and writing: the window's busy state and
    // progress (-1: a bar without an end, for work that cannot tell how far
    // it is); endSaveBusy shows its text for a few seconds. beginSaveBusy
    // again while busy changes the text.
    virtual void beginSaveBusy(const QString& text) = 0;
    virtual void setSaveProgress(int percent) = 0;
    virtual void endSaveBusy(const QString& text) = 0;
    // A message the user must act on: shown whole, until the next message.
    virtual void showMessageToActOn(const QString& text) = 0;
    virtual void updateActionEnablednessSlot() = 0;
    // The window's Cancel of a waiting save reaches handler->cancelPendingSave().
    virtual void connectSaveCancel(FileHandler* handler) = 0;

protected:
    ~FileHandlerWindow() = default;
};

#endif
