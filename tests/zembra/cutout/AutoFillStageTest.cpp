// The cut-out's automatic fill on hand-made statuses: where only Keep or
// only Drop is marked, the unassigned pixels take the other one, first in
// the work box, then in the whole status image; the result says which are
// present and where the colours are estimated.
#include "classification/Segmentation.h"
#include "cutout/AutoFillStage.h"

#include <gtest/gtest.h>

#include <string>

namespace auto_fill_stage_test {

using classification::Segmentation;
using namespace ostrel::matting;
using ostrel::utility::PixelBox;
typedef ostrel::utility::Colour<unsigned char> Rgba;

namespace {

const unsigned char U = 1, K = 2, D = 4;

// One status per column of an 8-column, 4-row image, written as a string:
// 'k' Keep, 'd' Drop, '.' unassigned.
blitz::Array<unsigned char, 2> columns(const std::string& layout) {
    blitz::Array<unsigned char, 2> status(4, 8);
    for (int c = 0; c < 8; ++c) {
        const unsigned char s = layout[size_t(c)] == 'k' ? K : layout[size_t(c)] == 'd' ? D : U;
        for (int r = 0; r < 4; ++r) status(r, c) = s;
    }
    return status;
}

std::string layoutOf(const blitz::Array<unsigned char, 2>& status) {
    std::string s;
    for (int c = 0; c < 8; ++c) {
        const unsigned char v = status(0, c) & 15;
        s += v == K ? 'k' : v == D ? 'd' : v == U ? '.' : '?';
        for (int r = 1; r < 4; ++r)
            if ((status(r, c) & 15) != v) s.back() = '!';
    }
    return s;
}

}  // namespace

TEST(AutoFillStage, FillsWhereOnlyOneSideIsMarked) {
    const PixelBox whole(0, 0, 3, 7), left(0, 0, 3, 3), middle(0, 2, 3, 5);
    const PixelBox grown(0, 0, 3, 6);  // stands for the work box grown by the blend width
    struct Row {
        const char* what;
        const char* before;
        PixelBox box;
        const char* after;
        bool grownBox;
        bool keep, drop;
        int groups;
    };
    const Row rows[] = {
        {"keep and unassigned: the rest is dropped", "kk......", whole, "kkdddddd", true, true, true, 1},
        {"drop and unassigned: the rest is kept", "......dd", whole, "kkkkkkdd", true, true, true, 1},
        {"both marked: nothing filled", "kk....dd", whole, "kk....dd", false, true, true, 0},
        {"nothing marked: nothing filled", "........", whole, "........", false, false, false, 0},
        {"keep only, nothing unassigned", "kkkkkkkk", whole, "kkkkkkkk", false, true, false, 0},
        {"work box with keep: filled inside the box only", "kk....dd", left, "kkdd..dd", true, true, true, 1},
        {"work box unmarked, both outside: nothing filled", "kk....dd", middle, "kk....dd", false, true, true, 0},
        {"work box unmarked, keep outside: the whole image is filled", "kk......", middle, "kkdddddd", false, true,
         true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        blitz::Array<Rgba, 2> image(4, 8);
        image = Rgba(90, 90, 90, 255);
        Segmentation seg(image, nullptr, true, 1);
        blitz::Array<unsigned char, 2> status = columns(row.before);
        classification::UndoStack stack(20);
        int groups = 0;
        const AutoFillResult result =
            autoFillStage(seg, row.box, status, grown, 0.0f, stack, groups, ostrel::utility::ProgressRange());
        EXPECT_EQ(layoutOf(status), row.after);
        EXPECT_TRUE(PixelBox::equals(result.box, row.grownBox ? grown : whole));
        EXPECT_EQ(result.keepPresent, row.keep);
        EXPECT_EQ(result.dropPresent, row.drop);
        EXPECT_EQ(groups, row.groups);
        EXPECT_EQ(stack.undoCount(), unsigned(row.groups));
    }
}

}  // namespace auto_fill_stage_test
