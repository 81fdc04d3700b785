// The tip window: what it shows for a hovered widget, tab or menu entry, how
// it cleans up the text, where its links go, and the click filter that tells
// single clicks from double clicks.
#include "model/CommandTips.h"
#include "shell/HelpPages.h"
#include "workspace/MouseClickFilter.h"
#include "shell/OvApp.h"
#include "shell/OvAppStyle.h"
#include "shell/ShowMenuActionWhatsThis.h"
#include "dialogs/ShellPrompts.h"
#include "shell/TipWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <functional>
#include <memory>

namespace tip_window_test {

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class Panel : public GmSubWindow {
public:
    Panel(QWidget* host) : GmSubWindow(QStringLiteral("Panel"), QStringLiteral("Panel"), host, "F9", host) {}
    bool isPatchPanel() const override { return false; }
};

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tip_ = std::make_unique<TipWindow>(&host_, &host_, QStringLiteral("Ctrl+T"));
        HelpPages::setOpenUrlHook([this](const QUrl& url) {
            catcher_.open(url);
            return true;
        });
    }
    void TearDown() override { HelpPages::setOpenUrlHook({}); }

    QString shown() const { return tip_->browser()->toPlainText(); }

    // What the toolkit sends when the mouse rests on a widget.
    static bool rest(QWidget* widget, QEvent::Type type = QEvent::ToolTip, QPoint at = QPoint(2, 2))
    {
        QHelpEvent event(type, at, widget->mapToGlobal(at));
        return QApplication::sendEvent(widget, &event);
    }

    QWidget host_;
    std::unique_ptr<TipWindow> tip_;
    UrlCatcher catcher_;
};

TEST(InsertShortcutIntoTip, Table)
{
    struct Row {
        QString text;
        QKeySequence keys;
        bool inserted;
        QString result;
    };
    const Row rows[] = {
        {"<p><b>Zoom</b></p><p>More</p>", QKeySequence("Z"), true, "<p><b>Zoom</b> (Z)</p><p>More</p>"},
        {"<p>Fill</p>", QKeySequence("Ctrl+Shift+K"), true, "<p>Fill (Ctrl+Shift+K)</p>"},
        {"<p>Fill</p>", QKeySequence(), false, "<p>Fill</p>"},
        {"plain text", QKeySequence("Z"), false, "plain text"},
        // The search is case-sensitive.
        {"<P>Upper</P>", QKeySequence("Z"), false, "<P>Upper</P>"},
    };
    for (const Row& row : rows) {
        QString text = row.text;
        EXPECT_EQ(insertShortcutIntoTip(text, row.keys), row.inserted) << row.text.toStdString();
        EXPECT_EQ(text, row.result);
    }
}

TEST_F(TipWindowTest, ListsBecomeBulletLinesAndItalicsKeepTheirBlank)
{
    EXPECT_EQ(TipWindow::instance(), tip_.get());
    TipWindow::showTipHtml(QStringLiteral("<p>Two:</p><UL><LI>one</LI><Li>two</lI></ul><p><I>slow</I>ly</p>"));
    const QString bullet = QString(QChar(0x2022));
    QString text = shown();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    EXPECT_EQ(text, QStringLiteral("Two:\n%1 one\n%1 two\nslow ly").arg(bullet));
    tip_.reset();
    // Without a tip window nothing happens.
    TipWindow::showTipHtml(QStringLiteral("<p>x</p>"));
    EXPECT_EQ(TipWindow::instance(), nullptr);
}

// The status edits' tips (no analysis for a brush, a patch to apply first)
// reach the panel while it exists: a tip as rich text, a message as plain
// text with its characters as they are; once it is gone they go to the log.
TEST_F(TipWindowTest, TheStatusEditsTipsAppearInThePanelWhileItExists)
{
    struct Row {
        std::function<void(const QString&)> send;
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {CommandTips::showTip, QStringLiteral("Use the <b>Apply</b> button to analyze the patch"),
         QStringLiteral("Use the Apply button to analyze the patch")},
        {CommandTips::setPlainText, QStringLiteral("Brushing failed <b>because</b> a < b"),
         QStringLiteral("Brushing failed <b>because</b> a < b")},
    };
    for (const Row& row : rows) {
        tip_->browser()->clear();
        row.send(row.text);
        EXPECT_EQ(shown(), row.expected);
    }

    tip_.reset();
    for (const Row& row : rows)
        row.send(row.text);  // no panel: the log takes it
    EXPECT_EQ(TipWindow::instance(), nullptr);
}

TEST_F(TipWindowTest, HoveredButtonShowsItsTextWithTheShortcutOnce)
{
    QAction zoom(QStringLiteral("Zoom"), &host_);
    zoom.setShortcut(QKeySequence(QStringLiteral("Z")));
    QToolButton button(&host_);
    button.setDefaultAction(&zoom);
    button.setWhatsThis(QStringLiteral("<p><b>Zoom Tool</b></p><p>Magnifies.</p>"));
    QLabel other(&host_);
    other.setWhatsThis(QStringLiteral("<p>Other</p>"));

    rest(&button);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Zoom Tool (Z)\n")));
    // Resting on the same button again leaves the tip alone.
    tip_->browser()->setPlainText(QStringLiteral("changed"));
    rest(&button);
    EXPECT_EQ(shown(), QStringLiteral("changed"));
    // Elsewhere and back shows it again.
    rest(&other);
    EXPECT_EQ(shown(), QStringLiteral("Other"));
    rest(&button);
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Zoom Tool (Z)")));
}

TEST_F(TipWindowTest, WidgetWithoutTextShowsItsPanelsWithThePanelShortcut)
{
    Panel panel(&host_);
    panel.setWhatsThis(QStringLiteral("<p><b>Panel</b></p><p>Does things.</p>"));
    auto* content = new QWidget;
    auto* label = new QLabel(QStringLiteral("value"), content);
    (new QVBoxLayout(content))->addWidget(label);
    panel.setWidget(content);
    // What's-this mode: the event is consumed (no balloon) and the mode ends.
    QWhatsThis::enterWhatsThisMode();
    EXPECT_TRUE(rest(label, QEvent::WhatsThis));
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Panel (F9)\n")));

    // A top-level window without text ends the walk with nothing shown.
    TipWindow::showTipHtml(QStringLiteral("<p>before</p>"));
    QLabel lonely;
    rest(&lonely, QEvent::WhatsThis);
    EXPECT_EQ(shown(), QStringLiteral("before"));
}

TEST_F(TipWindowTest, TabShowsItsOwnTextWithoutShortcut)
{
    QTabBar bar(&host_);
    bar.addTab(QStringLiteral("One"));
    bar.addTab(QStringLiteral("Two"));
    bar.setTabWhatsThis(1, QStringLiteral("<p><b>Second tab</b></p>"));
    bar.setTabToolTip(1, QStringLiteral("Two"));
    bar.resize(bar.sizeHint());
    rest(&bar, QEvent::ToolTip, bar.tabRect(1).center());
    EXPECT_EQ(shown(), QStringLiteral("Second tab"));
    EXPECT_EQ(tip_->lastObject(), nullptr);
}

TEST_F(TipWindowTest, LinksOpenInTheDesktopBrowserBelowTheHelpRoot)
{
    // The manual the build copies beside the program.
    QSettings().setValue(QStringLiteral("HelpRoot"), QStringLiteral(ORVANE_HELP_DIR));
    TipWindow::showTipHtml(QStringLiteral("<p>Tip</p>"));
    tip_->browser()->setSource(QUrl(QStringLiteral("4-Orvane_Tools/Navigator.htm")));
    tip_->browser()->setSource(QUrl(QStringLiteral("http://127.0.0.1:9/page.html")));
    tip_->browser()->setSource(QUrl());
    const QList<QUrl> expected = {QUrl(OvApp::helpRoot() + QStringLiteral("/4-Orvane_Tools/Navigator.htm")),
                                  QUrl(QStringLiteral("http://127.0.0.1:9/page.html"))};
    EXPECT_EQ(catcher_.urls, expected);
    EXPECT_TRUE(OvApp::helpRoot().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(OvApp::helpRoot().endsWith(QStringLiteral("/Help/en")));
    EXPECT_EQ(shown(), QStringLiteral("Tip"));

    // Following a link from the keyboard takes the same way.
    TipWindow::showTipHtml(
        QStringLiteral("<p>Nav</p><p><a href=\"4-Orvane_Tools/Zoom_Tool.htm\">Learn More</a></p>"));
    QTextBrowser* browser = tip_->browser();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    ASSERT_EQ(catcher_.urls.size(), 3);
    EXPECT_EQ(catcher_.urls.last(), QUrl(OvApp::helpRoot() + QStringLiteral("/4-Orvane_Tools/Zoom_Tool.htm")));
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Nav")));

    // A page that is not installed is said in a box; nothing is opened.
    QStringList boxes;
    ShellPrompts::setMessageHook(
        [&boxes](QMessageBox::Icon, const QString& title, const QString&) { boxes.append(title); });
    tip_->browser()->setSource(QUrl(QStringLiteral("4-Orvane_Tools/Nowhere.htm")));
    ShellPrompts::setMessageHook({});
    EXPECT_EQ(catcher_.urls.size(), 3);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Help")});
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Nav")));
}

TEST_F(TipWindowTest, RestingOnAMenuEntryShowsItsTip)
{
    OvAppStyle::install();
    {
        QMenu menu;
        QAction* first = menu.addAction(QStringLiteral("First"));
        first->setWhatsThis(QStringLiteral("<p><b>First</b></p>"));
        first->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
        QAction* second = menu.addAction(QStringLiteral("Second"));
        second->setWhatsThis(QStringLiteral("<p><b>Second</b></p>"));
        menu.popup(QPoint(10, 10));
        ShowMenuActionWhatsThis* watcher = ShowMenuActionWhatsThis::instance();

        first->hover();
        EXPECT_TRUE(watcher->isActive());
        EXPECT_EQ(watcher->hoveredAction(), first);
        // Moving on restarts the wait for the new entry.
        second->hover();
        EXPECT_EQ(watcher->hoveredAction(), second);
        QSignalSpy fired(watcher, &QTimer::timeout);
        ASSERT_TRUE(fired.wait(3000));
        EXPECT_EQ(shown(), QStringLiteral("Second"));
        EXPECT_EQ(tip_->lastObject(), second);

        // Closing the menu cancels a pending tip.
        first->hover();
        EXPECT_TRUE(watcher->isActive());
        menu.hide();
        EXPECT_FALSE(watcher->isActive());
        // Entries of a closed menu are no longer followed.
        first->hover();
        EXPECT_FALSE(watcher->isActive());
    }
    OvAppStyle::uninstall();
}

TEST_F(TipWindowTest, SpacerShowsOnlyWhileFloating)
{
    FakeDock* dock = nullptr;
    EXPECT_EQ(tip_->dock(), dock);
    tip_->setFloating(true, true);
    EXPECT_FALSE(tip_->spacer()->isHidden());
    tip_->setFloating(false, true);
    EXPECT_TRUE(tip_->spacer()->isHidden());
    EXPECT_GE(tip_->minimumHeight(), 120);
}

class MouseClickFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedInterval_ = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(60);
        widget_.installEventFilter(&filter_);
    }
    void TearDown() override { QApplication::setDoubleClickInterval(savedInterval_); }

    void send(QEvent::Type type)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(5, 6), QPointF(5, 6), Qt::LeftButton, held, Qt::ShiftModifier);
        QApplication::sendEvent(&widget_, &event);
    }

    const int registered_ = qRegisterMetaType<const QMouseEvent*>("const QMouseEvent*");
    int savedInterval_ = 400;
    QWidget widget_;
    MouseClickFilter filter_{&widget_};
    QSignalSpy singles_{&filter_, &MouseClickFilter::singleClick};
    QSignalSpy doubles_{&filter_, &MouseClickFilter::doubleClick};
};

TEST_F(MouseClickFilterTest, SingleClickAfterTheInterval)
{
    QPoint at;
    Qt::KeyboardModifiers modifiers;
    QObject scope;  // a late click reaches no local of a finished test
    QObject::connect(&filter_, &MouseClickFilter::singleClick, &scope, [&](const QMouseEvent* event) {
        at = event->pos();
        modifiers = event->modifiers();
    });
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(singles_.count(), 0);
    ASSERT_TRUE(singles_.wait(3000));
    EXPECT_EQ(singles_.count(), 1);
    EXPECT_EQ(doubles_.count(), 0);
    EXPECT_EQ(at, QPoint(5, 6));
    EXPECT_EQ(modifiers, Qt::ShiftModifier);
}

TEST_F(MouseClickFilterTest, DoubleClickCancelsTheSingleClick)
{
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(doubles_.count(), 1);
    EXPECT_FALSE(filter_.isActive());
    // Nothing is left to become a single click.
    filter_.singleClickTimeout();
    EXPECT_EQ(singles_.count(), 0);
    // The next click is a single one again.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    ASSERT_TRUE(singles_.wait(3000));
    EXPECT_EQ(doubles_.count(), 1);
}

}  // namespace

}  // namespace tip_window_test

#include "TipWindowTest.moc"
