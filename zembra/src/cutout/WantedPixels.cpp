#include "WantedPixels.h"

#include "utility/RowBands.h"
#include "zembra.h"

#include <algorithm>
#include <unordered_map>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;
using utility::ProgressRange;

namespace {

bool earlier(const Point& n, int r, int c) { return n[0] < r || (n[0] == r && n[1] < c); }

// For n statuses from s, `step` apart, each the only one of its pixel's
// brackets: whether the pixel is mixed (pending, neither keep nor drop),
// pending (own) and no keep pixel (open). Contiguous
// statuses go 16 at a time in loops of a fixed count, which the compiler
// turns into vector operations.
void plainMarks(const unsigned char* s, std::ptrdiff_t step, std::size_t n, unsigned char* mixed, unsigned char* own,
                unsigned char* open) {
    auto marks = [](unsigned char v, unsigned char& m, unsigned char& p, unsigned char& o) {
        p = (unsigned char)((v & (ZE_MASK_PENDING | ZE_MASK_DONE)) == ZE_MASK_PENDING);
        m = (unsigned char)(p & (unsigned char)((v & (ZE_KEEP | ZE_DROP)) == 0));
        o = (unsigned char)((v & ZE_KEEP) == 0);
    };
    std::size_t i = 0;
    if (step == 1)
        for (; i + 16 <= n; i += 16) {
            unsigned char m[16], p[16], o[16];
            for (int j = 0; j < 16; ++j) marks(s[i + std::size_t(j)], m[j], p[j], o[j]);
            std::copy(m, m + 16, mixed + i);
            std::copy(p, p + 16, own + i);
            std::copy(o, o + 16, open + i);
        }
    for (; i < n; ++i) marks(s[std::ptrdiff_t(i) * step], mixed[i], own[i], open[i]);
}

}  // namespace

// The pass over one band's rows r0..r1, on one thread. It holds the rows
// of the band and a row either side three at a time (row x in slot x % 3):
// whether a pixel is mixed, whether it is pending (own), whether its
// nearest mapping is no keep pixel (open), and whether it is a keep pixel.
// Only these few rows are held, not the band's.
class WantedPixels::Band {
public:
    Band(WantedPixels& all, int band, int r0, int r1);
    void run();

private:
    enum Kind { kMixed, kOwn, kOpen, kKeep };

    unsigned char* ring(int kind, int x) { return &rings_[(std::size_t(kind) * 3 + std::size_t(x % 3)) * width_]; }
    unsigned char* nearOf(int x) { return &nearEdge_[std::size_t(x % 2) * width_]; }
    unsigned char* edgeOf(int x) { return &nearEdge_[(2 + std::size_t(x % 2)) * width_]; }
    const unsigned char* nearestRow(int r) const;
    void markStatuses(int r);
    void windowRows(int kind, int r, std::vector<unsigned char>& into);
    unsigned char across(const std::vector<unsigned char>& v, std::size_t j) const;
    void markRow(int r);
    void search(int r);

    WantedPixels& all_;
    const StatusBrackets& statuses_;
    const PixelBox& box_;
    const std::size_t width_;
    const int c0_;
    const int band_, r0_, r1_;
    const std::ptrdiff_t step_;
    std::vector<unsigned char> rings_;
    // Mixed anywhere in a column of the window, then across the three
    // columns, the box's edge standing in for what lies beyond. The same
    // over open: a keep pixel with no open pixel in its window has no
    // keep-edge neighbour (edge 0), and needs no search for one. near and
    // edge are held for two rows (row x in slot x % 2): the search of a row
    // marks pixels of the rows either side, so it follows one row behind
    // the plain marks.
    std::vector<unsigned char> column_, openColumn_, nearEdge_;
};

WantedPixels::WantedPixels(const StatusBrackets& statuses, int threads)
    : statuses_(statuses),
      threads_(threads),
      box_(statuses.box()),
      width_(std::size_t(box_.cols())),
      perBand_(StatusBrackets::bandRows(box_, threads)),
      plainCols_(statuses.plainColumns()),
      read_(blitz::Range(box_.lower[0], box_.upper[0]), blitz::Range(box_.lower[1], box_.upper[1])),
      chained_(std::size_t(StatusBrackets::bandCount(box_, perBand_))),
      beyond_(chained_.size()),
      edgePixels_(chained_.size()) {}

blitz::Array<unsigned char, 2> WantedPixels::find(std::vector<int64_t>& keepEdgePixels) {
    markBands();
    markBeyondBands();
    joinKeepEdgePixels(keepEdgePixels);
    followChains();
    return read_;
}

void WantedPixels::markBands() {
    utility::forRowBands(
        box_, threads_, ProgressRange(), 0.0f, 1.0f,
        [this](int band, int r0, int r1) { Band(*this, band, r0, r1).run(); }, perBand_);
}

void WantedPixels::markBeyondBands() {
    for (const std::vector<Point>& band : beyond_)
        for (const Point& n : band) read_(n[0], n[1]) = 1;
}

void WantedPixels::joinKeepEdgePixels(std::vector<int64_t>& into) const {
    into.clear();
    for (const std::vector<int64_t>& band : edgePixels_) into.insert(into.end(), band.begin(), band.end());
}

// The origins of the chained pixels, by their index in scan order.
void WantedPixels::followChains() {
    std::unordered_map<int64_t, Point> origins;
    for (const std::vector<Chained>& band : chained_)
        for (const Chained& item : band) {
            const Point& p = item.p;
            Point n, m;
            statuses_.keepEdgeNeighbour(p[0], p[1], n);
            const auto found = origins.find(indexOf(n[0], n[1]));
            if (found != origins.end()) {
                m = found->second;
            } else {
                // n is not chained, so its origin is its own neighbour.
                statuses_.keepEdgeNeighbour(n[0], n[1], m);
            }
            origins.emplace(indexOf(p[0], p[1]), m);
            if (item.near && statuses_.toMatte(m[0], m[1])) read_(m[0], m[1]) = 1;
        }
}

int64_t WantedPixels::indexOf(int r, int c) const {
    return int64_t(r - box_.lower[0]) * int64_t(width_) + (c - box_.lower[1]);
}

WantedPixels::Band::Band(WantedPixels& all, int band, int r0, int r1)
    : all_(all),
      statuses_(all.statuses_),
      box_(all.box_),
      width_(all.width_),
      c0_(box_.lower[1]),
      band_(band),
      r0_(r0),
      r1_(r1),
      step_(statuses_.statuses().stride(1)),
      rings_(4 * 3 * width_),
      column_(width_),
      openColumn_(width_),
      nearEdge_(4 * width_) {}

void WantedPixels::Band::run() {
    const int m1 = std::min(r1_ + 1, box_.upper[0]);
    int ready = std::max(r0_ - 1, box_.lower[0]) - 1;
    for (int r = r0_; r <= r1_; ++r) {
        for (; ready < std::min(r + 1, m1);) markStatuses(++ready);
        markRow(r);
        if (r > r0_) search(r - 1);
    }
    search(r1_);
}

const unsigned char* WantedPixels::Band::nearestRow(int r) const {
    return statuses_.statuses().dataZero() +
           std::ptrdiff_t(statuses_.row(r).nearest) * statuses_.statuses().stride(0);
}

// The four marks of row r, into its ring slots.
void WantedPixels::Band::markStatuses(int r) {
    unsigned char* row = ring(kMixed, r);
    unsigned char* ownRow = ring(kOwn, r);
    unsigned char* openRow = ring(kOpen, r);
    unsigned char* keepRow = ring(kKeep, r);
    const StatusBrackets::StatusRows status = statuses_.statusRows(r);
    const StatusBrackets::Bracket& br = statuses_.row(r);
    if (all_.plainCols_ && br.w1 == 0.0f && br.nearest == br.i0) {
        plainMarks(status.row[0] + std::ptrdiff_t(statuses_.col(c0_).i0) * step_, step_, width_, row, ownRow, openRow);
        // The nearest mapping is the lower one here.
        for (std::size_t j = 0; j < width_; ++j) keepRow[j] = (unsigned char)(openRow[j] ^ 1);
        return;
    }
    const unsigned char* nearest = nearestRow(r);
    for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
        const unsigned char lower = statuses_.lowerStatus(status, c);
        const unsigned char near = nearest[statuses_.col(c).nearest * step_];
        const bool p = StatusBrackets::pending(near);
        bool m = false;
        if (p) {
            float K, D;
            statuses_.keepDropShares(status, c, K, D);
            m = !(double(K) > 0.99) && !(double(D) > 0.99);
        }
        row[c - c0_] = m;
        ownRow[c - c0_] = p;
        openRow[c - c0_] = !(near & ZE_KEEP);
        keepRow[c - c0_] = (lower & ZE_KEEP) != 0;
    }
}

// The marks of `kind` in any of the three rows around r, into `into`.
void WantedPixels::Band::windowRows(int kind, int r, std::vector<unsigned char>& into) {
    const unsigned char* above = ring(kind, std::max(r - 1, box_.lower[0]));
    const unsigned char* here = ring(kind, r);
    const unsigned char* below = ring(kind, std::min(r + 1, box_.upper[0]));
    for (std::size_t j = 0; j < width_; ++j) into[j] = above[j] | here[j] | below[j];
}

unsigned char WantedPixels::Band::across(const std::vector<unsigned char>& v, std::size_t j) const {
    return (unsigned char)(v[j > 0 ? j - 1 : 0] | v[j] | v[j + 1 < width_ ? j + 1 : j]);
}

// Row r's near and edge marks, and its own pixels' read marks: a pending
// pixel near a mixed one is read.
void WantedPixels::Band::markRow(int r) {
    windowRows(kMixed, r, column_);
    windowRows(kOpen, r, openColumn_);
    unsigned char* nearRow = nearOf(r);
    unsigned char* edgeRow = edgeOf(r);
    const unsigned char* ownRow = ring(kOwn, r);
    const unsigned char* keepRow = ring(kKeep, r);
    unsigned char* outRow = &all_.read_(r, box_.lower[1]);
    const std::ptrdiff_t outStep = all_.read_.stride(1);
    for (std::size_t j = 0; j < width_; ++j) {
        const unsigned char m = across(column_, j);
        nearRow[j] = m;
        edgeRow[j] = across(openColumn_, j) & keepRow[j];
        outRow[std::ptrdiff_t(j) * outStep] = m & ownRow[j];
    }
}

// The keep-edge pixels of row r: each marks the neighbour whose estimate
// it copies, when it is near a mixed pixel, or waits for the chains.
void WantedPixels::Band::search(int r) {
    const unsigned char* nearRow = nearOf(r);
    const unsigned char* edgeRow = edgeOf(r);
    const std::size_t band = std::size_t(band_);
    for (int c = box_.lower[1]; c <= box_.upper[1]; ++c) {
        Point n, m;
        if (!edgeRow[c - c0_] || !statuses_.keepEdgeNeighbour(r, c, n)) continue;
        all_.edgePixels_[band].push_back(all_.indexOf(r, c));
        const bool isNear = nearRow[c - c0_] != 0;
        if (earlier(n, r, c) && statuses_.keepEdgeNeighbour(n[0], n[1], m)) {
            all_.chained_[band].push_back(Chained{Point(r, c), isNear});
        } else if (isNear && statuses_.toMatte(n[0], n[1])) {
            if (n[0] >= r0_ && n[0] <= r1_)
                all_.read_(n[0], n[1]) = 1;
            else
                all_.beyond_[band].push_back(n);
        }
    }
}

}  // namespace matting
}  // namespace ostrel
