// Colour-model conversions (HLS, integer HSV) and the 3x3 matrix kit of colourmath.h.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>

#include "colourmath.h"

namespace {


// Covers both branches of the saturation formula. For (1, 0.5, 0.5) l is 0.75, above one half, so
// s is 0.5 / (2 - 1.5) = 1. Grey has no hue and is expected as h 0 and s 0.
TEST(ColourHls, PrimariesRoundTrip)
{
    struct Case {
        double r, g, b, h, l, s;
    } cases[] = {
        {1, 0, 0, 0, 0.5, 1},   {0, 1, 0, 120, 0.5, 1}, {0, 0, 1, 240, 0.5, 1},
        {1, 0, 1, 300, 0.5, 1}, {0.5, 0.5, 0.5, 0, 0.5, 0}, {1, 0.5, 0.5, 0, 0.75, 1},
        {0.2, 0.4, 0.3, 150, 0.3, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        double h, l, s;
        ASSERT_EQ(1, jColorRgbToHls(c.r, c.g, c.b, &h, &l, &s));
        EXPECT_NEAR(c.h, h, 1e-9);
        EXPECT_NEAR(c.l, l, 1e-9);
        EXPECT_NEAR(c.s, s, 1e-9);
        double r, g, b;
        // Uses the h, l and s just computed, so the pair of functions must agree with each other
        // as well as with the table.
        ASSERT_EQ(1, jColorHlsToRgb(&r, &g, &b, h, l, s));
        EXPECT_NEAR(c.r, r, 1e-9);
        EXPECT_NEAR(c.g, g, 1e-9);
        EXPECT_NEAR(c.b, b, 1e-9);
    }
    EXPECT_EQ(1, jColorRgbToHls(1, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, jColorHlsToRgb(nullptr, nullptr, nullptr, 0, 0.5, 1));
}

TEST(ColourHsvInt, Table)
{
    struct Case {
        unsigned long rgb;
        int h, s, v;
    } cases[] = {
        {0x0000FF, 0, 100, 100}, {0x00FF00, 120, 100, 100}, {0xFF0000, 240, 100, 100},
        {0x000000, 0, 0, 0},     {0x808080, 0, 0, 50},      {0xFFFFFF, 0, 0, 100},
        // A non-primary hue: orange (255, 128, 0) is 30 degrees, not a multiple of 60.
        {0x0080FF, 30, 100, 100},
        // Magenta side: r max, g < b gives 360 - ...
        {0x8000FF, 330, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        int h = -1, s = -1, v = -1;
        ASSERT_EQ(1, jColorRgbToHsvInt(c.rgb, &h, &s, &v));
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.s, s);
        EXPECT_EQ(c.v, v);
    }
}

// Half of 255 is 127.5 and is cut to 127, so both the grey of value 50 and the green of hue 30
// come out as 0x7F, not 0x80.
TEST(ColourHsvInt, ToRgb)
{
    struct Case {
        int h, s, v;
        unsigned long rgb;
    } cases[] = {
        {120, 100, 100, 0x00FF00}, {0, 100, 100, 0x0000FF}, {240, 100, 100, 0xFF0000},
        {0, 0, 50, 0x7F7F7F},      {360, 100, 100, 0},      {30, 100, 100, 0x007FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.v);
        // A non-zero start shows that the 0 expected for hue 360 was really written.
        unsigned long rgb = 1;
        ASSERT_EQ(1, jColorHsvToRgbInt(&rgb, c.h, c.s, c.v));
        EXPECT_EQ(c.rgb, rgb);
    }
}

// Each case resets m through jMtxIdentity, whose returned pointer feeds the next call, so no case
// depends on the one before.
TEST(Matrix, TranslateMirrorAndCompose)
{
    double m[9];
    float x = 0, y = 0;
    jMtxTranslate(jMtxIdentity(m), 10, 20);
    ASSERT_EQ(1, jMtxMapPoint(m, 1, 2, &x, &y));
    EXPECT_FLOAT_EQ(11, x);
    EXPECT_FLOAT_EQ(22, y);
    jMtxMirror(jMtxIdentity(m), 0);
    jMtxMapPoint(m, 1, 2, &x, &y);
    EXPECT_FLOAT_EQ(-1, x);
    EXPECT_FLOAT_EQ(2, y);
    jMtxMirror(jMtxIdentity(m), 1);
    jMtxMapPoint(m, 1, 2, &x, &y);
    EXPECT_FLOAT_EQ(1, x);
    EXPECT_FLOAT_EQ(-2, y);
    // Mirror then translate: the translation applies after the mirror (row vectors).
    jMtxTranslate(jMtxMirror(jMtxIdentity(m), 0), 10, 0);
    // x goes 1, -1, 9: first mirrored, then moved by 10. Swapping the two calls would give -11.
    jMtxMapPoint(m, 1, 2, &x, &y);
    EXPECT_FLOAT_EQ(9, x);
    EXPECT_FLOAT_EQ(2, y);
    // A degenerate matrix maps nothing rather than dividing by zero.
    double z[9] = {0};
    EXPECT_EQ(0, jMtxMapPoint(z, 1, 2, &x, &y));
}

}  // namespace
