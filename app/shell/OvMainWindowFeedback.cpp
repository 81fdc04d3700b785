// OvMainWindow: engine command feedback (status bar, progress bar, Cancel)
// and the internal-error report.
#include "shell/OvMainWindow.h"

#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "shell/AppIdentity.h"
#include "shell/ShellPrompts.h"

#include <QAction>
#include <QProgressBar>
#include <QStatusBar>

// Needs zembraThread_ to be set: the pointer is used here without a test, while
// updateCancelEnabledness allows for null. A second call would double the connections, and each
// slot would then run twice per signal.
void OvMainWindow::connectEngineThread()
{
    ZembraThread* thread = zembraThread_;
    connect(thread, &ZembraThread::commandStarted, this, &OvMainWindow::commandStartedSlot);
    connect(thread, &ZembraThread::commandFinished, this, &OvMainWindow::commandFinishedSlot);
    connect(thread, &ZembraThread::commandCancelling, this, &OvMainWindow::commandCancellingSlot);
    connect(thread, &ZembraThread::commandDiscarded, this, &OvMainWindow::commandDiscardedSlot);
    // Emitted on the command thread: delivered queued.
    connect(thread, &ZembraThread::commandProgress, this,
            [this](int percent, void*) { commandProgressSlot(percent); }, Qt::QueuedConnection);
    // One state change refreshes three things: Cancel here, then Undo/Redo and the mask command
    // through the two connections at the end.
    connect(thread, &ZembraThread::stateChanged, this, &OvMainWindow::updateCancelEnabledness);
    connect(thread, &ZembraThread::deadLibrary, this, &OvMainWindow::internalErrorSlot);
    connect(thread, &ZembraThread::submissionRejectedLibraryDead, this,
            &OvMainWindow::submissionRejectedOnDeadLibSlot);
    connect(thread, &ZembraThread::stateChanged, this, &OvMainWindow::updateUndoRedoEnabledness);
    connect(thread, &ZembraThread::stateChanged, this, &OvMainWindow::updateGenerateMaskEnablednessSlot);
}

// Turns on the bar's text, which commandFinishedSlot and commandDiscardedSlot turn off again.
void OvMainWindow::commandStartedSlot(ZembraCommand* command)
{
    progressBar_->setToolTip(command->description());
    progressBar_->setTextVisible(true);
    statusBar()->showMessage(command->description());
}

void OvMainWindow::commandProgressSlot(int percent)
{
    progressBar_->setValue(percent);
}

void OvMainWindow::commandFinishedSlot(ZembraCommand*)
{
    // The bar and the message are reset first and beginSaveBusy runs last; in the other order the
    // reset would wipe what the save shows.
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    statusBar()->clearMessage();
    progressBar_->setToolTip(QString());
    // A save waiting for the queue keeps its busy state between commands.
    if (saveBusy_)
        beginSaveBusy(saveText_);
}

void OvMainWindow::commandCancellingSlot(ZembraCommand*)
{
    statusBar()->showMessage(tr("Canceling...", "[all]"));
}

void OvMainWindow::commandDiscardedSlot(ZembraCommand* command)
{
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    // No timeout is given, so the notice stays until another message replaces or clears it,
    // whereas commandFinishedSlot clears the line.
    statusBar()->showMessage(tr("%1 discarded", "[all]").arg(command->description()));
    progressBar_->setToolTip(QString());
}

void OvMainWindow::submissionRejectedOnDeadLibSlot(ZembraCommand*)
{
    statusBar()->showMessage(tr("Please save project and exit", "[ov3]"));
}

void OvMainWindow::updateCancelEnabledness()
{
    // A save in progress enables Cancel even with no engine thread; otherwise a thread must exist
    // and report that it can cancel.
    if (QAction* cancel = actions_[CancelAction])
        cancel->setEnabled(saveBusy_ || (zembraThread_ && zembraThread_->canCancel()));
}

void OvMainWindow::internalErrorSlot(const QString& command, const QString& error)
{
    // The arguments are not in parameter order: %2 takes the error and %3 the command. One arg()
    // call fills all places in a single pass, so a %1 inside the error text is not replaced.
    QString text = tr("<p>%1 has detected an internal error:</p><p><center>%2</center></p>"
                      "<p>while performing the operation:</p><p><center>%3</center></p>",
                      "[all]")
                       .arg(productName(), error, command);
    QAction* save = actions_[SaveProjectAction];
    QAction* load = actions_[LoadProjectAction];
    // The advice quotes the shortcuts of both actions, so it is added only when both exist.
    if (save && load) {
        text += tr("<p>If possible, you should Save your work in a<br/>Project File (%2) and then Exit.</p>"
                   "<p>When you restart %1, you can <br/>Load the Project File (%3) and<br/>continue with your "
                   "work.</p>",
                   "[ov3]")
                    .arg(productName(), save->shortcut().toString(QKeySequence::PortableText),
                         load->shortcut().toString(QKeySequence::PortableText));
    }
    ShellPrompts::message(this, QMessageBox::Critical, tr("Internal Error", "[all]"), text);
}
