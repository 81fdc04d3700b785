// The nearest of a cell's colours, as the evidence reads it: the distances
// go four colours at a time, and must be the ones a plain sum in channel
// order gives, for any count of colours.
#include "cutout/PlainResultTrust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace cell_colours_test {

using namespace ostrel::matting;

typedef PlainResultTrust<Depth8>::CellColours Colours;

TEST(CellColours, NearestAndEachSquaredDistanceAreThePlainSums) {
    // Off-grid X and colours, so that the sums round.
    const float X[3] = {101.3f, 47.9f, 220.1f};
    for (int n = 0; n <= 11; ++n) {
        Colours colours;
        for (int k = 0; k < n; ++k) {
            colours.channel[0].push_back(float((k * 37) % 256) + 0.25f);
            colours.channel[1].push_back(float((k * 91 + 13) % 256) + 0.5f);
            colours.channel[2].push_back(float((k * 53 + 200) % 256) + 0.75f);
            colours.cluster.push_back(k);
        }
        colours.squared.assign(std::size_t(n), -1.0f);
        const float nearest = colours.nearest(X, true);
        float least = std::numeric_limits<float>::max();
        for (int k = 0; k < n; ++k) {
            const float t0 = colours.channel[0][std::size_t(k)] - X[0], t1 = colours.channel[1][std::size_t(k)] - X[1],
                        t2 = colours.channel[2][std::size_t(k)] - X[2];
            const float d = t0 * t0 + t1 * t1 + t2 * t2;
            EXPECT_EQ(colours.squared[std::size_t(k)], d) << n << " colours, colour " << k;
            least = std::min(least, d);
        }
        EXPECT_EQ(nearest, std::sqrt(least)) << n << " colours";
        EXPECT_EQ(colours.nearest(X), nearest) << n << " colours, without the squared distances";
    }
}

}  // namespace cell_colours_test
