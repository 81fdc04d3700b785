// The steps of SidesByRank, in the order decide() runs them.
#include "classification/segmentation/SidesByRank.h"

#include <algorithm>

namespace classification {
namespace autocomplex {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;

// The frame adds a border of walls, so a step from any box pixel lands on a valid index without a
// bounds check. The initialisers rely on the field order in the header: frame_ before width_,
// width_ before pixels_ and step_.
SidesByRank::SidesByRank(const PixelBox& box, const ostrel::watershed::LevelImage& levels, int offset)
    : box_(box),
      frame_(box.lower[0] - 1, box.lower[1] - 1, box.upper[0] + 1, box.upper[1] + 1),
      levels_(levels),
      offset_(offset),
      width_(frame_.cols()),
      pixels_(std::size_t(frame_.rows()) * std::size_t(width_)),
      step_{-width_, width_, -1, 1},
      levelBase_(std::min(0, offset)) {}

void SidesByRank::pushPaintedPairs() {
    // Index 0 stands for levelBase_. With offset -10, a key of 0 gives level -10 at index 0, and
    // level 255 sits at index 265 of 266.
    const std::size_t levelCount = std::size_t(256 - levelBase_);
    runZero_.assign(levelCount, Pairs());
    runOne_.assign(levelCount, Pairs());
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i)
            if (side_[i] & kPainted) pushFromStart(i);
    }
}

// A counting sort by key, highest first: rows and columns ascend within a key.
void SidesByRank::orderSeeds() {
    // Key k is counted at 256 - k, so after the running sums start[255 - k] is the number of seeds
    // with a higher key, which is where key k begins. With two seeds of key 255 and one of 254,
    // start[1] is 2 and the 254 goes to slot 2.
    std::size_t start[257] = {0};
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i)
            if (!side_[i]) ++start[256 - key_[i]];
    }
    for (int k = 1; k <= 256; ++k) start[k] += start[k - 1];
    seeds_.resize(start[256]);
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i)
            if (!side_[i]) seeds_[start[255 - key_[i]]++] = i;
    }
}

// The highest level with pairs goes first, unless a seed's key lies above
// it: then that seed starts, as the whole flood starts it.
void SidesByRank::flood(ostrel::utility::ProgressRange range) {
    // Painted pixels and seeds keep -1 while served ranks begin at 1, so serve() never adds a side
    // to them.
    rankOf_.assign(pixels_, -1);
    std::size_t next = 0;
    const std::size_t count = seeds_.size();
    for (;;) {
        while (next < count && side_[seeds_[next]]) ++next;
        while (top_ >= 0 && runZero_[std::size_t(top_)].empty() && runOne_[std::size_t(top_)].empty()) --top_;
        if (top_ < 0 && next == count) break;
        // On a tie the pairs go first: with pairs waiting at level 120, a seed of key 120 waits
        // and one of 121 starts.
        if (top_ >= 0 && !(next < count && int(key_[seeds_[next]]) > top_ + levelBase_)) {
            serveLevel(top_);
            // A cancel raised here ends the edit with nothing committed.
            range.report(float(reached_) / float(std::max<std::size_t>(count, 1)));
            continue;
        }
        const uint32_t seed = seeds_[next];
        side_[seed] = kOther;
        pushFromStart(seed);
    }
}

void SidesByRank::pushFromStart(uint32_t from) {
    const int level = key_[from];
    Pairs& sameLevel = runOne_[std::size_t(level - levelBase_)];
    push(from, level, 0, sameLevel);
    if (!sameLevel.empty()) top_ = std::max(top_, level - levelBase_);
}

void SidesByRank::push(uint32_t from, int limit, int steps, Pairs& sameLevel) {
    for (int d = 0; d < 4; ++d) {
        const uint32_t to = uint32_t(int64_t(from) + step_[d]);
        if (side_[to]) continue;
        const int level = int(key_[to]) + offset_;
        // The level never rises along a path. From a start of key 100 with offset -10, a neighbour
        // of key 109 waits at level 99, while keys 110 and 200 both go on at 100.
        if (level < limit) {
            runZero_[std::size_t(level - levelBase_)].push_back(pair(steps + 1, from, d));
            top_ = std::max(top_, level - levelBase_);
        } else {
            sameLevel.push_back(pair(steps + 1, from, d));
        }
    }
}

// Serving a level adds pairs only to lower levels or to nextRun_, so both of its lists can be
// taken out whole at the start.
void SidesByRank::serveLevel(int index) {
    const int level = index + levelBase_;
    run_.swap(runZero_[std::size_t(index)]);
    runZero_[std::size_t(index)].clear();
    // Run 0 mixes path lengths from several source levels, and serve() needs them ascending. Later
    // runs need no sort: nextRun_ opens with the starts' pairs of length 1, and serving a sorted
    // run appends longer ones in order.
    std::sort(run_.begin(), run_.end());
    nextRun_.swap(runOne_[std::size_t(index)]);
    runOne_[std::size_t(index)].clear();
    for (;;) {
        serve(run_, level);
        run_.clear();
        if (nextRun_.empty()) break;
        run_.swap(nextRun_);
    }
}

// Pairs of one path length share a rank; a pixel reached again at its own
// rank takes the other side too.
void SidesByRank::serve(const Pairs& run, int level) {
    // No path length is -1, so each call opens a new rank even if its first length equals the last
    // one of the run before.
    int64_t steps = -1;
    for (const uint64_t e : run) {
        if (int64_t(e >> 32) != steps) {
            steps = int64_t(e >> 32);
            ++rank_;
        }
        const uint32_t from = uint32_t(e & 0xffffffffu) >> 2;
        const uint32_t to = uint32_t(int64_t(from) + step_[e & 3]);
        if (!side_[to]) {
            // The source's sides are read now, not when the pair was made: its own rank is
            // finished, so every side it may take is in. The mask keeps kPainted from spreading.
            side_[to] = side_[from] & kSides;
            rankOf_[to] = rank_;
            ++reached_;
            push(to, level, int(steps), nextRun_);
        } else if (rankOf_[to] == rank_) {
            // No second push is needed, since the pairs made at the first reach pick up this side
            // when they are served.
            side_[to] |= side_[from] & kSides;
        }
    }
}

// Where the sides touch, each must be sure.
bool SidesByRank::findMeetings(Meetings& meetings) const {
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i) {
            if (!(side_[i] & kSelection)) continue;
            for (int d = 0; d < 4; ++d) {
                const uint32_t j = uint32_t(int64_t(i) + step_[d]);
                if (!(side_[j] & kOpposite) || (side_[j] & kWall)) continue;
                // Both must hold exactly one side. A neighbour with sides 1 and 2 (value 3) ends
                // the search, and pairs already added stay in meetings.
                if ((side_[i] & kSides) != kSelection || (side_[j] & kSides) != kOpposite) return false;
                const int dr = d == 0 ? -1 : d == 1 ? 1 : 0, dc = d == 2 ? -1 : d == 3 ? 1 : 0;
                meetings.emplace_back(Point(r, c), Point(r + dr, c + dc));
            }
        }
    }
    return true;
}

// Flooded pixels get -1 even on the selection's side. Since this writes the whole box,
// joinEnclosedAreas() must come after it.
void SidesByRank::labelSelection(ostrel::watershed::LabelImage& labels, int32_t selectionLabel) const {
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i)
            labels(r, c) = (side_[i] & kPainted) && (side_[i] & kSelection) ? selectionLabel : -1;
    }
}

// An area of unpainted pixels that the selection alone borders joins it
// when the flood gave all of it the selection's side.
bool SidesByRank::joinEnclosedAreas(ostrel::watershed::LabelImage& labels, int32_t selectionLabel) const {
    std::vector<uint8_t> seen(pixels_, 0);
    std::vector<uint32_t> area;
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t first = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++first) {
            if ((side_[first] & (kPainted | kWall)) || seen[first]) continue;
            area.assign(1, first);
            seen[first] = 1;
            bool enclosed = true;
            // The area doubles as the walk's queue, read by index because push_back may move its
            // storage. The walk goes on once enclosed is false, so the whole area is marked seen
            // and never walked again.
            for (std::size_t n = 0; n < area.size(); ++n)
                for (int d = 0; d < 4; ++d) {
                    const uint32_t j = uint32_t(int64_t(area[n]) + step_[d]);
                    if (side_[j] & (kPainted | kWall)) {
                        // A wall, the frame's included, or a painted opposite pixel leaves the
                        // area open.
                        enclosed = enclosed && side_[j] == (kSelection | kPainted);
                        continue;
                    }
                    if (seen[j]) continue;
                    seen[j] = 1;
                    area.push_back(j);
                }
            if (!enclosed) continue;
            // A pixel that surely is not the selection's keeps the area out;
            // one that only may be leaves it to the queue's order.
            bool out = false, sure = true;
            for (const uint32_t i : area) {
                out = out || !(side_[i] & kSelection);
                sure = sure && side_[i] == kSelection;
            }
            // This test comes before sure: an area with sides 5 and 4 stays out whatever the 5
            // becomes, while one with only 5 and 1 needs the whole flood.
            if (out) continue;
            if (!sure) return false;
            for (const uint32_t i : area)
                labels(int(i / uint32_t(width_)) + frame_.lower[0], int(i % uint32_t(width_)) + frame_.lower[1]) =
                    selectionLabel;
        }
    }
    return true;
}

}  // namespace autocomplex
}  // namespace classification
