// The main window's command feedback: the status bar's Cancel button and
// progress bar, the status-bar messages of the engine's commands, the
// internal-error report, and the busy state of a save (wait cursor, the
// save's text, progress, Cancel enabled), from the wait for the engine to
// the end of the write. While a save is busy, Cancel drops the save and
// leaves the engine's work alone.
//
// Its texts belong to the window's translation context. Main thread only;
// the command thread's progress arrives queued.
#ifndef ORVANE_COMMANDFEEDBACK_H
#define ORVANE_COMMANDFEEDBACK_H

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

class CommandFeedbackWindow;
class GmModel;
class QProgressBar;
class QToolButton;
class QWidget;
class ZembraCommand;
class ZembraThread;

class CommandFeedback : public QObject {
    Q_DECLARE_TR_FUNCTIONS(OvMainWindow)
public:
    // A child of the window's widget.
    explicit CommandFeedback(CommandFeedbackWindow* window);

    // The Cancel button (when the Cancel action exists) and the progress
    // bar, as the status bar's first permanent widgets.
    void createStatusBar();
    // The command thread's signals to the feedback.
    void connectEngineThread(ZembraThread* thread);
    // A change of resolution is cancelled through the document, from its
    // first moment.
    void connectModel(GmModel* model);

    QProgressBar* progressBar() const { return progressBar_; }

    void resolutionChangeStarted();
    void commandStarted(ZembraCommand* command);
    void commandFinished();
    void commandCancelling();
    void commandDiscarded(ZembraCommand* command);
    void submissionRejectedOnDeadLib();
    void commandProgress(int percent);
    void updateCancelEnabledness();
    void internalError(const QString& command, const QString& error);

    // endSaveBusy shows its text for a few seconds.
    void beginSaveBusy(const QString& text);
    // -1 makes the bar one without an end.
    void setSaveProgress(int percent);
    void endSaveBusy(const QString& text);
    // Stays in the status bar until the next message replaces it; a box
    // shows it as well when the status bar has no room for all of it.
    void showMessageToActOn(const QString& text);
    bool isSaveBusy() const { return saveBusy_; }
    // Cancel: drops a save in its busy state (the window's
    // saveCancelRequested), else a change of resolution, else cancels the
    // engine's work.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The running engine work's text, again, where nothing else shows.
    void showEngineText();

    CommandFeedbackWindow* window_;
    QPointer<GmModel> model_;
    QToolButton* cancelButton_ = nullptr;
    QWidget* progressContainer_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    bool saveBusy_ = false;
    QString saveText_;
    // What the engine's running work is called ("Finding Edges in
    // Image..."); empty when none runs.
    QString engineText_;
};

#endif
