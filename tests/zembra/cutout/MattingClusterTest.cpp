// Colour clusters of the matting palettes: the cubic root, the split, the
// clustering and refinement bounds, and the queries of the estimate.
#include "cutout/ColourCluster.h"
#include "cutout/PairFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace matting_cluster_test {

using namespace ostrel::matting;

namespace {

typedef ColourCluster<cbbTypes8> Cluster;
typedef ColourCluster<cbbTypes16> Cluster16;
typedef Cluster::Colour C8;

// Components as a comparable value (TinyVector's == compares elementwise).
std::array<int, 3> rgb(const C8& c) { return {c[0], c[1], c[2]}; }

Cluster clusterOf(std::initializer_list<C8> colours) {
    Cluster c;
    c.members.assign(colours.begin(), colours.end());
    c.computeStatistics();
    return c;
}

TEST(MattingCluster, LargestCubicRootAgainstExpandedRoots) {
    struct Row {
        double r1, r2, r3;  // roots of (x - r1)(x - r2)(x - r3)
    };
    // Distinct, double (D = 0 up to rounding), triple, and rank-one scatter roots.
    for (const Row& r : {Row{1, 2, 3}, Row{5, 5, 1}, Row{0, 0, 0}, Row{50, 0, 0}, Row{1e6, 2.5e5, 7}, Row{-3, -1, -2},
                         Row{4, 4, 4}}) {
        const double a = -(r.r1 + r.r2 + r.r3), b = r.r1 * r.r2 + r.r2 * r.r3 + r.r3 * r.r1, c = -r.r1 * r.r2 * r.r3;
        const double expected = std::max(std::max(r.r1, r.r2), r.r3);
        EXPECT_NEAR(largestCubicRoot(a, b, c), expected, 1e-6 * std::max(1.0, std::fabs(expected)))
            << r.r1 << " " << r.r2 << " " << r.r3;
    }
    // One real root: (x - 4)(x² + 1).
    EXPECT_NEAR(largestCubicRoot(-4, 1, -4), 4.0, 1e-9);
}

// Three real roots, the largest picked as the least of all three cosines.
double largestOfThreeCosines(double a, double b, double c) {
    const double Q = (a * a - 3.0 * b) * 0.1111111111111111;
    const double R = (2.0 * std::pow(a, 3.0) - 9.0 * a * b) * 0.018518518518518517 + 0.5 * c;
    double ratio = R / std::sqrt(std::pow(Q, 3.0));
    ratio = ratio > 1.0 ? 1.0 : (ratio < -1.0 ? -1.0 : ratio);
    const double theta = std::acos(ratio);
    const double k = std::min(std::min(std::cos(theta / 3.0), std::cos((theta - 6.283185307179586) / 3.0)),
                              std::cos(theta / 3.0 + 2.0943951023931953));
    return -2.0 * std::sqrt(Q) * k - a * 0.3333333333333333;
}

bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Bit for bit, including the largest two roots close together or equal,
// where the second and third cosines come out in either order.
TEST(MattingCluster, LargestCubicRootTakesTheLeastCosineExactly) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> root(-300.0, 3000.0);
    std::uniform_real_distribution<double> gap(0.0, 1.0);
    int checked = 0;
    for (int i = 0; i < 30000; ++i) {
        const double r1 = root(rng), r3 = root(rng);
        // The second root from far off to a hair below or at the first.
        const double r2 = r1 - std::pow(10.0, -12.0 + 15.0 * gap(rng)) * (i % 7 == 0 ? 0.0 : 1.0);
        const double a = -(r1 + r2 + r3), b = r1 * r2 + r2 * r3 + r3 * r1, c = -r1 * r2 * r3;
        const double Q = (a * a - 3.0 * b) * 0.1111111111111111;
        const double R = (2.0 * std::pow(a, 3.0) - 9.0 * a * b) * 0.018518518518518517 + 0.5 * c;
        const double D = R * R - std::pow(Q, 3.0);
        if (!(D < 0.0) || D > -1e-10 * std::max(R * R, std::fabs(std::pow(Q, 3.0)))) continue;
        ++checked;
        ASSERT_TRUE(sameBits(largestCubicRoot(a, b, c), largestOfThreeCosines(a, b, c))) << r1 << " " << r2 << " " << r3;
    }
    EXPECT_GT(checked, 5000);
}

// The iteration's axis and eigenvalue lie well within their slacks of the
// closed form's, over blobs, lines and planes of 8- and 16-bit colours: the
// clustering's decisions rest on that.
TEST(MattingCluster, EstimatedAxisLiesWithinItsSlackOfTheExactOne) {
    std::mt19937 rng(17);
    int estimated = 0;
    auto check = [&](auto c) {
        c.computeMoments();
        auto fast = c, exact = c;
        fast.estimatePrincipalAxis();
        exact.computePrincipalAxis();
        if (fast.exactAxis()) return;
        ++estimated;
        ASSERT_LE(std::fabs(fast.eigenvalue - exact.eigenvalue), fast.eigenvalueSlack / 4.0);
        for (int k = 0; k < 3; ++k) ASSERT_LE(std::fabs(fast.axis[k] - exact.axis[k]), fast.axisSlack[k] / 4.0) << k;
    };
    for (int i = 0; i < 20000; ++i) {
        const int n = 2 + int(rng() % 60), spread = 1 + int(rng() % 80), shape = int(rng() % 3);
        const int most = i % 2 ? 65535 : 255;
        const int scale = most / 255;
        std::uniform_int_distribution<int> centre(0, 255 - 1), step(-spread, spread);
        const int c0 = centre(rng), c1 = centre(rng), c2 = centre(rng);
        Cluster c8;
        Cluster16 c16;
        for (int a = 0; a < n; ++a) {
            // A blob, a line through the grey axis, or a plane.
            const int u = step(rng), v = step(rng), w = step(rng);
            int x[3] = {c0 + u, c1 + (shape == 1 ? u : v), c2 + (shape == 0 ? w : shape == 1 ? u : u + v)};
            for (int& k : x) k = std::clamp(k, 0, 255) * scale + int(rng() % unsigned(scale));
            if (most == 255)
                c8.members.push_back(C8(x[0], x[1], x[2]));
            else
                c16.members.push_back(Cluster16::Colour(x[0], x[1], x[2]));
        }
        if (most == 255)
            check(c8);
        else
            check(c16);
    }
    EXPECT_GT(estimated, 15000);
}

TEST(MattingCluster, StatisticsAndPrincipalAxis) {
    const Cluster c = clusterOf({C8(0, 0, 0), C8(10, 0, 0)});
    EXPECT_EQ(c.sums[0], 10.0);
    EXPECT_EQ(c.moments[0], 100.0);
    EXPECT_NEAR(c.eigenvalue, 50.0, 1e-9);
    EXPECT_GT(c.axis[0] * c.axis[0], 0.0);
    EXPECT_EQ(c.axis[1], 0.0);
    // 16-bit products need 32 bits: formed exactly.
    Cluster16 big;
    big.members = {Cluster16::Colour(65535, 65535, 1), Cluster16::Colour(65535, 0, 65535)};
    big.computeStatistics();
    EXPECT_EQ(big.moments[0], 2.0 * 65535.0 * 65535.0);
    EXPECT_EQ(big.moments[5], 65535.0 * 1 + 65535.0 * 65535.0);
}

TEST(MattingCluster, SplitAtExactlyTheThresholdIsRejected) {
    Cluster c = clusterOf({C8(0, 0, 0), C8(10, 0, 0), C8(0, 0, 0), C8(10, 0, 0)});
    EXPECT_TRUE(c.splitCluster(10.0).members.empty());
    EXPECT_EQ(c.size(), 4u);
    const Cluster n = c.splitCluster(9.99);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(rgb(n.members[0]), rgb(C8(10, 0, 0)));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(rgb(c.members[0]), rgb(C8(0, 0, 0)));
    // The kept part's statistics are reduced, not re-summed, and match its members.
    EXPECT_EQ(c.sums[0], 0.0);
    EXPECT_EQ(c.moments[0], 0.0);
}

// A split's statistics are those of its members, summed afresh, and a
// turned-down split leaves the cluster as it was.
TEST(MattingCluster, SplitStatisticsMatchTheirMembers) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> v(0, 255);
    int accepted = 0, rejected = 0;
    for (double threshold : {1.0, 20.0, 60.0, 400.0})
        for (int n : {2, 3, 17, 300}) {
            Cluster c;
            for (int i = 0; i < n; ++i) c.members.push_back(C8(v(rng), v(rng) / 4, v(rng) / 2));
            c.computeStatistics();
            const Cluster before = c;
            const Cluster split = c.splitCluster(threshold);
            if (split.members.empty()) {
                ++rejected;
                ASSERT_EQ(c.size(), before.size());
                for (int k = 0; k < 6; ++k) EXPECT_EQ(c.moments[k], before.moments[k]);
                for (int k = 0; k < 3; ++k) EXPECT_EQ(c.axis[k], before.axis[k]);
                continue;
            }
            ++accepted;
            Cluster fresh;
            fresh.members = split.members;
            fresh.computeStatistics();
            for (int k = 0; k < 6; ++k) EXPECT_TRUE(sameBits(split.moments[k], fresh.moments[k])) << k;
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(sameBits(split.sums[k], fresh.sums[k])) << k;
                EXPECT_TRUE(sameBits(split.axis[k], fresh.axis[k])) << k;
            }
            EXPECT_TRUE(sameBits(split.eigenvalue, fresh.eigenvalue));
            EXPECT_EQ(split.size() + c.size(), before.size());
        }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

TEST(MattingCluster, IdenticalMembersAndNoFirstComponentNeverSplit) {
    for (Cluster c : {clusterOf({C8(7, 8, 9), C8(7, 8, 9), C8(7, 8, 9)}), clusterOf({C8(5, 0, 0), C8(5, 90, 0)})}) {
        ColourPalette<cbbTypes8> palette{c};
        clusterPalette<cbbTypes8>(palette, 27, 1.0);
        EXPECT_EQ(palette.size(), 1u);
        EXPECT_EQ(palette[0].size(), c.size());
    }
}

TEST(MattingCluster, ClusteringAndRefinementStayWithinTheirBounds) {
    Cluster c;
    unsigned s = 7;
    for (int i = 0; i < 600; ++i) {
        s = s * 1664525u + 1013904223u;
        c.members.push_back(C8((s >> 8) & 255, (s >> 16) & 255, (s >> 24) & 255));
    }
    c.computeStatistics();
    ColourPalette<cbbTypes8> palette{c};
    preparePalette<cbbTypes8>(palette, 5.0);
    EXPECT_GT(palette.size(), 1u);
    EXPECT_LE(palette.size(), 27u);
    size_t total = 0;
    for (const Cluster& k : palette) {
        EXPECT_GE(k.size(), 1u);
        EXPECT_LE(k.size(), 27u);
        total += k.size();
    }
    EXPECT_LE(total, 27u * 27u);
    // One cluster limit: nothing happens.
    ColourPalette<cbbTypes8> single{c};
    clusterPalette<cbbTypes8>(single, 1, 0.0);
    EXPECT_EQ(single.size(), 1u);
}

// The clustering as it reads: every cluster's axis worked out, the one of
// largest eigenvalue split until a split is turned down.
template <class Types>
void clusterWithEveryAxis(ColourPalette<Types>& palette, int limit, double threshold) {
    for (int i = 1; i < limit; ++i) {
        const int k = largestEigenCluster<Types>(palette);
        if (k < 0) return;
        ColourCluster<Types> split = palette[size_t(k)].splitCluster(threshold);
        if (split.members.empty()) return;
        palette.push_back(std::move(split));
    }
}

template <class Types>
void expectSamePalettes(const ColourPalette<Types>& got, const ColourPalette<Types>& want, bool axes) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << i;
        for (size_t a = 0; a < got[i].size(); ++a)
            for (int k = 0; k < 3; ++k) ASSERT_EQ(got[i].members[a][k], want[i].members[a][k]) << i;
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(sameBits(got[i].moments[k], want[i].moments[k])) << i;
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(sameBits(got[i].sums[k], want[i].sums[k])) << i;
        if (!axes) continue;
        EXPECT_TRUE(sameBits(got[i].eigenvalue, want[i].eigenvalue)) << i;
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(sameBits(got[i].axis[k], want[i].axis[k])) << i;
    }
}

// Clusters that can never split get no axis until their eigenvalue could be
// the largest: the palettes come out as with every axis worked out.
TEST(MattingCluster, ClusteringWithoutUnreadAxesMatchesEveryAxis) {
    // A wide cluster splits into a tight one (no split possible at 9, yet
    // eigenvalue 60) and a lone colour; the tight one then outranks a pair
    // that would split, and ends the clustering.
    Cluster wide;
    for (int i = 0; i < 30; ++i) wide.members.push_back(i % 2 ? C8(100, 100, 100) : C8(102, 102, 100));
    wide.members.push_back(C8(250, 250, 250));
    wide.computeStatistics();
    const ColourPalette<cbbTypes8> tight{wide, clusterOf({C8(0, 0, 0), C8(10, 0, 0)})};
    ColourPalette<cbbTypes8> want = tight, got = tight;
    clusterWithEveryAxis<cbbTypes8>(want, 27, 9.0);
    clusterPalette<cbbTypes8>(got, 27, 9.0);
    EXPECT_EQ(want.size(), 2u + 1u);
    expectSamePalettes<cbbTypes8>(got, want, true);

    std::mt19937 rng(29);
    for (int spread : {3, 12, 60, 256})
        for (int n : {2, 5, 16, 64, 700})
            for (double threshold : {2.5, 5.0, 9.0, 40.0}) {
                std::uniform_int_distribution<int> v(0, spread - 1), centre(0, 255 - spread + 1);
                Cluster c;
                // A few blobs, so that parts come out both tight and wide.
                C8 base(centre(rng), centre(rng), centre(rng));
                for (int i = 0; i < n; ++i) {
                    if (i % 7 == 0) base = C8(centre(rng), centre(rng), centre(rng));
                    c.members.push_back(C8(base[0] + v(rng) / 4, base[1] + v(rng) / 4, base[2] + v(rng) / 4));
                }
                c.computeStatistics();
                want = ColourPalette<cbbTypes8>{c};
                got = want;
                clusterWithEveryAxis<cbbTypes8>(want, 27, threshold);
                clusterPalette<cbbTypes8>(got, 27, threshold);
                expectSamePalettes<cbbTypes8>(got, want, true);
                // Preparing: the clustering, then each cluster refined.
                want = ColourPalette<cbbTypes8>{c};
                got = want;
                clusterWithEveryAxis<cbbTypes8>(want, 27, threshold);
                for (Cluster& k : want) {
                    // Refinement, as it reads, with every axis.
                    if (k.size() <= 1) continue;
                    ColourPalette<cbbTypes8> temp{clusterOf({})};
                    temp[0].members = k.members;
                    temp[0].computeStatistics();
                    clusterWithEveryAxis<cbbTypes8>(temp, 27, threshold * 0.5);
                    k.members.clear();
                    for (const Cluster& t : temp) {
                        const RealColour m = t.clusterMean();
                        k.members.push_back(C8(int(m.c[0]), int(m.c[1]), int(m.c[2])));
                    }
                    k.computeMoments();
                }
                preparePalette<cbbTypes8>(got, threshold);
                expectSamePalettes<cbbTypes8>(got, want, false);
            }
}

TEST(MattingCluster, RefineClusterKeepsTruncatedSubclusterMeans) {
    Cluster one = clusterOf({C8(3, 4, 5)});
    one.refineCluster(27, 1.0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(rgb(one.members[0]), rgb(C8(3, 4, 5)));
    // Two tight groups far apart: their truncated means, each once.
    Cluster two = clusterOf({C8(10, 0, 0), C8(11, 0, 0), C8(11, 0, 0), C8(200, 0, 0), C8(201, 0, 0)});
    two.refineCluster(27, 50.0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(rgb(two.members[0]), rgb(C8(10, 0, 0)));  // 32 / 3 truncated
    EXPECT_EQ(rgb(two.members[1]), rgb(C8(200, 0, 0)));
    EXPECT_EQ(two.sums[0], 210.0);
}

TEST(MattingCluster, RepresentativeAndAffinity) {
    // Equal distances to the mean: the first member wins.
    EXPECT_EQ(rgb(clusterOf({C8(0, 0, 0), C8(10, 0, 0)}).representativeColour()), rgb(C8(0, 0, 0)));
    EXPECT_EQ(rgb(clusterOf({C8(0, 0, 0), C8(4, 0, 0), C8(12, 0, 0)}).representativeColour()), rgb(C8(4, 0, 0)));
    const RealColour far{{100, 50, 20}};
    EXPECT_EQ(clusterOf({C8(1, 2, 3)}).clusterAffinity(far), 0.0);
    EXPECT_EQ(clusterOf({C8(0, 0, 0), C8(5, 5, 5), C8(10, 10, 10)}).clusterAffinity(far), 0.0);  // on one line
    Cluster full = clusterOf({C8(0, 0, 0), C8(10, 0, 0), C8(0, 10, 0), C8(0, 0, 10), C8(10, 10, 10)});
    const RealColour mean = full.clusterMean();
    EXPECT_NEAR(full.clusterAffinity(mean), 0.0, 1e-12);
    EXPECT_LT(full.clusterAffinity(far), full.clusterAffinity(RealColour{{5, 5, 5}}));
    full.freeze();
    for (size_t i = 0; i < full.size(); ++i) {
        const C8& x = full.members[i];
        EXPECT_DOUBLE_EQ(full.memberAffinity(i), full.clusterAffinity(RealColour{{double(x[0]), double(x[1]),
                                                                                  double(x[2])}}));
    }
    EXPECT_EQ(rgb(full.representative()), rgb(full.representativeColour()));
}

TEST(MattingCluster, PairFitScore) {
    const RealColour F{{10, 0, 0}}, B{{0, 0, 0}};
    struct Row {
        RealColour X;
        float score, alpha;
    };
    for (const Row& r : {Row{{{5, 3, 0}}, -3.0f, 0.5f}, Row{{{14, 3, 0}}, -5.0f, 1.0f}, Row{{{-4, 0, 3}}, -5.0f, 0.0f},
                         Row{{{10, 0, 0}}, 0.0f, 1.0f}}) {
        const PairFit fit = pairFitScore(F, B, r.X);
        EXPECT_FLOAT_EQ(fit.score, r.score);
        EXPECT_FLOAT_EQ(fit.alpha, r.alpha);
        EXPECT_EQ(pairFitScoreOnly(F, B, r.X), fit.score);
        EXPECT_NEAR(fit.composite.c[0], 10.0 * r.alpha, 1e-6);
    }
    // F equal to B: no number, so the pair never wins a comparison.
    EXPECT_TRUE(std::isnan(pairFitScore(B, B, RealColour{{1, 2, 3}}).score));
    EXPECT_TRUE(std::isnan(pairFitScoreOnly(B, B, RealColour{{1, 2, 3}})));
}

}  // namespace

}  // namespace matting_cluster_test
