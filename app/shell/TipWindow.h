// The "Tip" panel: the program explains itself here instead of in
// what's-this balloons. It watches every object's events: resting on a
// widget long enough for a tool tip, or asking what's this (Shift+F1 or a
// click in what's-this mode), shows that widget's what's-this text, or its
// nearest parent's, with the shortcut of its action put after the title.
// Links in the text open the help pages in the desktop's browser.
//
// At most one exists; while none does, every tip operation does nothing.
// Main thread only.
#ifndef ORVANE_TIPWINDOW_H
#define ORVANE_TIPWINDOW_H

#include "workspace/GmSubWindow.h"

#include <QPointer>
#include <QTextBrowser>

class QKeySequence;

// The tip's text view: links are handed to the desktop, never followed here.
class Browser : public QTextBrowser {
    Q_OBJECT
public:
    explicit Browser(QWidget* parent = nullptr);

    // An empty address does nothing; a relative one is taken below the help
    // root. The address goes to QDesktopServices::openUrl.
    void setSource(const QUrl& url) override;
};

class TipWindow : public GmSubWindow {
    Q_OBJECT
public:
    // Installs itself as an event filter on the application object.
    TipWindow(QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText);
    ~TipWindow() override;

    // The tip window, or null.
    static TipWindow* instance();

    // Shows a tip: lists become bullet lines, italic runs get a blank after
    // them. Forgets the last object shown.
    static void showTipHtml(const QString& html);
    // Shows the action's what's-this text with its shortcut after the title
    // (nothing for an empty text); remembers the action as the last object.
    static void showActionTip(QAction* action);

    bool isPatchPanel() const override { return false; }
    // The spacer below the text shows only while floating.
    void setFloating(bool floating, bool restoring) override;

    Browser* browser() const { return browser_; }
    QObject* lastObject() const { return lastObject_; }
    QWidget* spacer() const { return spacer_; }

    // Handles WhatsThis events of any object and ToolTip events of an object
    // other than the last one; everything else passes untouched.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void setTipHtml(const QString& html);
    void showWidgetTip(QWidget* widget);

    Browser* browser_;
    QWidget* spacer_;
    QPointer<QObject> lastObject_;
};

// Puts " (" + the shortcut + ")" right before the first "</p>" of the text.
// False, and the text unchanged, for an empty shortcut or a text without
// "</p>".
bool insertShortcutIntoTip(QString& text, const QKeySequence& keys);

#endif
