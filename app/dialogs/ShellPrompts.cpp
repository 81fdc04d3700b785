/*
 * Runs the shell's boxes and file dialogs modally, unless a hook answers in their place. Each
 * prompt looks up its hook at call time in one process-wide set, which the setters fill. A hook
 * stays in force until it is replaced, so a test has to put back an empty one when it is done.
 */
#include "dialogs/ShellPrompts.h"

#include <QFileDialog>

namespace {

struct Hooks {
    ShellPrompts::MessageHook message;
    ShellPrompts::QuestionHook question;
    ShellPrompts::FileHook openFile;
    ShellPrompts::FileHook saveFile;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}  // namespace

void ShellPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // The parent is not passed on to a hook, here or in the other prompts.
    if (hooks().message) {
        hooks().message(icon, title, text);
        return;
    }
    // exec() runs its own event loop, so timers and slots may change the program's state before
    // this returns.
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool ShellPrompts::askDiscard(QWidget* parent, const QString& title, const QString& text)
{
    // Both questions share this hook, which can tell them apart only by title and text.
    if (hooks().question)
        return hooks().question(title, text);
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

bool ShellPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    if (hooks().question)
        return hooks().question(title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Escape and the box's close button count as No too.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString ShellPrompts::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter, QString* selectedFilter)
{
    // The hook gets selectedFilter as the caller passed it, which may be null.
    if (hooks().openFile)
        return hooks().openFile(title, folder, filter, selectedFilter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter, selectedFilter);
}

QString ShellPrompts::saveFileName(QWidget* parent, const QString& title, const QString& proposal,
                                   const QString& filter, QString* selectedFilter)
{
    if (hooks().saveFile)
        return hooks().saveFile(title, proposal, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, title, proposal, filter, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

void ShellPrompts::setMessageHook(MessageHook hook)
{
    hooks().message = std::move(hook);
}

void ShellPrompts::setQuestionHook(QuestionHook hook)
{
    hooks().question = std::move(hook);
}

void ShellPrompts::setOpenFileHook(FileHook hook)
{
    hooks().openFile = std::move(hook);
}

void ShellPrompts::setSaveFileHook(FileHook hook)
{
    hooks().saveFile = std::move(hook);
}
