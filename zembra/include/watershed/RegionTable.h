// Region labels of the Auto complex flood, each with the list of pairs
// (element of the region, neighbour of another region) met on its boundary.
#ifndef ZEMBRA_WATERSHED_REGIONTABLE_H
#define ZEMBRA_WATERSHED_REGIONTABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace watershed {

struct BoundaryPair {
    std::ptrdiff_t source;
    std::ptrdiff_t destination;
};

class RegionTable {
public:
    // cap: regions beyond it share the label cap (and its boundary list).
    int32_t cap = 2147483646;

    int32_t newLabel();
    int32_t regionCount() const { return int32_t(boundaries_.size()); }
    void addBoundary(int32_t label, std::ptrdiff_t source, std::ptrdiff_t destination);
    const std::vector<BoundaryPair>& boundary(int32_t label) const { return boundaries_[std::size_t(label)]; }

private:
    std::vector<std::vector<BoundaryPair>> boundaries_;
};

}  // namespace watershed
}  // namespace ostrel

#endif
