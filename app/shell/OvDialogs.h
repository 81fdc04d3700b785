// Modal boxes raised by the document side, behind replaceable hooks so that
// tests (and later the main window) can answer them. Main thread only.
#ifndef ORVANE_OVDIALOGS_H
#define ORVANE_OVDIALOGS_H

#include <QString>

#include <functional>

class QWidget;

class OvDialogs {
public:
    using WarningHook = std::function<void(const QString& title, const QString& text)>;
    using InternalErrorHook = std::function<void(const QString& command, const QString& error)>;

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
