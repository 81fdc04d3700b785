// OvMainWindow: the unsaved-changes test and the close sequence. Closing
// never blocks the main thread: the command thread is closed to new
// commands, raised in priority, and the window closes again when the thread
// reports that its last command has finished.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "shell/AppIdentity.h"
#include "shell/AppLogger.h"
#include "shell/OvApp.h"
#include "shell/ShellPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>

namespace {

// True once the close sequence waits for the command thread.
bool g_closing = false;

void setHandOff(int status)
{
    if (OvApp* app = OvApp::instance())
        app->setHandOffStatus(status);
}

int startMode()
{
    return OvApp::instance() ? OvApp::instance()->startMode() : StartNormal;
}

// In a hand-over, a document that counts as unchanged may still show a
// cut-out the host does not have (a loaded project's, say): that one must go
// back. A cut-out still being made counts as a difference.
bool cutoutDiffersFromHandOver(const ZembraThread* thread)
{
    OvApp* app = OvApp::instance();
    if (!app || startMode() == StartNormal)
        return false;
    if (thread && thread->countQueued<ZeCmdGenerateMask>() > 0)
        return true;
    return app->cutoutDiffersFromHandOver();
}

}  // namespace

bool OvMainWindow::isClosing() const
{
    return g_closing;
}

bool OvMainWindow::okToLoseWork(const QString& title)
{
    setHandOff(HandOffApply);
    if (GmModel::instance()->isUnchanged() && !cutoutDiffersFromHandOver(zembraThread_)) {
        setHandOff(HandOffUnchanged);
        return true;
    }
    if (startMode() == StartNormal && zembraThread_ && fileHandler_) {
        const int counter = zembraThread_->changeCounter();
        if (counter == fileHandler_->savedCutoutMark() || counter == fileHandler_->savedProjectMark()) {
            setHandOff(HandOffUnchanged);
            return true;
        }
    }
    if (!askBeforeLosingWork_)
        return true;
    if (ShellPrompts::askDiscard(
            this, title,
            tr("You have made unsaved changes that will be lost.\nDo you wish to discard these changes?", "[all]"))) {
        setHandOff(HandOffCancelled);
        return true;
    }
    return false;
}

void OvMainWindow::closeEvent(QCloseEvent* event)
{
    if (g_closing) {
        if (zembraThread_ && (zembraThread_->isRunning() || !zembraThread_->isQueueEmpty())) {
            appLog() << "Closed several times";
            appLogEndl();
            event->ignore();
            return;
        }
        writeHandOverResult();
        QApplication::restoreOverrideCursor();
        finishClose();
        event->accept();
        return;
    }

    if (zembraThread_ && !zembraThread_->isOpen())
        zembraThread_->setOpen(true);
    if (!okToLoseWork(tr("Unsaved changes", "[all]"))) {
        event->ignore();
        return;
    }
    if (applyPending_)
        cancelApply();
    statusBar()->showMessage(tr("Exiting %1 ...", "[all]").arg(productName()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    saveUiState();
    GmModel::instance()->closeImage();
    if (zembraThread_) {
        zembraThread_->setOpen(false);
        if (zembraThread_->isRunning())
            zembraThread_->setPriority(QThread::HighPriority);
        if (!zembraThread_->isQueueEmpty() || zembraThread_->isRunning()) {
            g_closing = true;
            connect(zembraThread_, &ZembraThread::closureComplete, this, &QWidget::close, Qt::UniqueConnection);
            event->ignore();
            return;
        }
    }
    writeHandOverResult();
    QApplication::restoreOverrideCursor();
    finishClose();
    event->accept();
}

void OvMainWindow::finishClose()
{
    if (zembraThread_)
        zembraThread_->deleteLater();
    zembraThread_ = nullptr;
    g_closing = false;
}
