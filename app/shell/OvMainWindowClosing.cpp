// OvMainWindow: the close sequence (CloseSequence holds its state). Closing
// never blocks the main thread: the command thread is closed to new
// commands, raised in priority, and the window closes again when the thread
// reports that its last command has finished.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "product/AppLogger.h"
#include "workspace/ImageView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>

void OvMainWindow::closeEvent(QCloseEvent* event)
{
    // A later pass, reached through closureComplete or by the user closing again. While the thread
    // still has work the request is ignored; once it is idle the close is completed.
    if (closing_->isClosing()) {
        if (zembraThread_ && (zembraThread_->isRunning() || !zembraThread_->isQueueEmpty())) {
            appLog() << "Closed several times";
            appLogEndl();
            event->ignore();
            return;
        }
        finishClose();
        event->accept();
        return;
    }

    // Done before the user is asked, so that a refused close leaves the thread open for further
    // commands.
    if (zembraThread_ && !zembraThread_->isOpen())
        zembraThread_->setOpen(true);
    if (!okToLoseWork(tr("Unsaved changes", "[all]"))) {
        event->ignore();
        return;
    }
    closing_->cancelPendingApply();
    if (fileHandler_)
        fileHandler_->cancelImageLoad();
    statusBar()->showMessage(tr("Exiting %1 ...", "[all]").arg(productName()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    saveUiState();
    model_->closeImage();
    if (zembraThread_) {
        zembraThread_->setOpen(false);
        // QThread accepts a priority change only while the thread is running.
        if (zembraThread_->isRunning())
            zembraThread_->setPriority(QThread::HighPriority);
        // Ignoring the event keeps the window alive, though disabled, until closureComplete calls
        // close() again. The unique connection prevents a second call for one signal.
        if (!zembraThread_->isQueueEmpty() || zembraThread_->isRunning()) {
            closing_->setClosing(true);
            connect(zembraThread_, &ZembraThread::closureComplete, this, &QWidget::close, Qt::UniqueConnection);
            event->ignore();
            return;
        }
    }
    finishClose();
    event->accept();
}

void OvMainWindow::showCutoutTab()
{
    imageView_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
}

void OvMainWindow::showStatusMessage(const QString& text)
{
    statusBar()->showMessage(text);
}

// Ends both the immediate and the delayed close, and undoes the one wait cursor set in
// closeEvent(). The thread is released with deleteLater() because this can run inside a slot
// called by the thread object's own signal; the null keeps the destructor from deleting it twice.
void OvMainWindow::finishClose()
{
    closing_->writeHandOverResult();
    QApplication::restoreOverrideCursor();
    if (zembraThread_)
        zembraThread_->deleteLater();
    zembraThread_ = nullptr;
    closing_->setClosing(false);
}
