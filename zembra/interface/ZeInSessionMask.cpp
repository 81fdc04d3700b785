// Generate Mask's session operation: the caller's records become the
// engine's patch and forced-edge lists, then the body runs at the depth the
// entry chose.
#include "ZeInSession.h"

#include "ZeOperation.h"
#include "utility/Views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zembra {

using ostrel::matting::Depth15;
using ostrel::matting::Depth16;
using ostrel::matting::Depth8;
using ostrel::matting::EdgeLine;
using ostrel::matting::Float2;
using ostrel::matting::MaskRegion;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;

namespace {

// Records are checked by the entry point: rectangles do not overflow and
// masks have rows at least as wide as the rectangle.
classification::Segmentation::MaskRegions maskRegionsFrom(const ZeMaskRegion* records, uint32_t count) {
    classification::Segmentation::MaskRegions list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ZeMaskRegion& r = records[i];
        const ZeSelection& s = r.selection;
        // A new object for each record: the mask is assigned only when the record has one, so a
        // reused object would carry over the mask of the record before.
        MaskRegion m;
        if (s.width > 0 && s.height > 0) {
            // The sum is made in 64 bits because y + height may pass the int range although the
            // last row does not: y 2147483647 with height 1 ends at row 2147483647.
            m.box = PixelBox(s.y, s.x, int(int64_t(s.y) + s.height - 1), int(int64_t(s.x) + s.width - 1));
            if (s.mask)
                m.mask.reference(ostrel::utility::wrapRows(const_cast<unsigned char*>(s.mask), s.height, s.width,
                                                           s.maskRowBytes, Point(s.y, s.x)));
        } else {
            // A selection without area gives an empty box and its mask pointer is not read, but
            // the record still takes its place in the list.
            m.box = PixelBox::empty();
        }
        m.active = r.active != 0;
        m.keepColourSet = r.keepColourSet;
        m.dropColourSet = r.dropColourSet;
        std::copy(r.keepColour, r.keepColour + 3, m.keepColour);
        std::copy(r.dropColour, r.dropColour + 3, m.dropColour);
        // Clamps to 0..1, so 1.7 becomes 1. The test is written so that NaN fails it and becomes
        // 0, as negative values do.
        m.blendRatio = r.blendRatio > 0.0f ? std::min(r.blendRatio, 1.0f) : 0.0f;
        // value1 goes to both membrane1 and choices1 whatever the kind; the two flags tell which
        // one applies. uniformBackground depends on value2 alone, and exactly 0.5 counts as false.
        m.membrane = r.blendKind == ZE_BLEND_MEMBRANE;
        m.membrane1 = r.value1;
        m.choices = r.blendKind == ZE_BLEND_CHOICES;
        m.choices1 = r.value1;
        m.choices2 = r.value2;
        m.uniformBackground = r.value2 > 0.5f;
        list.push_back(m);
    }
    return list;
}

// Points as (row, column); repeated points dropped; edges with fewer than
// two points, or with a non-finite point or width, left out.
classification::Segmentation::EdgeLines edgeLinesFrom(const ZeForcedEdgeRecord* records, uint32_t count) {
    classification::Segmentation::EdgeLines list;
    std::vector<Float2> points;
    for (uint32_t i = 0; i < count; ++i) {
        const ZeForcedEdgeRecord& r = records[i];
        // One non-finite width would spoil only its own edge, so the edge is skipped and the rest
        // are still converted.
        if (!std::isfinite(r.width)) continue;
        points.clear();
        bool finite = true;
        for (uint32_t j = 0; j < r.count && finite; ++j) {
            // The caller's points are x, y pairs, so point 1 takes its row from float 3 and its
            // column from float 2. The index is widened to size_t before doubling so that a large
            // count does not wrap in 32 bits.
            const Float2 p(r.points[2 * size_t(j) + 1], r.points[2 * size_t(j)]);
            finite = std::isfinite(p[0]) && std::isfinite(p[1]);
            // Only neighbouring repeats are dropped: A, A, B becomes A, B, while A, B, A keeps its
            // three points.
            if (!points.empty() && points.back()[0] == p[0] && points.back()[1] == p[1]) continue;
            points.push_back(p);
        }
        // A non-finite point ends the loop above early and the whole edge is dropped, not cut
        // short. An edge of A, A is left with one point and is dropped too.
        if (!finite || points.size() < 2) continue;
        EdgeLine e;
        e.width = r.width;
        e.points.resize(int(points.size()));
        for (size_t j = 0; j < points.size(); ++j) e.points(int(j)) = points[j];
        list.push_back(e);
    }
    return list;
}

}  // namespace

template <class D>
int ZeInSession::generateMask(classification::Segmentation::ImageAt<D>& output,
                              const classification::Segmentation::ImageAt<D>& input, ZeInImage& statusImage,
                              const PixelBox* patch, const Float2& k, const MaskRecords& records) {
    // Only a session that can be analysed is held to this; the others work from the analysis their
    // parent shares with them.
    if (analysable && !analysed) return ZE_NOT_ANALYSED;
    int result = ZE_OK;
    // The body restores the statuses itself; a generic rollback would undo
    // the user's own last edit.
    const int code = sessionOperation(*this, ZeInProgress::appCallback(), "Generate mask", true,
                                      Recovery::PublishOnly, [&](ProgressRange& range) {
                                          // The records are converted inside the body, so a
                                          // failure there, such as running out of memory, happens
                                          // under sessionOperation() like one in the mask
                                          // generation itself.
                                          classification::Segmentation::MaskRegions patches =
                                              maskRegionsFrom(records.regions, records.regionCount);
                                          classification::StatusArray status = ZeInImage::reindex(*this, statusImage);
                                          result = segmentation->generateMask<D>(
                                              output, input, status, patch, k,
                                              edgeLinesFrom(records.edges, records.edgeCount), records.fillWidth,
                                              records.blendRatio, patches, range.subRange(0.75f));
                                      });
    // The body returns nothing and leaves its code in result, which counts only when the operation
    // itself succeeded.
    return code != ZE_OK ? code : result;
}

// The template body is visible only in this source file, so each depth used elsewhere must be
// instantiated here; a new depth needs its own entry or callers will not link.
template int ZeInSession::generateMask<Depth8>(classification::Segmentation::ImageAt<Depth8>&,
                                               const classification::Segmentation::ImageAt<Depth8>&, ZeInImage&,
                                               const PixelBox*, const Float2&, const MaskRecords&);
template int ZeInSession::generateMask<Depth16>(classification::Segmentation::ImageAt<Depth16>&,
                                                const classification::Segmentation::ImageAt<Depth16>&, ZeInImage&,
                                                const PixelBox*, const Float2&, const MaskRecords&);
template int ZeInSession::generateMask<Depth15>(classification::Segmentation::ImageAt<Depth15>&,
                                                const classification::Segmentation::ImageAt<Depth15>&, ZeInImage&,
                                                const PixelBox*, const Float2&, const MaskRecords&);

}  // namespace zembra
