// Generates the cut-out into the blend image ("Creating Cut-out..."): for
// the whole image, a preview rectangle, or one patch.
//   constructor, prepare, hasFinished   main thread
//   execute                             command thread; of the model it
//                                       only marks the cut-out generation
//                                       stale (GmModel::cutoutGeneration)
// prepare runs every check first, then copies what the engine reads (the
// forced edges' points, every patch's mask and blending record) into the
// command, so targets may be deleted while the engine runs. Patches whose
// saved preview is still current get the status bit ZE_MASK_DONE (64) for
// the engine to leave alone; hasFinished takes those marks away again,
// whatever the outcome.
#ifndef ORVANE_ZECMDGENERATEMASK_H
#define ORVANE_ZECMDGENERATEMASK_H

#include <QPointer>

#include <memory>
#include <vector>

#include "model/ImageCoords.h"
#include "model/ZeMaskCopy.h"
#include "model/ZembraCommand.h"

class GmRegion;

class ZeCmdGenerateMask : public ZembraCommand {
    Q_OBJECT
public:
    // The whole image ("Create Cut-out", the hand-over's final cut-out).
    static ZeCmdGenerateMask* wholeImage(GmModel* model);
    // A preview rectangle in image coordinates, handed to the engine in
    // working pixels.
    static ZeCmdGenerateMask* rectangle(GmModel* model, const ImageRectF& rect);
    // A preview of one patch.
    static ZeCmdGenerateMask* patchPreview(GmModel* model, GmRegion* patch);
    ~ZeCmdGenerateMask() override;

    bool prepare() override;
    void execute() override;
    void hasFinished() override;
    bool affectsUndoStack() const override { return true; }

    int result() const { return result_; }
    const std::vector<ZeForcedEdgeRecord>& edgeRecords() const { return edges_; }
    const std::vector<ZeMaskRegion>& patchRecords() const { return regions_; }
    bool hasArea() const { return hasArea_; }
    const ZePatchRect& area() const { return area_; }

private:
    ZeCmdGenerateMask(GmModel* model, GmRegion* patch);
    ZeCmdGenerateMask(GmModel* model, const ImageRectF* rect);
    void init();
    bool checksPass();
    void copyForcedEdges();
    void copyPatches();
    void markCurrentPreviews();
    void clearMarks();

    QPointer<GmRegion> patch_;
    bool patchPreview_;
    bool wholeImage_;
    bool hasArea_ = false;
    ZePatchRect area_{0, 0, 0, 0};
    float blendMaskWidth_ = 0.0f;
    float blendRatio_ = 0.0f;

    ZeSession* session_ = nullptr;
    ZeImage* statusImage_ = nullptr;
    ZeImageBuffer output_{0, 0, 0, 0, nullptr};
    ZeImageBuffer source_{0, 0, 0, 0, nullptr};
    std::vector<std::vector<float>> edgePoints_;
    std::vector<ZeForcedEdgeRecord> edges_;
    std::vector<std::unique_ptr<ZeMaskCopy>> masks_;
    std::vector<ZeMaskRegion> regions_;
    // Offsets into the status buffer of the pixels this command marked.
    std::vector<size_t> marked_;
    int result_ = 1;
};

#endif
