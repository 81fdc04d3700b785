/*
 * Hover tips for menus run on one shared timer. A watched menu's hovered signal is connected when
 * the menu shows and disconnected when it hides. Each hover restarts the timer, and its timeout
 * hands the remembered action to TipWindow. The slots find their menu through sender(), so they
 * have to be reached by signal.
 */
#include "shell/ShowMenuActionWhatsThis.h"

#include "shell/TipWindow.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

constexpr int kHoverDelayMs = 700;

ShowMenuActionWhatsThis* g_watcher = nullptr;

void deleteWatcher()
{
    delete g_watcher;
    g_watcher = nullptr;
}

}  // namespace

ShowMenuActionWhatsThis::ShowMenuActionWhatsThis()
{
    connect(this, &QTimer::timeout, this, &ShowMenuActionWhatsThis::timeoutSlot);
}

ShowMenuActionWhatsThis* ShowMenuActionWhatsThis::instance()
{
    if (!g_watcher) {
        g_watcher = new ShowMenuActionWhatsThis;
        // Runs while the application object is being destroyed, so the timer does not outlive it.
        qAddPostRoutine(deleteWatcher);
    }
    return g_watcher;
}

void ShowMenuActionWhatsThis::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &ShowMenuActionWhatsThis::menuShown, Qt::UniqueConnection);
    connect(menu, &QMenu::aboutToHide, this, &ShowMenuActionWhatsThis::menuHidden, Qt::UniqueConnection);
}

void ShowMenuActionWhatsThis::menuShown()
{
    if (auto* menu = qobject_cast<QMenu*>(sender()))
        connect(menu, &QMenu::hovered, this, &ShowMenuActionWhatsThis::menuHovered, Qt::UniqueConnection);
}

void ShowMenuActionWhatsThis::menuHidden()
{
    if (auto* menu = qobject_cast<QMenu*>(sender()))
        disconnect(menu, &QMenu::hovered, this, &ShowMenuActionWhatsThis::menuHovered);
    stop();
}

void ShowMenuActionWhatsThis::menuHovered(QAction* action)
{
    if (action != action_) {
        menu_ = qobject_cast<QMenu*>(sender());
        action_ = action;
    }
    start(kHoverDelayMs);
}

void ShowMenuActionWhatsThis::timeoutSlot()
{
    // Either pointer turns null if its object is deleted during the wait.
    if (menu_ && action_)
        TipWindow::showActionTip(action_);
    // A QTimer repeats by default; without this the tip would come back every 700 ms.
    stop();
    menu_ = nullptr;
    action_ = nullptr;
}
