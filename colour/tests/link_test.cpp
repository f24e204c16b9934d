#include <gtest/gtest.h>

#include <string.h>

#include "hueway.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// Node k of a 17-point axis stands for k x 255 / 16.
int node(int k)
{
    return k * 255 / 16;
}

struct LinkGuard {
    LinkProfile* p;
    ~LinkGuard() { jHuewayReleaseProfile(p); }
};

// A grid holding at every point its node inputs x 16 (the identity).
LinkProfile* identity4()
{
    LinkProfile* l = jHuewayCreateProfile(4, 17);
    if (!l) return NULL;
    int i = 0;
    for (int a = 0; a < 17; ++a)
        for (int b = 0; b < 17; ++b)
            for (int c = 0; c < 17; ++c)
                for (int d = 0; d < 17; ++d, ++i) {
                    uint16_t* p = l->pGrid + i * 4;
                    p[0] = (uint16_t)(node(a) * 16), p[1] = (uint16_t)(node(b) * 16);
                    p[2] = (uint16_t)(node(c) * 16), p[3] = (uint16_t)(node(d) * 16);
                }
    return l;
}

LinkProfile* identity3()
{
    LinkProfile* l = jHuewayCreateProfile(3, 17);
    if (!l) return NULL;
    int i = 0;
    for (int a = 0; a < 17; ++a)
        for (int b = 0; b < 17; ++b)
            for (int c = 0; c < 17; ++c, ++i) {
                uint16_t* p = l->pGrid + i * 4;
                p[0] = (uint16_t)(node(a) * 16), p[1] = (uint16_t)(node(b) * 16);
                p[2] = (uint16_t)(node(c) * 16), p[3] = 777;
            }
    return l;
}

}  // namespace

TEST(Link, CreationDefaults)
{
    LinkGuard g {jHuewayCreateProfile(4, 17)};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(std::string(g.p->szName), hwUntitledName());
    EXPECT_STREQ(g.p->szPath, "");
    EXPECT_STREQ(g.p->szComment, "");
    EXPECT_EQ(g.p->nInputs, 4);
    EXPECT_EQ(g.p->nGrid, 17);
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g.p->curve[c][0], 0);
        EXPECT_EQ(g.p->curve[c][1], 4);
        EXPECT_EQ(g.p->curve[c][63], 252);
        EXPECT_EQ(g.p->curve[c][64], 255);
        for (int i = 0; i < 65; ++i) EXPECT_EQ(g.p->ctrl[c][i], (i == 0 || i == 64) ? 1 : 0);
    }
    EXPECT_EQ(jHuewayReleaseProfile(NULL), 0);
}

TEST(Link, ReleaseFreesBothBlocks)
{
    int before = jMemLiveCount();
    LinkProfile* l = jHuewayCreateProfile(3, 17);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(jMemLiveCount(), before + 2);
    EXPECT_EQ(jHuewayReleaseProfile(l), 1);
    EXPECT_EQ(jMemLiveCount(), before);
}

TEST(Link, FourInputIdentityCases)
{
    LinkGuard g {identity4()};
    ASSERT_NE(g.p, nullptr);
    struct Case {
        int in[4];
        int out[4];
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 255}, {4080, 4080, 4080, 4080}},
        // 128 lies in the cell 127..143 with offset 1: between 2032 and 2288.
        {{128, 0, 0, 0}, {2048, 0, 0, 0}},
        // 15 is node 1 exactly: the first cell is one unit narrower.
        {{15, 15, 15, 15}, {240, 240, 240, 240}},
        {{16, 0, 0, 0}, {256, 0, 0, 0}},
        {{31, 47, 63, 79}, {496, 752, 1008, 1264}},
        {{1, 2, 3, 254}, {16, 32, 48, 4064}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3]);
        int v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        jHuewayCOLtoCMYK16(g.p, v);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.out[i]) << "output " << i;
    }
}

TEST(Link, FourInputsEveryValueOnEachAxis)
{
    LinkGuard g {identity4()};
    ASSERT_NE(g.p, nullptr);
    for (int axis = 0; axis < 4; ++axis)
        for (int x = 0; x < 256; ++x) {
            int v[4] = {0, 0, 0, 0};
            v[axis] = x;
            jHuewayCOLtoCMYK16(g.p, v);
            // Linear inside each cell: the identity gives exactly x x 16.
            ASSERT_EQ(v[axis], x * 16) << "axis " << axis << " x " << x;
        }
}

TEST(Link, CornerOf4095IsClampedTo4080)
{
    LinkGuard g {identity4()};
    ASSERT_NE(g.p, nullptr);
    uint16_t* last = g.p->pGrid + (17 * 17 * 17 * 17 - 1) * 4;
    for (int i = 0; i < 4; ++i) last[i] = 4095;
    int v[4] = {255, 255, 255, 255};
    jHuewayCOLtoCMYK16(g.p, v);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], 4080);

    LinkGuard g3 {identity3()};
    ASSERT_NE(g3.p, nullptr);
    uint16_t* last3 = g3.p->pGrid + (17 * 17 * 17 - 1) * 4;
    for (int i = 0; i < 4; ++i) last3[i] = 4095;
    int w[4] = {255, 255, 255, 0};
    jHuewayCOLtoCMYK16(g3.p, w);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], 4080);
}

TEST(Link, ThreeInputIdentityAndFourthOutput)
{
    LinkGuard g {identity3()};
    ASSERT_NE(g.p, nullptr);
    struct Case {
        int in[3];
        int out[3];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {4080, 4080, 4080}},
        {{128, 128, 128}, {2048, 2048, 2048}},
        {{15, 200, 77}, {240, 3200, 1232}},
        {{128, 0, 255}, {2048, 0, 4080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << "," << c.in[1] << "," << c.in[2]);
        int v[4] = {c.in[0], c.in[1], c.in[2], 12345};  // v[3] is ignored on entry
        jHuewayCOLtoCMYK16(g.p, v);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.out[i]);
        EXPECT_EQ(v[3], 777);  // written from the grid's fourth output
    }
}

// Picks the tetrahedron by the ordering of the fractions: a grid that is zero
// but for one corner of the first cell shows which corners take part.
TEST(Link, TetrahedronChoice)
{
    LinkGuard g {jHuewayCreateProfile(3, 17)};
    ASSERT_NE(g.p, nullptr);
    memset(g.p->pGrid, 0, 17 * 17 * 17 * 8);
    auto at = [&](int r, int gg, int b) { return g.p->pGrid + ((r * 17 + gg) * 17 + b) * 4; };
    at(1, 0, 0)[0] = 1600;  // P100
    at(0, 1, 0)[1] = 1600;  // P010
    at(0, 0, 1)[2] = 1600;  // P001
    at(1, 1, 1)[3] = 1600;  // P111
    struct Case {
        int r, g, b;
        int out[4];
    } cases[] = {
        // grey: first row (P100, P110), weight of P100 = a - b = 0
        {5, 5, 5, {0, 0, 0, 533}},
        // fx >= fy >= fz: P100 weight (a - b)
        {9, 3, 0, {640, 0, 0, 0}},
        // fy >= fz >= fx: P010 weight (a - b)
        {0, 9, 3, {0, 640, 0, 0}},
        // fz >= fx >= fy: P001 weight (a - b)
        {3, 0, 9, {0, 0, 640, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        int v[4] = {c.r, c.g, c.b, 0};
        jHuewayCOLtoCMYK16_3(g.p, v);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.out[i]) << "output " << i;
    }
}

// The fractions are single-precision floats: 11/15 as a float is 0.73333335
// (above), as a double 0.73333333333333328 (below), so a corner of 75 weighted
// by it gives 55 with the float and would truncate to 54 with the double.
TEST(Link, SinglePrecisionFractions)
{
    LinkGuard g {jHuewayCreateProfile(3, 17)};
    ASSERT_NE(g.p, nullptr);
    memset(g.p->pGrid, 0, 17 * 17 * 17 * 8);
    g.p->pGrid[((1 * 17 + 1) * 17 + 1) * 4] = 75;  // P111 of the first cell (width 15)
    int v[4] = {11, 11, 11, 0};
    jHuewayCOLtoCMYK16_3(g.p, v);
    EXPECT_EQ(v[0], 55);
    volatile double fraction = 11.0 / 15.0;
    EXPECT_EQ((int)(fraction * 75.0), 54);
}

// Out-of-contract inputs are held at the grid's ends, never read outside it.
TEST(Link, InputsOutsideTheRangeStayInside)
{
    LinkGuard g {identity4()};
    ASSERT_NE(g.p, nullptr);
    int v[4] = {-20, 300, 0, 255};
    jHuewayCOLtoCMYK16(g.p, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 4080);
    EXPECT_EQ(jColorRGBtoCMYK(-5, 999, 0), jColorRGBtoCMYK(0, 255, 0));
}

// The tetrahedral sum is specified in extended precision; the library forms it
// in double, which is exact for these terms, and picks the tetrahedron and the
// fractions from tables. Compared with the formula as written on a million
// random inputs over random grids of every size.
TEST(Link, ThreeInputsMatchTheExtendedPrecisionFormula)
{
    unsigned seed = 777;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int grid : {2, 3, 9, 17, 33}) {
        SCOPED_TRACE(grid);
        LinkGuard g {jHuewayCreateProfile(3, grid)};
        ASSERT_NE(g.p, nullptr);
        const int points = grid * grid * grid;
        for (int i = 0; i < points * 4; ++i) g.p->pGrid[i] = (uint16_t)(rnd() % 65536);
        for (int n = 0; n < 200000; ++n) {
            int in[3] = {(int)(rnd() % 256), (int)(rnd() % 256), (int)(rnd() % 256)};
            if (n % 4 == 0) in[1] = in[0];  // ties between the fractions
            int cell[3], w[3], d[3];
            float f[3];
            for (int k = 0; k < 3; ++k) {
                cell[k] = in[k] * (grid - 1) / 255;
                if (cell[k] == grid - 1) cell[k] = grid - 2;
                int p0 = cell[k] * 255 / (grid - 1), p1 = (cell[k] + 1) * 255 / (grid - 1);
                w[k] = p1 - p0, d[k] = in[k] - p0;
                f[k] = (float)d[k] / (float)w[k];
            }
            auto P = [&](int r, int gg, int b) {
                return g.p->pGrid + (((cell[0] + r) * grid + cell[1] + gg) * grid + cell[2] + b) * 4;
            };
            const float fx = f[0], fy = f[1], fz = f[2];
            float a, b, c;
            const uint16_t *c1, *c2;
            if (fx >= fy && fy >= fz)
                a = fx, b = fy, c = fz, c1 = P(1, 0, 0), c2 = P(1, 1, 0);
            else if (fx >= fz && fz >= fy)
                a = fx, b = fz, c = fy, c1 = P(1, 0, 0), c2 = P(1, 0, 1);
            else if (fy >= fx && fx >= fz)
                a = fy, b = fx, c = fz, c1 = P(0, 1, 0), c2 = P(1, 1, 0);
            else if (fy >= fz && fz >= fx)
                a = fy, b = fz, c = fx, c1 = P(0, 1, 0), c2 = P(0, 1, 1);
            else if (fz >= fx && fx >= fy)
                a = fz, b = fx, c = fy, c1 = P(0, 0, 1), c2 = P(1, 0, 1);
            else
                a = fz, b = fy, c = fx, c1 = P(0, 0, 1), c2 = P(0, 1, 1);
            const float ab = a - b, bc = b - c;
            int v[4] = {in[0], in[1], in[2], 0};
            jHuewayCOLtoCMYK16_3(g.p, v);
            for (int o = 0; o < 4; ++o) {
                long double r = (1.0L - a) * P(0, 0, 0)[o] + (long double)ab * c1[o] + (long double)bc * c2[o] +
                    (long double)c * P(1, 1, 1)[o];
                int want = (int)r;
                if (want > 4080) want = 4080;
                ASSERT_EQ(v[o], want) << in[0] << "," << in[1] << "," << in[2] << " output " << o;
            }
        }
    }
}

// A two-point link has cells 255 wide: the corner weights reach 255^4, beyond
// a 32-bit int, and must still come out exactly.
TEST(Link, WideCellsOfATwoPointGrid)
{
    LinkGuard g{jHuewayCreateProfile(4, 2)};
    ASSERT_NE(g.p, nullptr);
    for (int i = 0; i < 16; ++i)
        for (int o = 0; o < 4; ++o) g.p->pGrid[i * 4 + o] = (uint16_t)(((i >> (3 - o)) & 1) * 4080);
    const int probes[][4] = {{128, 64, 32, 255}, {1, 254, 0, 127}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << "," << p[2] << "," << p[3]);
        int v[4] = {p[0], p[1], p[2], p[3]};
        jHuewayCOLtoCMYK16(g.p, v);
        for (int o = 0; o < 4; ++o) EXPECT_EQ(v[o], p[o] * 16);
    }
}

// Random grids of several sizes against the formula as written: integer
// corner weights, the sum in double, divided by the product of the widths.
// The library regroups the sum and divides by a reciprocal with a correction:
// a million random inputs, with full 16-bit grid values on the two-point grid
// (whose 255-wide cells make the largest partial sums).
TEST(Link, FourInputsMatchTheWrittenFormula)
{
    unsigned seed = 4242;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int grid : {2, 5, 17, 33}) {
        SCOPED_TRACE(grid);
        LinkGuard g{jHuewayCreateProfile(4, grid)};
        ASSERT_NE(g.p, nullptr);
        const int points = grid * grid * grid * grid;
        for (int i = 0; i < points * 4; ++i) g.p->pGrid[i] = (uint16_t)(rnd() % (grid == 2 ? 65536 : 4096));
        for (int n = 0; n < 250000; ++n) {
            int in[4], cell[4], w[4], d[4];
            for (int k = 0; k < 4; ++k) {
                in[k] = (int)(rnd() % 256);
                cell[k] = in[k] * (grid - 1) / 255;
                if (cell[k] == grid - 1) cell[k] = grid - 2;
                const int p0 = cell[k] * 255 / (grid - 1), p1 = (cell[k] + 1) * 255 / (grid - 1);
                w[k] = p1 - p0, d[k] = in[k] - p0;
            }
            double sum[4] = {0, 0, 0, 0};
            for (int corner = 0; corner < 16; ++corner) {
                long long weight = 1;
                int idx[4];
                for (int k = 0; k < 4; ++k) {
                    const int up = (corner >> (3 - k)) & 1;
                    weight *= up ? d[k] : w[k] - d[k];
                    idx[k] = cell[k] + up;
                }
                const uint16_t* p = g.p->pGrid + (((idx[0] * grid + idx[1]) * grid + idx[2]) * grid + idx[3]) * 4;
                for (int o = 0; o < 4; ++o) sum[o] += (double)weight * p[o];
            }
            int v[4] = {in[0], in[1], in[2], in[3]};
            jHuewayCOLtoCMYK16(g.p, v);
            for (int o = 0; o < 4; ++o) {
                int want = (int)(sum[o] / ((double)w[0] * w[1] * w[2] * w[3]));
                if (want > 4080) want = 4080;
                ASSERT_EQ(v[o], want) << in[0] << "," << in[1] << "," << in[2] << "," << in[3] << " output " << o;
            }
        }
    }
}
