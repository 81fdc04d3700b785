#include "MattingPlan.h"

#include "MattingTesting.h"
#include "utility/FreedPages.h"

#include <algorithm>
#include <atomic>

namespace ostrel {
namespace matting {

namespace {

// From this many output pixels a region's two mattings are made one after
// the other, and the mixed keep samples looked for before the pyramids:
// below it there is memory for both at once.
constexpr std::int64_t kFrugalArea = std::int64_t(1) << 22;
// From this many a region is matted for the least peak memory: its
// pyramids one after the other too, the freed pages returned between the
// stages. Below it taking the pages back, and faulting them in again,
// costs more time than the memory is worth.
constexpr std::int64_t kReturnPagesArea = std::int64_t(1) << 23;
std::atomic<std::int64_t> g_frugalArea{kFrugalArea};
std::atomic<std::int64_t> g_returnPagesArea{kReturnPagesArea};

}  // namespace

MattingPlan::MattingPlan(std::int64_t area, int threads)
    : threads_(threads), frugal_(area >= g_frugalArea.load()), returnPages_(area >= g_returnPagesArea.load()) {}

// Beside the two builds a quarter of the threads (two at the least): more
// would only crowd the builds.
int MattingPlan::searchBeside(bool unpainted) const { return !unpainted && beside() ? std::max(2, threads_ / 4) : 0; }

void MattingPlan::stepDone() const {
    if (returnPages_) utility::returnFreedPages();
}

void MattingPlan::afterStage() const {
    if (frugal_) utility::returnFreedPages();
}

void frugalMattingForTesting(int mode) {
    g_frugalArea.store(mode > 0 ? 0 : mode < 0 ? INT64_MAX : kFrugalArea);
    g_returnPagesArea.store(mode == 1 ? 0 : mode != 0 ? INT64_MAX : kReturnPagesArea);
}

}  // namespace matting
}  // namespace ostrel
