#include <gtest/gtest.h>

#include <string.h>

#include "rjtest.h"

namespace {

GdcPixel px(unsigned char kind, unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    return GdcPixel{{a, b, c, d}, {0, 0, 0}, kind};
}

LinkProfile* rgbLink()
{
    return reinterpret_cast<LinkProfile*>(3);
}
LinkProfile* cmykLink()
{
    return reinterpret_cast<LinkProfile*>(4);
}

bool same(const ConvPixel& a, const ConvPixel& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(ConvertRow, KindsOnTheRgbRoad)
{
    rjfake::install();
    GdcPixel row[] = {
        px(GDC_EMPTY, 1, 2, 3, 4),
        px(GDC_RGB, 255, 255, 255, 0),  // paper
        px(GDC_RGB, 0, 128, 255, 0),
        px(GDC_CMYK, 0, 0, 0, 0),       // K C M Y: rewritten as RGB white, then paper
        px(GDC_CMYK, 10, 20, 30, 40),   // through jColorCMYKtoRGB
        px(7, 1, 2, 3, 4),              // device values
    };
    ConvPixel out[6];
    rjConvertRow(rgbLink(), 255, row, out, 6);
    EXPECT_TRUE(same(out[0], ConvPixel{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(same(out[1], ConvPixel{0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(same(out[2], ConvPixel{255 * 16, 127 * 16, 0, 0, 4, 1}));
    EXPECT_TRUE(same(out[3], ConvPixel{0, 0, 0, 0, 1, 1}));
    // C 20, M 30, Y 40 with K 10 -> R 225, G 215, B 205 -> inks 30, 40, 50.
    EXPECT_TRUE(same(out[4], ConvPixel{30 * 16, 40 * 16, 50 * 16, 0, 4, 1}));
    EXPECT_EQ(row[4].kind, GDC_RGB);  // rewritten in place
    EXPECT_EQ(row[4].c[0], 225);
    EXPECT_TRUE(same(out[5], ConvPixel{2 * 16, 3 * 16, 4 * 16, 1 * 16, 7, 4}));
}

TEST(ConvertRow, KindsOnTheCmykRoad)
{
    rjfake::install();
    GdcPixel row[] = {
        px(GDC_CMYK, 0, 0, 0, 0),           // paper
        px(GDC_CMYK, 40, 10, 20, 30),       // K C M Y -> v = C, M, Y, K
        px(GDC_RGB, 255, 255, 255, 0),      // -> CMYK 0: paper
        px(GDC_RGB, 200, 100, 0, 0),        // -> C 55, M 155, Y 255, K 0
    };
    ConvPixel out[4];
    rjConvertRow(cmykLink(), 254, row, out, 4);
    EXPECT_TRUE(same(out[0], ConvPixel{0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(same(out[1], ConvPixel{10 * 16, 20 * 16, 30 * 16, 40 * 16, 4, 1}));
    EXPECT_TRUE(same(out[2], ConvPixel{0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(same(out[3], ConvPixel{55 * 16, 155 * 16, 255 * 16, 0, 4, 1}));
    EXPECT_EQ(row[3].kind, GDC_CMYK);
    EXPECT_EQ(row[3].c[1], 55);
}

TEST(ConvertRow, OneEntryCacheCutsEngineCalls)
{
    rjfake::install();
    GdcPixel row[100];
    for (int i = 0; i < 100; ++i)
        row[i] = px(GDC_RGB, i < 50 ? 10 : 20, 30, 40, 0);
    ConvPixel out[100];
    rjConvertRow(rgbLink(), 255, row, out, 100);
    EXPECT_EQ(rjfake::g_colCalls, 2);
    EXPECT_TRUE(same(out[99], ConvPixel{235 * 16, 225 * 16, 215 * 16, 0, 4, 1}));
    // Ink amounts: one grey call per run of equal inks.
    RjPage page;
    ASSERT_EQ(rjPageAlloc(&page, 1, 12, 100, 10, 0), 1);
    rjInkAmounts(&page, 1, out, 100);
    EXPECT_EQ(rjfake::g_grayCalls, 2);
    EXPECT_EQ(page.grey[2 * 0 + 1], 245 * 16);
    EXPECT_EQ(page.grey[2 * 99 + 1], 235 * 16);
    EXPECT_EQ(page.grey[2 * 0 + 0], 0);  // the even slot keeps the previous line
    rjPageFree(&page);
}

TEST(Separation, WhiteBlackAndTheBoost)
{
    struct Case {
        const char* name;
        SepFunc f;
        int in[4], out[4];
    } cases[] = {
        {"white", RgbToCmykFunc16, {4080, 4080, 4080, 0}, {0, 0, 0, 0}},
        {"black", RgbToCmykFunc16, {0, 0, 0, 0}, {0, 0, 0, 4080}},
        // m = 1000 moves into K = 1000: not above 2048, no boost.
        {"no boost", RgbToCmykFunc16, {3080, 2080, 1080, 0}, {0, 1000, 2000, 1000}},
        // m = 3080 into K: f = (3080/2048 - 1) x 4 + 1 = 3.015625; M 20 -> 60, Y 100 -> 301.
        {"boost", RgbToCmykFunc16, {1000, 980, 900, 0}, {0, 60, 301, 3080}},
        // m = 2031 into K = 4031: f = 4.873046875; M 2049 x f = 9984.87 (no clamping).
        {"boost past the scale", RgbToCmykFunc16, {2049, 0, 2049, 2000}, {0, 9984, 0, 4031}},
        {"80: white", RgbToCmykFunc16_80, {4080, 4080, 4080, 0}, {0, 0, 0, 0}},
        // m = 4080, e = 3264; K 3264: f = (3264/2048 - 1) x 2 + 1 = 2.1875; 816 x f = 1785.
        {"80: black", RgbToCmykFunc16_80, {0, 0, 0, 0}, {1785, 1785, 1785, 3264}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        EXPECT_EQ(c.f(v), 1);
        EXPECT_EQ(v[0], c.out[0]);
        EXPECT_EQ(v[1], c.out[1]);
        EXPECT_EQ(v[2], c.out[2]);
        EXPECT_EQ(v[3], c.out[3]);
    }
}

TEST(Separation, OnlyTheTwoCallbacksCanBeNamed)
{
    EXPECT_EQ(rjSeparationByName("RgbToCmykFunc16"), RgbToCmykFunc16);
    EXPECT_EQ(rjSeparationByName("RgbToCmykFunc16_80"), RgbToCmykFunc16_80);
    EXPECT_EQ(rjSeparationByName("jPrintEndDoc"), RgbToCmykFunc16);
    EXPECT_EQ(rjSeparationByName(""), RgbToCmykFunc16);
    EXPECT_EQ(rjSeparationByName(NULL), RgbToCmykFunc16);
}
