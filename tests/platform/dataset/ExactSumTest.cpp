// The exact running sum behind the aggregates.
#include "platform/dataset/ExactSum.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::ExactSum;

namespace {

TEST(ExactSumTest, TakingValuesAwayLeavesTheRoundedSumOfTheRest)
{
    ExactSum sum;
    sum.add(100);
    sum.add(50.4);
    sum.subtract(100);
    EXPECT_EQ(sum.value(), 50.4); // a plain double gives 50.400000000000006

    // Ten additions of 0.1 in a plain double give 0.9999999999999999.
    ExactSum tenths;
    for (int i = 0; i < 10; ++i)
        tenths.add(0.1);
    EXPECT_EQ(tenths.value(), 1.0);
    // In a plain double 1e100 swallows the 1.0, and taking it away leaves 0.
    tenths.add(1e100);
    tenths.subtract(1e100);
    EXPECT_EQ(tenths.value(), 1.0);
}

TEST(ExactSumTest, OrderOfAdditionDoesNotMatter)
{
    // Near 1e16 doubles lie 2 apart, so a plain sum rounds off what it holds when the large value
    // arrives: forwards 0.8 becomes 0, backwards 5.825 becomes 6.
    const double values[] = {0.1, 0.7, 1e16, -1e16, 2.675, 3.35, -0.2};
    ExactSum forward;
    ExactSum backward;
    for (double v : values)
        forward.add(v);
    for (auto it = std::rbegin(values); it != std::rend(values); ++it)
        backward.add(*it);
    EXPECT_EQ(forward.value(), backward.value());
}

TEST(ExactSumTest, InfinitiesAreCountedAndCanBeTakenAway)
{
    ExactSum sum;
    sum.add(5);
    sum.add(INFINITY);
    EXPECT_TRUE(std::isinf(sum.value()));
    sum.add(-INFINITY);
    // Both signs together give NaN. A plain double would stay NaN after the subtractions below.
    EXPECT_TRUE(std::isnan(sum.value()));
    sum.subtract(INFINITY);
    sum.subtract(-INFINITY);
    EXPECT_EQ(sum.value(), 5);
}

} // namespace
