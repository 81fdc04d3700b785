// The pipette picks one working pixel's colour (black in the margins) and
// returns to the tool the user came from; the preview tool needs an analysis
// with Keep or Delete pixels, and Escape first removes its rectangle.
#include "WorkspaceFixture.h"

#include "workspace/NoTool.h"
#include "workspace/PipetteTool.h"
#include "workspace/TestRenderTool.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {
// Sends mouse presses straight to a pipette, and starts and drops preview rectangles by direct
// calls, then reads the outcome from the model and the current tool. The pick helper catches the
// colour that a press reports through the tool's signal. Order matters for picking: the source
// image is set first, then the drawing tool is installed, then the pipettes, because the tool to
// return to is the one that was current before them.
class PickAndPreviewToolsTest : public ViewFixture {};

// The connection lasts for this one press, since the lambda writes to a local variable. If no
// signal comes, the returned colour stays invalid and equals none of the expected ones.
QColor pick(PipetteTool& pipette, const QPointF& p)
{
    QColor picked;
    auto connection = QObject::connect(&pipette, &PipetteTool::pipetteToolColourSelected,
                                       [&picked](const QColor& c) { picked = c; });
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    pipette.mousePress(&press, ImagePointF(p));
    QObject::disconnect(connection);
    return picked;
}
}

TEST_F(PickAndPreviewToolsTest, PipettePicksAndReturnsToThePreviousTool)
{
    QImage image(20, 10, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(5, 5, QColor(250, 0, 0));
    GmModel::instance()->setSourceImage(new OvSourceImage(image, QStringLiteral("picked")));
    NoTool drawing(GmModel::instance(), nullptr);
    ASSERT_TRUE(drawing.installSlot());
    PipetteTool foreground(GmModel::instance(), QStringLiteral("Foreground Picker"), QStringLiteral("fg"));
    PipetteTool background(GmModel::instance(), QStringLiteral("Background Picker"), QStringLiteral("bg"));
    QSignalSpy selected(&foreground, &PipetteTool::pipetteToolSelected);
    ASSERT_TRUE(foreground.installSlot());
    ASSERT_TRUE(background.installSlot());
    EXPECT_EQ(background.returnTool(), &drawing) << "never back to another pipette";

    // The image is 20 by 10, so (5.5, 5.5) falls in the red pixel at (5, 5), while x = -3 and x =
    // 25 lie beyond its left and right edges and give black.
    const struct {
        QPointF point;
        QColor colour;
    } rows[] = {{{5.5, 5.5}, QColor(250, 0, 0)}, {{1, 1}, QColor(10, 200, 30)}, {{-3, 4}, Qt::black},
                {{25, 4}, Qt::black}};
    for (const auto& row : rows) {
        // Each pick makes the drawing tool current again, so the pipette must be installed anew
        // before the next press.
        ASSERT_TRUE(background.installSlot());
        EXPECT_EQ(pick(background, row.point), row.colour) << row.point.x();
        EXPECT_EQ(GmTool::currentTool(), &drawing);
    }
    EXPECT_GE(selected.count(), 2);
    saveScreenshot(background.cursor().bitmap(Qt::ReturnByValue).toImage(), QStringLiteral("cursor_pipette.png"));
}

TEST_F(PickAndPreviewToolsTest, PreviewNeedsAnAnalysisAndEscapeRemovesItsRectangleFirst)
{
    installTestImage(40, 30);
    TestRenderTool preview(GmModel::instance(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(preview.isUsable()) << "no analysis";
    EXPECT_EQ(preview.cursor().shape(), Qt::CrossCursor);

    GmModel* model = GmModel::instance();
    NoTool fallback(GmModel::instance(), nullptr);
    preview.beginRectangle(ImagePointF(QPointF(2, 2)));
    ASSERT_NE(model->previewRect(), nullptr);
    preview.cancel();
    EXPECT_EQ(model->previewRect(), nullptr);
    preview.beginRectangle(ImagePointF(QPointF(2, 2)));
    preview.deactivate(nullptr);
    EXPECT_EQ(model->previewRect(), nullptr) << "leaving the tool removes the rectangle";
}
