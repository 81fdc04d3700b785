// The zoomable canvas shared by the three view tabs. It draws the document
// in the display mode of the current tab (source, workspace with masks and
// overlays, cut-out), maps widget positions to image coordinates and hands
// mouse events to the current tool, draws the brush outline itself for the
// brush tools, and repaints only what the model reports dirty.
//
// Coordinates: widget (canvas pixels); image (full-resolution source pixels,
// (widget point - image rectangle's top-left) / zoom); workspace (image / the
// working-resolution factor). Main thread only.
//
// Its methods: GmZoomWidget.cpp, GmZoomWidgetInput.cpp, GmZoomWidgetPaint.cpp, GmZoomWidgetCursor.cpp.
#ifndef ORVANE_GMZOOMWIDGET_H
#define ORVANE_GMZOOMWIDGET_H

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/ImageCoords.h"
#include "workspace/ImageView.h"

class ArrowTarget;
class GmTool;
class OvSourceImage;
class QAction;

class GmZoomWidget : public QWidget {
    Q_OBJECT
public:
    enum DisplayMode { NoDisplay = -1, SourceMode = 0, WorkspaceMode = 1, CutoutMode = 2 };
    static constexpr double maxZoom = 16.0;

    explicit GmZoomWidget(GmModel* model);
    ~GmZoomWidget() override;

    // Zoom := factor (absolute) or zoom × factor, capped at 16; a result that
    // is not positive keeps the zoom. Emits zoomChanged in every case.
    void setZoom(double factor, bool absolute);
    // The whole image into size, keeping its aspect ratio (1.0 without image).
    void fitToSize(const QSizeF& size);
    // fitToSize with 85 % of the parent's size.
    void fitToParent();
    // The viewport got a new size: an image still at the zoom it was fitted
    // with on arrival is fitted again, as the first sizes a window gets
    // (before a window manager maximizes it) are not the ones it keeps.
    // Any other zoom, a fit the user asked for, and the scale the user
    // started working at (a press on the canvas) stay.
    void viewportResized();
    bool keepsArrivalFit() const { return arrivalFit_; }
    QSize zoomedImageSize() const;
    void layoutImageRect();
    void resizeToHint();
    // Relative to the image rectangle's top-left, in widget pixels.
    QPoint cursorPosition() const;
    void setLocalCursorPosition(const QPoint& p);
    // Screen pixels per workspace pixel in workspace mode, per image pixel otherwise.
    double effectiveScale() const;
    void updateCursor();
    void clearPatchPreview();

    double zoom() const { return zoom_; }
    const QRect& imageRect() const { return imageRect_; }
    int displayMode() const { return displayMode_; }
    const QRect& brushCursorRect() const { return brushCursorRect_; }
    bool isCursorPositionValid() const { return cursorValid_; }
    const QRegion& previewRegion() const { return previewRegion_; }
    const GmRegion* previewPatch() const { return previewPatch_; }
    QSize sizeHint() const override;

    // The image point under a widget point.
    ImagePointF imagePointAt(const QPoint& widgetPoint) const;
    // The widget area that a dirty rectangle in image coordinates repaints.
    QRect dirtyWidgetRect(const QRectF& imageRect, int hint) const;
    // The widget area the brush outline covers at the cursor position.
    QRect brushCursorSquare() const;

    // The process-wide "wash" action (Shift+F6), made by the first paint.
    static QAction* washAction();
    // The wash brightness of the next paint; moves the process-wide state.
    static int nextWashBrightness();
    static void resetWash();
    // Forgets the last pen pressure seen (tablet events).
    static void resetPressure();

public slots:
    void imageChangedSlot();
    void rectDirtySlot(const ImageRectF& rect, DirtyHint hint, PatchPreviewWanted previewWanted);
    void toolChangedSlot(const GmTool* tool);
    void cursorChangedSlot(const QCursor* cursor);
    void viewTabChangedSlot(ImageView::ViewTab tab);
    void patchPreviewAvailableSlot(const GmRegion* patch);

signals:
    void activateArrowTargetAt(const ImagePointF& p);
    void zoomChanged(double zoom);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What one paint event draws with (built per paint).
    struct PaintContext {
        QPainter painter;
        OvSourceImage* source = nullptr;
        QTransform imageToWidget;
        QTransform widgetToImage;
        QTransform workspaceToWidget;
        QRectF exposed;    // the event's rectangle in image coordinates
        QRectF paintRect;  // the same within the image
        double factor = 1;
    };

    // One screen pixel wide at any zoom.
    static QPen cosmeticPen(const QColor& colour);
    void dispatchMouse(QMouseEvent* event);
    QRect alignedWidgetSquare(const QRectF& workspaceSquare, double scale) const;
    bool brushCursorShown() const;
    void paintImage(PaintContext& c);
    void paintStatusOverlay(PaintContext& c);
    void paintHighlight(PaintContext& c);
    void paintObjectEdges(PaintContext& c);
    void paintPatchPreview(PaintContext& c);
    void paintTargets(PaintContext& c);
    void paintPendingStrokes(PaintContext& c);
    void paintBrushCursor(PaintContext& c);
    void paintCrosshair(QPainter& p, const QPointF& centre, double u, const QColor& colour);
    void paintPatchMarker(QPainter& p, const QPointF& centre, double u, const QColor& colour);
    void paintFootprint(PaintContext& c, const QPointF& centre, double diameter, const QColor& colour);
    void paintRubberBand(PaintContext& c);
    void paintPreviewRect(PaintContext& c);
    void paintCutoutPart(PaintContext& c, const QRectF& r);
    void drawWorkingImage(PaintContext& c, const QImage& image);
    void paintWash(PaintContext& c, QPaintEvent* event);
    void patchMenu(const QPoint& globalPos);
    void forcedEdgeMenu(const QPoint& globalPos);
    void imageMenu(const QPoint& globalPos);

    GmModel* model_;
    double zoom_ = 1.0;
    QRect imageRect_{0, 0, -1, -1};
    QPoint cursorPos_;
    bool cursorValid_ = false;
    bool cursorGlobal_ = false;
    QRect brushCursorRect_{0, 0, -1, -1};
    int displayMode_ = NoDisplay;
    QRegion previewRegion_;
    QPointer<GmRegion> previewPatch_;
    bool fitOnShow_ = true;
    // Set by the fit of an arriving image, cleared by every other zoom.
    bool arrivalFit_ = false;
    bool fittingOnArrival_ = false;
    // The brush footprint's scratch, kept between paints; grown with headroom
    // only when a larger brush needs it.
    QImage footprint_;
};

#endif
