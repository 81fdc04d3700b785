#include "MatteStage.h"

#include "cutout/CoarseMatting.h"
#include "cutout/HairOpacity.h"
#include "cutout/Matte.h"
#include "cutout/SampleOutliers.h"
#include "cutout/WantedPixels.h"
#include "utility/BackgroundTask.h"
#include "utility/BytePasses.h"
#include "utility/Convert.h"
#include "utility/RowBands.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"
#include "zembra.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;
using utility::ProgressRange;
using utility::truncateClamp;

namespace {

std::atomic<bool> g_failEstimates{false};
std::atomic<bool> g_mixedEverywhere{false};

// The palettes' clustering threshold for a side from its choices setting
// (0 to 1): the least threshold plus the range times a power of the rest
// of the setting, so from 220 at no choices down to 5 at all.
constexpr double kLeastClusterThreshold = 5.0;
constexpr double kClusterThresholdRange = 215.0;
// The keep side's threshold falls faster with its setting than the drop's.
constexpr float kKeepChoicesPower = 5.0f;
constexpr float kDropChoicesPower = 3.0f;
float clusterThreshold(float choices, float power) {
    return float(kLeastClusterThreshold + kClusterThresholdRange * double(std::pow(1.0f - choices, power)));
}

// Every chain of cells ends in the one top cell, so it is empty exactly when
// no pixel of the pyramid was sampled.
template <class Types>
bool noSamples(const PalettePyramid<Types>& p) {
    if (p.empty() || p.back().domain.isEmpty()) return true;
    const utility::PixelBox& top = p.back().domain;
    return p.back().at(top.lower[0], top.lower[1]).isEmpty();
}

// A number in [0, 1) drawn from the place of output pixel (r, c): the
// same whatever the order or the threads.
float placeDither(int r, int c) {
    std::uint64_t h = (std::uint64_t(std::uint32_t(r)) << 32 | std::uint32_t(c)) * 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return float(h >> 40) * (1.0f / 16777216.0f);
}

}  // namespace

template <class Depth>
bool MatteStage<Depth>::anyPending(bool unpaintedOnly) const {
    for (int r = region_.lower[0]; r <= region_.upper[0]; ++r)
        for (int c = region_.lower[1]; c <= region_.upper[1]; ++c) {
            const unsigned char s = statuses_(r, c);
            if (StatusBrackets::pending(s) && (!unpaintedOnly || StatusBrackets::unpainted(s))) return true;
        }
    return false;
}

// Whether the region's pending pixels hold at least as many keep samples
// as drop samples.
template <class Depth>
bool MatteStage<Depth>::moreKeepSamples() const {
    std::atomic<int64_t> balance(0);
    auto keepMinusDrop = [](unsigned char s) {
        const int keep = ZE_MASK_PENDING | ZE_KEEP, drop = ZE_MASK_PENDING | ZE_DROP;
        return int((s & keep) == keep) - int((s & drop) == drop);
    };
    utility::overThreadBands(region_, threads_, utility::kBytesPerThread, [&](int r0, int r1) {
        int64_t n = 0;
        for (int r = r0; r <= r1; ++r)
            n += utility::sumOverBytes(&statuses_(r, region_.lower[1]), statuses_.stride(1), region_.cols(),
                                       keepMinusDrop);
        balance += n;
    });
    return balance.load() >= 0;
}

// A region without keep or without drop samples has nothing to matte
// against: its pixels lose their pending mark, so the body does not settle
// them and the plain pass produces them like any unpatched pixel.
template <class Depth>
void MatteStage<Depth>::leaveToLaterPasses() {
    for (int r = region_.lower[0]; r <= region_.upper[0]; ++r)
        for (int c = region_.lower[1]; c <= region_.upper[1]; ++c) {
            unsigned char& s = statuses_(r, c);
            if (StatusBrackets::pending(s)) s = (unsigned char)(s & ~ZE_MASK_PENDING);
        }
}

// The pixels whose estimates are read (WantedPixels), and their index.
template <class Depth>
void MatteStage<Depth>::findWanted() {
    wanted_.reset(WantedPixels(at_, threads_).find(keepEdgePixels_), box_, threads_);
}

template <class Depth>
typename HairOpacity<Depth>::Inputs MatteStage<Depth>::opacityInputs() {
    return typename HairOpacity<Depth>::Inputs{at_,      wanted_,    mattings_,      input_, output_,
                                               threads_, unpainted_, checkedShare(), coarse_};
}

template <class Depth>
bool MatteStage<Depth>::estimate(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, Matting& m,
                                 bool coarse, ProgressRange range) {
    std::atomic<bool> failed(false);
    // Items of a few rows by a stretch of columns: the pixels to estimate
    // gather along the region's edge, so large bands would leave most
    // threads idle, and a thread's cache keeps the estimates of a compact
    // patch of pixels, which share coarse cells and colours.
    const int perItem = 32, across = WantedIndex::kAcross;
    const int itemRows = (box_.rows() + perItem - 1) / perItem, itemCols = wanted_.stretches();
    const int items = itemRows * itemCols;
    // A pixel that the cells around it explain within 12 units of 8-bit
    // colour, or whose pair's background lies within 16 units of it, keeps
    // that pair: painted bands reach coarse cells whose keep colours match
    // background pixels by chance. Where the keep samples lie far off and
    // a drop sample close by lies within 24 units, the pixel is background.
    const float unit = float(Depth::Max) / 255.0f;
    const NearEnough near{12.0f * unit, 16.0f * unit, 24.0f * unit};
    // A pixel the user left unpainted has no band to say it may be hair:
    // a drop sample that near makes it background wherever the keep
    // samples lie. Its estimates go to a cache of their own, as they
    // answer another question.
    const NearEnough nearUnpainted{near.explained, near.onBackground, near.nearDrop, true};
    // A Blend pixel near mixed keep samples: a thin strand over a bright
    // background is that near a drop sample too, and where the stroke's
    // mixing leaves the pixel to the plain result's checks the rule made it
    // transparent. Its estimates also go to a cache of their own. A Blend
    // pixel between clean sides keeps the rule.
    const NearEnough nearBlend{near.explained, near.onBackground, 0.0f};
    // A Blend pixel between clean sides reads its own cells but near their
    // edges: moved by a part of a large cell, its cut-out over the trimaps
    // changed by some per cent either way from photo to photo, and at its
    // own cells a coarse cell's edge cut the light hair over a background
    // of its hue into straight-sided blocks.
    const NearEnough nearCleanBlend{near.explained, near.onBackground, near.nearDrop, false, true};
    // A pixel's rule; each has a cache of its own.
    const NearEnough* const rules[4] = {&near, &nearUnpainted, &nearBlend, &nearCleanBlend};
    const float sharedFit = CoarseMatting<Depth>::kSharedPairFit * unit;
    const bool evidence = readsPlain();
    const CheckedShare checkedAt = checkedShare();
    utility::WorkDispenser dispenser;
    dispenser.start(items - 1, [range, items](int item) mutable {
        if (item >= 0 && range.ui) range.report(float(items - 1 - item) / float(items));
    });
    utility::runWorkerPool(dispenser, threads_, utility::FirstItem::DrawnByWorker, [&] {
        // Each rule's cache made at its first pixel (a trimap's band needs
        // one), all with the thread's one set of cell pairs.
        return [&, pairs = EstimateCache::newCellPairs(), caches = std::array<std::shared_ptr<EstimateCache>, 4>(),
                spreadOf = typename Trust::CellSpread{}, walks = ChainWalks<Types>(fg, bg)](int item) mutable {
            const int index = items - 1 - item;
            const int r0 = box_.lower[0] + perItem * (index / itemCols);
            const int r1 = std::min(r0 + perItem - 1, box_.upper[0]);
            const int c0 = box_.lower[1] + across * (index % itemCols);
            const int c1 = std::min(c0 + across - 1, box_.upper[1]);
            try {
                if (g_failEstimates.load()) throw std::runtime_error("estimate failure injected");
                // The walks index cells by shifts, which halve only places
                // that are not negative.
                const bool walked = r0 >= 0 && c0 >= 0;
                if (walked) walks.startPatch(r0, r1, c0, c1);
                for (int r = r0; r <= r1 && !failed.load(); ++r) {
                    std::size_t i = wanted_.stretchStart(r, index % itemCols);
                    // The status of the last pixel estimated, the left one
                    // where a pixel shares its pair.
                    unsigned char leftStatus = 0;
                    for (int c = c0; c <= c1; ++c) {
                        if (!wanted_.wanted(r, c)) continue;
                        const utility::Colour<T>& p = input_(r, c);
                        const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                        const unsigned char status = at_.nearestStatus(r, c);
                        const bool unpaintedPixel = StatusBrackets::unpainted(status);
                        const bool blend = (status & ZE_BLEND) != 0;
                        // An odd column's pixel shares the pair of the one on
                        // its left, estimated just before in this item, where
                        // that pair explains its colour.
                        ForegroundBackground e;
                        bool shared = false;
                        FoundPalette<Types> first[2];
                        if (coarse && (c & 1) && c > c0 && wanted_.wanted(r, c - 1)) {
                            float d[3];
                            for (int k = 0; k < 3; ++k) {
                                e.F[k] = float(m.foreground[i - 1][k]);
                                e.B[k] = float(m.background[i - 1][k]);
                                d[k] = e.B[k] - e.F[k];
                            }
                            const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                            shared = squaredOffPair(X, e.F, d, q) <= sharedFit * sharedFit;
                        }
                        if (!shared) {
                            // Only a pixel that scans needs its rule.
                            // Across the edge of the mixed samples' reach a
                            // Blend pixel takes the checked rule in proportion
                            // to its share, drawn per pixel: the 3 x 3 medians
                            // of the pairs mix the two, where one rule per
                            // block drew the block's edge into the hair.
                            const int rule = unpaintedPixel                          ? 1
                                             : !blend                                  ? 0
                                             : checkedAt(r, c) > placeDither(r, c) ? 2
                                                                                    : 3;
                            std::shared_ptr<EstimateCache>& cache = caches[std::size_t(rule)];
                            if (!cache) cache = std::make_shared<EstimateCache>(pairs);
                            e = estimateForegroundBackground<Types>(r, c, X, fg, bg, 0, 0, -0.01f, *cache,
                                                                    *rules[rule], first, walked ? &walks : nullptr);
                        }
                        for (int k = 0; k < 3; ++k) {
                            m.foreground[i][k] = truncateClamp<T>(e.F[k], T(0), T(Depth::Max));
                            m.background[i][k] = truncateClamp<T>(e.B[k], T(0), T(Depth::Max));
                        }
                        // Where it shares the pair and is painted as its
                        // neighbour is, it shares the evidence too: its
                        // colour lies on that pair, and reading the cells
                        // again took about a hundredth of the cut-out.
                        if (evidence)
                            m.evidence[i] = shared && leftStatus == status
                                                ? m.evidence[i - 1]
                                                : evidenceAt(fg, bg, r, c, X, blend, unpaintedPixel, spreadOf,
                                                             shared ? nullptr : first);
                        leftStatus = status;
                        ++i;
                    }
                }
            } catch (...) {
                failed = true;
            }
        };
    });
    return !failed.load();
}

// How far the wanted pixel (r, c) of colour X lets the hair move it off the
// plain result, from its first keep and drop cells and, from the shifted
// levels up, the cells across their nearest edges (where nothing is
// painted, and a Blend pixel's keep cells, those of the first cells around
// it too); spreadOf keeps what it found of the last cells for the pixels
// after it. `estimated`, where given, holds the first cells the estimate
// found: below the shifted levels they are the pixel's own.
template <class Depth>
typename MatteStage<Depth>::Trust::Evidence MatteStage<Depth>::evidenceAt(const PalettePyramid<Types>& fg,
                                                                          const PalettePyramid<Types>& bg, int r,
                                                                          int c, const float X[3], bool blend,
                                                                          bool unpaintedPixel,
                                                                          typename Trust::CellSpread& spreadOf,
                                                                          const FoundPalette<Types>* estimated) {
    // Above the shifted levels the estimate's cells were moved: the pixel's
    // own lie on from there, below them empty as the estimate found them.
    auto ownCell = [&](const PalettePyramid<Types>& p, int side) {
        if (!estimated) return findPalette(p, r, c, 0);
        if (estimated[side].level < kFirstShiftedLevel) return estimated[side];
        // Cells halve places by shifts only where they are not negative.
        if (r < 0 || c < 0) return findPalette(p, r, c, kFirstShiftedLevel);
        constexpr int shift = kFirstShiftedLevel + 1;
        if (spreadOf.shiftedRow[side] != r >> shift || spreadOf.shiftedColumn[side] != c >> shift) {
            spreadOf.shifted[side] = findPalette(p, r, c, kFirstShiftedLevel);
            spreadOf.shiftedRow[side] = r >> shift;
            spreadOf.shiftedColumn[side] = c >> shift;
        }
        return spreadOf.shifted[side];
    };
    if (r != spreadOf.row || (c >> 1) != spreadOf.pair) {
        spreadOf.keepCell = ownCell(fg, 0);
        spreadOf.dropCell = ownCell(bg, 1);
        spreadOf.row = r;
        spreadOf.pair = c >> 1;
    }
    // Where a first cell's level changed from a cell to the next, the
    // evidence stepped along the cells' edge: where nothing is painted a
    // long straight edge through the haze, in a Blend band a block with
    // straight sides in hair over the body, where the first keep cells
    // changed. Those pixels read across the levels. At a Blend pixel the
    // drop cells' levels drew no such edge, and reading them across the
    // levels too cost about as much again. Keep and Drop pixels inside a
    // band's brackets read their own cells' taps: across the levels they
    // took other cells' colours for their own, and the body under careful
    // bands lost opacity.
    auto taps = [&](const PalettePyramid<Types>& p, const FoundPalette<Types>& own,
                    typename Trust::BesideCells& beside, typename Trust::AroundCache& around,
                    typename Trust::CellTaps& out, bool keepSide) {
        if (unpaintedPixel || (blend && keepSide))
            Trust::aroundTaps(p, r, c, own, beside, around, out);
        else
            Trust::cellTaps(p, r, c, own, beside, out);
    };
    typename Trust::CellTaps keeps, drops;
    taps(fg, spreadOf.keepCell, spreadOf.keepBeside, spreadOf.keepAround, keeps, true);
    typename Trust::KeepRead keep[Trust::kMostTaps];
    for (int k = 0; k < keeps.count; ++k) {
        const FoundPalette<Types>& cell = *keeps.cell[k];
        typename Trust::HeldCell& held = spreadOf.keep.hold(cell.palette, cell.level, true, k);
        // A Blend pixel's keep colour distances serve its nearest member too.
        keep[k].distance = held.colours.nearest(X, blend);
        keep[k].spread = held.spread;
        // Only where it can lower the evidence; a member farther off than
        // kOffKeepMember lowers it no more than none, so farther clusters
        // are not read.
        keep[k].member = std::numeric_limits<float>::max();
        if (blend && keep[k].distance > 0.0f) {
            if (!held.haveMembers) held.holdMembers(cell.palette);
            keep[k].member = held.nearestMember(X);
        }
    }
    // The drop cells are read only as far as they can change the evidence.
    const float enough = Trust::dropFloor(keep, keeps.count, unpaintedPixel);
    if (enough >= 0.0f) taps(bg, spreadOf.dropCell, spreadOf.dropBeside, spreadOf.dropAround, drops, false);
    float drop[Trust::kMostTaps];
    for (int k = 0; k < drops.count; ++k)
        drop[k] =
            spreadOf.drop.hold(drops.cell[k]->palette, drops.cell[k]->level, false, k).colours.nearest(X, false, enough);
    return Trust::evidence(keep, keeps.weight, keeps.count, drop, drops.weight, drops.count, unpaintedPixel);
}

// The backgrounds the keep edge changes, in scan order. In scan order each
// keep pixel at the edge takes the background its neighbour holds at that
// moment: the neighbour's own estimate, unless the neighbour comes earlier
// in the scan and took one itself. Pixels of the first kind are
// independent and go in row bands; the few of the second follow in scan
// order, each after its neighbour. Only these pixels change, so they are
// kept apart instead of in a second background array over the box.
template <class Depth>
std::vector<typename MatteStage<Depth>::Edge> MatteStage<Depth>::keepEdge(const Matting& estimates) const {
    auto earlier = [](const Point& n, int r, int c) { return n[0] < r || (n[0] == r && n[1] < c); };
    const int64_t cols = box_.cols();
    auto indexOf = [&](int r, int c) { return int64_t(r - box_.lower[0]) * cols + (c - box_.lower[1]); };
    const int perBand = StatusBrackets::bandRows(box_, threads_);
    const std::size_t bands = std::size_t(StatusBrackets::bandCount(box_, perBand));
    std::vector<std::vector<Edge>> taken(bands);
    std::vector<std::vector<Point>> chained(bands);
    auto edges = [&](int band, int r0, int r1) {
        const auto from = std::lower_bound(keepEdgePixels_.begin(), keepEdgePixels_.end(), indexOf(r0, box_.lower[1]));
        const auto to = std::lower_bound(from, keepEdgePixels_.end(), indexOf(r1 + 1, box_.lower[1]));
        for (auto at = from; at != to; ++at) {
            const int r = box_.lower[0] + int(*at / cols), c = box_.lower[1] + int(*at % cols);
            Point n, m;
            at_.keepEdgeNeighbour(r, c, n);
            if (earlier(n, r, c) && at_.keepEdgeNeighbour(n[0], n[1], m))
                chained[std::size_t(band)].push_back(Point(r, c));
            else
                taken[std::size_t(band)].push_back(
                    Edge{*at, wanted_.wanted(n[0], n[1]) ? estimates.background[wanted_.indexOf(n[0], n[1])]
                                                         : ownColour<Depth>(input_, n[0], n[1])});
        }
    };
    // Some thousands of pixels at the usual sizes, each a few reads far
    // apart: a thread for every 2048 of them at most.
    const int threads = int(std::min(std::size_t(std::max(threads_, 1)), keepEdgePixels_.size() / 2048));
    if (threads < 2) {
        for (std::size_t band = 0; band < bands; ++band) {
            const int r0 = box_.lower[0] + perBand * int(band);
            edges(int(band), r0, std::min(r0 + perBand - 1, box_.upper[0]));
        }
    } else {
        utility::forRowBands(box_, threads, ProgressRange(), 0.0f, 1.0f, edges, perBand);
    }
    std::vector<Edge> out;
    for (const std::vector<Edge>& band : taken) out.insert(out.end(), band.begin(), band.end());
    const std::size_t independent = out.size();
    auto before = [](const Edge& e, int64_t at) { return e.at < at; };
    std::unordered_map<int64_t, utility::Vec<T, 3>> later;
    for (const std::vector<Point>& band : chained)
        for (const Point& p : band) {
            Point n;
            at_.keepEdgeNeighbour(p[0], p[1], n);
            // n took a background itself: independently, or earlier in this loop.
            const int64_t at = indexOf(n[0], n[1]);
            const auto found = std::lower_bound(out.begin(), out.begin() + std::ptrdiff_t(independent), at, before);
            const utility::Vec<T, 3> v =
                found != out.begin() + std::ptrdiff_t(independent) && found->at == at ? found->b : later.at(at);
            later.emplace(indexOf(p[0], p[1]), v);
            out.push_back(Edge{indexOf(p[0], p[1]), v});
        }
    std::sort(out.begin(), out.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    return out;
}

// Where the region lies in output pixels, and the brackets of its rows
// and columns; false where none of it lies in the output.
template <class Depth>
bool MatteStage<Depth>::placeBox() {
    box_ = StatusBrackets::outputBox(region_, scale_, PixelBox::domainOf(output_));
    const bool any = !box_.isEmpty();
    if (any) at_ = StatusBrackets(statuses_, region_, scale_, box_);
    return any;
}

template <class Depth>
bool MatteStage<Depth>::findOutliers(Second& second) const {
    second.some =
        CoarseMatting<Depth>::outlierSamples(input_, statuses_, scale_, threads_, second.outliers, second.colours);
    return second.some;
}

template <class Depth>
void MatteStage<Depth>::makeSecond(Second& second, ProgressRange built, ProgressRange estimated) {
    second.made = matting(true, &second.outliers, second.matting, second.release, second.none, built, estimated);
    // outlierSamples leaves samples on both sides.
    if (second.made && second.none) throw std::logic_error("no samples left for the second matting");
}

// The medians are taken in the opacity pass, at the pixels that read them;
// the filtering pass itself is the keep edge.
template <class Depth>
void MatteStage<Depth>::filter(Matting& m) {
    m.edge = keepEdge(m);
    // The tally reads the plain result, and only the checks read the tally.
    if (readsPlain()) m.trust.tallyShortPairs(wanted_, input_, output_, threads_, m.foreground, m.background);
}

template <class Depth>
void MatteStage<Depth>::findMixedKeepSamples(int threads) {
    everywhere_ = g_mixedEverywhere.load();
    checked_ = unpainted_;
    if (!everywhere_) {
        mixed_.emplace(input_, statuses_, region_, scale_, float(Depth::Max) / 255.0f, threads);
        if (!mixed_->any()) mixed_.reset();
    }
    for (int r = region_.lower[0]; r <= region_.upper[0] && !checked_ && (mixed_ || everywhere_); ++r)
        for (int c = region_.lower[1]; c <= region_.upper[1]; ++c) {
            const unsigned char s = statuses_(r, c);
            if (StatusBrackets::pending(s) && (s & ZE_BLEND) && (everywhere_ || mixed_->nearAtAll(r, c))) {
                checked_ = true;
                break;
            }
        }
}

template <class Depth>
bool MatteStage<Depth>::secondInPlaceOfFirst(Second& second, std::optional<utility::BackgroundTask>& release,
                                             ProgressRange& range) {
    Matting& m = mattings_[0];
    if (!checked_) return true;
    if (second.beside) {
        second.beside->rethrow();
        if (!second.made) return false;
    } else {
        // The first pyramids go back while the outliers are found.
        findOutliers(second);
        release.reset();
        plan_.stepDone();
    }
    if (!second.some) return true;
    // The first matting's opacity is kept, and its estimates go before the
    // second's pyramids are built.
    coarse_.keepFirst(wanted_.count(), std::move(second.colours));
    HairOpacity<Depth>(opacityInputs()).run(ProgressRange());
    coarse_.firstKept();
    m = Matting();
    plan_.stepDone();
    if (!second.beside) {
        makeSecond(second, range.subRange(0.55f), range.subRange(0.85f));
        if (!second.made) return false;
    }
    m = std::move(second.matting);
    filter(m);
    return true;
}

template <class Depth>
int MatteStage<Depth>::run(ProgressRange range) {
    const bool any = placeBox();
    range.report(0.05f);

    if (!anyPending()) return 0;
    unpainted_ = anyPending(true);
    mixed_.reset();
    checked_ = unpainted_;
    // Where the plan has the mixed keep samples looked for beside the first
    // pyramids, which read the statuses only, the plain pass comes after
    // them; otherwise first, and the plain pass's working arrays are gone
    // before the pyramids come.
    std::optional<utility::BackgroundTask> finding;
    if (const int beside = plan_.searchBeside(unpainted_); any && beside > 0) {
        finding.emplace([this, beside] { findMixedKeepSamples(beside); });
    } else if (any) {
        findMixedKeepSamples(threads_);
        if (!plainWhereRead(range.subRange(0.1f))) return 1;
    }

    // Worked out before the pyramids, the estimates made after them, and
    // the pyramids released after the estimate, so that the working arrays
    // and the pyramids do not all peak together.
    if (any) findWanted();
    mattings_.assign(1, Matting());
    coarse_.clear();
    // Where the plan makes the second matting beside the first, it takes
    // the threads the first's pyramid builds and passes leave idle.
    Second second;
    auto secondBeside = [&] {
        if (any && checked_ && plan_.secondBeside())
            second.beside.emplace([&] {
                if (findOutliers(second)) makeSecond(second, ProgressRange(), ProgressRange());
            });
    };
    if (!finding) secondBeside();
    // The samples found beside the pyramids: the plain result and the
    // second matting come before the estimate, which reads them.
    auto found = [&](ProgressRange at) {
        if (!finding) return true;
        finding->rethrow();
        if (!plainWhereRead(at)) return false;
        secondBeside();
        return true;
    };
    std::optional<utility::BackgroundTask> release;
    bool none = false;
    if (!matting(any, nullptr, mattings_[0], release, none, range.subRange(0.15f), range.subRange(0.45f), found))
        return 1;
    if (!any) return 0;
    if (none) {
        // The second matting reads the statuses this changes.
        if (second.beside) second.beside->join();
        leaveToLaterPasses();
        range.report(0.98f);
        return 0;
    }
    ProgressRange filtering = range.subRange(0.9f);
    filter(mattings_[0]);
    if (!secondInPlaceOfFirst(second, release, range)) return 1;
    filtering.report(0.9f);
    HairOpacity<Depth>(opacityInputs()).run(range.subRange(0.95f));
    range.report(0.98f);
    return 0;
}

template <class Depth>
bool MatteStage<Depth>::matting(bool any, PixelBits* leftOut, Matting& m,
                                std::optional<utility::BackgroundTask>& release, bool& none, ProgressRange built,
                                ProgressRange range, const std::function<bool(ProgressRange)>& afterBuild) {
    const float tF = clusterThreshold(patch_.choices1, kKeepChoicesPower);
    const float tB = clusterThreshold(patch_.choices2, kDropChoicesPower);
    const SampleSelector keep{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 2, leftOut};
    const SampleSelector drop{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 4, leftOut};
    // Only the chains of the wanted pixels are read.
    const blitz::Array<unsigned char, 2>* read = any ? &wanted_.marks() : nullptr;
    std::shared_ptr<const PalettePyramid<Types>> fg, bg;
    auto build = [&](bool keepSide, int threads, ProgressRange sub) {
        auto p = std::make_shared<const PalettePyramid<Types>>(
            buildPalettePyramid<Types>(input_, keepSide ? keep : drop, keepSide ? tF : tB, threads, sub, read));
        // The building's scratch, and the lower levels' cells left out,
        // go back before the next pyramid is built.
        plan_.stepDone();
        (keepSide ? fg : bg) = std::move(p);
    };
    if (plan_.pyramidsInTurn()) {
        // The side with more samples first: its build's scratch, the
        // larger, then does not come on top of the other side's pyramid.
        const bool keepFirst = moreKeepSamples();
        build(keepFirst, threads_, built.subRange(0.5f));
        build(!keepFirst, threads_, built);
    } else {
        // Side by side, on half the threads each: a build's upper levels
        // and the starts of its pools leave threads idle that the other
        // takes. The keep side reports for both.
        const int half = plan_.keepSideThreads();
        utility::BackgroundTask dropSide([&] { build(false, threads_ - half, ProgressRange()); });
        build(true, half, built);
        dropSide.rethrow();
    }
    // The pyramids hold what they took of the samples: the marks go
    // before the estimate's arrays come.
    if (leftOut) {
        leftOut->release();
        plan_.stepDone();
    }
    none = noSamples(*fg) || noSamples(*bg);
    // A report where the estimate starts, to hear a cancel.
    if (afterBuild && !afterBuild(range.subRange(0.0f))) return false;
    if (!any || none) return true;
    if (readsPlain()) m.evidence.resize(wanted_.count());
    m.foreground.resize(wanted_.count());
    m.background.resize(wanted_.count());
    if (!estimate(*fg, *bg, m, leftOut != nullptr, range)) return false;
    // Giving the pyramids' memory back takes a while: it goes on beside
    // what follows, which never reads them.
    release.emplace([fg = std::move(fg), bg = std::move(bg)]() mutable {
        fg.reset();
        bg.reset();
    });
    return true;
}

void failEstimatesForTesting(bool fail) { g_failEstimates.store(fail); }

void mixedKeepSamplesEverywhereForTesting(bool everywhere) { g_mixedEverywhere.store(everywhere); }

template class MatteStage<Depth8>;
template class MatteStage<Depth16>;
template class MatteStage<Depth15>;

}  // namespace matting
}  // namespace ostrel
