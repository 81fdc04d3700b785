#include "cutout/FillStages.h"

#include "cutout/NeighbourList.h"

#include <functional>
#include <map>
#include <queue>
#include <vector>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;

namespace {

struct Step {
    float distance;
    float step;
    float sum() const { return distance + step; }
};

struct LaterStep {
    bool operator()(const Step& x, const Step& y) const { return x.sum() > y.sum(); }
};

typedef std::map<float, std::vector<Point>> Buckets;

// One channel of the walk: buckets of equal distance expanded in the order
// of distance plus step, each by side steps and by diagonal steps.
void growChannel(const blitz::Array<unsigned char, 2>& status, KeepDropDistance& d, int channel, unsigned char bit) {
    const PixelBox domain = PixelBox::domainOf(status);
    NeighbourList neighbours(domain);
    Buckets buckets;
    std::priority_queue<Step, std::vector<Step>, LaterStep> queue;
    std::vector<Point>& sideSeeds = buckets[SideStep];
    std::vector<Point>& diagonalSeeds = buckets[DiagonalStep];
    queue.push(Step{SideStep, SideStep});
    queue.push(Step{SideStep, DiagonalStep});
    queue.push(Step{DiagonalStep, SideStep});
    queue.push(Step{DiagonalStep, DiagonalStep});

    auto hasBit = [&](const std::vector<Point>& list) {
        for (const Point& q : list)
            if (status(q) & bit & 15) return true;
        return false;
    };
    for (int r = domain.lower[0]; r <= domain.upper[0]; ++r)
        for (int c = domain.lower[1]; c <= domain.upper[1]; ++c) {
            float& v = d(r, c)[channel];
            if (v != Unreached) continue;
            neighbours.collect4(r, c);
            if (hasBit(neighbours.points)) {
                v = SideStep;
                sideSeeds.push_back(Point(r, c));
                continue;
            }
            neighbours.collectDiagonal(r, c);
            if (hasBit(neighbours.points)) {
                v = DiagonalStep;
                diagonalSeeds.push_back(Point(r, c));
            }
        }

    while (!queue.empty()) {
        const Step top = queue.top();
        queue.pop();
        Buckets::iterator from = buckets.find(top.distance);
        if (from != buckets.end() && !from->second.empty()) {
            const float reached = top.sum();
            std::pair<Buckets::iterator, bool> to = buckets.insert(Buckets::value_type(reached, std::vector<Point>()));
            if (to.second) {
                queue.push(Step{reached, SideStep});
                queue.push(Step{reached, DiagonalStep});
            }
            std::vector<Point>& target = to.first->second;
            const bool side = top.step == SideStep;
            for (const Point& p : from->second) {
                if (side)
                    neighbours.collect4(p[0], p[1]);
                else
                    neighbours.collectDiagonal(p[0], p[1]);
                for (const Point& q : neighbours.points) {
                    float& v = d(q)[channel];
                    if (v == Unreached) {
                        v = reached;
                        target.push_back(q);
                    }
                }
            }
        }
        if (top.step == DiagonalStep && from != buckets.end()) buckets.erase(from);
    }
}

}  // namespace

KeepDropDistance maskGrowStage(const blitz::Array<unsigned char, 2>& status, utility::ProgressRange) {
    KeepDropDistance d(status.lbound(), status.extent());
    if (status.size() == 0) return d;
    const PixelBox domain = PixelBox::domainOf(status);
    for (int r = domain.lower[0]; r <= domain.upper[0]; ++r)
        for (int c = domain.lower[1]; c <= domain.upper[1]; ++c) {
            const float v = (status(r, c) & 6) ? 0.0f : Unreached;
            d(r, c) = utility::Vec<float, 2>(v, v);
        }
    growChannel(status, d, 0, 2);
    growChannel(status, d, 1, 4);
    return d;
}

}  // namespace matting
}  // namespace ostrel
