/*
 * Checks line convolutions and running maxima and minima over windows of g cells, along rows or
 * columns, against results worked out cell by cell or known in advance. A call returns the box of
 * cells whose window fits inside the input, and the tests prefill the output where they must show
 * that cells outside that box stay untouched. The later tests swap in an element type that owns
 * memory, then record progress reports and cancel from within one.
 */
#include "morphology/LineMorphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace line_morphology_test {

using namespace ostrel::morphology;
using ostrel::utility::IiUI;
using ostrel::utility::ZeExCancel;
using blitz::Array;
using blitz::Range;

namespace {

template <class T>
Array<T, 2> arrayOver(const PixelBox& b) {
    // Both bounds are inclusive and kept as the array's own index bases, so tests can use boxes
    // that start at negative or non-zero positions and catch code that assumes base 0.
    return Array<T, 2>(Range(b.lower[0], b.upper[0]), Range(b.lower[1], b.upper[1]));
}

typedef Array<unsigned char, 2> Bytes;

// Failure messages print the value as an int, 0 for Fast up to 3 for ReflectedTransposed.
enum class Entry { Fast, Transposed, Reflected, ReflectedTransposed };

// Copying a blitz Array shares its storage, so what the callee writes to the by-value out shows up
// in the caller's array.
template <class T, class Op>
PixelBox run(Entry e, const Array<T, 2>& in, int g, Op op, Array<T, 2> out, ProgressRange range = ProgressRange()) {
    switch (e) {
        case Entry::Fast: return convolveLineFast(in, g, op, out, range);
        case Entry::Transposed: return convolveLineTransposed(in, g, op, out, range);
        case Entry::Reflected: return convolveLineReflected(in, g, op, out, range);
        default: return convolveLineReflectedTransposed(in, g, op, out, range);
    }
}

// The window of an entry at (r, c): rows or columns, ending or starting there.
PixelBox windowOf(Entry e, int r, int c, int g) {
    switch (e) {
        case Entry::Fast: return PixelBox(r - g + 1, c, r, c);
        case Entry::Transposed: return PixelBox(r, c - g + 1, r, c);
        case Entry::Reflected: return PixelBox(r, c, r + g - 1, c);
        default: return PixelBox(r, c, r, c + g - 1);
    }
}

// Each element names its own position as one bit; an exact union shows that
// every output covers its window, no more and no less, for any block layout.
struct UnionOp {
    void operator()(uint64_t a, uint64_t b, uint64_t& out) const { out = a | b; }
};

TEST(LineMorphology, EveryEntryCoversExactlyItsWindow) {
    const PixelBox inBox(3, -2, 12, 3);  // 10 rows, 6 columns
    for (Entry e : {Entry::Fast, Entry::Transposed, Entry::Reflected, Entry::ReflectedTransposed}) {
        // The input has 10 rows and 6 columns, so 9 and 10 fit only the row windows and 11 fits
        // neither direction, where the result has to contain no cell.
        for (int g : {1, 2, 3, 4, 5, 6, 9, 10, 11}) {
            Array<uint64_t, 2> in = arrayOver<uint64_t>(inBox), out = arrayOver<uint64_t>(inBox);
            // The 60 cells take bits 0 to 59: (3, -2) gets bit 0 and (12, 3) gets 9 * 6 + 5 = 59.
            // A box of more than 64 cells would not fit this scheme.
            for (int r = 3; r <= 12; ++r)
                for (int c = -2; c <= 3; ++c) in(r, c) = uint64_t(1) << ((r - 3) * 6 + (c + 2));
            // Bits 60 to 63 belong to no cell, so no union equals this value and an unwritten cell
            // can be told from a written one.
            out = ~uint64_t(0);
            const PixelBox res = run(e, in, g, UnionOp(), out);
            for (int r = 3; r <= 12; ++r)
                for (int c = -2; c <= 3; ++c) {
                    const PixelBox w = windowOf(e, r, c, g);
                    const bool inside = w.lower[0] >= 3 && w.upper[0] <= 12 && w.lower[1] >= -2 && w.upper[1] <= 3;
                    ASSERT_EQ(res.contains(r, c), inside) << int(e) << " g " << g << " at " << r << "," << c;
                    uint64_t expected = ~uint64_t(0);
                    if (inside) {
                        expected = 0;
                        for (int i = w.lower[0]; i <= w.upper[0]; ++i)
                            for (int j = w.lower[1]; j <= w.upper[1]; ++j) expected |= in(i, j);
                    }
                    ASSERT_EQ(out(r, c), expected) << int(e) << " g " << g << " at " << r << "," << c;
                }
        }
    }
}

TEST(LineMorphology, RunningMaxMinMatchWindows) {
    std::mt19937 rng(4);
    Bytes in(Range(-4, 20), Range(1, 13));
    for (auto it = in.begin(); it != in.end(); ++it) *it = (unsigned char)(rng() & 255);
    struct Case {
        PixelBox (*fn)(const Bytes&, int, Bytes);
        bool max;
        bool dim1;
    } cases[] = {{runningMaxDim0, true, false}, {runningMaxDim1, true, true},
                 {runningMinDim0, false, false}, {runningMinDim1, false, true}};
    for (const Case& t : cases)
        for (int g : {1, 2, 5, 13}) {
            Bytes out = arrayOver<unsigned char>(PixelBox::domainOf(in));
            out = 0;
            const PixelBox res = t.fn(in, g, out);
            // The first complete window ends g - 1 past the lower bound: for g = 5 that is row 0
            // or column 5.
            EXPECT_EQ(res.lower[t.dim1 ? 1 : 0], (t.dim1 ? 1 : -4) + g - 1);
            for (int r = res.lower[0]; r <= res.upper[0]; ++r)
                for (int c = res.lower[1]; c <= res.upper[1]; ++c) {
                    // 0 and 255 are the neutral starts for a maximum and a minimum of bytes.
                    int best = t.max ? 0 : 255;
                    for (int k = 0; k < g; ++k) {
                        const int v = t.dim1 ? in(r, c - k) : in(r - k, c);
                        best = t.max ? std::max(best, v) : std::min(best, v);
                    }
                    ASSERT_EQ(int(out(r, c)), best);
                }
        }
}

TEST(LineMorphology, WindowLongerThanColumnWritesNothing) {
    Bytes in(4, 3), out(4, 3);
    in = 7;
    out = 1;
    EXPECT_TRUE(runningMaxDim0(in, 5, out).isEmpty());
    EXPECT_TRUE(blitz::all(out == 1));
    EXPECT_THROW(runningMaxDim0(in, 0, out), std::invalid_argument);
    // A window as long as the column fits once, ending at the last row, 3.
    const PixelBox one = runningMaxDim0(in, 4, out);
    EXPECT_EQ(one.lower[0], 3);
    EXPECT_EQ(one.upper[0], 3);
}

TEST(LineMorphology, DilatedPixelBecomesSquareEndingAtIt) {
    const int g = 3;
    Array<int32_t, 2> mask(8, 8), tmp(8, 8), out(8, 8);
    mask = 0;
    mask(5, 4) = 1;
    // The first pass leaves rows 6 and 7 unwritten because their windows run past the edge, yet
    // the second pass reads them, so they must start at 0.
    tmp = 0;
    out = 0;
    // Output row r looks at rows r to r + 2, so the pixel in row 5 reaches rows 3 to 5; the second
    // pass spreads column 4 to columns 2 to 4 likewise.
    convolveLineReflected(mask, g, OrOp(), tmp, ProgressRange());
    convolveLineReflectedTransposed(tmp, g, OrOp(), out, ProgressRange());
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(out(r, c), (r >= 3 && r <= 5 && c >= 2 && c <= 4) ? 1 : 0) << r << "," << c;
}

// An element type that owns memory and cannot be assigned, as a histogram
// whose copy needs its operation: block starts go through SumOp::copy.
struct Counts {
    std::vector<int> bins;
    Counts() = default;
    Counts(const Counts&) = default;
    // Deleted so that a kernel assigning elements with = fails to compile for this type.
    Counts& operator=(const Counts&) = delete;
};
struct SumOp {
    void copy(const Counts& from, Counts& to) const { to.bins = from.bins; }
    void operator()(const Counts& a, const Counts& b, Counts& out) const {
        // Clears out before a and b are read, so out must be a different object from both.
        out.bins.assign(std::max(a.bins.size(), b.bins.size()), 0);
        for (size_t i = 0; i < a.bins.size(); ++i) out.bins[i] += a.bins[i];
        for (size_t i = 0; i < b.bins.size(); ++i) out.bins[i] += b.bins[i];
    }
};

TEST(LineMorphology, SumsOfOwningElements) {
    Array<Counts, 2> in(6, 2), out(6, 2);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c) in(r, c).bins.assign(size_t(r + 1), c + 1);
    const PixelBox res = convolveLineFast(in, 3, SumOp(), out, ProgressRange());
    EXPECT_EQ(res.lower[0], 2);
    for (int r = 2; r < 6; ++r)
        for (int c = 0; c < 2; ++c) {
            std::vector<int> expected(size_t(r + 1), 0);
            // Row k has k + 1 bins, so bin i is counted only by rows k >= i. For r = 2, c = 0 the
            // bins are 3, 2, 1.
            for (int k = r - 2; k <= r; ++k)
                for (int i = 0; i <= k; ++i) expected[size_t(i)] += c + 1;
            EXPECT_EQ(out(r, c).bins, expected) << r << "," << c;
        }
}

struct Reports : IiUI {
    std::vector<float> fractions;
    // -1 never equals the number of reports, so by default nothing is cancelled.
    int cancelAt = -1;
    void progress(float f, const std::string& label) override {
        // The reflected run uses this class too, so it has to report under the same label.
        EXPECT_NE(label.find("convolve line fast"), std::string::npos);
        fractions.push_back(f);
        if (int(fractions.size()) == cancelAt) throw ZeExCancel();
    }
};

TEST(LineMorphology, CheckpointsEveryHundredTwentyEighthColumn) {
    Bytes in(1, 301), out(1, 301);
    in = 3;
    Reports ui;
    convolveLineFast(in, 1, MaxOp(), out, ProgressRange(&ui, 0.0f, 1.0f, 0.0f));
    // Reports fall on columns 0, 128 and 256, each giving (column + 1) / 301. The floats are
    // compared exactly.
    EXPECT_EQ(ui.fractions, (std::vector<float>{1.0f / 301, 129.0f / 301, 257.0f / 301}));
    // Reflected, the kernel sees the columns -300 .. 0.
    Reports mirrored;
    // Checkpoints follow the column's index, not a count from the first column: -256, -128 and 0
    // are the 45th, 173rd and 301st columns.
    convolveLineReflected(in, 1, MaxOp(), out, ProgressRange(&mirrored, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mirrored.fractions, (std::vector<float>{45.0f / 301, 173.0f / 301, 301.0f / 301}));
}

TEST(LineMorphology, CancelAtCheckpointKeepsColumnsDone) {
    Bytes in(2, 300), out(2, 300);
    in = 5;
    out = 0;
    Reports ui;
    // The second report belongs to column 128, which is written before the report is made, so the
    // exception leaves columns 0 to 128 filled and 129 untouched.
    ui.cancelAt = 2;
    EXPECT_THROW(convolveLineFast(in, 1, MaxOp(), out, ProgressRange(&ui, 0.0f, 1.0f, 0.0f)), ZeExCancel);
    EXPECT_EQ(int(out(1, 128)), 5);
    EXPECT_EQ(int(out(1, 129)), 0);
}

}  // namespace

}  // namespace line_morphology_test
