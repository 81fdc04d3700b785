#include "MatteStage.h"

#include "cutout/Matte.h"
#include "cutout/PairFit.h"
#include "cutout/SampleOutliers.h"
#include "cutout/WantedPixels.h"
#include "cutout/WindowMedians.h"
#include "utility/BackgroundTask.h"
#include "utility/BytePasses.h"
#include "utility/Convert.h"
#include "utility/FreedPages.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"
#include "zembra.h"

#include <algorithm>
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
using utility::floorFast;
using utility::truncateClamp;
using utility::truncateTo;

namespace {

std::atomic<bool> g_failEstimates{false};
// From this many output pixels a region is matted for the least peak
// memory: its pyramids one after the other, the freed pages returned
// between the stages. Below it the pages are few, and taking them back
// costs more time than they are worth.
constexpr int64_t kFrugalArea = int64_t(1) << 22;
std::atomic<int64_t> g_frugalArea{kFrugalArea};

// A pair is not trusted with a colour that lies off it by this share of
// its length or more (over the set, from a twentieth to a fifth the mean
// SAD of the painted projects moves by less than half a unit).
constexpr float kUntrustedOffPair = 0.1f;
// The hair adds opacity only where the pixel's colour lies nearer the keep
// colours than the drop colours, fully from half as near (flat over the
// set from half to twice this share).
constexpr float kNearerKeepShare = 1.0f;
// Nor where the keep samples of its first cell disagree among themselves:
// a cell whose colours spread this far (standard deviation, 8-bit units)
// or less is trusted, one spreading twice as far not at all. Careless
// strokes put half-transparent hair and background in the keep samples,
// and a foreground from such a cell makes background opaque. Over the set
// 16 to 32 give much the same; past 32 exact trimaps gain and painted
// projects lose.
constexpr float kKeepSpread = 32.0f;
// The hair takes opacity away only as far as the pixel's colour lies off
// the keep colours of its first cell: fully from this distance (8-bit
// units). A strand that looks like the keep samples is foreground whatever
// the pair says; background lies farther off (flat over the set from 16
// to 32).
constexpr float kOffKeepColours = 24.0f;
// A Blend pixel, where the user said hair lies, also only as far as its
// colour lies off every member of that cell: fully from this distance. A
// coarse cell stands for the head's many shades by colours between them,
// and strands of one of those shades lost opacity inside whole cells.
// (Over the set, 8 to 12 give much the same; from 12 the exact trimaps
// lose more than their goal allows. Unpainted pixels lose from it: there
// careless keep strokes put background among the members.)
constexpr float kOffKeepMember = 8.0f;
// How far (8-bit units) a sample's colour may lie from the median of its
// side's samples in the 5 x 5 window around it before the second matting
// leaves it out. Over the set of painted projects the mean of the two
// mattings is flat from 6 to 16.
constexpr float kOutlierSample = 8.0f;
// Where the second matting's pair lies farther (8-bit units) from the
// pixel's colour than the first's by more than this, the pixel takes the
// first matting's opacity alone: a detail of the background that the
// outlier search left out of the drop samples has no fitting pair in the
// second. Over the set the result is flat from 4 to 16.
constexpr float kWorseFit = 8.0f;
// How far (8-bit units) a pixel's colour may lie from the pair of the pixel
// on its left for the coarse matting to let it share that pair. Over the
// set the cut-out is flat from 4 to 16, and kWorseFit with it.
constexpr float kSharedPairFit = 8.0f;
// The plain result holds the plain pass's pair, and a hair pair much
// shorter than it has a drop colour near the keep colours: a careless
// stroke's half-transparent hair, which takes strands away and adds
// background. Such a pair takes no opacity away from a quarter of the
// plain pair's length down, and fully from three quarters (over the set,
// longer shares take more of the careless strokes' damage away and cost
// the exact trimaps more: a quarter is within their goal).
constexpr float kShortPairAway = 0.25f;
// It adds no opacity from half the plain pair's length down, and fully
// from its whole length.
constexpr float kShortPairAdd = 0.5f;
// A plain pair this long (8-bit units) or longer has keep and background
// colours of a strong contrast, which determine the plain pass's opacity
// well; from half as long again the hair takes opacity away only where
// its pair reaches three halves of the share above (fully from three
// times that), and only where the colour lies off the plain pair's line
// through the hair's keep colour by a fifth of that pair's length or more
// (`kPlainExplains`). Weaker contrasts, where the hair's palettes do
// better, keep the share alone. (Over the set, starts from 96 to 112 and
// shares from twice to four times give much the same mean; below three
// times, strands over clear sky were taken away. Lower starts cost the
// exact trimaps more than their goal allows.)
constexpr float kLongPlainPair = 96.0f;
constexpr float kPlainExplains = 0.2f;
// Where most pixels around have an own pair shorter than three quarters
// of their plain pair (`kShortOwnPair`), the drop samples there are the
// background's mixture with the hair (a careless stroke over the outer
// hair), and the hair's pairs are short of the background even where
// they pass the checks above: it moves the plain result fully where half
// of them or fewer are short, not at all from four fifths. "Around" is
// the blocks within `kShortReach` of a pixel's block (272 pixels across).
// (Over the set, 144 to 272 pixels across and shares from 0.4-0.7 to
// 0.5-0.8 give much the same; the exact trimaps, whose drop samples are
// background, lose more than their goal allows from 0.45-0.75 at 144.)
constexpr float kShortOwnPair = 0.75f;
constexpr float kShortShareFrom = 0.5f;
constexpr float kShortShareTo = 0.8f;
constexpr int kShortReach = 8;

int clampInto(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// x clamped to [0, 1].
float share(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// Every chain of cells ends in the one top cell, so it is empty exactly when
// no pixel of the pyramid was sampled.
template <class Types>
bool noSamples(const PalettePyramid<Types>& p) {
    if (p.empty() || p.back().domain.isEmpty()) return true;
    const utility::PixelBox& top = p.back().domain;
    return p.back().at(top.lower[0], top.lower[1]).isEmpty();
}

}  // namespace

template <class Depth>
std::vector<typename MatteStage<Depth>::Bracket> MatteStage<Depth>::brackets(int first, int last, int axis) const {
    std::vector<Bracket> out;
    const int lo = region_.lower[axis], hi = region_.upper[axis];
    for (int i = first; i <= last; ++i) {
        const float u = (float(i) + 0.5f) / scale_[axis];
        Bracket b;
        b.i0 = clampInto(truncateTo<int>(floorFast(u - 0.5f)), lo, hi);
        b.i1 = clampInto(truncateTo<int>(floorFast(u + 0.5f)), lo, hi);
        b.lower = b.i0;
        b.w0 = b.i0 == b.i1 ? 1.0f : float(b.i1) + 0.5f - u;
        b.w1 = 1.0f - b.w0;
        b.nearest = clampInto(truncateTo<int>(u), lo, hi);
        out.push_back(b);
    }
    return out;
}

template <class Depth>
bool MatteStage<Depth>::anyPending(bool unpaintedOnly) const {
    for (int r = region_.lower[0]; r <= region_.upper[0]; ++r)
        for (int c = region_.lower[1]; c <= region_.upper[1]; ++c) {
            const unsigned char s = statuses_(r, c);
            if (pending(s) && (!unpaintedOnly || unpainted(s))) return true;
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
            if (pending(s)) s = (unsigned char)(s & ~ZE_MASK_PENDING);
        }
}

template <class Depth>
typename MatteStage<Depth>::StatusRows MatteStage<Depth>::statusRows(int r) const {
    const Bracket& br = rows_[std::size_t(r - box_.lower[0])];
    const unsigned char* zero = statuses_.dataZero();
    return StatusRows{
        {zero + std::ptrdiff_t(br.i0) * statuses_.stride(0), zero + std::ptrdiff_t(br.i1) * statuses_.stride(0)},
        statuses_.stride(1),
        {br.w0, br.w1}};
}

// Whether each column's bracket weighs one status column alone, its
// nearest, each the next one's (the box at the statuses' own size). In a
// row whose bracket weighs one status row alone, its nearest, a pixel's
// shares K and D are then 0 or 1 by that status's keep and drop bits, as
// keepDropShares finds them.
template <class Depth>
bool MatteStage<Depth>::plainColumns() const {
    for (std::size_t j = 0; j < cols_.size(); ++j) {
        const Bracket& b = cols_[j];
        if (!(b.w1 == 0.0f && b.nearest == b.i0 && b.i0 == cols_[0].i0 + int(j))) return false;
    }
    return true;
}

template <class Depth>
void MatteStage<Depth>::keepDropShares(const StatusRows& rows, int c, float& K, float& D) const {
    const Bracket& bc = cols_[std::size_t(c - box_.lower[1])];
    const std::ptrdiff_t cc[2] = {std::ptrdiff_t(bc.i0) * rows.step, std::ptrdiff_t(bc.i1) * rows.step};
    const float wc[2] = {bc.w0, bc.w1};
    if (rows.w[1] == 0.0f && wc[1] == 0.0f) {
        // Each term but the first is a product with a zero weight, and
        // adding +0 to a sum of non-negative terms leaves it as it was.
        const unsigned char s = rows.row[0][cc[0]];
        K = float((s & ZE_KEEP) != 0) * rows.w[0] * wc[0];
        D = float((s & ZE_DROP) != 0) * rows.w[0] * wc[0];
        return;
    }
    K = 0.0f;
    D = 0.0f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const unsigned char s = rows.row[i][cc[j]];
            K += float((s & ZE_KEEP) != 0) * rows.w[i] * wc[j];
            D += float((s & ZE_DROP) != 0) * rows.w[i] * wc[j];
        }
}

// Rows per band for the passes over the box: at most 64, in a count of
// bands that is a multiple of the threads, so that no thread is left with
// a last band while the others wait.
template <class Depth>
int MatteStage<Depth>::bandRows(const PixelBox& box, int threads) {
    if (box.isEmpty()) return 1;
    const int64_t t = std::max(threads, 1), bands = t * ((box.rows() + 64 * t - 1) / (64 * t));
    return int((box.rows() + bands - 1) / bands);
}

template <class Depth>
int MatteStage<Depth>::bandCount(const PixelBox& box, int rows) {
    return box.isEmpty() ? 0 : (box.rows() + rows - 1) / rows;
}

// The pixels whose estimates are read (WantedPixels).
template <class Depth>
blitz::Array<unsigned char, 2> MatteStage<Depth>::estimatedPixels() {
    return WantedPixels<Depth>(*this).find(keepEdgePixels_);
}

// start_ for wanted_: the wanted pixels before each stretch of kAcross
// columns of each row, counted in scan order.
template <class Depth>
void MatteStage<Depth>::indexWanted() {
    stretches_ = (box_.cols() + kAcross - 1) / kAcross;
    const std::size_t stretches = std::size_t(stretches_);
    start_.assign(std::size_t(box_.rows()) * stretches + 1, 0);
    utility::overThreadBands(box_, threads_, utility::kBytesPerThread, [&](int r0, int r1) {
        for (int r = r0; r <= r1; ++r)
            for (std::size_t s = 0; s < stretches; ++s) {
                const int c0 = box_.lower[1] + kAcross * int(s), c1 = std::min(c0 + kAcross - 1, box_.upper[1]);
                start_[std::size_t(r - box_.lower[0]) * stretches + s + 1] = std::size_t(utility::sumOverBytes(
                    &wanted_(r, c0), wanted_.stride(1), c1 - c0 + 1, [](unsigned char w) { return int(w != 0); }));
            }
    });
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
}

// The estimate a pixel holds when none is made for it: its own colour.
template <class Depth>
utility::Vec<typename Depth::Channel, 3> MatteStage<Depth>::ownColour(int r, int c) const {
    const utility::Colour<T>& p = input_(r, c);
    utility::Vec<T, 3> v;
    for (int k = 0; k < 3; ++k) v[k] = T(std::min(int(p[k]), Depth::Max));
    return v;
}

// Where the estimates of the wanted pixel (r, c) are kept.
template <class Depth>
std::size_t MatteStage<Depth>::wantedIndex(int r, int c) const {
    const int s = (c - box_.lower[1]) / kAcross, from = box_.lower[1] + kAcross * s;
    return start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_) + std::size_t(s)] +
           std::size_t(utility::sumOverBytes(&wanted_(r, from), wanted_.stride(1), c - from,
                                    [](unsigned char w) { return int(w != 0); }));
}

template <class Depth>
bool MatteStage<Depth>::estimate(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, Matting& m,
                                 bool coarse, ProgressRange range) {
    std::atomic<bool> failed(false);
    // Items of a few rows by a stretch of columns: the pixels to estimate
    // gather along the region's edge, so large bands would leave most
    // threads idle, and a thread's cache keeps the estimates of a compact
    // patch of pixels, which share coarse cells and colours.
    const int perItem = 32, across = kAcross;
    const int itemRows = (box_.rows() + perItem - 1) / perItem, itemCols = stretches_;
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
    // A Blend pixel is where the user said hair lies: a thin strand over a
    // bright background is that near a drop sample too, and the rule made
    // it transparent. Its estimates also go to a cache of their own.
    const NearEnough nearBlend{near.explained, near.onBackground, 0.0f};
    const float sharedFit = kSharedPairFit * unit;
    utility::WorkDispenser dispenser;
    dispenser.start(items - 1, [range, items](int item) mutable {
        if (item >= 0 && range.ui) range.report(float(items - 1 - item) / float(items));
    });
    utility::runWorkerPool(dispenser, threads_, utility::FirstItem::DrawnByWorker, [&] {
        return [&, cache = std::make_shared<EstimateCache>(),
                unpaintedCache = std::shared_ptr<EstimateCache>(),
                blendCache = std::shared_ptr<EstimateCache>(),
                spreadOf = CellSpread{}](int item) mutable {
            const int index = items - 1 - item;
            const int r0 = box_.lower[0] + perItem * (index / itemCols);
            const int r1 = std::min(r0 + perItem - 1, box_.upper[0]);
            const int c0 = box_.lower[1] + across * (index % itemCols);
            const int c1 = std::min(c0 + across - 1, box_.upper[1]);
            try {
                if (g_failEstimates.load()) throw std::runtime_error("estimate failure injected");
                for (int r = r0; r <= r1 && !failed.load(); ++r) {
                    std::size_t i = start_[std::size_t(r - box_.lower[0]) * std::size_t(itemCols) +
                                           std::size_t(index % itemCols)];
                    for (int c = c0; c <= c1; ++c) {
                        if (!wanted_(r, c)) continue;
                        const utility::Colour<T>& p = input_(r, c);
                        const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                        const unsigned char status = nearestStatus(r, c);
                        const bool unpaintedPixel = unpainted(status);
                        const bool blend = (status & ZE_BLEND) != 0;
                        if (unpaintedPixel && !unpaintedCache) unpaintedCache = std::make_shared<EstimateCache>();
                        if (blend && !blendCache) blendCache = std::make_shared<EstimateCache>();
                        // An odd column's pixel shares the pair of the one on
                        // its left, estimated just before in this item, where
                        // that pair explains its colour.
                        ForegroundBackground e;
                        bool shared = false;
                        if (coarse && (c & 1) && c > c0 && wanted_(r, c - 1)) {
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
                            e = estimateForegroundBackground<Types>(
                                r, c, X, fg, bg, 0, 0, -0.01f,
                                unpaintedPixel ? *unpaintedCache : blend ? *blendCache : *cache,
                                unpaintedPixel ? nearUnpainted : blend ? nearBlend : near);
                        }
                        const FoundPalette<Types> keepCell = findPalette(fg, r, c, 0);
                        const float keepDistance = nearestRepresentative(keepCell.palette, X);
                        const float dropDistance = nearestRepresentative(findPalette(bg, r, c, 0).palette, X);
                        if (keepCell.palette.firstCluster() != spreadOf.first || keepCell.level != spreadOf.level) {
                            spreadOf.first = keepCell.palette.firstCluster();
                            spreadOf.level = keepCell.level;
                            spreadOf.spread = memberSpread(keepCell.palette);
                            spreadOf.haveRadii = false;
                        }
                        // Only where it can lower the evidence; a member
                        // farther off than kOffKeepMember lowers it no more
                        // than none, so farther clusters are not read.
                        float keepMember = std::numeric_limits<float>::max();
                        if (blend && keepDistance > 0.0f) {
                            if (!spreadOf.haveRadii) {
                                clusterRadii(keepCell.palette, spreadOf.radii);
                                spreadOf.haveRadii = true;
                            }
                            keepMember = nearestMember(keepCell.palette, spreadOf.radii, X, kOffKeepMember * unit);
                        }
                        m.evidence[i] = evidence(keepDistance, dropDistance, spreadOf.spread, keepMember);
                        // Where nothing is painted, no band says hair lies
                        // there: the hair may take opacity away, never add
                        // it (over the set, adding there made more
                        // background partly opaque than it filled strands).
                        if (unpaintedPixel) m.evidence[i].add = 0;
                        for (int k = 0; k < 3; ++k) {
                            m.foreground[i][k] = truncateClamp<T>(e.F[k], T(0), T(Depth::Max));
                            m.background[i][k] = truncateClamp<T>(e.B[k], T(0), T(Depth::Max));
                        }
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

// The neighbour whose background the keep pixel (r, c) takes in step 6.3,
// false when (r, c) is no keep pixel or all its neighbours are.
template <class Depth>
bool MatteStage<Depth>::keepEdgeNeighbour(int r, int c, Point& n) const {
    static const int offsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    if (!(lowerStatus(r, c) & ZE_KEEP)) return false;
    for (const int* o : offsets) {
        n = Point(clampInto(r + o[0], box_.lower[0], box_.upper[0]), clampInto(c + o[1], box_.lower[1], box_.upper[1]));
        if (!(nearestStatus(n[0], n[1]) & ZE_KEEP)) return true;
    }
    return false;
}

// The backgrounds the keep edge changes, in scan order. In scan order each
// keep pixel at the edge takes the background its neighbour holds at that
// moment: the neighbour's own estimate, unless the neighbour comes earlier
// in the scan and took one itself. Pixels of the first kind are
// independent and go in row bands; the few of the second follow in scan
// order, each after its neighbour. Only these pixels change, so they are
// kept apart instead of in a second background array over the box.
template <class Depth>
std::vector<typename MatteStage<Depth>::EdgeValue> MatteStage<Depth>::keepEdge(const Matting& estimates) const {
    auto earlier = [](const Point& n, int r, int c) { return n[0] < r || (n[0] == r && n[1] < c); };
    const int64_t cols = box_.cols();
    auto indexOf = [&](int r, int c) { return int64_t(r - box_.lower[0]) * cols + (c - box_.lower[1]); };
    const int perBand = bandRows(box_, threads_);
    const std::size_t bands = std::size_t(bandCount(box_, perBand));
    std::vector<std::vector<EdgeValue>> taken(bands);
    std::vector<std::vector<Point>> chained(bands);
    auto edges = [&](int band, int r0, int r1) {
        const auto from = std::lower_bound(keepEdgePixels_.begin(), keepEdgePixels_.end(), indexOf(r0, box_.lower[1]));
        const auto to = std::lower_bound(from, keepEdgePixels_.end(), indexOf(r1 + 1, box_.lower[1]));
        for (auto at = from; at != to; ++at) {
            const int r = box_.lower[0] + int(*at / cols), c = box_.lower[1] + int(*at % cols);
            Point n, m;
            keepEdgeNeighbour(r, c, n);
            if (earlier(n, r, c) && keepEdgeNeighbour(n[0], n[1], m))
                chained[std::size_t(band)].push_back(Point(r, c));
            else
                taken[std::size_t(band)].push_back(EdgeValue{
                    *at, wanted_(n[0], n[1]) ? estimates.background[wantedIndex(n[0], n[1])] : ownColour(n[0], n[1])});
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
    std::vector<EdgeValue> out;
    for (const std::vector<EdgeValue>& band : taken) out.insert(out.end(), band.begin(), band.end());
    const std::size_t independent = out.size();
    auto before = [](const EdgeValue& e, int64_t at) { return e.at < at; };
    std::unordered_map<int64_t, utility::Vec<T, 3>> later;
    for (const std::vector<Point>& band : chained)
        for (const Point& p : band) {
            Point n;
            keepEdgeNeighbour(p[0], p[1], n);
            // n took a background itself: independently, or earlier in this loop.
            const int64_t at = indexOf(n[0], n[1]);
            const auto found = std::lower_bound(out.begin(), out.begin() + std::ptrdiff_t(independent), at, before);
            const utility::Vec<T, 3> v =
                found != out.begin() + std::ptrdiff_t(independent) && found->at == at ? found->b : later.at(at);
            later.emplace(indexOf(p[0], p[1]), v);
            out.push_back(EdgeValue{indexOf(p[0], p[1]), v});
        }
    std::sort(out.begin(), out.end(), [](const EdgeValue& a, const EdgeValue& b) { return a.at < b.at; });
    return out;
}

// The pixels' own estimates over rows r0..r1 of the box, into f and b.
template <class Depth>
void MatteStage<Depth>::ownEstimates(const Matting& m, int r0, int r1, Estimate& f, Estimate& b) const {
    for (int r = r0; r <= r1; ++r) {
        std::size_t i = start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_)];
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c)
            if (wanted_(r, c)) {
                f(r, c) = m.foreground[i];
                b(r, c) = m.background[i];
                ++i;
            } else {
                f(r, c) = b(r, c) = ownColour(r, c);
            }
    }
}

// F' and d = G' - F' of step 7.5 for the estimates fe, be.
template <class Depth>
void MatteStage<Depth>::mixedPair(const utility::Vec<T, 3>& fe, const utility::Vec<T, 3>& be, const float X[3],
                                  float K, float D, float F[3], float d[3]) {
    for (int k = 0; k < 3; ++k) {
        F[k] = (1.0f - K) * float(fe[k]) + K * X[k];
        d[k] = (1.0f - D) * float(be[k]) + D * X[k] - F[k];
    }
}

// Whether X lies strictly nearer the segment F1..F1+d1 than F2..F2+d2; a
// degenerate pair (no distance) loses to any other.
template <class Depth>
bool MatteStage<Depth>::betterFit(const float X[3], const float F1[3], const float d1[3], const float F2[3],
                                  const float d2[3]) {
    const RealColour x{{X[0], X[1], X[2]}};
    const RealColour f1{{F1[0], F1[1], F1[2]}}, g1{{F1[0] + d1[0], F1[1] + d1[1], F1[2] + d1[2]}};
    const RealColour f2{{F2[0], F2[1], F2[2]}}, g2{{F2[0] + d2[0], F2[1] + d2[1], F2[2] + d2[2]}};
    const float s1 = pairFitScoreOnly(f1, g1, x), s2 = pairFitScoreOnly(f2, g2, x);
    return s1 > s2 || (std::isnan(s2) && !std::isnan(s1));
}

// How far the pair F..F+d explains X: 1 where X lies on the segment, falling
// to 0 where X lies off it by a tenth of the pair's length or more. A
// colour the pair cannot reach is no evidence that the pixel mixes the two.
template <class Depth>
float MatteStage<Depth>::pairTrust(const float X[3], const float F[3], const float d[3]) {
    const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(q > 0.0f)) return 0.0f;
    return share(1.0f - std::sqrt(squaredOffPair(X, F, d, q) / q) / kUntrustedOffPair);
}

// The squared distance from X to the segment F..F+d, where q = |d|^2.
template <class Depth>
float MatteStage<Depth>::squaredOffPair(const float X[3], const float F[3], const float d[3], float q) {
    float e[3];
    for (int k = 0; k < 3; ++k) e[k] = X[k] - F[k];
    const float along =
        q > 0.0f ? std::min(std::max((e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / q, 0.0f), 1.0f) : 0.0f;
    float off = 0.0f;
    for (int k = 0; k < 3; ++k) off += (e[k] - along * d[k]) * (e[k] - along * d[k]);
    return off;
}

// The distance from X to the nearest colour a cluster of `cell` stands for.
template <class Depth>
float MatteStage<Depth>::nearestRepresentative(const Quadrant<Types>& cell, const float X[3]) {
    float nearest = std::numeric_limits<float>::max();
    for (int k = 0; k < cell.clusterCount(); ++k) {
        if (cell.clusterSize(k) == 0) continue;
        const auto& c = cell.representative(k);
        float d = 0.0f;
        for (int j = 0; j < 3; ++j) d += (float(c[j]) - X[j]) * (float(c[j]) - X[j]);
        nearest = std::min(nearest, d);
    }
    return std::sqrt(nearest);
}

// How far each cluster's members lie from its representative, at most.
template <class Depth>
void MatteStage<Depth>::clusterRadii(const Quadrant<Types>& cell, std::vector<float>& radii) {
    radii.assign(std::size_t(cell.clusterCount()), 0.0f);
    for (int k = 0; k < cell.clusterCount(); ++k) {
        const auto& c = cell.representative(k);
        float farthest = 0.0f;
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            float d = 0.0f;
            for (int j = 0; j < 3; ++j) d += (float(m[j]) - float(c[j])) * (float(m[j]) - float(c[j]));
            farthest = std::max(farthest, d);
        }
        radii[std::size_t(k)] = std::sqrt(farthest);
    }
}

// The distance from X to the nearest member of `cell`, where it is below
// `cap`; otherwise some distance of at least `cap`. A cluster that lies
// farther than cap beyond its radius is not read (the margin covers the
// rounding of the distances).
template <class Depth>
float MatteStage<Depth>::nearestMember(const Quadrant<Types>& cell, const std::vector<float>& radii,
                                       const float X[3], float cap) {
    float nearest = std::numeric_limits<float>::max();
    for (int k = 0; k < cell.clusterCount(); ++k) {
        const auto& c = cell.representative(k);
        float r = 0.0f;
        for (int j = 0; j < 3; ++j) r += (float(c[j]) - X[j]) * (float(c[j]) - X[j]);
        const float reach = radii[std::size_t(k)] + cap * 1.01f;
        if (r > reach * reach) continue;
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            float d = 0.0f;
            for (int j = 0; j < 3; ++j) d += (float(m[j]) - X[j]) * (float(m[j]) - X[j]);
            nearest = std::min(nearest, d);
        }
    }
    return nearest == std::numeric_limits<float>::max() ? cap : std::sqrt(nearest);
}

// The standard deviation of the colours of all members of `cell`.
template <class Depth>
float MatteStage<Depth>::memberSpread(const Quadrant<Types>& cell) {
    double sum[3] = {0.0, 0.0, 0.0}, squares = 0.0, n = 0.0;
    for (int k = 0; k < cell.clusterCount(); ++k)
        for (std::size_t a = 0; a < cell.clusterSize(k); ++a) {
            const auto& m = cell.member(k, a);
            for (int j = 0; j < 3; ++j) {
                sum[j] += double(m[j]);
                squares += double(m[j]) * double(m[j]);
            }
            n += 1.0;
        }
    if (!(n > 0.0)) return 0.0f;
    double v = squares / n;
    for (int j = 0; j < 3; ++j) v -= (sum[j] / n) * (sum[j] / n);
    return float(std::sqrt(std::max(v, 0.0)));
}

// How far a wanted pixel's own colour lets the hair move it off the plain
// result, from the distances of its colour to the nearest keep and drop
// colours of its first cells, the spread of the keep cell's colours and
// the distance to the keep cell's nearest member (the largest float where
// it is not asked).
template <class Depth>
typename MatteStage<Depth>::Evidence MatteStage<Depth>::evidence(float keepDistance, float dropDistance,
                                                                 float keepSpread, float keepMember) {
    auto byte = [](float x) { return (unsigned char)(x * 255.0f + 0.5f); };
    const float unit = float(Depth::Max) / 255.0f;
    // As near the drop colours as the keep colours, or nearer: nothing.
    const float nearer = keepDistance < dropDistance
                             ? (keepDistance > 0.0f ? share((dropDistance / keepDistance - 1.0f) / kNearerKeepShare)
                                                    : 1.0f)
                             : 0.0f;
    const float agreeing = share(2.0f - keepSpread / (kKeepSpread * unit));
    const float offMembers = share(keepMember / (kOffKeepMember * unit));
    return Evidence{byte(share(keepDistance / (kOffKeepColours * unit)) * offMembers), byte(nearer * agreeing)};
}

// The plain result holds the plain pass's pair: its colour is the pixel's
// less the background's share of the pair's difference, and its opacity
// the rest. Where it is fully opaque, or its colour is the pixel's, it
// shows no pair (length 0) and the hair's evidence alone decides. v gets
// the pixel's colour less the plain result's.
template <class Depth>
float MatteStage<Depth>::plainLength(const float X[3], const utility::Colour<T>& plain, float v[3]) {
    if (int(plain[3]) >= Depth::Max) return 0.0f;
    const float background = 1.0f - (float(plain[3]) + 0.5f) / Depth::AlphaScale;
    float vv = 0.0f;
    for (int k = 0; k < 3; ++k) {
        v[k] = X[k] - float(plain[k]);
        vv += v[k] * v[k];
    }
    if (!(vv > 0.0f) || !(background > 0.0f)) return 0.0f;
    return std::max(std::sqrt(vv) / background, float(Depth::Max) / 255.0f);
}

template <class Depth>
void MatteStage<Depth>::tallyShortPairs(Matting& m) {
    blockRows_ = (box_.rows() + kBlock - 1) / kBlock;
    blockCols_ = (box_.cols() + kBlock - 1) / kBlock;
    const std::size_t blocks = std::size_t(blockRows_) * std::size_t(blockCols_);
    std::vector<std::int32_t> pairs(blocks, 0), shorter(blocks, 0);
    // A band of kBlock rows is one row of blocks.
    utility::forRowBands(
        box_, threads_, ProgressRange(), 0.0f, 1.0f,
        [&](int band, int r0, int r1) {
            std::int32_t* n = &pairs[std::size_t(band) * std::size_t(blockCols_)];
            std::int32_t* sm = &shorter[std::size_t(band) * std::size_t(blockCols_)];
            for (int r = r0; r <= r1; ++r) {
                std::size_t i = start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_)];
                for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
                    if (!wanted_(r, c)) continue;
                    const std::size_t at = i++;
                    const utility::Colour<T>& p = input_(r, c);
                    const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                    float v[3];
                    const float length = plainLength(X, output_(r, c), v);
                    if (!(length > 0.0f)) continue;
                    float own = 0.0f;
                    for (int k = 0; k < 3; ++k) {
                        const float e = float(m.background[at][k]) - float(m.foreground[at][k]);
                        own += e * e;
                    }
                    const int b = (c - box_.lower[1]) / kBlock;
                    ++n[b];
                    if (own < (kShortOwnPair * length) * (kShortOwnPair * length)) ++sm[b];
                }
            }
        },
        kBlock);
    // Each block's share over the blocks within reach: the sums along the
    // rows, then down the columns.
    auto within = [&](const std::vector<std::int32_t>& v) {
        std::vector<std::int64_t> across(blocks, 0), both(blocks, 0);
        for (int i = 0; i < blockRows_; ++i)
            for (int j = 0; j < blockCols_; ++j)
                for (int x = std::max(j - kShortReach, 0); x <= std::min(j + kShortReach, blockCols_ - 1); ++x)
                    across[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)] +=
                        v[std::size_t(i) * std::size_t(blockCols_) + std::size_t(x)];
        for (int i = 0; i < blockRows_; ++i)
            for (int y = std::max(i - kShortReach, 0); y <= std::min(i + kShortReach, blockRows_ - 1); ++y)
                for (int j = 0; j < blockCols_; ++j)
                    both[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)] +=
                        across[std::size_t(y) * std::size_t(blockCols_) + std::size_t(j)];
        return both;
    };
    const std::vector<std::int64_t> n = within(pairs), sh = within(shorter);
    m.shortShare.assign(blocks, 0.0f);
    for (std::size_t b = 0; b < blocks; ++b)
        if (n[b] > 0) m.shortShare[b] = float(double(sh[b]) / double(n[b]));
}

template <class Depth>
float MatteStage<Depth>::regionalTrust(const Matting& m, int r, int c) const {
    // Between the four nearest block centres.
    const float y = (float(r - box_.lower[0]) + 0.5f) / float(kBlock) - 0.5f;
    const float x = (float(c - box_.lower[1]) + 0.5f) / float(kBlock) - 0.5f;
    const int by = int(std::floor(y)), bx = int(std::floor(x));
    const float fy = y - float(by), fx = x - float(bx);
    float shorter = 0.0f;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const int i = clampInto(by + a, 0, blockRows_ - 1), j = clampInto(bx + b, 0, blockCols_ - 1);
            shorter += (a ? fy : 1.0f - fy) * (b ? fx : 1.0f - fx) *
                       m.shortShare[std::size_t(i) * std::size_t(blockCols_) + std::size_t(j)];
        }
    return share((kShortShareTo - shorter) / (kShortShareTo - kShortShareFrom));
}

template <class Depth>
typename MatteStage<Depth>::PlainPair MatteStage<Depth>::plainPair(const float X[3], const utility::Colour<T>& plain,
                                                                   const float F[3], const float d[3]) {
    PlainPair out;
    float v[3];
    const float length = plainLength(X, plain, v);
    if (!(length > 0.0f)) return out;
    const float unit = float(Depth::Max) / 255.0f;
    const float ratio = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / length;
    out.away = share((ratio - 0.5f * kShortPairAway) / kShortPairAway);
    out.add = share((ratio - kShortPairAdd) / kShortPairAdd);
    const float contrast = share((length - kLongPlainPair * unit) / (0.5f * kLongPlainPair * unit));
    if (contrast > 0.0f) {
        // The colour's distance off the line from the hair's keep colour
        // along the plain pair.
        const float norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        float ee = 0.0f, along = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float e = X[k] - F[k];
            ee += e * e;
            along += e * v[k] / norm;
        }
        const float off = std::sqrt(std::max(ee - along * along, 0.0f));
        const float strict = share((ratio - 1.5f * kShortPairAway) / (3.0f * kShortPairAway)) *
                             share(off / length / kPlainExplains);
        out.away += contrast * (std::min(strict, out.away) - out.away);
    }
    return out;
}

// The plain pass has produced `plain` already. The hair moves it only as
// far as the pixel's own evidence goes: it takes opacity away as far as
// the colour lies off the keep colours, and adds opacity as far as its
// pair explains the colour, the colour looks like the keep side and the
// keep samples agree; either only as far as its pair is not much shorter
// than the plain pass's, and as the pairs around allow. A pair that
// cannot reach the colour, or keep samples that hold background, is how
// background turned into blocks of far-off fur; a foreground from the
// head's darkest hair, or a drop sample of half-transparent hair, is how
// thin strands were taken away.
template <class Depth>
void MatteStage<Depth>::keepPlainUnlessTrusted(const Matting& m, utility::Colour<T>& plain,
                                               const utility::Colour<T>& hair, const float X[3], const float F[3],
                                               const float d[3], const Evidence& evidence, int r, int c) const {
    const bool away = hair[3] <= plain[3];
    // Evidence that allows nothing, or pairs around that allow nothing,
    // leave the plain result as it is; the pairs around are read only where
    // the evidence allows the move.
    if ((away ? evidence.away : evidence.add) == 0) return;
    const float regional = regionalTrust(m, r, c);
    if (!(regional > 0.0f)) return;
    const PlainPair check = plainPair(X, plain, F, d);
    const float trust = regional * (away ? check.away * float(evidence.away) / 255.0f
                                         : check.add * pairTrust(X, F, d) * float(evidence.add) / 255.0f);
    if (trust >= 1.0f) {
        plain = hair;
        return;
    }
    for (int k = 0; k < 4; ++k)
        plain[k] = truncateClamp<T>(float(plain[k]) + trust * (float(hair[k]) - float(plain[k])), T(0), T(Depth::Max));
}

template <class Depth>
struct MatteStage<Depth>::Tile {
    // The own estimates, and the backgrounds after the keep edge.
    Estimate fe, be, after;
    // The medians of row medianRow, worked out at its first pixel that
    // reads them.
    std::vector<utility::Vec<T, 3>> fms, bms;
    int medianRow = std::numeric_limits<int>::min();
    // The evidence of the rows above, at and below the current row, for
    // the unpainted pixels.
    std::vector<unsigned char> above, here, below;
};

// The smoothed pair of a pixel is the median of the own foregrounds and of
// the backgrounds after the keep edge (of each matting). Both are laid out
// a few rows at a time, with a row either side for the medians.
template <class Depth>
void MatteStage<Depth>::opacity(ProgressRange range) {
    // Tiles of about 16 rows, of equal size within a band.
    const int perBand = bandRows(box_, threads_), step = (perBand + (perBand + 15) / 16 - 1) / ((perBand + 15) / 16);
    const std::size_t width = std::size_t(box_.cols());
    const bool plainCols = plainColumns();
    auto tiles = [&](int, int r0, int r1) {
        const std::size_t perMatting = 3 * std::size_t(step + 2) * width;
        std::vector<utility::Vec<T, 3>> store(mattings_.size() * perMatting);
        std::vector<Tile> tile(mattings_.size());
        std::vector<T> scratch;
        for (int q0 = r0; q0 <= r1; q0 += step) {
            const int q1 = std::min(q0 + step - 1, r1);
            const int t0 = std::max(q0 - 1, box_.lower[0]), t1 = std::min(q1 + 1, box_.upper[0]);
            const int rows = t1 - t0 + 1;
            const Point base(t0, box_.lower[1]);
            for (std::size_t k = 0; k < mattings_.size(); ++k) {
                const Matting& m = mattings_[k];
                Tile& t = tile[k];
                utility::Vec<T, 3>* data = store.data() + k * perMatting;
                t.fe.reference(utility::wrapRows(data, rows, box_.cols(), box_.cols(), base));
                t.be.reference(utility::wrapRows(data + std::size_t(rows) * width, rows, box_.cols(), box_.cols(), base));
                t.after.reference(
                    utility::wrapRows(data + 2 * std::size_t(rows) * width, rows, box_.cols(), box_.cols(), base));
                ownEstimates(m, t0, t1, t.fe, t.be);
                std::copy(&t.be(t0, box_.lower[1]), &t.be(t0, box_.lower[1]) + std::size_t(rows) * width,
                          &t.after(t0, box_.lower[1]));
                const int64_t first = int64_t(t0 - box_.lower[0]) * int64_t(width);
                auto e = std::lower_bound(m.edge.begin(), m.edge.end(), first,
                                          [](const EdgeValue& v, int64_t at) { return v.at < at; });
                for (; e != m.edge.end() && e->at < first + int64_t(rows) * int64_t(width); ++e)
                    t.after(box_.lower[0] + int(e->at / int64_t(width)), box_.lower[1] + int(e->at % int64_t(width))) =
                        e->b;
            }
            opacityRows(q0, q1, tile, plainCols, scratch);
        }
    };
    utility::forRowBands(box_, threads_, range, 0.0f, 1.0f, tiles, perBand);
}

// The 3x3 per-channel medians of f and of b over row r, into fm and bm,
// the box's edge pixels standing in for those beyond it. Each is what the
// rank filter of the depth gives for a full 3x3 window at rank 0.5 over
// the image padded by replicateBorder: with nine cells the rank position
// is exactly 5, so the fifth smallest value. f and b hold rows of the
// box's width side by side.
template <class Depth>
void MatteStage<Depth>::medians(const Estimate& f, const Estimate& b, int r, std::vector<T>& scratch,
                                utility::Vec<T, 3>* fm, utility::Vec<T, 3>* bm) const {
    static_assert(sizeof(utility::Vec<T, 3>) == 3 * sizeof(T), "an estimate row is its channels side by side");
    const int rows[3] = {std::max(r - 1, box_.lower[0]), r, std::min(r + 1, box_.upper[0])};
    const int n = box_.cols();
    scratch.resize(rowMediansScratch(n, 3));
    for (int k = 0; k < 2; ++k) {
        const Estimate& e = k == 0 ? f : b;
        auto row = [&](int i) { return reinterpret_cast<const T*>(&e(rows[i], box_.lower[1])); };
        rowMedians(row(0), row(1), row(2), n, 3, scratch.data(), reinterpret_cast<T*>(k == 0 ? fm : bm));
    }
}

// The hair's opacity and colour for the pixel of colour X and shares K and
// D, from its median pair fm, bm or its own pair ownFe, ownBe; the pair it
// took goes to F and d = G - F.
template <class Depth>
utility::Colour<typename Depth::Channel> MatteStage<Depth>::hairPixel(const float X[3], float K, float D,
                                                                      const utility::Vec<T, 3>& fm,
                                                                      const utility::Vec<T, 3>& bm,
                                                                      const utility::Vec<T, 3>& ownFe,
                                                                      const utility::Vec<T, 3>& ownBe, float F[3],
                                                                      float d[3]) {
    mixedPair(fm, bm, X, K, D, F, d);
    // The medians smooth noisy estimates, but on a textured background
    // they can swap a pixel's well-fitting pair for one it lies far from,
    // which leaves background partly opaque. The pixel keeps its own pair
    // where that explains its colour strictly better; where its own pair
    // is the median pair, neither fits better.
    const bool medianPair = ownFe[0] == fm[0] && ownFe[1] == fm[1] && ownFe[2] == fm[2] &&
                            ownBe[0] == bm[0] && ownBe[1] == bm[1] && ownBe[2] == bm[2];
    if (!medianPair) {
        float ownF[3], ownD[3];
        mixedPair(ownFe, ownBe, X, K, D, ownF, ownD);
        if (betterFit(X, ownF, ownD, F, d))
            for (int k = 0; k < 3; ++k) {
                F[k] = ownF[k];
                d[k] = ownD[k];
            }
    }
    const float q = float(squaredNorm3(Float3{d[0], d[1], d[2]}));
    const float n = std::sqrt(q);
    const float wgt = std::min(std::max((n - 11.312f) * 0.0884016976f, 0.0f), 1.0f);
    float b = 0.0f;
    if (wgt != 0.0f) {
        const float proj = (X[0] - F[0]) * d[0] + (X[1] - F[1]) * d[1] + (X[2] - F[2]) * d[2];
        b = wgt * std::min(std::max(proj / q, 0.0f), 1.0f);
    }
    const T top = T(Depth::Max);
    utility::Colour<T> hair;
    for (int k = 0; k < 3; ++k) hair[k] = truncateClamp<T>(X[k] - b * d[k], T(0), top);
    const float t = 0.5f * (((6.0f * b - 15.0f) * b + 10.0f) * b * b * b + b);
    hair[3] = truncateClamp<T>((1.0f - t) * Depth::AlphaScale, T(0), top);
    return hair;
}

// How far row r's matted pixels let the hair take opacity away (their
// evidence), across the box; no bound at every other pixel and off the box.
template <class Depth>
void MatteStage<Depth>::awayRow(const Matting& m, int r, std::vector<unsigned char>& out) const {
    out.assign(std::size_t(box_.cols()), 255);
    if (r < box_.lower[0] || r > box_.upper[0]) return;
    std::size_t i = start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_)];
    for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
        if (!wanted_(r, c)) continue;
        const unsigned char away = m.evidence[i++].away;
        if (!(nearestStatus(r, c) & (ZE_KEEP | ZE_DROP))) out[std::size_t(c - box_.lower[1])] = away;
    }
}

template <class Depth>
utility::Colour<typename Depth::Channel> MatteStage<Depth>::trustedHair(const Matting& m, Tile& tile, int r, int c,
                                                                        std::size_t at, const float X[3], float K,
                                                                        float D, const utility::Colour<T>& plain,
                                                                        std::vector<T>& scratch, float* off) const {
    if (tile.medianRow != r) {
        medians(tile.fe, tile.after, r, scratch, tile.fms.data(), tile.bms.data());
        tile.medianRow = r;
    }
    float d[3], F[3];
    const std::size_t j = std::size_t(c - box_.lower[1]);
    const utility::Colour<T> hair = hairPixel(X, K, D, tile.fms[j], tile.bms[j], tile.fe(r, c), tile.be(r, c), F, d);
    if (off) {
        const float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        *off = std::sqrt(squaredOffPair(X, F, d, q)) * (255.0f / float(Depth::Max));
    }
    Evidence evidence = m.evidence[at];
    if (unpainted_ && unpainted(nearestStatus(r, c))) {
        const int last = box_.cols() - 1;
        for (int k = std::max(int(j) - 1, 0); k <= std::min(int(j) + 1, last); ++k)
            evidence.away = std::min({evidence.away, tile.above[std::size_t(k)], tile.here[std::size_t(k)],
                                      tile.below[std::size_t(k)]});
    }
    utility::Colour<T> w = plain;
    keepPlainUnlessTrusted(m, w, hair, X, F, d, evidence, r, c);
    return w;
}

template <class Depth>
void MatteStage<Depth>::opacityRows(int r0, int r1, std::vector<Tile>& tiles, bool plainCols,
                                    std::vector<T>& scratch) {
    const T top = T(Depth::Max);
    // An unpainted pixel loses opacity only as far as every matted pixel
    // around it lies off the keep colours: no band says it may be hair, and
    // a strand's pixel lies beside others that look like the keep samples.
    // The rows above and below are read as the rows go.
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        Tile& t = tiles[k];
        t.fms.resize(std::size_t(box_.cols()));
        t.bms.resize(std::size_t(box_.cols()));
        t.medianRow = std::numeric_limits<int>::min();
        if (unpainted_) {
            awayRow(mattings_[k], r0 - 1, t.above);
            awayRow(mattings_[k], r0, t.here);
        }
    }
    for (int r = r0; r <= r1; ++r) {
        if (unpainted_)
            for (std::size_t k = 0; k < tiles.size(); ++k) {
                Tile& t = tiles[k];
                if (r > r0) {
                    std::swap(t.above, t.here);
                    std::swap(t.here, t.below);
                }
                awayRow(mattings_[k], r + 1, t.below);
            }
        const StatusRows status = statusRows(r);
        const bool plain = plainCols && status.w[1] == 0.0f;
        const unsigned char* own = status.row[0] + std::ptrdiff_t(cols_[0].i0 - box_.lower[1]) * status.step;
        // The wanted pixels' index in scan order, as ownEstimates keeps it.
        std::size_t next = start_[std::size_t(r - box_.lower[0]) * std::size_t(stretches_)];
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
            const bool wanted = wanted_(r, c) != 0;
            const std::size_t at = next;
            if (wanted) ++next;
            float K, D;
            if (plain) {
                // The shares keepDropShares gives a bracket of one status.
                const unsigned char v = own[std::ptrdiff_t(c) * status.step];
                if (!pending(v)) continue;
                K = (v & ZE_KEEP) ? 1.0f : 0.0f;
                D = (v & ZE_DROP) ? 1.0f : 0.0f;
            } else {
                if (!toMatte(r, c)) continue;
                keepDropShares(status, c, K, D);
            }
            const utility::Colour<T>& a = input_(r, c);
            utility::Colour<T>& w = output_(r, c);
            // Storing the first matting's hair writes no output.
            if (double(K) > 0.99) {
                if (!storing_) w = utility::Colour<T>(a[0], a[1], a[2], top);
                continue;
            }
            if (double(D) > 0.99) {
                if (!storing_) w = utility::Colour<T>(0, 0, 0, 0);
                continue;
            }
            // A pixel without estimates of its own has no evidence either
            // way: it keeps the plain result, and its hair is not worked out.
            if (!wanted) continue;
            float X[3];
            for (int k = 0; k < 3; ++k) X[k] = float(a[k]);
            float off = 0.0f;
            const bool second = !firstOpacity_.empty();
            const utility::Colour<T> hair =
                trustedHair(mattings_[0], tiles[0], r, c, at, X, K, D, w, scratch, second ? &off : nullptr);
            if (storing_) {
                firstOpacity_[at] = hair[3];
                firstOff_[at] = (unsigned char)std::min(off + 0.5f, 255.0f);
            } else {
                w = hair;
                // The second matting's colour; the mean of the two opacities,
                // or the first's where only its pair fits the pixel.
                if (second)
                    w[3] = off > float(firstOff_[at]) + kWorseFit
                               ? firstOpacity_[at]
                               : T((unsigned(firstOpacity_[at]) + unsigned(hair[3]) + 1) / 2);
            }
        }
    }
}

template <class Depth>
int MatteStage<Depth>::run(ProgressRange range) {
    Point lower = scaleIntVec2(region_.lower, scale_);
    Point upper(truncateTo<int>(float(region_.upper[0] + 1) * scale_[0] - 1.0f),
                truncateTo<int>(float(region_.upper[1] + 1) * scale_[1] - 1.0f));
    for (int a = 0; a < 2; ++a)
        if (lower[a] > upper[a]) std::swap(lower[a], upper[a]);
    box_ = PixelBox(lower, upper);
    const bool any = box_.intersect(PixelBox::domainOf(output_));
    frugal_ = box_.area() >= g_frugalArea.load();
    if (any) {
        rows_ = brackets(box_.lower[0], box_.upper[0], 0);
        cols_ = brackets(box_.lower[1], box_.upper[1], 1);
    }
    range.report(0.05f);

    if (!anyPending()) return 0;
    unpainted_ = anyPending(true);

    // Worked out before the pyramids, the estimates made after them, and
    // the pyramids released after the estimate, so that the working arrays
    // and the pyramids do not all peak together.
    if (any) {
        wanted_.reference(estimatedPixels());
        indexWanted();
    }
    mattings_.assign(1, Matting());
    firstOpacity_.clear();
    firstOff_.clear();
    // Below the frugal size there is memory for both mattings at once: the
    // second is made beside the first, whose pyramid builds and passes
    // leave threads idle that it takes. Above it, one after the other.
    Matting second;
    PixelBits outliers;
    bool some = false, secondNone = false, secondMade = true;
    std::optional<utility::BackgroundTask> secondRelease, beside;
    auto makeSecond = [&](ProgressRange built, ProgressRange estimated) {
        secondMade = matting(true, &outliers, second, secondRelease, secondNone, built, estimated);
        // outlierSamples leaves samples on both sides.
        if (secondMade && secondNone) throw std::logic_error("no samples left for the second matting");
    };
    if (any && !frugal_ && threads_ > 1)
        beside.emplace([&] {
            some = outlierSamples(outliers);
            if (some) makeSecond(ProgressRange(), ProgressRange());
        });
    std::optional<utility::BackgroundTask> release;
    bool none = false;
    if (!matting(any, nullptr, mattings_[0], release, none, range.subRange(0.15f), range.subRange(0.45f))) return 1;
    if (!any) return 0;
    if (none) {
        // The second matting reads the statuses this changes.
        if (beside) beside->join();
        leaveToLaterPasses();
        range.report(0.98f);
        return 0;
    }
    // The medians are taken in the opacity pass, at the pixels that read
    // them; the filtering pass itself is the keep edge.
    ProgressRange filtering = range.subRange(0.9f);
    Matting& m = mattings_[0];
    m.edge = keepEdge(m);
    tallyShortPairs(m);
    if (beside) {
        beside->rethrow();
        if (!secondMade) return 1;
    } else {
        // The first pyramids go back while the outliers are found.
        some = outlierSamples(outliers);
        release.reset();
        if (frugal_) utility::returnFreedPages();
    }
    if (some) {
        // The first matting's opacity is kept, and its estimates go before
        // the second's pyramids are built.
        firstOpacity_.resize(start_.back());
        firstOff_.resize(start_.back());
        storing_ = true;
        opacity(ProgressRange());
        storing_ = false;
        m = Matting();
        if (frugal_) utility::returnFreedPages();
        if (!beside) {
            makeSecond(range.subRange(0.55f), range.subRange(0.85f));
            if (!secondMade) return 1;
        }
        m = std::move(second);
        m.edge = keepEdge(m);
        tallyShortPairs(m);
    }
    filtering.report(0.9f);
    opacity(range.subRange(0.95f));
    range.report(0.98f);
    return 0;
}

template <class Depth>
bool MatteStage<Depth>::matting(bool any, PixelBits* leftOut, Matting& m,
                                std::optional<utility::BackgroundTask>& release, bool& none, ProgressRange built,
                                ProgressRange range) {
    const float tF = float(5.0 + 215.0 * double(std::pow(1.0f - patch_.choices1, 5.0f)));
    const float tB = float(5.0 + 215.0 * double(std::pow(1.0f - patch_.choices2, 3.0f)));
    const SampleSelector keep{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 2, leftOut};
    const SampleSelector drop{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 4, leftOut};
    // Only the chains of the wanted pixels are read.
    const blitz::Array<unsigned char, 2>* read = any ? &wanted_ : nullptr;
    std::shared_ptr<const PalettePyramid<Types>> fg, bg;
    auto build = [&](bool keepSide, int threads, ProgressRange sub) {
        auto p = std::make_shared<const PalettePyramid<Types>>(
            buildPalettePyramid<Types>(input_, keepSide ? keep : drop, keepSide ? tF : tB, threads, sub, read));
        // The building's scratch, and the lower levels' cells left out,
        // go back before the next pyramid is built.
        if (frugal_) utility::returnFreedPages();
        (keepSide ? fg : bg) = std::move(p);
    };
    if (frugal_ || threads_ < 2) {
        // The side with more samples first: its build's scratch, the
        // larger, then does not come on top of the other side's pyramid.
        const bool keepFirst = moreKeepSamples();
        build(keepFirst, threads_, built.subRange(0.5f));
        build(!keepFirst, threads_, built);
    } else {
        // Side by side, on half the threads each: a build's upper levels
        // and the starts of its pools leave threads idle that the other
        // takes. The keep side reports for both.
        const int half = threads_ / 2;
        utility::BackgroundTask dropSide([&] { build(false, threads_ - half, ProgressRange()); });
        build(true, half, built);
        dropSide.rethrow();
    }
    // The pyramids hold what they took of the samples: the marks go
    // before the estimate's arrays come.
    if (leftOut) {
        leftOut->release();
        if (frugal_) utility::returnFreedPages();
    }
    none = noSamples(*fg) || noSamples(*bg);
    if (!any || none) return true;
    m.evidence.resize(start_.back());
    m.foreground.resize(start_.back());
    m.background.resize(start_.back());
    if (!estimate(*fg, *bg, m, leftOut != nullptr, range)) return false;
    // Giving the pyramids' memory back takes a while: it goes on beside
    // what follows, which never reads them.
    release.emplace([fg = std::move(fg), bg = std::move(bg)]() mutable {
        fg.reset();
        bg.reset();
    });
    return true;
}

template <class Depth>
bool MatteStage<Depth>::outlierSamples(PixelBits& leftOut) const {
    const SampleSelector keep{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 2};
    const SampleSelector drop{&statuses_, 1.0f / scale_[0], 1.0f / scale_[1], 4};
    blitz::Array<unsigned char, 2> marks(input_.shape());
    marks.reindexSelf(input_.base());
    marks = 0;
    const float delta = kOutlierSample * float(Depth::Max) / 255.0f;
    markSampleOutliers(input_, drop, delta, nullptr, threads_, marks);
    // A keep sample's own texture is the subject's: only a difference that
    // points towards the drop colours makes it an outlier.
    float dropMean[3];
    if (sampleMean(input_, drop, threads_, dropMean)) markSampleOutliers(input_, keep, delta, dropMean, threads_, marks);
    if (!blitz::any(marks != 0)) return false;
    // The second matting is a coarse one: of the drop samples, the greater
    // part on most photos, it takes one in four. Averaged with the first,
    // it steadies the cut-out as a full one does. The keep samples are
    // all taken, as a fine texture of the subject would lose colours.
    const SelectorMap dropMap(drop, PixelBox::domainOf(input_));
    for (int i = dropMap.domain.lower[0]; i <= dropMap.domain.upper[0]; ++i) {
        const SelectorMap::Row row = dropMap.row(i);
        if (!row) continue;
        for (int j = dropMap.domain.lower[1]; j <= dropMap.domain.upper[1]; ++j)
            if (((i | j) & 1) && row.selects(j)) marks(i, j) = 1;
    }
    leftOut = PixelBits(marks);
    marks.free();
    // A second matting needs samples left on both sides.
    auto anyLeft = [&](const SampleSelector& side) {
        const SelectorMap map(SampleSelector{side.status, side.rowFactor, side.columnFactor, side.statusBit, &leftOut},
                              PixelBox::domainOf(input_));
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

void failEstimatesForTesting(bool fail) { g_failEstimates.store(fail); }

void frugalMattingForTesting(int mode) {
    g_frugalArea.store(mode > 0 ? 0 : mode < 0 ? INT64_MAX : kFrugalArea);
}

template class MatteStage<Depth8>;
template class MatteStage<Depth16>;
template class MatteStage<Depth15>;

}  // namespace matting
}  // namespace ostrel
