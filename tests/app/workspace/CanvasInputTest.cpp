// The canvas's other inputs: tablet pressure, context menus, drops, the wash
// switch, and the default Escape chain.
#include "values/AppPreferences.h"
#include "workspace/BrushingTool.h"
#include "workspace/MaskBrushes.h"
#include "workspace/NoTool.h"

#include "RecordingTool.h"
#include "WorkspaceFixture.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QUrl>

namespace {

// Installs a tool that is usable without an image, so there is a current tool before a test
// installs its own. It is created after the base fixture is set up and destroyed before that is
// torn down.
class CanvasInputTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        none_ = std::make_unique<NoTool>(GmModel::instance());
        none_->installSlot();
    }
    void TearDown() override
    {
        none_.reset();
        ViewFixture::TearDown();
    }
    std::unique_ptr<NoTool> none_;
};

// Delivers one pen move straight to the canvas, with the left button held and only the pressure
// varying. The event is handled before the call returns, so its effects can be checked at once.
void sendPen(QWidget* canvas, double pressure)
{
    QTabletEvent event(QEvent::TabletMove, QPointF(10, 10), QPointF(10, 10), QTabletEvent::Stylus,
                       QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::LeftButton);
    QApplication::sendEvent(canvas, &event);
}

// The rows share static pressure state and depend on their order: each compares its pressure with
// the one noted by the row before.
TEST_F(CanvasInputTest, PenPressureIsNotedForBrushTools)
{
    AppPreferences prefs;
    prefs.setUseTabletPressure(true);
    installTestImage(60, 40);
    KeepExactTool keep(GmModel::instance());
    keep.installSlot();
    // Clears what an earlier test may have noted, so that the first 0.5 counts as a change.
    GmZoomWidget::resetPressure();
    const struct {
        double pressure;
        double factor;
        // The flag is raised when a new pressure above zero arrives. The step to 0.0 updates the
        // factor but leaves the flag down.
        bool active;
        bool lowerFirst;
    } rows[] = {
        {0.5, 0.5, true, false},
        // The same pressure again changes nothing, even after the flag was lowered.
        {0.5, 0.5, false, true},
        {0.0, 0.0, false, true},
        {0.25, 0.25, true, false},
    };
    for (const auto& row : rows) {
        // Nothing in a pen event with unchanged pressure lowers the flag, so the test lowers it to
        // see whether the event raises it again.
        if (row.lowerFirst)
            BrushingTool::setPressureActive(false);
        sendPen(canvas(), row.pressure);
        EXPECT_DOUBLE_EQ(BrushingTool::pressureFactor(), row.factor) << row.pressure;
        EXPECT_EQ(BrushingTool::pressureActive(), row.active) << row.pressure;
    }
    // Off in the preferences, or a tool without a brush: nothing is noted.
    prefs.setUseTabletPressure(false);
    sendPen(canvas(), 0.75);
    // Still the 0.25 of the last row, not the 0.75 just sent.
    EXPECT_DOUBLE_EQ(BrushingTool::pressureFactor(), 0.25);
    GmZoomWidget::resetPressure();
}

TEST_F(CanvasInputTest, ContextMenusOnlyInTheWorkspaceTab)
{
    installTestImage(100, 50);
    showWithViewport(QSize(400, 300));
    QAction fill(QStringLiteral("&Auto-Fill Image"), nullptr), cut(QStringLiteral("Create Cu&t-Out"), nullptr);
    QAction colours(QStringLiteral("Color Workspace"), nullptr);
    // A null entry in the hook's list asks for a separator.
    WorkspaceHooks::imageMenuActions = [&] { return QList<QAction*>{&fill, nullptr, &cut}; };
    WorkspaceHooks::colourWorkspaceToggle = [&] { return &colours; };
    QStringList shown;
    // Takes the place of running the menu, which would wait for a user. The texts are copied here
    // while the menu is known to exist.
    WorkspaceHooks::execMenu = [&shown](QMenu* menu, const QPoint&) {
        for (QAction* action : menu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    };
    QList<QPointF> activate;
    QObject scope;
    QObject::connect(canvas(), &GmZoomWidget::activateArrowTargetAt, &scope,
                     [&activate](const ImagePointF& p) { activate << p; });
    const QPoint at = canvas()->imageRect().topLeft() + QPoint(10, 20);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));

    // In the cut-out tab the same request must neither open a menu nor report an arrow target, so
    // both lists stay empty.
    view_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    QApplication::sendEvent(canvas(), &request);
    EXPECT_TRUE(activate.isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    view_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    QApplication::sendEvent(canvas(), &request);
    ASSERT_EQ(activate.size(), 1);
    // The reported point is in image coordinates: the offset (10, 20) from the image's corner
    // divided by the zoom.
    EXPECT_EQ(activate[0], QPointF(10, 20) / canvas()->zoom());
    // The second separator is not in the hook's list; it is put in front of the colour toggle.
    EXPECT_EQ(shown, QStringList({QStringLiteral("&Auto-Fill Image"), QStringLiteral("-"),
                                  QStringLiteral("Create Cu&t-Out"), QStringLiteral("-"),
                                  QStringLiteral("Color Workspace")}));
}

TEST_F(CanvasInputTest, DropsCarryingNothingUsableAreRefused)
{
    installTestImage(100, 50);
    int dropped = 0;
    // Stands in for the real drop handling and only counts, so no file is read through it.
    WorkspaceHooks::dropImage = [&dropped](QDropEvent* event) {
        ++dropped;
        event->acceptProposedAction();
    };
    QMimeData nothing;
    nothing.setData(QStringLiteral("application/x-nothing"), "x");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    // Acceptance is cleared by hand, so that an accepted event later can only be the result of
    // delivering it.
    refused.setAccepted(false);
    QApplication::sendEvent(canvas(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData file;
    // A URL is enough to have the drag let in.
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))});
    QDragEnterEvent entered(QPoint(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    entered.setAccepted(false);
    QApplication::sendEvent(canvas(), &entered);
    EXPECT_TRUE(entered.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &drop);
    // The count covers the whole test, so it also shows that neither drag-enter event called the
    // drop hook.
    EXPECT_EQ(dropped, 1);
}

TEST_F(CanvasInputTest, TheWashFlashesRepaintedAreas)
{
    installTestImage(100, 50, QColor(0, 0, 255));
    showWithViewport(QSize(400, 300));
    view_->ensureViewTab(ImageView::Source, ImageView::Source);
    const QPoint inside = canvas()->imageRect().center();
    // The plain grab is the reference: without the wash the pixel must be the image's own blue.
    const QColor plain = canvas()->grab().toImage().pixelColor(inside);
    EXPECT_EQ(plain, QColor(0, 0, 255));
    QAction* wash = GmZoomWidget::washAction();
    ASSERT_NE(wash, nullptr);
    EXPECT_EQ(wash->shortcut(), QKeySequence(QStringLiteral("Shift+F6")));
    wash->setChecked(true);
    // Resetting after the switch is on makes the next repaint use the first brightness, 255. With
    // a later, darker step the red expected below might not be reached.
    GmZoomWidget::resetWash();
    const QColor washed = canvas()->grab().toImage().pixelColor(inside);
    // The action is reached through a static accessor and may outlive the test, so the wash is
    // switched off before the result is checked.
    wash->setChecked(false);
    // Yellow at alpha 70 over blue.
    EXPECT_GT(washed.red(), 50);
    EXPECT_LT(washed.blue(), 255);
}

TEST_F(CanvasInputTest, EscapeRemovesThePreviewBeforeChoosingTheSelectTool)
{
    installTestImage(100, 50);
    RecordingTool select(QStringLiteral("Select"));
    GmTool::setSelectTool(&select);
    RecordingTool brush(QStringLiteral("Brush"));
    brush.installSlot();
    GmModel::instance()->setPreviewRect(QPointF(10, 10));
    ASSERT_NE(GmModel::instance()->previewRect(), nullptr);
    // Each cancel does one step only: the first removes the preview and keeps the brush, the
    // second finds no preview and goes to the select tool.
    brush.cancel();
    EXPECT_EQ(GmModel::instance()->previewRect(), nullptr);
    EXPECT_EQ(GmTool::currentTool(), &brush);
    brush.cancel();
    EXPECT_EQ(GmTool::currentTool(), &select);
}

}  // namespace
