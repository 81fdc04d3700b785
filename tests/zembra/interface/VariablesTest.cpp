/*
 * Checks the named variables of a session: their defaults, their scales, how computed variables
 * follow the others, and how values are committed and reverted. Each variable has a stored value
 * that the code reads and a table record with a position from 0 to 1 and a text for display.
 * Setting, publishing and committing are separate steps: publishing refreshes the records, and
 * committing fixes the values that revert returns to. A text ends in a star while its value
 * differs from the committed one, so the order of commit and publish shows in the table.
 */
#include "Variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace variables_test {

using zembra::Variables;

namespace {

// indexOf throws on an unknown name, so a misspelt name fails the test instead of reading another
// record.
std::string textOf(const Variables& v, const std::string& name) { return v.table()[v.indexOf(name)].text; }
float positionOf(const Variables& v, const std::string& name) { return v.table()[v.indexOf(name)].position; }

// What a new session does with its set.
void openSession(Variables& v, int width, int height) {
    // The larger side sets the default edge width, so the order of width and height makes no
    // difference.
    v.reset(std::max(width, height));
    v.publishNormalised();
    v.publishTexts();
    v.commitAll();
    // Texts are made once more because commitAll changes which values count as changed; this is
    // what clears the stars.
    v.publishTexts();
}

TEST(Variables, TableHoldsTheNamesInOrder) {
    Variables v;
    const char* names[] = {"imageTol", "inFocusEdgeWidth", "edgeContrast", "textureFilter", "interpolation",
                           "#resolution", "#texture", "#colourBits", "#maxBits", "featureTol", "focus",
                           "overlap", "t%", "b-smooth", "b-careful", "b-greedy", "v-mdPt", "v-smplf",
                           "v-smth", "BlendMode", "fg sampling", "bg sampling"};
    // ASSERT, because the loop below reads 22 records.
    ASSERT_EQ(v.count(), 22);
    for (int i = 0; i < 22; ++i) {
        EXPECT_STREQ(v.table()[i].name, names[i]);
        EXPECT_EQ(v.indexOf(names[i]), i);
        ASSERT_NE(v.table()[i].text, nullptr);
    }
}

TEST(Variables, DefaultsOf1024By768) {
    Variables v;
    openSession(v, 1024, 768);
    EXPECT_NEAR(v.inFocusEdgeWidth().stored(), 2.8284f, 1e-4f);
    EXPECT_EQ(v.inFocusEdgeWidth().value(), 2);
    // The scale is logarithmic from 1 to 32: 2.8284 is 2 to the power 1.5 and 32 is 2 to the power
    // 5, so the position is 1.5 / 5 = 0.3.
    EXPECT_NEAR(positionOf(v, "inFocusEdgeWidth"), 0.3f, 1e-5f);
    EXPECT_EQ(v.texture().value(), 2);
    // The text shows the spacing, one more than the smoothing value. It is computed from the whole
    // width 2, not from the stored 2.8284: ceil(2·2^0.5) = 3.
    EXPECT_EQ(textOf(v, "#texture"), "3");
    EXPECT_EQ(v.resolution().value(), 3.0f);
    EXPECT_EQ(textOf(v, "#resolution"), "3");
    EXPECT_EQ(textOf(v, "#colourBits"), "4");
    EXPECT_EQ(textOf(v, "#maxBits"), "7");
    EXPECT_EQ(textOf(v, "edgeContrast"), "1=medium");
    EXPECT_EQ(textOf(v, "textureFilter"), "1=medium");
    EXPECT_EQ(textOf(v, "interpolation"), "0=range");
    EXPECT_EQ(textOf(v, "BlendMode"), "2=bp");
    EXPECT_FLOAT_EQ(positionOf(v, "imageTol"), 0.51f);
    // The value is 4 to the power of the position: 4^0.51 = 2.02792.
    EXPECT_EQ(textOf(v, "imageTol"), "2.02792");
    EXPECT_EQ(textOf(v, "featureTol"), "1.05");
    EXPECT_EQ(textOf(v, "t%"), "0.166667");
    for (int i = 0; i < v.count(); ++i) {
        const std::string text = v.table()[i].text;
        EXPECT_TRUE(text.empty() || text.back() != '*') << v.table()[i].name << " " << text;
        EXPECT_GE(v.table()[i].position, 0.0f);
        EXPECT_LE(v.table()[i].position, 1.0f);
    }
}

TEST(Variables, EdgeWidthFollowsTheLargerSide) {
    struct Case { int side; float stored; int value; };
    // The width grows in proportion to the side and is held to 2..32: 1024 gives 2.8284, so 2048
    // gives 5.6569, while 723 would give just under 2 and 11586 just over 32. Reading it as a
    // whole number cuts off the fraction, so 5.6569 is used as 5.
    const Case cases[] = {{1, 2.0f, 2}, {723, 2.0f, 2}, {2048, 5.656854f, 5}, {11586, 32.0f, 32}, {40000, 32.0f, 32}};
    for (const Case& c : cases) {
        Variables v;
        v.reset(c.side);
        EXPECT_NEAR(v.inFocusEdgeWidth().stored(), c.stored, 1e-5f) << c.side;
        EXPECT_EQ(v.inFocusEdgeWidth().value(), c.value) << c.side;
    }
}

TEST(Variables, ContrastPositionRoundsAndLowersColourBits) {
    Variables v;
    openSession(v, 1024, 768);
    const int i = v.indexOf("edgeContrast");
    // The contrasts 0, 1 and 2 sit at 0, 0.5 and 1. 0.3 is 0.6 of a step, rounds to 1, and is
    // published as 0.5 instead of the position that was asked for.
    v.setNormalisedClamped(i, 0.3f);
    v.publishNormalised();
    v.publishTexts();
    EXPECT_EQ(v.edgeContrast().value(), 1);
    EXPECT_FLOAT_EQ(v.table()[i].position, 0.5f);
    EXPECT_EQ(textOf(v, "edgeContrast"), "1=medium");

    v.setNormalisedClamped(i, 1.0f);
    v.publishNormalised();
    v.publishTexts();
    EXPECT_EQ(textOf(v, "edgeContrast"), "2=high*");
    EXPECT_EQ(v.colourBits().value(), 3);
    // Stays 3 above the colour bits, so it falls with them from 7 to 6.
    EXPECT_EQ(v.maxBits().value(), 6);
    EXPECT_EQ(textOf(v, "#colourBits"), "3*");
    EXPECT_EQ(textOf(v, "#maxBits"), "6*");
    EXPECT_EQ(textOf(v, "#texture"), "3");  // untouched by contrast
}

TEST(Variables, EdgeWidthAndTextureShowThroughTheComputedVariables) {
    Variables v;
    openSession(v, 1024, 768);
    v.setEdgeWidth(8);
    v.publishTexts();
    // w 8, s 1, t 1: smoothing ceil(8·2^0.5) - 1 = 11, spacing ceil(8·2^0.5) = 12.
    EXPECT_EQ(v.texture().value(), 11);
    EXPECT_EQ(textOf(v, "#texture"), "12*");
    EXPECT_EQ(textOf(v, "#resolution"), "12*");
    v.setTexture(0);
    // Read without publishing again: computed values follow their inputs at once, and publishing
    // matters for the records alone.
    EXPECT_EQ(v.texture().value(), 5);  // ceil(8·2^-0.5) - 1
    EXPECT_EQ(v.resolution().value(), 8.0f);
}

TEST(Variables, TextureBelowOneIsOff) {
    Variables v;
    openSession(v, 1024, 768);
    v.setNormalisedClamped(v.indexOf("#texture"), 0.0f);  // stored 0.9
    v.publishTexts();
    EXPECT_NEAR(v.texture().stored(), 0.9f, 1e-6f);
    // The variable accepts stored values below 1, but they count as off, so the value is 0 and not
    // a rounded 1.
    EXPECT_EQ(v.texture().value(), 0);
    EXPECT_EQ(textOf(v, "#texture"), "Off*");
}

TEST(Variables, NamesMatchExactly) {
    Variables v;
    // A different case, a trailing blank and the empty name all miss.
    for (const char* name : {"ImageTol", "imagetol", "imageTol ", "", "#Texture"}) {
        EXPECT_THROW(v.indexOf(name), Variables::VariableNotFound) << name;
        EXPECT_THROW(v.find(name), Variables::VariableNotFound) << name;
    }
    EXPECT_THROW(v.at(22), std::out_of_range);
    EXPECT_THROW(v.at(-1), std::out_of_range);
}

TEST(Variables, AnalysisParametersClampOnlyWidthAndTexture) {
    Variables v;
    v.setTolerance(0.49f);
    // A tolerance runs against the position: 1 - 0.49 = 0.51. The record is already up to date
    // here without a call to publishNormalised.
    EXPECT_FLOAT_EQ(positionOf(v, "imageTol"), 0.51f);
    EXPECT_NEAR(v.imageTol().value(), 2.027919f, 1e-5f);

    // The contrast only moves the colour bits, which stay in 0..8.
    struct Case { unsigned width; int contrast; int texture; float storedWidth; int c; int t; int colourBits; };
    // Width is held to 1..32 and texture to 0..2, while contrast is stored as given. The largest
    // unsigned width must end at 32, not be taken for -1 and end at 1. Colour bits are 5 minus the
    // contrast, held to 0..8: contrast 3 gives 2, 255 gives 0 and -100 gives 8.
    const Case cases[] = {{2, 1, 1, 2.0f, 1, 1, 4},         {0, -1, -5, 1.0f, -1, 0, 6},
                          {33, 3, 3, 32.0f, 3, 2, 2},       {0xFFFFFFFFu, 255, 256, 32.0f, 255, 2, 0},
                          {13, 2, 0, 13.0f, 2, 0, 3},       {5, -100, 2, 5.0f, -100, 2, 8}};
    for (const Case& c : cases) {
        v.setEdgeWidth(c.width);
        v.setContrast(c.contrast);
        v.setTexture(c.texture);
        EXPECT_EQ(v.inFocusEdgeWidth().stored(), c.storedWidth) << c.width;
        EXPECT_EQ(v.edgeContrast().value(), c.c) << c.contrast;
        EXPECT_EQ(v.textureFilter().value(), c.t) << c.texture;
        EXPECT_EQ(v.colourBits().value(), c.colourBits) << c.contrast;
    }
    // A tolerance below 0 raises imageTol beyond 4; the record stays at 1.
    v.setTolerance(-3.0f);
    EXPECT_FLOAT_EQ(positionOf(v, "imageTol"), 1.0f);
    // The position behind this is 1 + 3 = 4, and 4^4 = 256.
    EXPECT_NEAR(v.imageTol().value(), 256.0f, 1e-3f);
}

TEST(Variables, ClampedPositionsAndNonFiniteInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float x; float position; int stored; };
    // b-smooth is stored in whole hundredths: 0.004 is 0.4 and rounds to 0, 0.006 is 0.6 and
    // rounds to 1, published as 0.01. NaN becomes 0 and the infinities go to the ends.
    const Case cases[] = {{0.5f, 0.5f, 50}, {0.004f, 0.0f, 0}, {0.006f, 0.01f, 1}, {2.0f, 1.0f, 100},
                          {-1.0f, 0.0f, 0}, {nan, 0.0f, 0},     {inf, 1.0f, 100},   {-inf, 0.0f, 0}};
    Variables v;
    const int i = v.indexOf("b-smooth");
    for (const Case& c : cases) {
        v.setNormalisedClamped(i, c.x);
        EXPECT_EQ(v.bSmooth().stored(), c.stored) << c.x;
        v.publishNormalised();
        EXPECT_FLOAT_EQ(v.table()[i].position, c.position) << c.x;
    }
    // Unclamped writes extrapolate (and saturate); the record stays in range.
    v.at(i).setNormalised(2.0f);
    v.publishNormalised();
    v.publishTexts();
    EXPECT_EQ(v.bSmooth().value(), 200);
    EXPECT_FLOAT_EQ(v.table()[i].position, 1.0f);
    EXPECT_EQ(textOf(v, "b-smooth"), "200*");
    v.at(i).setNormalised(inf);
    EXPECT_EQ(v.bSmooth().value(), std::numeric_limits<int>::max());
    v.at(i).setNormalised(nan);
    EXPECT_EQ(v.bSmooth().value(), 0);
    // The computed smoothing multiplies this width, so it has to cope with an input already at the
    // largest int.
    v.inFocusEdgeWidth().setNormalised(inf);
    EXPECT_EQ(v.inFocusEdgeWidth().value(), std::numeric_limits<int>::max());
    EXPECT_GE(v.texture().value(), 1);  // saturated, not undefined
    // Colour bits depend on the contrast, which has not been touched.
    EXPECT_EQ(v.colourBits().value(), 4);
}

TEST(Variables, RevertRestoresTheCommittedValuesExactly) {
    Variables v;
    openSession(v, 1024, 768);
    // 13 does not survive a trip through its log-scale position (12.999999).
    v.setEdgeWidth(13);
    v.setNormalisedClamped(v.indexOf("featureTol"), 0.7f);
    v.commitAll();

    v.setEdgeWidth(5);
    v.setContrast(2);
    v.setTolerance(0.1f);
    v.setNormalisedClamped(v.indexOf("featureTol"), 0.2f);
    v.setNormalisedClamped(v.indexOf("v-smplf"), 0.9f);
    // The expected value for position 0.7, on a scale running from 1 to 2: 2^0.7, about 1.62.
    const float featureTol = std::exp(0.7f * std::log(2.0f));

    v.revert();
    // Revert restores values; the positions in the table are published afterwards.
    v.publishNormalised();
    v.commitAll();
    v.publishTexts();
    EXPECT_EQ(v.inFocusEdgeWidth().value(), 13);
    EXPECT_EQ(v.edgeContrast().value(), 1);
    EXPECT_FLOAT_EQ(positionOf(v, "imageTol"), 0.51f);
    EXPECT_NEAR(v.featureTol().value(), featureTol, 1e-6f);
    EXPECT_FLOAT_EQ(v.outlineSimplify().value(), 0.6f);
    EXPECT_EQ(v.colourBits().value(), 4);
    // Covers the computed variables too, which must agree with their committed values once their
    // inputs do.
    for (int i = 0; i < v.count(); ++i) EXPECT_FALSE(v.at(i).changed()) << v.table()[i].name;
}

TEST(Variables, RecordsStayPutAndPrintShowsBothValues) {
    Variables v;
    // The application may hold on to the table and name pointers, so neither a reset for a new
    // image size nor a revert may move them.
    const ZeVariable* table = v.table();
    const char* name = table[0].name;
    openSession(v, 4000, 3000);
    v.setContrast(0);
    v.revert();
    EXPECT_EQ(v.table(), table);
    EXPECT_EQ(v.table()[0].name, name);

    v.commitAll();
    v.setContrast(2);
    std::ostringstream os;
    v.edgeContrast().print(os);
    // The committed value comes first, then the current one.
    EXPECT_EQ(os.str(), "1, 2");
    EXPECT_TRUE(v.edgeContrast().changed());
    EXPECT_TRUE(v.colourBits().changed());
    EXPECT_TRUE(v.maxBits().changed());
    // Contrast reaches the colour bits and the maximum bits, but not the texture.
    EXPECT_FALSE(v.texture().changed());
}

}  // namespace

}  // namespace variables_test
