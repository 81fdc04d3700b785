// The matting stage called directly: what it leaves alone and how it
// treats 15-bit inputs beyond their range.
#include <gtest/gtest.h>

#include "cutout/Matte.h"
#include "cutout/MattingTesting.h"
#include "MattingSwitches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace matting_stage_test {

using namespace ostrel::matting;
using ostrel::utility::Colour;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
using masktest::FrugalMatting;
using masktest::MixedEverywhere;

namespace {

typedef Colour<unsigned short> P16;

// Mattes the whole of `input` at factor 1 on `threads` threads, with even
// choices.
template <class D>
int matteWhole(const blitz::Array<typename D::Pixel, 2>& input, blitz::Array<unsigned char, 2>& status,
               blitz::Array<typename D::Pixel, 2>& output, int threads = 4) {
    MaskRegion patch;
    patch.choices = true;
    patch.choices1 = patch.choices2 = 0.5f;
    return computeMatte<D>(input, status, output, PixelBox(0, 0, input.rows() - 1, input.cols() - 1), Float2(1, 1),
                           patch, threads, ProgressRange());
}

// A strip of 8 by 48 pixels: keep in columns 0-15, drop from column 32,
// the band between them of status `band`; colour(i, j, status) gives the
// pixels. Matted at factor 1 on 4 threads, with even choices.
struct FurStrip {
    static constexpr int height = 8, width = 48;
    blitz::Array<Colour<unsigned char>, 2> input{height, width}, output{height, width};
    blitz::Array<unsigned char, 2> status{height, width};
    template <class Colours>
    FurStrip(int band, Colours colour) {
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j) {
                const int side = j < 16 ? int(ZE_KEEP) : j >= 32 ? int(ZE_DROP) : band;
                input(i, j) = colour(i, j, side);
                status(i, j) = (unsigned char)(128 | side);
            }
    }
    int matte() { return matteWhole<Depth8>(input, status, output); }
    // check(pixel, where) over the band's middle, away from both painted
    // sides; `where` names the pixel after `label`.
    template <class Check>
    void eachMiddlePixel(const std::string& label, Check check) const {
        for (int i = 0; i < height; ++i)
            for (int j = 20; j < 28; ++j)
                check(output(i, j), label + " at " + std::to_string(i) + "," + std::to_string(j));
    }
};

// Every channel of `got` is `want`'s.
void expectSamePixel(const Colour<unsigned char>& got, const Colour<unsigned char>& want, const std::string& at) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(got[c], want[c]) << at << " channel " << c;
}

// `input` matted over the plain result `before` on 1 and on 8 threads
// gives `output` to the byte.
template <class D>
void expectSameOnOneAndEightThreads(const blitz::Array<typename D::Pixel, 2>& input,
                                    blitz::Array<unsigned char, 2>& status,
                                    const blitz::Array<typename D::Pixel, 2>& before,
                                    const blitz::Array<typename D::Pixel, 2>& output) {
    for (const int threads : {1, 8}) {
        blitz::Array<typename D::Pixel, 2> again(before.copy());
        ASSERT_EQ(matteWhole<D>(input, status, again, threads), 0);
        int differ = 0;
        for (int r = 0; r < input.rows(); ++r)
            for (int c = 0; c < input.cols(); ++c)
                for (int k = 0; k < 4; ++k) differ += again(r, c)[k] != output(r, c)[k];
        EXPECT_EQ(differ, 0) << threads << " threads";
    }
}

// The same over a plain result of one colour, `plain`.
void expectSameOnOneAndEightThreads(const blitz::Array<Colour<unsigned char>, 2>& input,
                                    blitz::Array<unsigned char, 2>& status, const Colour<unsigned char>& plain,
                                    const blitz::Array<Colour<unsigned char>, 2>& output) {
    blitz::Array<Colour<unsigned char>, 2> before(input.shape());
    before = plain;
    expectSameOnOneAndEightThreads<Depth8>(input, status, before, output);
}

// A 256 x 256 haze of one colour, unpainted but for single samples in
// each 128 x 128 block.
struct UnpaintedHaze {
    static constexpr int size = 256;
    blitz::Array<Colour<unsigned char>, 2> input{size, size}, output{size, size};
    blitz::Array<unsigned char, 2> status{size, size};
    explicit UnpaintedHaze(const Colour<unsigned char>& haze) {
        input = haze;
        status = 128;
    }
    // At (row, column) of every block, a sample painted `side` of the
    // colour colourAt(the block's left column) gives.
    template <class ColourAt>
    void samples(int row, int column, int side, ColourAt colourAt) {
        for (int r = 0; r < size; r += 128)
            for (int c = 0; c < size; c += 128) {
                input(r + row, c + column) = colourAt(c);
                status(r + row, c + column) = (unsigned char)(128 | side);
            }
    }
    // Mattes the haze over the plain result `plain`.
    int matte(const Colour<unsigned char>& plain) {
        output = plain;
        return matteWhole<Depth8>(input, status, output);
    }
};

struct Stage {
    blitz::Array<P16, 2> input{8, 8}, output{8, 8};
    blitz::Array<unsigned char, 2> status{8, 8};
    MaskRegion patch;
    Stage(unsigned short red) {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const bool left = j<3, right = j> 4;
                input(i, j) = left    ? P16(red, 1000, 1000, 32768)
                              : right ? P16(1000, 1000, 30000, 32768)
                                      : P16(16000, 1000, 15000, 32768);
                status(i, j) = (unsigned char)(128 | (left ? 2 : right ? 4 : 8));
            }
        output = P16(5, 5, 5, 5);
        patch.choices = true;
        patch.choices1 = patch.choices2 = 0.5f;
    }
    int run() {
        return computeMatte<Depth15>(input, status, output, PixelBox(0, 0, 7, 7), Float2(1, 1), patch, 4, ProgressRange());
    }
};

TEST(MattingStage, FifteenBitValuesBeyondTheRangeAreClamped) {
    for (unsigned short red : {30000, 40000, 65535}) {
        Stage s(red);
        ASSERT_EQ(s.run(), 0);
        for (int i = 0; i < 8; ++i)
            for (int j = 3; j <= 7; ++j)
                for (int c = 0; c < 4; ++c) EXPECT_LE(s.output(i, j)[c], 32768) << red << " " << i << "," << j;
        // The blend band is half see-through.
        EXPECT_GT(s.output(3, 3)[3], 0);
        EXPECT_LT(s.output(3, 3)[3], 32768);
    }
}

TEST(MattingStage, NothingPendingLeavesOutputAndStatuses) {
    for (unsigned char extra : {0, 64}) {
        Stage s(30000);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                s.status(i, j) = (unsigned char)((s.status(i, j) & 63) | extra | (extra ? 128 : 0));
        const blitz::Array<unsigned char, 2> before = s.status.copy();
        EXPECT_EQ(s.run(), 0);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                EXPECT_EQ(s.output(i, j)[3], 5);
                EXPECT_EQ(s.status(i, j), before(i, j));
            }
    }
}

TEST(MattingStage, RegionWithoutDropSamplesIsLeftToThePlainPass) {
    Stage s(30000);
    for (int i = 0; i < 8; ++i)
        for (int j = 5; j < 8; ++j) s.status(i, j) = 8;  // the drop side outside the region
    EXPECT_EQ(s.run(), 0);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(s.output(i, j)[3], 5);                      // nothing written
            EXPECT_EQ(s.status(i, j) & 128, 0) << i << "," << j;  // not pending any more
        }
}

// Dark fur matches a strip between Keep and Drop, and the drop side holds
// a shade within 21 units of it. The keep side mixes the fur with an
// orange body in every cell: samples that disagree that much are no
// evidence for opacity, so neither as Blend nor unpainted does the strip
// become more opaque than the plain result (nearly transparent here).
TEST(MattingStage, AStripBesideADropShadeGainsNoOpacityFromKeepSamplesThatDisagree) {
    const MixedEverywhere everywhere;
    typedef Colour<unsigned char> P8;
    const int rows = 16, cols = 96;
    const P8 fur(30, 40, 30, 255), body(150, 100, 50, 255), green(60, 160, 60, 255), shade(42, 52, 42, 255);
    for (const unsigned char strip : {ZE_UNASSIGNED, ZE_BLEND}) {
        blitz::Array<P8, 2> input(rows, cols), output(rows, cols);
        blitz::Array<unsigned char, 2> status(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const bool keep = j < 44, inStrip = j >= 44 && j < 52;
                input(i, j) = keep ? ((i + j) % 2 ? fur : body) : inStrip ? fur : (i + j) % 2 ? shade : green;
                status(i, j) =
                    (unsigned char)(128 | (keep ? ZeStatus(ZE_KEEP) : inStrip ? strip : ZeStatus(ZE_DROP)));
            }
        output = P8(1, 2, 3, 4);
        ASSERT_EQ(matteWhole<Depth8>(input, status, output), 0);
        // The strip's half beside the keep side, where the keep cell is as
        // near as the drop cell.
        int most = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 44; j < 48; ++j) most = std::max(most, int(output(i, j)[3]));
        EXPECT_LT(most, 64) << int(strip);
    }
}

// Unpainted pixels inside the patch whose drop samples lie hundreds of
// pixels off, farther than the keep samples, are matted like those near the
// drop samples: handing them to the plain pass cost more on painted
// projects than it saved. At factor 2 the same holds for the statuses' own
// pixels.
TEST(MattingStage, UnpaintedPixelsFarFromEveryDropSampleAreMattedToo) {
    typedef Colour<unsigned char> P8;
    for (int k : {1, 2}) {
        const int rows = 8, cols = 720 / k;
        blitz::Array<P8, 2> input(rows * k, cols * k), output(rows * k, cols * k);
        blitz::Array<unsigned char, 2> status(rows, cols);
        for (int i = 0; i < rows * k; ++i)
            for (int j = 0; j < cols * k; ++j)
                input(i, j) = j < 16 ? P8(150, 100, 50, 255) : j >= 640 ? P8(40, 140, 60, 255)
                                                             : P8(60 + j % 7, 120, 70, 255);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const int x = j * k;
                status(i, j) = (unsigned char)(128 | (x < 16 ? ZE_KEEP : x >= 640 ? ZE_DROP : ZE_UNASSIGNED));
            }
        // An opaque plain result: the hair's, more transparent, replaces it.
        output = P8(5, 5, 5, 255);
        MaskRegion patch;
        patch.choices = true;
        patch.choices1 = patch.choices2 = 0.5f;
        ASSERT_EQ(computeMatte<Depth8>(input, status, output, PixelBox(0, 0, rows - 1, cols - 1),
                                       Float2(float(k), float(k)), patch, 4, ProgressRange()),
                  0);
        // 340 to 600 pixels from the drop side, and beside it
        for (int x : {40, 120, 300, 600, 630}) {
            EXPECT_NE(output(3 * k, x)[3], 255) << k << " " << x;
            EXPECT_NE(status(3, x / k) & ZE_MASK_PENDING, 0) << k << " " << x;
        }
    }
}

// A dark speck of a bright background inside the blend band: its own
// estimate (brown over the dark drop colour) explains it exactly, while the
// 3x3 medians hand it the bright background of its neighbours, against
// which it would look like opaque foreground. It must stay see-through.
TEST(MattingStage, BackgroundSpeckKeepsItsOwnFittingPair) {
    typedef Colour<unsigned char> P8;
    const int n = 12;
    blitz::Array<P8, 2> input(n, n), output(n, n);
    blitz::Array<unsigned char, 2> status(n, n);
    const P8 brown(150, 100, 50, 255), dark(20, 60, 20, 255), bright(200, 230, 200, 255);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool keep = j < 3, speck = i % 3 == 1 && j % 3 == 1;
            input(i, j) = keep ? brown : speck ? dark : bright;
            status(i, j) = (unsigned char)(128 | (keep ? 2 : j >= 6 ? 4 : 8));
        }
    // An opaque plain result: it holds no pair, and the hair's replaces it.
    output = P8(5, 5, 5, 255);
    ASSERT_EQ(matteWhole<Depth8>(input, status, output), 0);
    for (int i : {1, 4, 7, 10}) {
        EXPECT_EQ(output(i, 4)[3], 0) << i;  // the dark specks of the band
        EXPECT_EQ(output(i, 3)[3], 0) << i;  // and the bright background beside them
    }
}

// Dark fur far off matches the dark background of a band, while the drop
// samples beside the band hold that background within a few units. `band`
// is the band's colour in 8-bit units, `painted` its status (Blend or
// unpainted).
template <class D>
void darkBandOverNearDrop(const int band[3], unsigned char painted, int& least, int& most) {
    typedef typename D::Pixel P;
    const int rows = 16, cols = 96, top = int(D::Max);
    auto colour = [=](int r, int g, int b) { return P(r * top / 255, g * top / 255, b * top / 255, top); };
    const P fur = colour(30, 40, 30), body = colour(150, 100, 50), green = colour(60, 160, 60),
            shade = colour(42, 52, 42), bandColour = colour(band[0], band[1], band[2]);
    blitz::Array<P, 2> input(rows, cols), output(rows, cols);
    blitz::Array<unsigned char, 2> status(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const bool keep = j < 8, inBand = j >= 76 && j < 84;
            input(i, j) = keep ? ((i + j) % 2 ? fur : body) : inBand ? bandColour : (i + j) % 2 ? shade : green;
            status(i, j) = (unsigned char)(128 | (keep ? 2 : inBand ? painted : 4));
        }
    output = P(1, 2, 3, 4);
    ASSERT_EQ(matteWhole<D>(input, status, output), 0);
    least = top;
    most = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 76; j < 84; ++j) {
            least = std::min(least, int(output(i, j)[3]));
            most = std::max(most, int(output(i, j)[3]));
        }
}

// The fur's own colour is not made opaque, painted Blend or not: the keep
// samples mix the fur with an orange body, and samples that disagree that
// much are no evidence for opacity. A colour on the short way from the fur
// to the drop shade, nearer the shade, stays mostly see-through either
// way: the pair is too short to be believed.
TEST(MattingStage, FarKeepColourDoesNotMakeNearBackgroundOpaque) {
    const struct {
        int band[3];
        unsigned char painted;
        int below, atLeast;  // of 255
    } cases[] = {
        {{30, 40, 30}, ZE_UNASSIGNED, 128, 0},
        {{30, 40, 30}, ZE_BLEND, 128, 0},
        {{37, 47, 37}, ZE_UNASSIGNED, 64, 0},
        {{37, 47, 37}, ZE_BLEND, 64, 0},
    };
    for (const auto& c : cases) {
        int least8 = -1, most8 = -1, least16 = -1, most16 = -1;
        darkBandOverNearDrop<Depth8>(c.band, c.painted, least8, most8);
        darkBandOverNearDrop<Depth16>(c.band, c.painted, least16, most16);
        const std::string at = std::to_string(c.band[0]) + " status " + std::to_string(int(c.painted));
        EXPECT_LT(most8, c.below) << at;
        EXPECT_LT(most16, c.below * 257) << at;
        EXPECT_GE(least8, c.atLeast) << at;
        EXPECT_GE(least16, c.atLeast * 257) << at;
    }
}

}  // namespace

// A textured scene at output size `rows` x `cols` and statuses at 1/k of
// it: keep disks with ragged rims, a blend ring around each and drop
// elsewhere. At factors above 1 the keep pixels at the rims take their
// backgrounds through chains of neighbours, across row bands too. With
// `gaps` the ring has gaps where keep meets drop, and a keep pixel there
// takes the background of a drop neighbour.
template <class D>
uint64_t matteHash(int rows, int cols, int k, int threads, bool gaps = false) {
    typedef typename D::Pixel P;
    const int sr = rows / k, sc = cols / k;
    blitz::Array<P, 2> input(rows, cols), output(rows, cols);
    blitz::Array<unsigned char, 2> status(sr, sc);
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const int top = int(D::Max);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int noise = int(next() % 41) - 20;
            const bool warm = (i / 7 + j / 5) % 3 == 0;
            auto ch = [&](int v) { return std::min(std::max(v * top / 255 + noise * top / 255, 0), top); };
            input(i, j) = warm ? P(ch(180), ch(120), ch(60), top) : P(ch(40), ch(90 + (j % 9) * 10), ch(200), top);
        }
    const int centres[3][3] = {{sr / 4, sc / 3, sr / 5}, {sr / 2, 2 * sc / 3, sr / 4}, {3 * sr / 4, sc / 4, sr / 6}};
    for (int i = 0; i < sr; ++i)
        for (int j = 0; j < sc; ++j) {
            float d = 1e9f;
            for (const int* c : centres) {
                const float dy = float(i - c[0]), dx = float(j - c[1]);
                d = std::min(d, std::sqrt(dy * dy + dx * dx) - float(c[2]));
            }
            d += float(int(next() % 5) - 2);
            const bool ring = d < 4.0f && !(gaps && j % 16 < 6);
            status(i, j) = (unsigned char)(128 | (d < 0.0f ? 2 : ring ? 8 : 4));
        }
    output = P(1, 2, 3, 4);
    MaskRegion patch;
    patch.choices = true;
    patch.choices1 = 0.4f;
    patch.choices2 = 0.6f;
    EXPECT_EQ(computeMatte<D>(input, status, output, PixelBox(0, 0, sr - 1, sc - 1), Float2(float(k), float(k)), patch,
                              threads, ProgressRange()),
              0);
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            for (int c = 0; c < 4; ++c) h = (h ^ uint64_t(output(i, j)[c])) * 1099511628211ull;
    return h;
}

// The cut-outs of the scenes as the stage made them when it held whole
// arrays of estimates and copied the background array for the keep edge,
// whether it builds its pyramids side by side or one after the other.
// Red fur over blue background, a blend band of one colour between them,
// and the plain pass's result already in the output. The hair takes
// opacity away where its pair says so and the band's colour lies off the
// fur's (a bluish band over an opaque plain result), not from a band of
// one of the fur's own colours. It adds opacity only where its pair
// explains the colour, the colour looks like the fur and the fur's
// samples agree: to a reddish band, not to a green one (off every pair),
// a purple one (on the pair, but nearer the drop colours), nor to the
// reddish one when the fur's samples hold a green as well. A careless
// drop stroke that put a band of nearly the fur's red among the drop
// samples lets it take opacity away from an opaque plain result, which
// shows no pair, but hardly from a mostly opaque one whose own pair, red
// to blue, is far longer; nor, against that strong contrast, from a half
// opaque grey purple whose drop stroke gives a pair half as long as the
// plain one. Where the plain result stays, it stays to the byte.
TEST(MattingStage, TheHairReplacesThePlainResultOnlyAsFarAsItsEvidenceGoes) {
    const MixedEverywhere everywhere;
    typedef Colour<unsigned char> P8;
    enum Expect { MoreOpaque, LessOpaque, PlainKept, NearPlain };
    const P8 red(200, 40, 40, 255), darkRed(180, 40, 40, 255), blue(40, 40, 200, 255), darkBlue(40, 40, 180, 255);
    const P8 green(40, 200, 40, 255), purple(120, 40, 120, 255), nearRed(176, 45, 64, 255);
    const P8 greyPurple(120, 50, 120, 255);
    // The plain pass's result with no pair to show, and its results for the
    // near red, 15 % of the way from red to blue (the colour less 15 % of
    // blue minus red, 85 % opaque), and for the grey purple half-way.
    const P8 opaque(9, 8, 7, 255), clear(9, 8, 7, 0), nearRedPlain(200, 45, 40, 217), halfRed(200, 50, 40, 127);
    const struct {
        P8 band;
        P8 plain;
        P8 otherFur;   // the keep side alternates red with this
        P8 otherDrop;  // and the drop side blue with this
        Expect expect;
    } rows[] = {
        {P8(152, 40, 88, 255), clear, darkRed, darkBlue, MoreOpaque},
        {P8(40, 200, 40, 255), clear, darkRed, darkBlue, PlainKept},
        {P8(100, 40, 140, 255), clear, darkRed, darkBlue, PlainKept},
        {P8(88, 40, 152, 255), opaque, darkRed, darkBlue, LessOpaque},
        {P8(152, 40, 88, 255), clear, green, darkBlue, PlainKept},
        {purple, opaque, purple, darkBlue, PlainKept},
        {nearRed, opaque, red, nearRed, LessOpaque},
        {nearRed, nearRedPlain, red, nearRed, NearPlain},
        {greyPurple, halfRed, red, greyPurple, NearPlain},
    };
    for (const auto& row : rows) {
        FurStrip strip(ZE_BLEND, [&](int i, int j, int side) {
            const bool odd = (i + j) % 2 != 0;
            return side == ZE_KEEP   ? (odd ? red : row.otherFur)
                   : side == ZE_DROP ? (odd ? blue : row.otherDrop)
                                     : row.band;
        });
        const P8 plain = row.plain;
        strip.output = plain;
        ASSERT_EQ(strip.matte(), 0);
        const std::string label = std::to_string(int(row.band[0])) + " fur " + std::to_string(int(row.otherFur[1])) +
                                  " drop " + std::to_string(int(row.otherDrop[0])) + " plain " +
                                  std::to_string(int(row.plain[3]));
        strip.eachMiddlePixel(label, [&](const P8& o, const std::string& at) {
            if (row.expect == MoreOpaque) {
                EXPECT_GT(o[3], 64) << at;
            } else if (row.expect == LessOpaque) {
                EXPECT_LT(o[3], 192) << at;
            } else if (row.expect == NearPlain) {
                EXPECT_LE(std::abs(int(o[3]) - int(plain[3])), 32) << at;
            } else {
                expectSamePixel(o, plain, at);
            }
        });
    }
}

// Columns of the fur's red between columns of a purple off every keep
// colour, over an opaque plain result: as Blend the purple loses opacity,
// unpainted it keeps it, as it lies beside pixels of a keep colour (a
// strand) and no band says it may be hair. Unpainted purple with no red
// beside it loses opacity as Blend does.
TEST(MattingStage, AnUnpaintedPixelBesideOneOfTheKeepColoursKeepsItsOpacity) {
    const MixedEverywhere everywhere;
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), darkRed(180, 40, 40, 255), blue(40, 40, 200, 255), darkBlue(40, 40, 180, 255);
    const P8 purple(88, 40, 152, 255), plain(9, 8, 7, 255);
    const struct {
        unsigned char band;
        bool redColumns;
        bool kept;
    } rows[] = {{ZE_BLEND, true, false}, {ZE_UNASSIGNED, true, true}, {ZE_UNASSIGNED, false, false}};
    for (const auto& row : rows) {
        FurStrip strip(row.band, [&](int i, int j, int side) {
            const bool odd = (i + j) % 2 != 0;
            return side == ZE_KEEP   ? (odd ? red : darkRed)
                   : side == ZE_DROP ? (odd ? blue : darkBlue)
                                     : (row.redColumns && j % 2 == 0 ? red : purple);
        });
        strip.output = plain;
        ASSERT_EQ(strip.matte(), 0);
        const auto& output = strip.output;
        for (int i = 0; i < FurStrip::height; ++i)
            for (int j = 21; j < 28; j += 2) {
                const std::string at = "band " + std::to_string(int(row.band)) + " red columns " +
                                       std::to_string(row.redColumns) + " at " + std::to_string(i) + "," +
                                       std::to_string(j);
                if (row.kept) {
                    expectSamePixel(output(i, j), plain, at);
                } else {
                    EXPECT_LT(output(i, j)[3], 192) << at;
                }
            }
    }
}

// An unpainted band between red fur and a blue background, over an opaque
// plain result that the hair's pair would take half of: the hair takes
// opacity away only from a colour that looks like the drop side. A colour
// nearer the red (dense hair off every keep colour) and one only a little
// nearer the blue keep the plain result to the byte; a purple more than
// twice as far from the red as from the blue loses opacity.
TEST(MattingStage, AnUnpaintedPixelLosesOpacityOnlyWhereItLooksLikeTheDropSide) {
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), blue(40, 40, 200, 255), plain(9, 8, 7, 255);
    const struct {
        P8 band;
        bool kept;
    } rows[] = {{P8(170, 40, 100, 255), true}, {P8(110, 40, 120, 255), true}, {P8(88, 40, 152, 255), false}};
    for (const auto& row : rows) {
        FurStrip strip(ZE_UNASSIGNED, [&](int, int, int side) {
            return side == ZE_KEEP ? red : side == ZE_DROP ? blue : row.band;
        });
        strip.output = plain;
        ASSERT_EQ(strip.matte(), 0);
        strip.eachMiddlePixel("band " + std::to_string(int(row.band[0])), [&](const P8& o, const std::string& at) {
            if (row.kept) {
                expectSamePixel(o, plain, at);
            } else {
                EXPECT_LT(o[3], 192) << at;
            }
        });
    }
}

// A Blend band between a purplish keep colour and a pinker drop colour,
// 28 units apart, over a plain result of three quarters' opacity. Where
// the plain result shows a pair as long as the hair's, the hair takes
// opacity away; where it shows one twice as long, as it does across the
// whole band, the drop samples around are taken for the background's
// mixture with the hair, and the plain result stays to the byte.
TEST(MattingStage, TheHairLeavesABandAloneWhereMostPairsAreShortOfThePlainOnes) {
    const MixedEverywhere everywhere;
    typedef Colour<unsigned char> P8;
    const P8 keep(120, 40, 100, 255), drop(100, 40, 120, 255), band(112, 40, 108, 255);
    // The band less the background's share (a quarter) of a pair along
    // keep to drop of 28 and of 57 units.
    const struct {
        P8 plain;
        bool kept;
    } rows[] = {{P8(117, 40, 103, 191), false}, {P8(122, 40, 98, 191), true}};
    for (const auto& row : rows) {
        FurStrip strip(ZE_BLEND, [&](int, int, int side) {
            return side == ZE_KEEP ? keep : side == ZE_DROP ? drop : band;
        });
        strip.output = row.plain;
        ASSERT_EQ(strip.matte(), 0);
        strip.eachMiddlePixel("plain " + std::to_string(int(row.plain[0])), [&](const P8& o, const std::string& at) {
            if (row.kept) {
                expectSamePixel(o, row.plain, at);
            } else {
                EXPECT_LT(int(o[3]), int(row.plain[3]) - 8) << at;
            }
        });
    }
}

// A reddish band between the fur and the background over a transparent
// plain result: as Blend the hair makes it partly opaque; unpainted, where
// no band says hair lies, it leaves the plain result to the byte.
TEST(MattingStage, TheHairAddsNoOpacityWhereNothingIsPainted) {
    const MixedEverywhere everywhere;
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), darkRed(180, 40, 40, 255), blue(40, 40, 200, 255), darkBlue(40, 40, 180, 255);
    const P8 reddish(152, 40, 88, 255), clear(9, 8, 7, 0);
    for (const int band : {int(ZE_BLEND), int(ZE_UNASSIGNED)}) {
        FurStrip strip(band, [&](int i, int j, int side) {
            const bool odd = (i + j) % 2 != 0;
            return side == ZE_KEEP ? (odd ? red : darkRed) : side == ZE_DROP ? (odd ? blue : darkBlue) : reddish;
        });
        strip.output = clear;
        ASSERT_EQ(strip.matte(), 0);
        strip.eachMiddlePixel("band " + std::to_string(band), [&](const P8& o, const std::string& at) {
            if (band == ZE_BLEND) {
                EXPECT_GT(o[3], 64) << at;
            } else {
                expectSamePixel(o, clear, at);
            }
        });
    }
}

// Between clean sides a Blend band takes the hair as it is, whatever the
// plain result: a reddish band and a purple one nearer the drop colour
// (which the plain result's checks leave alone) over a clear and an opaque
// plain result.
TEST(MattingStage, ABlendBandBetweenCleanSidesTakesTheHairAsItIs) {
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), darkRed(180, 40, 40, 255), blue(40, 40, 200, 255), darkBlue(40, 40, 180, 255);
    for (const P8& band : {P8(152, 40, 88, 255), P8(100, 40, 140, 255)}) {
        blitz::Array<P8, 2> cut[2];
        const P8 plains[2] = {P8(9, 8, 7, 0), P8(9, 8, 7, 255)};
        for (int k = 0; k < 2; ++k) {
            FurStrip strip(ZE_BLEND, [&](int i, int j, int side) {
                const bool odd = (i + j) % 2 != 0;
                return side == ZE_KEEP ? (odd ? red : darkRed) : side == ZE_DROP ? (odd ? blue : darkBlue) : band;
            });
            strip.output = plains[k];
            ASSERT_EQ(strip.matte(), 0);
            cut[k].reference(strip.output.copy());
        }
        for (int i = 0; i < FurStrip::height; ++i)
            for (int j = 16; j < 32; ++j)
                expectSamePixel(cut[0](i, j), cut[1](i, j),
                                "band " + std::to_string(int(band[0])) + " at " + std::to_string(i) + "," +
                                    std::to_string(j));
        EXPECT_GT(int(cut[0](4, 24)[3]), 32) << "band " << int(band[0]);
    }
}

// Red fur and a blue background painted at half the picture's size (so the
// plain result is there), a Blend band between clean sides: a band on the
// pair takes the hair nearly as it is over either plain result (its median
// pair lies a little off it); an orange beyond the red, off every pair
// (background the drop strokes never showed), which the hair's pair calls
// opaque, keeps the clear plain result to the byte.
TEST(MattingStage, ABandBetweenCleanSidesTakesTheChecksWhereNoPairExplainsItsColour) {
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), darkRed(180, 40, 40, 255), blue(40, 40, 200, 255), darkBlue(40, 40, 180, 255);
    const P8 clear(9, 8, 7, 0), opaque(9, 8, 7, 255);
    const int k = 2, rows = 16, cols = 96;
    for (const bool explained : {true, false}) {
        const P8 band = explained ? P8(152, 40, 88, 255) : P8(220, 110, 40, 255);
        blitz::Array<P8, 2> cut[2];
        for (int p = 0; p < 2; ++p) {
            blitz::Array<P8, 2> input(rows, cols), output(rows, cols);
            blitz::Array<unsigned char, 2> status(rows / k, cols / k);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    const bool odd = (i + j) % 2 != 0;
                    input(i, j) = j < 32 ? (odd ? red : darkRed) : j >= 64 ? (odd ? blue : darkBlue) : band;
                }
            for (int i = 0; i < rows / k; ++i)
                for (int j = 0; j < cols / k; ++j)
                    status(i, j) = (unsigned char)(128 | (j < 16 ? ZE_KEEP : j >= 32 ? ZE_DROP : ZE_BLEND));
            output = p == 0 ? clear : opaque;
            MaskRegion patch;
            patch.choices = true;
            patch.choices1 = patch.choices2 = 0.5f;
            ASSERT_EQ(computeMatte<Depth8>(input, status, output, PixelBox(0, 0, rows / k - 1, cols / k - 1),
                                           Float2(float(k), float(k)), patch, 4, ProgressRange()),
                      0);
            cut[p].reference(output.copy());
        }
        for (int i = 0; i < rows; ++i)
            for (int j = 40; j < 56; ++j) {
                const std::string at = std::string(explained ? "on the pair" : "off every pair") + " at " +
                                       std::to_string(i) + "," + std::to_string(j);
                if (explained) {
                    EXPECT_LE(std::abs(int(cut[0](i, j)[3]) - int(cut[1](i, j)[3])), 4) << at;
                    EXPECT_GT(int(cut[0](i, j)[3]), 32) << at;
                } else {
                    expectSamePixel(cut[0](i, j), clear, at);
                }
            }
    }
}

// A band three quarters of the way from a brown subject to a blue
// background, over a clear plain result, beside a keep edge painted half-way
// between them (a stroke into the hair) or in the subject's own brown: near
// the mixed samples the plain result stays, as the band looks no more like
// the keep colours than the drop's; beside the clean edge the hair makes it
// partly opaque.
TEST(MattingStage, TheBlendPixelsNearMixedKeepSamplesKeepThePlainResultsChecks) {
    typedef Colour<unsigned char> P8;
    const P8 brown(90, 60, 40, 255), blue(60, 60, 200, 255), band(67, 60, 160, 255), clear(9, 8, 7, 0);
    for (const bool mixed : {true, false}) {
        const int rows = 400, cols = 200;
        blitz::Array<P8, 2> input(rows, cols), output(rows, cols);
        blitz::Array<unsigned char, 2> status(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                input(i, j) = i < 90 ? brown : i < 100 ? (mixed ? P8(75, 60, 120, 255) : brown) : i < 140 ? band : blue;
                status(i, j) = (unsigned char)(128 | (i < 100 ? ZE_KEEP : i < 140 ? ZE_BLEND : ZE_DROP));
            }
        output = clear;
        ASSERT_EQ(matteWhole<Depth8>(input, status, output), 0);
        for (int i = 104; i < 136; i += 8)
            for (int j = 20; j < 180; j += 40) {
                const std::string at = std::string(mixed ? "mixed" : "clean") + " at " + std::to_string(i) + "," +
                                       std::to_string(j);
                if (mixed) {
                    expectSamePixel(output(i, j), clear, at);
                } else {
                    EXPECT_GT(int(output(i, j)[3]), 32) << at;
                }
            }
    }
}

// A tall Blend band below a keep edge painted half-way to the background
// (mixed samples), beside a drop side on the right, over a clear plain
// result: near the mixed samples the plain result stays, far below them
// the band takes the hair as it is and turns partly opaque. The change
// comes over rows across the edge of the samples' reach, not at one row
// along the edge of a block.
TEST(MattingStage, TheBlendPixelsTakeTheMixedSamplesChecksInProportionAcrossTheEdgeOfTheirReach) {
    typedef Colour<unsigned char> P8;
    const P8 brown(90, 60, 40, 255), blue(60, 60, 200, 255), band(67, 60, 160, 255), clear(9, 8, 7, 0);
    const int rows = 3200, cols = 200;
    blitz::Array<P8, 2> input(rows, cols), output(rows, cols);
    blitz::Array<unsigned char, 2> status(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int side = i < 100 ? int(ZE_KEEP) : j >= 160 ? int(ZE_DROP) : int(ZE_BLEND);
            input(i, j) = side == ZE_KEEP ? (i < 90 ? brown : P8(75, 60, 120, 255)) : side == ZE_DROP ? blue : band;
            status(i, j) = (unsigned char)(128 | side);
        }
    output = clear;
    ASSERT_EQ(matteWhole<Depth8>(input, status, output), 0);
    auto mean = [&](int i) {
        double sum = 0.0;
        for (int j = 20; j < 140; ++j) sum += output(i, j)[3];
        return sum / 120.0;
    };
    const double near = mean(120), far = mean(rows - 1);
    ASSERT_LT(near, 8.0);
    ASSERT_GT(far - near, 32.0);
    for (int i = 121; i < rows; ++i)
        EXPECT_LT(std::abs(mean(i) - mean(i - 1)), 0.25 * (far - near))
            << "row " << i << ": " << mean(i - 1) << " -> " << mean(i) << " of " << near << " -> " << far;
}

// A wide band between a keep side that is red above row 128 and orange
// below it, and a blue drop side, its pixels near mixed keep samples (the
// plain result's checks) or between clean sides (the hair as it is). The
// band's colour lies between red and blue: above row 128 the hair makes it
// partly opaque, below it no pair explains it and the plain result (clear)
// stays, or the hair turns clear. Its middle reads cells of 128 pixels,
// whose edge is row 128: the opacity must change over rows around it, not
// all at once along one straight row (a seam).
void bandOverCoarseCellEdge(const Colour<unsigned char>& orange) {
    typedef Colour<unsigned char> P8;
    const int rows = 256, cols = 200;
    const P8 red(200, 40, 40, 255), blue(40, 40, 200, 255), band(152, 40, 88, 255);
    blitz::Array<P8, 2> input(rows, cols), output(rows, cols);
    blitz::Array<unsigned char, 2> status(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int side = j < 8 ? int(ZE_KEEP) : j >= 184 ? int(ZE_DROP) : int(ZE_BLEND);
            input(i, j) = side == ZE_KEEP ? (i < 128 ? red : orange) : side == ZE_DROP ? blue : band;
            status(i, j) = (unsigned char)(128 | side);
        }
    output = P8(9, 8, 7, 0);
    ASSERT_EQ(matteWhole<Depth8>(input, status, output), 0);
    // The mean opacity of row i across the band's middle.
    auto mean = [&](int i) {
        double sum = 0.0;
        for (int j = 70; j <= 120; ++j) sum += output(i, j)[3];
        return sum / 51.0;
    };
    const double above = mean(64), below = mean(192);
    ASSERT_GT(std::abs(above - below), 32.0);
    // No row takes much of the change: at least three steps of it.
    for (int i = 65; i <= 192; ++i)
        EXPECT_LT(std::abs(mean(i) - mean(i - 1)), 0.4 * std::abs(above - below))
            << "row " << i << ": " << mean(i - 1) << " -> " << mean(i) << " of " << above << " -> " << below;
}

TEST(MattingStage, ABandReadingCoarseCellsChangesOverRowsAroundTheirEdge) {
    for (const bool mixed : {true, false}) {
        SCOPED_TRACE(mixed ? "near mixed samples" : "between clean sides");
        std::optional<MixedEverywhere> everywhere;
        if (mixed) everywhere.emplace();
        bandOverCoarseCellEdge(mixed ? Colour<unsigned char>(200, 120, 40, 255) : Colour<unsigned char>(164, 40, 76, 255));
    }
}

// An unpainted haze over a plain result of three quarters' opacity, with a
// red keep sample and two drop samples in every 128 x 128 block: one near
// the haze's colour in the upper left quarter, one far from it in the
// lower right. Along a row of the lower half the first drop cells lie on
// three levels: the empty lower left quarter climbs to the block, which
// holds both drop colours, the lower right quarter holds the far one
// alone. Where the first level changes the hair takes opacity away by
// little steps, never by the share one cell's colours gave.
TEST(MattingStage, AnUnpaintedHazeLosesOpacityByLittleStepsWhereTheFirstLevelChanges) {
    typedef Colour<unsigned char> P8;
    const P8 nearDrop(110, 150, 210, 255), farDrop(20, 200, 20, 255), red(220, 40, 40, 255),
        plain(120, 160, 220, 191);
    UnpaintedHaze h(P8(120, 160, 220, 255));
    h.samples(16, 16, ZE_DROP, [&](int) { return nearDrop; });
    h.samples(80, 80, ZE_DROP, [&](int) { return farDrop; });
    h.samples(16, 80, ZE_KEEP, [&](int) { return red; });
    ASSERT_EQ(h.matte(plain), 0);
    const int size = UnpaintedHaze::size;
    const auto& output = h.output;
    int lowest = 255, highest = 0;
    for (const int r : {96, 104, 112, 224, 232, 240})
        for (int c = 8; c < size - 8; ++c) {
            lowest = std::min(lowest, int(output(r, c)[3]));
            highest = std::max(highest, int(output(r, c)[3]));
            EXPECT_LE(std::abs(int(output(r, c)[3]) - int(output(r, c - 1)[3])), int(plain[3]) / 8) << r << "," << c;
        }
    // The fixture takes opacity away near one drop colour and not the other.
    EXPECT_GT(highest - lowest, 96);
    // Each worker keeps the cells it read: 1 and 8 threads give the same bytes.
    expectSameOnOneAndEightThreads(h.input, h.status, plain, output);
}

// An unpainted haze of the sky's colour, far from the keep strokes: the
// keep cells hold dark hair on the left and a keep stroke over the sky on
// the right, the drop cells a sky colour near the haze. Where a pixel's
// estimate may read either keep cell, the hair's pair makes the haze
// clear and the sky's short pair half kept: the haze loses opacity in the
// share in which the cells are read, without specks of either.
TEST(MattingStage, AnUnpaintedHazeBetweenCellsOfHairAndOfSkyLosesOpacityWithoutSpecks) {
    typedef Colour<unsigned char> P8;
    const P8 skyKeep(163, 224, 254, 255), skyDrop(146, 227, 253, 255), hair(68, 45, 34, 255),
        plain(144, 225, 255, 160);
    UnpaintedHaze h(P8(144, 225, 255, 255));
    h.samples(16, 16, ZE_DROP, [&](int) { return skyDrop; });
    h.samples(80, 80, ZE_KEEP, [&](int left) { return left == 0 ? hair : skyKeep; });
    ASSERT_EQ(h.matte(plain), 0);
    const int size = UnpaintedHaze::size;
    const auto& output = h.output;
    const auto& status = h.status;
    // A speck: a pixel off the median of the 3 x 3 pixels around it by more
    // than an eighth of the plain result's opacity.
    int specks = 0;
    for (int r = 1; r < size - 1; ++r)
        for (int c = 1; c < size - 1; ++c) {
            int around[9], n = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) around[n++] = output(r + i, c + j)[3];
            std::nth_element(around, around + 4, around + 9);
            if (status(r, c) == 128 && std::abs(int(output(r, c)[3]) - around[4]) > int(plain[3]) / 8) {
                if (++specks <= 5) ADD_FAILURE() << "speck at " << r << "," << c;
            }
        }
    EXPECT_EQ(specks, 0);
    // The hair's side is clearer than the sky's, by half the plain result.
    auto meanColumn = [&](int c) {
        int sum = 0;
        for (int r = 0; r < size; ++r) sum += output(r, c)[3];
        return sum / size;
    };
    EXPECT_LT(meanColumn(100) + int(plain[3]) / 2, meanColumn(190));
    expectSameOnOneAndEightThreads(h.input, h.status, plain, output);
}

TEST(MattingStage, CutOutsOfRaggedKeepEdgesAreUnchanged) {
    struct Case {
        int depth, k, threads;
        uint64_t hash;
        bool gaps = false;
    };
    const Case cases[] = {
        {8, 1, 1, 5139972164114594787ull},  {8, 1, 4, 5139972164114594787ull},  {8, 2, 1, 11326758115142748143ull},
        {8, 2, 4, 11326758115142748143ull},  {8, 4, 4, 2549888357598875975ull}, {16, 2, 4, 16315946440614687696ull},
        {15, 4, 1, 16842203575246120511ull}, {8, 1, 4, 14763840879881573412ull, true}, {8, 2, 4, 2438531966971766773ull, true},
    };
    for (int frugal : {-1, 1, 2}) {
        const FrugalMatting mode(frugal);
        for (const Case& c : cases) {
            const uint64_t h = c.depth == 8    ? matteHash<Depth8>(200, 136, c.k, c.threads, c.gaps)
                               : c.depth == 16 ? matteHash<Depth16>(200, 136, c.k, c.threads, c.gaps)
                                               : matteHash<Depth15>(200, 136, c.k, c.threads, c.gaps);
            EXPECT_EQ(h, c.hash) << "depth " << c.depth << " factor " << c.k << " threads " << c.threads << " frugal "
                                 << frugal << " gaps " << c.gaps;
        }
    }
}

// Dark hair over skin in a Blend band, beside a keep side of skin with
// solid hair at its top, and a sky painted drop over which strands of that
// hair run (the drop strokes of a careful painting take in flyaways).
struct StrandScene {
    // The sky's colour, of 255.
    int sky[3];
    // Hair strands over the keep side's skin too (mixed keep samples).
    bool keepStrands;
    // Strands five pixels wide in the drop's top rows, so dense that none
    // stands out from the drop samples around it; otherwise single ones.
    bool dense;
    // The left half of the drop side the hair's own colour.
    bool brownGround;
    // The colour of the keep side's top rows, of 255: solid hair.
    int keepTop[3] = {90, 60, 40};
    // The keep side's strands lie in its columns left of this one.
    int keepStrandsTo = 200;
    // The colour of the strands over the drop side, of 255.
    int strand[3] = {90, 60, 40};
};

// The least opacity of the band's hair pixels, of 255, over a plain result
// of the picture's own colours, mostly opaque; 1 and 8 threads give the
// same bytes.
template <class D>
int hairOverSkinBesideStrandsInTheDrop(const StrandScene& scene) {
    typedef typename D::Pixel P;
    const int top = int(D::Max);
    auto colour = [=](int r, int g, int b) { return P(r * top / 255, g * top / 255, b * top / 255, top); };
    const P skin = colour(190, 140, 110), hair = colour(90, 60, 40),
            sky = colour(scene.sky[0], scene.sky[1], scene.sky[2]),
            keepTop = colour(scene.keepTop[0], scene.keepTop[1], scene.keepTop[2]),
            dropStrand = colour(scene.strand[0], scene.strand[1], scene.strand[2]);
    const MixedEverywhere everywhere;
    const int rows = 400, cols = 200;
    blitz::Array<P, 2> input(rows, cols), output(rows, cols);
    blitz::Array<unsigned char, 2> status(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int side = i < 100 ? int(ZE_KEEP) : i < 140 ? int(ZE_BLEND) : int(ZE_DROP);
            const bool strand = scene.dense ? i < 170 && j % 16 >= 4 && j % 16 < 9 : j % 16 == 3;
            const bool keepStrand = scene.keepStrands && j < scene.keepStrandsTo && j % 4 == 1;
            input(i, j) = side == ZE_KEEP    ? (i < 20 ? keepTop : keepStrand ? hair : skin)
                          : side == ZE_DROP ? (scene.brownGround && j < cols / 2 ? hair : strand ? dropStrand : sky)
                                            : ((j / 4) % 2 ? hair : skin);
            status(i, j) = (unsigned char)(128 | side);
            output(i, j) = input(i, j);
            output(i, j)[3] = typename D::Channel(200 * top / 255);
        }
    const blitz::Array<P, 2> before(output.copy());
    EXPECT_EQ(matteWhole<D>(input, status, output), 0);
    expectSameOnOneAndEightThreads<D>(input, status, before, output);
    int least = top;
    for (int i = 100; i < 140; i += 6)
        for (int j = 84; j < 120; j += 8) least = std::min(least, int(output(i, j)[3]));
    return least * 255 / top;
}

// Single strands: the first matting pairs the hair with them as its
// background and calls it clear; the second left them out as mixed, and
// its keep end is the hair's own colour: the hair stays as opaque as the
// second says. The keep colour's distance is in 8-bit units at any depth.
TEST(MattingStage, HairOverTheSubjectStaysOpaqueWhereTheDropStrokesTookInStrandsOfIt) {
    const StrandScene single{{110, 150, 220}, false, false, false};
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth8>(single), 192);
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth16>(single), 192);
}

// Dense strands, beside strands over the keep side's skin: the keep side's
// mixed samples hold the hair's colour more often than the drop samples
// left do, so the second matting leaves those drop samples out too, and the
// hair over the skin stays opaque. Where the background is that colour in
// bulk and the subject holds it only in its strands, its samples stay, and
// so does the background's claim.
TEST(MattingStage, HairOverTheSubjectStaysOpaqueBesideDenseStrandsInTheDrop) {
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth8>({{60, 70, 110}, true, true, false}), 192);
    EXPECT_LT(hairOverSkinBesideStrandsInTheDrop<Depth8>({{60, 70, 110}, true, true, true, {190, 140, 110}}), 128);
}

// Hair over a dark jacket (the keep side's top rows) lies between the
// jacket and the drop's colour: the second matting pairs it with the two
// and calls it mostly opaque, the first pairs it with a strand under the
// drop strokes and calls it clear. The keep side's mixed samples (strands
// over its skin, away from the band) hold that colour more often than the
// drop samples left, so the first's opacity does not count: the hair keeps
// the second's, not the mean of the two.
TEST(MattingStage, HairOverTheSubjectTakesTheSecondMattingWhereTheFirstPairsItWithAStrand) {
    const StrandScene jacket{{150, 120, 100}, true, false, false, {64, 34, 14}, 16};
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth8>(jacket), 160);
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth16>(jacket), 160);
}

// Dark hair in shadow: the keep side's top rows hold it in bulk, and dense
// strands of it under the drop strokes stand out from none around them, so
// the second matting keeps them and pairs the hair over the skin from skin
// to that dark colour (about a quarter opaque). A pair that ends in a
// colour the keep side holds so much more of says nothing of the
// background: the hair stays near the plain result.
TEST(MattingStage, HairOverTheSubjectStaysOpaqueWhereTheSecondPairsItWithTheSubjectsOwnColour) {
    StrandScene shadow{{110, 150, 220}, false, true, false, {60, 38, 24}};
    std::copy(shadow.keepTop, shadow.keepTop + 3, shadow.strand);
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth8>(shadow), 160);
    EXPECT_GT(hairOverSkinBesideStrandsInTheDrop<Depth16>(shadow), 160);
}

}  // namespace matting_stage_test
