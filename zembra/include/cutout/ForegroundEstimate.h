// The per-pixel foreground and background estimate of the matting stage:
// the best colour pair of the nearest keep and drop palettes, widened to
// coarser pyramid levels until the pixel is explained well enough.
#ifndef ZEMBRA_CUTOUT_FOREGROUNDESTIMATE_H
#define ZEMBRA_CUTOUT_FOREGROUNDESTIMATE_H

#include "cutout/PalettePyramid.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {
namespace matting {

template <class Types>
struct FoundPalette {
    Quadrant<Types> palette;  // a view into the pyramid
    int level;
    bool found;  // false: no non-empty cell on the chain
};

// The palette of the first non-empty cell on the chain of (row, column)
// from level `start` up (start below the level count): the pixel's own
// cells, also on the levels the estimate reads shifted.
template <class Types>
FoundPalette<Types> findPalette(const PalettePyramid<Types>& pyramid, int row, int column, int start);

// The same for the cells the estimate reads: moved on the shifted levels.
template <class Types>
FoundPalette<Types> findEstimatedPalette(const PalettePyramid<Types>& pyramid, int row, int column, int start);

// The same for the cells a pixel of NearEnough::nearEdges reads: its own,
// but moved across an edge of a shifted level's cell within the moves of
// the first shifted level.
template <class Types>
FoundPalette<Types> findNearEdgePalette(const PalettePyramid<Types>& pyramid, int row, int column, int start);

struct ColourPair {
    RealColour F;
    RealColour B;
    float score;    // -3.4028235e38 when nothing was recorded
    bool recorded;  // false: F and B are not set
};

struct ForegroundBackground {
    float F[3];
    float B[3];
    float alpha;
    // False when no candidate pair had a score (every pair had F = B); F and
    // B are then the pixel's own colour and alpha is 1.
    bool recorded;
};

// Foreground share of X on B..F, clamped to 0..1; 1 when F equals B.
float alphaFromPair(const float F[3], const float B[3], const float X[3]);

// Where the widening stops before a pair beats the threshold: once the
// best pair so far explains the colour within `explained` (its total above
// -explained), or its background colour lies within `onBackground` of the
// colour. Coarse cells gather the colours of a wide area, among them
// foreground colours that match a background pixel by chance (dark fur on
// a dark background); a pixel the nearer cells already explain keeps their
// pair. Zero: only the threshold stops the widening.
//
// `nearDrop` judges the pair by where its samples came from: when the first
// keep cell on the pixel's chain lies two or more levels above its first
// drop cell (the keep samples far off, the drop samples near), a sample of
// that drop cell within `nearDrop` of the colour takes the background's
// place, against the keep colour of that keep cell furthest from it: the
// pixel is background the nearby samples show, not a far foreground colour
// that matches it. Zero: the pair stands. With `nearDropAtAnyLevel`, for a
// pixel the user left unpainted, the near drop sample wins wherever the
// keep cell lies.
struct NearEnough {
    float explained = 0.0f;
    float onBackground = 0.0f;
    float nearDrop = 0.0f;
    bool nearDropAtAnyLevel = false;
    // On every shifted level the pixel's own cell, but within the first
    // shifted level's moves (a part of a 32-pixel cell, from the middle of
    // the pixel's 4-pixel cell) of the cell's edge, where some pixels take
    // the cell across it: half at the edge, none 12 pixels in. A cell's
    // edge draws no straight line, and away from it the pixel reads the
    // cell around it, whose palette fits it, where a move by a part of a
    // large cell reads colours far off.
    bool nearEdges = false;
};

// Throws std::runtime_error "Empty foreground palette" or "Empty background
// palette" when a pyramid has no sample on the pixel's chain. Reads the
// pyramids only, so any number of threads may call it at once.
template <class Types>
ForegroundBackground estimateForegroundBackground(int row, int column, const float X[3],
                                                  const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg,
                                                  int startF, int startB, float threshold,
                                                  const NearEnough& near = NearEnough());

// Estimates already made by one thread. A pixel's estimate depends only on
// its colour and the first non-empty keep and drop cells of its chains (the
// widening climbs from them), and many pixels under one coarse cell share a
// colour, so the estimate of such a pixel is the one remembered. Sets of
// two slots: a later estimate takes the older slot of its set. One cache
// serves one pair of pyramids with one start, threshold and NearEnough; a
// thread owns it.
class EstimateCache {
public:
    class CellPairs;
    EstimateCache();
    // With the cell pairs of caches for other NearEnough rules over the same
    // pyramids, on the same thread: a pair of cells scans alike under every
    // rule (newCellPairs makes them).
    explicit EstimateCache(std::shared_ptr<CellPairs> pairs);
    static std::shared_ptr<CellPairs> newCellPairs();
    ~EstimateCache();
    // F and B are whole colours (members of the palettes, or the pixel's
    // own), so they are kept as such.
    struct Slot {
        std::uint64_t key[2];
        std::uint16_t F[3], B[3];
        bool recorded;
    };
    // The slot for the key, and whether it holds the key's estimate. Only
    // a likely hit reads the slot.
    Slot& find(const std::uint64_t key[2], bool& hit);
    // Marks the slot find gave for `key` as holding the key's estimate,
    // which the caller has written to it.
    void keep(const Slot& slot, const std::uint64_t key[2]);

    // What the pair scan of a keep cell and a drop cell works out before it
    // reads the pixel's colour, for the cell pairs met last.
    CellPairs& cellPairs() { return *pairs_; }

private:
    // 2^kBits slots: as many hits as twice as many slots one to a set, in
    // half the pages.
    static const int kBits = 14;
    std::vector<Slot> slots_;
    // Sixteen more bits of each kept key's hash, never 0, by slot (0: no
    // estimate). Most lookups miss, and these stay in a near cache where
    // the slots would not.
    std::vector<std::uint16_t> tags_;
    // By set: the slot the next estimate takes.
    std::vector<std::uint8_t> older_;
    std::shared_ptr<CellPairs> pairs_;
};

// The first non-empty keep and drop cells on the chains from level 0 of
// the pixels of one patch, as the estimate reads them, remembered: the
// pixels of a level-0 cell walk alike below the shifted levels, and from
// there the pixels of a block of 2^kFirstShiftedLevel rows and columns that
// move alike (of a 4-pixel cell, where they move only near the edges).
// Walking up through empty cells is most of finding them: in a band the
// first cells lie many levels up. A thread owns one.
template <class Types>
class ChainWalks {
public:
    ChainWalks(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg) : pyramids_{&fg, &bg} {}
    // The next patch: rows r0 .. r1 and columns c0 .. c1, none negative.
    void startPatch(int r0, int r1, int c0, int c1);
    // The first cells of pixel (row, column) of the patch, keep side 0 and
    // drop side 1, read moved on the shifted levels, only near their cells'
    // edges with `nearEdges` (NearEnough::nearEdges); found false where the
    // side has no sample on the chain.
    void find(int row, int column, bool nearEdges, FoundPalette<Types> first[2]);

private:
    struct Walk {
        int tag;  // the row (of level-0 cells, or of blocks) walked; -1 none
        FoundPalette<Types> cell;
    };
    const PalettePyramid<Types>* pyramids_[2];
    int r0_ = 0, c0_ = 0, blockCols_ = 0;
    // By side, then by column of level-0 cells: the walk below the shifted
    // levels.
    std::vector<Walk> lower_[2];
    // By side, then by block row, block column and move: the walk from the
    // first shifted level.
    std::vector<Walk> upper_[2];
    // By side, then by column of 4-pixel cells and move: the walk from the
    // first shifted level near the edges, for the 4-pixel cells' row.
    std::vector<Walk> nearEdge_[2];
};

// The same estimate, remembered in `cache` for later pixels of its kind.
// With `first`, the first keep and drop cells of the chains go there. With
// `walks` (whose patch holds the pixel), they are found through it.
template <class Types>
ForegroundBackground estimateForegroundBackground(int row, int column, const float X[3],
                                                  const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg,
                                                  int startF, int startB, float threshold, EstimateCache& cache,
                                                  const NearEnough& near = NearEnough(),
                                                  FoundPalette<Types>* first = nullptr,
                                                  ChainWalks<Types>* walks = nullptr);

}  // namespace matting
}  // namespace ostrel

#endif
