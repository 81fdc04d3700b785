#include "CoarseMatting.h"

#include "cutout/PlainResultTrust.h"
#include "cutout/SampleOutliers.h"
#include "utility/PixelBox.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

using utility::PixelBox;

// Their sweeps are in bench/hairset/sweeps.md.
namespace {

// A sample this far (8-bit units) from the median of its side's samples in
// the 5 x 5 window around it is mixed, and the coarse matting leaves it out.
constexpr float kOutlierSample = 8.0f;
// A second pair farther from the colour than the first's by this much (8-bit
// units) misses a background detail left out of its samples: the first's
// opacity stands alone.
constexpr float kWorseFit = 8.0f;

// Colours in cells of kOutlierSample units a side.
static_assert(HairColours::kCell == kOutlierSample, "a colour cell is as wide as a sample's step off its median");
constexpr std::size_t kColourCells = HairColours::kCells;

template <class C>
std::size_t colourCell(const utility::Colour<C>& p, float toEightBit) {
    const float colour[3] = {float(p[0]) * toEightBit, float(p[1]) * toEightBit, float(p[2]) * toEightBit};
    return HairColours::cellOf(colour);
}

// The keep samples, those of them marked in `marks` and the drop samples
// left unmarked, per colour cell, into colours. Whole counts, so any
// threads give the same.
template <class C>
void countSampleColours(const blitz::Array<utility::Colour<C>, 2>& input, const SampleSelector& keep,
                        const SampleSelector& drop, float toEightBit, int threads,
                        const blitz::Array<unsigned char, 2>& marks, HairColours& colours) {
    const PixelBox domain = PixelBox::domainOf(input);
    const SelectorMap keepMap(keep, domain), dropMap(drop, domain);
    const int perBand = std::max(1, (domain.rows() + threads - 1) / threads);
    const int bands = (domain.rows() + perBand - 1) / perBand;
    // Per band, the three counts of each cell side by side.
    std::vector<std::uint32_t> counts(std::size_t(bands) * 3 * kColourCells, 0);
    utility::forRowBands(
        domain, threads, utility::ProgressRange(), 0.0f, 1.0f,
        [&](int band, int first, int last) {
            std::uint32_t* const bandCounts = counts.data() + std::size_t(band) * 3 * kColourCells;
            for (int i = first; i <= last; ++i) {
                const SelectorMap::Row k = keepMap.row(i), d = dropMap.row(i);
                if (!k && !d) continue;
                for (int j = domain.lower[1]; j <= domain.upper[1]; ++j) {
                    const bool isKeep = k && k.selects(j);
                    if (!isKeep && !(d && d.selects(j) && !marks(i, j))) continue;
                    std::uint32_t* const cell = bandCounts + 3 * colourCell(input(i, j), toEightBit);
                    if (isKeep) {
                        ++cell[0];
                        if (marks(i, j)) ++cell[1];
                    } else {
                        ++cell[2];
                    }
                }
            }
        },
        perBand);
    colours.keep.assign(kColourCells, 0);
    colours.mixedKeep.assign(kColourCells, 0);
    colours.dropLeft.assign(kColourCells, 0);
    for (int b = 0; b < bands; ++b) {
        const std::uint32_t* band = counts.data() + std::size_t(b) * 3 * kColourCells;
        for (std::size_t c = 0; c < kColourCells; ++c) {
            colours.keep[c] += band[3 * c];
            colours.mixedKeep[c] += band[3 * c + 1];
            colours.dropLeft[c] += band[3 * c + 2];
        }
    }
    colours.settle(toEightBit);
}

// Where strands lie densely under the drop strokes, they are no outliers
// among the drop samples around them; but the keep side holds their colour
// among its mixed samples (strands over the subject). A colour cell that
// the mixed keep samples fill more often than the drop samples left is the
// hair's more than the background's: its drop samples are marked too, or
// the second matting pairs the hair over the subject with them as its
// background.
template <class C>
void markDropColoursOfMixedKeep(const blitz::Array<utility::Colour<C>, 2>& input, const SampleSelector& drop,
                                float toEightBit, int threads, const HairColours& colours,
                                blitz::Array<unsigned char, 2>& marks) {
    const PixelBox domain = PixelBox::domainOf(input);
    const SelectorMap dropMap(drop, domain);
    std::vector<unsigned char> leaveOut(kColourCells, 0);
    bool any = false;
    for (std::size_t c = 0; c < kColourCells; ++c) {
        leaveOut[c] = colours.dropLeft[c] < colours.mixedKeep[c];
        any = any || leaveOut[c];
    }
    if (!any) return;
    utility::forRowBands(domain, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const SelectorMap::Row d = dropMap.row(i);
            if (!d) continue;
            for (int j = domain.lower[1]; j <= domain.upper[1]; ++j)
                if (d.selects(j) && !marks(i, j) && leaveOut[colourCell(input(i, j), toEightBit)]) marks(i, j) = 1;
        }
    });
}

}  // namespace

void HairColours::settle(float toEightBit) {
    toEightBit_ = toEightBit;
    std::uint64_t keepSamples = 0, dropSamples = 0;
    for (std::size_t c = 0; c < kCells; ++c) {
        keepSamples += keep[c];
        dropSamples += dropLeft[c];
    }
    hair_.resize(2 * kCells);
    subject_.assign(keepSamples && dropSamples ? 2 * kCells : 0, 0.0f);
    for (std::size_t c = 0; c < kCells; ++c) {
        hair_[2 * c] = float(mixedKeep[c]);
        hair_[2 * c + 1] = float(dropLeft[c]);
        if (subject_.empty()) continue;
        subject_[2 * c] = float(double(keep[c]) / double(keepSamples));
        subject_[2 * c + 1] = float(double(dropLeft[c]) / double(dropSamples));
    }
}

// Each cell's pair in proportion to the colour's nearness to its centre
// (trilinear).
float HairColours::share(const std::vector<float>& table, const float colour[3], Memo& memo) const {
    if (table.empty()) return 0.0f;
    if (std::equal(colour, colour + 3, memo.colour)) return memo.share;
    int lo[3];
    float t[3];
    for (int k = 0; k < 3; ++k) {
        const float u =
            std::min(std::max(colour[k] * toEightBit_ / kCell - 0.5f, 0.0f), float(kCellsPerChannel - 1));
        lo[k] = std::min(int(u), kCellsPerChannel - 2);
        t[k] = u - float(lo[k]);
    }
    constexpr std::size_t n = kCellsPerChannel;
    const float* const base =
        table.data() + 2 * ((std::size_t(lo[0]) * n + std::size_t(lo[1])) * n + std::size_t(lo[2]));
    float a = 0.0f, b = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const int up0 = corner >> 2, up1 = (corner >> 1) & 1, up2 = corner & 1;
        const float w = (up0 ? t[0] : 1.0f - t[0]) * (up1 ? t[1] : 1.0f - t[1]) * (up2 ? t[2] : 1.0f - t[2]);
        const float* const cell = base + 2 * ((std::size_t(up0) * n + std::size_t(up1)) * n + std::size_t(up2));
        a += w * cell[0];
        b += w * cell[1];
    }
    std::copy(colour, colour + 3, memo.colour);
    memo.share = a + b > 0.0f ? a / (a + b) : 0.0f;
    return memo.share;
}

float HairColours::hairShare(const float colour[3], Memo& memo) const { return share(hair_, colour, memo); }

float HairColours::subjectShare(const float colour[3], Memo& memo) const { return share(subject_, colour, memo); }

template <class Depth>
bool CoarseMatting<Depth>::outlierSamples(const Image& input, const blitz::Array<unsigned char, 2>& statuses,
                                          const Float2& scale, int threads, PixelBits& leftOut,
                                          HairColours& colours) {
    const SampleSelector keep{&statuses, 1.0f / scale[0], 1.0f / scale[1], 2};
    const SampleSelector drop{&statuses, 1.0f / scale[0], 1.0f / scale[1], 4};
    blitz::Array<unsigned char, 2> marks(input.shape());
    marks.reindexSelf(input.base());
    marks = 0;
    const float delta = kOutlierSample * float(Depth::Max) / 255.0f;
    markSampleOutliers(input, drop, delta, nullptr, threads, marks);
    // A keep sample's own texture is the subject's: only a difference that
    // points towards the drop colours makes it an outlier.
    float dropMean[3];
    if (sampleMean(input, drop, threads, dropMean)) {
        markSampleOutliers(input, keep, delta, dropMean, threads, marks);
        const float toEightBit = 255.0f / float(Depth::Max);
        countSampleColours(input, keep, drop, toEightBit, threads, marks, colours);
        markDropColoursOfMixedKeep(input, drop, toEightBit, threads, colours, marks);
    }
    if (!blitz::any(marks != 0)) return false;
    // The second matting is a coarse one: of the drop samples, the greater
    // part on most photos, it takes one in four. Averaged with the first,
    // it steadies the cut-out as a full one does. The keep samples are
    // all taken, as a fine texture of the subject would lose colours.
    const SelectorMap dropMap(drop, PixelBox::domainOf(input));
    utility::forRowBands(dropMap.domain, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const SelectorMap::Row row = dropMap.row(i);
            if (!row) continue;
            for (int j = dropMap.domain.lower[1]; j <= dropMap.domain.upper[1]; ++j)
                if (((i | j) & 1) && row.selects(j)) marks(i, j) = 1;
        }
    });
    leftOut = PixelBits(marks, threads);
    marks.free();
    // A second matting needs samples left on both sides.
    auto anyLeft = [&](const SampleSelector& side) {
        const SelectorMap map(SampleSelector{side.status, side.rowFactor, side.columnFactor, side.statusBit, &leftOut},
                              PixelBox::domainOf(input));
        for (int i = map.domain.lower[0]; i <= map.domain.upper[0]; ++i) {
            const SelectorMap::Row row = map.row(i);
            if (!row) continue;
            for (int j = map.domain.lower[1]; j <= map.domain.upper[1]; ++j)
                if (row.selects(j)) return true;
        }
        return false;
    };
    return anyLeft(keep) && anyLeft(drop);
}

template <class Depth>
typename Depth::Channel CoarseMatting<Depth>::combined(std::size_t at, T opacity, float off, float keepOff) const {
    if (off > float(firstOff_[at]) + kWorseFit) return firstOpacity_[at];
    // The first matting keeps the samples the second leaves out as mixed,
    // such as strands under the drop strokes, and pairs hair with them as
    // its background wherever it lies, over the subject too. Where its drop
    // end is the hair's colour, the second's opacity stands in for its
    // own, in proportion.
    const float firstTaken =
        float(firstOpacity_[at]) + float(firstDropHair_[at]) / 255.0f * (float(opacity) - float(firstOpacity_[at]));
    const T mean = T((firstTaken + float(opacity)) / 2.0f + 0.5f);
    // The second's keep end is a colour of the subject: a Blend pixel of
    // that colour loses opacity below the second's only as far as it lies
    // off it, as it does off its keep cell's members.
    if (!(keepOff >= 0.0f) || opacity <= mean) return mean;
    const float share = std::min(keepOff / PlainResultTrust<Depth>::kOffKeepMember, 1.0f);
    return T(float(opacity) + share * (float(mean) - float(opacity)) + 0.5f);
}

template <class Depth>
typename Depth::Channel CoarseMatting<Depth>::belowPlain(T opacity, T plain, const float dropEnd[3], float checked,
                                                         HairColours::Memo& memo) const {
    if (!(plain > opacity) || !(checked > 0.0f)) return opacity;
    const float share = checked * colours_.subjectShare(dropEnd, memo);
    return T(float(opacity) + share * (float(plain) - float(opacity)) + 0.5f);
}

template class CoarseMatting<Depth8>;
template class CoarseMatting<Depth16>;
template class CoarseMatting<Depth15>;

}  // namespace matting
}  // namespace ostrel
