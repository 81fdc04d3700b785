/*
 * Swallows Tab and Shift+Tab presses on the objects it is installed on and announces them with
 * tabPressed(); other events go on to QObject.
 */
#include "workspace/TabFilter.h"

#include "workspace/WorkspaceHooks.h"

#include <QKeyEvent>
#include <QWidget>

TabFilter::TabFilter(QObject* parent) : QObject(parent)
{
    // Looked up only here, so the hook must be set before the filter is made.
    QWidget* window = WorkspaceHooks::mainWindow;
    if (window && window->metaObject()->indexOfSlot("tabPressed(bool)") >= 0)
        connect(this, SIGNAL(tabPressed(bool)), window, SLOT(tabPressed(bool)));
}

bool TabFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab) {
            emit tabPressed(false);
            return true;
        }
        // Qt reports Shift+Tab as a key of its own.
        if (key == Qt::Key_Backtab) {
            emit tabPressed(true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
