// The modal boxes and file dialogs of the program's shell (main window and
// file handler), behind replaceable hooks so that tests can answer them.
// Every box is parented to the widget given. Main thread only.
#ifndef ORVANE_SHELLPROMPTS_H
#define ORVANE_SHELLPROMPTS_H

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

class ShellPrompts {
public:
    using MessageHook = std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;
    // Answers a question: true for Discard (or Yes), false for Cancel (or No).
    using QuestionHook = std::function<bool(const QString& title, const QString& text)>;
    // Answers a file dialog: the chosen path (empty for Cancel); may set the
    // chosen filter.
    using FileHook = std::function<QString(const QString& title, const QString& start, const QString& filter,
                                           QString* selectedFilter)>;

    // A box with one OK button.
    static void message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
    // A critical box with Discard and Cancel, Cancel the default; true for Discard.
    static bool askDiscard(QWidget* parent, const QString& title, const QString& text);
    // A question with Yes and No, No the default; true for Yes.
    static bool askYesNo(QWidget* parent, const QString& title, const QString& text);
    // The toolkit's open and save dialogs. The save dialog does not ask
    // about replacing a file: the caller asks once the final name is known.
    static QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                QString* selectedFilter = nullptr);
    static QString saveFileName(QWidget* parent, const QString& title, const QString& proposal, const QString& filter,
                                QString* selectedFilter = nullptr);

    // Replace the boxes; an empty hook restores the real one.
    static void setMessageHook(MessageHook hook);
    static void setQuestionHook(QuestionHook hook);
    static void setOpenFileHook(FileHook hook);
    static void setSaveFileHook(FileHook hook);
};

#endif
