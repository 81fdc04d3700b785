// The navigator's thumbnail: the source image scaled into the widget with a
// red box around the part the image view shows. Dragging the box scrolls
// the view; a press outside it centres the view on that point first.
// Main thread only.
#ifndef ORVANE_NAVIGATOR_H
#define ORVANE_NAVIGATOR_H

#include <QRectF>
#include <QWidget>

#include <memory>

#include "model/ImageCoords.h"

class GmModel;
class GmRegion;

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(GmModel* model, QWidget* parent = nullptr);
    ~Navigator() override;

    // Image coordinates; (0, 0, 0, 0) while the whole image is visible.
    void setViewRect(const QRectF& rect);
    QRectF viewRect() const { return viewBox_; }
    // An image rectangle on the widget, aligned outward to whole pixels.
    QRect viewRectOnWidget(const QRectF& rect) const;
    double thumbnailScale() const { return scale_; }
    QPoint thumbnailOffset() const { return QPoint(offsetX_, offsetY_); }
    const QCursor& pointingHand() const { return *pointingHand_; }
    const QCursor& openHand() const { return *openHand_; }
    const QCursor& grabbingHand() const { return *grabbingHand_; }

    QSize sizeHint() const override;

signals:
    // The new top-left of the view, as a rectangle of size (-1, -1).
    void rectChanged(const ImageRectF& rect);
    void rectCenterChanged(const QPoint& imagePoint);

public slots:
    void updateImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void repaintAll();

private:
    void hoverCursor(const QPoint& position);

    GmModel* model_;
    QRectF viewBox_;
    QRectF dragStartBox_;
    QPoint pressPosition_;
    std::unique_ptr<QCursor> pointingHand_;
    std::unique_ptr<QCursor> openHand_;
    std::unique_ptr<QCursor> grabbingHand_;
    double scale_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
};

#endif
