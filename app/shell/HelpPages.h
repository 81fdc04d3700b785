// Opens pages of the manual installed beside the program (Help/<language>/)
// in the desktop's browser. A page that is not installed, or a browser that
// does not start, is said in a message box (ShellPrompts), never only on
// the terminal. Main thread only.
#ifndef ORVANE_HELPPAGES_H
#define ORVANE_HELPPAGES_H

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

class HelpPages {
    Q_DECLARE_TR_FUNCTIONS(HelpPages)
public:
    // Asks the desktop to open the address; false when nothing could be started.
    using OpenUrlHook = std::function<bool(const QUrl& url)>;

    // The help folder's URL for the current language ("…/Help/de"), or the
    // English one ("…/Help/en") when that language's manual is not
    // installed. `folder` is the local Help folder.
    static QString rootFor(const QString& folder, const QString& language);

    // Opens the address: a local page is first checked to exist (without
    // its #fragment). Returns whether the desktop was asked to open it;
    // otherwise a warning box parented to `parent` has said why. Where the
    // desktop's opener (xdg-open) runs, its failure is said in the same box
    // when it exits, after this returns.
    static bool open(QWidget* parent, const QUrl& url);

    // Replaces the desktop's opener (tests); an empty hook restores it.
    static void setOpenUrlHook(OpenUrlHook hook);
    // The program run with the address in place of xdg-open (tests); empty:
    // xdg-open where installed, else QDesktopServices::openUrl.
    static void setOpenerProgram(const QString& program);
    // Openers started and not finished yet (tests).
    static int openersRunning();
};

#endif
