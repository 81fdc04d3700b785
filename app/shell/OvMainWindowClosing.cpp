// OvMainWindow: the unsaved-changes test and the close sequence. Closing
// never blocks the main thread: the command thread is closed to new
// commands, raised in priority, and the window closes again when the thread
// reports that its last command has finished.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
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

}  // namespace

bool OvMainWindow::isClosing() const
{
    return g_closing;
}

bool OvMainWindow::okToLoseWork(const QString& title)
{
    setHandOff(HandOffApply);
    if (GmModel::instance()->isUnchanged()) {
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
