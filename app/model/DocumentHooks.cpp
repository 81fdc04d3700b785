/*
 * Lets the document ask and tell the user things through stored functions, with message boxes and
 * the wait cursor as the usual defaults. The state is split by lifetime: reset() replaces the
 * start mode, question and busy hooks as one value, while the registrations stay until they are
 * set again. The main window pointer and the object edges hook have statics of their own, handed
 * out by reference for callers to fill.
 */
#include "model/DocumentHooks.h"

#include "product/AppIdentity.h"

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

// Set by the windows while they live; reset() leaves them.
struct Registrations {
    DocumentHooks::WarningHook warning;
    DocumentHooks::InternalErrorHook internalError;
    // A QPointer turns null when its widget is deleted, so a later box opens without a parent
    // instead of using a dead one.
    QPointer<QWidget> dialogParent;
    DocumentHooks::ViewTabHook viewTab;
};

Registrations& registrations()
{
    static Registrations r;
    return r;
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
    // The hook is asked before any box is built, so a caller that answers it needs no window.
    if (hooks().question)
        return hooks().question();
    const QString title = QCoreApplication::translate("GmModel", "Confirm change of resolution");
    const QString text = QCoreApplication::translate(
        "GmModel",
        "<p>When changing resolution, the image will be reverted, and masks laid down in the workspace will be "
        "lost.</p><p>Do you wish to continue?</p>");
    // Closing the box without choosing counts as No, so the change goes ahead only on a clear Yes.
    return QMessageBox::question(mainWindow().data(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void DocumentHooks::setResolutionQuestionHook(QuestionHook hook)
{
    hooks().question = std::move(hook);
}

// Calls must come in pairs: Qt stacks override cursors, so one left over keeps the wait cursor on.
// The hook should not change between a true and its false, or the two halves go to different
// handlers.
void DocumentHooks::setBusy(bool busy)
{
    if (hooks().busy) {
        hooks().busy(busy);
        return;
    }
    QWidget* window = mainWindow().data();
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

void DocumentHooks::warning(const QString& title, const QString& text)
{
    if (registrations().warning) {
        registrations().warning(title, text);
        return;
    }
    QMessageBox::warning(registrations().dialogParent, title, text, QMessageBox::Ok);
}

void DocumentHooks::internalError(const QString& command, const QString& error)
{
    if (registrations().internalError) {
        registrations().internalError(command, error);
        return;
    }
    // The three-argument arg() fills the places in one pass, so a "%1" inside an error text is
    // left alone. The error goes to %2 and the command to %3, the reverse of the parameter order.
    const QString text =
        QCoreApplication::translate("OvMainWindow",
                                    "<p>%1 has detected an internal error:</p><p><center>%2</center></p>"
                                    "<p>while performing the operation:</p><p><center>%3</center></p>")
            .arg(productName(), error, command);
    QMessageBox::critical(registrations().dialogParent, QCoreApplication::translate("OvMainWindow", "Internal Error"),
                          text);
}

void DocumentHooks::setWarningHook(WarningHook hook)
{
    registrations().warning = std::move(hook);
}

void DocumentHooks::setInternalErrorHook(InternalErrorHook hook)
{
    registrations().internalError = std::move(hook);
}

void DocumentHooks::setDialogParent(QWidget* parent)
{
    registrations().dialogParent = parent;
}

// There is no default here: with no view registered the request is dropped.
void DocumentHooks::showViewTab(ViewTab tab)
{
    if (registrations().viewTab)
        registrations().viewTab(tab);
}

void DocumentHooks::setViewTabHook(ViewTabHook hook)
{
    registrations().viewTab = std::move(hook);
}

QPointer<QWidget>& DocumentHooks::mainWindow()
{
    // Reads null again once the window is destroyed, so callers must test it at each use.
    static QPointer<QWidget> window;
    return window;
}

std::function<bool()>& DocumentHooks::showObjectEdgesHook()
{
    static std::function<bool()> hook;
    return hook;
}

bool DocumentHooks::showObjectEdges()
{
    return !showObjectEdgesHook() || showObjectEdgesHook()();
}
