// The scroll area shared by the three view tabs; it holds the canvas and
// zooms about a point: a pending zoom anchor names the point of the canvas
// (as fractions of its size) that must come back to a place of the viewport
// once the canvas has its new size. Main thread only.
#ifndef ORVANE_OVWORKSPACE_H
#define ORVANE_OVWORKSPACE_H

#include <QScrollArea>

#include "model/ImageCoords.h"

class GmModel;
class GmZoomWidget;
class ImageView;

class OvWorkspace : public QScrollArea {
    Q_OBJECT
public:
    // Parentless; the view makes it its page.
    explicit OvWorkspace(GmModel* model, ImageView* view);

    GmZoomWidget* canvas() const { return canvas_; }

    // The visible part of the image in image coordinates; (0, 0, 0, 0) when
    // the whole image is visible.
    QRectF displayedRect() const;
    // Zooms about the pending anchor, or about the viewport's centre.
    void zoomBy(double factor, bool absolute);
    void applyZoomAnchor();
    // Zooms so that rect fills the viewport; a point zooms in by 1.25 and
    // stays where it is on the screen. Ignored while an anchor is pending.
    void zoomToRect(const ImageRectF& rect);
    // A rectangle of negative size only names a top-left corner to scroll to.
    void moveViewportTo(const ImageRectF& rect);
    // As moveViewportTo, but a rectangle under 5 screen pixels zooms in by 1.25 instead.
    void minCheckedMoveViewportTo(const ImageRectF& rect);
    void centreOn(const QPoint& imagePoint);
    void panBy(int dx, int dy);

    bool hasPendingAnchor() const { return fx_ != -1; }

public slots:
    // Shows the brush outline in the middle of the visible area.
    void showBrushBeingChangedBySlider();

signals:
    void sayDisplayedRectChanged(const QRectF& rect, qreal zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void emitDisplayedRect();

    GmModel* model_;
    ImageView* view_;
    GmZoomWidget* canvas_;
    double fx_ = -1;
    double fy_ = -1;
    double ox_ = 0;
    double oy_ = 0;
};

#endif
