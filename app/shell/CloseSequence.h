// What closing the main window needs besides the window itself: the
// unsaved-changes test with the ask-before-losing-work flag, the
// window's closing flag, Save and Apply's wait for a cut-out of the
// current document, and writing the hand-over result back at the end.
// The window's close handler drives the sequence; the window keeps the
// engine thread it waits for.
//
// Its texts belong to the window's translation context. Main thread only.
#ifndef ORVANE_CLOSESEQUENCE_H
#define ORVANE_CLOSESEQUENCE_H

#include <QCoreApplication>
#include <QObject>

class CloseSequenceWindow;
class GmModel;

class CloseSequence : public QObject {
    Q_DECLARE_TR_FUNCTIONS(OvMainWindow)
public:
    // A child of the window's widget.
    CloseSequence(CloseSequenceWindow* window, GmModel* model);

    // The unsaved-changes test: true when the caller may go on. Sets the
    // hand-off status (Apply, Cancelled or Unchanged).
    bool okToLoseWork(const QString& title);
    // Whether closing asks before losing work (Save and Apply clears it).
    void setAskBeforeLosingWork(bool ask) { askBeforeLosingWork_ = ask; }

    // True once the close sequence waits for the command thread.
    bool isClosing() const { return closing_; }
    void setClosing(bool closing) { closing_ = closing; }

    // The hand-over's final cut-out, then the window closes with "Apply".
    void saveAndApply();
    // Stops a Save and Apply that waits for its cut-out (the window closes
    // by other means, or its save Cancel was pressed).
    void cancelPendingApply();
    // The close sequence's last step in a hand-over.
    void writeHandOverResult();

private:
    bool submitApplyCutout();
    void cancelApply();
    void applyAfterCutout();

    CloseSequenceWindow* window_;
    GmModel* model_;
    bool askBeforeLosingWork_ = true;
    bool closing_ = false;
    bool applyPending_ = false;
    // The change counter just after Save and Apply submitted its cut-out.
    int applyCutoutCount_ = 0;
};

#endif
