// The main window's tool fall-backs: a closed image leaves "No Tool", and a
// tool that does not work in the current view tab gives way to a fall-back.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/RectRegion.h"
#include "model/ZembraThread.h"
#include "workspace/ArrowTool.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/RegionBrushTool.h"
#include "workspace/ToolPalette.h"
#include "workspace/ToolPaletteButton.h"
#include "workspace/WorkspaceHooks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>

#include <memory>

namespace main_window_tools_test {

namespace {

class MainWindowToolsTest : public ShellFixture {
protected:
    OvMainWindow* openWindowWithImage()
    {
        OvMainWindow* window = makeWindow();
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString file = path(QStringLiteral("green.png"));
        image.save(file, "PNG");
        EXPECT_TRUE(window->fileHandler()->loadImage(file));
        waitUntilIdle();
        return window;
    }
    static int menuIndex(QMenu* menu, QAction* action) { return menu->actions().indexOf(action); }
};

TEST_F(MainWindowToolsTest, ClosingTheImageSelectsNoTool)
{
    OvMainWindow* window = openWindowWithImage();
    auto keep = std::make_unique<KeepExactTool>(GmModel::instance());
    ASSERT_TRUE(keep->installSlot());
    ASSERT_EQ(GmTool::currentTool(), keep.get());
    window->fileHandler()->fileCloseSlot();
    EXPECT_EQ(GmTool::currentTool(), GmTool::noTool());
}

TEST_F(MainWindowToolsTest, ToolsFallBackOutsideTheirViewTabs)
{
    OvMainWindow* window = openWindowWithImage();
    auto keep = std::make_unique<KeepExactTool>(GmModel::instance());
    struct Row {
        int tab;
        bool available;
        bool keepCurrent;
    };
    const Row rows[] = {{ImageView::Workspace, true, true}, {ImageView::Cutout, false, false},
                        {ImageView::Source, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        window->imageView()->ensureViewTab(row.tab, row.tab);
        const bool picked = window->selectToolOrFallback(keep.get());
        EXPECT_EQ(GmTool::currentTool() == keep.get(), row.keepCurrent);
        if (row.available) {
            EXPECT_TRUE(picked);
        } else {
            EXPECT_EQ(GmTool::currentTool(), GmTool::noTool());
        }
        // Asking again for what is current changes nothing.
        GmTool* current = GmTool::currentTool();
        window->selectToolOrFallback(keep.get());
        EXPECT_EQ(GmTool::currentTool(), current);
    }
    // A usable current tool stays; an unusable one gives way to No Tool.
    window->imageView()->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    ASSERT_TRUE(keep->installSlot());
    window->ensureUsableTool();
    EXPECT_EQ(GmTool::currentTool(), keep.get());
}

TEST_F(MainWindowToolsTest, SelectToolAndPatchBrushAreInTheirMenusPaletteAndView)
{
    OvMainWindow* window = openWindowWithImage();
    auto* arrow = toolOf<ArrowTool>(window);
    auto* brush = toolOf<RegionBrushTool>(window);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GmTool::selectTool(), arrow);
    EXPECT_EQ(arrow->action()->shortcut(), QKeySequence(QStringLiteral("A")));
    EXPECT_EQ(brush->action()->shortcut(), QKeySequence(QStringLiteral("U")));

    // Image menu: Preview Cut-out, a separator, then the Select Tool; Patch
    // menu: the Patch Brush after the Polygon Patch.
    QMenu* image = window->imageMenu();
    const int select = menuIndex(image, arrow->action());
    ASSERT_GE(select, 2);
    EXPECT_TRUE(image->actions().at(select - 1)->isSeparator());
    EXPECT_EQ(image->actions().at(select - 2)->text(), QStringLiteral("Preview Cut-out"));
    EXPECT_EQ(image->actions().at(select + 1)->text(), QStringLiteral("Clean Tool"));
    const QList<QAction*> patch = window->patchMenu()->actions();
    const int brushAt = patch.indexOf(brush->action());
    ASSERT_GE(brushAt, 1);
    EXPECT_EQ(patch.at(brushAt - 1)->text(), QStringLiteral("Polygon Patch"));

    // The palette: a Select Tool button, and the Patch Brush in the patches' group.
    bool selectButton = false, brushInGroup = false;
    for (ToolPaletteButton* button : window->toolPalette()->findChildren<ToolPaletteButton*>()) {
        selectButton |= button->defaultAction() == arrow->action();
        brushInGroup |= button->actions().size() == 3 && button->actions().last() == brush->action() &&
                        button->actions().first()->text() == QStringLiteral("Rectangle Patch");
    }
    EXPECT_TRUE(selectButton);
    EXPECT_TRUE(brushInGroup);

    // The canvas's context menu activates the patch under the pointer.
    auto* target = new RectRegion(GmModel::instance(), QPointF(4, 4));
    target->rectangle().dragCornerTo(QPointF(12, 12));
    GmModel::instance()->setActiveRegion(nullptr, 1);
    WorkspaceHooks::execMenu = [](QMenu*, const QPoint&) {};
    GmZoomWidget* canvas = window->imageView()->canvas();
    window->imageView()->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    const QPoint at = canvas->imageRect().topLeft() + (QPointF(8, 8) * canvas->zoom()).toPoint();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &request);
    EXPECT_EQ(GmModel::instance()->activeRegion(), target);

    // The Select Tool's zoom reaches the view (from actual pixels: the
    // fitted tiny image may already be at the largest zoom).
    window->imageView()->zoomTo100PercentSlot();
    const double before = canvas->zoom();
    emit arrow->zoomToRectSignal(ImageRectF(4, 4, 4, 4));
    EXPECT_GT(canvas->zoom(), before);
}

TEST_F(MainWindowToolsTest, PatchMenuBrushKeysAndNewPatchesGoToTheSelectTool)
{
    OvMainWindow* window = openWindowWithImage();
    GmModel* model = GmModel::instance();

    // The Patch menu: the patch tools, a separator, then the model's patch actions.
    QStringList texts;
    for (QAction* entry : window->patchMenu()->actions())
        texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(texts, QStringList({QStringLiteral("Rectangle Patch"), QStringLiteral("Polygon Patch"),
                                  QStringLiteral("Patch Brush"), QStringLiteral("-"), QStringLiteral("Delete Patch"),
                                  QStringLiteral("Erase Mask in Patch"), QStringLiteral("Protect Patch"),
                                  QStringLiteral("Auto-Fill Patch with &Keep"),
                                  QStringLiteral("Auto-Fill Patch with &Delete"),
                                  QStringLiteral("Preview Cut-out in Patch")}));
    // Delete Forced Edge is on the window only, so its shortcut works without a menu.
    QAction* deleteEdge = model->patchAction(GmModel::DeleteForcedEdgeAction);
    EXPECT_TRUE(window->actions().contains(deleteEdge));
    EXPECT_FALSE(window->patchMenu()->actions().contains(deleteEdge));

    // "]" and "[" change the size shared by all brushes; their tips name the key.
    struct Key {
        const char* text;
        const char* tip;
        int change;
    };
    BrushingTool::setBrushSize(10);
    for (const Key& key : {Key{"Increase Brush Size", "Increase Brush Size (])", +1},
                           Key{"Decrease Brush Size", "Decrease Brush Size ([)", -1}}) {
        SCOPED_TRACE(key.text);
        QAction* found = nullptr;
        for (QAction* candidate : window->actions())
            if (candidate->text() == QLatin1String(key.text))
                found = candidate;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->toolTip(), QLatin1String(key.tip));
        const int before = BrushingTool::brushSize();
        found->trigger();
        EXPECT_EQ(BrushingTool::brushSize() > before ? 1 : BrushingTool::brushSize() < before ? -1 : 0, key.change);
    }

    // Each patch tool's new patch hands over to the Select Tool.
    auto* arrow = toolOf<ArrowTool>(window);
    auto* keep = toolOf<KeepExactTool>(window);
    ASSERT_TRUE(arrow && keep);
    for (const char* patchTool : {"RegionRectTool", "RegionPolyTool", "RegionBrushTool"}) {
        SCOPED_TRACE(patchTool);
        GmTool* tool = window->toolOfClass(patchTool);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(keep->installSlot());
        emit tool->userCreatedRegion(nullptr);
        EXPECT_EQ(GmTool::currentTool(), arrow);
    }
}

}  // namespace

}  // namespace main_window_tools_test
