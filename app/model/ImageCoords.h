// Image coordinates (full-resolution source pixels) and their conversion to
// working coordinates (image coordinates divided by the model's working
// resolution factor, which the caller passes). Nothing here clamps to the
// image.
#ifndef ORVANE_IMAGECOORDS_H
#define ORVANE_IMAGECOORDS_H

#include <QPointF>
#include <QRect>
#include <QRectF>

using ImagePointF = QPointF;

// A rectangle in image coordinates; default-constructed it is (0, 0, -1, -1),
// which marks "no rectangle".
class ImageRectF : public QRectF {
public:
    ImageRectF() : QRectF(0, 0, -1, -1) {}
    ImageRectF(const QRectF& r) : QRectF(r) {}
    ImageRectF(qreal x, qreal y, qreal w, qreal h) : QRectF(x, y, w, h) {}
};

QPointF workspaceToImagePoint(const QPointF& working, double factor);
QPointF imageToWorkspacePoint(const QPointF& image, double factor);
ImageRectF imageRectFromWorkspace(const QRectF& working, double factor);
QRectF workspaceRectFromImage(const QRectF& image, double factor);

// Corners multiplied by s; width and height are the differences of the
// scaled corners, so the right and bottom edges land exactly.
QRectF scaledRect(const QRectF& r, double s);

// Each of x, y, width and height rounded on its own, halves up.
QRect roundedRect(const QRectF& r);

#endif
