// A patch: a target with its own edge-detection holder, engine sub-session
// and mask. This is the side the model and the session commands use; the
// patch kinds (rectangle, polygon, brush) add their shapes, and the end of
// engine work, protection and preview are theirs. Main thread only.
#ifndef ORVANE_GMREGION_H
#define ORVANE_GMREGION_H

#include <QImage>

#include "model/ArrowTarget.h"

class SegmentationStuff;
struct ZeSelection;
struct ZeSession;

class GmRegion : public ArrowTarget {
    Q_OBJECT
public:
    // The holder's options start as the image's applied ones.
    GmRegion();
    ~GmRegion() override;

    GmRegion* asRegion() override { return this; }
    ForcedEdge* asForcedEdge() override { return nullptr; }
    bool isActive() const override;
    void activate() override;
    void deactivate() override;

    // Ends the patch's engine work; with toDelete the end-session command
    // deletes that patch once its sub-session has ended.
    virtual void endEngineWork(GmRegion* toDelete) = 0;
    virtual bool canPreview() const { return false; }
    virtual void previewTarget() {}

    SegmentationStuff* smeg() const { return smeg_; }
    bool isProtected() const { return protected_; }
    // Stores the flag and announces it; the patch kinds also protect or
    // release their pixels in the engine.
    virtual void setProtected(bool on);

    // The shape's outlines := the session's; repaints the shape's bounds.
    void setEdgesFromSession(const ZeSession* session);
    // The shape rendered with colour 1 at working resolution, cached in its
    // pixel state; null when it covers no pixel.
    const QImage* maskImage();
    // The engine's record of the same mask; false when there is none.
    bool engineMask(ZeSelection* selection);

private:
    SegmentationStuff* smeg_;
    bool protected_ = false;
};

#endif
