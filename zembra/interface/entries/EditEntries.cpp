// Entry points of the analysis-driven status edits: despeckle, auto fill
// and auto complex. Each runs one session operation that commits one undo
// step; a cancel or out-of-memory takes back what the call recorded.
#include "zembra.h"

#include "EntryOperation.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace zembra;
using classification::StatusArray;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

// Rows y .. y + height - 1, columns x .. x + width - 1; empty when either
// size is not positive, saturated where the far edge passes INT32_MAX.
PixelBox regionBox(const ZeSelection& region) {
    if (region.width <= 0 || region.height <= 0) return PixelBox(1, 0, 0, 0);
    // Summed in 64 bits, because x + width can pass the int range: x = INT32_MAX with width 2
    // gives a last column of 2147483648, which is then cut to INT32_MAX.
    const int64_t r1 = int64_t(region.y) + region.height - 1, c1 = int64_t(region.x) + region.width - 1;
    return PixelBox(region.y, region.x, int(std::min<int64_t>(r1, INT32_MAX)), int(std::min<int64_t>(c1, INT32_MAX)));
}

// The marked statuses of the first pixel of `status` with Keep or Drop, in
// row-major order; 0 when there is none.
unsigned char firstMarked(const StatusArray& status, const PixelBox& box) {
    // Both bounds are inclusive, so an empty box, whose lower bound lies above its upper one, runs
    // no iteration and gives 0.
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c)
            if (status(r, c) & ostrel::utility::kKeepOrDrop) return (unsigned char)(status(r, c) & ostrel::utility::kKeepOrDrop);
    return 0;
}

}  // namespace

extern "C" {

// Needs a completed analysis; for a patch session that shares its parent's arrays, the parent's
// analysis counts.
int ZeDespeckleSelection(ZeSession* handle, ZeImage* imageHandle, uint8_t despeckleSize) {
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    if (!analysisAvailable(*s)) return ZE_NOT_ANALYSED;
    return guarded(s, [&] {
        return sessionOperation(*s, ZeInProgress::appCallback(), "Despeckle selection", true,
                                Recovery::RollBack, [&](ProgressRange& range) {
                                    // Done inside the operation, so that a cancel or bad_alloc
                                    // raised here is rolled back like one from the edit itself.
                                    StatusArray status = ZeInImage::reindex(*s, *image);
                                    s->segmentation->despeckleSelection(status, despeckleSize, range);
                                });
    });
}

// Runs with or without an analysis. The status to fill with comes from the caller or, when that is
// 0, from the first marked pixel in the area.
int ZeAutoFill(ZeSession* handle, ZeImage* imageHandle, const ZeSelection* region, int markedStatuses,
               float blendFactor) {
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    const unsigned char marked = (unsigned char)(markedStatuses & 0xff);
    // 0 passes this check because it asks for the status to be picked from the image below. A NaN
    // or infinite blend factor is refused before the session operation starts.
    if ((marked != 0 && marked != 2 && marked != 4) || !std::isfinite(blendFactor)) return ZE_REJECTED;
    if (region && s->parent) return ZE_REJECTED;
    // Without an analysis there is no edge scale to size the band with.
    const float factor = analysisAvailable(*s) ? blendFactor : 0.0f;
    // The operation's body returns nothing, so a refusal found inside it is carried out through
    // this variable.
    int result = ZE_OK;
    const int outcome = guarded(s, [&] {
        return sessionOperation(*s, ZeInProgress::appCallback(), "Auto fill", true, Recovery::RollBack,
                                [&](ProgressRange& range) {
                                    StatusArray status = ZeInImage::reindex(*s, *image);
                                    std::optional<PixelBox> box;
                                    // The area searched for a mark: the status image cut to the
                                    // segmentation's image and, if given, to the region. Without
                                    // these cuts, firstMarked could index outside the status array
                                    // when a region reaches past the image.
                                    PixelBox area = PixelBox::domainOf(status);
                                    area.intersect(s->segmentation->imageDomain());
                                    if (region) {
                                        // The fill gets this box as the caller gave it, not cut to
                                        // the image; only the search area is clipped. With no
                                        // region the optional stays unset.
                                        box = regionBox(*region);
                                        area.intersect(*box);
                                    }
                                    unsigned char use = marked;
                                    if (use == 0) use = area.isEmpty() ? 0 : firstMarked(status, area);
                                    // Nothing to fill with: no mark was found or the area is
                                    // empty. Returning normally lets sessionOperation finish as a
                                    // success with no rollback, and the caller still gets
                                    // ZE_REJECTED through result.
                                    if (use == 0) {
                                        result = ZE_REJECTED;
                                        return;
                                    }
                                    range.report(0.1f);
                                    s->segmentation->autoFillRegion(status, box, use, factor,
                                                                    &s->segmentation->edit.undoStack,
                                                                    range.subRange(1.0f));
                                });
    });
    // A failure of the operation comes first. After a cancel, for example, result is still ZE_OK
    // and outcome holds ZE_CANCELLED.
    return outcome != ZE_OK ? outcome : result;
}

// Reports progress to the callback passed in, where the other two edits use the application-wide
// one. It also needs a completed analysis, and a cancel or out-of-memory rolls its status changes
// back.
int ZeAutoComplex(ZeSession* handle, ZeImage* imageHandle, float parameter, ZeProgressCallback callback) {
    NewHandlerGuard guard;
    ZeInImage* image;
    ZeInSession* s;
    if (const int code = checkedImageAndSession(imageHandle, handle, image, s)) return code;
    if (!analysisAvailable(*s)) return ZE_NOT_ANALYSED;
    return guarded(s, [&] {
        return sessionOperation(*s, callback, "Auto complex", true, Recovery::RollBack,
                                [&](ProgressRange& range) {
                                    StatusArray status = ZeInImage::reindex(*s, *image);
                                    s->segmentation->autoComplex(status, range, parameter);
                                });
    });
}

}  // extern "C"
