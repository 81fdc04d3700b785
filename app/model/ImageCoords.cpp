#include "model/ImageCoords.h"

#include "model/GmModel.h"

#include <cmath>

namespace {

double factor()
{
    return GmModel::instance()->resolution();
}

int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

}  // namespace

QPointF workspaceToImagePoint(const QPointF& working)
{
    const double f = factor();
    return QPointF(working.x() * f, working.y() * f);
}

QPointF imageToWorkspacePoint(const QPointF& image)
{
    const double inv = 1.0 / factor();
    return QPointF(image.x() * inv, image.y() * inv);
}

QRectF scaledRect(const QRectF& r, double s)
{
    const double left = r.x() * s, top = r.y() * s;
    const double right = (r.x() + r.width()) * s, bottom = (r.y() + r.height()) * s;
    return QRectF(left, top, right - left, bottom - top);
}

ImageRectF imageRectFromWorkspace(const QRectF& working)
{
    return ImageRectF(scaledRect(working, factor()));
}

QRectF workspaceRectFromImage(const QRectF& image)
{
    return scaledRect(image, 1.0 / factor());
}

QRect roundedRect(const QRectF& r)
{
    return QRect(roundHalfUp(r.x()), roundHalfUp(r.y()), roundHalfUp(r.width()), roundHalfUp(r.height()));
}
