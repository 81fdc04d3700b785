// The forced edges of Generate Mask: an opacity profile across each edge
// on its Keep side, and rounded caps at its ends.
#include "cutout/CutoutGenerator.h"

#include "classification/Segmentation.h"
#include "cutout/EdgeProfile.h"
#include "utility/Convert.h"
#include "zembra.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ostrel {
namespace matting {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::truncateTo;
typedef CutoutGenerator::Factor Factor;
typedef CutoutGenerator::StatusArray StatusArray;

namespace {

// Which normal of the longest segment faces Keep: +1 left, -1 right, 0 unknown.
int keepSide(const EdgeLine& e, const Factor& k, const StatusArray& status) {
    const int n = e.points.extent(0);
    const int first = e.points.lbound(0);
    int longest = 1;
    float best = -1.0f;
    // Squared lengths are enough to compare, and the strict test keeps the first of equally long
    // segments.
    for (int m = 1; m < n; ++m) {
        const Float2& a = e.points(first + m - 1);
        const Float2& b = e.points(first + m);
        const double dr = double(b[0]) - double(a[0]), dc = double(b[1]) - double(a[1]);
        const float length2 = float(dr * dr + dc * dc);
        if (length2 > best) {
            best = length2;
            longest = m;
        }
    }
    const Float2& pa = e.points(first + longest - 1);
    const Float2& pb = e.points(first + longest);
    // Dividing by the factor takes the segment from output coordinates to the grid of the status
    // array.
    const float ar = pa[0] / k[0], ac = pa[1] / k[1], br = pb[0] / k[0], bc = pb[1] / k[1];
    // A segment without length has no normal, and the division by length below would fail.
    if (ar == br && ac == bc) return 0;
    const float midR = (ar + br) * 0.5f, midC = (ac + bc) * 0.5f;
    const float dr = br - ar, dc = bc - ac;
    const float length = std::sqrt(dr * dr + dc * dc);
    // The direction turned by a quarter: a segment running towards larger columns, (0, 1), gets
    // the normal (-1, 0), towards smaller rows.
    const float nr = -dc / length, nc = dr / length;
    const PixelBox inside = PixelBox::domainOf(status);
    // Two probes walk outwards from the segment's middle, one pixel a step, until their status
    // differs or both have left the array.
    for (float t = 1.5f; t < 16777216.0f; t += 1.0f) {
        const int r1 = truncateTo<int>(midR + t * nr), c1 = truncateTo<int>(midC + t * nc);
        const int r2 = truncateTo<int>(midR - t * nr), c2 = truncateTo<int>(midC - t * nc);
        const bool in1 = inside.contains(r1, c1), in2 = inside.contains(r2, c2);
        if (!in1 && !in2) return 0;
        const unsigned char s1 = in1 ? status(r1, c1) : 0, s2 = in2 ? status(r2, c2) : 0;
        // Where both probes see the same Keep and Drop bits nothing is decided and the walk goes
        // on; Keep on one side only points there, Drop on one side only points to the other.
        if (in1 && in2) {
            if ((s1 & ZE_KEEP) && !(s2 & ZE_KEEP)) return 1;
            if ((s1 & ZE_DROP) && !(s2 & ZE_DROP)) return -1;
            if (!(s1 & ZE_KEEP) && (s2 & ZE_KEEP)) return -1;
            if (!(s1 & ZE_DROP) && (s2 & ZE_DROP)) return 1;
        } else if (in1) {
            // With the other probe outside, this one decides alone, and a pixel with neither bit
            // lets the walk go on.
            if (s1 & ZE_KEEP) return 1;
            if (s1 & ZE_DROP) return -1;
        } else {
            if (s2 & ZE_KEEP) return -1;
            if (s2 & ZE_DROP) return 1;
        }
    }
    return 0;
}

// Stores a code for the signed distance to the segment's line, positive on the Keep side, at the
// pixels nearer than reach whose foot point lies on the segment.
void profileSegment(int side, float width, float reach, const Float2& p0, const Float2& p1, ProfileArray& profile,
                    std::vector<Point>& written) {
    const PixelBox box = grownBoxAround(p0, p1, reach, PixelBox::domainOf(profile));
    if (box.isEmpty()) return;
    const float dr = p1[0] - p0[0], dc = p1[1] - p0[1];
    const float length = std::sqrt(dr * dr + dc * dc);
    if (length == 0.0f) return;
    const float ur = dr / length, uc = dc / length;
    // The same normal as in keepSide, turned round for side -1, so that it points to Keep either
    // way.
    const float nr = float(side) * -uc, nc = float(side) * ur;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const float vr = (float(r) + 0.5f) - p0[0], vc = (float(c) + 0.5f) - p0[1];
            const float a = ur * vr + uc * vc;
            // A pixel whose foot lies beyond either end gets FLT_MAX, which fails the reach test,
            // so the line is not prolonged past its points.
            const float dist = (a >= 0.0f && a <= length) ? nr * vr + nc * vc : FLT_MAX;
            if (std::fabs(dist) < reach) storeProfileCode(profile, written, r, c, profileCode(dist, width));
        }
}

// Draws one end of an open edge: a strip from end to one width beyond it, in which the opacity
// profile across the edge fades into what output already holds. The direction runs from inner to
// end, and s says which of its normals faces Keep.
template <class D>
void applyEdgeCap(int s, const Float2& inner, float w, float reach, const Float2& end,
                  CutoutGenerator::ImageAt<D>& output, const CutoutGenerator::ImageAt<D>& source, float threshold) {
    typedef typename D::Channel Channel;
    const float er = end[0] - inner[0], ec = end[1] - inner[1];
    const float length = std::sqrt(er * er + ec * ec);
    if (length == 0.0f) return;
    const float ur = er / length, uc = ec / length;
    const float nr = float(s) * -uc, nc = float(s) * ur;
    const Float2 tip(end[0] + w * ur, end[1] + w * uc);
    const PixelBox box = grownBoxAround(tip, end, reach, PixelBox::domainOf(output));
    const float inverseWidth = 1.0f / w;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const float vr = (float(r) + 0.5f) - end[0], vc = (float(c) + 0.5f) - end[1];
            // Position along the strip in widths: 0 at the end point, 1 at the tip, where the cap
            // has faded out.
            const float a = (vr * ur + vc * uc) * inverseWidth;
            if (!(a >= 0.0f && a < 1.0f)) continue;
            const float dist = vr * nr + vc * nc;
            if (!(std::fabs(dist) < reach)) continue;
            const ostrel::utility::Colour<Channel>& src = source(r, c);
            if (float(src[3]) < threshold) continue;
            // Across the edge, a distance of -w gives 0, the line itself 0.5 and +w gives 1.
            const float g = std::min(std::max((dist * inverseWidth + 1.0f) * 0.5f, 0.0f), 1.0f);
            // The smooth step g * g * (3 - 2g) scaled by the depth's ramp; g = 0.5 gives half the
            // ramp, and the minimum keeps the result within the channel.
            const int ramp = std::min(truncateTo<int>((3.0f - 2.0f * g) * (g * D::EdgeCapRamp * g)), D::Max);
            const float faded[4] = {float(src[0]), float(src[1]), float(src[2]), float(ramp)};
            ostrel::utility::Colour<Channel>& out = output(r, c);
            // At a = 0.25 the pixel takes three quarters of the cap and one quarter of the present
            // output, so the output must already hold the profiles.
            for (int ch = 0; ch < 4; ++ch)
                out[ch] = truncateTo<Channel>((1.0f - a) * faded[ch] + a * float(out[ch]));
        }
}

}  // namespace

// Works in three passes: distance codes of all edges into one profile array, then opacities from
// the codes, then the caps, which blend with that result. Returns 0 if some edge had a known Keep
// side, otherwise 1.
template <class D>
int CutoutGenerator::profileEdges(ImageAt<D> output, const ImageAt<D>& source, const StatusArray& status,
                                  const Factor& k, const EdgeLines& edges) {
    typedef typename D::Channel Channel;
    if (output.size() == 0) return 1;
    // Made at the first edge that draws: most calls have none.
    ProfileArray profile;
    std::vector<Point> written;
    // A side left at 0, for too few points or no known Keep side, also keeps the edge out of the
    // cap pass.
    std::vector<int> sides(edges.size(), 0);
    bool anySide = false;
    // At least 2 * k[0] but no more than four widths, and never below w: with k[0] = 2, widths
    // 0.5, 3 and 10 reach 2, 4 and 10.
    auto reachOf = [&](float w) { return std::min(std::max(2.0f * k[0], w), 4.0f * w); };
    for (size_t i = 0; i < edges.size(); ++i) {
        const EdgeLine& e = edges[i];
        const int n = e.points.extent(0);
        if (n < 2) continue;
        sides[i] = keepSide(e, k, status);
        if (sides[i] == 0) continue;
        if (!anySide) profile.reference(makeProfileArray(PixelBox::domainOf(output)));
        anySide = true;
        const float w = e.width, reach = reachOf(w);
        const int first = e.points.lbound(0);
        auto p = [&](int j) -> const Float2& { return e.points(first + j); };
        for (int j = 0; j + 1 < n; ++j) profileSegment(sides[i], w, reach, p(j), p(j + 1), profile, written);
        for (int j = 1; j + 1 < n; ++j) profileJoint(sides[i], w, reach, p(j - 1), p(j), p(j + 1), profile, written);
        // A closed edge repeats its first point as its last. The loop above covers inner points
        // only, so the closing corner is joined here, with p(1) as the point after it.
        const bool closed = p(n - 1)[0] == p(0)[0] && p(n - 1)[1] == p(0)[1];
        if (closed && n > 2) profileJoint(sides[i], w, reach, p(n - 2), p(n - 1), p(1), profile, written);
    }
    // The threshold is a fraction of full opacity, brought to channel units to compare with source
    // alpha.
    const float threshold = seg_.alphaThreshold() * float(D::Max);
    for (const Point& q : written) {
        const ostrel::utility::Colour<Channel>& src = source(q);
        if (float(src[3]) < threshold) continue;
        // Code 0, on the line, gives 0.5; codes of 8192 and above give 1, those of -8192 and below
        // give 0.
        const float a = std::min(std::max(float(profile(q)) * (1.0f / 16384.0f) + 0.5f, 0.0f), 1.0f);
        const int alpha = std::min(truncateTo<int>((3.0f - 2.0f * a) * (a * D::EdgeRamp * a)), D::Max);
        output(q) = ostrel::utility::Colour<Channel>(src[0], src[1], src[2], Channel(alpha));
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        if (sides[i] == 0) continue;
        const EdgeLine& e = edges[i];
        const int n = e.points.extent(0), first = e.points.lbound(0);
        const Float2& start = e.points(first);
        const Float2& last = e.points(first + n - 1);
        // A closed edge has no ends to cap.
        if (start[0] == last[0] && start[1] == last[1]) continue;
        const float w = e.width, reach = reachOf(w);
        // At the start the cap points against the edge's direction, which swaps left and right, so
        // the side changes sign.
        applyEdgeCap<D>(-sides[i], e.points(first + 1), w, reach, start, output, source, threshold);
        applyEdgeCap<D>(sides[i], e.points(first + n - 2), w, reach, last, output, source, threshold);
    }
    return anySide ? 0 : 1;
}

// The template's body is in this file, so the depths used elsewhere have to be instantiated here.
template int CutoutGenerator::profileEdges<Depth8>(ImageAt<Depth8>, const ImageAt<Depth8>&, const StatusArray&,
                                                   const Factor&, const EdgeLines&);
template int CutoutGenerator::profileEdges<Depth16>(ImageAt<Depth16>, const ImageAt<Depth16>&, const StatusArray&,
                                                    const Factor&, const EdgeLines&);
template int CutoutGenerator::profileEdges<Depth15>(ImageAt<Depth15>, const ImageAt<Depth15>&, const StatusArray&,
                                                    const Factor&, const EdgeLines&);

}  // namespace matting
}  // namespace ostrel
