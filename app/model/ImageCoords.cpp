/*
 * Converts points and rectangles between working and image coordinates by multiplying with the
 * factor or its reciprocal, so the factor must not be zero.
 */
#include "model/ImageCoords.h"

#include <cmath>

namespace {

int roundHalfUp(double v)
{
    // Halves go up on both sides of zero: -2.5 gives -2, where std::round would give -3.
    return int(std::floor(v + 0.5));
}

}  // namespace

QPointF workspaceToImagePoint(const QPointF& working, double factor)
{
    return QPointF(working.x() * factor, working.y() * factor);
}

QPointF imageToWorkspacePoint(const QPointF& image, double factor)
{
    const double inv = 1.0 / factor;
    return QPointF(image.x() * inv, image.y() * inv);
}

QRectF scaledRect(const QRectF& r, double s)
{
    const double left = r.x() * s, top = r.y() * s;
    const double right = (r.x() + r.width()) * s, bottom = (r.y() + r.height()) * s;
    return QRectF(left, top, right - left, bottom - top);
}

ImageRectF imageRectFromWorkspace(const QRectF& working, double factor)
{
    return ImageRectF(scaledRect(working, factor));
}

QRectF workspaceRectFromImage(const QRectF& image, double factor)
{
    return scaledRect(image, 1.0 / factor);
}

QRect roundedRect(const QRectF& r)
{
    // The right edge can shift: x 0.5 and width 1.5 become 1 and 2, ending at 3 instead of 2.
    return QRect(roundHalfUp(r.x()), roundHalfUp(r.y()), roundHalfUp(r.width()), roundHalfUp(r.height()));
}
