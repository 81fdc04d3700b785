/*
 * Fills the blend image's output pixels by one engine call, for the whole image, a rectangle or
 * one patch. prepare checks the model, copies edges and patches into the command and marks the
 * pixels of previews that are still current; execute passes those copies on; hasFinished takes the
 * marks away before it looks at the result. Marking is the last step of prepare and cannot fail,
 * so a refused prepare leaves no mark behind. Session, status image and pixel buffers are not
 * copied but shared with the model.
 */
#include "model/ZeCmdGenerateMask.h"

#include "model/ArrowTarget.h"
#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"

#include <QCoreApplication>

#include <cmath>

namespace {

ZeImageBuffer bufferOf(const ZeImageBlock& b)
{
    // Only the description is copied; the pixels stay those of the block.
    return ZeImageBuffer{b.width, b.height, b.rowBytes, b.format, b.pixels};
}

bool analysed(const ZeSession* session)
{
    return session && session->outlines;
}

}  // namespace

ZeCmdGenerateMask::ZeCmdGenerateMask(GmModel* model, GmRegion* patch)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdGenerateMask", "Creating Cut-out...")),
      patch_(patch),
      patchPreview_(true),
      wholeImage_(false)
{
    init();
}

ZeCmdGenerateMask::ZeCmdGenerateMask(GmModel* model, const ImageRectF* rect)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdGenerateMask", "Creating Cut-out...")),
      patchPreview_(false),
      wholeImage_(rect == nullptr)
{
    init();
    if (rect) {
        // The engine works in status-image pixels: the working resolution.
        const QRectF working = workspaceRectFromImage(*rect, model->resolution());
        // Each value is rounded on its own, halves away from zero: x 10.5 becomes 11, width 20.4
        // becomes 20.
        area_ = ZePatchRect{int(std::lround(working.x())), int(std::lround(working.y())),
                            int(std::lround(working.width())), int(std::lround(working.height()))};
        hasArea_ = true;
    }
}

ZeCmdGenerateMask* ZeCmdGenerateMask::wholeImage(GmModel* model)
{
    // The cast picks the rectangle constructor, since a bare nullptr would fit both; its null
    // rectangle means the whole image.
    return new ZeCmdGenerateMask(model, static_cast<const ImageRectF*>(nullptr));
}

ZeCmdGenerateMask* ZeCmdGenerateMask::rectangle(GmModel* model, const ImageRectF& rect)
{
    return new ZeCmdGenerateMask(model, &rect);
}

ZeCmdGenerateMask* ZeCmdGenerateMask::patchPreview(GmModel* model, GmRegion* patch)
{
    return new ZeCmdGenerateMask(model, patch);
}

void ZeCmdGenerateMask::init()
{
    // Read when the command is made, and from the image's options even for a patch; the patches'
    // own options travel in their records.
    const BlendingOptions& options = model()->imageBlendage()->options;
    blendMaskWidth_ = options.autoBlueWidth;
    blendRatio_ = options.blendRatio;
}

ZeCmdGenerateMask::~ZeCmdGenerateMask() = default;

bool ZeCmdGenerateMask::checksPass()
{
    SegmentationStuff* image = model()->imageSmeg();
    // A running analysis is enough here, even if no outlines exist yet.
    if (!analysed(image->analysisSession()) && !image->runningAnalysis())
        return false;
    GmStatusArray* statuses = model()->statusArray();
    // At least one of keep and drop must be present.
    if (!(statuses->statusesPresent() & (ZE_KEEP | ZE_DROP)))
        return false;
    session_ = image->session();
    statusImage_ = statuses->engineStatusImage();
    // A patch deleted before prepare refuses the command; it would otherwise run without an area,
    // as a whole-image cut-out.
    if (!session_ || !statusImage_ || (patchPreview_ && !patch_))
        return false;
    OvSourceImage* blend = model()->blendImage();
    OvSourceImage* source = model()->sourceImage();
    if (!blend || !source)
        return false;
    output_ = bufferOf(blend->engineOutputImage());
    source_ = bufferOf(source->engineImage());
    return output_.pixels && source_.pixels;
}

bool ZeCmdGenerateMask::prepare()
{
    if (!checksPass())
        return false;
    if (patch_) {
        const QImage* mask = patch_->maskImage();
        if (!mask)
            return false;
        // The mask's offset and size are the area: a 40 by 30 mask at (100, 50) gives {100, 50,
        // 40, 30}.
        area_ = ZePatchRect{mask->offset().x(), mask->offset().y(), mask->width(), mask->height()};
        hasArea_ = true;
    }
    copyForcedEdges();
    copyPatches();
    markCurrentPreviews();
    return true;
}

void ZeCmdGenerateMask::copyForcedEdges()
{
    const QList<ArrowTarget*> edges = model()->forcedEdges();
    edgePoints_.reserve(size_t(edges.size()));
    for (ArrowTarget* target : edges) {
        ForcedEdge* edge = target->asForcedEdge();
        if (!edge)
            continue;
        const ZeForcedEdgeRecord& record = edge->engineRecord();
        // Two floats a point: a count of 3 copies 6 floats, and the record below gets 6 / 2 = 3
        // back.
        edgePoints_.emplace_back(record.points, record.points + 2 * size_t(record.count));
    }
    // Records are made once every array has its place.
    size_t i = 0;
    // Must skip the same targets as the first loop, or i would pair an edge with another edge's
    // points.
    for (ArrowTarget* target : edges) {
        ForcedEdge* edge = target->asForcedEdge();
        if (!edge)
            continue;
        const std::vector<float>& points = edgePoints_[i++];
        edges_.push_back(ZeForcedEdgeRecord{points.data(), uint32_t(points.size() / 2), edge->engineRecord().width});
    }
}

void ZeCmdGenerateMask::copyPatches()
{
    for (ArrowTarget* target : model()->regions()) {
        GmRegion* region = target->asRegion();
        if (!region)
            continue;
        const QImage* mask = region->maskImage();
        // A patch without a mask still gets an empty copy, so masks_ and regions_ keep one entry
        // per patch in the same order. The selection below comes from this copy, which lives as
        // long as the command.
        masks_.emplace_back(new ZeMaskCopy(mask ? *mask : QImage()));
        ZeMaskRegion record{};
        region->blending().options.fillMaskRegion(record);
        record.selection = masks_.back()->selection();
        // Without a patch_, as for the whole image or a rectangle, no record is active.
        record.active = region == patch_.data() ? 1 : 0;
        regions_.push_back(record);
    }
}

// A patch whose blending options and statuses are those of its last preview
// keeps that preview: its pixels get bit 64, which the matting leaves alone.
void ZeCmdGenerateMask::markCurrentPreviews()
{
    const QImage& statuses = model()->statusArray()->statusImage();
    size_t r = 0;
    for (ArrowTarget* target : model()->regions()) {
        GmRegion* region = target->asRegion();
        if (!region)
            continue;
        // The index moves on before any test below can skip the patch, which keeps it in step with
        // copyPatches.
        const ZeMaskCopy& mask = *masks_[r++];
        PixelState* state = region->shape() ? region->shape()->pixelState() : nullptr;
        if (mask.isEmpty() || !state || !state->isSaved() || state->changedSince(statuses) ||
            state->savedOptions() != region->blending().options.toVariant())
            continue;
        const ZeSelection& s = mask.selection();
        for (int y = 0; y < s.height; ++y) {
            const int sy = s.y + y;
            // A mask may reach past the status image; rows and columns outside it are skipped.
            if (sy < 0 || sy >= statusImage_->height)
                continue;
            const unsigned char* row = s.mask + size_t(y) * size_t(s.maskRowBytes);
            for (int x = 0; x < s.width; ++x) {
                const int sx = s.x + x;
                if (!row[x] || sx < 0 || sx >= statusImage_->width)
                    continue;
                // Byte offset of the pixel: with 640 bytes a row, row 2 and column 5 give 1285.
                const size_t at = size_t(sy) * size_t(statusImage_->rowBytes) + size_t(sx);
                // Only pixels without the bit are noted, so overlapping patches list a pixel once
                // and clearMarks removes just what was set here.
                if (!(statusImage_->pixels[at] & ZE_MASK_DONE)) {
                    statusImage_->pixels[at] |= ZE_MASK_DONE;
                    marked_.push_back(at);
                }
            }
        }
    }
}

void ZeCmdGenerateMask::clearMarks()
{
    // Takes away bit 64 alone; the status in the other bits stays as it is.
    for (size_t at : marked_)
        statusImage_->pixels[at] &= ZeStatus(~ZE_MASK_DONE);
    marked_.clear();
}

void ZeCmdGenerateMask::execute()
{
    // Set before the engine starts writing, so a failed or partial run leaves the cut-out stale.
    // Only a successful whole-image run sets a real generation again, in hasFinished.
    model()->setCutoutGeneration(1);
    // A null area stands for the whole image, and empty lists go as null with a count of 0.
    result_ = ZeGenerateMask(session_, hasArea_ ? &area_ : nullptr, output_, source_, statusImage_,
                             edges_.empty() ? nullptr : edges_.data(), uint32_t(edges_.size()), blendMaskWidth_,
                             blendRatio_, regions_.empty() ? nullptr : regions_.data(), uint32_t(regions_.size()));
}

void ZeCmdGenerateMask::hasFinished()
{
    // No mark may outlive the call: not into the next cut-out, the overlay
    // or a project file.
    clearMarks();
    throwOnEngineError(result_);
    if (result_ == ZE_OK && model()->blendImage())
        model()->blendImage()->pixelsWritten();
    model()->signalDirtyOutputImageSlot();
    // The counter at submission: commands queued behind this one are not in
    // the cut-out.
    if (result_ == ZE_OK && wholeImage_)
        model()->setCutoutGeneration(changeCountAtSubmit());
    // patch_ is null if the patch was deleted during the run. The statuses are handed over after
    // clearMarks, so they hold no marks of this run, and the options in the form
    // markCurrentPreviews compares.
    if (patch_ && result_ == ZE_OK && model()->statusArray()->engineStatusImage()) {
        QList<Shape*> others;
        for (ArrowTarget* target : model()->regions())
            if (target != patch_.data() && target->shape())
                others.append(target->shape());
        savePatchStatuses(model()->statusArray()->statusImage(), patch_->shape(),
                          patch_->blending().options.toVariant(), others);
    }
    model()->refreshStatusDisplay();
}
