#include "dialogs/OvDialogs.h"

#include "model/DocumentHooks.h"

// The boxes and their hooks live with the document, which raises most of
// them; the shell's callers and tests keep this name.

void OvDialogs::warning(const QString& title, const QString& text)
{
    DocumentHooks::warning(title, text);
}

void OvDialogs::internalError(const QString& command, const QString& error)
{
    DocumentHooks::internalError(command, error);
}

void OvDialogs::setWarningHook(WarningHook hook)
{
    DocumentHooks::setWarningHook(std::move(hook));
}

void OvDialogs::setInternalErrorHook(InternalErrorHook hook)
{
    DocumentHooks::setInternalErrorHook(std::move(hook));
}

void OvDialogs::setParentWidget(QWidget* parent)
{
    DocumentHooks::setDialogParent(parent);
}
