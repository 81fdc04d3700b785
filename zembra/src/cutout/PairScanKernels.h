// The float pair scan's CPU paths, each a table of kernels: the plain one
// (PairScanPlain.cpp), which every machine can run and which is the
// reference, and the AVX-512 one (PairScanAvx512.cpp). The pair table's
// layout belongs to the path that fills it, so PairScanDispatch.cpp picks
// one table at the first use and every scan goes through it.
#ifndef ZEMBRA_SRC_CUTOUT_PAIRSCANKERNELS_H
#define ZEMBRA_SRC_CUTOUT_PAIRSCANKERNELS_H

#include "PairScan.h"

#include <cstdint>

namespace ostrel {
namespace matting {

// fillPairTable, closestPairCandidates and bestMemberPair of PairScan.h,
// as one path does them; `candidates` reads the tables `fillTable` fills.
struct PairScanKernels {
    void (*fillTable)(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t);
    int (*candidates)(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                      std::uint16_t* pairs);
    bool (*memberPair)(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                       const RealColour& X, float& s2, int& a, int& b);
};

const PairScanKernels& plainPairScan();
// Null where the build has no AVX-512 path (other processors, the thread
// sanitizer's builds) or the machine lacks one of its features.
const PairScanKernels* avx512PairScan();

// The plain path's table fills, which the AVX-512 fill chooses between:
// rows of f's colours (no transposed terms), and the transposed terms
// alone in vectors of 16 lanes (t.stride set first: 0 for no rows).
void fillPairRows(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t);
void fillPairAcross(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t);

}  // namespace matting
}  // namespace ostrel

#endif
