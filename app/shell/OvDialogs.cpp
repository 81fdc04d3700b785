/*
 * Shows warnings and internal errors through a replaceable function, or through a message box when
 * none is set. Hooks and parent are process-wide and read at each call, so a change takes effect
 * from the next message on.
 */
#include "shell/OvDialogs.h"

#include "shell/AppIdentity.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

OvDialogs::WarningHook& warningHook()
{
    static OvDialogs::WarningHook hook;
    return hook;
}

OvDialogs::InternalErrorHook& internalErrorHook()
{
    static OvDialogs::InternalErrorHook hook;
    return hook;
}

// The QPointer turns null by itself when the widget is destroyed, so a later box has no parent
// instead of a dangling one.
QPointer<QWidget>& parentWidget()
{
    static QPointer<QWidget> parent;
    return parent;
}

}  // namespace

void OvDialogs::warning(const QString& title, const QString& text)
{
    if (warningHook()) {
        warningHook()(title, text);
        return;
    }
    QMessageBox::warning(parentWidget(), title, text, QMessageBox::Ok);
}

void OvDialogs::internalError(const QString& command, const QString& error)
{
    if (internalErrorHook()) {
        internalErrorHook()(command, error);
        return;
    }
    // The error fills %2 and the command %3, the reverse of the parameter order. The
    // three-argument arg() replaces in one pass, so a "%1" inside the error text stays as it is.
    const QString text =
        QCoreApplication::translate("OvMainWindow",
                                    "<p>%1 has detected an internal error:</p><p><center>%2</center></p>"
                                    "<p>while performing the operation:</p><p><center>%3</center></p>")
            .arg(productName(), error, command);
    QMessageBox::critical(parentWidget(), QCoreApplication::translate("OvMainWindow", "Internal Error"), text);
}

void OvDialogs::setWarningHook(WarningHook hook)
{
    warningHook() = std::move(hook);
}

void OvDialogs::setInternalErrorHook(InternalErrorHook hook)
{
    internalErrorHook() = std::move(hook);
}

void OvDialogs::setParentWidget(QWidget* parent)
{
    parentWidget() = parent;
}
