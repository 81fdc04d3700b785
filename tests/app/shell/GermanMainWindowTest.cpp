// The main window in German: with the two compiled translations installed,
// menus, tool tips, panel labels and message boxes speak German, the menus'
// accelerators stay unique, and the docked panels fit their German texts.
#include "ShellFixture.h"

#include "PatchPanels.h"
#include "Screenshots.h"

#include "options/colour/AxisWidget.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"
#include "shell/ElidingStatusBar.h"
#include "shell/OvApp.h"
#include "shell/TipWindow.h"
#include "shell/Translations.h"
#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/ToolPalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace german_main_window_test {

namespace {

class GermanMainWindowTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        QSettings().setValue(QStringLiteral("TransDir"), QStringLiteral(ORVANE_TRANSLATION_DIR));
        translations_ = std::make_unique<Translations>();
        ASSERT_TRUE(translations_->loadActiveLanguage(QStringLiteral("de")));
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        translations_.reset();
    }

    std::unique_ptr<Translations> translations_;
};

// Every menu below the bar, submenus included.
void collectMenus(QMenu* menu, QList<QMenu*>& into)
{
    if (!menu)
        return;
    into.append(menu);
    for (QAction* action : menu->actions())
        collectMenus(action->menu(), into);
}

// The accelerator letters of the actions, lower case; blank for none.
QStringList acceleratorsOf(const QList<QAction*>& actions)
{
    QStringList letters;
    for (const QAction* action : actions) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty())
            letters << mnemonic.toString().toLower();
    }
    return letters;
}

TEST_F(GermanMainWindowTest, MenusToolsPanelsAndTipsAreGerman)
{
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QStringList bar;
    for (QAction* action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&Datei", "&Bearbeiten", "B&ild", "&Pinsel", "Be&reich", "&Ansicht", "&Fenster",
                                "&Hilfe"}));
    EXPECT_EQ(window->action(OvMainWindow::OpenAction)->text(), QStringLiteral("&Öffnen..."));
    EXPECT_EQ(window->action(OvMainWindow::ExitAction)->text(), QStringLiteral("&Beenden von Orvane 3"));

    // A tool's tip: its German name and the same shortcut.
    GmTool* keepLocal = window->toolOfClass("KeepLocalTool");
    ASSERT_NE(keepLocal, nullptr);
    EXPECT_EQ(keepLocal->action()->toolTip(), QStringLiteral("Behalten-Pinsel lokal (Umschalt+K)"));
    EXPECT_EQ(keepLocal->action()->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_K));
    // What's-this texts that used to be hidden from lupdate.
    GmTool* rectangle = window->toolOfClass("RegionRectTool");
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->action()->whatsThis().contains(QStringLiteral("Der Rechteckbereich legt")));

    // Panels: the Edge Finding panel's title and its group labels.
    GmSubWindow* edges = window->subWindowNamed(QStringLiteral("Edge Finding"));
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->windowTitle(), QStringLiteral("Kantensuche"));
    QStringList groups;
    for (QGroupBox* box : edges->findChildren<QGroupBox*>())
        groups << box->title();
    EXPECT_TRUE(groups.contains(QStringLiteral("Kantenkontrast"))) << groups.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("Struktur herausfiltern")));

    window->grab().save(screenshotPath(QStringLiteral("german-main-window.png")));
}

// Tool tips and the Tip window write a shortcut in the language, as the
// menus do.
TEST_F(GermanMainWindowTest, ShortcutsInTipsReadAsInTheMenus)
{
    OvMainWindow* window = makeWindow();
    GmTool* keepLocal = window->toolOfClass("KeepLocalTool");
    ASSERT_NE(keepLocal, nullptr);
    ASSERT_NE(window->tipWindow(), nullptr);
    struct Row {
        QAction* action;
        const char* keys;
    };
    const Row rows[] = {
        {keepLocal->action(), "(Umschalt+K)"},
        {window->action(OvMainWindow::OpenAction), "(Strg+O)"},
        {window->action(OvMainWindow::LoadProjectAction), "(Strg+Umschalt+O)"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.action, nullptr);
        SCOPED_TRACE(row.action->toolTip().toStdString());
        EXPECT_TRUE(row.action->toolTip().endsWith(QString::fromUtf8(row.keys)));
        // The menu entry's own text of the shortcut.
        EXPECT_EQ(QStringLiteral("(%1)").arg(row.action->shortcut().toString(QKeySequence::NativeText)),
                  QString::fromUtf8(row.keys));
    }
    TipWindow::showActionTip(keepLocal->action());
    EXPECT_TRUE(window->tipWindow()->browser()->toPlainText().contains(QStringLiteral("(Umschalt+K)")))
        << window->tipWindow()->browser()->toPlainText().toStdString();
}

TEST_F(GermanMainWindowTest, AcceleratorsDoNotClashWithinAMenu)
{
    OvMainWindow* window = makeWindow();
    QList<QMenu*> menus;
    for (QAction* action : window->menuBar()->actions())
        collectMenus(action->menu(), menus);
    ASSERT_GE(menus.size(), 8);
    QList<QList<QAction*>> lists = {window->menuBar()->actions()};
    for (QMenu* menu : qAsConst(menus))
        lists.append(menu->actions());
    for (const QList<QAction*>& actions : qAsConst(lists)) {
        QStringList letters = acceleratorsOf(actions);
        const int all = letters.size();
        letters.removeDuplicates();
        QStringList texts;
        for (const QAction* action : actions)
            texts << action->text();
        EXPECT_EQ(letters.size(), all) << texts.join(QLatin1Char('|')).toStdString();
    }
}

// The docked panels at the window's first-start size: every label, check box,
// radio button and group title gets at least the width its German text needs.
TEST_F(GermanMainWindowTest, DockedPanelsFitTheirTexts)
{
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    int checked = 0;
    for (GmSubWindow* panel : window->findChildren<GmSubWindow*>()) {
        if (!panel->isVisible())
            continue;
        for (QWidget* widget : panel->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            auto* label = qobject_cast<QLabel*>(widget);
            const bool text = (label && !label->wordWrap() && !label->text().isEmpty()) ||
                              qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
            if (!text)
                continue;
            ++checked;
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width())
                << panel->windowTitle().toStdString() << ": "
                << (label ? label->text() : qobject_cast<QAbstractButton*>(widget)->text()).toStdString();
        }
        for (QGroupBox* box : panel->findChildren<QGroupBox*>()) {
            if (box->isVisible() && !box->title().isEmpty()) {
                ++checked;
                EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->title()))
                    << panel->windowTitle().toStdString() << ": " << box->title().toStdString();
            }
        }
    }
    EXPECT_GT(checked, 10);

    // The tool palette's title bar: the title, its margins and its buttons.
    auto* palette = window->findChild<ToolPalette*>();
    ASSERT_NE(palette, nullptr);
    int titleBar = palette->fontMetrics().horizontalAdvance(palette->windowTitle()) +
                   2 * palette->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, palette);
    for (QAbstractButton* button : palette->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->isVisibleTo(palette))
            titleBar += button->sizeHint().width();
    }
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Werkzeuge"));
    EXPECT_GE(palette->width(), titleBar);
}

// The Color Workspace's rotated axis label reads "Häufigkeit (Farbton)" in
// histogram mode: the room along the axis is measured from the German text,
// at the size the panel is placed at and at its smallest, for every channel.
TEST_F(GermanMainWindowTest, ColourWorkspaceAxisLabelFitsItsGermanText)
{
    OvMainWindow* window = makeWindow();
    ASSERT_TRUE(showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)));
    auto* colour = qobject_cast<ColourWorkspace*>(window->subWindowNamed(QStringLiteral("Color Workspace")));
    ASSERT_NE(colour, nullptr);
    ASSERT_TRUE(colour->isVisible());
    ASSERT_EQ(colour->display()->mode(), ColourDisplay::Histogram);
    auto* axis = colour->findChild<AxisWidget*>(QStringLiteral("verticalAxis_"));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->labelText(), QStringLiteral("Häufigkeit (Farbton)"));
    for (const char* size : {"placed", "smallest"}) {
        SCOPED_TRACE(size);
        if (QByteArray(size) == "smallest") {
            colour->resize(1, 1);
            QApplication::processEvents();
        }
        for (int channel = Ot::colour::hue; channel <= Ot::colour::blue; ++channel) {
            axis->setChannel(Ot::colour::channel(channel));
            QApplication::processEvents();
            const QString text = axis->labelText();
            EXPECT_GE(axis->height(), axis->fontMetrics().boundingRect(text).width())
                << text.toStdString() << " in a panel of " << str(colour->geometry());
        }
        axis->setChannel(Ot::colour::hue);
        QApplication::processEvents();
        // The label's two ends are blank: nothing of the text is cut there.
        const QImage shot = colour->grab().toImage();
        shot.save(screenshotPath(QStringLiteral("german-colour-workspace-%1.png").arg(QLatin1String(size))));
        const QImage label = axis->grab().toImage();
        for (int y : {0, label.height() - 1}) {
            for (int x = 0; x < label.width(); ++x)
                EXPECT_EQ(label.pixel(x, y), label.pixel(0, 0)) << "row " << y << " column " << x;
        }
    }
}

TEST_F(GermanMainWindowTest, UnsavedChangesBoxIsGerman)
{
    OvMainWindow* window = makeWindow();
    openChangedImage(window);
    ShellPrompts::setQuestionHook({});
    QString title, text;
    QStringList buttons;
    std::function<void()> answer = [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, answer);
            return;
        }
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        box->button(QMessageBox::Cancel)->click();
    };
    QTimer::singleShot(0, answer);
    EXPECT_FALSE(window->okToLoseWork(QCoreApplication::translate("OvMainWindow", "Unsaved changes", "[all]")));
    EXPECT_EQ(title, QStringLiteral("Ungespeicherte Änderungen"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sie haben Änderungen vorgenommen"))) << text.toStdString();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Abbrechen", "Verwerfen"}));
}

// The manual follows the language while a German one is installed, and is
// the English one otherwise.
TEST_F(GermanMainWindowTest, HelpFollowsTheLanguageAndFallsBackToEnglish)
{
    const QString root = path(QStringLiteral("Help"));
    QDir().mkpath(root + QStringLiteral("/en"));
    QSettings().setValue(QStringLiteral("HelpRoot"), root);
    const QString url = QUrl::fromLocalFile(root).toString();
    EXPECT_EQ(OvApp::helpRoot(), url + QStringLiteral("/en"));
    // A folder without its start page is no manual yet.
    QDir().mkpath(root + QStringLiteral("/de"));
    EXPECT_EQ(OvApp::helpRoot(), url + QStringLiteral("/en"));
    QFile start(root + QStringLiteral("/de/index.htm"));
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    EXPECT_EQ(OvApp::helpRoot(), url + QStringLiteral("/de"));
}

// At 1024 pixels the status bar's German messages fit the room left of
// Cancel and the progress bar, or are cut at a word; a factor at the end
// stays. Measured in the bar's font, not read from pixels.
TEST_F(GermanMainWindowTest, StatusTextsFitOrAreCutAtAWordAt1024)
{
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(0, 0, 1024, 768));
    ASSERT_TRUE(showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)));
    auto* bar = qobject_cast<ElidingStatusBar*>(window->statusBar());
    ASSERT_NE(bar, nullptr);
    struct Row {
        const char* name;
        std::function<void()> show;
        QString whole;
        // What must survive a cut: the factor.
        QString kept;
    };
    const QString loading =
        QCoreApplication::translate("OvSourceImage", "Loading file %1", "[all]").arg(QStringLiteral("big96.png"));
    const QString back = QCoreApplication::translate("OvMainWindow", "Canceled: back at %1", "[ov3]")
                             .arg(QStringLiteral("1:4"));
    const Row rows[] = {
        // A load is busy: Cancel and the progress bar take their room.
        {"loading", [&] { window->beginSaveBusy(loading); }, loading, QString()},
        {"cancelled-change",
         [&] {
             window->endSaveBusy(QString());
             emit GmModel::instance()->resolutionChangeCancelled(4);
         },
         back, QStringLiteral("1:4")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.show();
        QApplication::processEvents();
        ASSERT_EQ(bar->currentMessage(), row.whole);
        const QString shown = bar->shownMessage();
        const int room = bar->messageRect().width();
        EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), room) << shown.toStdString();
        window->grab().save(screenshotPath(QStringLiteral("german-status-%1.png").arg(QLatin1String(row.name))));
        if (shown == row.whole)
            continue;
        // Cut: whole words of the message, "…", then the kept factor; or,
        // where the first word and the mark do not fit, part of that word.
        QString cut = shown;
        if (!row.kept.isEmpty()) {
            EXPECT_TRUE(cut.endsWith(QLatin1Char(' ') + row.kept)) << shown.toStdString();
            cut.chop(row.kept.size() + 1);
        }
        const QStringList whole = row.whole.split(QLatin1Char(' '));
        ASSERT_TRUE(cut.endsWith(QStringLiteral("\u2026"))) << shown.toStdString();
        cut.chop(1);
        const bool atWord = cut.endsWith(QLatin1Char(' ')) && row.whole.startsWith(cut);
        const QString tail = row.kept.isEmpty() ? QString() : QLatin1Char(' ') + row.kept;
        const int firstWord = bar->fontMetrics().horizontalAdvance(whole.first() + QStringLiteral(" \u2026") + tail);
        const bool inFirstWord = !cut.contains(QLatin1Char(' ')) && whole.first().startsWith(cut) && firstWord > room;
        EXPECT_TRUE(atWord || inFirstWord) << shown.toStdString() << " in " << room << " px";
    }
    // The cut at every room from the whole text down: whole words, the
    // mark, the factor, and never wider than the room.
    const QFontMetrics metrics = bar->fontMetrics();
    const QString factor = QStringLiteral(" 1:4");
    const int least =
        metrics.horizontalAdvance(back.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" \u2026") + factor);
    for (int width = metrics.horizontalAdvance(back) - 1; width >= least; --width) {
        const QString cut = ElidingStatusBar::elidedAtWord(back, metrics, width);
        ASSERT_LE(metrics.horizontalAdvance(cut), width) << cut.toStdString();
        ASSERT_TRUE(cut.endsWith(QStringLiteral(" \u2026") + factor)) << cut.toStdString();
        const QString words = cut.left(cut.size() - factor.size() - 1);
        ASSERT_TRUE(back.startsWith(words) && words.endsWith(QLatin1Char(' '))) << cut.toStdString();
    }
}

// The brushes' "Protect Mask" boxes in the German "Options" bar at 1024
// pixels show their words whole.
TEST_F(GermanMainWindowTest, ProtectMaskBoxesFitTheOptionsBar)
{
    OvMainWindow* window = makeWindow();
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(0, 0, 1024, 768));
    ASSERT_TRUE(showPatchOnGreenPhoto(window, QPointF(40, 40), QPointF(200, 160)));
    QToolBar* options = window->optionsBar();
    const QRect barRect(QPoint(0, 0), options->size());
    int boxes = 0;
    for (QCheckBox* box : options->findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(options))
            continue;
        ++boxes;
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_TRUE(barRect.contains(QRect(box->mapTo(options, QPoint(0, 0)), box->size())))
            << str(QRect(box->mapTo(options, QPoint(0, 0)), box->size())) << " bar " << str(barRect);
    }
    EXPECT_GE(boxes, 3);
    options->grab().save(screenshotPath(QStringLiteral("german-options-bar-1024.png")));
}

}  // namespace

}  // namespace german_main_window_test
