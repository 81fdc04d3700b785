/*
 * Writes the output pixels of a cut-out from a status map that may have a different resolution:
 * each pixel is kept whole, cleared, or given a partial alpha with the background's share taken
 * out of its colour. One template, maskCore, does this for the three depths, with a Depth struct
 * supplying the channel type, scales and store. It first clips the boxes and prepares keep and
 * drop colour estimates, since the pixel loop reads them, then maps each output pixel back to the
 * status grid through Taps. The Segmentation members at the end select the depth, and some first
 * scale an 8-bit analysed image.
 */
#include "classification/Segmentation.h"
#include "cutout/ColourEstimation.h"
#include "cutout/ColourVector.h"
#include "utility/Convert.h"
#include "utility/Views.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace classification {

using namespace ostrel::matting;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::utility::floorFast;
using ostrel::utility::truncateTo;
typedef Segmentation::Factor Factor;

namespace {

struct Depth8 {
    typedef unsigned char Channel;
    static constexpr float Full = 255.0f;
    // Just under Full + 1, so that truncation spreads alpha evenly over the channel values: 1.0
    // gives 255 and 0.5 gives 127, while 256 is out of reach.
    static constexpr float AlphaFactor = 255.99f;
    // Takes a colour on the 0 to 255 scale to this depth, so 255 * MembraneFactor is Full; for 16
    // bits that is 255 * 257 = 65535.
    static constexpr float MembraneFactor = 1.0f;
    static void store(const Float3& v, Channel* p) { storeClampedRGB8(v, p); }
    static void pyramid(const StatusArray& s, const PixelBox& e, unsigned char bit, EdgeColourPyramid& levels,
                        const blitz::Array<ostrel::utility::Colour<Channel>, 2>& source, ProgressRange range) {
        buildEdgeColourPyramid8(s, e, bit, levels, source, range);
    }
};

struct Depth16 {
    typedef unsigned short Channel;
    static constexpr float Full = 65535.0f;
    static constexpr float AlphaFactor = 65535.98828125f;
    static constexpr float MembraneFactor = 257.0f;
    static void store(const Float3& v, Channel* p) { storeClampedRGB16(v, p); }
    static void pyramid(const StatusArray& s, const PixelBox& e, unsigned char bit, EdgeColourPyramid& levels,
                        const blitz::Array<ostrel::utility::Colour<Channel>, 2>& source, ProgressRange range) {
        buildEdgeColourPyramid16(s, e, bit, levels, source, range);
    }
};

// Values run from 0 to 32768 in an unsigned short. The channel type and the pyramid builder are
// inherited from Depth16; the constants and store hide the inherited ones, and one left out here
// would silently fall back to the 16-bit version.
struct Depth15 : Depth16 {
    static constexpr float Full = 32768.0f;
    static constexpr float AlphaFactor = 32768.98828125f;
    static constexpr float MembraneFactor = 128.50196838378906f;
    static void store(const Float3& v, Channel* p) { storeClampedRGB15(v, p); }
};

// The analysed rows (or columns) around one output row and their weights.
struct Taps {
    int lo, hi, nearest;
    float wLo, wHi;

    // Maps the centre of output pixel i back to the status grid and weighs the two nearest
    // centres. With k = 2 and i = 3, y is 1.75, so lo = 1, hi = 2, wLo = 2.5 - 1.75 = 0.75 and wHi
    // = 0.25. At the first or last row clamping makes lo and hi equal, and that row then takes the
    // whole weight.
    void setUp(int i, float k, int first, int last) {
        const float y = (float(i) + 0.5f) / k;
        lo = std::max(truncateTo<int>(floorFast(y - 0.5f)), first);
        hi = std::min(truncateTo<int>(floorFast(y + 0.5f)), last);
        wLo = lo == hi ? 1.0f : (float(hi) + 0.5f) - y;
        wHi = 1.0f - wLo;
        nearest = std::min(std::max(truncateTo<int>(floorFast(y)), first), last);
    }
};

// The bilinear sum in the order (hi, lo), (lo, lo), (lo, hi), (hi, hi).
template <class F>
float interpolate(const Taps& r, const Taps& c, F value) {
    // Each pair of tap weights sums to 1, so the four products do too and a constant input comes
    // back unchanged but for rounding. Float addition depends on order, so rearranging the terms
    // can change the last bits.
    return value(r.hi, c.lo) * (r.wHi * c.wLo) + value(r.lo, c.lo) * (r.wLo * c.wLo) +
           value(r.lo, c.hi) * (r.wLo * c.wHi) + value(r.hi, c.hi) * (r.wHi * c.wHi);
}

float median5(float a, float b, float c, float d, float e) {
    float v[5] = {a, b, c, d, e};
    // Only the middle element has to be in place, so a partial sort of the local copy is enough.
    // Up to two outliers among the five cannot become the result.
    std::nth_element(v, v + 2, v + 5);
    return v[2];
}

template <class D>
int maskCore(Segmentation& seg, blitz::Array<ostrel::utility::Colour<typename D::Channel>, 2> output,
             const blitz::Array<ostrel::utility::Colour<typename D::Channel>, 2>& source,
             const blitz::Array<ostrel::utility::Colour<typename D::Channel>, 2>& analysisSource,
             const StatusArray& status, const PixelBox& p, const AutoFillResult& fill, const Float2& k,
             const StatusArray& ratios, const KeepDropDistance& distances, int mode, const MaskRegion& patch,
             ProgressRange range) {
    typedef typename D::Channel Channel;
    // The last output pixel that lies wholly inside the scaled box. With p.upper = 2 and k = 1.5
    // the box ends at 4.5, and 3 * 1.5 - 1 = 3.5 truncates to pixel 3.
    const Point upper(truncateTo<int>(float(p.upper[0] + 1) * k[0] - 1.0f),
                      truncateTo<int>(float(p.upper[1] + 1) * k[1] - 1.0f));
    PixelBox o = PixelBox::fromCorners(scaleIntVec2(p.lower, k), upper);
    // The intersection also clips o, so the loops below stay inside the output. An empty box is
    // not an error: it returns 0 like a finished pass.
    if (p.isEmpty() || output.size() == 0 || !o.intersect(PixelBox::domainOf(output))) return 0;

    // The estimation box must hold the pass box, which an active patch may
    // have moved beyond it.
    PixelBox e = fill.box;
    e.unite(p);
    e.intersect(PixelBox::domainOf(status));
    EdgeColourPyramid keepLevels, dropLevels;
    ColourImage keepColours, dropColours;
    // Only one pair of estimates is filled, and the pixel loop must test the same mode to read the
    // right one. In mode 1 the colours come from maskStage and analysisSource is not read. Bit 2
    // marks the keep side and bit 4 the drop side.
    if (mode == 1) {
        const StatusArray inE = ostrel::utility::viewOf(status, e);
        keepColours.reference(seg.maskStage(inE, 2, patch));
        dropColours.reference(seg.maskStage(inE, 4, patch));
    } else {
        D::pyramid(status, e, 2, keepLevels, analysisSource, range.subRange(0.3f));
        D::pyramid(status, e, 4, dropLevels, analysisSource, range.subRange(0.4f));
    }
    ProgressRange loop = range.subRange(1.0f);

    // alphaThreshold is a fraction of the full value: 0.5 becomes 127.5 at 8 bits, so a source
    // alpha of 127 is skipped and 128 is processed.
    const float threshold = seg.alphaThreshold * D::Full;
    const Channel full = truncateTo<Channel>(D::Full);
    std::vector<Taps> columns(size_t(o.cols()));
    // Column taps depend on j alone, so they are worked out once and reused for each row. The
    // vector starts at o.lower[1], hence the offset at each access.
    for (int j = o.lower[1]; j <= o.upper[1]; ++j) columns[size_t(j - o.lower[1])].setUp(j, k[1], p.lower[1], p.upper[1]);

    auto bit = [&](unsigned char b) { return [&status, b](int r, int c) { return (status(r, c) & b) ? 1.0f : 0.0f; }; };
    // The position between the two sides: 0 at keep, 1 at drop, and in between the keep distance's
    // share of both. Distances of 1 to keep and 3 to drop give 0.25. The keep bit is tested first
    // and wins if both are set.
    auto growth = [&](int r, int c) {
        const unsigned char s = status(r, c);
        if (s & 2) return 0.0f;
        if (s & 4) return 1.0f;
        const ostrel::utility::Vec<float, 2>& kd = distances(r, c);
        const float sum = kd[0] + kd[1];
        return sum > 0.0f ? kd[0] / sum : 0.5f;
    };
    auto ratio = [&](int r, int c) { return float(ratios(r, c)); };

    for (int i = o.lower[0]; i <= o.upper[0]; ++i) {
        Taps row;
        row.setUp(i, k[0], p.lower[0], p.upper[0]);
        for (int j = o.lower[1]; j <= o.upper[1]; ++j) {
            const Taps& col = columns[size_t(j - o.lower[1])];
            const ostrel::utility::Colour<Channel>& src = source(i, j);
            // Skipped pixels, here and in the status test below, leave the output as it was, so
            // its earlier contents matter to the caller.
            if (float(src[3]) < threshold) continue;
            const unsigned char nearest = status(row.nearest, col.nearest);
            if (!(nearest & 128) || (nearest & 64)) continue;
            const float keep = interpolate(row, col, bit(2));
            const float drop = interpolate(row, col, bit(4));
            ostrel::utility::Colour<Channel>& out = output(i, j);
            // Rounded weights can sum to slightly less than 1, so 0.99 stands for four kept taps.
            // The source alpha is replaced by full, even if it was lower.
            if (double(keep) > 0.99) {
                out = ostrel::utility::Colour<Channel>(src[0], src[1], src[2], full);
                continue;
            }
            if (double(drop) > 0.99) {
                out = ostrel::utility::Colour<Channel>(0, 0, 0, 0);
                continue;
            }
            const Float3 c{float(src[0]), float(src[1]), float(src[2])};
            // Neighbours are clamped to o, not to the source, so border pixels repeat. At a corner
            // of o the pixel itself fills three of the five places and is therefore its own
            // median.
            auto at = [&](int r, int cc) -> const ostrel::utility::Colour<Channel>& {
                return source(std::min(std::max(r, o.lower[0]), o.upper[0]), std::min(std::max(cc, o.lower[1]), o.upper[1]));
            };
            const ostrel::utility::Colour<Channel>*n[5] = {&src, &at(i - 1, j), &at(i + 1, j), &at(i, j - 1), &at(i, j + 1)};
            Float3 m;
            float* mp[3] = {&m.x, &m.y, &m.z};
            for (int ch = 0; ch < 3; ++ch)
                *mp[ch] = median5(float((*n[0])[ch]), float((*n[1])[ch]), float((*n[2])[ch]), float((*n[3])[ch]),
                                  float((*n[4])[ch]));

            Float3 fg, bg;
            if (mode == 1) {
                auto channel = [&](const ColourImage& img, int ch) {
                    return interpolate(row, col, [&img, ch](int r, int cc) { return float(img(r, cc)[ch]); }) *
                           D::MembraneFactor;
                };
                fg = Float3{channel(keepColours, 0), channel(keepColours, 1), channel(keepColours, 2)};
                bg = Float3{channel(dropColours, 0), channel(dropColours, 1), channel(dropColours, 2)};
            } else {
                // A side without any boundary pixel estimates the pixel itself.
                auto average = [&](const EdgeColourPyramid& levels) {
                    const ostrel::utility::Vec<float, 4> s =
                        lookupEdgeColour(levels, Float2(float(row.nearest), float(col.nearest)));
                    // s[3] is the weight gathered by the lookup and s[0] to s[2] are weighted
                    // sums, so they must be divided by it. Testing for a positive weight first
                    // keeps a zero out of the division.
                    if (!(s[3] > 0.0f)) return c;
                    const float inverse = 1.0f / s[3];
                    return Float3{s[0] * inverse, s[1] * inverse, s[2] * inverse};
                };
                fg = average(keepLevels);
                bg = average(dropLevels);
            }
            // The more of the taps are kept, the more the foreground estimate gives way to the
            // pixel's own colour: keep = 0.5 gives the midpoint of c and fg. The background
            // estimate below does the same with drop.
            const Float3 f1{keep * c.x + (1.0f - keep) * fg.x, keep * c.y + (1.0f - keep) * fg.y,
                            keep * c.z + (1.0f - keep) * fg.z};
            const Float3 b1{drop * c.x + (1.0f - drop) * bg.x, drop * c.y + (1.0f - drop) * bg.y,
                            drop * c.z + (1.0f - drop) * bg.z};
            const Float3 d = subtract3(b1, f1);
            const float q = float(squaredNorm3(d));
            const float dist = std::sqrt(q);
            const float a = interpolate(row, col, ratio) * 0.003921568859368563f;
            // The distance threshold rises from 11.312 at a = 0 to 45.248 from a = 1/3 on. The
            // confidence r in the next line is 0 up to a distance of t and reaches 1 at 2t.
            const float t = 11.312f + 33.936f * std::min(3.0f * a, 1.0f);
            const float r = std::min(std::max((dist - t) / t, 0.0f), 1.0f);
            // w is the share of the colour-based alpha, and 1 - w that of the growth-based one.
            // Ratios up to 1/3 leave r unchanged, 2/3 halves it, and 1 brings it to 0, so
            // distances alone decide there.
            const float w = (1.0f - std::max((a - 0.33333334f) * 1.5f, 0.0f)) * r;
            float alpha = 0.0f;
            if (w != 1.0f) {
                const float beta = interpolate(row, col, growth);
                // A smooth step that is flat at both ends: beta 0 gives 0, 0.25 gives about 0.104,
                // 0.5 gives 0.5 and 1 gives 1.
                alpha = ((6.0f * beta - 15.0f) * beta + 10.0f) * (beta * beta * beta) * (1.0f - w);
            }
            // The test also guards the division: a nonzero w needs dist above t, which is at least
            // 11.312, so q cannot be 0 inside. With equal foreground and background colours w is 0
            // and this branch is skipped.
            if (w != 0.0f) {
                const float inverse = 1.0f / q;
                const float tm = projectOnto3(m, f1, d) * inverse;
                const float tc = projectOnto3(c, f1, d) * inverse;
                // tm and tc are the positions of the median and of the pixel on the line from
                // foreground (0) to background (1). The pixel's deviation from the median counts
                // in proportion to tm: tm = 0.5 and tc = 0.7 give 1.2 * 0.5 = 0.6, and tc = tm
                // gives tm itself.
                const float ac = std::min(std::max((tc + (1.0f - tm)) * tm, 0.0f), 1.0f);
                alpha = alpha + ac * w;
            }
            Channel rgb[3];
            // Taking alpha times d from the colour removes the background's share: a pixel at f1 +
            // 0.3 d with alpha 0.3 comes out as f1. The result can leave the channel range, so it
            // needs the clamping store.
            D::store(subtractScaled3(c, d, alpha), rgb);
            // alpha measures the background, so its complement is stored: 0.25 at 8 bits gives
            // 0.75 * 255.99, truncated to 191.
            out = ostrel::utility::Colour<Channel>(rgb[0], rgb[1], rgb[2],
                                                   truncateTo<Channel>((1.0f - alpha) * D::AlphaFactor));
        }
        // Progress is measured against the whole output height rather than o, so a small box may
        // end well before 1.
        if ((i & 15) == 0) loop.report(float(i - output.lbound(0) + 1) / float(output.extent(0)));
    }
    return 0;
}

// The 8-bit analysed image brought to a 16-bit depth.
blitz::Array<Segmentation::Rgba16, 2> scaledImage(const blitz::Array<Segmentation::Rgba, 2>& image, float factor) {
    // The copy keeps the image's lower bounds, so that it can be indexed with the same coordinates
    // as the original.
    blitz::Array<Segmentation::Rgba16, 2> out(image.lbound(), image.extent());
    for (int r = image.lbound(0); r <= image.ubound(0); ++r)
        for (int c = image.lbound(1); c <= image.ubound(1); ++c) {
            // Truncation still reaches the full value, because 255 * 257 is exactly 65535 and the
            // 15-bit factor lies slightly above 32768 / 255.
            const ostrel::utility::Vec<float, 4> v = scaledFloat4(image(r, c), factor);
            out(r, c) = Segmentation::Rgba16(truncateTo<unsigned short>(v[0]), truncateTo<unsigned short>(v[1]),
                                             truncateTo<unsigned short>(v[2]), truncateTo<unsigned short>(v[3]));
        }
    return out;
}

}  // namespace

// The parameters shared by the six definitions below. Their order must match the declarations in
// Segmentation and the argument lists with which the analysed-image forms call the cores.
#define ZEMBRA_CORE_ARGS                                                                                      \
    const StatusArray *status, const PixelBox *box, const AutoFillResult *fill, const Factor *k,             \
        const StatusArray *blendRatios, const KeepDropDistance *distances, int mode, const MaskRegion *patch, \
        ProgressRange range

int Segmentation::generateMaskCore8(blitz::Array<Rgba, 2> output, const blitz::Array<Rgba, 2>* source,
                                    const blitz::Array<Rgba, 2>* analysisSource, ZEMBRA_CORE_ARGS) {
    // The pointers are dereferenced here without a test, so none of them may be null, including
    // analysisSource and patch in modes that make no use of them.
    return maskCore<Depth8>(*this, output, *source, *analysisSource, *status, *box, *fill, *k, *blendRatios,
                            *distances, mode, *patch, range);
}

int Segmentation::generateMaskCore16(blitz::Array<Rgba16, 2> output, const blitz::Array<Rgba16, 2>* source,
                                     const blitz::Array<Rgba16, 2>* analysisSource, ZEMBRA_CORE_ARGS) {
    return maskCore<Depth16>(*this, output, *source, *analysisSource, *status, *box, *fill, *k, *blendRatios,
                             *distances, mode, *patch, range);
}

int Segmentation::generateMaskCore15(blitz::Array<Rgba16, 2> output, const blitz::Array<Rgba16, 2>* source,
                                     const blitz::Array<Rgba16, 2>* analysisSource, ZEMBRA_CORE_ARGS) {
    return maskCore<Depth15>(*this, output, *source, *analysisSource, *status, *box, *fill, *k, *blendRatios,
                             *distances, mode, *patch, range);
}

int Segmentation::maskCoreWithAnalysedImage8(blitz::Array<Rgba, 2> output, const blitz::Array<Rgba, 2>* source,
                                             const blitz::Array<Rgba, 2>* analysed, ZEMBRA_CORE_ARGS) {
    // The analysed image already has the output's depth, so it is passed on without a copy.
    return generateMaskCore8(output, source, analysed, status, box, fill, k, blendRatios, distances, mode, patch,
                             range);
}

int Segmentation::maskCoreWithAnalysedImage16(blitz::Array<Rgba16, 2> output, const blitz::Array<Rgba16, 2>* source,
                                              const blitz::Array<Rgba, 2>* analysed, ZEMBRA_CORE_ARGS) {
    // The scaled copy is local and the core receives its address, so it has to live until the core
    // returns.
    const blitz::Array<Rgba16, 2> scaled = scaledImage(*analysed, 257.0f);
    return generateMaskCore16(output, source, &scaled, status, box, fill, k, blendRatios, distances, mode, patch,
                              range);
}

int Segmentation::maskCoreWithAnalysedImage15(blitz::Array<Rgba16, 2> output, const blitz::Array<Rgba16, 2>* source,
                                              const blitz::Array<Rgba, 2>* analysed, ZEMBRA_CORE_ARGS) {
    // The factor equals Depth15::MembraneFactor; both must change together, or the two modes would
    // estimate colours on different scales.
    const blitz::Array<Rgba16, 2> scaled = scaledImage(*analysed, 128.50196838378906f);
    return generateMaskCore15(output, source, &scaled, status, box, fill, k, blendRatios, distances, mode, patch,
                              range);
}

#undef ZEMBRA_CORE_ARGS

}  // namespace classification
