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

TEST(CellColours, AScanThatMayEndEarlyFindsAColourWithinReachOrTheNearest) {
    // Colours on whole values, as a photo's are; the pixel's colour off them.
    const float X[3] = {120.0f, 60.0f, 200.0f};
    Colours colours;
    for (int k = 0; k < 13; ++k) {
        colours.channel[0].push_back(float((k * 37) % 256));
        colours.channel[1].push_back(float((k * 91 + 13) % 256));
        colours.channel[2].push_back(float((k * 53 + 200) % 256));
        colours.cluster.push_back(k);
    }
    colours.squared.assign(13, 0.0f);
    const float nearest = colours.nearest(X);
    for (const float enough : {0.0f, nearest * 0.5f, nearest, nearest * 1.5f, 1000.0f}) {
        const float found = colours.nearest(X, false, enough);
        if (nearest <= enough)
            EXPECT_LE(found, enough) << "within " << enough;
        else
            EXPECT_EQ(found, nearest) << "within " << enough;
        EXPECT_GE(found, nearest) << "within " << enough;
    }
}

// For any keep reads: every drop distance at or below the floor gives the
// evidence the nearest drop colour gives, and with no floor the drop cells
// change nothing. Seeded cases of one to four cells a side.
TEST(DropFloor, DropDistancesAtOrBelowItChangeNoEvidence) {
    typedef PlainResultTrust<Depth8> Trust;
    unsigned seed = 7;
    auto uniform = [&seed](float top) {
        seed = seed * 1103515245u + 12345u;
        return top * float((seed >> 8) & 0xffff) / 65535.0f;
    };
    int floored = 0, unread = 0;
    for (int run = 0; run < 4000; ++run) {
        const bool unpainted = run % 3 == 0;
        const int keeps = 1 + run % 4, drops = 1 + (run / 4) % 4;
        Trust::KeepRead keep[4];
        float keepWeight[4], dropWeight[4], drop[4], lower[4];
        for (int i = 0; i < keeps; ++i) {
            // Whole distances and zero come up, as whole colours give.
            keep[i].distance = run % 7 == 0 ? float(int(uniform(40.0f))) : uniform(120.0f);
            keep[i].spread = uniform(90.0f);
            keep[i].member = run % 2 ? uniform(12.0f) : std::numeric_limits<float>::max();
            keepWeight[i] = 1.0f / float(keeps);
        }
        for (int j = 0; j < drops; ++j) {
            drop[j] = uniform(150.0f);
            dropWeight[j] = 1.0f / float(drops);
        }
        const float floor = Trust::dropFloor(keep, keeps, unpainted);
        const Trust::Evidence whole = Trust::evidence(keep, keepWeight, keeps, drop, dropWeight, drops, unpainted);
        if (floor < 0.0f) {
            ++unread;
            const Trust::Evidence none = Trust::evidence(keep, keepWeight, keeps, drop, dropWeight, 0, unpainted);
            EXPECT_EQ(none.away, whole.away) << run;
            EXPECT_EQ(none.add, whole.add) << run;
            continue;
        }
        bool any = false;
        for (int j = 0; j < drops; ++j) {
            lower[j] = drop[j];
            if (drop[j] <= floor) {
                lower[j] = uniform(drop[j]);
                any = true;
            }
        }
        floored += any;
        const Trust::Evidence moved = Trust::evidence(keep, keepWeight, keeps, lower, dropWeight, drops, unpainted);
        EXPECT_EQ(moved.away, whole.away) << run;
        EXPECT_EQ(moved.add, whole.add) << run;
    }
    // Both ways out came up often.
    EXPECT_GT(floored, 200);
    EXPECT_GT(unread, 200);
}

}  // namespace cell_colours_test
