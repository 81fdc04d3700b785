// What only the engine's own tests call in the matting: the stages of the
// per-pixel estimate on their own, each CPU path of the pair scan, and
// process-wide switches. No engine code calls these.
#ifndef ZEMBRA_SRC_CUTOUT_MATTINGTESTING_H
#define ZEMBRA_SRC_CUTOUT_MATTINGTESTING_H

#include "PairScanKernels.h"
#include "cutout/ForegroundEstimate.h"

namespace ostrel {
namespace matting {

// The best foreground/background pair: clusters by their representative
// colours first, then the members of the winning two clusters, scored with
// the members' affinities. The first pair wins ties.
template <class Types>
ColourPair bestColourPair(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X);
template <class Types>
ColourPair bestColourPair(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X);

// bestColourPair's pair when its total is above `floor`; otherwise nothing
// recorded (score -3.4028235e38). Stage 1 is the same; stage 2 skips what
// cannot rise above the floor.
template <class Types>
ColourPair bestColourPairAbove(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X,
                               float floor);
template <class Types>
ColourPair bestColourPairAbove(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X, float floor);

// The same by a plain scan of every pair; bestColourPair must give exactly
// its result, which the tests check.
template <class Types>
ColourPair bestColourPairPlain(const ColourPalette<Types>& fg, const ColourPalette<Types>& bg, const RealColour& X);
template <class Types>
ColourPair bestColourPairPlain(const Quadrant<Types>& fg, const Quadrant<Types>& bg, const RealColour& X);

// The pair scan's path from now on: plainPairScan(), avx512PairScan()
// where it is not null, or null for the one picked at the first use.
// Process-wide; only while no scan runs, since a path reads the tables its
// own fill made.
void usePairScanForTesting(const PairScanKernels* path);

// Fault injection for the engine's own tests: while set, every per-pixel
// estimate fails as a broken one would, so computeMatte returns 1. The
// estimate cannot fail otherwise short of a fault. Process-wide.
void failEstimatesForTesting(bool fail);

// For the engine's own tests: 1 mattes every region as a large one (the
// mattings and the pyramids one after the other, freed pages returned), 2
// as a middling one (the mattings one after the other, the pyramids side
// by side, no pages returned), -1 as a small one, 0 by size as the program
// does. Process-wide.
void frugalMattingForTesting(int mode);

// For the engine's own tests: while set, every Blend pixel counts as lying
// near mixed keep samples (the plain result stays unless its evidence
// trusts the hair), as in a scene too small to show them. Process-wide.
void mixedKeepSamplesEverywhereForTesting(bool everywhere);

}  // namespace matting
}  // namespace ostrel

#endif
