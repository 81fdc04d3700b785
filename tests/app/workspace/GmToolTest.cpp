// The tool framework: current tool, enabledness, fallbacks, the default
// cancel, the left-button record and help texts.
#include "workspace/GmAction.h"
#include "workspace/NoTool.h"
#include "workspace/ToolOptions.h"

#include "RecordingTool.h"
#include "WorkspaceFixture.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

// The no-tool is installed for every test, as it is the one the framework falls back to. It is
// created after the base fixture is set up and released before that is torn down.
class GmToolTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        noTool_ = std::make_unique<NoTool>(GmModel::instance());
        noTool_->installSlot();
    }
    void TearDown() override
    {
        noTool_.reset();
        ViewFixture::TearDown();
    }
    std::unique_ptr<NoTool> noTool_;
};

// A tool follows the image as it comes: the same brush is refused at first and accepted once an
// image is installed, without being created anew.
TEST_F(GmToolTest, WithoutAnImageDefaultToolsAreDisabledAndRefuseToInstall)
{
    RecordingTool brush(QStringLiteral("Brush"));
    EXPECT_EQ(GmTool::currentTool(), noTool_.get());
    EXPECT_FALSE(brush.action()->isEnabled());
    // A refused install returns false and leaves the current tool alone, so callers can tell it
    // from a switch.
    EXPECT_FALSE(brush.installSlot());
    EXPECT_EQ(GmTool::currentTool(), noTool_.get());

    installTestImage(20, 10);
    EXPECT_TRUE(brush.action()->isEnabled());
    EXPECT_TRUE(brush.installSlot());
    EXPECT_EQ(GmTool::currentTool(), &brush);
    // The tool actions are exclusive: checking the brush's unchecks the no-tool's.
    EXPECT_TRUE(brush.action()->isChecked());
    EXPECT_FALSE(noTool_->action()->isChecked());
}

TEST_F(GmToolTest, ClosingTheImageFallsBackToTheNoTool)
{
    installTestImage(20, 10);
    RecordingTool select(QStringLiteral("Select"));
    // A select tool is registered so that the fallback has two candidates and has to pass over the
    // one that needs an image.
    GmTool::setSelectTool(&select);
    RecordingTool brush(QStringLiteral("Brush"));
    ASSERT_TRUE(brush.installSlot());
    removeTestImage();
    // The select tool is not usable without an image either.
    EXPECT_EQ(GmTool::currentTool(), noTool_.get());
    EXPECT_FALSE(brush.action()->isEnabled());
    // The brush is told before it is replaced, so it can drop its work even when the image closes
    // under it.
    EXPECT_EQ(brush.calls.last(), QStringLiteral("deactivate"));
}

TEST_F(GmToolTest, EscapeSelectsTheSelectToolAndReselectingRunsBothSteps)
{
    installTestImage(20, 10);
    RecordingTool select(QStringLiteral("Select"));
    GmTool::setSelectTool(&select);
    RecordingTool brush(QStringLiteral("Brush"));
    brush.installSlot();
    // State 2 is a drag in progress. Cancelling has to clear it, or the brush would still believe
    // the button was down when chosen again.
    brush.leftButton().state = 2;
    brush.cancel();
    EXPECT_EQ(GmTool::currentTool(), &select);
    EXPECT_EQ(brush.leftButton().state, 0);
    // The log is emptied so that it shows only what cancelling the select tool does, which is
    // nothing: it is already the current tool.
    select.calls.clear();
    select.cancel();
    EXPECT_TRUE(select.calls.isEmpty());
    // Re-triggering the current tool's action deactivates and activates it again.
    select.action()->trigger();
    EXPECT_EQ(select.calls, QStringList({QStringLiteral("deactivate"), QStringLiteral("activate")}));
}

// A tool that does not work in the current tab switches to the workspace tab when it is installed,
// whereas one that does leaves the tab alone.
TEST_F(GmToolTest, SelectingAWorkspaceToolLeavesTheCutoutTab)
{
    installTestImage(20, 10);
    RecordingTool brush(QStringLiteral("Brush"));
    RecordingTool pan(QStringLiteral("Pan"), 7);
    pan.installSlot();
    view_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    ASSERT_EQ(view_->currentViewTab(), ImageView::Cutout);
    EXPECT_FALSE(brush.isAvailableInCurrentViewTab());
    EXPECT_TRUE(pan.isAvailableInCurrentViewTab());
    brush.installSlot();
    EXPECT_EQ(view_->currentViewTab(), ImageView::Workspace);
    // While a temporary pan holds the tool, the tab stays.
    view_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    WorkspaceHooks::restoringAfterPan = true;
    // The pan is made current first, so that installing the brush is a real change of tool, as at
    // the end of a temporary pan.
    pan.installSlot();
    brush.installSlot();
    EXPECT_EQ(view_->currentViewTab(), ImageView::Cutout);
}

// The rows are one continuous sequence fed to a single record, so their order matters. State 0 is
// up, 1 pressed and 2 dragging; previous is the state before the latest event.
TEST_F(GmToolTest, LeftButtonStateFollowsTheLeftButtonOnly)
{
    const struct {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        int state;
        int previous;
    } rows[] = {
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 0, 0},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 0, 0},
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 1, 0},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 2, 1},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 2, 2},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, 2, 2},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0, 2},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 1, 0},
    };
    GmTool::LeftButtonState record;
    int i = 0;
    for (const auto& row : rows) {
        QMouseEvent event(row.type, QPointF(1, 1), row.button, row.buttons, Qt::NoModifier);
        record.update(&event);
        EXPECT_EQ(record.state, row.state) << "row " << i;
        EXPECT_EQ(record.previous, row.previous) << "row " << i;
        ++i;
    }
}

TEST_F(GmToolTest, HelpTextsAndTheOptionsPanel)
{
    RecordingTool bare(QStringLiteral("Bare"));
    // Without a tip the help text stays empty; no heading with only the name is made.
    EXPECT_TRUE(bare.action()->whatsThis().isEmpty());
    RecordingTool helped(QStringLiteral("Helped"), 2, QStringLiteral("<p>tip</p>"));
    EXPECT_EQ(helped.action()->whatsThis(), QStringLiteral("<p><b>Helped</b></p><p>tip</p>"));

    QAction* tipShown = nullptr;
    // The hook records which action's tip is asked for, so the last check can tell that installing
    // the tool requested its own.
    WorkspaceHooks::showActionTip = [&tipShown](QAction* action) { tipShown = action; };
    installTestImage(20, 10);
    auto* page = new QLabel(QStringLiteral("page"));
    // The local subclass hands over its page while it is constructed, so the page is in place
    // before the tool is installed.
    struct PagedTool : RecordingTool {
        PagedTool(QWidget* page) : RecordingTool(QStringLiteral("Paged")) { setOptionsPage(page); }
    } paged(page);
    paged.installSlot();
    ToolOptions* panel = GmTool::sharedOptionsPanel();
    EXPECT_EQ(panel->pageStack()->currentWidget(), page);
    // The page gets a common object name when it is taken over, whatever name it had before.
    EXPECT_EQ(page->objectName(), QStringLiteral("ToolOptionsWidget"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Paged"));
    // A null icon leaves the icon empty but still names the tool.
    EXPECT_TRUE(panel->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(panel->iconLabel()->toolTip(), QStringLiteral("Current Tool: Paged"));
    EXPECT_EQ(tipShown, paged.action());
}

TEST_F(GmToolTest, DestroyingTheCurrentToolHandsOverToTheNoTool)
{
    installTestImage(20, 10);
    {
        RecordingTool brush(QStringLiteral("Brush"));
        brush.installSlot();
    }
    EXPECT_EQ(GmTool::currentTool(), noTool_.get());
    // With the fallback itself gone there is nothing to hand over to, so both pointers become
    // null. The reset in TearDown then finds an empty pointer and does nothing.
    noTool_.reset();
    EXPECT_EQ(GmTool::currentTool(), nullptr);
    EXPECT_EQ(GmTool::noTool(), nullptr);
}

}  // namespace
