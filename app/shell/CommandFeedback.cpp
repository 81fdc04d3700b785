#include "shell/CommandFeedback.h"

#include "model/GmModel.h"
#include "model/ZeCmdNewStatusImage.h"
#include "model/ZembraCommand.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "shell/CommandFeedbackWindow.h"
#include "dialogs/ShellPrompts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

namespace {

constexpr int kSavedTextTime = 4000;

}  // namespace

CommandFeedback::CommandFeedback(CommandFeedbackWindow* window)
    : QObject(window->feedbackWidget()), window_(window)
{
}

void CommandFeedback::createStatusBar()
{
    QStatusBar* statusBar = window_->feedbackWidget()->statusBar();
    if (QAction* cancel = window_->action(MainWindowActionIds::CancelAction)) {
        cancelButton_ = new QToolButton(window_->feedbackWidget());
        cancelButton_->setDefaultAction(cancel);
        QSizePolicy policy = cancelButton_->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::MinimumExpanding);
        cancelButton_->setSizePolicy(policy);
        statusBar->addPermanentWidget(cancelButton_, 0);
    }
    progressContainer_ = new QWidget(window_->feedbackWidget());
    auto* layout = new QHBoxLayout(progressContainer_);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    progressBar_ = new QProgressBar(progressContainer_);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setWhatsThis(
        tr("<b>Progress Bar</b><p>Indicates time spent and remaining till a command is "
                         "complete. Click the red cross button to cancel the command.</p>",
                         "[ov3]"));
    layout->addWidget(progressBar_);
    statusBar->addPermanentWidget(progressContainer_, 0);
    window_->feedbackWidget()->installEventFilter(this);
    // A menu item's empty status tip, or the end of a timed message, clears
    // the text of the engine's work still running: it comes back.
    connect(statusBar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            showEngineText();
    });
}

void CommandFeedback::showEngineText()
{
    if (saveBusy_ || engineText_.isEmpty())
        return;
    ZembraThread* thread = window_->zembraThread();
    if ((thread && thread->isBusy()) || (model_ && model_->resolutionChangePending()))
        window_->feedbackWidget()->statusBar()->showMessage(engineText_);
}

// A menu's status tip shows in place of the busy text while the pointer is
// on its item; the empty tip that follows would clear the busy text until
// the work's next step, so the busy text comes back instead.
bool CommandFeedback::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip && saveBusy_ && watched == window_->feedbackWidget() &&
        static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        window_->feedbackWidget()->statusBar()->showMessage(saveText_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CommandFeedback::connectEngineThread(ZembraThread* thread)
{
    connect(thread, &ZembraThread::commandStarted, this, &CommandFeedback::commandStarted);
    connect(thread, &ZembraThread::commandFinished, this, &CommandFeedback::commandFinished);
    connect(thread, &ZembraThread::commandCancelling, this, &CommandFeedback::commandCancelling);
    connect(thread, &ZembraThread::commandDiscarded, this, &CommandFeedback::commandDiscarded);
    // Emitted on the command thread: delivered queued.
    connect(thread, &ZembraThread::commandProgress, this, [this](int percent, void*) { commandProgress(percent); },
            Qt::QueuedConnection);
    connect(thread, &ZembraThread::stateChanged, this, &CommandFeedback::updateCancelEnabledness);
    connect(thread, &ZembraThread::deadLibrary, this, &CommandFeedback::internalError);
    connect(thread, &ZembraThread::submissionRejectedLibraryDead, this, &CommandFeedback::submissionRejectedOnDeadLib);
}

void CommandFeedback::connectModel(GmModel* model)
{
    model_ = model;
    connect(model, &GmModel::resolutionChangeStarted, this, &CommandFeedback::resolutionChangeStarted);
    connect(model, &GmModel::resolutionChangeFinished, this, &CommandFeedback::updateCancelEnabledness);
}

// The new factor's working image is made on this thread before any command
// runs: the window says so, with Cancel usable, before that work holds it
// (and shows no longer the question just answered).
void CommandFeedback::resolutionChangeStarted()
{
    updateCancelEnabledness();
    if (!saveBusy_) {
        const QString text = ZeCmdNewStatusImage::text();
        engineText_ = text;
        progressBar_->setToolTip(text);
        progressBar_->setTextVisible(true);
        window_->feedbackWidget()->statusBar()->showMessage(text);
    }
    window_->feedbackWidget()->repaint();
}

void CommandFeedback::commandStarted(ZembraCommand* command)
{
    engineText_ = command->description();
    // A save under way keeps the bar and the text: Cancel cancels what the
    // text names.
    if (saveBusy_)
        return;
    progressBar_->setToolTip(command->description());
    progressBar_->setTextVisible(true);
    window_->feedbackWidget()->statusBar()->showMessage(command->description());
}

void CommandFeedback::commandProgress(int percent)
{
    if (!saveBusy_)
        progressBar_->setValue(percent);
}

void CommandFeedback::commandFinished()
{
    engineText_.clear();
    // A save waiting for the queue, or writing beside a change of
    // resolution, keeps its busy state and its own bar.
    if (saveBusy_)
        return;
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    window_->feedbackWidget()->statusBar()->clearMessage();
    progressBar_->setToolTip(QString());
}

void CommandFeedback::commandCancelling()
{
    engineText_ = tr("Canceling...", "[all]");
    if (saveBusy_)
        return;
    window_->feedbackWidget()->statusBar()->showMessage(engineText_);
}

void CommandFeedback::commandDiscarded(ZembraCommand* command)
{
    engineText_.clear();
    if (saveBusy_)
        return;
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    window_->feedbackWidget()->statusBar()->showMessage(tr("%1 discarded", "[all]").arg(command->description()));
    progressBar_->setToolTip(QString());
}

void CommandFeedback::submissionRejectedOnDeadLib()
{
    window_->feedbackWidget()->statusBar()->showMessage(tr("Please save project and exit", "[ov3]"));
}

void CommandFeedback::updateCancelEnabledness()
{
    ZembraThread* thread = window_->zembraThread();
    if (QAction* cancel = window_->action(MainWindowActionIds::CancelAction))
        cancel->setEnabled(saveBusy_ || (model_ && model_->resolutionChangePending()) ||
                           (thread && thread->canCancel()));
}

void CommandFeedback::internalError(const QString& command, const QString& error)
{
    QString text = tr("<p>%1 has detected an internal error:</p><p><center>%2</center></p>"
                                    "<p>while performing the operation:</p><p><center>%3</center></p>",
                                    "[all]")
                       .arg(productName(), error, command);
    QAction* save = window_->action(MainWindowActionIds::SaveProjectAction);
    QAction* load = window_->action(MainWindowActionIds::LoadProjectAction);
    if (save && load) {
        text += tr("<p>If possible, you should Save your work in a<br/>Project File (%2) and then "
                                 "Exit.</p><p>When you restart %1, you can <br/>Load the Project File (%3) "
                                 "and<br/>continue with your work.</p>",
                                 "[ov3]")
                    .arg(productName(), save->shortcut().toString(QKeySequence::NativeText),
                         load->shortcut().toString(QKeySequence::NativeText));
    }
    ShellPrompts::message(window_->feedbackWidget(), QMessageBox::Critical, tr("Internal Error", "[all]"), text);
}

void CommandFeedback::beginSaveBusy(const QString& text)
{
    if (!saveBusy_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    saveBusy_ = true;
    saveText_ = text;
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(true);
    progressBar_->setToolTip(text);
    window_->feedbackWidget()->statusBar()->showMessage(text);
    updateCancelEnabledness();
    // The write runs on this thread: paint now, not after it.
    window_->feedbackWidget()->statusBar()->repaint();
}

void CommandFeedback::setSaveProgress(int percent)
{
    if (!saveBusy_)
        return;
    // A bar without an end (the toolkit's busy bar) for work that cannot
    // tell how far it is.
    const int maximum = percent < 0 ? 0 : 100;
    if (progressBar_->maximum() == maximum && (percent < 0 || percent == progressBar_->value()))
        return;
    progressBar_->setRange(0, maximum);
    if (percent >= 0)
        progressBar_->setValue(percent);
    progressBar_->repaint();
}

void CommandFeedback::endSaveBusy(const QString& text)
{
    if (!saveBusy_)
        return;
    saveBusy_ = false;
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setToolTip(QString());
    // The command still running (a change of resolution's) has the bar again.
    ZembraThread* thread = window_->zembraThread();
    if (ZembraCommand* running = thread && thread->isBusy() ? thread->currentCommand() : nullptr) {
        progressBar_->setToolTip(running->description());
        progressBar_->setTextVisible(true);
    }
    QApplication::restoreOverrideCursor();
    // Without a text of its own, only the save's text goes: a failure's
    // message stays.
    QStatusBar* statusBar = window_->feedbackWidget()->statusBar();
    if (!text.isEmpty())
        statusBar->showMessage(text, kSavedTextTime);
    else if (statusBar->currentMessage() == saveText_)
        statusBar->clearMessage();
    saveText_.clear();
    updateCancelEnabledness();
}

void CommandFeedback::showMessageToActOn(const QString& text)
{
    QStatusBar* statusBar = window_->feedbackWidget()->statusBar();
    statusBar->showMessage(text);
    // The status bar writes its message between its left edge and its
    // first permanent widget, and cuts what does not fit there.
    int room = statusBar->width() - 12;
    for (QWidget* child : statusBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            room = qMin(room, child->x() - 2);
    room -= 6;
    if (statusBar->fontMetrics().horizontalAdvance(text) > room)
        ShellPrompts::message(window_->feedbackWidget(), QMessageBox::Warning, productName(), text);
}

void CommandFeedback::cancel()
{
    if (saveBusy_) {
        window_->requestSaveCancel();
        return;
    }
    if (model_ && model_->resolutionChangePending()) {
        model_->cancelResolutionChange();
        return;
    }
    if (ZembraThread* thread = window_->zembraThread())
        thread->cancelCommandsSlot();
}
