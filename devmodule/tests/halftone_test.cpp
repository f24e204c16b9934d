#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "jbase.h"
#include "rjtest.h"

namespace {

const char kDiffusionGolden[] = "01 04 A5 4D 6D 77 FF FF 00 04 A1 89 55 9D DF 7F ";

std::vector<unsigned char> pack(const std::vector<unsigned char>& in)
{
    std::vector<unsigned char> out(in.size() + in.size() / 128 + 2);
    int n = rjPackBits(in.data(), static_cast<int>(in.size()), out.data());
    out.resize(n);
    return out;
}

std::vector<unsigned char> repeat(size_t n, unsigned char b)
{
    return std::vector<unsigned char>(n, b);
}

ConvPixel ink(int amount)
{
    // Converted pixel whose grey (the largest ink, see rjfake) is amount / 16.
    return ConvPixel{0, 0, 0, static_cast<short>(amount), 4, 1};
}

}  // namespace

TEST(PackBits, Cases)
{
    std::vector<unsigned char> lit130;
    for (int i = 0; i < 130; ++i)
        lit130.push_back(static_cast<unsigned char>(i + 1));
    std::vector<unsigned char> lit130Packed(1, 127);
    for (int i = 0; i < 128; ++i)
        lit130Packed.push_back(lit130[i]);
    lit130Packed.push_back(1);
    lit130Packed.push_back(129);
    lit130Packed.push_back(130);
    struct Case {
        const char* name;
        std::vector<unsigned char> in, out;
    } cases[] = {
        {"300 x FF: runs of 128, 128 and 44", repeat(300, 0xFF), {0x81, 0xFF, 0x81, 0xFF, 0xD5, 0xFF}},
        {"three literals", {0x01, 0x02, 0x03}, {0x02, 0x01, 0x02, 0x03}},
        {"all zero", repeat(40, 0), {}},
        {"nothing", {}, {}},
        {"one byte", {0x80}, {0x00, 0x80}},
        {"a run of two", {0x00, 0x00, 0x10}, {0xFF, 0x00, 0x00, 0x10}},
        {"literal, run, literal", {1, 2, 2, 2, 3}, {0x00, 1, 0xFE, 2, 0x00, 3}},
        {"run of exactly 128", repeat(128, 0xAA), {0x81, 0xAA}},
        {"129: run of 128 then a literal", repeat(129, 0xAA), {0x81, 0xAA, 0x00, 0xAA}},
        {"130 literals: groups of 128 and 2", lit130, lit130Packed},
        {"zero bytes inside a line are data", {0x00, 0x01}, {0x01, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pack(c.in), c.out);
        std::vector<unsigned char> back;
        ASSERT_TRUE(rjUnpack(c.out.data(), static_cast<int>(c.out.size()), back));
        if (!c.out.empty()) {
            EXPECT_EQ(back, c.in);
        }
    }
}

TEST(Screen, RanksAreAPermutationAndThresholdsSpan0To4064)
{
    for (int d = 1; d <= 8; ++d)
        for (int m : {8, 12, 13, 60}) {
            SCOPED_TRACE("shape " + std::to_string(d) + " size " + std::to_string(m));
            std::vector<int> t(m * m);
            ASSERT_EQ(rjBuildMatrix(d, m, t.data()), 1);
            std::vector<int> sorted = t;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted.front(), 0);
            EXPECT_EQ(sorted.back(), 4064);
            // Every rank once: thresholds rank x 4064 / (m^2 - 1) are distinct for these sizes.
            for (int r = 0; r < m * m; ++r)
                EXPECT_EQ(sorted[r], r * 4064 / (m * m - 1));
        }
}

TEST(Screen, RawValuesAndTies)
{
    // Round, size 8: c = 3.5; the centre cells are nearest.
    EXPECT_EQ(rjScreenRaw(1, 8, 3, 3), static_cast<int>(sqrt(0.5) * 256));
    EXPECT_EQ(rjScreenRaw(1, 8, 0, 0), static_cast<int>(sqrt(24.5) * 256));
    // Line: only the column counts; Line 90 only the row.
    EXPECT_EQ(rjScreenRaw(5, 8, 0, 7), static_cast<int>(3.5 * 256));
    EXPECT_EQ(rjScreenRaw(6, 8, 0, 7), static_cast<int>(3.5 * 256));
    EXPECT_EQ(rjScreenRaw(7, 8, 0, 7), 7 * 256);
    EXPECT_EQ(rjScreenRaw(8, 8, 1, 7), static_cast<int>(3.5 * 256));
    // Euclidean corner: inside the corner's diamond the value is m - distance to the corner.
    EXPECT_EQ(rjScreenRaw(2, 8, 0, 0), static_cast<int>((8 - 0.0) * 256));
    // Elliptical 1 corner: 2m - distance.
    EXPECT_EQ(rjScreenRaw(3, 8, 7, 7), 16 * 256);
    // Square 1, size 4 (c = 1.5): the four centre cells tie at 1.0 and rank 0, 1, 2, 3 in cell order.
    std::vector<int> t(16);
    ASSERT_EQ(rjBuildMatrix(7, 4, t.data()), 1);
    EXPECT_EQ(t[1 * 4 + 1], 0);
    EXPECT_EQ(t[1 * 4 + 2], 1 * 4064 / 15);
    EXPECT_EQ(t[2 * 4 + 1], 2 * 4064 / 15);
    EXPECT_EQ(t[2 * 4 + 2], 3 * 4064 / 15);
    EXPECT_EQ(rjBuildMatrix(0, 12, t.data()), 0);
    EXPECT_EQ(rjBuildMatrix(9, 12, t.data()), 0);
    EXPECT_EQ(rjBuildMatrix(1, 0, t.data()), 0);
}

class LineTest : public ::testing::Test {
protected:
    void SetUp() override { rjfake::install(); }
    void TearDown() override { rjPageFree(&page); }
    RjPage page = {};

    int dotsSet(int n) const
    {
        int count = 0;
        for (int x = 0; x < n; ++x)
            count += (page.dots[x >> 3] >> (7 - (x & 7))) & 1;
        return count;
    }
    void screen(int angle, int y, const std::vector<ConvPixel>& px)
    {
        memset(page.dots, 0, (page.width + 7) / 8);
        rjInkAmounts(&page, y, px.data(), static_cast<int>(px.size()));
        rjScreenLine(&page, angle, y, px.data(), static_cast<int>(px.size()));
    }
    void diffuse(int y, const std::vector<ConvPixel>& px)
    {
        memset(page.dots, 0, (page.width + 7) / 8);
        rjInkAmounts(&page, y, px.data(), static_cast<int>(px.size()));
        rjDiffuseLine(&page, y, px.data(), static_cast<int>(px.size()));
    }
};

TEST_F(LineTest, FullInkSetsEveryDotAndNoInkNoneWithEveryScreen)
{
    const int w = 203;
    for (int d = 1; d <= 8; ++d)
        for (int angle : {0, 15, 45, 90}) {
            SCOPED_TRACE("shape " + std::to_string(d) + " angle " + std::to_string(angle));
            rjPageFree(&page);
            ASSERT_EQ(rjPageAlloc(&page, d, 12, w, 100, 0), 1);
            for (int y : {0, 1, 57, 250}) {  // 250: past the page height, as with lead lines
                screen(angle, y, std::vector<ConvPixel>(w, ink(4080)));
                EXPECT_EQ(dotsSet(w), w);
                screen(angle, y, std::vector<ConvPixel>(w, ink(0)));
                EXPECT_EQ(dotsSet(w), 0);
            }
        }
}

TEST_F(LineTest, ScreenSkipsEmptyPaperAndDevicePixels)
{
    ASSERT_EQ(rjPageAlloc(&page, 1, 8, 16, 16, 0), 1);
    std::vector<ConvPixel> px(16, ink(4080));
    px[1] = ConvPixel{0, 0, 0, 0, 0, 0};           // empty
    px[2] = ConvPixel{0, 0, 0, 0, 1, 1};           // paper
    px[3] = ConvPixel{4080, 4080, 4080, 4080, 7, 4};  // device values never print
    screen(45, 3, px);
    EXPECT_EQ(page.dots[0], 0x8F);
    EXPECT_EQ(page.dots[1], 0xFF);
}

TEST_F(LineTest, Angle90WithNegativeCoordinatesStaysInTheMatrix)
{
    // ANGLE 90: u = trunc(x co - y s + H) is -490 + a hair for y 500 and H 10, so u is -489 for
    // x > 0, and -489 mod 8 must be column 7 (a C remainder would give -1); v is x.
    ASSERT_EQ(rjPageAlloc(&page, 8, 8, 64, 10, 0), 1);
    const int g = 3008;
    screen(90, 500, std::vector<ConvPixel>(64, ink(g)));
    for (int x = 1; x < 64; ++x) {
        SCOPED_TRACE(x);
        bool dot = (page.dots[x >> 3] >> (7 - (x & 7))) & 1;
        EXPECT_EQ(dot, g > page.matrix[(x % 8) * 8 + 7]);
    }
    EXPECT_GT(dotsSet(64), 0);
    EXPECT_LT(dotsSet(64), 64);
}

TEST_F(LineTest, ScreenedGreyFollowsTheInkAmount)
{
    // Over one whole cell period the share of dots is the share of thresholds below the ink.
    const int m = 12, w = m * 20;
    ASSERT_EQ(rjPageAlloc(&page, 1, m, w, m * 20, 0), 1);
    for (int g : {512, 2032, 3488}) {  // grey comes back in steps of 16
        SCOPED_TRACE(g);
        int below = 0;
        for (int i = 0; i < m * m; ++i)
            below += g > page.matrix[i];
        long set = 0;
        for (int y = 0; y < m * 20; ++y) {
            screen(0, y, std::vector<ConvPixel>(w, ink(g)));
            set += dotsSet(w);
        }
        EXPECT_EQ(set, static_cast<long>(below) * 400);
    }
}

TEST_F(LineTest, DiffusionWithAFixedSeedIsExact)
{
    const int w = 64;
    std::vector<ConvPixel> px(w);
    for (int x = 0; x < w; ++x)
        px[x] = ink(x * 64);
    auto run = [&](unsigned seed) {
        rjPageFree(&page);
        EXPECT_EQ(rjPageAlloc(&page, 0, 12, w, 8, seed), 1);
        std::string bits;
        for (int y = 0; y < 8; ++y) {
            diffuse(y, px);
            bits.append(reinterpret_cast<char*>(page.dots), w / 8);
        }
        return bits;
    };
    std::string a = run(12345), b = run(12345), c = run(54321);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The seeded noise table itself: values -64 to 64.
    for (int i = 0; i < RJ_NOISE_COUNT; ++i) {
        ASSERT_GE(page.noise[i], -64);
        ASSERT_LE(page.noise[i], 64);
    }
    // Fixed result of this line set with seed 12345 (first and last line).
    char hex[3 * 16 + 1] = "";
    for (int i = 0; i < 8; ++i)
        sprintf(hex + 3 * i, "%02X ", static_cast<unsigned char>(a[i]));
    for (int i = 0; i < 8; ++i)
        sprintf(hex + 24 + 3 * i, "%02X ", static_cast<unsigned char>(a[56 + i]));
    EXPECT_STREQ(hex, kDiffusionGolden);
}

TEST_F(LineTest, DiffusionDensityFollowsTheInkWithin1Percent)
{
    const int w = 800, h = 400;
    for (int g : {256, 512, 1020, 2040, 3060, 3800}) {
        SCOPED_TRACE(g);
        rjPageFree(&page);
        ASSERT_EQ(rjPageAlloc(&page, 0, 12, w, h, 777), 1);
        std::vector<ConvPixel> px(w, ink(g));
        long set = 0;
        for (int y = 0; y < h; ++y) {
            diffuse(y, px);
            set += dotsSet(w);
        }
        double density = static_cast<double>(set) / (static_cast<double>(w) * h);
        EXPECT_NEAR(density, g / 4080.0, 0.01);
    }
}

TEST_F(LineTest, DiffusionEdgeCases)
{
    ASSERT_EQ(rjPageAlloc(&page, 0, 12, 16, 4, 99), 1);
    // Full ink: every dot; no ink, paper and empty: none.
    diffuse(0, std::vector<ConvPixel>(16, ink(4080)));
    EXPECT_EQ(dotsSet(16), 16);
    diffuse(1, std::vector<ConvPixel>(16, ink(0)));
    EXPECT_EQ(dotsSet(16), 0);
    diffuse(2, std::vector<ConvPixel>(16, ConvPixel{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(dotsSet(16), 0);
    diffuse(3, std::vector<ConvPixel>(16, ConvPixel{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dotsSet(16), 0);
    // Empty pixels reseed their error entry.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(page.err[x + 1], (x % 16) * 16 + 512);
    EXPECT_EQ(page.carry, 720);
}

TEST(PageBuffers, RefusedSettings)
{
    RjPage page;
    EXPECT_EQ(rjPageAlloc(&page, 9, 12, 100, 100, 0), 0);
    EXPECT_EQ(rjPageAlloc(&page, -1, 12, 100, 100, 0), 0);
    EXPECT_EQ(rjPageAlloc(&page, 1, 0, 100, 100, 0), 0);
    EXPECT_EQ(rjPageAlloc(&page, 1, 61, 100, 100, 0), 0);
    int before = jMemLiveCount();
    ASSERT_EQ(rjPageAlloc(&page, 0, 0, 100, 100, 1), 1);  // diffusion needs no screen size
    EXPECT_EQ(page.err[0], 256);
    EXPECT_EQ(page.err[9], 1 * 16 + 256);
    EXPECT_EQ(page.carry, 720);
    rjPageFree(&page);
    EXPECT_EQ(jMemLiveCount(), before);
}

// Screen positions against the formula as written (turned coordinates in extended
// precision, truncated to 64 bits, the remainder made non-negative): every whole
// angle, lines above, on and past the page, pages short and tall, matrix sizes
// from 2 to 60, a random ink with gaps of empty, paper and device pixels.
TEST_F(LineTest, ScreenPositionsMatchTheFormula)
{
    const int w = 333;
    unsigned seed = 99;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    std::vector<ConvPixel> px(w);
    for (int x = 0; x < w; ++x) {
        const unsigned r = rnd() % 16;
        px[x] = r == 0 ? ConvPixel{0, 0, 0, 0, 0, 0}
            : r == 1   ? ConvPixel{0, 0, 0, 0, 1, 1}
            : r == 2   ? ConvPixel{4080, 0, 0, 0, 7, 4}
                       : ink(static_cast<int>(rnd() % 4081));
    }
    long checked = 0;
    for (int m : {2, 7, 12, 60}) {
        for (int height : {10, 4000, 1000000}) {
            rjPageFree(&page);
            ASSERT_EQ(rjPageAlloc(&page, 1 + m % 8, m, w, height, 0), 1);
            for (int angle = -5; angle < 365; angle += (m == 12 ? 1 : 7)) {
                for (int y : {0, 1, 57, 3999, 123457, 7000000}) {
                    SCOPED_TRACE(testing::Message() << "m " << m << " height " << height << " angle " << angle
                                                    << " y " << y);
                    screen(angle, y, px);
                    std::vector<unsigned char> want((w + 7) / 8, 0);
                    const double rad = angle * 0.017453292519444445;
                    const float s = static_cast<float>(sin(rad)), co = static_cast<float>(cos(rad));
                    const long double ys = static_cast<long double>(y) * s, yc = static_cast<long double>(y) * co;
                    const short* grey = page.grey + (y & 1);
                    for (int x = 0; x < w; ++x) {
                        const int g = grey[2 * x];
                        if (px[x].flag == 0 || (px[x].flag == 1 && px[x].kind == 1) || g == 0)
                            continue;
                        long long u = static_cast<long long>(static_cast<long double>(x) * co - ys + height);
                        long long v = static_cast<long long>(static_cast<long double>(x) * s + yc);
                        int col = static_cast<int>(u % m), row = static_cast<int>(v % m);
                        if (col < 0)
                            col += m;
                        if (row < 0)
                            row += m;
                        if (g > page.matrix[row * m + col])
                            want[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
                    }
                    ASSERT_EQ(0, memcmp(want.data(), page.dots, want.size()));
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// The writer's road (ink amounts and dots in one pass, the colours asked a chunk at a time
// or, without the engine's line call, a dot at a time; dots written a byte at a time; the line
// cut into stripes shared among the page's threads) against the plain road (rjInkAmounts, then
// rjScreenLine on cleared dots): photo lines with runs of one colour, inks past the line
// call's bytes and gaps of empty, paper and device pixels, every screen shape, sizes from 8 to
// 60, the settings' angles and odd ones, pages of the models' resolutions, lines on and past
// the page, any number of stripes.
TEST_F(LineTest, TheFastScreenRoadMatchesThePlainRoad)
{
    unsigned seed = 4711;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    auto photo = [&](int w) {
        std::vector<ConvPixel> px(w);
        for (int x = 0; x < w;) {
            const unsigned r = rnd() % 32;
            const int run = r < 4 ? 1 + static_cast<int>(rnd() % 200) : 1;  // now and then a flat run
            const ConvPixel p = r == 4 ? ConvPixel{0, 0, 0, 0, 0, 0}
                : r == 5          ? ConvPixel{0, 0, 0, 0, 1, 1}
                : r == 6          ? ConvPixel{4080, 0, 0, 0, 7, 4}
                : r == 7          ? ConvPixel{0, static_cast<short>(4096 + rnd() % 200), 0, -40, 4, 1}  // past the bytes
                                  : ConvPixel{static_cast<short>(rnd() % 4096), static_cast<short>(rnd() % 4096),
                                     static_cast<short>(rnd() % 4096), static_cast<short>(rnd() % 4096), 4, 1};
            for (int i = 0; i < run && x < w; ++i)
                px[x++] = p;
        }
        return px;
    };
    struct Page {
        int width, height;
    } pages[] = {
        {9, 10},             // shorter than a byte's worth of stripes
        {203, 4000},         // 17 mm at 297 dpi
        {4803, 1000000},     // 406 mm at 300 dpi, a long roll
        {19012, 599},        // 1,626 mm at 297 dpi
    };
    long lines = 0;
    for (const Page& pg : pages) {
        const std::vector<ConvPixel> px = photo(pg.width);
        for (int d = 1; d <= 8; ++d) {
            for (int m : {8, 12, 20, 60}) {
                if (pg.width > 5000 && m != 12 && m != 60)
                    continue;
                rjPageFree(&page);
                ASSERT_EQ(rjPageAlloc(&page, d, m, pg.width, pg.height, 0), 1);
                RjPage plain = {};
                ASSERT_EQ(rjPageAlloc(&plain, d, m, pg.width, pg.height, 0), 1);
                for (int angle : {0, 15, 30, 45, 60, 75, 90, 7, 180, 200, 300}) {
                    for (int y : {0, 1, 57, pg.height - 1, pg.height + 250}) {
                        memset(plain.dots, 0, (pg.width + 7) / 8);
                        rjInkAmounts(&plain, y, px.data(), pg.width);
                        rjScreenLine(&plain, angle, y, px.data(), pg.width);
                        for (int stripes : {1, 3, 4, 64, -2}) {
                            // Negative: that many stripes without the engine's line call.
                            SCOPED_TRACE(testing::Message() << "width " << pg.width << " shape " << d << " size " << m
                                                            << " angle " << angle << " y " << y << " stripes "
                                                            << stripes);
                            RjCalls calls = g_rjCalls;
                            calls.cmykToGrayLine = stripes < 0 ? NULL : rjfake::cmykToGrayLine;
                            rjSetCalls(&calls);
                            ASSERT_EQ(rjPageStripes(&page, abs(stripes)), 1);
                            memset(page.dots, 0xA5, (pg.width + 7) / 8);  // every byte is written
                            memset(page.grey, 0x5A, sizeof(short) * 2 * pg.width);
                            rjScreenInkLine(&page, angle, y, px.data(), pg.width);
                            ASSERT_EQ(0, memcmp(plain.dots, page.dots, (pg.width + 7) / 8));
                            for (int x = 0; x < pg.width; ++x)
                                ASSERT_EQ(page.grey[2 * x + (y & 1)], plain.grey[2 * x + (y & 1)]) << x;
                            ++lines;
                        }
                    }
                }
                rjPageFree(&plain);
            }
        }
    }
    EXPECT_GT(lines, 10000);
    EXPECT_GT(rjfake::g_grayLineCalls, 0);
}
