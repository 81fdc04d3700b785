/*
 * Shows tips from several sources in one text browser: what's-this and tool-tip events caught on
 * the application object, actions passed in by callers, and the CommandTips hooks. HTML tips go
 * through setTipHtml(), which rewrites their lists; plain text goes straight to the browser. The
 * constructor sets g_tipWindow and the destructor clears it, and the static functions return early
 * while it is null. lastObject_ records what was explained last, so repeated tool tips for it
 * leave the panel alone.
 */
#include "shell/TipWindow.h"

#include "model/CommandTips.h"
#include "shell/HelpPages.h"
#include "shell/OvApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

TipWindow* g_tipWindow = nullptr;

constexpr int kMinimumHeight = 120;
constexpr int kSpacerHeight = 10;

void replaceIgnoringCase(QString& text, const QString& from, const QString& to)
{
    text.replace(from, to, Qt::CaseInsensitive);
}

}  // namespace

Browser::Browser(QWidget* parent) : QTextBrowser(parent)
{
}

void Browser::setSource(const QUrl& url)
{
    if (url.isEmpty())
        return;
    QUrl target = url;
    // A relative link such as "a/b.html" becomes the help root, a slash and "a/b.html".
    if (target.isRelative())
        target = QUrl(OvApp::helpRoot() + QLatin1Char('/') + url.toString());
    HelpPages::open(window(), target);
}

TipWindow::TipWindow(QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(QStringLiteral("Tip"), tr("Tip"), actionHost, shortcutText, mainWindow)
{
    g_tipWindow = this;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    browser_ = new Browser(content);
    spacer_ = new QWidget(content);
    spacer_->setMinimumHeight(kSpacerHeight);
    layout->addWidget(browser_);
    layout->addWidget(spacer_);
    setWidget(content);
    setResizable(true);
    setMinimumHeight(kMinimumHeight);
    // Sets the starting state; setFloating() keeps the spacer in step afterwards.
    spacer_->setVisible(isWindow());
    // A filter on the application object sees events before their targets do, so eventFilter() has
    // to reject the unwanted ones quickly.
    QCoreApplication::instance()->installEventFilter(this);
    // The status edits' tips come here while the panel exists.
    CommandTips::setTipHook([](const QString& html) { showTipHtml(html); });
    // This hook captures the window, so the destructor must clear it or a later call would use a
    // deleted object.
    CommandTips::setPlainTextHook([this](const QString& text) {
        lastObject_ = nullptr;
        browser_->setPlainText(text);
    });
}

TipWindow::~TipWindow()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // If a newer tip window has taken over, the global pointer and the hooks belong to it and
    // stay.
    if (g_tipWindow == this) {
        g_tipWindow = nullptr;
        CommandTips::setTipHook(nullptr);
        CommandTips::setPlainTextHook(nullptr);
    }
}

TipWindow* TipWindow::instance()
{
    return g_tipWindow;
}

void TipWindow::setFloating(bool floating, bool restoring)
{
    GmSubWindow::setFloating(floating, restoring);
    spacer_->setVisible(floating);
}

void TipWindow::showTipHtml(const QString& html)
{
    if (!g_tipWindow)
        return;
    // Forgetting the object lets the widget under the mouse replace this message with its own tip
    // again.
    g_tipWindow->lastObject_ = nullptr;
    g_tipWindow->setTipHtml(html);
}

void TipWindow::showActionTip(QAction* action)
{
    if (!g_tipWindow || !action)
        return;
    // Remembered even when the text turns out empty; the panel then keeps its previous tip.
    g_tipWindow->lastObject_ = action;
    QString text = action->whatsThis();
    if (text.isEmpty())
        return;
    insertShortcutIntoTip(text, action->shortcut());
    g_tipWindow->setTipHtml(text);
}

void TipWindow::setTipHtml(const QString& html)
{
    QString text = html;
    // The order matters: items are joined before the remaining "<li>" tags become bullets, or
    // "</li><li>" would no longer match. "<ul><li>A</li><li>B</li></ul>" ends as "&bull;
    // A<br/>&bull; B</li>".
    replaceIgnoringCase(text, QStringLiteral("<ul>"), QString());
    replaceIgnoringCase(text, QStringLiteral("</ul>"), QString());
    replaceIgnoringCase(text, QStringLiteral("</li><li>"), QStringLiteral("<br/><li>"));
    replaceIgnoringCase(text, QStringLiteral("<li>"), QStringLiteral("&bull; "));
    replaceIgnoringCase(text, QStringLiteral("</i>"), QStringLiteral("</i> "));
    browser_->setHtml(text);
}

void TipWindow::showWidgetTip(QWidget* widget)
{
    lastObject_ = widget;
    QWidget* found = widget;
    // The climb ends at a window without text, so a dialog does not borrow the text of the window
    // that owns it. The old tip then stays.
    while (found && found->whatsThis().isEmpty()) {
        if (found->isWindow())
            return;
        found = found->parentWidget();
    }
    if (!found)
        return;
    QAction* action = nullptr;
    if (auto* subWindow = qobject_cast<GmSubWindow*>(found))
        action = subWindow->toggleAction();
    else if (auto* button = qobject_cast<QToolButton*>(found))
        action = button->defaultAction();
    else if (!found->actions().isEmpty())
        action = found->actions().first();
    QString text = found->whatsThis();
    if (action)
        insertShortcutIntoTip(text, action->shortcut());
    setTipHtml(text);
}

bool TipWindow::eventFilter(QObject* object, QEvent* event)
{
    const bool whatsThis = event->type() == QEvent::WhatsThis;
    const bool toolTip = event->type() == QEvent::ToolTip && object != lastObject_.data();
    if (!whatsThis && !toolTip)
        return false;
    if (auto* tabBar = qobject_cast<QTabBar*>(object)) {
        const int index = tabBar->tabAt(static_cast<QHelpEvent*>(event)->pos());
        if (index >= 0)
            setTipHtml(tabBar->tabWhatsThis(index));
        // Tabs share one tab bar object. Remembering it would block the tool tip of the next tab.
        lastObject_ = nullptr;
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        showWidgetTip(widget);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        showActionTip(action);
    }
    // Reached for tool tips as well, so what's-this mode ends with the first answer of either
    // kind.
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    // Consuming a what's-this event keeps Qt's own balloon away; a tool-tip event goes on to its
    // target.
    return whatsThis;
}

bool insertShortcutIntoTip(QString& text, const QKeySequence& keys)
{
    if (keys.isEmpty())
        return false;
    // For "<p>Pan</p><p>More</p>" and Ctrl+P the result is "<p>Pan (Ctrl+P)</p><p>More</p>".
    const int at = text.indexOf(QStringLiteral("</p>"));
    if (at < 0)
        return false;
    text.insert(at, QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    return true;
}
