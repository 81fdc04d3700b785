/*
 * Records which statuses lay under a shape, so that a later look can tell whether they changed.
 * The mask's non-zero pixels are overwritten with the low four bits of the status image; zero
 * pixels are outside the shape and are skipped. setMask has to come first, since without a mask
 * nothing is saved and changedSince answers true. savePatchStatuses records one patch and passes
 * the values on to overlapping ones.
 */
#include "model/PixelState.h"

#include "model/Shape.h"
#include "model/ModelLog.h"

#include <QBrush>
#include <QPen>

namespace {

// The status byte under mask pixel (x, y), or -1 outside the status image.
int statusAt(const QImage& statuses, const QImage& mask, int x, int y)
{
    // The mask's offset places it in the status image: with offset (10, 20), mask pixel (2, 3)
    // reads status (12, 23).
    const int sx = x + mask.offset().x(), sy = y + mask.offset().y();
    if (sx < 0 || sy < 0 || sx >= statuses.width() || sy >= statuses.height() || statuses.depth() != 8)
        return -1;
    return statuses.constScanLine(sy)[sx] & 0x0F;
}

}  // namespace

PixelState::~PixelState() = default;

void PixelState::setMask(Shape& shape, const QPen& pen, const QBrush& brush)
{
    mask_ = shape.renderMask(pen, brush);
    engineMask_.reset();
    if (!mask_)
        return;
    if (mask_->colorCount() < 9)
        mask_->setColorCount(9);
    // Made after setColorCount, which may detach the image and move its pixels.
    engineMask_.reset(new OffsetImageBlock(offsetImageBlock(*mask_)));
}

void PixelState::saveStatuses(const QImage& statuses)
{
    if (!mask_) {
        modelLog(QStringLiteral("Caught (and avoided) crash in PixelState::savemask (bug 1196)"));
        return;
    }
    saved_ = true;
    for (int y = 0; y < mask_->height(); ++y) {
        uchar* row = mask_->scanLine(y);
        for (int x = 0; x < mask_->width(); ++x) {
            if (row[x] == 0)
                continue;
            const int status = statusAt(statuses, *mask_, x, y);
            if (status >= 0)
                row[x] = uchar(status);
        }
    }
    // scanLine() may have detached the pixels: point the record at them again.
    engineMask_.reset(new OffsetImageBlock(offsetImageBlock(*mask_)));
}

void PixelState::copyOverlap(const PixelState& other)
{
    if (!mask_ || !other.mask_ || mask_.get() == other.mask_.get())
        return;
    const QRect mine(mask_->offset(), mask_->size());
    const QRect theirs(other.mask_->offset(), other.mask_->size());
    const QRect overlap = mine.intersected(theirs);
    if (overlap.isEmpty())
        return;
    for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
        uchar* to = mask_->scanLine(y - mine.y());
        const uchar* from = other.mask_->constScanLine(y - theirs.y());
        for (int x = overlap.left(); x <= overlap.right(); ++x) {
            uchar& dst = to[x - mine.x()];
            const uchar src = from[x - theirs.x()];
            // Both masks must cover the pixel, so neither shape's outline grows or shrinks.
            if (dst != 0 && src != 0)
                dst = src;
        }
    }
    engineMask_.reset(new OffsetImageBlock(offsetImageBlock(*mask_)));
}

bool PixelState::changedSince(const QImage& statuses) const
{
    if (!saved_ || !mask_)
        return true;
    for (int y = 0; y < mask_->height(); ++y) {
        const uchar* row = mask_->constScanLine(y);
        for (int x = 0; x < mask_->width(); ++x) {
            // Outside the status image statusAt gives -1, which no mask byte equals, so a covered
            // pixel there counts as changed.
            if (row[x] != 0 && statusAt(statuses, *mask_, x, y) != row[x])
                return true;
        }
    }
    return false;
}

void PixelState::clear()
{
    mask_.reset();
    engineMask_.reset();
}

void savePatchStatuses(const QImage& statuses, Shape* patch, const QVariant& blendingOptions,
                       const QList<Shape*>& otherPatches)
{
    if (!patch)
        return;
    PixelState* state = patch->pixelState();
    // Must precede the loop, which copies from the mask filled here.
    state->saveStatuses(statuses);
    state->setSavedOptions(blendingOptions);
    for (Shape* other : otherPatches) {
        if (other && other != patch)
            other->pixelState()->copyOverlap(*state);
    }
}
