#include "model/DocumentHooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

struct Hooks {
    int startMode = DocumentHooks::NormalStart;
    DocumentHooks::QuestionHook question;
    DocumentHooks::BusyHook busy;
    DocumentHooks::IntGetter brushSizeGet;
    DocumentHooks::IntHook brushSizeSet;
    DocumentHooks::IntHook cleanStrengthSet;
    DocumentHooks::BoolGetter showEdges;
    int brushSize = 25;
    int cleanStrength = 4;
    QPointer<QWidget> mainWindow;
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
    return QMessageBox::question(hooks().mainWindow.data(), title, text, QMessageBox::Yes | QMessageBox::No) ==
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
    QWidget* window = hooks().mainWindow.data();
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

int DocumentHooks::brushSize()
{
    return hooks().brushSizeGet ? hooks().brushSizeGet() : hooks().brushSize;
}

void DocumentHooks::setBrushSize(int size)
{
    if (hooks().brushSizeSet)
        hooks().brushSizeSet(size);
    else
        hooks().brushSize = size;
}

void DocumentHooks::setCleanStrength(int strength)
{
    if (hooks().cleanStrengthSet)
        hooks().cleanStrengthSet(strength);
    else
        hooks().cleanStrength = std::clamp(strength, 1, 20);
}

int DocumentHooks::cleanStrength()
{
    return hooks().cleanStrength;
}

void DocumentHooks::setBrushSizeHooks(IntGetter get, IntHook set)
{
    hooks().brushSizeGet = std::move(get);
    hooks().brushSizeSet = std::move(set);
}

void DocumentHooks::setCleanStrengthHook(IntHook set)
{
    hooks().cleanStrengthSet = std::move(set);
}

bool DocumentHooks::showEdgesChecked()
{
    return hooks().showEdges ? hooks().showEdges() : true;
}

void DocumentHooks::setShowEdgesHook(BoolGetter get)
{
    hooks().showEdges = std::move(get);
}

void DocumentHooks::setMainWindow(QWidget* window)
{
    hooks().mainWindow = window;
}

QWidget* DocumentHooks::mainWindow()
{
    return hooks().mainWindow.data();
}

void DocumentHooks::reset()
{
    hooks() = Hooks();
}
