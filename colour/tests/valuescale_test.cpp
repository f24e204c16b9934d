/*
 * Checks both percent scalings, including inputs outside their ranges.
 */
#include <gtest/gtest.h>

#include "hueway.h"

TEST(ValueScale, SinglePrecisionMultipliers)
{
    // For 30 the product is just under 76.5, so adding 0.5 stays below 77.
    struct Case { int in; int to255; } cases[] = {
        {-5, 0}, {0, 0}, {10, 25}, {30, 76}, {50, 127}, {70, 178}, {100, 255}, {101, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Value100to255(c.in), c.to255);
    }
    EXPECT_EQ(Value255to100(0), 0);
    EXPECT_EQ(Value255to100(128), 50);
    EXPECT_EQ(Value255to100(255), 100);
    EXPECT_EQ(Value255to100(300), 100);
}
