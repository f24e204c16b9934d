#include <gtest/gtest.h>

#include <vector>

#include "hueway.h"
#include "jbase.h"
#include "hwtest.h"

namespace {

struct Cmyk {
    int c, m, y, k;
};
Cmyk unpackCmyk(unsigned v)
{
    return {(int)(v >> 24), (int)((v >> 16) & 0xFF), (int)((v >> 8) & 0xFF), (int)(v & 0xFF)};
}
struct Rgb {
    int r, g, b;
};
Rgb unpackRgb(unsigned v)
{
    return {(int)(v & 0xFF), (int)((v >> 8) & 0xFF), (int)((v >> 16) & 0xFF)};
}

}  // namespace

// Without a profile pair the built-in tables answer; their telling entries.
TEST(SimpleFallback, RgbToCmykTellingEntries)
{
    jColorEndProfile();
    struct Case {
        int r, g, b;
        Cmyk out;
    } cases[] = {
        {0, 0, 0, {255, 255, 255, 255}},
        {255, 255, 255, {0, 0, 0, 0}},
        {255, 0, 0, {6, 255, 233, 0}},
        {0, 255, 0, {236, 0, 255, 0}},
        {0, 0, 255, {244, 237, 0, 0}},
        {0, 255, 255, {213, 0, 0, 0}},
        {255, 0, 255, {2, 243, 0, 0}},
        {255, 255, 0, {8, 5, 233, 0}},
        {128, 128, 128, {109, 79, 72, 32}},
        {32, 32, 32, {171, 135, 138, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        Cmyk o = unpackCmyk(jColorRGBtoCMYK(c.r, c.g, c.b));
        EXPECT_EQ(o.c, c.out.c);
        EXPECT_EQ(o.m, c.out.m);
        EXPECT_EQ(o.y, c.out.y);
        EXPECT_EQ(o.k, c.out.k);
    }
    EXPECT_EQ(jColorRGBtoCMYK(255, 255, 255), 0u);
    EXPECT_EQ(jColorRGBtoCMYK(0, 0, 0), 0xFFFFFFFFu);
}

TEST(SimpleFallback, CmyToRgbTellingEntries)
{
    jColorEndProfile();
    struct Case {
        int c, m, y;
        Rgb out;
    } cases[] = {
        {0, 0, 0, {255, 255, 255}},
        {255, 255, 255, {0, 0, 0}},
        {255, 0, 0, {0, 160, 198}},
        {0, 255, 0, {240, 2, 127}},
        {0, 0, 255, {255, 255, 0}},
        {255, 255, 0, {19, 0, 124}},
        {255, 0, 255, {0, 136, 55}},
        {0, 255, 255, {255, 0, 0}},
        {128, 128, 128, {127, 101, 94}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << "," << c.m << "," << c.y);
        Rgb o = unpackRgb(jColorCMYKtoRGB(c.c, c.m, c.y, 0));
        EXPECT_EQ(o.r, c.out.r);
        EXPECT_EQ(o.g, c.out.g);
        EXPECT_EQ(o.b, c.out.b);
    }
    EXPECT_EQ(jColorCMYKtoRGB(0, 0, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(jColorCMYKtoRGB(0, 0, 0, 255), 0u);
}

TEST(SimpleFallback, GreyValues)
{
    jColorEndProfile();
    // 255 - truncate(0.587 x 101 + 0.299 x 127 + 0.114 x 94) = 255 - 107
    EXPECT_EQ(jColorCMYKtoGRAY(128, 128, 128, 0), 148);
    EXPECT_EQ(jColorRGBtoGRAY(255, 0, 0), 179);
    EXPECT_EQ(jColorRGBtoGRAY(255, 255, 255), 0);
    EXPECT_EQ(jColorRGBtoGRAY(0, 0, 0), 255);
    EXPECT_EQ(jColorCMYKtoGRAY(0, 0, 0, 0), 0);
}

// The last cell runs from 224 to 255 with width 31: 255 reads node 8 and 224
// node 7 exactly; in between it interpolates with integer arithmetic.
TEST(SimpleFallback, LastCellAndKScaling)
{
    jColorEndProfile();
    Rgb white = unpackRgb(jColorCMYKtoRGB(0, 0, 0, 0));
    Rgb at255 = unpackRgb(jColorCMYKtoRGB(255, 0, 0, 0));
    EXPECT_EQ(at255.r, 0);
    EXPECT_EQ(at255.g, 160);
    EXPECT_EQ(at255.b, 198);
    // K scales the interpolated value: (255 - k) x value / 255, truncated.
    Rgb k = unpackRgb(jColorCMYKtoRGB(128, 128, 128, 100));
    EXPECT_EQ(k.r, 155 * 127 / 255);
    EXPECT_EQ(k.g, 155 * 101 / 255);
    EXPECT_EQ(k.b, 155 * 94 / 255);
    EXPECT_EQ(white.r, 255);
    // 224 is node 7: its value is the table's, and 240 lies between nodes 7 and 8.
    Cmyk n7 = unpackCmyk(jColorRGBtoCMYK(224, 224, 224));
    Cmyk n8 = unpackCmyk(jColorRGBtoCMYK(255, 255, 255));
    Cmyk mid = unpackCmyk(jColorRGBtoCMYK(240, 240, 240));
    EXPECT_LE(mid.c, n7.c);
    EXPECT_GE(mid.c, n8.c);
}

// The tables are smooth: neighbouring inputs never jump far.
TEST(SimpleFallback, TablesAreSmooth)
{
    jColorEndProfile();
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 255; b += 5) {
                Cmyk p = unpackCmyk(jColorRGBtoCMYK(r, g, b));
                Cmyk q = unpackCmyk(jColorRGBtoCMYK(r, g, b + 1));
                ASSERT_LE(abs(p.c - q.c) + abs(p.m - q.m) + abs(p.y - q.y) + abs(p.k - q.k), 12)
                    << r << "," << g << "," << b;
            }
}

TEST(SimpleSetup, MissingProfileLeavesNoPair)
{
    std::string rgb = hwUnixPath("/usr/share/color/icc/sRGB.icc");
    EXPECT_EQ(jColorSetupProfile(rgb.c_str(), hwTempPath("missing-cmyk.icc").c_str(), 0), 0);
    // Still the built-in tables.
    Rgb o = unpackRgb(jColorCMYKtoRGB(128, 128, 128, 0));
    EXPECT_EQ(o.r, 127);
    EXPECT_EQ(o.g, 101);
    EXPECT_EQ(o.b, 94);
    EXPECT_EQ(jColorSetupProfile("", "", 0), 0);
    jColorEndProfile();
}

TEST(Cms, InitialValues)
{
    CmsSettings cms;
    memset(&cms, 0x5A, sizeof cms);
    EXPECT_EQ(jCmsInitCms(&cms), 1);
    EXPECT_STREQ(cms.szCorrection, "");
    EXPECT_STREQ(cms.szTarget, "");
    EXPECT_STREQ(cms.szPrinter, "");
    EXPECT_STREQ(cms.szKCorrection, "");
    EXPECT_STREQ(cms.szOutput, "");
    EXPECT_EQ(cms.nIntent, 0);
    EXPECT_EQ(cms.nSeparation, 0);
    EXPECT_EQ(cms.nPaperMode, 0);
    EXPECT_EQ(cms.nPaperC + cms.nPaperM + cms.nPaperY + cms.nPaperK, 0);
    EXPECT_EQ(cms.nAttenuation, 200);
}

TEST(Frame, SharedReleaseUnderFiveNames)
{
    EXPECT_EQ(jPFCalibReleaseCurve(NULL), 0);
    EXPECT_EQ(jPFCmykReleaseCmykLut(NULL), 0);
    int before = jMemLiveCount();
    void* blocks[5];
    for (auto& b : blocks) b = jMemAlloc(64);
    EXPECT_EQ(jPFCalibReleaseCurve(blocks[0]), 1);
    EXPECT_EQ(jPFCmykReleaseCmykLut(blocks[1]), 1);
    EXPECT_EQ(jPFCmykReleaseProfile(blocks[2]), 1);
    EXPECT_EQ(jPFDevsReleaseProfile(blocks[3]), 1);
    EXPECT_EQ(jPFRgbReleaseRgbLut(blocks[4]), 1);
    EXPECT_EQ(jMemLiveCount(), before);
}

TEST(Frame, MutexExistsByName)
{
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "_HUEWAY_MUTEX");
    ASSERT_NE(h, nullptr);
    CloseHandle(h);
}

namespace {
#include "../hwtables.inc"

// The built-in tables' interpolation as written: integer corner weights, the sum
// divided by the product of the widths.
template <int comp>
void plainTrilinear(const uint8_t (*table)[comp], const int in[3], int out[comp])
{
    int n[3], d[3], w[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = in[i] / 32 > 7 ? 7 : in[i] / 32;
        d[i] = in[i] - n[i] * 32;
        w[i] = n[i] == 7 ? 31 : 32;
    }
    for (int k = 0; k < comp; ++k) {
        int sum = 0;
        for (int c = 0; c < 8; ++c) {
            int weight = 1, index = 0;
            for (int i = 0; i < 3; ++i) {
                const int up = (c >> (2 - i)) & 1;
                weight *= up ? d[i] : w[i] - d[i];
                index = index * 9 + n[i] + up;
            }
            sum += weight * table[index][k];
        }
        out[k] = sum / (w[0] * w[1] * w[2]);
    }
}
}  // namespace

// The library divides by a multiply; every cell kind (widths 32 and 31) and every
// offset in it, against the division.
TEST(SimpleFallback, TablesMatchTheWrittenDivision)
{
    jColorEndProfile();
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 1) {
                const int in[3] = {r, g, b};
                int cmyk[4], rgb[3];
                plainTrilinear<4>(kRgbToCmyk, in, cmyk);
                const unsigned want = (unsigned)cmyk[0] << 24 | (unsigned)cmyk[1] << 16 | (unsigned)cmyk[2] << 8 |
                    (unsigned)cmyk[3];
                ASSERT_EQ(jColorRGBtoCMYK(r, g, b), want) << r << "," << g << "," << b;
                plainTrilinear<3>(kCmyToRgb, in, rgb);
                const unsigned got = jColorCMYKtoRGB(r, g, b, 0);
                ASSERT_EQ(got, (unsigned)rgb[0] | (unsigned)rgb[1] << 8 | (unsigned)rgb[2] << 16)
                    << r << "," << g << "," << b;
            }
}

// The CMYK-to-RGB table road and the grey built on it (the printer module's ink
// amount of every dot) against the formula as written: the table interpolated
// with whole-number weights, each of R, G, B scaled by K, and the library's own
// RGB-to-grey; a million random colours, then every cell edge and both ends of
// every axis with K at and past its ends.
TEST(SimpleFallback, GreyMatchesTheWrittenFormula)
{
    jColorEndProfile();
    auto plainRgb = [](int c, int m, int y, int k, int out[3]) {
        auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
        const int in[3] = {clamp(c), clamp(m), clamp(y)};
        plainTrilinear<3>(kCmyToRgb, in, out);
        for (int i = 0; i < 3; ++i) out[i] = (255 - k) * out[i] / 255;
    };
    auto check = [&](int c, int m, int y, int k) {
        int rgb[3];
        plainRgb(c, m, y, k, rgb);
        // Packed and unpacked as the library's calls do (K past its ends spills over).
        const unsigned packed = (unsigned)rgb[0] | (unsigned)rgb[1] << 8 | (unsigned)rgb[2] << 16;
        const unsigned got = jColorCMYKtoRGB(c, m, y, k);
        const int grey = jColorCMYKtoGRAY(c, m, y, k);
        const int want = jColorRGBtoGRAY((int)(packed & 0xFF), (int)((packed >> 8) & 0xFF), (int)((packed >> 16) & 0xFF));
        EXPECT_EQ(got, packed) << c << "," << m << "," << y << "," << k;
        EXPECT_EQ(grey, want) << c << "," << m << "," << y << "," << k;
        return got == packed && grey == want;
    };
    unsigned seed = 2024;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int i = 0; i < 1000000; ++i) {
        const unsigned r = next();
        ASSERT_TRUE(check(r & 0xFF, (r >> 8) & 0xFF, (r >> 16) & 0xFF, r >> 24));
    }
    // The line call on a line of those colours.
    std::vector<unsigned char> line(4 * 4099), levels(4099);
    seed = 2024;
    for (size_t i = 0; i < line.size(); i += 4) {
        const unsigned r = next();
        for (int j = 0; j < 4; ++j) line[i + j] = (unsigned char)(r >> (8 * j));
    }
    ASSERT_EQ(jColorCMYKtoGRAYLine(line.data(), 4099, levels.data()), 1);
    for (size_t i = 0; i < levels.size(); ++i)
        ASSERT_EQ(levels[i], jColorCMYKtoGRAY(line[4 * i], line[4 * i + 1], line[4 * i + 2], line[4 * i + 3])) << i;
    EXPECT_EQ(jColorCMYKtoGRAYLine(line.data(), 0, NULL), 1);
    EXPECT_EQ(jColorCMYKtoGRAYLine(line.data(), -1, levels.data()), 0);
    EXPECT_EQ(jColorCMYKtoGRAYLine(NULL, 2, levels.data()), 0);
    const int edges[] = {-7, 0, 1, 31, 32, 33, 127, 191, 223, 224, 225, 254, 255, 256, 999};
    for (int c : edges)
        for (int m : edges)
            for (int y : edges)
                for (int k : {-1, 0, 1, 100, 254, 255, 256})
                    ASSERT_TRUE(check(c, m, y, k));
}
