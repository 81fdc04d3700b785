// OvMainWindow: the busy state of a save. One state covers the wait for the
// engine's queue and the write itself: the wait cursor, the save's text in
// the status bar, the progress bar, and Cancel, which then drops the save
// and leaves the engine's work alone.
#include "shell/OvMainWindow.h"

#include "files/RgbaFileIo.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "shell/OvApp.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>

namespace {

constexpr int kSavedTextTime = 4000;

}  // namespace

void OvMainWindow::beginSaveBusy(const QString& text)
{
    if (!saveBusy_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    saveBusy_ = true;
    saveText_ = text;
    progressBar_->setValue(0);
    progressBar_->setTextVisible(true);
    progressBar_->setToolTip(text);
    statusBar()->showMessage(text);
    updateCancelEnabledness();
    // The write runs on this thread: paint now, not after it.
    statusBar()->repaint();
}

void OvMainWindow::setSaveProgress(int percent)
{
    if (!saveBusy_ || percent == progressBar_->value())
        return;
    progressBar_->setValue(percent);
    progressBar_->repaint();
}

void OvMainWindow::endSaveBusy(const QString& text)
{
    if (!saveBusy_)
        return;
    saveBusy_ = false;
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setToolTip(QString());
    QApplication::restoreOverrideCursor();
    // Without a text of its own, only the save's text goes: a failure's
    // message stays.
    if (!text.isEmpty())
        statusBar()->showMessage(text, kSavedTextTime);
    else if (statusBar()->currentMessage() == saveText_)
        statusBar()->clearMessage();
    saveText_.clear();
    updateCancelEnabledness();
}

void OvMainWindow::cancelSlot()
{
    if (saveBusy_) {
        emit saveCancelRequested();
        return;
    }
    if (zembraThread_)
        zembraThread_->cancelCommandsSlot();
}

// The close sequence's last step in a hand-over: the cut-out goes back
// (into the host's memory, or as the output PNG) while the window shows it.
void OvMainWindow::writeHandOverResult()
{
    OvApp* app = OvApp::instance();
    if (!app || app->startMode() == StartNormal)
        return;
    if (app->handOffStatus() != HandOffApply) {
        app->writeHandOverResult();
        return;
    }
    const QString name = app->blendImage() ? QFileInfo(app->blendImage()->fileName()).fileName() : QString();
    beginSaveBusy(tr("Saving cut-out %1...", "[ov3]").arg(name));
    RgbaFileIo::WriteProgress previous =
        RgbaFileIo::setWriteProgress([this](int percent) { setSaveProgress(percent); });
    app->writeHandOverResult();
    RgbaFileIo::setWriteProgress(std::move(previous));
    endSaveBusy(QString());
}
