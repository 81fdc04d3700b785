/*
 * Keeps one list of boundary pairs per region label, the label being its index.
 */
#include "watershed/RegionTable.h"

namespace ostrel {
namespace watershed {

int32_t RegionTable::newLabel() {
    // With a cap of 3, labels run 0 to 3, then 3 repeats.
    if (int32_t(boundaries_.size()) > cap) return cap;
    boundaries_.emplace_back();
    return int32_t(boundaries_.size()) - 1;
}

void RegionTable::addBoundary(int32_t label, std::ptrdiff_t source, std::ptrdiff_t destination) {
    boundaries_[std::size_t(label)].push_back({source, destination});
}

}  // namespace watershed
}  // namespace ostrel
