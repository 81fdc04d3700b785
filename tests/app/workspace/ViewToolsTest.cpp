// The Hand and Zoom tools: screen-pixel panning, click and Alt-click zoom
// steps, the dragged zoom box, the unavailable cursor and the take-over of
// the previous tool's drawing.
#include "ToolEvents.h"
#include "WorkspaceFixture.h"

#include "model/Shape.h"
#include "workspace/NoTool.h"
#include "workspace/PanTool.h"
#include "workspace/ZoomTool.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {
class ViewToolsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Comes after the base SetUp, so the view already exists when the image reaches the model.
        installTestImage(200, 100);
    }
    // The point p is in image coordinates and global in screen pixels. They are passed separately,
    // so a test can let them disagree and show which one a tool uses.
    template <class Tool>
    void send(Tool& tool, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF& p,
              const QPoint& global = QPoint(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendToTool(tool, type, button, buttons, p, global, modifiers);
    }
};

void saveCursor(const QCursor& cursor, const QString& name)
{
    saveScreenshot(cursor.bitmap(Qt::ReturnByValue).toImage(), name);
}
}

TEST_F(ViewToolsTest, HandDragPansByScreenPixels)
{
    PanTool pan(GmModel::instance(), nullptr, nullptr, nullptr);
    // 7 is 1 + 2 + 4, the values of the Source, Workspace and Cutout tabs.
    EXPECT_EQ(pan.viewTabs(), 7);
    EXPECT_FALSE(pan.clearsPreviewOnPress());
    QList<QPoint> pans;
    QObject::connect(&pan, &PanTool::tellPan, [&pans](const QPoint& d) { pans.append(d); });
    // Each pan is the previous screen position minus the new one: (100, 100) to (90, 95) gives
    // (10, 5). The move without a held button is ignored and leaves the reference point alone, so
    // the release at (85, 95) still counts from (90, 95) and gives (5, 0). The image points don't
    // fit these steps on purpose: while panning, the image slides under the pointer, so image
    // coordinates would be no steady measure.
    send(pan, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10}, {100, 100});
    EXPECT_TRUE(pan.isGrabbing());
    send(pan, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {12, 10}, {90, 95});
    send(pan, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {12, 10}, {50, 50});
    send(pan, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {12, 10}, {85, 95});
    EXPECT_EQ(pans, (QList<QPoint>{{10, 5}, {5, 0}}));
    EXPECT_FALSE(pan.isGrabbing());
    saveCursor(pan.cursor(), QStringLiteral("cursor_hand.png"));
    // A cursor made from a standard shape has no bitmap, so this shows that the tool draws its
    // own.
    EXPECT_FALSE(pan.cursor().bitmap(Qt::ReturnByValue).isNull());
}

TEST_F(ViewToolsTest, ZoomClicksAltClicksAndTheDraggedBox)
{
    ZoomTool zoom(GmModel::instance(), nullptr, nullptr, nullptr);
    QSignalSpy in(&zoom, &ZoomTool::zoomInSignal);
    QSignalSpy out(&zoom, &ZoomTool::zoomOutSignal);
    QList<QRectF> boxes;
    QObject::connect(&zoom, &ZoomTool::zoomToRectSignal, [&boxes](const ImageRectF& r) { boxes.append(r); });

    // Press and release at one point with no move between them count as a click, which gives a
    // zoom step and no box.
    send(zoom, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 20});
    send(zoom, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 20});
    EXPECT_EQ(in.count(), 1);

    send(zoom, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 20}, {}, Qt::AltModifier);
    // Checked between press and release: the Alt modifier of the press alone is enough to turn the
    // cursor to zoom-out.
    EXPECT_TRUE(zoom.showsZoomOut());
    send(zoom, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 20}, {}, Qt::AltModifier);
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(in.count(), 1);
    saveCursor(zoom.cursor(), QStringLiteral("cursor_zoom_out.png"));

    // The box runs from the press at (10, 10) to the release at (60, 50), hence 50 by 40. Ending
    // it at the last move, (50, 40), would give 40 by 30.
    send(zoom, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    send(zoom, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {30, 20});
    ASSERT_NE(GmModel::instance()->zoomRect(), nullptr) << "the first move begins the box";
    send(zoom, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {50, 40});
    // Alt while the box is dragged changes nothing.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    zoom.keyEvent(&alt);
    EXPECT_TRUE(zoom.showsZoomIn());
    send(zoom, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {60, 50});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), QRectF(10, 10, 50, 40));
    EXPECT_EQ(GmModel::instance()->zoomRect(), nullptr) << "the box disappears after the release";
    // Still the one step from the first click: the release that ends a box must not count as a
    // click too.
    EXPECT_EQ(in.count(), 1);
    saveCursor(zoom.cursor(), QStringLiteral("cursor_zoom_in.png"));
}

TEST_F(ViewToolsTest, AtTheZoomLimitTheCursorIsUnavailableAndClicksDoNothing)
{
    ZoomTool zoom(GmModel::instance(), nullptr, nullptr, nullptr);
    QSignalSpy in(&zoom, &ZoomTool::zoomInSignal);
    // The slot tells the tool that no further step in is possible. Cursor and clicks both follow
    // it, and enabling it again below brings the zoom-in cursor back without a mouse event.
    zoom.zoomInEnabledSlot(false);
    EXPECT_TRUE(zoom.showsUnavailable());
    send(zoom, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 20});
    send(zoom, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {20, 20});
    EXPECT_EQ(in.count(), 0);
    saveCursor(zoom.cursor(), QStringLiteral("cursor_zoom_unavailable.png"));
    zoom.zoomInEnabledSlot(true);
    EXPECT_TRUE(zoom.showsZoomIn());
    // Alt pressed while the pointer rests changes the cursor at once.
    // (A key event of a modifier key carries the state before it.)
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    zoom.keyEvent(&alt);
    EXPECT_TRUE(zoom.showsZoomOut());
    // The release still carries AltModifier although Alt is going up, so a tool that looked only
    // at the modifiers would keep the zoom-out cursor here.
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    zoom.keyEvent(&altUp);
    EXPECT_TRUE(zoom.showsZoomIn());
}

TEST_F(ViewToolsTest, PanAndZoomTakeOverTheToolTheUserDrewWith)
{
    PanTool pan(GmModel::instance(), nullptr, nullptr, nullptr);
    ZoomTool zoom(GmModel::instance(), nullptr, nullptr, nullptr);
    // Takes the part of the drawing tool; the checks only compare its address.
    NoTool drawing(GmModel::instance(), nullptr);
    pan.activate(&drawing);
    EXPECT_EQ(pan.previousTool(), &drawing);
    // Zoom is handed the pan tool but must take over that tool's own previous tool. If it kept the
    // pan tool instead, leaving zoom would lead back to panning and the drawing tool would be
    // lost.
    zoom.activate(&pan);
    EXPECT_EQ(zoom.previousTool(), &drawing) << "a zoom after a pan returns to the drawing tool";
}
