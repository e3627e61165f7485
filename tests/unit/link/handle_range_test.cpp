// Handle numbers of one transport family.
#include <gtest/gtest.h>

#include "link/handle_range.h"

namespace orvex {
namespace {

TEST(HandleRange, NumbersComeRoundOnlyAfterTheWholeRangeWasUsed) {
    HandleRange range(5, 7);
    EXPECT_EQ(range.take(), 5);
    range.give(5);
    EXPECT_EQ(range.take(), 6);  // not 5 again yet
    EXPECT_EQ(range.take(), 7);
    EXPECT_EQ(range.take(), 5);  // round again; 5 is free
    EXPECT_EQ(range.take(), 0);  // every number in use
    range.give(6);
    EXPECT_EQ(range.take(), 6);  // skips the numbers still held
    range.give(7);
    range.give(5);
    EXPECT_EQ(range.take(), 7);
}

}  // namespace
}  // namespace orvex
