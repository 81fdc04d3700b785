/*
 * Checks a saved document map piece by piece and names the first thing that is wrong. The problem
 * functions return an empty string for a sound value and a short reason otherwise, so callers stop
 * at the first non-empty answer. problem() first settles the resolution and the full image size,
 * since the working size derived from them is what the status image and the strokes are measured
 * against. Options and targets follow, and the restored images are handed over only at the very
 * end.
 */
#include "model/DocumentMapCheck.h"

#include <QBitmap>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <cmath>
#include <memory>

#include "model/OvSourceImage.h"
#include "model/StreamTypes.h"

namespace {

// Shapes live in image coordinates; anything beyond this is damage, and
// would overflow the integer conversions of the masks.
const double CoordinateLimit = 1e7;

bool sane(double v)
{
    // isfinite refuses NaN and infinity; the limit itself still passes, on either side of zero.
    return std::isfinite(v) && std::fabs(v) <= CoordinateLimit;
}

bool sane(const QPointF& p)
{
    return sane(p.x()) && sane(p.y());
}

bool sane(const QRectF& r)
{
    // Width and height need their own test: corners at -9e6 and 9e6 are each within the limit, but
    // the width of 1.8e7 is not.
    return sane(r.topLeft()) && sane(r.bottomRight()) && sane(r.width()) && sane(r.height());
}

bool isType(const QVariant& v, int type)
{
    // Compares the exact type without converting. A missing value has no type, so it fails, which
    // makes a key required wherever this is used directly.
    return v.userType() == type;
}

// A missing value passes; a present one must have the type.
bool absentOrType(const QVariantMap& m, const char* key, int type)
{
    const auto it = m.constFind(QLatin1String(key));
    return it == m.constEnd() || isType(*it, type);
}

bool absentOrInt(const QVariantMap& m, const char* key)
{
    const auto it = m.constFind(QLatin1String(key));
    bool ok = true;
    if (it != m.constEnd())
        it->toInt(&ok);
    return ok;
}

bool absentOrBool(const QVariantMap& m, const char* key)
{
    const auto it = m.constFind(QLatin1String(key));
    // Only the type is asked, not the content, so a text value passes whatever it says.
    return it == m.constEnd() || it->canConvert<bool>();
}

QString polygonProblem(const QVariant& value)
{
    if (!isType(value, QMetaType::QVariantMap))
        return QStringLiteral("polygon is not a map");
    const QVariantMap m = value.toMap();
    const QVariant points = m.value(QStringLiteral("qpoly_"));
    if (!isType(points, QMetaType::QPolygonF))
        return QStringLiteral("polygon without points");
    const QPolygonF poly = points.value<QPolygonF>();
    // One point is enough to pass; no smallest corner count is enforced.
    if (poly.isEmpty())
        return QStringLiteral("empty polygon");
    for (const QPointF& p : poly)
        if (!sane(p))
            return QStringLiteral("polygon point out of range");
    if (!absentOrInt(m, "openness_"))
        return QStringLiteral("polygon openness");
    return QString();
}

QString rectangleProblem(const QVariant& value)
{
    if (!isType(value, QMetaType::QVariantMap))
        return QStringLiteral("rectangle is not a map");
    const QVariantMap m = value.toMap();
    const QVariant rect = m.value(QStringLiteral("rect_"));
    if (!isType(rect, QMetaType::QRectF) || !sane(rect.toRectF()))
        return QStringLiteral("rectangle without a sound rect_");
    // A missing corner reads as (0, 0), which is in range, so it passes both tests.
    if (!absentOrType(m, "corner1_", QMetaType::QPointF) || !sane(m.value(QStringLiteral("corner1_")).toPointF()))
        return QStringLiteral("rectangle corner");
    if (!absentOrInt(m, "snap_"))
        return QStringLiteral("rectangle snap");
    return QString();
}

QString brushingProblem(const QVariant& value, const QSize& working)
{
    if (!isType(value, QMetaType::QVariantMap))
        return QStringLiteral("stroke is not a map");
    const QVariantMap m = value.toMap();
    const QVariant bitmap = m.value(QStringLiteral("Bitmap"));
    // The size must match exactly, because a restored stroke takes the bitmap as it is and
    // addresses it in working pixels.
    if (!isType(bitmap, QMetaType::QBitmap) || bitmap.value<QBitmap>().size() != working)
        return QStringLiteral("stroke bitmap missing or not of the working size");
    const QVariant bounds = m.value(QStringLiteral("boundingReducedRect_"));
    if (!isType(bounds, QMetaType::QRectF) || !sane(bounds.toRectF()))
        return QStringLiteral("stroke bounds");
    const QVariant path = m.value(QStringLiteral("path_"));
    // The path may be missing, unlike the bitmap and the bounds.
    if (path.isValid()) {
        if (path.userType() != qMetaTypeId<QPainterPath>())
            return QStringLiteral("stroke path type");
        const QPainterPath p = path.value<QPainterPath>();
        // The elements include the control points of curves, so these are held to the limit as
        // well.
        for (int i = 0; i < p.elementCount(); ++i)
            if (!sane(QPointF(p.elementAt(i))))
                return QStringLiteral("stroke path out of range");
    }
    if (!absentOrType(m, "color_", QMetaType::QColor))
        return QStringLiteral("stroke colour");
    return QString();
}

// The holder is a map around an options map found under innerKey. Either may be missing, and the
// entries of the inner map are not looked at.
QString holderProblem(const QVariant& value, const char* innerKey)
{
    if (!value.isValid())
        return QString();
    if (!isType(value, QMetaType::QVariantMap))
        return QStringLiteral("options holder is not a map");
    const QVariantMap m = value.toMap();
    if (!absentOrType(m, innerKey, QMetaType::QVariantMap))
        return QStringLiteral("options are not a map");
    if (!absentOrBool(m, "isChecked_"))
        return QStringLiteral("analysis flag");
    return QString();
}

// Builds an image from its map; null when it is not valid.
std::unique_ptr<OvSourceImage> restoredImage(const QVariant& value)
{
    if (!isType(value, QMetaType::QVariantMap))
        return nullptr;
    std::unique_ptr<OvSourceImage> image(new OvSourceImage(value));
    // On this early return the unique_ptr frees the image.
    if (!image->isValid())
        return nullptr;
    image->refreshPixmap();
    return image;
}

}  // namespace

QSize DocumentMapCheck::workingSize(const QSize& full, int factor)
{
    if (factor <= 0)
        return QSize();
    // Rounds up so that a partly filled last row or column keeps its pixel: 1001 by 800 at factor
    // 4 gives 1004 / 4 = 251 and 803 / 4 = 200.
    return QSize((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor);
}

int DocumentMapCheck::targetCount(const QVariantMap& document)
{
    const QVariant targets = document.value(QStringLiteral("arrowTargetList"));
    // The type test makes a missing or mistyped list count as 0. The entries themselves are not
    // checked.
    return isType(targets, QMetaType::QVariantList) ? targets.toList().size() : 0;
}

QString DocumentMapCheck::problem(const QVariantMap& document, bool readImages, const QSize& keptImageSize,
                                  Images* images)
{
    bool ok = false;
    const int factor = document.value(QStringLiteral("resolution_")).toInt(&ok);
    // A missing value fails toInt and is refused here too, so the factor is a valid divisor from
    // this point on.
    if (!ok || (factor != 1 && factor != 2 && factor != 4 && factor != 8))
        return QStringLiteral("working resolution is not 1, 2, 4 or 8");

    // The caller's size counts only when the images are not read; otherwise the restored source
    // image replaces it.
    QSize full = keptImageSize;
    Images restored;
    if (readImages) {
        restored.source = restoredImage(document.value(QStringLiteral("segImg_")));
        restored.blend = restoredImage(document.value(QStringLiteral("blendImg_")));
        if (!restored.source || !restored.blend)
            return QStringLiteral("source or cut-out image missing or not valid");
        full = restored.source->fullImage().size();
        if (restored.blend->fullImage().size() != full)
            return QStringLiteral("source and cut-out images differ in size");
    }
    if (full.isEmpty())
        return QStringLiteral("no image");
    const QSize working = workingSize(full, factor);

    const QVariant statuses = document.value(QStringLiteral("statusArray_"));
    if (statuses.isValid()) {
        if (!isType(statuses, QMetaType::QImage))
            return QStringLiteral("status image is not an image");
        const QImage image = statuses.value<QImage>();
        const bool byteImage = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Grayscale8;
        // A missing or null status image passes. At full size 1001 by 800 and factor 4 any other
        // must be 251 by 200.
        if (!image.isNull() && (!byteImage || image.size() != working))
            return QStringLiteral("status image is not one byte per working pixel");
    }

    // The second holder is looked at only when the first is sound, so the first reason found is
    // the one returned.
    QString why = holderProblem(document.value(QStringLiteral("imageSmeg_")), "edos_");
    if (why.isEmpty())
        why = holderProblem(document.value(QStringLiteral("imageBlendage_")), "bos_");
    if (!why.isEmpty())
        return why;

    const QVariant targets = document.value(QStringLiteral("arrowTargetList"));
    if (targets.isValid() && !isType(targets, QMetaType::QVariantList))
        return QStringLiteral("target list is not a list");
    // A missing list becomes an empty one here, so a document without targets is accepted.
    const QVariantList entries = targets.toList();
    // Counted before the loop, so an overlong list is refused without looking at its entries.
    if (entries.size() > MaxTargets)
        return QStringLiteral("more than %1 patches and edges").arg(MaxTargets);
    for (const QVariant& entry : entries) {
        why = targetProblem(entry, working);
        if (!why.isEmpty())
            return why;
    }
    // Written only once everything has passed, so after a failure the caller's images are as they
    // were. When the images were not read, this hands over an empty set.
    if (images)
        *images = std::move(restored);
    return QString();
}

QString DocumentMapCheck::targetProblem(const QVariant& entry, const QSize& working)
{
    if (!isType(entry, QMetaType::QVariantMap))
        return QStringLiteral("target is not a map");
    const QVariantMap m = entry.toMap();
    bool ok = false;
    const int type = m.value(QStringLiteral("type")).toInt(&ok);
    if (!ok)
        return QStringLiteral("target without a type");
    // The number picks the shape's key and check. Types 0 to 2 are patches, whose common part is
    // checked only after their shape is sound; type 3 has no such part.
    switch (type) {
    case 0: {
        const QString why = rectangleProblem(m.value(QStringLiteral("rectangle_")));
        return why.isEmpty() ? patchPartProblem(m) : why;
    }
    case 1: {
        const QString why = polygonProblem(m.value(QStringLiteral("poly_")));
        return why.isEmpty() ? patchPartProblem(m) : why;
    }
    case 2: {
        const QString why = brushingProblem(m.value(QStringLiteral("brushing_")), working);
        return why.isEmpty() ? patchPartProblem(m) : why;
    }
    case 3: {
        const QString why = polygonProblem(m.value(QStringLiteral("poly_")));
        if (!why.isEmpty())
            return why;
        const int width = m.value(QStringLiteral("width_")).toInt(&ok);
        // A missing width also leaves ok false, so contains() tells it apart from an unreadable
        // one. A missing width passes, while -1 or "abc" is refused.
        if (m.contains(QStringLiteral("width_")) && (!ok || width < 0))
            return QStringLiteral("forced-edge width");
        return QString();
    }
    // Any other number passes without a look at its map; only a type that is missing or not a
    // number is refused above.
    default:
        return QString();
    }
}

QString DocumentMapCheck::patchPartProblem(const QVariantMap& target)
{
    const QVariant part = target.value(QStringLiteral("GmRegion"));
    // A target without this part is accepted.
    if (!part.isValid())
        return QString();
    if (!isType(part, QMetaType::QVariantMap))
        return QStringLiteral("patch part is not a map");
    const QVariantMap m = part.toMap();
    // These two holders have the same layout as the document's imageSmeg_ and imageBlendage_, so
    // the same check and inner keys serve both.
    QString why = holderProblem(m.value(QStringLiteral("smeg_")), "edos_");
    if (why.isEmpty())
        why = holderProblem(m.value(QStringLiteral("blendage_")), "bos_");
    if (why.isEmpty() && !absentOrBool(m, "isProtected_"))
        why = QStringLiteral("patch protection flag");
    return why;
}
