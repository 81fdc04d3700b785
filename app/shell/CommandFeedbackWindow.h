// What the command feedback needs of the main window, which implements it:
// the window itself (its status bar shows the feedback, it parents the
// Cancel button, the progress bar and the internal-error box), the actions
// the feedback enables or names, the engine thread, and the save Cancel.
// Main thread only.
#ifndef ORVANE_COMMANDFEEDBACKWINDOW_H
#define ORVANE_COMMANDFEEDBACKWINDOW_H

#include "shell/ActionTable.h"

class QAction;
class QMainWindow;
class ZembraThread;

class CommandFeedbackWindow {
public:
    virtual QMainWindow* feedbackWidget() = 0;
    // Null before the action table made its actions.
    virtual QAction* action(MainWindowActionIds::ActionId id) const = 0;
    virtual ZembraThread* zembraThread() const = 0;
    // Cancel pressed while a save is busy: the waiting save and a waiting
    // Save and Apply stop.
    virtual void requestSaveCancel() = 0;

protected:
    ~CommandFeedbackWindow() = default;
};

#endif
