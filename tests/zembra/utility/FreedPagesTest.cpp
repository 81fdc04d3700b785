// The large pages asked for lie wholly inside the array, and small arrays
// ask for none.
#include "utility/FreedPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace freed_pages_test {

using ostrel::utility::largePagesWithin;
using ostrel::utility::PageRange;

TEST(FreedPages, LargePagesLieWhollyInsideTheArray) {
    const std::uintptr_t M = std::uintptr_t(1) << 21;  // one large page
    const struct {
        std::uintptr_t at;
        std::size_t bytes;
        std::uintptr_t first, end;
    } cases[] = {
        {10 * M, 4 * M, 10 * M, 14 * M},                 // aligned both ends
        {10 * M + 16, 8 * M, 11 * M, 18 * M},            // the partial pages at both ends left out
        {10 * M - 16, 4 * M + 32, 10 * M, 14 * M},       // a few bytes either side of whole pages
        {10 * M + 4096, 4 * M, 11 * M, 14 * M},          // four pages' bytes, three whole pages
        {10 * M, 4 * M - 1, 0, 0},                       // below four pages: none
        {10 * M + 1, 64, 0, 0},
    };
    for (const auto& c : cases) {
        const PageRange r = largePagesWithin(c.at, c.bytes);
        EXPECT_EQ(r.first, c.first) << c.at << " + " << c.bytes;
        EXPECT_EQ(r.end, c.end) << c.at << " + " << c.bytes;
        if (r.end > r.first) {
            EXPECT_GE(r.first, c.at);
            EXPECT_LE(r.end, c.at + c.bytes);
        }
    }
}

// The advice leaves an array's contents and use as they were, whether the
// system takes it or not.
TEST(FreedPages, AdvisedArrayKeepsItsValues) {
    std::vector<std::uint32_t> values(std::size_t(5) << 20);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::uint32_t(i * 2654435761u);
    ostrel::utility::adviseLargePages(values.data(), values.size() * sizeof(std::uint32_t));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < values.size(); ++i) wrong += values[i] != std::uint32_t(i * 2654435761u);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace freed_pages_test
