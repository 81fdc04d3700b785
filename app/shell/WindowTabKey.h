// Tab and Shift+Tab hide and show the panels wherever the focus is in the
// main window or its floating panels, not only over the image view: after a
// start or a screen-mode change the focus may sit in a panel's box, where
// Tab would otherwise move it on. Inside a text field being edited, and in
// dialogs and menus, Tab keeps its usual meaning. Main thread only.
#ifndef ORVANE_WINDOWTABKEY_H
#define ORVANE_WINDOWTABKEY_H

#include <QObject>

class OvMainWindow;
class QWidget;

class WindowTabKey : public QObject {
public:
    // Watches the application's key presses while the window exists.
    explicit WindowTabKey(OvMainWindow* window);
    ~WindowTabKey() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether Tab typed into `widget` belongs to the text being edited there.
    static bool isEditedText(const QWidget* widget);

private:
    // The main window, or a panel or palette floating over it.
    bool belongsToWindow(const QWidget* widget) const;

    OvMainWindow* window_;
};

#endif
