// The pass over a row's bytes: every byte of the row changed once, whether
// contiguous or strided, and nothing between or past the strided bytes.
#include "utility/BytePasses.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace byte_passes_test {

using namespace ostrel::utility;

namespace {

struct RowCase {
    std::ptrdiff_t step;
    int n;
};
// Around the sixteen bytes the contiguous loops take at once.
const RowCase kRows[] = {{1, 0}, {1, 1}, {1, 15}, {1, 16}, {1, 17}, {1, 40}, {3, 1}, {3, 17}, {4, 33}};

std::vector<unsigned char> rowOf(const RowCase& row) {
    std::vector<unsigned char> bytes(std::size_t(row.step) * std::size_t(row.n) + 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (unsigned char)(i * 7);
    return bytes;
}

TEST(BytePasses, ForEachByteChangesEachByteOfTheRowOnce) {
    for (const RowCase& row : kRows) {
        std::vector<unsigned char> bytes = rowOf(row);
        const std::vector<unsigned char> before = bytes;
        forEachByte(bytes.data(), row.step, row.n, [](unsigned char& s) { s = (unsigned char)(s + 1); });
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool inRow = i % std::size_t(row.step) == 0 && i < std::size_t(row.step) * std::size_t(row.n);
            EXPECT_EQ(bytes[i], (unsigned char)(before[i] + (inRow ? 1 : 0)))
                << "step " << row.step << ", n " << row.n << ", byte " << i;
        }
    }
}

}  // namespace

}  // namespace byte_passes_test
