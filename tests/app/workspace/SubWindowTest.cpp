// The sub-window frame's state machine: the wish, the Tab mode and the view
// tab decide visibility; the saved state is one byte plus the floating
// geometry; the dock column shows itself and widens for its panels.
#include "WorkspaceFixture.h"

#include "workspace/FakeDock.h"
#include "workspace/GmSubWindow.h"
#include "workspace/GmSubWindowLayout.h"
#include "workspace/TitleWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Exercises the panel frame through a small panel with a label as its contents, whose allowed view
// tabs and restore behaviour are set by the constructor. Tests trigger the panel's action, change
// the view tab or the Tab mode, and compare the visible state with the wish, which are kept apart.
// Saved states are passed from one panel to another to show what survives. The docking tests put
// panels in a FakeDock inside a splitter and move them between docked and floating.
class TestPanel : public GmSubWindow {
public:
    TestPanel(QWidget* host, QWidget* parent, int tabs = 63, bool restores = true)
        : GmSubWindow(QStringLiteral("Test Panel"), QStringLiteral("Test"), host, QStringLiteral("F7"), parent),
          tabs_(tabs), restores_(restores)
    {
        auto* content = new QLabel(QStringLiteral("content"));
        content->setMinimumSize(60, 40);
        setWidget(content);
    }
    bool isPatchPanel() const override { return false; }
    int viewTabs() const override { return tabs_; }
    bool restoresVisible() const override { return restores_; }

private:
    int tabs_;
    // Decides whether a saved wish is taken over. With false, a saved 1 still leaves the panel
    // unwanted.
    bool restores_;
};

// The tests create most panels on the stack with main_ as parent. They are destroyed before main_,
// as they must be, or main_ would delete them as its children.
class SubWindowTest : public ::testing::Test {
protected:
    void SetUp() override { main_.resize(600, 400); }
    QWidget main_;
};
}

TEST_F(SubWindowTest, ConstructionNamesTheWindowAndItsAction)
{
    TestPanel panel(&main_, &main_);
    EXPECT_EQ(panel.objectName(), QStringLiteral("DockWidget: Test Panel"));
    EXPECT_EQ(panel.toggleAction()->text(), QStringLiteral("Test"));
    EXPECT_EQ(panel.toggleAction()->shortcut(), QKeySequence(QStringLiteral("F7")));
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Test (F7)"));
    EXPECT_TRUE(main_.actions().contains(panel.toggleAction()));
    // The panel has a parent and is still a window of its own, so it starts out floating.
    EXPECT_TRUE(panel.isWindow());
}

TEST_F(SubWindowTest, ClosingAFloatingPanelUnchecksItsActionAndSavesTheWishAsZero)
{
    TestPanel panel(&main_, &main_);
    main_.show();
    panel.toggleAction()->trigger();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.toggleAction()->isChecked());
    // The first byte of the state carries the wish: 1 here, and 0 once the user has closed the
    // panel.
    EXPECT_EQ(panel.saveState().at(0), char(1));

    panel.close();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.userClosed());
    EXPECT_FALSE(panel.toggleAction()->isChecked());
    const QByteArray state = panel.saveState();
    EXPECT_EQ(state.at(0), char(0));

    // A second panel reads the state, so the result comes from the saved bytes and not from what
    // the first panel remembers.
    TestPanel next(&main_, &main_);
    next.restoreState(state);
    EXPECT_FALSE(next.isWantedVisible());
}

TEST_F(SubWindowTest, ViewTabsTabModeAndWishCombine)
{
    // Allowed on the Workspace tab alone, so switching to Cutout has to hide it.
    TestPanel panel(&main_, &main_, ImageView::Workspace);
    main_.show();
    panel.toggleAction()->trigger();
    ASSERT_TRUE(panel.isVisible());

    panel.viewTabChangedSlot(ImageView::Cutout);
    EXPECT_FALSE(panel.isVisible());
    // The action is disabled while the tab rules the panel out, yet the wish survives: going back
    // to Workspace shows the panel without another click.
    EXPECT_FALSE(panel.toggleAction()->isEnabled());
    panel.viewTabChangedSlot(ImageView::Workspace);
    EXPECT_TRUE(panel.isVisible());

    panel.setHiddenByTab(true);
    panel.updateVisibility();
    EXPECT_FALSE(panel.isVisible());
    // Tab mode hides the panel but leaves the wish as it was. The action's check mark follows what
    // is visible, which is why the next trigger checks it and shows the panel.
    EXPECT_TRUE(panel.isWantedVisible());
    // Checking the action again takes the panel out of the Tab mode.
    EXPECT_FALSE(panel.toggleAction()->isChecked());
    panel.toggleAction()->trigger();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isHiddenByTab());

    // userShow shows even against the rule; the next update applies the rule.
    panel.viewTabChangedSlot(ImageView::Cutout);
    panel.userShow();
    EXPECT_TRUE(panel.isVisible());
    panel.updateVisibility();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(SubWindowTest, SavedStatesRestoreTheWishAndTheGeometry)
{
    // These states are one byte long and hold no geometry, so each panel falls back on its default
    // position. The second row has a saved wish of 1 that the panel declines to restore.
    const struct {
        QByteArray state;
        bool restores;
        bool wanted;
    } rows[] = {
        {QByteArray(1, 1), true, true},
        {QByteArray(1, 1), false, false},
        {QByteArray(1, 0), true, false},
    };
    for (const auto& row : rows) {
        TestPanel panel(&main_, &main_, 63, row.restores);
        // The defaults are set before the restore, because that is the call that applies them when
        // the state has no geometry.
        panel.setDefaultPosition(QPoint(40, 30));
        panel.setDefaultSize(QSize(150, 120));
        panel.restoreState(row.state);
        EXPECT_EQ(panel.isWantedVisible(), row.wanted);
        EXPECT_FALSE(panel.isVisible()) << "restoring never shows";
        EXPECT_EQ(panel.pos(), QPoint(40, 30));
    }

    TestPanel panel(&main_, &main_);
    // The wish is set to true first, so that an empty state read as "not wanted" would show up as
    // a change.
    panel.setWantedVisible(true);
    panel.restoreState(QByteArray());
    EXPECT_TRUE(panel.isWantedVisible()) << "an empty state changes nothing";

    // A floating geometry goes through save and restore.
    panel.setGeometry(70, 80, 160, 110);
    const QByteArray state = panel.saveState();
    // More than one byte means that the geometry was written after the wish.
    EXPECT_GT(state.size(), 1);
    TestPanel other(&main_, &main_);
    other.restoreState(state);
    // The size and the wish are compared; the position is not.
    EXPECT_EQ(other.size(), QSize(160, 110));
    EXPECT_TRUE(other.isWantedVisible());
}

TEST_F(SubWindowTest, KeepsWidthTakesTheRestoredWidthAsMinimumHint)
{
    TestPanel panel(&main_, &main_);
    panel.setKeepsWidth(true);
    panel.setDefaultSize(QSize(333, 100));
    panel.restoreState(QByteArray(1, 0));
    // The state has no geometry, so the default width of 333 is what gets restored, and it becomes
    // the lower limit of the layout's width.
    EXPECT_EQ(panel.frameLayout()->minimumWidthHint(), 333);
    EXPECT_GE(panel.frameLayout()->sizeHint().width(), 333);
}

TEST_F(SubWindowTest, DockingShowsTheTitleAndTheDockWidensForAWidePanel)
{
    // Declared before the two panels, so it is destroyed after them. A docked panel is a child of
    // the dock, and a splitter that went first would try to delete objects on the stack.
    QSplitter splitter;
    auto* left = new QWidget;
    splitter.addWidget(left);
    auto* dock = new FakeDock(&splitter);
    splitter.addWidget(dock);
    splitter.resize(800, 500);
    splitter.show();
    QCoreApplication::processEvents();

    TestPanel fixed(nullptr, &main_);
    TestPanel wide(nullptr, &main_);
    wide.setResizable(true);
    // Makes this panel need at least 300 pixels, so that the dock column has a reason to widen.
    wide.widget()->setMinimumWidth(300);
    fixed.setDock(dock);
    wide.setDock(dock);
    fixed.setFloating(false, false);
    wide.setFloating(false, false);
    EXPECT_FALSE(fixed.isWindow());
    EXPECT_TRUE(dock->isHidden()) << "no docked panel is wanted yet";

    QVBoxLayout* dockLayout = dock->columnLayout();
    // Stretch 0 keeps the fixed panel at its own height, while the large factor lets the resizable
    // one take the spare height of the column.
    EXPECT_EQ(dockLayout->stretch(dockLayout->indexOf(&fixed)), 0);
    EXPECT_EQ(dockLayout->stretch(dockLayout->indexOf(&wide)), 10000);

    wide.toggleAction()->trigger();
    EXPECT_TRUE(wide.isVisibleTo(dock));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(wide.titleWidget()->isVisible());
    // Called by hand so that the dock looks again at its panels. The events after it let the new
    // splitter sizes take effect before they are read.
    dock->childVisibilityChanged();
    QCoreApplication::processEvents();
    // Index 1 is the dock, which was added to the splitter after the left widget.
    EXPECT_GE(splitter.sizes().at(1), wide.minimumSizeHint().width());

    QImage shot = splitter.grab().toImage();
    saveScreenshot(shot, QStringLiteral("subwindow_docked.png"));
    // Three pixels in from the title's corner, converted to splitter coordinates because the
    // screenshot is of the whole splitter.
    const QPoint title = wide.titleWidget()->mapTo(&splitter, QPoint(3, 3));
    EXPECT_EQ(shot.pixelColor(title), TitleWidget::background());

    wide.toggleAction()->trigger();
    dock->childVisibilityChanged();
    EXPECT_TRUE(dock->isHidden()) << "no visible panel left";

    wide.setFloating(true, false);
    EXPECT_TRUE(wide.isWindow());
    EXPECT_FALSE(dock->holds(&wide));
    EXPECT_NE(wide.sizeGrip(), nullptr) << "a resizable floating panel has a grip";
    fixed.setFloating(true, false);
    // With this constraint Qt holds the window at its layout's size hint, so the user cannot
    // resize it.
    EXPECT_EQ(fixed.frameLayout()->sizeConstraint(), QLayout::SetFixedSize);
}

TEST_F(SubWindowTest, ADockedPanelIsFreedWithItsDock)
{
    auto* splitter = new QSplitter;
    auto* dock = new FakeDock(splitter);
    // Created with new because the dock will delete it. Docking takes the panel over from main_,
    // so deleting the splitter frees it while main_ lives on, and the QPointer turns null.
    QPointer<TestPanel> panel = new TestPanel(nullptr, &main_);
    panel->setDock(dock);
    panel->setFloating(false, false);
    ASSERT_TRUE(dock->holds(panel));
    delete splitter;
    EXPECT_TRUE(panel.isNull());
}

TEST_F(SubWindowTest, EscapeIsPassedOnAndOtherKeysReachTheParent)
{
    TestPanel panel(&main_, &main_);
    QSignalSpy escape(&panel, &GmSubWindow::escapeKeyPressed);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &esc);
    EXPECT_EQ(escape.count(), 1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &other);
    // A key event starts out accepted, so finding it unaccepted shows that the panel ignored it
    // and left it for others.
    EXPECT_FALSE(other.isAccepted());
}

// A panel the program makes smaller than its contents (no room on a small
// screen): the contents keep their size and scroll, for a panel of fixed size
// as for a resizable one; given its full size again, it shows them whole.
TEST_F(SubWindowTest, AShrinkablePanelPlacedSmallerScrollsItsContents)
{
    for (bool resizable : {false, true}) {
        SCOPED_TRACE(resizable ? "resizable" : "fixed size");
        TestPanel panel(&main_, &main_);
        panel.widget()->setMinimumSize(300, 200);
        panel.setResizable(resizable);
        // As the window floats a patch panel.
        panel.makeShrinkable();
        // The panel is made shrinkable before it floats and is shown, so the full size read below
        // already includes the scroll area.
        panel.setFloating(true, true);
        panel.userShow();
        QApplication::processEvents();
        const QSize full = panel.fullSize();
        ASSERT_GE(full.width(), 300);
        ASSERT_GE(full.height(), 200);
        EXPECT_EQ(panel.size(), full);
        auto* scroll = panel.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The contents now sit inside a scroll area, while widget() still returns the contents
        // themselves.
        ASSERT_EQ(scroll->widget(), panel.widget());

        // Cut in height, with room for the scroll bar beside the contents.
        const int bar = panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &panel);
        // The height of 120 is below the 200 the contents need, so a vertical bar must appear. The
        // extra width pays for that bar: without it, less than 300 would be left for the contents
        // and a horizontal bar would appear too.
        panel.setPlacedSize(QSize(full.width() + bar, 120));
        QApplication::processEvents();
        EXPECT_EQ(panel.size(), QSize(full.width() + bar, 120));
        EXPECT_EQ(panel.widget()->size(), QSize(300, 200));
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        // Its full size stays what shows the contents whole.
        EXPECT_EQ(panel.fullSize(), full);

        panel.setPlacedSize(full);
        QApplication::processEvents();
        EXPECT_EQ(panel.size(), full);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }
}
