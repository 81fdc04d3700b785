// Modal boxes raised by the document side, behind replaceable hooks so that
// tests (and later the main window) can answer them. The boxes and hooks are
// DocumentHooks' own (the document raises them without reaching up here);
// these forward. Main thread only.
#ifndef ORVANE_OVDIALOGS_H
#define ORVANE_OVDIALOGS_H

#include <QString>

#include "model/DocumentHooks.h"

class QWidget;

class OvDialogs {
public:
    using WarningHook = DocumentHooks::WarningHook;
    using InternalErrorHook = DocumentHooks::InternalErrorHook;

    // A warning box with one OK button, parented to the main window.
    static void warning(const QString& title, const QString& text);

    // The "Internal Error" report: which operation failed and why.
    static void internalError(const QString& command, const QString& error);

    // Replace the boxes; an empty hook restores the default box.
    static void setWarningHook(WarningHook hook);
    static void setInternalErrorHook(InternalErrorHook hook);

    // The parent of the boxes (the main window once it exists; may be null).
    static void setParentWidget(QWidget* parent);
};

#endif
