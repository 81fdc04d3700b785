/*
 * Checks integer pixel boxes whose lower and upper corners both belong to the box, together with
 * floorFast and the fill around a box. Boxes that change in place are built, altered and then
 * compared corner by corner through expectBox. The last test reads every cell of small arrays to
 * see which ones a fill left alone.
 */
#include "utility/PixelBox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pixel_box_test {

using namespace ostrel::utility;

namespace {

void expectBox(const PixelBox& b, int r0, int c0, int r1, int c1) {
    EXPECT_EQ(b.lower[0], r0);
    EXPECT_EQ(b.lower[1], c0);
    EXPECT_EQ(b.upper[0], r1);
    EXPECT_EQ(b.upper[1], c1);
}

TEST(PixelBox, IntersectTouchingAndApart) {
    PixelBox a(0, 0, 5, 5);
    EXPECT_TRUE(a.intersect(PixelBox(5, 5, 9, 9)));
    expectBox(a, 5, 5, 5, 5);
    PixelBox b(0, 0, 5, 5);
    EXPECT_FALSE(b.intersect(PixelBox(7, 0, 9, 5)));
    EXPECT_TRUE(b.isEmpty());
}

TEST(PixelBox, UniteAndExtendFromEmpty) {
    PixelBox e(1, 1, 0, 0);
    e.unite(PixelBox(3, 4, 5, 6));
    expectBox(e, 3, 4, 5, 6);
    PixelBox f(3, 4, 5, 6);
    f.unite(PixelBox::empty());
    expectBox(f, 3, 4, 5, 6);
    PixelBox g = PixelBox::empty();
    g.extendTo(7, -2);
    expectBox(g, 7, -2, 7, -2);
    g.extendTo(3, 5);
    expectBox(g, 3, -2, 7, 5);
}

TEST(PixelBox, WindowArithmetic) {
    expectBox(shrinkBox(PixelBox(0, 0, 9, 9), PixelBox(-2, -2, 2, 2)), 2, 2, 7, 7);
    // Opposite corners are paired here: 0 + 3 = 3 and 9 + (-1) = 8 for the rows, the same as
    // shrinking by the negated window.
    expectBox(addBoxes(PixelBox(0, 0, 9, 9), PixelBox(-1, -2, 3, 4)), 3, 4, 8, 7);
    expectBox(negateBox(PixelBox(-1, -2, 3, 4)), -3, -4, 1, 2);
    expectBox(PixelBox::fromCorners(Point(5, 1), Point(2, 8)), 2, 1, 5, 8);
    // Both boxes are empty, yet equals compares corners, so emptiness has to be asked with
    // isEmpty.
    EXPECT_FALSE(PixelBox::equals(PixelBox(1, 1, 0, 0), PixelBox::empty()));
    EXPECT_EQ(squaredDistance(Point(1, 2), Point(4, 6)), 25);
}

TEST(PixelBox, Print) {
    std::ostringstream os;
    printPixelBox(os, PixelBox(0, 0, 479, 639));
    EXPECT_EQ(os.str(), "[[0,0], [479,639]]");
}

TEST(PixelBox, FloorFast) {
    // Negative fractions must go down, not towards zero, and floats beyond 2^23 are whole already
    // and must come back unchanged.
    const struct {
        float x, expected;
    } cases[] = {{-1.5f, -2.0f}, {2.5f, 2.0f}, {-0.25f, -1.0f}, {8388609.0f, 8388609.0f},
                 {3.0f, 3.0f},   {-3.0f, -3.0f}, {0.75f, 0.0f}, {-8388609.0f, -8388609.0f}};
    for (const auto& c : cases) EXPECT_EQ(floorFast(c.x), c.expected) << c.x;
}

TEST(PixelBox, FillOutsideBox) {
    blitz::Array<unsigned char, 2> a(4, 5);
    a = 0;
    fillOutsideBox(a, PixelBox(1, 1, 2, 3), (unsigned char)9);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(a(r, c), (r >= 1 && r <= 2 && c >= 1 && c <= 3) ? 0 : 9) << r << "," << c;
    // A box beyond the right edge still clears the rows above and below it.
    blitz::Array<int32_t, 2> b(3, 3);
    b = 0;
    // Columns 5 to 8 miss the array, so row 1 is filled as well.
    fillOutsideBox(b, PixelBox(1, 5, 1, 8), int32_t(-1));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b(r, c), -1);
}

}  // namespace

}  // namespace pixel_box_test
