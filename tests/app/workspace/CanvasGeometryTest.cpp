// The canvas and workspace geometry: zoom steps and cap, fitting, the image
// rectangle and the widget-to-image mapping, visible rectangle, zoom anchor,
// scrolling, dirty and brush-cursor squares, the wash.
#include "workspace/BrushingTool.h"
#include "workspace/GmTool.h"

#include "WorkspaceFixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Both fixture-based sizes and scroll positions below assume a viewport of 400 by 300 pixels,
// which each test asks for itself.
class CanvasGeometryTest : public ViewFixture {};

// Each row installs its own image, applies at most one zoom action and checks the result. Zoom is
// capped at 16, and a zero or negative argument leaves it as it was.
TEST_F(CanvasGeometryTest, ZoomFitAndMapping)
{
    enum Action { None, ZoomRelative, ZoomAbsolute, ZoomIn, ZoomOut, FitTo };
    // An image smaller than the viewport is centred: 100 by 50 at zoom 1 starts at ((400 - 100) /
    // 2, (300 - 50) / 2) = (150, 125). A larger one starts at the origin. The zoom steps multiply
    // or divide by 1.25, so 2 becomes 2.5 or 1.6. Fitting takes the smaller ratio: 200 by 100 into
    // 1000 by 1000 gives min(5, 10) = 5.
    const struct {
        const char* what;
        QSize image;
        double startZoom;
        Action action;
        double arg;
        QSizeF fitSize;
        double zoom;
        // An empty rectangle skips the point mapping below as well, so rows that only test zoom
        // leave all three fields blank.
        QRect imageRect;  // empty: not checked
        QPoint widgetPoint;
        QPointF imagePoint;
    } rows[] = {
        {"small image centred", {100, 50}, 1, None, 0, {}, 1, {150, 125, 100, 50}, {150, 125}, {0, 0}},
        {"mapping inside", {100, 50}, 1, None, 0, {}, 1, {150, 125, 100, 50}, {199, 174}, {49, 49}},
        {"relative zoom capped", {100, 50}, 10, ZoomRelative, 2, {}, 16, {}, {}, {}},
        {"absolute zoom capped", {100, 50}, 1, ZoomAbsolute, 40, {}, 16, {}, {}, {}},
        {"zero keeps the zoom", {100, 50}, 3, ZoomAbsolute, 0, {}, 3, {}, {}, {}},
        {"negative keeps the zoom", {100, 50}, 3, ZoomRelative, -2, {}, 3, {}, {}, {}},
        {"zoom in step", {100, 50}, 2, ZoomIn, 0, {}, 2.5, {}, {}, {}},
        {"zoom out step", {100, 50}, 2, ZoomOut, 0, {}, 1.6, {}, {}, {}},
        {"zoom in at the cap", {100, 50}, 16, ZoomIn, 0, {}, 16, {}, {}, {}},
        {"fit enlarges", {200, 100}, 1, FitTo, 0, {1000, 1000}, 5, {}, {}, {}},
        {"fit shrinks", {8000, 100}, 1, FitTo, 0, {1000, 1000}, 0.125, {}, {}, {}},
        {"fit is capped", {10, 10}, 1, FitTo, 0, {1000, 1000}, 16, {}, {}, {}},
        {"large image at origin", {1000, 800}, 1, None, 0, {}, 1, {0, 0, 1000, 800}, {10, 20}, {10, 20}},
        {"zoom 2 mapping", {1000, 800}, 2, None, 0, {}, 2, {0, 0, 2000, 1600}, {10, 21}, {5, 10.5}},
        {"zoom 2 small image", {100, 50}, 2, None, 0, {}, 2, {100, 100, 200, 100}, {300, 200}, {100, 50}},
    };
    showWithViewport(QSize(400, 300));
    ASSERT_EQ(view_->workspace()->viewport()->size(), QSize(400, 300));
    for (const auto& row : rows) {
        installTestImage(row.image.width(), row.image.height());
        // The starting zoom is set before the spy exists, so the spy counts only the signal of the
        // row's own action.
        canvas()->setZoom(row.startZoom, true);
        QSignalSpy zoomed(canvas(), &GmZoomWidget::zoomChanged);
        switch (row.action) {
        case None:
            break;
        case ZoomRelative:
            canvas()->setZoom(row.arg, false);
            break;
        case ZoomAbsolute:
            canvas()->setZoom(row.arg, true);
            break;
        case ZoomIn:
            view_->zoomInSlot();
            break;
        case ZoomOut:
            view_->zoomOutSlot();
            break;
        case FitTo:
            canvas()->fitToSize(row.fitSize);
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(canvas()->zoom(), row.zoom) << row.what;
        if (row.action != None) {
            // Emitted also when the zoom did not change.
            EXPECT_EQ(zoomed.count(), 1) << row.what;
        }
        if (!row.imageRect.isEmpty()) {
            // The mapping subtracts the image's corner and then divides by the zoom: in the last
            // row (300, 200) minus (100, 100), over 2, is (100, 50).
            EXPECT_EQ(canvas()->imageRect(), row.imageRect) << row.what;
            EXPECT_EQ(canvas()->imagePointAt(row.widgetPoint), row.imagePoint) << row.what;
        }
    }
}

TEST_F(CanvasGeometryTest, VisibleRectangleAnchorAndScrolling)
{
    showWithViewport(QSize(400, 300));
    OvWorkspace* ws = view_->workspace();
    QScrollBar* h = ws->horizontalScrollBar();
    QScrollBar* v = ws->verticalScrollBar();
    // Zooming may leave layout work queued, so events are run before anyone reads sizes or scroll
    // ranges.
    const auto at = [&](int w, int hgt, double zoom) {
        installTestImage(w, hgt);
        canvas()->setZoom(zoom, true);
        QCoreApplication::processEvents();
    };

    at(500, 500, 2);
    ASSERT_EQ(canvas()->size(), QSize(1000, 1000));
    h->setValue(300);
    v->setValue(350);
    // The displayed rectangle is in image coordinates: the scroll position (300, 350) and the 400
    // by 300 viewport are divided by the zoom of 2.
    EXPECT_EQ(ws->displayedRect(), QRectF(150, 175, 200, 150));

    // Zooming in keeps the viewport's centre point in the middle.
    at(1000, 800, 1);
    h->setValue(0);
    ASSERT_EQ(h->pageStep(), 400);
    // The scroll range is the canvas width less one page: 1000 - 400 = 600.
    ASSERT_EQ(h->maximum(), 600);
    ws->zoomBy(1.25, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas()->width(), 1250);
    // The centre starts at image x = 200. At zoom 1.25 that point lies at 250, and 250 less half
    // the viewport, 200, leaves a scroll value of 50.
    EXPECT_EQ(h->value(), 50);
    // The anchor has to be used up once events have run; a leftover one could move the view again
    // at a later resize.
    EXPECT_FALSE(ws->hasPendingAnchor());

    // A rectangle of negative size names a corner to scroll to.
    at(500, 500, 2);
    ws->moveViewportTo(ImageRectF(10.4, 20.6, -1, -1));
    // The corner is scaled by the zoom and then rounded: 10.4 * 2 = 20.8 gives 21, and 20.6 * 2 =
    // 41.2 gives 41.
    EXPECT_EQ(QPoint(h->value(), v->value()), QPoint(21, 41));

    // Under 5 screen pixels: zoom in about the centre instead.
    at(1000, 800, 1);
    // At zoom 1 the 2 by 2 rectangle covers only 2 screen pixels, so it counts as too small and
    // one 1.25 step is taken.
    ws->minCheckedMoveViewportTo(ImageRectF(100, 100, 2, 2));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 1.25);
    at(1000, 800, 1);
    // This one is large enough to be fitted: min(400 / 100, 300 / 50) = 4.
    ws->minCheckedMoveViewportTo(ImageRectF(300, 200, 100, 50));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas()->zoom(), 4);
    // The rectangle's centre (350, 225) comes to the viewport's centre.
    EXPECT_EQ(QPoint(h->value(), v->value()), QPoint(350 * 4 - 200, 225 * 4 - 150));

    // The whole image visible.
    at(100, 50, 1);
    // An empty rectangle stands for "everything is visible", so callers must not read it as an
    // empty view.
    EXPECT_EQ(ws->displayedRect(), QRectF(0, 0, 0, 0));
}

TEST_F(CanvasGeometryTest, RepaintSquares)
{
    showWithViewport(QSize(400, 300));
    installTestImage(1000, 800);
    canvas()->setZoom(2, true);
    QCoreApplication::processEvents();
    // Expected squares are written relative to the image's corner, so they hold wherever the image
    // sits on the canvas.
    const QPoint origin = canvas()->imageRect().topLeft();
    // At zoom 2 the pixel at (10, 10) covers (20, 20) to (22, 22). An outline widens that by 5 on
    // each side, a shape by 2. Image content is not widened, only rounded outwards: 20.4 to 22.4
    // becomes 20 to 23, hence a width of 3.
    EXPECT_EQ(canvas()->dirtyWidgetRect(QRectF(10, 10, 1, 1), DirtyOutline), QRect(15, 15, 12, 12).translated(origin));
    EXPECT_EQ(canvas()->dirtyWidgetRect(QRectF(10, 10, 1, 1), DirtyShape), QRect(18, 18, 6, 6).translated(origin));
    EXPECT_EQ(canvas()->dirtyWidgetRect(QRectF(10.2, 10, 1, 1), DirtyImageContent),
              QRect(20, 20, 3, 2).translated(origin));

    // Brush size 4: at scale 1 the square keeps the 8-pixel minimum; at scale
    // 6 it reaches two workspace pixels.
    BrushingTool::setBrushSize(4);
    view_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    canvas()->setZoom(1, true);
    QCoreApplication::processEvents();
    canvas()->setLocalCursorPosition(QPoint(50, 50));
    // The square is centred on the cursor: 50 - 10 = 40, with a side of 20.
    EXPECT_EQ(canvas()->brushCursorSquare(), QRect(40, 40, 20, 20).translated(canvas()->imageRect().topLeft()));
    // The factor is set while no image is open, so no session is restarted.
    removeTestImage();
    GmModel::instance()->setResolution(2);
    installTestImage(1000, 800);
    canvas()->setZoom(3, true);
    QCoreApplication::processEvents();
    canvas()->setLocalCursorPosition(QPoint(60, 60));
    // The effective scale is the resolution factor times the zoom, 2 * 3.
    EXPECT_DOUBLE_EQ(canvas()->effectiveScale(), 6);
    // Again centred on the cursor: 60 - 19 = 41, with a side of 38.
    EXPECT_EQ(canvas()->brushCursorSquare(), QRect(41, 41, 38, 38).translated(canvas()->imageRect().topLeft()));
    // The brush size is static and outlives the test, so the 4 must not stay behind.
    BrushingTool::setBrushSize(10);
}

TEST_F(CanvasGeometryTest, ScrollingTellsTheVisibleRectangle)
{
    showWithViewport(QSize(400, 300));
    installTestImage(500, 500);
    canvas()->setZoom(2, true);
    QCoreApplication::processEvents();
    QList<QRectF> told;
    // The scope object is the connection's context. It is declared after the list, so it goes
    // first and the lambda cannot write to a dead list.
    QObject scope;
    QObject::connect(view_, &ImageView::sayViewportRectChanged, &scope,
                     [&told](const GRectF& r, qreal zoom) { told << QRectF(r.topLeft() * zoom, r.size() * zoom); });
    view_->workspace()->horizontalScrollBar()->setValue(300);
    view_->workspace()->verticalScrollBar()->setValue(350);
    ASSERT_FALSE(told.isEmpty());
    // Each scroll bar may report on its own, so only the last rectangle has both new positions.
    EXPECT_EQ(told.last(), QRectF(300, 350, 400, 300));
    // Centring on an image point puts it in the middle of the viewport.
    view_->centreViewportOnSlot(QPoint(100, 200));
    // Image point (100, 200) lies at canvas (200, 400) at zoom 2; half the viewport, (200, 150),
    // is taken off.
    EXPECT_EQ(view_->workspace()->horizontalScrollBar()->value(), 200 - 200);
    EXPECT_EQ(view_->workspace()->verticalScrollBar()->value(), 400 - 150);
    // The pan offset is in screen pixels and is added to the scroll values: 0 + 15 and 250 - 20.
    view_->panImageViewportSlot(QPoint(15, -20));
    EXPECT_EQ(view_->workspace()->horizontalScrollBar()->value(), 15);
    EXPECT_EQ(view_->workspace()->verticalScrollBar()->value(), 230);
}

TEST(CanvasWashTest, BrightnessRunsDownAndUpAgain)
{
    // The brightness counter is static, so it is reset before the run and again afterwards to keep
    // tests independent of their order.
    GmZoomWidget::resetWash();
    QList<int> seen;
    for (int i = 0; i < 21; ++i)
        seen.append(GmZoomWidget::nextWashBrightness());
    QList<int> expected;
    // From 255 down to 0 in steps of 15 makes 18 values; the remaining three of the 21 are on the
    // way up.
    for (int v = 255; v >= 0; v -= 15)
        expected.append(v);
    // Zero comes twice in a row at the turning point, once as the end of the fall and once as the
    // start of the rise.
    expected << 0 << 15 << 30;
    EXPECT_EQ(seen, expected);
    GmZoomWidget::resetWash();
}

}  // namespace
