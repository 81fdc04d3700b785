#include "MixedKeepSamples.h"

#include "cutout/CappedChamfer.h"
#include "utility/DefaultInit.h"
#include "utility/RowBands.h"
#include "zembra.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace ostrel {
namespace matting {

namespace {

// Distances are in input pixels; their sweeps are in bench/hairset/sweeps.md.
// Keep samples this near the keep edge are the ones a stroke spills into hair.
constexpr float kEdgeSamples = 16.0f;
// The keep samples up to this much deeper stand for the clean keep colour.
constexpr float kDeepKeep = 32.0f;
// The drop samples this near the drop edge stand for the background the
// hair lies over.
constexpr float kDropBand = 32.0f;
// A keep sample with no drop sample this near has no background to mix with.
constexpr float kDropReach = 128.0f;
// The local colours are means over blocks of this size, smoothed.
constexpr float kBlockPixels = 16.0f;
// Below this step (8-bit units) between the local keep and background
// colours, a shift between them says nothing.
constexpr float kLeastContrast = 30.0f;
// A sample is mixed where its colour lies this share of the way or more
// from the keep colour to the background's...
constexpr float kShiftedShare = 0.25f;
// ...or this share where only the wide searches look (deeper than 32
// pixels, where a spill has faded, and at the widest reach): the subject's
// own shades lie as far from their keep colour as a mix does.
constexpr float kWideShiftedShare = 0.7f;
// ...and off the line between them by less than this share of its shift:
// a clean strand of another colour lies off that line.
constexpr float kOffLine = 0.15f;
// A shifted sample is clean where a keep sample at least kEdgeSamples
// deeper and within this reach has its colour to within kExplained (8-bit
// units): the keep holds that colour away from the edge too (a lighter
// strand, hair over skin), where a stroke's spill fades with depth.
constexpr float kExplainReach = 32.0f;
constexpr float kExplained = 12.0f;
// A mix moves a sample's hue (its colour over the sum of its channels)
// toward the background's; a shade of the keep colour (shadow, highlight)
// keeps the keep colour's. Below this hue step between the keep colour and
// the mix the sample would be, hue cannot tell the two apart...
constexpr double kHueContrast = 0.03;
// ...above it, a mixed sample's hue lies at least this share of the way
// toward the mix's...
constexpr double kHueShare = 0.15;
// ...and off that way by less than this share of it.
constexpr double kHueOffWay = 0.2;
// Where hue cannot tell, only a sample this share of the way to the
// background or more is mixed: the background itself showing through,
// which no shade of the keep colour reaches.
constexpr double kNearBackground = 0.9;

// Chamfer distances (CappedChamfer.h) go in thirds of a pixel: every
// distance asked for is below kFar.
int thirds(float pixels) { return std::min(int(std::lround(3.0f * pixels)), kFar - 1); }

// Whether a keep sample y, s of the way from the keep colour k toward the
// background b, has the hue of that mix rather than the keep colour's.
bool mixedHue(const float y[3], const double k[3], const double b[3], double s) {
    double mix[3], sumK = 0.0, sumM = 0.0, sumY = 0.0;
    for (int j = 0; j < 3; ++j) {
        mix[j] = k[j] + s * (b[j] - k[j]);
        sumK += k[j];
        sumM += mix[j];
        sumY += double(y[j]);
    }
    if (!(sumK > 0.0 && sumM > 0.0 && sumY > 0.0)) return s >= kNearBackground;
    double way = 0.0, along = 0.0, off = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double hk = k[j] / sumK, toMix = mix[j] / sumM - hk, toY = double(y[j]) / sumY - hk;
        way += toMix * toMix;
        along += toY * toMix;
        off += toY * toY;
    }
    if (std::sqrt(way) < kHueContrast) return s >= kNearBackground;
    const double share = along / way;
    off = std::sqrt(std::max(off - share * along, 0.0));
    return share >= kHueShare && off <= kHueOffWay * std::sqrt(way);
}

// The chamfer distance of every block of a rows x cols grid to the nearest
// block that `mask` sets.
void blockDistance(std::vector<std::uint16_t>& d, const std::vector<unsigned char>& mask, int rows, int cols) {
    d.resize(std::size_t(rows) * std::size_t(cols));
    std::uint16_t* const grid[1] = {d.data()};
    chamfers<1>(grid, rows, cols, [&](int i, int, std::uint16_t* row) {
        const unsigned char* m = &mask[std::size_t(i) * std::size_t(cols)];
        for (int j = 0; j < cols; ++j) row[j] = m[j] ? 0 : std::uint16_t(kFar);
    });
}

// Per block of a rows x cols grid, whether it lies within `reach` (chamfer
// thirds of a block) of a block that `mask` sets.
std::vector<unsigned char> withinReach(const std::vector<unsigned char>& mask, int rows, int cols, int reach) {
    std::vector<std::uint16_t> d;
    blockDistance(d, mask, rows, cols);
    std::vector<unsigned char> near(d.size());
    for (std::size_t i = 0; i < d.size(); ++i) near[i] = d[i] <= reach ? 1 : 0;
    return near;
}

// Sums of colour and counts over blocks.
struct BlockMeans {
    int rows = 0, cols = 0;
    std::vector<double> sum;  // 3 per block
    std::vector<double> count;
    void reset(int r, int c) {
        rows = r;
        cols = c;
        sum.assign(3 * std::size_t(r) * std::size_t(c), 0.0);
        count.assign(std::size_t(r) * std::size_t(c), 0.0);
    }
    void add(std::size_t b, const float x[3], double weight = 1.0) {
        for (int k = 0; k < 3; ++k) sum[3 * b + std::size_t(k)] += weight * double(x[k]);
        count[b] += weight;
    }
    // Smoothed by the binomial weights 1 6 15 20 15 6 1 along each axis,
    // then each block's mean; a block without samples around it takes the
    // mean of the nearest block that has some. False where no block has any.
    bool finish() {
        static const double weights[7] = {1, 6, 15, 20, 15, 6, 1};
        const std::size_t n = std::size_t(rows) * std::size_t(cols);
        // One line of blocks at a time, in place: the sums hold whole
        // numbers (8- or 16-bit channels times whole weights), so they come
        // out the same in any order.
        std::vector<double> line;
        auto smooth = [&](std::size_t first, std::size_t step, int length) {
            line.resize(4 * std::size_t(length));
            for (int t = 0; t < length; ++t) {
                const std::size_t b = first + std::size_t(t) * step;
                for (int k = 0; k < 3; ++k) line[4 * std::size_t(t) + std::size_t(k)] = sum[3 * b + std::size_t(k)];
                line[4 * std::size_t(t) + 3] = count[b];
            }
            for (int t = 0; t < length; ++t) {
                double out[4] = {0.0, 0.0, 0.0, 0.0};
                for (int u = std::max(-3, -t); u <= std::min(3, length - 1 - t); ++u)
                    for (int k = 0; k < 4; ++k)
                        out[k] += weights[u + 3] * line[4 * std::size_t(t + u) + std::size_t(k)];
                const std::size_t b = first + std::size_t(t) * step;
                for (int k = 0; k < 3; ++k) sum[3 * b + std::size_t(k)] = out[k];
                count[b] = out[3];
            }
        };
        for (int j = 0; j < cols; ++j) smooth(std::size_t(j), std::size_t(cols), rows);
        for (int i = 0; i < rows; ++i) smooth(std::size_t(i) * std::size_t(cols), 1, cols);
        // Breadth first from the blocks with samples; each block is queued once.
        std::vector<std::size_t> queue;
        queue.reserve(n);
        std::vector<unsigned char> done(n, 0);
        for (std::size_t b = 0; b < n; ++b)
            if (count[b] > 0.0) {
                for (int k = 0; k < 3; ++k) sum[3 * b + std::size_t(k)] /= count[b];
                done[b] = 1;
                queue.push_back(b);
            }
        if (queue.empty()) return false;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::size_t b = queue[head];
            const int i = int(b / std::size_t(cols)), j = int(b % std::size_t(cols));
            const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto& q : next) {
                if (q[0] < 0 || q[0] >= rows || q[1] < 0 || q[1] >= cols) continue;
                const std::size_t to = std::size_t(q[0]) * std::size_t(cols) + std::size_t(q[1]);
                if (done[to]) continue;
                done[to] = 1;
                for (int k = 0; k < 3; ++k) sum[3 * to + std::size_t(k)] = sum[3 * b + std::size_t(k)];
                queue.push_back(to);
            }
        }
        return true;
    }
    const double* mean(std::size_t b) const { return &sum[3 * b]; }
};

// A sample of a side is pending and has the side's bit.
bool isSample(unsigned char s, int bit) { return (s & (ZE_MASK_PENDING | bit)) == (ZE_MASK_PENDING | bit); }

}  // namespace

// The constructor's search, phase by phase, over the status pixels of the
// region (local places: row 0 is the region's first).
template <class T>
class MixedKeepSamples::Search {
public:
    Search(const blitz::Array<utility::Colour<T>, 2>& input, const blitz::Array<unsigned char, 2>& statuses,
           const utility::PixelBox& region, const Float2& scale, float unit, int threads,
           std::vector<Scale>& scales);
    void measureDepths();
    void meanBackground();
    void meanCleanKeep();
    void finishMeans();
    void markEdgeSamples();
    void markDeepSamples();
    std::int64_t reachedBlocks();

private:
    // Per reach: its blocks, and its distances in thirds of a status pixel.
    struct Work {
        int edge, deep, dropBand;
        // The explaining samples' search: its radius and grid, in status pixels.
        int explainRadius, explainStep;
        BlockMeans keep, background;
        std::vector<unsigned char> dropBlock, markedBlock;
    };

    void placeReaches(const Float2& scale);
    void colourOf(int r, int c, float x[3]) const {
        const utility::Colour<T>& p = input_(inputRow_[std::size_t(r)], inputColumn_[std::size_t(c)]);
        for (int k = 0; k < 3; ++k) x[k] = float(p[k]);
    }
    // A reach's blocks are 2^k of the first reach's on a side, so a block
    // at any reach follows from the first reach's block row and column by
    // shifts: the columns' are worked out once, not divided per sample.
    std::size_t blockOf(int k, int r, int c) const {
        return std::size_t((r / firstBlock_) >> k) * std::size_t(scales_[std::size_t(k)].cols) +
               std::size_t(blockColumn_[std::size_t(c)] >> k);
    }
    std::vector<unsigned char> atReach(const std::vector<unsigned char>& fine, int k) const;
    template <class Body>
    void overBands(Body body) const;
    template <class Body>
    void eachReach(Body body) const;
    template <class Visit>
    void eachKeepSample(Visit visit) const;
    bool explained(int k, int r, int c, int v, const float y[3]) const;
    void markSamples(bool deepPass);

    const blitz::Array<utility::Colour<T>, 2>& input_;
    const blitz::Array<unsigned char, 2>& statuses_;
    const float unit_;
    const int threads_;
    const int h_, w_, r0_, c0_;
    std::vector<Scale>& scales_;
    std::vector<int> inputRow_, inputColumn_;
    std::vector<Work> work_;
    int firstBlock_ = 1;
    std::vector<int> blockColumn_;
    // The depth of every drop sample in the drop side and of every keep
    // sample in the keep side, in thirds of a status pixel.
    utility::UninitVector<std::uint16_t> dropDepth_, keepDepth_;
    std::vector<std::uint16_t> nearDrop_[kReaches];
    bool usable_[kReaches] = {};
    std::atomic<std::int64_t> marked_{0};
    // The first reach's blocks holding an edge sample that was mixed, and
    // per reach the blocks within reach of one.
    std::vector<unsigned char> edgeMixed_;
    std::vector<unsigned char> nearEdgeMixed_[kReaches];
};

// Each status pixel's colour is the input pixel's at its middle.
template <class T>
MixedKeepSamples::Search<T>::Search(const blitz::Array<utility::Colour<T>, 2>& input,
                                    const blitz::Array<unsigned char, 2>& statuses, const utility::PixelBox& region,
                                    const Float2& scale, float unit, int threads, std::vector<Scale>& scales)
    : input_(input),
      statuses_(statuses),
      unit_(unit),
      threads_(threads),
      h_(region.rows()),
      w_(region.cols()),
      r0_(region.lower[0]),
      c0_(region.lower[1]),
      scales_(scales),
      inputRow_(std::size_t(h_)),
      inputColumn_(std::size_t(w_)) {
    for (int r = 0; r < h_; ++r)
        inputRow_[std::size_t(r)] =
            std::clamp(int((float(r0_ + r) + 0.5f) * scale[0]), input.lbound(0), input.ubound(0));
    for (int c = 0; c < w_; ++c)
        inputColumn_[std::size_t(c)] =
            std::clamp(int((float(c0_ + c) + 0.5f) * scale[1]), input.lbound(1), input.ubound(1));
    placeReaches(scale);
}

// Each reach's blocks and distances, from the status pixels per input
// pixel: the constants are in input pixels.
template <class T>
void MixedKeepSamples::Search<T>::placeReaches(const Float2& scale) {
    work_.resize(kReaches);
    scales_.resize(kReaches);
    for (int k = 0; k < kReaches; ++k) {
        // Status pixels per input pixel, at this reach.
        const float per = 2.0f / (scale[0] + scale[1]) * float(1 << k);
        Scale& sc = scales_[std::size_t(k)];
        // Each reach's blocks are whole blocks of the one before.
        sc.block = std::max(1, int(std::lround(kBlockPixels * per / float(1 << k)))) << k;
        sc.rows = (h_ + sc.block - 1) / sc.block;
        sc.cols = (w_ + sc.block - 1) / sc.block;
        Work& wk = work_[std::size_t(k)];
        wk.edge = thirds(kEdgeSamples * per);
        wk.deep = thirds((kEdgeSamples + kDeepKeep) * per);
        wk.dropBand = thirds(kDropBand * per);
        wk.explainRadius = std::max(1, int(std::lround(kExplainReach * per)));
        wk.explainStep = 1 << k;
        wk.keep.reset(sc.rows, sc.cols);
        wk.background.reset(sc.rows, sc.cols);
        wk.markedBlock.assign(std::size_t(sc.rows) * std::size_t(sc.cols), 0);
    }
    firstBlock_ = scales_[0].block;
    blockColumn_.resize(std::size_t(w_));
    for (int c = 0; c < w_; ++c) blockColumn_[std::size_t(c)] = c / firstBlock_;
    edgeMixed_.assign(std::size_t(scales_[0].rows) * std::size_t(scales_[0].cols), 0);
}

// The blocks of reach k that hold a first reach's block set in `fine`.
template <class T>
std::vector<unsigned char> MixedKeepSamples::Search<T>::atReach(const std::vector<unsigned char>& fine, int k) const {
    const Scale &first = scales_[0], &sc = scales_[std::size_t(k)];
    std::vector<unsigned char> out(std::size_t(sc.rows) * std::size_t(sc.cols), 0);
    for (int i = 0; i < first.rows; ++i)
        for (int j = 0; j < first.cols; ++j)
            if (fine[std::size_t(i) * std::size_t(first.cols) + std::size_t(j)])
                out[std::size_t(i >> k) * std::size_t(sc.cols) + std::size_t(j >> k)] = 1;
    return out;
}

// Bands of whole blocks of the widest reach, and so of every reach: a
// band's samples add only to its own blocks.
template <class T>
template <class Body>
void MixedKeepSamples::Search<T>::overBands(Body body) const {
    const utility::PixelBox local(0, 0, h_ - 1, w_ - 1);
    utility::forRowBands(local, threads_, utility::ProgressRange(), 0.0f, 1.0f,
                         [&](int, int b0, int b1) { body(b0, b1); }, scales_[kReaches - 1].block);
}

// Work on each reach's own blocks, the reaches side by side.
template <class T>
template <class Body>
void MixedKeepSamples::Search<T>::eachReach(Body body) const {
    utility::forRowBands(utility::PixelBox(0, 0, kReaches - 1, 0), threads_, utility::ProgressRange(), 0.0f, 1.0f,
                         [&](int, int k0, int k1) {
                             for (int k = k0; k <= k1; ++k) body(k);
                         },
                         1);
}

// Every keep sample with its distance from the keep edge, and its colour
// read only when a reach asks for it, once; band by band.
template <class T>
template <class Visit>
void MixedKeepSamples::Search<T>::eachKeepSample(Visit visit) const {
    overBands([&](int b0, int b1) {
        float x[3];
        for (int r = b0; r <= b1; ++r)
            for (int c = 0; c < w_; ++c) {
                const int v = keepDepth_[std::size_t(r) * std::size_t(w_) + std::size_t(c)];
                if (v == 0) continue;
                bool read = false;
                auto colour = [&]() -> const float* {
                    if (!read) colourOf(r, c, x);
                    read = true;
                    return x;
                };
                visit(r, c, v, colour);
            }
    });
}

// Every later phase reads a sample by its distance from its side's edge.
// They are read only against the widest drop band, the deepest keep sample
// read and the deepest that may explain one at the edge: above the cap, a
// distance says no more.
template <class T>
void MixedKeepSamples::Search<T>::measureDepths() {
    int cap = 0;
    for (const Work& wk : work_) cap = std::max({cap, wk.dropBand + 1, wk.deep + 1, wk.edge + work_[0].edge + 1});
    // Left unset: every value is written, band by band on the threads.
    dropDepth_.resize(std::size_t(h_) * std::size_t(w_));
    keepDepth_.resize(dropDepth_.size());
    std::uint16_t* const grids[2] = {dropDepth_.data(), keepDepth_.data()};
    const int bits[2] = {ZE_DROP, ZE_KEEP};
    const std::uint16_t far = std::uint16_t(std::min(cap, kFar));
    chamfers<2>(
        grids, h_, w_,
        [&](int r, int k, std::uint16_t* row) {
            const unsigned char* s = &statuses_(r0_ + r, c0_);
            const std::ptrdiff_t step = statuses_.stride(1);
            // Rows side by side are read in vectors.
            if (step == 1)
                for (int c = 0; c < w_; ++c) row[c] = isSample(s[c], bits[k]) ? far : 0;
            else
                for (int c = 0; c < w_; ++c) row[c] = isSample(s[std::ptrdiff_t(c) * step], bits[k]) ? far : 0;
        },
        far, threads_);
}

// The background the hair lies over: drop samples near the drop edge, and
// where drop samples lie at all. Each sample counts in the first reach
// whose band holds it, on that reach's blocks, and is then added to every
// wider reach.
template <class T>
void MixedKeepSamples::Search<T>::meanBackground() {
    const Scale& fine = scales_[0];
    std::vector<unsigned char> anyDrop(std::size_t(fine.rows) * std::size_t(fine.cols), 0);
    overBands([&](int b0, int b1) {
        float x[3];
        const std::ptrdiff_t step = statuses_.stride(1);
        for (int r = b0; r <= b1; ++r) {
            const unsigned char* s = &statuses_(r0_ + r, c0_);
            const std::uint16_t* depths = dropDepth_.data() + std::size_t(r) * std::size_t(w_);
            const std::size_t rowBlock = blockOf(0, r, 0);
            for (int c = 0; c < w_; ++c) {
                if (!isSample(s[std::ptrdiff_t(c) * step], ZE_DROP)) continue;
                const int v = depths[c];
                anyDrop[rowBlock + std::size_t(blockColumn_[std::size_t(c)])] = 1;
                int k = 0;
                while (k < kReaches && v > work_[std::size_t(k)].dropBand) ++k;
                // The wider bands' means are as good from every 2^k-th
                // sample each way, weighed for the ones left out.
                if (k == kReaches || ((r | c) & ((1 << k) - 1)) != 0) continue;
                colourOf(r, c, x);
                work_[std::size_t(k)].background.add(blockOf(k, r, c), x, double(1 << (2 * k)));
            }
        }
    });
    // The sums hold whole numbers, so the order they are added in changes
    // nothing; the widest reach first, while the narrower reaches still
    // hold their own band only.
    for (int k = kReaches - 1; k > 0; --k) {
        BlockMeans& to = work_[std::size_t(k)].background;
        for (int band = 0; band < k; ++band) {
            const BlockMeans& from = work_[std::size_t(band)].background;
            const int shift = k - band;
            for (int i = 0; i < from.rows; ++i)
                for (int j = 0; j < from.cols; ++j) {
                    const std::size_t a = std::size_t(i) * std::size_t(from.cols) + std::size_t(j);
                    const std::size_t b = std::size_t(i >> shift) * std::size_t(to.cols) + std::size_t(j >> shift);
                    to.count[b] += from.count[a];
                    for (int ch = 0; ch < 3; ++ch) to.sum[3 * b + std::size_t(ch)] += from.sum[3 * a + std::size_t(ch)];
                }
        }
    }
    eachReach([&](int k) { work_[std::size_t(k)].dropBlock = atReach(anyDrop, k); });
    // Only the keep depths are read from here.
    dropDepth_ = utility::UninitVector<std::uint16_t>();
}

// The clean keep colour a mix is told from: keep samples deeper than the
// edge samples.
template <class T>
void MixedKeepSamples::Search<T>::meanCleanKeep() {
    eachKeepSample([&](int r, int c, int v, auto& colour) {
        for (int k = 0; k < kReaches; ++k) {
            Work& wk = work_[std::size_t(k)];
            if (v > wk.edge && v <= wk.deep) wk.keep.add(blockOf(k, r, c), colour());
        }
    });
}

// Each block's two colours, smoothed, and how far it lies from a drop
// sample: a keep sample with no background near has nothing to mix with.
template <class T>
void MixedKeepSamples::Search<T>::finishMeans() {
    eachReach([&](int k) {
        Work& wk = work_[std::size_t(k)];
        const Scale& sc = scales_[std::size_t(k)];
        usable_[k] = wk.keep.finish() && wk.background.finish();
        blockDistance(nearDrop_[k], wk.dropBlock, sc.rows, sc.cols);
    });
}

// Whether a keep sample deeper than (r, c) and near it, on the grid of
// reach k, has the colour y: the keep holds it away from the edge too.
template <class T>
bool MixedKeepSamples::Search<T>::explained(int k, int r, int c, int v, const float y[3]) const {
    const float explainedLimit = kExplained * unit_, limit2 = explainedLimit * explainedLimit;
    const int radius = work_[std::size_t(k)].explainRadius, step = work_[std::size_t(k)].explainStep;
    const int deeper = v + work_[0].edge;
    float z[3];
    for (int rr = std::max(r - radius, 0); rr <= std::min(r + radius, h_ - 1); rr += step)
        for (int cc = std::max(c - radius, 0); cc <= std::min(c + radius, w_ - 1); cc += step) {
            if (keepDepth_[std::size_t(rr) * std::size_t(w_) + std::size_t(cc)] < deeper) continue;
            colourOf(rr, cc, z);
            float e = 0.0f;
            for (int j = 0; j < 3; ++j) e += (z[j] - y[j]) * (z[j] - y[j]);
            if (e <= limit2) return true;
        }
    return false;
}

// The blocks holding a keep sample that lies between its block's keep and
// background colours, on the line between them and with the mix's hue,
// and that no deeper keep sample explains; the samples near the keep edge,
// or (deepPass) the deeper ones.
template <class T>
void MixedKeepSamples::Search<T>::markSamples(bool deepPass) {
    const int dropReach = thirds(kDropReach / kBlockPixels);
    const double least = double(kLeastContrast * unit_);
    eachKeepSample([&](int r, int c, int v, auto& colour) {
        const bool deep = v > work_[1].edge;
        if (deep != deepPass) return;
        for (int k = 0; k < kReaches; ++k) {
            Work& wk = work_[std::size_t(k)];
            if (!usable_[k] || v > wk.edge) continue;
            const std::size_t b = blockOf(k, r, c);
            if (nearDrop_[k][b] > dropReach || (deep && !nearEdgeMixed_[k][b])) continue;
            const double* mK = wk.keep.mean(b);
            const double* mB = wk.background.mean(b);
            double q = 0.0;
            for (int j = 0; j < 3; ++j) q += (mB[j] - mK[j]) * (mB[j] - mK[j]);
            if (!(q > least * least)) continue;
            const float* y = colour();
            double along = 0.0, ee = 0.0;
            for (int j = 0; j < 3; ++j) {
                const double e = double(y[j]) - mK[j];
                along += e * (mB[j] - mK[j]);
                ee += e * e;
            }
            const double s = along / q;
            // A mix lies between the two colours, not beyond the background.
            const bool wide = k + 1 == kReaches || deep;
            if (!(s > double(wide ? kWideShiftedShare : kShiftedShare)) || s > 1.0) continue;
            const double off = std::sqrt(std::max(ee - s * s * q, 0.0));
            // A block is marked once; its other samples need no search.
            if (off < double(kOffLine) * s * std::sqrt(q) && !wk.markedBlock[b] && mixedHue(y, mK, mB, s) &&
                !explained(k, r, c, v, y)) {
                wk.markedBlock[b] = 1;
                ++marked_;
                if (!deep) edgeMixed_[blockOf(0, r, c)] = 1;
            }
        }
    });
}

// The samples near the keep edge first: a stroke spills into the hair there.
template <class T>
void MixedKeepSamples::Search<T>::markEdgeSamples() {
    markSamples(false);
}

// Deeper samples count only within reach of a first reach's block holding
// an edge sample that was mixed, at their own reach: a spill reaches deep
// only from the edge.
template <class T>
void MixedKeepSamples::Search<T>::markDeepSamples() {
    if (std::find(edgeMixed_.begin(), edgeMixed_.end(), 1) == edgeMixed_.end()) return;
    const int reach = thirds(kReach / kBlockPixels);
    for (int k = 0; k < kReaches; ++k) {
        const Scale& sc = scales_[std::size_t(k)];
        nearEdgeMixed_[k] = withinReach(atReach(edgeMixed_, k), sc.rows, sc.cols, reach);
    }
    markSamples(true);
}

// Per reach, the blocks within reach of a marked one, which the stage's
// pixels ask about; the count of marked blocks over all reaches.
template <class T>
std::int64_t MixedKeepSamples::Search<T>::reachedBlocks() {
    keepDepth_ = utility::UninitVector<std::uint16_t>();
    const int reach = thirds(kReach / kBlockPixels);
    for (int k = 0; k < kReaches; ++k) {
        Work& wk = work_[std::size_t(k)];
        Scale& sc = scales_[std::size_t(k)];
        if (std::find(wk.markedBlock.begin(), wk.markedBlock.end(), 1) == wk.markedBlock.end()) continue;
        sc.reached = withinReach(wk.markedBlock, sc.rows, sc.cols, reach);
    }
    return marked_.load();
}

template <class T>
MixedKeepSamples::MixedKeepSamples(const blitz::Array<utility::Colour<T>, 2>& input,
                                   const blitz::Array<unsigned char, 2>& statuses, const utility::PixelBox& region,
                                   const Float2& scale, float unit, int threads) {
    region_ = region;
    region_.intersect(utility::PixelBox::domainOf(statuses));
    if (region_.isEmpty() || input.size() == 0) return;
    Search<T> search(input, statuses, region_, scale, unit, threads, scales_);
    search.measureDepths();
    search.meanBackground();
    search.meanCleanKeep();
    search.finishMeans();
    search.markEdgeSamples();
    search.markDeepSamples();
    marked_ = search.reachedBlocks();
}

float MixedKeepSamples::reachShare(float y, float x) const {
    if (marked_ == 0) return 0.0f;
    const float top = float(region_.lower[0]), left = float(region_.lower[1]);
    if (!(y >= top && y < float(region_.upper[0] + 1) && x >= left && x < float(region_.upper[1] + 1))) return 0.0f;
    float most = 0.0f;
    // The widest reach first: a point is most often wholly within it.
    for (auto it = scales_.rbegin(); it != scales_.rend(); ++it) {
        const Scale& s = *it;
        if (s.reached.empty()) continue;
        // In blocks, 0 at the first block's centre.
        const float v = (y - top) / float(s.block) - 0.5f, u = (x - left) / float(s.block) - 0.5f;
        const int i = int(std::floor(v)), j = int(std::floor(u));
        const float fy = v - float(i), fx = u - float(j);
        const unsigned char* above = &s.reached[std::size_t(std::clamp(i, 0, s.rows - 1)) * std::size_t(s.cols)];
        const unsigned char* below = &s.reached[std::size_t(std::clamp(i + 1, 0, s.rows - 1)) * std::size_t(s.cols)];
        const std::size_t left = std::size_t(std::clamp(j, 0, s.cols - 1)),
                          right = std::size_t(std::clamp(j + 1, 0, s.cols - 1));
        const bool reached[2][2] = {{above[left] != 0, above[right] != 0}, {below[left] != 0, below[right] != 0}};
        // Within reach of all four blocks: wholly, whatever the weights'
        // rounding, and no other reach can add to it.
        if (reached[0][0] && reached[0][1] && reached[1][0] && reached[1][1]) return 1.0f;
        float share = 0.0f;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                if (reached[a][b]) share += (a ? fy : 1.0f - fy) * (b ? fx : 1.0f - fx);
        most = std::max(most, share);
    }
    return std::min(most, 1.0f);
}

bool MixedKeepSamples::nearAtAll(int r, int c) const {
    if (marked_ == 0 || !region_.contains(r, c)) return false;
    for (const Scale& s : scales_) {
        if (s.reached.empty()) continue;
        const int i = (r - region_.lower[0]) / s.block, j = (c - region_.lower[1]) / s.block;
        for (int bi = std::max(i - 1, 0); bi <= std::min(i + 1, s.rows - 1); ++bi)
            for (int bj = std::max(j - 1, 0); bj <= std::min(j + 1, s.cols - 1); ++bj)
                if (s.reached[std::size_t(bi) * std::size_t(s.cols) + std::size_t(bj)]) return true;
    }
    return false;
}

template MixedKeepSamples::MixedKeepSamples(const blitz::Array<utility::Colour<unsigned char>, 2>&,
                                            const blitz::Array<unsigned char, 2>&, const utility::PixelBox&,
                                            const Float2&, float, int);
template MixedKeepSamples::MixedKeepSamples(const blitz::Array<utility::Colour<unsigned short>, 2>&,
                                            const blitz::Array<unsigned char, 2>&, const utility::PixelBox&,
                                            const Float2&, float, int);

}  // namespace matting
}  // namespace ostrel
