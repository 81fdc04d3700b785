// The main window's tool fall-backs: a closed image leaves "No Tool", and a
// tool that does not work in the current view tab gives way to a fall-back.
#include "ShellFixture.h"

#include "files/FileHandler.h"
#include "model/ZembraThread.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"

#include <QSignalSpy>

#include <memory>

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
};

TEST_F(MainWindowToolsTest, ClosingTheImageSelectsNoTool)
{
    OvMainWindow* window = openWindowWithImage();
    auto keep = std::make_unique<KeepExactTool>();
    ASSERT_TRUE(keep->installSlot());
    ASSERT_EQ(GmTool::currentTool(), keep.get());
    window->fileHandler()->fileCloseSlot();
    EXPECT_EQ(GmTool::currentTool(), GmTool::noTool());
}

TEST_F(MainWindowToolsTest, ToolsFallBackOutsideTheirViewTabs)
{
    OvMainWindow* window = openWindowWithImage();
    auto keep = std::make_unique<KeepExactTool>();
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

}  // namespace
