// Menu entries explain themselves: resting 700 ms on an entry of a watched
// menu shows that action's what's-this text in the tip window. Moving to
// another entry restarts the wait; closing the menu cancels it.
//
// One process-wide instance, made on first use and deleted when the toolkit
// application ends. Main thread only.
#ifndef ORVANE_SHOWMENUACTIONWHATSTHIS_H
#define ORVANE_SHOWMENUACTIONWHATSTHIS_H

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

class ShowMenuActionWhatsThis : public QTimer {
    Q_OBJECT
public:
    static ShowMenuActionWhatsThis* instance();

    // Follows the menu's hovered entries while it is shown.
    void watchMenu(QMenu* menu);

    QMenu* menu() const { return menu_; }
    QAction* hoveredAction() const { return action_; }

public slots:
    void menuHovered(QAction* action);
    void menuShown();
    void menuHidden();
    void timeoutSlot();

private:
    ShowMenuActionWhatsThis();

    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

#endif
