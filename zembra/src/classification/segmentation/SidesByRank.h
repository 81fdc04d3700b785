// The auto complex's flood, found without its ordered queue where that
// gives the same sides.
#ifndef ZEMBRA_SRC_CLASSIFICATION_SEGMENTATION_SIDESBYRANK_H
#define ZEMBRA_SRC_CLASSIFICATION_SEGMENTATION_SIDESBYRANK_H

#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "watershed/PixelGraph.h"
#include "zembra.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace classification {
namespace autocomplex {

// What a pixel of the flood's box starts as.
enum Kind { Wall, Selection, Opposite, Free };

// Pixels of the selection's side and of the opposite side that touch:
// Blend discs go there.
typedef std::vector<std::pair<ostrel::utility::Point, ostrel::utility::Point>> Meetings;

// The whole flood's result found without its queue's order. Pairs are
// served by rank alone (level, then plateau run, then path), a level at a
// time; a pair's rank never depends on the side it carries, and seeds start
// where the whole flood starts them, so every pixel is reached at the same
// rank as there. Where pairs of different sides reach a pixel at one rank,
// the whole flood's queue order picks the side; the pixel keeps every side
// it may take. That matters only inside an area the selection encloses or
// where the two sides may touch: then the whole flood decides.
//
// The steps, in order: the painted pixels' sides (markSides), their pairs
// (pushPaintedPairs), the seeds' order (orderSeeds), the levels served
// (flood), where the sides meet (findMeetings), and the labels of the
// selection (labelSelection) and of the areas it encloses
// (joinEnclosedAreas).
//
// One object per auto complex, on the engine's command thread.
class SidesByRank {
public:
    // Over `box`; its frame (`box` grown by 1) lies inside `levels`.
    SidesByRank(const ostrel::utility::PixelBox& box, const ostrel::watershed::LevelImage& levels, int offset);

    // False when the whole flood must decide. Otherwise `labels` holds
    // `selectionLabel` (1, or -1 when kindOf gives no Selection pixel) on
    // the selection and the holes joining it, -1 elsewhere in the box, and
    // with `blend`, `meetings` the pixels where the two sides touch.
    template <class KindOf>
    bool decide(int mode, bool blend, KindOf kindOf, ostrel::watershed::LabelImage& labels, int32_t& selectionLabel,
                Meetings& meetings, ostrel::utility::ProgressRange range);

private:
    // A pixel's sides (any of the first three may be set together), and
    // what it is besides.
    enum : uint8_t { kSelection = 1, kOpposite = 2, kOther = 4, kWall = 8, kPainted = 16, kSides = 7 };
    typedef std::vector<uint64_t> Pairs;

    template <class KindOf>
    bool markSides(KindOf kindOf);
    void pushPaintedPairs();
    void orderSeeds();
    void flood(ostrel::utility::ProgressRange range);
    bool findMeetings(Meetings& meetings) const;
    void labelSelection(ostrel::watershed::LabelImage& labels, int32_t selectionLabel) const;
    bool joinEnclosedAreas(ostrel::watershed::LabelImage& labels, int32_t selectionLabel) const;

    // Pairs from a painted pixel or a seed at its own level.
    void pushFromStart(uint32_t from);
    // Pairs from `from`, reached at level `limit` after `steps`, to its
    // unlabelled neighbours: a lower level starts a run of 0 there, the
    // same level continues the run in `sameLevel`.
    void push(uint32_t from, int limit, int steps, Pairs& sameLevel);
    // One level: run 0 by path length, then each run from the last.
    void serveLevel(int index);
    void serve(const Pairs& run, int level);

    // The index of a pixel in the frame's rows.
    uint32_t indexOf(int r, int c) const {
        return uint32_t((r - frame_.lower[0]) * width_ + (c - frame_.lower[1]));
    }
    // A pair: the path length in the high half (a run sorts by it), the
    // source's index times 4 plus the direction below.
    static uint64_t pair(int steps, uint32_t from, int direction) {
        return uint64_t(uint32_t(steps)) << 32 | uint64_t(from) << 2 | uint64_t(direction);
    }

    const ostrel::utility::PixelBox box_;
    const ostrel::utility::PixelBox frame_;
    const ostrel::watershed::LevelImage& levels_;
    const int offset_;
    const int width_;
    const std::size_t pixels_;
    // Index steps to the neighbour above, below, left and right.
    const int step_[4];
    // Levels run from the lower of 0 and the offset up to a byte.
    const int levelBase_;

    // Over the frame: each pixel's sides, its key level, and the rank it
    // was reached at (a running number of ranks; -1 not reached).
    std::vector<uint8_t> side_, key_;
    std::vector<int32_t> rankOf_;
    // Per level: pairs at plateau run 0 in any order, and pairs at run 1
    // and path 1 (from a seed or a painted pixel at that level).
    std::vector<Pairs> runZero_, runOne_;
    // The highest level with pairs waiting, as an index (-1: none).
    int top_ = -1;
    // Unlabelled pixels by decreasing key, in storage order within a key.
    std::vector<uint32_t> seeds_;
    int32_t rank_ = 0;
    std::size_t reached_ = 0;
    // The run being served and the one it makes.
    Pairs run_, nextRun_;
};

template <class KindOf>
bool SidesByRank::decide(int mode, bool blend, KindOf kindOf, ostrel::watershed::LabelImage& labels,
                         int32_t& selectionLabel, Meetings& meetings, ostrel::utility::ProgressRange range) {
    // A pair holds the source's index times 4 plus the direction in 32 bits.
    if (pixels_ >= (std::size_t(1) << 30)) return false;
    const bool anySelected = markSides(kindOf);
    selectionLabel = anySelected ? 1 : -1;
    if (!anySelected) return true;
    pushPaintedPairs();
    orderSeeds();
    flood(range);
    if (blend && !findMeetings(meetings)) return false;
    labelSelection(labels, selectionLabel);
    if (mode == ZE_SELECT_PAINT) return true;
    return joinEnclosedAreas(labels, selectionLabel);
}

// Sides and keys over the box, walls in the frame; whether any pixel is
// selected.
template <class KindOf>
bool SidesByRank::markSides(KindOf kindOf) {
    side_.assign(pixels_, kWall);
    key_.assign(pixels_, 0);
    bool anySelected = false;
    for (int r = box_.lower[0]; r <= box_.upper[0]; ++r) {
        uint32_t i = indexOf(r, box_.lower[1]);
        for (int c = box_.lower[1]; c <= box_.upper[1]; ++c, ++i) {
            const Kind kind = kindOf(r, c);
            side_[i] = kind == Wall        ? kWall
                       : kind == Selection ? kSelection | kPainted
                       : kind == Opposite  ? kOpposite | kPainted
                                           : 0;
            anySelected = anySelected || kind == Selection;
            key_[i] = levels_(r, c)[1];
        }
    }
    return anySelected;
}

}  // namespace autocomplex
}  // namespace classification

#endif
