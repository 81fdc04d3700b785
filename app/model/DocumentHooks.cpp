#include "model/DocumentHooks.h"

#include "workspace/WorkspaceHooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>

namespace {

struct Hooks {
    int startMode = DocumentHooks::NormalStart;
    DocumentHooks::QuestionHook question;
    DocumentHooks::BusyHook busy;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace

int DocumentHooks::startMode()
{
    return hooks().startMode;
}

void DocumentHooks::setStartMode(int mode)
{
    hooks().startMode = mode;
}

bool DocumentHooks::isHandOver()
{
    const int mode = hooks().startMode;
    return mode == RaisedWindow || mode == SharedMemoryHandOver || mode == ControlFileHandOver;
}

bool DocumentHooks::confirmResolutionChange()
{
    if (hooks().question)
        return hooks().question();
    const QString title = QCoreApplication::translate("GmModel", "Confirm change of resolution");
    const QString text = QCoreApplication::translate(
        "GmModel",
        "<p>When changing resolution, the image will be reverted, and masks laid down in the workspace will be "
        "lost.</p><p>Do you wish to continue?</p>");
    return QMessageBox::question(WorkspaceHooks::mainWindow.data(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void DocumentHooks::setResolutionQuestionHook(QuestionHook hook)
{
    hooks().question = std::move(hook);
}

void DocumentHooks::setBusy(bool busy)
{
    if (hooks().busy) {
        hooks().busy(busy);
        return;
    }
    QWidget* window = WorkspaceHooks::mainWindow.data();
    if (busy) {
        if (window)
            window->setEnabled(false);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
        if (window)
            window->setEnabled(true);
    }
}

void DocumentHooks::setBusyHook(BusyHook hook)
{
    hooks().busy = std::move(hook);
}

void DocumentHooks::reset()
{
    hooks() = Hooks();
}
