/*
 * Feeds one white and one black RGB value through the separation in place, expecting no ink for
 * white, only the fourth for black.
 */
#include <gtest/gtest.h>

#include "rjr50.h"

TEST(Separation, WhiteAndBlack)
{
    int white[4] = {4080, 4080, 4080, 0};
    ASSERT_EQ(RgbToCmykFunc16(white), 1);
    EXPECT_EQ(white[0], 0);
    EXPECT_EQ(white[1], 0);
    EXPECT_EQ(white[2], 0);
    EXPECT_EQ(white[3], 0);
    int black[4] = {0, 0, 0, 0};
    RgbToCmykFunc16(black);
    EXPECT_EQ(black[0], 0);
    EXPECT_EQ(black[1], 0);
    EXPECT_EQ(black[2], 0);
    EXPECT_EQ(black[3], 4080);
}
