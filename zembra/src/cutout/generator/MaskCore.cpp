// The per-pixel pass of Generate Mask: opacity and background-free colour
// of every pending output pixel from the estimates of both sides.
#include "cutout/CutoutGenerator.h"

#include "classification/Segmentation.h"
#include "cutout/EdgeColourPyramid.h"
#include "cutout/MembraneColours.h"
#include "cutout/ColourVector.h"
#include "cutout/EdgeColourLookup.h"
#include "MaskCoreTaps.h"
#include "utility/Convert.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "zembra.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace ostrel {
namespace matting {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::utility::forRowBands;
using ostrel::utility::truncateTo;
typedef CutoutGenerator::Factor Factor;
typedef CutoutGenerator::StatusArray StatusArray;

using namespace maskcore;

// Works in two resolutions: p, status, ratios and growth are in analysed pixels, while output and
// source are indexed in output pixels, k times finer. Each output pixel mixes the four analysed
// pixels around it into shares, side colours and a growth value, and from these gets an opacity
// and a colour without background. Pixels that are not pending keep what output already holds.
// Output must not share memory with source, because neighbours in source are read after output
// pixels have been written.
template <class D>
int CutoutGenerator::maskCore(ImageAt<D> output, const ImageAt<D>& source, const ImageAt<D>& analysisSource,
                              const StatusArray& status, const PixelBox& p, const AutoFillResult& fill,
                              const Factor& k, const StatusArray& ratios, const GrowthRatios& growth,
                              PassKind mode, const MaskRegion& patch, ProgressRange range,
                              GrowthRatios* releaseGrowth) {
    const int threads = seg_.workerThreads();
    typedef typename D::Channel Channel;
    typedef typename D::Pixel Pixel;
    // The last output pixel that belongs to the last analysed one: with a factor of 2 and an upper
    // index of 9, (9 + 1) * 2 - 1 = 19. Scaling 9 directly would give 18 and lose the final row or
    // column.
    const Point upper(truncateTo<int>(float(p.upper[0] + 1) * k[0] - 1.0f),
                      truncateTo<int>(float(p.upper[1] + 1) * k[1] - 1.0f));
    // Clipped against output only; source is later read at the same coordinates, so it has to
    // cover this box too.
    PixelBox o = PixelBox::fromCorners(scaleIntVec2(p.lower, k), upper);
    if (p.isEmpty() || output.size() == 0 || !o.intersect(PixelBox::domainOf(output))) return 0;

    // The estimation box must hold the pass box, which an active patch may
    // have moved beyond it.
    PixelBox e = fill.box;
    e.unite(p);
    e.intersect(PixelBox::domainOf(status));
    EdgeColourPyramid keepLevels, dropLevels;
    ColourImage keepColours, dropColours;
    if (mode == PassKind::Membrane) {
        const StatusArray inE = ostrel::utility::viewOf(status, e);
        // The two sides are independent: one thread each.
        ostrel::utility::WorkDispenser dispenser;
        dispenser.start(1);
        ostrel::utility::runWorkerPool(
            dispenser, std::min(2, threads), ostrel::utility::FirstItem::DrawnByWorker,
            [&] {
                // Each item assigns its own image, so the two workers need no lock between them.
                return [&](int item) {
                    const unsigned char side = item == 0 ? ZE_KEEP : ZE_DROP;
                    (item == 0 ? keepColours : dropColours).reference(maskStage(inE, side, patch));
                };
            });
    }

    // The threshold is a fraction of the channel range, so it is scaled once here to compare
    // directly with a stored alpha.
    const float threshold = seg_.alphaThreshold() * float(D::Max);
    const Channel full = Channel(D::Max);
    // The column taps are the same for every output row, so they are worked out once and then only
    // read by the bands. Entry 0 belongs to column o.lower[1].
    std::vector<ColumnTaps> columns(size_t(o.cols()));
    for (int j = o.lower[1]; j <= o.upper[1]; ++j) {
        ColumnTaps& col = columns[size_t(j - o.lower[1])];
        col.t.setUp(j, k[1], p.lower[1], p.upper[1]);
        // Columns are kept relative to the pass box for indexing into plane rows, whereas rows are
        // handed to the planes as absolute indices. The absolute columns stay in col.t for the
        // pyramid lookups.
        col.lo = col.t.lo - p.lower[1];
        col.hi = col.t.hi - p.lower[1];
        col.nearest = col.t.nearest - p.lower[1];
    }
    const Plane<unsigned char> statusRows(status, p), ratioRows(ratios, p);
    const Plane<float> growthRows(growth, p);
    // Filled and read in Membrane mode only; the other modes take their side colours from the
    // pyramids.
    Plane<ostrel::utility::Vec<unsigned char, 3>> keepRows, dropRows;
    if (mode == PassKind::Membrane) {
        keepRows = Plane<ostrel::utility::Vec<unsigned char, 3>>(keepColours, p);
        dropRows = Plane<ostrel::utility::Vec<unsigned char, 3>>(dropColours, p);
    }
    // Horizontal neighbours need not be adjacent in memory, so row pointers are always indexed by
    // column times step.
    const ptrdiff_t srcStep = source.stride(1), outStep = output.stride(1);
    // Where a pixel is produced from both sides' estimates (`mixed`), with
    // the keep and drop shares of its taps; false where the pass leaves it
    // or makes it wholly one side.
    struct Shares {
        // Named row first, then column: hiLo is the high row at the low column. The interpolate
        // calls take their four values in this same order.
        unsigned char hiLo, loLo, loHi, hiHi;
        float keep, drop;
    };
    // Fills the shares only when it returns true. A true result can still be a pixel that is
    // almost wholly one side, so both callers test the shares against 0.99 themselves.
    auto mixed = [&](const Taps& row, const ColumnTaps& col, const Pixel& src, Shares& s) {
        if (float(src[3]) < threshold) return false;
        const ptrdiff_t sc = statusRows.colStride;
        const unsigned char nearest = statusRows.row(row.nearest)[col.nearest * sc];
        // The nearest analysed pixel alone decides whether this output pixel is worked on; the
        // other taps only influence its value.
        if (!(nearest & ZE_MASK_PENDING) || (nearest & ZE_MASK_DONE)) return false;
        const unsigned char* sLo = statusRows.row(row.lo);
        const unsigned char* sHi = statusRows.row(row.hi);
        s.hiLo = sHi[col.lo * sc];
        s.loLo = sLo[col.lo * sc];
        s.loHi = sLo[col.hi * sc];
        s.hiHi = sHi[col.hi * sc];
        auto bit = [](unsigned char v, unsigned char b) { return (v & b) ? 1.0f : 0.0f; };
        // Each status bit becomes 0 or 1 before interpolation, which turns four flags into a
        // share: four keep taps give 1, none gives 0. Taps with neither bit count for neither
        // side, so keep and drop need not add up to 1.
        s.keep = interpolate(row, col.t, bit(s.hiLo, ZE_KEEP), bit(s.loLo, ZE_KEEP), bit(s.loHi, ZE_KEEP),
                             bit(s.hiHi, ZE_KEEP));
        s.drop = interpolate(row, col.t, bit(s.hiLo, ZE_DROP), bit(s.loLo, ZE_DROP), bit(s.loHi, ZE_DROP),
                             bit(s.hiHi, ZE_DROP));
        return true;
    };
    // Growth runs from 0 at the keep side to 1 at the drop side. Taps already assigned to a side
    // use that end value instead of their stored ratio, so the result meets the decided areas
    // without a jump. Keep is tested first and wins if both bits are set.
    auto growthAt = [&](const Taps& row, const ColumnTaps& col, const Shares& s) {
        const float* gLo = growthRows.row(row.lo);
        const float* gHi = growthRows.row(row.hi);
        const ptrdiff_t gc = growthRows.colStride;
        auto at = [](unsigned char v, float ratio) {
            if (v & ZE_KEEP) return 0.0f;
            if (v & ZE_DROP) return 1.0f;
            return ratio;
        };
        return interpolate(row, col.t, at(s.hiLo, gHi[col.lo * gc]), at(s.loLo, gLo[col.lo * gc]),
                           at(s.loHi, gLo[col.hi * gc]), at(s.hiHi, gHi[col.hi * gc]));
    };
    static_assert(sizeof(Pixel) >= sizeof(float), "a mixed pixel's output holds its growth until it is made");
    // The growth ratios and the edge colour pyramids are not held together:
    // each mixed pixel's interpolated growth waits in its own output pixel,
    // which the loop below overwrites, and the ratios can go before the
    // pyramids are built.
    const bool stashGrowth = mode != PassKind::Membrane;
    if (stashGrowth) {
        forRowBands(o, threads, ProgressRange(), 0.0f, 1.0f, [&](int, int firstRow, int lastRow) {
            for (int i = firstRow; i <= lastRow; ++i) {
                Taps row;
                row.setUp(i, k[0], p.lower[0], p.upper[0]);
                const Pixel* srcRow = &source(i, o.lower[1]);
                Pixel* outRow = &output(i, o.lower[1]);
                for (int j = 0; j < o.cols(); ++j) {
                    const ColumnTaps& col = columns[size_t(j)];
                    Shares s;
                    // These conditions must stay identical to those of the main loop. A pixel
                    // skipped here but reaching the opacity step there would have its old output
                    // bytes read as a growth value.
                    if (!mixed(row, col, srcRow[j * srcStep], s) || double(s.keep) > 0.99 || double(s.drop) > 0.99)
                        continue;
                    const float beta = growthAt(row, col, s);
                    // Copied as bytes because the output pixel is not a float object; the main
                    // loop copies it back the same way.
                    std::memcpy(outRow[j * outStep].data(), &beta, sizeof beta);
                }
            }
        });
        // From here on growthAt must not be called in these modes, since its ratios may be gone.
        // With a null pointer the caller keeps them.
        if (releaseGrowth) releaseGrowth->free();
        // Built over the estimation box rather than the pass box, so known colours outside the
        // pass can contribute.
        buildEdgeColourPyramid(status, e, ZE_KEEP, keepLevels, analysisSource, threads, range.subRange(0.3f));
        buildEdgeColourPyramid(status, e, ZE_DROP, dropLevels, analysisSource, threads, range.subRange(0.4f));
    }
    const EdgeColourLookup keepLookup(keepLevels, p), dropLookup(dropLevels, p);
    ProgressRange loop = range.subRange(1.0f);

    // Output rows are independent: each band writes its own rows only.
    forRowBands(o, threads, loop, 0.0f, 1.0f, [&](int, int firstRow, int lastRow) {
        // The side colours of the analysed pixels of two analysed rows (by
        // the row's parity: a pixel's two taps lie on rows of either parity),
        // shared by the output pixels that read them.
        struct Sides {
            SideColour keep, drop;
        };
        // Local to the band, so no locking is needed. The row tags start at the lowest int, which
        // matches no real row, so the first read of each entry fills it.
        std::vector<Sides> sides[2] = {std::vector<Sides>(size_t(p.cols())), std::vector<Sides>(size_t(p.cols()))};
        std::vector<int> sidesRow[2] = {std::vector<int>(size_t(p.cols()), std::numeric_limits<int>::min()),
                                        std::vector<int>(size_t(p.cols()), std::numeric_limits<int>::min())};
        // Moving from rows 4 and 5 to rows 5 and 6 keeps row 5 and replaces row 4 with row 6. The
        // returned references stay valid together only while the two tap rows are equal or
        // adjacent; two different rows of equal parity would overwrite each other.
        auto sidesAt = [&](int r, int cRel, int cAbs) -> const Sides& {
            const int parity = r & 1;
            Sides& at = sides[parity][size_t(cRel)];
            int& tag = sidesRow[parity][size_t(cRel)];
            if (tag != r) {
                at.keep = SideColour::of(keepLookup.at(r, cAbs));
                at.drop = SideColour::of(dropLookup.at(r, cAbs));
                tag = r;
            }
            return at;
        };
        for (int i = firstRow; i <= lastRow; ++i) {
            Taps row;
            row.setUp(i, k[0], p.lower[0], p.upper[0]);
            const Pixel* srcRow = &source(i, o.lower[1]);
            // These rows may belong to another band, which is harmless because source is only
            // read.
            const Pixel* srcUp = &source(std::max(i - 1, o.lower[0]), o.lower[1]);
            const Pixel* srcDown = &source(std::min(i + 1, o.upper[0]), o.lower[1]);
            Pixel* outRow = &output(i, o.lower[1]);
            for (int j = 0; j < o.cols(); ++j) {
                const ColumnTaps& col = columns[size_t(j)];
                const Pixel& src = srcRow[j * srcStep];
                Shares shares;
                if (!mixed(row, col, src, shares)) continue;
                const float keep = shares.keep, drop = shares.drop;
                Pixel& out = outRow[j * outStep];
                // Nearly pure keep pixels take the source colour at full opacity; the source's own
                // alpha is not carried over.
                if (double(keep) > 0.99) {
                    out = Pixel(src[0], src[1], src[2], full);
                    continue;
                }
                if (double(drop) > 0.99) {
                    out = Pixel(0, 0, 0, 0);
                    continue;
                }
                const Float3 c{float(src[0]), float(src[1]), float(src[2])};

                Float3 fg, bg;
                if (mode == PassKind::Membrane) {
                    // The membrane colours are bytes, so they are scaled to the output depth to be
                    // comparable with c.
                    auto channel = [&](const Plane<ostrel::utility::Vec<unsigned char, 3>>& img, int ch) {
                        const ostrel::utility::Vec<unsigned char, 3>*lo = img.row(row.lo), *hi = img.row(row.hi);
                        const ptrdiff_t cs = img.colStride;
                        return interpolate(row, col.t, float(hi[col.lo * cs][ch]), float(lo[col.lo * cs][ch]),
                                           float(lo[col.hi * cs][ch]), float(hi[col.hi * cs][ch])) *
                               D::FromByte;
                    };
                    fg = Float3{channel(keepRows, 0), channel(keepRows, 1), channel(keepRows, 2)};
                    bg = Float3{channel(dropRows, 0), channel(dropRows, 1), channel(dropRows, 2)};
                } else {
                    // Taken between the four analysed pixels around, as the
                    // statuses and the growth are: read at the nearest one,
                    // a change of the side colours from one to the next drew
                    // its square steps into the cut-out.
                    const Sides& hl = sidesAt(row.hi, col.lo, col.t.lo);
                    const Sides& ll = sidesAt(row.lo, col.lo, col.t.lo);
                    const Sides& lh = sidesAt(row.lo, col.hi, col.t.hi);
                    const Sides& hh = sidesAt(row.hi, col.hi, col.t.hi);
                    fg = blendSides(row, col.t, hl.keep, ll.keep, lh.keep, hh.keep, c);
                    bg = blendSides(row, col.t, hl.drop, ll.drop, lh.drop, hh.drop, c);
                }
                // The pixel's own colour replaces the estimate in proportion to its share of that
                // side. With keep 0.25, a channel of 200 and an estimate of 100, the result is
                // 0.25 * 200 + 0.75 * 100 = 125.
                const Float3 f1{keep * c.x + (1.0f - keep) * fg.x, keep * c.y + (1.0f - keep) * fg.y,
                                keep * c.z + (1.0f - keep) * fg.z};
                const Float3 b1{drop * c.x + (1.0f - drop) * bg.x, drop * c.y + (1.0f - drop) * bg.y,
                                drop * c.z + (1.0f - drop) * bg.z};
                const Float3 d = subtract3(b1, f1);
                const float q = float(squaredNorm3(d));
                const float dist = std::sqrt(q);
                const unsigned char* rLo = ratioRows.row(row.lo);
                const unsigned char* rHi = ratioRows.row(row.hi);
                const ptrdiff_t rc = ratioRows.colStride;
                const float a = interpolate(row, col.t, float(rHi[col.lo * rc]), float(rLo[col.lo * rc]),
                                            float(rLo[col.hi * rc]), float(rHi[col.hi * rc])) *
                                0.003921568859368563f;
                // The colour distance needed rises with a, from 11.312 at 0 to 45.248 from one
                // third upwards. r is 0 up to a distance of t and 1 from 2t: with a = 0, a
                // distance of 16.968 gives 0.5.
                const float t = 11.312f + 33.936f * std::min(3.0f * a, 1.0f);
                const float r = std::min(std::max((dist - t) / t, 0.0f), 1.0f);
                // The weight of the colour-based opacity against the growth-based one. It equals r
                // for a up to one third, is half of r at two thirds and reaches 0 at a = 1.
                const float w = (1.0f - std::max((a - 0.33333334f) * 1.5f, 0.0f)) * r;
                float alpha = 0.0f;
                if (w != 1.0f) {
                    float beta;
                    if (stashGrowth)
                        std::memcpy(&beta, out.data(), sizeof beta);
                    else
                        beta = growthAt(row, col, shares);
                    // A smooth step that leaves 0 and 1 unchanged and is flat at both ends: 0.5
                    // stays 0.5, while 0.25 drops to about 0.104. Here alpha is the background
                    // share, so 1 means fully dropped.
                    alpha = ((6.0f * beta - 15.0f) * beta + 10.0f) * (beta * beta * beta) * (1.0f - w);
                }
                if (w != 0.0f) {
                    // The median of the pixel and its 4-neighbours, the box's edge repeated.
                    const int left = std::max(j - 1, 0), right = std::min(j + 1, o.cols() - 1);
                    const Pixel* n[5] = {&src, &srcUp[j * srcStep], &srcDown[j * srcStep], &srcRow[left * srcStep],
                                         &srcRow[right * srcStep]};
                    Float3 m;
                    float* mp[3] = {&m.x, &m.y, &m.z};
                    for (int ch = 0; ch < 3; ++ch)
                        *mp[ch] = median5(float((*n[0])[ch]), float((*n[1])[ch]), float((*n[2])[ch]),
                                          float((*n[3])[ch]), float((*n[4])[ch]));
                    // Cannot divide by zero: a nonzero w needs r above 0, hence a distance greater
                    // than t, which is at least 11.312.
                    const float inverse = 1.0f / q;
                    // Positions along the line from the keep colour at 0 to the drop colour at 1,
                    // for the median and for the pixel itself.
                    const float tm = projectOnto3(m, f1, d) * inverse;
                    const float tc = projectOnto3(c, f1, d) * inverse;
                    // The median sets the level and the pixel's deviation from it is scaled by
                    // that level. With tm = 0.5 and tc = 0.7 the result is 1.2 * 0.5 = 0.6; with
                    // tm = 0 it is 0 whatever tc is, which holds back noise in clear foreground.
                    const float ac = std::min(std::max((tc + (1.0f - tm)) * tm, 0.0f), 1.0f);
                    alpha = alpha + ac * w;
                }
                Channel rgb[3];
                // The pixel is taken as f1 + alpha * d, so removing alpha * d leaves the
                // foreground colour, not multiplied by opacity. With c = 150, d = 100 and alpha =
                // 0.5 that is 100. Estimates can push it out of range, hence the clamp.
                storeClampedRGB<D>(subtractScaled3(c, d, alpha), rgb);
                out = Pixel(rgb[0], rgb[1], rgb[2], truncateTo<Channel>((1.0f - alpha) * D::AlphaScale));
            }
        }
    });
    return 0;
}

// The template body lives in this source file, so other sources can link only to the depths
// instantiated here; a new depth needs its own entry.
template int CutoutGenerator::maskCore<Depth8>(ImageAt<Depth8>, const ImageAt<Depth8>&, const ImageAt<Depth8>&,
                                               const StatusArray&, const PixelBox&, const AutoFillResult&,
                                               const Factor&, const StatusArray&, const GrowthRatios&, PassKind,
                                               const MaskRegion&, ProgressRange, GrowthRatios*);
template int CutoutGenerator::maskCore<Depth16>(ImageAt<Depth16>, const ImageAt<Depth16>&, const ImageAt<Depth16>&,
                                                const StatusArray&, const PixelBox&, const AutoFillResult&,
                                                const Factor&, const StatusArray&, const GrowthRatios&, PassKind,
                                                const MaskRegion&, ProgressRange, GrowthRatios*);
template int CutoutGenerator::maskCore<Depth15>(ImageAt<Depth15>, const ImageAt<Depth15>&, const ImageAt<Depth15>&,
                                                const StatusArray&, const PixelBox&, const AutoFillResult&,
                                                const Factor&, const StatusArray&, const GrowthRatios&, PassKind,
                                                const MaskRegion&, ProgressRange, GrowthRatios*);

}  // namespace matting
}  // namespace ostrel
