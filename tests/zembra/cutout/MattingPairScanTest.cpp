// The fast best-pair scan of the per-pixel estimate against the plain scan
// of every pair: the same pair and the same score, bit for bit, on random
// palettes full of ties, repeated colours and F = B pairs.
#include "cutout/MattingTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace matting_pair_scan_test {

using namespace ostrel::matting;

namespace {

struct Lcg {
    unsigned s;
    unsigned next(unsigned n) {
        s = s * 1103515245u + 12345u;
        return (s >> 8) % n;
    }
};

template <class Types>
ColourPalette<Types> randomPalette(Lcg& g, unsigned range, unsigned offset) {
    typedef typename ColourCluster<Types>::Colour C;
    typedef typename Types::Component V;
    ColourPalette<Types> p(1 + g.next(27));
    for (ColourCluster<Types>& c : p) {
        const unsigned n = 1 + g.next(27);
        for (unsigned k = 0; k < n; ++k)
            c.members.push_back(C(V(offset + g.next(range)), V(offset + g.next(range)), V(offset + g.next(range))));
        c.computeStatistics();
        c.freeze();
    }
    return p;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class Types>
void compareScans(unsigned range, unsigned offset, unsigned seed) {
    Lcg g{seed};
    for (int round = 0; round < 400; ++round) {
        const ColourPalette<Types> fg = randomPalette<Types>(g, range, offset);
        const ColourPalette<Types> bg = randomPalette<Types>(g, range, offset);
        for (int k = 0; k < 5; ++k) {
            const RealColour X{{double(offset + g.next(range + 2)), double(offset + g.next(range + 2)),
                                double(offset + g.next(range + 2))}};
            const ColourPair fast = bestColourPair<Types>(fg, bg, X), plain = bestColourPairPlain<Types>(fg, bg, X);
            ASSERT_EQ(fast.recorded, plain.recorded) << range << " round " << round;
            ASSERT_TRUE(sameBits(fast.score, plain.score)) << fast.score << " vs " << plain.score << ", range " << range;
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(fast.F.c[c], plain.F.c[c]) << range << " round " << round;
                ASSERT_EQ(fast.B.c[c], plain.B.c[c]) << range << " round " << round;
            }
        }
    }
}

TEST(MattingPairScan, FastScanGivesThePlainScansPairAndScore) {
    struct Row {
        unsigned range, offset;
    };
    // Tiny ranges: ties and F = B everywhere; wide ranges: the general case.
    for (const Row& r : {Row{2, 0}, Row{4, 10}, Row{12, 100}, Row{256, 0}}) compareScans<cbbTypes8>(r.range, r.offset, 7 + r.range);
    for (const Row& r : {Row{3, 65532}, Row{40, 30000}, Row{65536, 0}}) compareScans<cbbTypes16>(r.range, r.offset, 11 + r.range);
}

// A colour that is no whole number takes the plain scan, with its result.
TEST(MattingPairScan, FractionalColourStillMatchesThePlainScan) {
    Lcg g{99};
    const ColourPalette<cbbTypes8> fg = randomPalette<cbbTypes8>(g, 256, 0), bg = randomPalette<cbbTypes8>(g, 256, 0);
    const RealColour X{{10.25, 100.5, 3.75}};
    const ColourPair fast = bestColourPair<cbbTypes8>(fg, bg, X), plain = bestColourPairPlain<cbbTypes8>(fg, bg, X);
    EXPECT_TRUE(sameBits(fast.score, plain.score));
    EXPECT_EQ(fast.F.c[0], plain.F.c[0]);
    EXPECT_EQ(fast.B.c[2], plain.B.c[2]);
}

}  // namespace

namespace {

// With a floor the scan answers only when the best total lies above it, and
// then with the plain scan's pair; the per-pixel estimate passes its best
// score so far, so a later level that cannot beat it costs less.
TEST(MattingPairScan, FloorKeepsThePlainPairAboveItAndNothingBelow) {
    Lcg g{5};
    int above = 0, below = 0;
    for (int round = 0; round < 300; ++round) {
        const unsigned range = round % 2 ? 256 : 6;
        const ColourPalette<cbbTypes8> fg = randomPalette<cbbTypes8>(g, range, 0);
        const ColourPalette<cbbTypes8> bg = randomPalette<cbbTypes8>(g, range, 0);
        const RealColour X{{double(g.next(range)), double(g.next(range)), double(g.next(range))}};
        const ColourPair plain = bestColourPairPlain<cbbTypes8>(fg, bg, X);
        if (!plain.recorded) continue;
        // Just below, exactly at and above the plain total.
        const float floors[3] = {std::nextafter(plain.score, -1e30f), plain.score,
                                 std::nextafter(plain.score, 1e30f)};
        for (int k = 0; k < 3; ++k) {
            const ColourPair fast = bestColourPairAbove<cbbTypes8>(fg, bg, X, floors[k]);
            if (k == 0) {
                ++above;
                ASSERT_TRUE(fast.recorded) << round;
                ASSERT_TRUE(sameBits(fast.score, plain.score)) << round;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(fast.F.c[c], plain.F.c[c]) << round;
                    ASSERT_EQ(fast.B.c[c], plain.B.c[c]) << round;
                }
            } else {
                ++below;
                ASSERT_FALSE(fast.recorded) << round;
                ASSERT_EQ(fast.score, -3.4028235e38f) << round;
            }
        }
    }
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 200);
}

}  // namespace


namespace {

// The float scans of the AVX-512 build give what the plain vector build
// gives: side lengths around the vector widths (4, 8 and 16 lanes; odd and
// even counts of short rows), colours close enough for ties and F = B.
struct SideRow {
    int nf, nb;
    unsigned range;
};
const SideRow kSideRows[] = {{1, 1, 4},   {3, 7, 3},    {5, 8, 256},  {9, 9, 6},  {27, 15, 256}, {12, 16, 2},
                             {4, 17, 40}, {27, 27, 5},  {32, 32, 256}, {20, 31, 12}, {2, 0, 256}, {5, 3, 4},
                             {6, 4, 256}, {7, 2, 3},    {4, 4, 256},  {27, 1, 6}, {27, 17, 5}, {31, 20, 256},
                             {12, 20, 3}, {16, 17, 40}, {25, 24, 2}, {20, 6, 256}, {24, 17, 4}, {17, 3, 2}};

void randomSide(Lcg& g, int n, unsigned range, ScanSide<float>& s) {
    for (int i = 0; i < n; ++i)
        s.add(std::vector<double>{double(g.next(range)), double(g.next(range)), double(g.next(range))});
    s.finishColours();
}

RealColour randomColour(Lcg& g, unsigned range) {
    return RealColour{{double(g.next(range + 2)), double(g.next(range + 2)), double(g.next(range + 2))}};
}

// Pair for pair and in order.
TEST(MattingPairScan, Avx512CandidatesAreThoseOfThePlainVectors) {
    const PairScanKernels* const wide = avx512PairScan();
    if (!wide) GTEST_SKIP() << "no AVX-512 on this machine";
    const PairScanKernels& plain = plainPairScan();
    Lcg g{17};
    int nonEmpty = 0;
    for (const SideRow& r : kSideRows)
        for (int round = 0; round < 200; ++round) {
            ScanSide<float> f, b;
            randomSide(g, r.nf, r.range, f);
            randomSide(g, r.nb, r.range, b);
            // Each path with the table its own fill makes.
            PairTable<float> wideTable, plainTable, chosenTable;
            wide->fillTable(f, b, wideTable);
            plain.fillTable(f, b, plainTable);
            fillPairTable(f, b, chosenTable);
            const RealColour X = randomColour(g, r.range);
            setPixel(f, X);
            setPixel(b, X);
            std::uint16_t plainPairs[kPairRoom], widePairs[kPairRoom], chosenPairs[kPairRoom];
            const int n = plain.candidates(f, b, plainTable, plainPairs);
            ASSERT_EQ(wide->candidates(f, b, wideTable, widePairs), n) << r.nf << "x" << r.nb << " round " << round;
            ASSERT_EQ(closestPairCandidates(f, b, chosenTable, chosenPairs), n);
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(widePairs[k], plainPairs[k]) << r.nf << "x" << r.nb << " round " << round;
                ASSERT_EQ(chosenPairs[k], plainPairs[k]);
            }
            nonEmpty += n > 0;
        }
    EXPECT_GT(nonEmpty, 1500);
}

// Sides holding their colours alone, with not a number in every other
// place: what the member scan is given.
void rawSide(const ScanSide<float>& s, ScanSide<float>& raw) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < kMaxScan; ++k) {
        raw.c[0][k] = raw.c[1][k] = raw.c[2][k] = nan;
        raw.cc[k] = raw.cx[k] = raw.far[k] = nan;
    }
    raw.n = 0;
    for (int k = 0; k < s.n; ++k) raw.add(std::vector<float>{s.c[0][k], s.c[1][k], s.c[2][k]});
}

// The same pair and total from any starting total, with affinities of
// either sign. Each path is given the sides as the estimate gives them:
// their colours alone.
TEST(MattingPairScan, Avx512MemberPairIsThatOfThePlainVectors) {
    const PairScanKernels* const wide = avx512PairScan();
    if (!wide) GTEST_SKIP() << "no AVX-512 on this machine";
    const PairScanKernels& plain = plainPairScan();
    Lcg g{23};
    int found = 0;
    for (const SideRow& r : kSideRows)
        for (int round = 0; round < 200; ++round) {
            ScanSide<float> x, y;
            randomSide(g, r.nf, r.range, x);
            randomSide(g, r.nb, r.range, y);
            double ax[kMaxScan], ay[kMaxScan];
            double topY = -std::numeric_limits<double>::infinity();
            for (int a = 0; a < x.n; ++a) ax[a] = round % 3 ? -double(g.next(1000)) / 64.0 : 0.0;
            for (int b = 0; b < y.n; ++b) {
                ay[b] = round % 3 ? double(g.next(1000)) / 256.0 - 1.0 : 0.0;
                topY = std::max(topY, ay[b]);
            }
            const RealColour X = randomColour(g, r.range);
            ScanSide<float> rawX, rawY;
            rawSide(x, rawX);
            rawSide(y, rawY);
            // From nothing, and from a floor near the totals.
            const float starts[] = {-3.4028235e38f, -float(g.next(r.range)), -float(g.next(8)) / 4.0f};
            for (float start : starts) {
                float plainTotal = start, wideTotal = start, chosenTotal = start;
                int pa = -1, pb = -1, wa = -1, wb = -1, ca = -1, cb = -1;
                ScanSide<float> px = rawX, py = rawY, wx = rawX, wy = rawY, cx = rawX, cy = rawY;
                const bool p = plain.memberPair(px, ax, py, ay, topY, X, plainTotal, pa, pb);
                ASSERT_EQ(wide->memberPair(wx, ax, wy, ay, topY, X, wideTotal, wa, wb), p)
                    << r.nf << "x" << r.nb << " round " << round;
                ASSERT_EQ(bestMemberPair(cx, ax, cy, ay, topY, X, chosenTotal, ca, cb), p);
                ASSERT_TRUE(sameBits(wideTotal, plainTotal) && sameBits(chosenTotal, plainTotal))
                    << wideTotal << " vs " << plainTotal;
                ASSERT_TRUE(wa == pa && wb == pb && ca == pa && cb == pb) << r.nf << "x" << r.nb << " round " << round;
                found += p;
            }
        }
    EXPECT_GT(found, 2000);
}

}  // namespace

}  // namespace matting_pair_scan_test
