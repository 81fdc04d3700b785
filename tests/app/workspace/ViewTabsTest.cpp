// The three view tabs over one shared page, the tab actions and shortcuts,
// the Tab filter, and mouse dispatch from the canvas to the current tool.
#include "workspace/NoTool.h"
#include "workspace/TabFilter.h"

#include "RecordingTool.h"
#include "WorkspaceFixture.h"

#include <QAction>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

namespace {

class ViewTabsTest : public ViewFixture {};

TEST_F(ViewTabsTest, TabsShareOnePageAndSignalInOrder)
{
    ASSERT_EQ(view_->tabBar()->count(), 3);
    EXPECT_EQ(view_->currentViewTab(), ImageView::Workspace);
    // Both signals append to one list, which records their order relative to each other; two
    // separate spies would lose it.
    QStringList order;
    // The context object of both connections. It is declared after the list, so it is destroyed
    // first and disconnects the lambdas before the list they refer to goes away; the view itself
    // lives on until TearDown.
    QObject scope;
    QObject::connect(view_, &ImageView::switchToTab, &scope,
                     [&order](int page) { order << QStringLiteral("page %1").arg(page); });
    QObject::connect(view_, &ImageView::viewTabChanged, &scope, [&order, this](ImageView::ViewTab tab) {
        // The checked state is read inside the slot, which shows that the action is already
        // updated when viewTabChanged is emitted.
        order << QStringLiteral("tab %1 checked %2").arg(int(tab)).arg(view_->tabActions()[2]->isChecked());
    });
    QAction* cutout = view_->tabActions()[2];
    EXPECT_EQ(cutout->toolTip(), QStringLiteral("Show cut-out image (3)"));
    cutout->trigger();
    EXPECT_EQ(view_->currentViewTab(), ImageView::Cutout);
    EXPECT_EQ(order, QStringList({QStringLiteral("page 0"), QStringLiteral("tab 4 checked 1")}));
    EXPECT_FALSE(view_->tabActions()[0]->isChecked());
    EXPECT_FALSE(view_->tabActions()[1]->isChecked());
    // Searched from two levels above the workspace, so a second workspace made for another tab
    // would be found as well.
    EXPECT_EQ(view_->workspace()->parentWidget()->parentWidget()->findChildren<OvWorkspace*>().size(), 1);

    // The allowed tabs are a mask of the values 1 (Source), 2 (Workspace) and 4 (Cutout), so 6
    // allows the last two. If the current tab is allowed it stays and its value is returned;
    // otherwise 0 reports a switch to the preferred tab and 3 that no such tab exists. The rows
    // depend on their order, as each starts from the tab the row before left: the third finds
    // Workspace current, which mask 1 excludes, and stays there because 16 names no tab.
    const struct {
        int allowed;
        int preferred;
        int result;
        ImageView::ViewTab after;
    } rows[] = {
        {6, 2, 4, ImageView::Cutout},  // the cut-out tab is allowed
        {2, 2, 0, ImageView::Workspace},
        {1, 16, 3, ImageView::Workspace},  // no tab of that value
        {127, 1, 2, ImageView::Workspace},
        {1, 1, 0, ImageView::Source},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(view_->ensureViewTab(row.allowed, row.preferred), row.result) << row.allowed;
        EXPECT_EQ(view_->currentViewTab(), row.after) << row.allowed;
    }
}

TEST_F(ViewTabsTest, ShortcutsSwitchTabsAndTabTogglesThePanels)
{
    showWithViewport(QSize(400, 300));
    window_->activateWindow();
    // Shortcuts fire only in the active window, so the key clicks below would do nothing before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The view starts on Workspace, so key 2 comes last; in this order each key has to change the
    // tab.
    const struct {
        Qt::Key key;
        ImageView::ViewTab tab;
    } rows[] = {{Qt::Key_3, ImageView::Cutout}, {Qt::Key_1, ImageView::Source}, {Qt::Key_2, ImageView::Workspace}};
    for (const auto& row : rows) {
        QTest::keyClick(window_.get(), row.key);
        EXPECT_EQ(view_->currentViewTab(), row.tab);
    }
    for (QObject* watched : {static_cast<QObject*>(view_), static_cast<QObject*>(view_->workspace()),
                             static_cast<QObject*>(canvas())}) {
        // The canvas lies inside the workspace and the workspace inside the view. A recursive
        // search could return the filter of an inner widget and hide that the outer one has none.
        auto* filter = watched->findChild<TabFilter*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(filter, nullptr);
        QSignalSpy pressed(filter, &TabFilter::tabPressed);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::sendEvent(watched, &tab);
        QApplication::sendEvent(watched, &backtab);
        ASSERT_EQ(pressed.count(), 2);
        // The signal's argument tells the direction: false for Tab, true for Backtab.
        EXPECT_FALSE(pressed[0][0].toBool());
        EXPECT_TRUE(pressed[1][0].toBool());
    }
}

TEST_F(ViewTabsTest, MouseEventsReachTheCurrentToolInImageCoordinates)
{
    NoTool none(GmModel::instance());
    none.installSlot();
    showWithViewport(QSize(400, 300));
    RecordingTool tool(QStringLiteral("Tool"));
    // No tool works while there is no image: nothing reaches it, no beep.
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(beeps_, 0);

    installTestImage(100, 50);
    // At zoom 2 widget pixels and image coordinates differ, so a missing conversion would show.
    // The drag to (31, 21) from the image's corner becomes (15.5, 10.5), with the half pixels
    // kept.
    canvas()->setZoom(2, true);
    // Lets pending layout and resize events run before the image's position is read; all later
    // points are offsets from it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(tool.installSlot());
    const QPoint origin = canvas()->imageRect().topLeft();
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, origin + QPoint(20, 10));
    // Built by hand so that the event states the held left button: a move has no button of its
    // own, only the set of those held down.
    QMouseEvent drag(QEvent::MouseMove, origin + QPoint(31, 21), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &drag);
    EXPECT_EQ(tool.lastPoint, QPointF(15.5, 10.5));
    EXPECT_EQ(tool.leftButton().state, 2);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, origin + QPoint(31, 21));
    // The first entry is left out because it was recorded before the press.
    EXPECT_EQ(tool.calls.mid(1), QStringList({QStringLiteral("press"), QStringLiteral("move"),
                                              QStringLiteral("release")}));

    // In the cut-out tab a workspace tool gets nothing and a press beeps.
    view_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    // Cleared after the tab switch, so only calls caused by the click count.
    tool.calls.clear();
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, origin + QPoint(20, 10));
    EXPECT_TRUE(tool.calls.isEmpty());
    // One beep for the whole click: the release adds none, and the drag before made none.
    EXPECT_EQ(beeps_, 1);
}

}  // namespace
