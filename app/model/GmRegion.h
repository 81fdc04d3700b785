// A patch: a target with its own edge-detection holder, engine sub-session,
// mask, blending options and protection. The kinds (rectangle, polygon,
// brush) add their shapes and saved maps. Main thread only.
//
// Saved part ("GmRegion" in each kind's map): "smeg_", "blendage_",
// "isProtected_"; the edit count and the engine state are not saved.
#ifndef ORVANE_GMREGION_H
#define ORVANE_GMREGION_H

#include <QImage>

#include <functional>

#include "model/ArrowTarget.h"
#include "values/BlendingStuff.h"

class GmBrushing;
class SegmentationStuff;
struct ZeSelection;
struct ZeSession;

class GmRegion : public ArrowTarget {
    Q_OBJECT
public:
    // The holder's options start as the image's applied ones.
    explicit GmRegion(GmModel* model);
    // From the saved part ("smeg_", "blendage_", "isProtected_").
    GmRegion(GmModel* model, const QVariant& part);
    ~GmRegion() override;

    GmRegion* asRegion() override { return this; }
    ForcedEdge* asForcedEdge() override { return nullptr; }
    bool isActive() const override;
    void activate() override;
    void deactivate() override;
    // Counts the edit, cancels a running analysis and begins the patch's
    // engine work again.
    void edited() override;
    // Begins the sub-session, analyses when analysed separately, protects
    // when protected.
    void resetForSession() override;

    // Ends the patch's engine work: outlines cleared, protection of the
    // others re-applied, the sub-session ended. With toDelete the end-session
    // command deletes that patch once its sub-session has ended (nothing is
    // submitted while the command queue is closed).
    virtual void endEngineWork(GmRegion* toDelete);
    virtual bool canPreview() const { return false; }
    // Hands the patch to the preview tool, when there is one.
    virtual void previewTarget();
    // The preview tool's entry, set when it exists.
    static void setPreviewHandler(std::function<void(GmRegion*)> handler);

    // Submits the begin-sub-session command (which owns the stroke from then
    // on) and activates the patch when the model lists it.
    void startSubSession(GmBrushing* stroke);
    // Submits the protect command for this patch.
    void protect();

    SegmentationStuff* smeg() const { return smeg_; }
    BlendingStuff& blending() { return blending_; }
    const BlendingStuff& blending() const { return blending_; }
    int editCount() const { return editCount_; }
    bool isProtected() const { return protected_; }
    // Stores the flag; on protects this patch, off clears the protection
    // and protects the other protected patches again; then announces it.
    virtual void setProtected(bool on);

    // The shape's outlines := the session's; repaints the shape's bounds.
    void setEdgesFromSession(const ZeSession* session);
    // The shape rendered with colour 1 at working resolution, cached in its
    // pixel state; null when it covers no pixel.
    const QImage* maskImage();
    // The engine's record of the same mask; false when there is none.
    bool engineMask(ZeSelection* selection);

protected:
    // The saved part of the kinds' maps.
    QVariant regionVariant() const;

private:
    SegmentationStuff* smeg_;
    BlendingStuff blending_;
    bool protected_ = false;
    int editCount_ = 0;
};

#endif
