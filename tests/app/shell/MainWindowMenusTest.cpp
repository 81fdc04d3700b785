// The main window's menus, shortcuts, tool tips, enabled states and title
// in each start mode.
#include "ShellFixture.h"

#include "shell/OvApp.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <memory>

namespace main_window_menus_test {

namespace {

// The menu's entries: texts, "-" for separators, submenus by title.
QStringList menuTexts(const QMenu* menu)
{
    // Only the menu's own level is read, so a submenu adds one text and its entries are not
    // walked. The mnemonic ampersands stay in the texts, which means a moved accelerator fails a
    // comparison just as a reordered entry does.
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Adds nothing to ShellFixture. It gives these tests their own suite name, while makeWindow,
// discardWindow and messages_ come from the base.
class MainWindowMenusTest : public ShellFixture {};

// Builds a fresh application and window for each mode, then compares the whole File menu,
// separators included, and finds out which action owns Ctrl+S.
TEST_F(MainWindowMenusTest, FileMenuFollowsTheStartMode)
{
    struct Row {
        int mode;
        QStringList file;
    };
    // These four entries appear unchanged in all three modes, so they are spliced into each
    // expected list. What differs is around them: only StartNormal has Open, Close, Save As and
    // Recent Files, and the two plug-in modes share one list.
    const QStringList project = {"&Load Project...", "Save &Project", "Sa&ve Project As...", "Rever&t Project"};
    const Row rows[] = {
        {StartNormal,
         QStringList{"&Open...", "&Close", "&Save", "Save &As...", "&Revert Mask", "Re&vert All", "-"} + project +
             QStringList{"-", "Recent &Files", "Recent Pro&jects", "-", "E&xit Orvane 3"}},
        {StartPluginMapped, QStringList{"&Save and Apply", "&Revert Mask", "Re&vert All", "-"} + project +
                                QStringList{"-", "Recent Pro&jects", "-", "E&xit Orvane 3"}},
        {StartPluginXml, QStringList{"&Save and Apply", "&Revert Mask", "Re&vert All", "-"} + project +
                             QStringList{"-", "Recent Pro&jects", "-", "E&xit Orvane 3"}},
    };
    for (const Row& row : rows) {
        // The mode goes to the application's constructor and makeWindow takes no argument, so the
        // application has to exist before the window is made.
        auto app = std::make_unique<OvApp>(row.mode);
        OvMainWindow* window = makeWindow();
        EXPECT_EQ(menuTexts(window->fileMenu()), row.file) << "start mode " << row.mode;
        // Ctrl+S belongs to plain Save in normal mode and to Save and Apply in the plug-in modes.
        QAction* ctrlS = row.mode == StartNormal ? window->action(OvMainWindow::SaveAction)
                                                 : window->action(OvMainWindow::SaveAndApplyAction);
        // An action left out of a mode may be null, so this must stop the test before the pointer
        // is used below.
        ASSERT_NE(ctrlS, nullptr);
        EXPECT_EQ(ctrlS->shortcut(), QKeySequence("Ctrl+S"));
        // Teardown runs in reverse order of creation: the window goes while its application still
        // exists, and the application is gone before the next row creates another.
        discardWindow();
        app.reset();
    }
}

TEST_F(MainWindowMenusTest, MenuBarAndEditImageHelpMenus)
{
    OvMainWindow* window = makeWindow();
    QStringList bar;
    for (QAction* action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Image", "&Brush", "&Patch", "&View", "&Window", "&Help"}));
    EXPECT_EQ(menuTexts(window->editMenu()),
              QStringList({"&Undo", "&Redo", "&Cancel", "-", "&Workspace Settings..."}));
    // Only the first eleven entries are compared, up to Create Cut-Out, so entries added after it
    // do not affect this check. A new entry before it shifts the list and fails.
    EXPECT_EQ(menuTexts(window->imageMenu()).mid(0, 11),
              QStringList({"&Clean All", "Clean All &Keep", "Clean All &Delete", "Clean All &Blend",
                           "Clean &Last Selection", "-", "&Auto-Fill Image", "Auto-Fill with &Keep",
                           "Auto-Fill with &Delete", "-", "Create Cu&t-Out"}));
    EXPECT_EQ(menuTexts(window->helpMenu()),
              QStringList({"Orvane 3 &Help", "&Tutorials", "Home Page", "Latest &News", "-", "&Check for Updates",
                           "-", "&About Orvane 3 ..."}));
}

TEST_F(MainWindowMenusTest, DistributorFlagsRemoveHelpEntries)
{
    DistributorCustomisation record;
    record.tutorials = record.homePage = record.checkForUpdates = record.latestNews = false;
    // The record has to be in place before makeWindow, because the expectations are about the menu
    // as it is built.
    setDistributorCustomisation(record);
    OvMainWindow* window = makeWindow();
    // The full menu has a separator on each side of Check for Updates. With that entry gone a
    // single one remains, so no two separators stand together.
    EXPECT_EQ(menuTexts(window->helpMenu()), QStringList({"Orvane 3 &Help", "-", "&About Orvane 3 ..."}));
    // A removed entry has no action at all, rather than a hidden or disabled one, so code asking
    // for it must be ready for null.
    EXPECT_EQ(window->action(OvMainWindow::TutorialsAction), nullptr);
}

TEST_F(MainWindowMenusTest, ShortcutsAndToolTips)
{
    struct Row {
        OvMainWindow::ActionId id;
        // Compared as a whole list, so order counts: the first key is the action's primary
        // shortcut. An empty list asserts that the action has no shortcut.
        QList<QKeySequence> keys;
        QString toolTip;  // empty: not checked
    };
    // Tool tips carry no ampersand or trailing dots, but they are not always the menu text
    // stripped of these: the menu says Cut-Out and the tip Cut-out. For Actual Pixels the key is
    // written Alt+Ctrl+0 here, yet the tip shows Ctrl+Alt+0, because Qt writes Ctrl first when it
    // turns a key sequence into text.
    const Row rows[] = {
        {OvMainWindow::OpenAction, {QKeySequence("Ctrl+O")}, "Open (Ctrl+O)"},
        {OvMainWindow::SaveAsAction, {}, ""},
        {OvMainWindow::UndoAction, {QKeySequence("Ctrl+Z")}, "Undo (Ctrl+Z)"},
        {OvMainWindow::RedoAction, {QKeySequence("Ctrl+Y")}, "Redo (Ctrl+Y)"},
        {OvMainWindow::CancelAction, {QKeySequence("Ctrl+X")}, "Cancel (Ctrl+X)"},
        {OvMainWindow::CreateCutoutAction, {QKeySequence("Ctrl+U")}, "Create Cut-out (Ctrl+U)"},
        {OvMainWindow::SaveProjectAction, {QKeySequence("Ctrl+Shift+S")}, "Save Project (Ctrl+Shift+S)"},
        {OvMainWindow::LoadProjectAction, {QKeySequence("Ctrl+Shift+O")}, "Load Project (Ctrl+Shift+O)"},
        {OvMainWindow::ZoomInAction,
         {QKeySequence("Ctrl++"), QKeySequence("Ctrl+="), QKeySequence("+"), QKeySequence("=")},
         ""},
        {OvMainWindow::ZoomOutAction, {QKeySequence("Ctrl+-"), QKeySequence("-")}, ""},
        {OvMainWindow::FitOnScreenAction, {QKeySequence("Ctrl+0")}, "Fit on Screen (Ctrl+0)"},
        {OvMainWindow::ActualPixelsAction, {QKeySequence("Alt+Ctrl+0")}, "Actual Pixels (Ctrl+Alt+0)"},
        {OvMainWindow::AutoFillImageAction, {QKeySequence("Ctrl+F")}, "Auto-Fill Image (Ctrl+F)"},
        {OvMainWindow::AutoFillKeepAction, {QKeySequence("Ctrl+Shift+K")}, ""},
        {OvMainWindow::AutoFillDeleteAction, {QKeySequence("Ctrl+Shift+D")}, ""},
        {OvMainWindow::CloseAction, {QKeySequence("Ctrl+W")}, "Close (Ctrl+W)"},
        {OvMainWindow::ExitAction, {QKeySequence("Ctrl+Q")}, "Exit Orvane 3 (Ctrl+Q)"},
        {OvMainWindow::ShowObjectEdgesAction, {QKeySequence("F2")}, "Show Object Edges (F2)"},
        {OvMainWindow::HelpAction, {QKeySequence("F1")}, "Orvane 3 Help (F1)"},
        {OvMainWindow::ToggleScreenModeAction, {QKeySequence("F")}, "Toggle Screen Mode (F)"},
    };
    OvMainWindow* window = makeWindow();
    for (const Row& row : rows) {
        QAction* action = window->action(row.id);
        ASSERT_NE(action, nullptr) << row.id;
        EXPECT_EQ(action->shortcuts(), row.keys) << action->text().toStdString();
        if (!row.toolTip.isEmpty()) {
            EXPECT_EQ(action->toolTip(), row.toolTip);
        }
    }
    // Redo also answers Ctrl+Shift+Z, through a window-wide shortcut.
    bool redoKey = false;
    // The search covers all descendants of the window. This key is held by a separate QShortcut;
    // adding it to the Redo action instead would break the Redo row above, which allows Ctrl+Y
    // alone.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        redoKey = redoKey || shortcut->key() == QKeySequence("Ctrl+Shift+Z");
    EXPECT_TRUE(redoKey);
    // Menu actions are mirrored on the window, so they work without the menu bar.
    EXPECT_TRUE(window->actions().contains(window->action(OvMainWindow::CreateCutoutAction)));
}

TEST_F(MainWindowMenusTest, BeforeTheFirstImage)
{
    OvMainWindow* window = makeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane 3"));
    // These need no image to work on, so they are available from the start.
    for (auto id : {OvMainWindow::OpenAction, OvMainWindow::LoadProjectAction, OvMainWindow::ExitAction,
                    OvMainWindow::AboutAction, OvMainWindow::HelpAction})
        EXPECT_TRUE(window->action(id)->isEnabled()) << window->action(id)->text().toStdString();
    for (auto id : {OvMainWindow::CloseAction, OvMainWindow::SaveAction, OvMainWindow::SaveAsAction,
                    OvMainWindow::SaveProjectAction, OvMainWindow::SaveProjectAsAction,
                    OvMainWindow::RevertProjectAction, OvMainWindow::ZoomInAction, OvMainWindow::ZoomOutAction,
                    OvMainWindow::FitOnScreenAction, OvMainWindow::ActualPixelsAction,
                    OvMainWindow::AutoFillKeepAction, OvMainWindow::AutoFillDeleteAction,
                    OvMainWindow::ShowObjectEdgesAction, OvMainWindow::CleanAllAction,
                    OvMainWindow::AutoFillImageAction, OvMainWindow::CreateCutoutAction,
                    OvMainWindow::RevertMaskAction, OvMainWindow::RevertAllAction, OvMainWindow::UndoAction,
                    OvMainWindow::RedoAction, OvMainWindow::CancelAction})
        EXPECT_FALSE(window->action(id)->isEnabled()) << window->action(id)->text().toStdString();
}

// The slot takes a bit mask: 2 enables the Keep entry, 4 Delete and 8 Blend. Any of these bits
// enables the general clean and revert actions, while bit 1 alone enables nothing.
TEST_F(MainWindowMenusTest, StatusesPresentEnableCleanAndFillActions)
{
    struct Row {
        unsigned char present;
        bool cleanAll, keep, drop, blend, autoFill, revert;
    };
    // Auto-fill is expected for 2 alone and for 4 alone, but not for 2 | 4 = 6, for 8, or for all
    // three together (14).
    const Row rows[] = {
        {0, false, false, false, false, false, false},   {2, true, true, false, false, true, true},
        {4, true, false, true, false, true, true},       {2 | 4, true, true, true, false, false, true},
        {8, true, false, false, true, false, true},      {1, false, false, false, false, false, false},
        {2 | 4 | 8, true, true, true, true, false, true},
    };
    OvMainWindow* window = makeWindow();
    // One window serves all rows, so each call must also switch off what the previous one enabled.
    // Going from 2 to 4, for example, has to disable Keep as well as enable Delete.
    for (const Row& row : rows) {
        window->statusesPresentChangedSlot(row.present);
        SCOPED_TRACE(row.present);
        EXPECT_EQ(window->action(OvMainWindow::CleanAllAction)->isEnabled(), row.cleanAll);
        EXPECT_EQ(window->action(OvMainWindow::CleanLastSelectionAction)->isEnabled(), row.cleanAll);
        EXPECT_EQ(window->action(OvMainWindow::CleanAllKeepAction)->isEnabled(), row.keep);
        EXPECT_EQ(window->action(OvMainWindow::CleanAllDeleteAction)->isEnabled(), row.drop);
        EXPECT_EQ(window->action(OvMainWindow::CleanAllBlendAction)->isEnabled(), row.blend);
        EXPECT_EQ(window->action(OvMainWindow::AutoFillImageAction)->isEnabled(), row.autoFill);
        EXPECT_EQ(window->action(OvMainWindow::RevertMaskAction)->isEnabled(), row.revert);
    }
}

TEST_F(MainWindowMenusTest, UndoAndRedoFollowTheCountsAndTheQueue)
{
    OvMainWindow* window = makeWindow();
    // The first argument is the undo count and the second the redo count; an action is enabled
    // while its count is above zero.
    window->zeUndoStackChangedSlot(3, 0);
    EXPECT_TRUE(window->action(OvMainWindow::UndoAction)->isEnabled());
    EXPECT_FALSE(window->action(OvMainWindow::RedoAction)->isEnabled());
    // 4294967295 leaves a count as it was.
    window->zeUndoStackChangedSlot(4294967295u, 2);
    // Undo is still enabled because the count of 3 from the first call was kept, while redo went
    // from 0 to 2.
    EXPECT_TRUE(window->action(OvMainWindow::UndoAction)->isEnabled());
    EXPECT_TRUE(window->action(OvMainWindow::RedoAction)->isEnabled());
    window->zeUndoStackChangedSlot(0, 4294967295u);
    EXPECT_FALSE(window->action(OvMainWindow::UndoAction)->isEnabled());
    // The roles are swapped here: undo drops to 0 and redo keeps its 2.
    EXPECT_TRUE(window->action(OvMainWindow::RedoAction)->isEnabled());
    window->zeUndoStackChangedSlot(0, 0);
}

TEST_F(MainWindowMenusTest, InternalErrorQuotesTheProjectShortcuts)
{
    OvMainWindow* window = makeWindow();
    window->internalErrorSlot(QStringLiteral("Finding Edges in Image..."), QStringLiteral("Out of memory"));
    // Exactly one message is expected, and the test must stop here otherwise, since element 0 is
    // read next.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages_[0].title, QStringLiteral("Internal Error"));
    const QString& text = messages_[0].text;
    // The slot's second argument, the reason, and its first, the step that failed, each get a
    // centred line of their own.
    EXPECT_TRUE(text.contains("<center>Out of memory</center>"));
    EXPECT_TRUE(text.contains("<center>Finding Edges in Image...</center>"));
    // These keys must agree with the Save Project and Load Project rows in ShortcutsAndToolTips;
    // changing either shortcut means changing both tests.
    EXPECT_TRUE(text.contains("Project File (Ctrl+Shift+S) and then Exit"));
    EXPECT_TRUE(text.contains("Load the Project File (Ctrl+Shift+O)"));
}

}  // namespace

}  // namespace main_window_menus_test
