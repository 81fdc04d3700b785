// The float pair scan's entry points: each goes through the one table of
// kernels picked at the first use, the AVX-512 path where the machine has
// it, else the plain one.
#include "MattingTesting.h"
#include "PairScan.h"
#include "PairScanKernels.h"

#include <atomic>

namespace ostrel {
namespace matting {

namespace {

// Null until the first use. Threads that meet it at once pick the same.
std::atomic<const PairScanKernels*> g_kernels{nullptr};

const PairScanKernels& kernels() {
    const PairScanKernels* chosen = g_kernels.load(std::memory_order_acquire);
    if (!chosen) {
        const PairScanKernels* wide = avx512PairScan();
        chosen = wide ? wide : &plainPairScan();
        g_kernels.store(chosen, std::memory_order_release);
    }
    return *chosen;
}

}  // namespace

void fillPairTable(const ScanSide<float>& f, const ScanSide<float>& b, PairTable<float>& t) {
    kernels().fillTable(f, b, t);
}

int closestPairCandidates(const ScanSide<float>& f, const ScanSide<float>& b, const PairTable<float>& t,
                          std::uint16_t* pairs) {
    return kernels().candidates(f, b, t, pairs);
}

bool bestMemberPair(ScanSide<float>& x, const double* ax, ScanSide<float>& y, const double* ay, double topY,
                    const RealColour& X, float& s2, int& a, int& b) {
    return kernels().memberPair(x, ax, y, ay, topY, X, s2, a, b);
}

void usePairScanForTesting(const PairScanKernels* path) { g_kernels.store(path, std::memory_order_release); }

}  // namespace matting
}  // namespace ostrel
