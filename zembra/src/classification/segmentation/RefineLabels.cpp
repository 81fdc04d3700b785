#include "classification/Segmentation.h"

#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;

namespace {

const int kBandRows = 64;
// Rows between two reports of the serial passes.
const int kReportRows = 16;

// Reports the share of B's rows up to r within a..b of `range`.
void reportRows(ostrel::utility::ProgressRange& range, const PixelBox& B, int r, float a, float b) {
    if ((r - B.lower[0]) % kReportRows == 0) range.report(a + (b - a) * float(r - B.lower[0]) / float(B.rows()));
}

// Votes of the labels around one pixel; the stamp marks the pixel an entry
// belongs to, so the table is never cleared between pixels.
struct VoteTable {
    std::vector<int> stamp, count;
    int current = 0;

    explicit VoteTable(std::size_t n) : stamp(n, 0), count(n, 0) {}
    // Counts one vote for k; the vote takes the pixel when its count
    // exceeds the best so far.
    void vote(int k, int& best, int32_t& pixel) {
        if (stamp[k] == current) {
            ++count[k];
        } else {
            stamp[k] = current;
            count[k] = 1;
        }
        if (count[k] > best) {
            best = count[k];
            pixel = k;
        }
    }
};

// J(p) := L(p) where p has a 4-neighbour of the same label, else 0 (a
// label 0 gives 0 either way). Bands of rows on all threads, each writing
// its own rows of J. Returns the highest label seen in the box.
int32_t markJoined(const blitz::Array<int32_t, 2>& L, blitz::Array<int32_t, 2>& J, const PixelBox& B, int threads,
                   ostrel::utility::ProgressRange range) {
    const std::ptrdiff_t s0 = L.stride(0), s1 = L.stride(1), j1 = J.stride(1);
    const int bands = (B.rows() + kBandRows - 1) / kBandRows;
    std::vector<int32_t> highest(std::size_t(bands), 0);
    ostrel::utility::WorkDispenser dispenser;
    dispenser.start(bands - 1, [range, bands](int item) mutable {
        if (item >= 0 && range.ui) range.report(float(bands - 1 - item) / float(bands));
    });
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int b) {
            const int r0 = B.lower[0] + b * kBandRows, r1 = std::min(B.upper[0], r0 + kBandRows - 1);
            int32_t top = 0;
            for (int r = r0; r <= r1; ++r) {
                const int32_t* l = &L(r, B.lower[1]);
                int32_t* j = &J(r, B.lower[1]);
                for (int c = B.lower[1]; c <= B.upper[1]; ++c, l += s1, j += j1) {
                    const int32_t v = *l;
                    top = std::max(top, v);
                    *j = (v == l[s1] || v == l[-s1] || v == l[s0] || v == l[-s0]) ? v : 0;
                }
            }
            highest[std::size_t(b)] = top;
        };
    });
    return *std::max_element(highest.begin(), highest.end());
}

// Pixels with J 0 take the label most common around them (4-neighbours
// first, a diagonal label wins only with strictly more votes), or -1 with
// their unlabelled 4-neighbours when one of those is unlabelled.
void resolveSingles(blitz::Array<int32_t, 2>& J, const PixelBox& B, VoteTable& votes,
                    ostrel::utility::ProgressRange range) {
    const std::ptrdiff_t j0 = J.stride(0), j1 = J.stride(1);
    const std::ptrdiff_t four[4] = {-j0, -j1, j1, j0};
    const std::ptrdiff_t diagonal[4] = {-j0 - j1, -j0 + j1, j0 - j1, j0 + j1};
    for (int r = B.lower[0]; r <= B.upper[0]; ++r) {
        reportRows(range, B, r, 0.0f, 1.0f);
        int32_t* p = &J(r, B.lower[1]);
        for (int c = B.lower[1]; c <= B.upper[1]; ++c, p += j1) {
            if (*p != 0) continue;
            ++votes.current;
            int best = 0;
            bool apart = false;
            for (int k = 0; k < 4 && !apart; ++k) {
                int32_t& q = p[four[k]];
                if (q < 1) {
                    q = -1;
                    *p = -1;
                    for (int m = k + 1; m < 4; ++m)
                        if (p[four[m]] == 0) p[four[m]] = -1;
                    apart = true;
                } else {
                    votes.vote(q, best, *p);
                }
            }
            if (apart || *p <= 0) continue;
            for (std::ptrdiff_t o : diagonal)
                if (p[o] > 0) votes.vote(p[o], best, *p);
        }
    }
}

int32_t findRoot(std::vector<int32_t>& parent, int32_t x) {
    int32_t root = x;
    while (parent[root] != root) root = parent[root];
    while (parent[x] != root) {
        const int32_t up = parent[x];
        parent[x] = root;
        x = up;
    }
    return root;
}

// Connected components of equal J values (4-connected, -1 included),
// numbered 0, 1, ... in order of first appearance; written into L.
int32_t numberComponents(blitz::Array<int32_t, 2>& L, const blitz::Array<int32_t, 2>& J, const PixelBox& B,
                         ostrel::utility::ProgressRange range) {
    const std::ptrdiff_t s0 = L.stride(0), s1 = L.stride(1), j0 = J.stride(0), j1 = J.stride(1);
    std::vector<int32_t> parent;
    parent.reserve(std::size_t(B.area() / 8 + 16));
    for (int r = B.lower[0]; r <= B.upper[0]; ++r) {
        reportRows(range, B, r, 0.0f, 0.8f);
        int32_t* l = &L(r, B.lower[1]);
        const int32_t* j = &J(r, B.lower[1]);
        for (int c = B.lower[1]; c <= B.upper[1]; ++c, l += s1, j += j1) {
            const int32_t n = int32_t(parent.size());
            parent.push_back(n);
            const std::ptrdiff_t lOffsets[2] = {-s0, -s1}, jOffsets[2] = {-j0, -j1};
            for (int k = 0; k < 2; ++k) {
                if (j[jOffsets[k]] != *j) continue;
                int32_t& neighbour = l[lOffsets[k]];
                const int32_t root = findRoot(parent, neighbour);
                const int32_t mine = parent.back();
                if (root > mine) {
                    parent[root] = mine;
                    parent[neighbour] = mine;
                } else if (root < mine) {
                    parent[mine] = root;
                    parent.back() = root;
                }
            }
            *l = parent.back();
            if (parent.back() != n) parent.pop_back();
        }
    }
    // Roots in increasing order get the final labels; parents always hold
    // smaller labels, so theirs are known first.
    std::vector<int32_t>& final = parent;
    int32_t count = 0;
    for (std::size_t i = 0; i < parent.size(); ++i)
        final[i] = parent[i] == int32_t(i) ? count++ : final[parent[i]];
    for (int r = B.lower[0]; r <= B.upper[0]; ++r) {
        reportRows(range, B, r, 0.8f, 1.0f);
        int32_t* l = &L(r, B.lower[1]);
        for (int c = B.lower[1]; c <= B.upper[1]; ++c, l += s1) *l = final[*l];
    }
    return count;
}

}  // namespace

void Segmentation::refineLabels(ostrel::utility::ProgressRange range) {
    if (analysis.analysisSettings.imageTol <= 1.0f) return;
    const PixelBox B = analysis.analysisBox;
    if (analysis.regionLabels.size() == 0 || B.isEmpty()) return;
    // Neighbours of the box's border pixels lie in the 2-pixel ring.
    PixelBox inner = PixelBox::domainOf(analysis.regionLabels);
    inner.lower += 2;
    inner.upper -= 2;
    if (!PixelBox::equals(ostrel::utility::intersectBoxes(inner, B), B)) return;

    blitz::Array<int32_t, 2>& L = analysis.regionLabels;
    try {
        ostrel::utility::fillOutsideBox(L, B, 0);
        // The ring of J stays 0: unlabelled for the single pixels beside it.
        blitz::Array<int32_t, 2> J(L.lbound(), L.extent());
        ostrel::utility::fillOutsideBox(J, B, 0);
        const int32_t highest = markJoined(L, J, B, threads, range.subRange(0.2f));
        VoteTable votes(std::size_t(std::max<int32_t>(analysis.regionCount, highest + 1)));
        resolveSingles(J, B, votes, range.subRange(0.5f));
        ostrel::utility::fillOutsideBox(L, B, -1);
        ostrel::utility::fillOutsideBox(J, B, -2);
        analysis.regionCount = numberComponents(L, J, B, range.subRange(1.0f));
    } catch (...) {
        storeAnalysisParams(AnalysisParams());
        throw;
    }
}

}  // namespace classification
