/*
 * Filters the key presses of the whole application and turns Tab and Shift+Tab into a call of the
 * main window's tabPressed(). A press passes through unchanged unless it is a plain Tab, no modal
 * widget is open, the widget belongs to the main window or a panel over it, and the focus is not
 * in editable text.
 */
#include "shell/WindowTabKey.h"

#include "shell/OvMainWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

WindowTabKey::WindowTabKey(OvMainWindow* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

WindowTabKey::~WindowTabKey()
{
    // The application object may already be gone when the window is destroyed, hence the check.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// A read-only field or a combo box without an editable line does not count, so Tab works the
// panels there. A null widget gives false, as each cast then fails.
bool WindowTabKey::isEditedText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

bool WindowTabKey::belongsToWindow(const QWidget* widget) const
{
    const QWidget* window = widget->window();
    if (window == window_)
        return true;
    // Floating panels and the palette are windows whose parent is the main
    // window; dialogs and menus keep Tab for themselves.
    if (qobject_cast<const QDialog*>(window) || window->windowType() == Qt::Popup)
        return false;
    return window->parentWidget() && window->parentWidget()->window() == window_;
}

bool WindowTabKey::eventFilter(QObject* watched, QEvent* event)
{
    // The filter also sees events sent to objects that are not widgets; leaving them out makes the
    // cast to QWidget below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in the mask, because Shift+Tab arrives as Key_Backtab with Shift held.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (QApplication::activeModalWidget() || !belongsToWindow(widget))
        return false;
    // A key a text field ignores travels on to its parents: the focus
    // decides, not the widget the key has reached.
    const QWidget* focus = widget->window()->focusWidget();
    if (isEditedText(focus ? focus : widget))
        return false;
    window_->tabPressed(key->key() == Qt::Key_Backtab);
    // Consumes the key, so the focus does not move as well.
    return true;
}
