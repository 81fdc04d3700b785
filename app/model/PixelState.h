// A patch's saved status mask: the statuses under the patch when its cut-out
// preview was made, to tell later whether that preview is still current.
// Masks are 8-bit indexed images in working-resolution pixels, placed by
// their offset; status images are one byte per pixel (Indexed8/Grayscale8).
// Main thread only.
#ifndef ORVANE_PIXELSTATE_H
#define ORVANE_PIXELSTATE_H

#include <QImage>
#include <QList>
#include <QVariant>

#include <memory>

#include "model/ZeImageBlock.h"

class QBrush;
class QPen;
class Shape;

class PixelState {
public:
    virtual ~PixelState();

    // mask := the shape's rendered mask (none when it covers no pixel).
    void setMask(Shape& shape, const QPen& pen, const QBrush& brush);
    // Stores the low four status bits under every mask pixel.
    void saveStatuses(const QImage& statuses);
    // Copies the other mask's values where both masks are set.
    void copyOverlap(const PixelState& other);
    // True unless saved and every mask pixel still matches the statuses.
    bool changedSince(const QImage& statuses) const;
    void clear();

    const QImage* mask() const { return mask_.get(); }
    const OffsetImageBlock* engineMask() const { return engineMask_.get(); }
    bool isSaved() const { return saved_; }
    void setSaved(bool saved) { saved_ = saved; }
    const QVariant& savedOptions() const { return savedOptions_; }
    void setSavedOptions(const QVariant& options) { savedOptions_ = options; }

private:
    std::unique_ptr<OffsetImageBlock> engineMask_;
    std::unique_ptr<QImage> mask_;
    bool saved_ = false;
    QVariant savedOptions_;
};

// After a patch preview: the patch's mask saves the statuses and the
// blending options it was made with, and every other patch copies the
// overlapping part. Shapes without a mask are passed over.
void savePatchStatuses(const QImage& statuses, Shape* patch, const QVariant& blendingOptions,
                       const QList<Shape*>& otherPatches);

#endif
