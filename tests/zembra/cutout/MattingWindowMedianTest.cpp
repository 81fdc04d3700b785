// The 3x3 window median of the matting stage against a plain selection:
// every lane its own window, so a lane that reads another's values shows.
#include "cutout/WindowMedians.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace matting_window_median_test {

using namespace ostrel::matting;

namespace {

typedef std::array<int, 9> Nine;  // row-major window

template <class T>
T plainMedian(const Nine& v) {
    std::array<int, 9> s = v;
    std::nth_element(s.begin(), s.begin() + 4, s.end());
    return T(s[4]);
}

// Runs the windows through the kernel N at a time: lane n of a row of
// three pixels holds window n of each group, so the middle pixel's window
// is the whole of it. Each is checked against the plain median.
template <class T, int N>
void expectPlainMedians(const std::vector<Nine>& windows) {
    for (std::size_t first = 0; first < windows.size(); first += N) {
        T rows[3][3 * N], out[3 * N];
        std::vector<T> scratch(rowMediansScratch(3, N));
        for (int n = 0; n < N; ++n) {
            const Nine& v = windows[std::min(first + std::size_t(n), windows.size() - 1)];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) rows[i][j * N + n] = T(v[std::size_t(3 * i + j)]);
        }
        rowMedians(rows[0], rows[1], rows[2], 3, N, scratch.data(), out);
        for (int n = 0; n < N && first + std::size_t(n) < windows.size(); ++n) {
            const Nine& v = windows[first + std::size_t(n)];
            ASSERT_EQ(int(out[N + n]), int(plainMedian<T>(v)))
                << "window " << first + std::size_t(n) << ": " << v[0] << " " << v[1] << " " << v[2] << " / " << v[3]
                << " " << v[4] << " " << v[5] << " / " << v[6] << " " << v[7] << " " << v[8];
        }
    }
}

// Windows with the value ranges of one depth: ties, extremes, the median
// in each position, sorted either way.
std::vector<Nine> tableCases(int top) {
    const int mid = top / 2;
    std::vector<Nine> out = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {top, top, top, top, top, top, top, top, top},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {8, 7, 6, 5, 4, 3, 2, 1, 0},
        {top, 0, top, 0, top, 0, top, 0, top},  // five extremes high
        {0, top, 0, top, 0, top, 0, top, 0},    // five extremes low
        {top, top, top, top, 0, 0, 0, 0, mid},  // the odd one is the median
        {mid, mid, mid, 0, 0, 0, top, top, top},
        {0, mid, top, 0, mid, top, 0, mid, top},
        {1, 1, 2, 2, 2, 3, 3, 1, 1},
        {top, top - 1, top, top - 1, top, top - 1, top, top - 1, top},
    };
    // The unique median in each of the nine places, the rest split around it.
    for (int at = 0; at < 9; ++at) {
        Nine v;
        int low = 0;
        for (int k = 0; k < 9; ++k) v[std::size_t(k)] = k == at ? mid : (low++ < 4 ? mid - 1 - k : mid + 1 + k);
        out.push_back(v);
    }
    return out;
}

TEST(MattingWindowMedian, TableOfWindows8Bit) { expectPlainMedians<unsigned char, 8>(tableCases(255)); }

TEST(MattingWindowMedian, TableOfWindows16Bit) {
    expectPlainMedians<unsigned short, 8>(tableCases(65535));
    expectPlainMedians<unsigned short, 8>(tableCases(32768));
}

// A selection made of min and max alone is right for every input once it
// is right for every 0/1 input, so the 512 of them prove it for any values.
TEST(MattingWindowMedian, EveryZeroOneWindow) {
    std::vector<Nine> all;
    for (int bits = 0; bits < 512; ++bits) {
        Nine v;
        for (int k = 0; k < 9; ++k) v[std::size_t(k)] = (bits >> k) & 1;
        all.push_back(v);
    }
    expectPlainMedians<unsigned char, 8>(all);
    expectPlainMedians<unsigned short, 8>(all);
    expectPlainMedians<unsigned char, 3>(all);
}

TEST(MattingWindowMedian, RandomWindowsWithFewAndManyValues) {
    std::mt19937 rng(29);
    for (int top : {3, 255, 65535}) {
        std::uniform_int_distribution<int> value(0, top);
        std::vector<Nine> windows(4000);
        for (Nine& v : windows)
            for (int& x : v) x = value(rng);
        if (top <= 255) expectPlainMedians<unsigned char, 8>(windows);
        expectPlainMedians<unsigned short, 8>(windows);
    }
}

// Whole rows, of lengths around the kernel's 16 values at a time, against
// the plain median of each pixel's window with the end pixels standing in
// for those beyond: a lane, pixel or end taken from the wrong place shows.
template <class T>
void expectPlainRowMedians(int top, int lanes) {
    std::mt19937 rng(std::uint32_t(top * 8 + lanes));
    std::uniform_int_distribution<int> value(0, top);
    for (int n = 1; n <= 40; ++n) {
        std::vector<T> rows[3];
        for (std::vector<T>& row : rows) {
            row.resize(std::size_t(n * lanes));
            for (T& x : row) x = T(value(rng));
        }
        std::vector<T> scratch(rowMediansScratch(n, lanes)), out(std::size_t(n * lanes));
        rowMedians(rows[0].data(), rows[1].data(), rows[2].data(), n, lanes, scratch.data(), out.data());
        for (int c = 0; c < n; ++c)
            for (int k = 0; k < lanes; ++k) {
                Nine v;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const int at = std::min(std::max(c + j - 1, 0), n - 1);
                        v[std::size_t(3 * i + j)] = rows[i][std::size_t(at * lanes + k)];
                    }
                ASSERT_EQ(int(out[std::size_t(c * lanes + k)]), int(plainMedian<T>(v)))
                    << "pixel " << c << " of " << n << ", channel " << k << " of " << lanes;
            }
    }
}

TEST(MattingWindowMedian, RowsWithTheirEnds) {
    for (int lanes : {1, 3, 6}) {
        expectPlainRowMedians<unsigned char>(255, lanes);
        expectPlainRowMedians<unsigned char>(2, lanes);
        expectPlainRowMedians<unsigned short>(65535, lanes);
        expectPlainRowMedians<unsigned short>(32768, lanes);
    }
}

}  // namespace

}  // namespace matting_window_median_test
