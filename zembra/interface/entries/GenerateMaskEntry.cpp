// ZeGenerateMask: checks the buffers and records, chooses the output factor
// and the depth, turns the caller's records into the engine's patch and
// forced-edge lists, and runs the session operation on a working copy of
// the output box, so the caller's buffer changes only on success.
#include "zembra.h"

#include "EntryOperation.h"
#include "cutout/CutoutGenerator.h"
#include "utility/Convert.h"
#include "utility/DefaultInit.h"
#include "utility/RowBands.h"
#include "utility/Views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>

using namespace zembra;
using ostrel::matting::CutoutGenerator;
using ostrel::matting::EdgeLine;
using ostrel::matting::Float2;
using ostrel::matting::MaskRegion;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;

namespace {

const int64_t IntMax = std::numeric_limits<int32_t>::max();

// The output factor: (output height - 1) / (status height - 1) near 1, 2
// or 4 gives that factor, and the widths are not compared. The application
// sizes its status image ceil(full / f) per side, so a low image lands
// outside those ranges (6 rows at 1:4 give 2 status rows, a ratio of 5):
// then the factor is the one whose sizing gives the status image on both
// axes, and 8 when none does (a status image one row high included, unless
// a smaller factor's sizing fits it).
int outputFactor(int statusWidth, int statusHeight, int outputWidth, int outputHeight) {
    if (statusHeight > 1) {
        const double r = double(float(outputHeight - 1) / float(statusHeight - 1));
        if (r > 0.9 && r < 1.1) return 1;
        if (r > 1.8 && r < 2.2) return 2;
        if (r > 3.6 && r < 4.4) return 4;
    }
    auto sized = [](int output, int f) { return int((int64_t(output) + f - 1) / f); };
    for (int f : {1, 2, 4})
        if (sized(outputHeight, f) == statusHeight && sized(outputWidth, f) == statusWidth) return f;
    return 8;
}

// A rectangle's last row or column, or false when it does not fit an int.
bool lastIndex(int32_t start, int32_t length, int& last) {
    const int64_t v = int64_t(start) + int64_t(length) - 1;
    if (v > IntMax) return false;
    last = int(v);
    return true;
}

bool recordsUsable(const ZeForcedEdgeRecord* edges, uint32_t edgeCount, const ZeMaskRegion* regions,
                   uint32_t regionCount) {
    if ((edgeCount && !edges) || (regionCount && !regions)) return false;
    for (uint32_t i = 0; i < edgeCount; ++i)
        if (edges[i].count && !edges[i].points) return false;
    for (uint32_t i = 0; i < regionCount; ++i) {
        const ZeSelection& s = regions[i].selection;
        if (s.width <= 0 || s.height <= 0) continue;
        int last;
        if (!lastIndex(s.x, s.width, last) || !lastIndex(s.y, s.height, last)) return false;
        if (s.mask && s.maskRowBytes < s.width) return false;
        // A mask is viewed by an array, which computes one past its end.
        if (s.mask && (int64_t(s.x) + s.width > IntMax || int64_t(s.y) + s.height > IntMax || s.x == INT32_MIN ||
                       s.y == INT32_MIN))
            return false;
    }
    return true;
}

// Width, height, row bytes and pixel alignment allow a view of the buffer.
bool bufferUsable(const ZeImageBuffer& b, int pixelBytes) {
    return b.pixels && b.width > 0 && b.height > 0 && int64_t(b.rowBytes) >= int64_t(pixelBytes) * b.width &&
           reinterpret_cast<uintptr_t>(b.pixels) % alignof(uint16_t) == 0;
}

// Copies `from` into `to`, two arrays over the same box. The rows are copied
// in bands on a pool of `threads` when there is more than one, and serially
// where that pool fails: a row copied twice is the same, so the copy itself
// cannot fail.
template <class Pixel>
void copyPixels(blitz::Array<Pixel, 2>& to, const blitz::Array<Pixel, 2>& from, int threads) {
    if (to.stride(1) != 1 || from.stride(1) != 1) {
        to = from;
        return;
    }
    const PixelBox box = PixelBox::domainOf(to);
    auto rows = [&](int, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) {
            const Pixel* source = &from(r, box.lower[1]);
            std::copy(source, source + box.cols(), &to(r, box.lower[1]));
        }
    };
    if (threads > 1) {
        try {
            ostrel::utility::forRowBands(box, threads, ostrel::utility::ProgressRange(), 0.0f, 1.0f, rows);
            return;
        } catch (const std::exception&) {
        }
    }
    rows(0, box.lower[0], box.upper[0]);
}

// The caller's records of one call, checked by the entry point.
struct MaskRecords {
    const ZeForcedEdgeRecord* edges;
    uint32_t edgeCount;
    float fillWidth;
    float blendRatio;
    const ZeMaskRegion* regions;
    uint32_t regionCount;
};

// Records are checked by the entry point: rectangles do not overflow and
// masks have rows at least as wide as the rectangle.
CutoutGenerator::MaskRegions maskRegionsFrom(const ZeMaskRegion* records, uint32_t count) {
    CutoutGenerator::MaskRegions list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ZeMaskRegion& r = records[i];
        const ZeSelection& s = r.selection;
        MaskRegion m;
        if (s.width > 0 && s.height > 0) {
            m.box = PixelBox(s.y, s.x, int(int64_t(s.y) + s.height - 1), int(int64_t(s.x) + s.width - 1));
            if (s.mask)
                m.mask.reference(ostrel::utility::wrapRows(const_cast<unsigned char*>(s.mask), s.height, s.width,
                                                           s.maskRowBytes, Point(s.y, s.x)));
        } else {
            m.box = PixelBox::empty();
        }
        m.active = r.active != 0;
        m.keepColourSet = r.keepColourSet;
        m.dropColourSet = r.dropColourSet;
        std::copy(r.keepColour, r.keepColour + 3, m.keepColour);
        std::copy(r.dropColour, r.dropColour + 3, m.dropColour);
        m.blendRatio = r.blendRatio > 0.0f ? std::min(r.blendRatio, 1.0f) : 0.0f;
        m.membrane = r.blendKind == ZE_BLEND_MEMBRANE;
        m.membrane1 = r.value1;
        m.choices = r.blendKind == ZE_BLEND_CHOICES;
        m.choices1 = r.value1;
        m.choices2 = r.value2;
        list.push_back(m);
    }
    return list;
}

// Points as (row, column); repeated points dropped; edges with fewer than
// two points, or with a non-finite point or width, left out.
CutoutGenerator::EdgeLines edgeLinesFrom(const ZeForcedEdgeRecord* records, uint32_t count) {
    CutoutGenerator::EdgeLines list;
    std::vector<Float2> points;
    for (uint32_t i = 0; i < count; ++i) {
        const ZeForcedEdgeRecord& r = records[i];
        if (!std::isfinite(r.width)) continue;
        points.clear();
        bool finite = true;
        for (uint32_t j = 0; j < r.count && finite; ++j) {
            const Float2 p(r.points[2 * size_t(j) + 1], r.points[2 * size_t(j)]);
            finite = std::isfinite(p[0]) && std::isfinite(p[1]);
            if (!points.empty() && points.back()[0] == p[0] && points.back()[1] == p[1]) continue;
            points.push_back(p);
        }
        if (!finite || points.size() < 2) continue;
        EdgeLine e;
        e.width = r.width;
        e.points.resize(int(points.size()));
        for (size_t j = 0; j < points.size(); ++j) e.points(int(j)) = points[j];
        list.push_back(e);
    }
    return list;
}

// The session operation at the depth D: 10 when the session still needs its
// analysis, else the body's result (0, or 1 when nothing was written).
// `output` is written only inside its own index range.
template <class D>
int runGenerateMask(ZeInSession& s, CutoutGenerator::ImageAt<D>& output, const CutoutGenerator::ImageAt<D>& input,
                    ZeInImage& statusImage, const PixelBox* patch, const Float2& k, const MaskRecords& records) {
    if (s.analysable && !s.analysed) return ZE_NOT_ANALYSED;
    int result = ZE_OK;
    // The body restores the statuses itself; a generic rollback would undo
    // the user's own last edit.
    const int code = sessionOperation(s, ZeInProgress::appCallback(), "Generate mask", true, Recovery::PublishOnly,
                                      [&](ProgressRange& range) {
                                          CutoutGenerator::MaskRegions patches =
                                              maskRegionsFrom(records.regions, records.regionCount);
                                          classification::StatusArray status = ZeInImage::reindex(s, statusImage);
                                          result = CutoutGenerator(*s.segmentation).generateMask<D>(
                                              output, input, status, patch, k,
                                              edgeLinesFrom(records.edges, records.edgeCount), records.fillWidth,
                                              records.blendRatio, patches, range.subRange(0.75f));
                                      });
    return code != ZE_OK ? code : result;
}

template <class D>
int generateAtDepth(ZeInSession& s, const ZeImageBuffer& output, const ZeImageBuffer& input, ZeInImage& image,
                    const PixelBox* patch, const PixelBox& outBox, int k, const MaskRecords& records) {
    typedef typename D::Pixel Pixel;
    const int pixelBytes = int(sizeof(Pixel));
    if (!bufferUsable(output, pixelBytes) || !bufferUsable(input, pixelBytes)) return ZE_REJECTED;
    if (input.width <= outBox.upper[1] || input.height <= outBox.upper[0]) return ZE_REJECTED;
    blitz::Array<Pixel, 2> outView = ostrel::utility::wrapRows(static_cast<Pixel*>(output.pixels), output.height,
                                                               output.width, output.rowBytes / pixelBytes);
    const blitz::Array<Pixel, 2> inView = ostrel::utility::wrapRows(static_cast<Pixel*>(input.pixels), input.height,
                                                                    input.width, input.rowBytes / pixelBytes);
    // The working copy is as large as the output box: running out of memory
    // here is answered like running out inside the operation. Its pages come
    // in large pages where the system gives them: the copy below touches
    // every one, and small pages' faults cost more than the copy.
    ostrel::utility::UninitVector<Pixel> workPixels;
    try {
        workPixels.resize(std::size_t(outBox.area()));
    } catch (const std::bad_alloc&) {
        return ZE_OUT_OF_MEMORY;
    }
    blitz::Array<Pixel, 2> work =
        ostrel::utility::wrapRows(workPixels.data(), outBox.rows(), outBox.cols(), outBox.cols(), outBox.lower);
    blitz::Array<Pixel, 2> target = ostrel::utility::viewOf(outView, outBox);
    copyPixels(work, target, s.engine->threads);
    const int result = runGenerateMask<D>(s, work, inView, image, patch, Float2(float(k), float(k)), records);
    if (result == ZE_OK) copyPixels(target, work, s.engine->threads);
    return result;
}

int generateMask(ZeInSession& s, const ZePatchRect* patch, const ZeImageBuffer& output, const ZeImageBuffer& input,
                 ZeInImage& image, const ZeForcedEdgeRecord* edges, uint32_t edgeCount, float fillWidth,
                 float blendRatio, const ZeMaskRegion* regions, uint32_t regionCount) {
    blendRatio = blendRatio > 0.0f ? std::min(blendRatio, 1.0f) : 0.0f;
    if (!recordsUsable(edges, edgeCount, regions, regionCount)) return ZE_REJECTED;
    if (image.width <= 0 || image.height <= 0) return ZE_REJECTED;

    PixelBox statusBox(0, 0, image.height - 1, image.width - 1);
    if (patch) {
        int lastRow, lastColumn;
        const bool fits = patch->width > 0 && patch->height > 0 && lastIndex(patch->y, patch->height, lastRow) &&
                          lastIndex(patch->x, patch->width, lastColumn);
        if (!fits || !statusBox.intersect(PixelBox(patch->y, patch->x, lastRow, lastColumn)))
            return (s.analysable && !s.analysed) ? ZE_NOT_ANALYSED : ZE_REJECTED;
    }
    if (output.width <= 0 || output.height <= 0) return ZE_REJECTED;
    const int k = outputFactor(image.width, image.height, output.width, output.height);
    PixelBox outBox(0, 0, output.height - 1, output.width - 1);
    if (patch) {
        // At most 8 × INT32_MAX: computed wide, then cut to the output.
        const int64_t r0 = int64_t(statusBox.lower[0]) * k, c0 = int64_t(statusBox.lower[1]) * k;
        const int64_t r1 = (int64_t(statusBox.upper[0]) + 1) * k - 1, c1 = (int64_t(statusBox.upper[1]) + 1) * k - 1;
        if (r0 > outBox.upper[0] || c0 > outBox.upper[1]) return ZE_REJECTED;
        outBox = PixelBox(int(r0), int(c0), int(std::min<int64_t>(r1, outBox.upper[0])),
                          int(std::min<int64_t>(c1, outBox.upper[1])));
    }
    if (outBox.isEmpty()) return ZE_REJECTED;

    const PixelBox* patchBox = patch ? &statusBox : nullptr;
    const MaskRecords records{edges, edgeCount, fillWidth, blendRatio, regions, regionCount};
    // The one place the caller's depth code becomes a depth type.
    switch (input.depth) {
        case ZE_DEPTH_8:
            return generateAtDepth<ostrel::matting::Depth8>(s, output, input, image, patchBox, outBox, k, records);
        case ZE_DEPTH_16:
            return generateAtDepth<ostrel::matting::Depth16>(s, output, input, image, patchBox, outBox, k, records);
        case ZE_DEPTH_15:
            return generateAtDepth<ostrel::matting::Depth15>(s, output, input, image, patchBox, outBox, k, records);
        default:
            return ZE_REJECTED;
    }
}

}  // namespace

extern "C" int ZeGenerateMask(ZeSession* handle, const ZePatchRect* patch, ZeImageBuffer output, ZeImageBuffer input,
                              ZeImage* imageHandle, const ZeForcedEdgeRecord* edges, uint32_t edgeCount,
                              float fillWidth, float blendRatio, const ZeMaskRegion* regions, uint32_t regionCount) {
    NewHandlerGuard guard;
    int code;
    ZeInImage* image = checkedImage(imageHandle, code);
    if (!image) return code;
    ZeInSession* s = checkedSession(handle, code);
    if (!s) return code;
    return guarded(s, [&] {
        return generateMask(*s, patch, output, input, *image, edges, edgeCount, fillWidth, blendRatio, regions,
                            regionCount);
    });
}
