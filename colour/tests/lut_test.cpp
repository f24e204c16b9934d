// CMYK and RGB lookup tables: identity, text and raw files, damaged files.
#include <gtest/gtest.h>

#include "hueway.h"
#include "failtrap.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

struct Cmyk {
    CmykLut* p = jPFCmykCreateCmykLut();
    ~Cmyk() { jPFCmykReleaseCmykLut(p); }
};
struct Rgb {
    RgbLut* p = jPFRgbCreateRgbLut();
    ~Rgb() { jPFRgbReleaseRgbLut(p); }
};

uint32_t pack(int c, int m, int y, int k)
{
    return ((uint32_t)c << 24) | ((uint32_t)m << 16) | ((uint32_t)y << 8) | (uint32_t)k;
}

}  // namespace

TEST(Lut, IdentityTablesGiveSixteenTimesTheInput)
{
    Cmyk c;
    Rgb r;
    ASSERT_NE(c.p, nullptr);
    ASSERT_NE(r.p, nullptr);
    for (int x = 0; x < 256; ++x) {
        int v[4] = {x, 255 - x, x / 3, 255};
        jPFCmykLutCMYKtoCMYK16(c.p, v);
        ASSERT_EQ(v[0], 16 * x);
        ASSERT_EQ(v[1], 16 * (255 - x));
        ASSERT_EQ(v[2], 16 * (x / 3));
        ASSERT_EQ(v[3], 4080);
        int w[3] = {x, 255 - x, (x * 7) % 256};
        jPFRgbRGBtoRGB16(r.p, w);
        ASSERT_EQ(w[0], 16 * x) << x;
        ASSERT_EQ(w[1], 16 * (255 - x)) << x;
        ASSERT_EQ(w[2], 16 * ((x * 7) % 256)) << x;
    }
    EXPECT_EQ(c.p->cell[16][15][1][0], pack(255, 240, 16, 0));
    EXPECT_EQ(r.p->cell[16][15][1], 255u | (240u << 8) | (16u << 16));
}

TEST(Lut, RgbInterpolationIsTetrahedral)
{
    Rgb r;
    r.p->cell[1][1][1] = 0;  // the far corner of the first cell goes black
    int v[3] = {8, 4, 2};  // t = 0.5, 0.25, 0.125
    jPFRgbRGBtoRGB16(r.p, v);
    // (1 - 0.5) c000 + 0.25 c100 + 0.125 c110 + 0.125 c111, channel R: 0 + 4 + 2 + 0
    EXPECT_EQ(v[0], (int)((0.25f * 16 + 0.125f * 16) * 16));
    EXPECT_EQ(v[1], (int)((0.125f * 16) * 16));  // G: only c110 carries 16
}

TEST(Lut, SavedFilesHaveTheirExactSizeAndReadBack)
{
    Cmyk c;
    c.p->cell[3][4][5][6] = pack(1, 2, 3, 4);
    const std::string cp = hwTempPath("table.txt");
    ASSERT_EQ(jPFCmykSaveCmykLut(c.p, cp.c_str()), 1);
    Rgb r;
    r.p->cell[16][0][7] = 9 | (8 << 8) | (7 << 16);
    const std::string rp = hwTempPath("rgb.txt");
    ASSERT_EQ(jPFRgbSaveRgbLut(r.p, rp.c_str()), 1);

    Cmyk idc;
    jPFCmykInitCmykLut(idc.p);
    const std::string ip = hwTempPath("identity.txt");
    ASSERT_EQ(jPFCmykSaveCmykLut(idc.p, ip.c_str()), 1);
    std::vector<unsigned char> text = hwReadAll(ip);
    EXPECT_EQ(text.size(), 2441773u);
    EXPECT_EQ(std::string(text.begin(), text.begin() + 32), "#begindata\r\n0\t0\t0\t0\t0\t0\t0\t0\r\n0\t0");
    Rgb idr;
    const std::string irp = hwTempPath("identity-rgb.txt");
    ASSERT_EQ(jPFRgbSaveRgbLut(idr.p, irp.c_str()), 1);
    EXPECT_EQ(hwReadAll(irp).size(), 108965u);

    Cmyk c2;
    c2.p->cell[0][0][0][0] = 77;
    ASSERT_EQ(jPFCmykLoadCmykLut(c2.p, cp.c_str()), 1);
    EXPECT_EQ(memcmp(c2.p, c.p, sizeof(CmykLut)), 0);
    Rgb r2;
    ASSERT_EQ(jPFRgbLoadRgbLut(r2.p, rp.c_str()), 1);
    EXPECT_EQ(memcmp(r2.p, r.p, sizeof(RgbLut)), 0);

    EXPECT_EQ(jPFCmykSaveCmykLut(NULL, cp.c_str()), 0);
    EXPECT_EQ(jPFRgbLoadRgbLut(NULL, rp.c_str()), 0);
    EXPECT_EQ(jPFCmykSaveCmykLut(c.p, hwTempPath("no such folder\\t.txt").c_str()), 0);
}

TEST(Lut, TextFormsThatRead)
{
    struct Case {
        const char* name;
        std::string text;
        int c, m, y, k;
        uint32_t cell;
    } cases[] = {
        {"upper", "#BEGINDATA\r\n16\t0\t0\t0\t1\t2\t3\t4\r\n", 1, 0, 0, 0, pack(1, 2, 3, 4)},
        {"commas", "note\n#begindata\n255, 240,  0 ,\t16,,9,8,7,6\n", 16, 15, 0, 1, pack(9, 8, 7, 6)},
        {"lf only", "#begindata\n240 240 240 240 300 -1 256 0\n", 15, 15, 15, 15, pack(44, 255, 0, 0)},
        {"blank lines", "#begindata\r\n\r\n \r\n32\t32\t32\t32\t5\t5\t5\t5\r\n", 2, 2, 2, 2, pack(5, 5, 5, 5)},
        {"signed", "#begindata\r\n+16\t0\t0\t0\t+1\t2\t3\t4\r\n", 1, 0, 0, 0, pack(1, 2, 3, 4)},
        // Numbers are read as far as their digits go; a field without digits is 0.
        {"no digits", "#begindata\r\n16\t0\t0\t0\t1\tx\t3\t4\r\n", 1, 0, 0, 0, pack(1, 0, 3, 4)},
        {"digits then more", "#begindata\r\n16\t0\t0\t0\t1\t2z\t3.9\t4\r\n", 1, 0, 0, 0, pack(1, 2, 3, 4)},
        {"sign alone", "#begindata\r\n16\t0\t-\t0\t1\t2\t3\t4\r\n", 1, 0, 0, 0, pack(1, 2, 3, 4)},
        // Separators after the last number, even past the 511 characters a line is read to.
        {"trailing separators", "#begindata\r\n16\t0\t0\t0\t1\t2\t3\t4\t, \r\n", 1, 0, 0, 0, pack(1, 2, 3, 4)},
        {"long blank tail",
            "#begindata\r\n16\t0\t0\t0\t1\t2\t3\t4" + std::string(600, ' ') + "\r\n", 1, 0, 0, 0,
            pack(1, 2, 3, 4)},
    };
    for (const Case& t : cases) {
        const std::string path = hwTempPath("case.txt");
        ASSERT_TRUE(hwWriteText(path, t.text));
        Cmyk c;
        ASSERT_EQ(jPFCmykLoadCmykLut(c.p, path.c_str()), 1) << t.name;
        EXPECT_EQ(c.p->cell[t.c][t.m][t.y][t.k], t.cell) << t.name;
        EXPECT_EQ(c.p->cell[0][0][0][0], 0u) << t.name;  // nodes without a line keep their cell
        EXPECT_EQ(c.p->cell[16][16][16][16], 0xFFFFFFFFu) << t.name;
    }
}

TEST(Lut, DamagedFilesFailAndLeaveTheTable)
{
    struct Case {
        const char* name;
        std::string text;
        int reason;  // the check that refused it
    } cases[] = {
        {"no begindata", "0\t0\t0\t0\t1\t1\t1\t1\r\n", HWF_TABLE_NO_DATA},
        {"node outside", "#begindata\r\n256\t0\t0\t0\t1\t1\t1\t1\r\n", HWF_TABLE_NODE},
        {"negative node", "#begindata\r\n0\t-16\t0\t0\t1\t1\t1\t1\r\n", HWF_TABLE_NODE},
        {"too few", "#begindata\r\n0\t0\t0\t0\t1\t1\t1\r\n", HWF_TABLE_LINE},
        {"later damage", "#begindata\r\n0\t0\t0\t0\t9\t9\t9\t9\r\n0\t0\t0\t999\t1\t1\t1\t1\r\n",
            HWF_TABLE_NODE},
        {"short raw", std::string("\x01\x02\x03\x04", 4), HWF_TABLE_SIZE},
        {"empty", "", HWF_TABLE_NO_DATA},
    };
    HwFailTrap trap;
    for (const Case& t : cases) {
        const std::string path = hwTempPath("bad.txt");
        ASSERT_TRUE(hwWriteText(path, t.text));
        Cmyk c;
        EXPECT_EQ(jPFCmykLoadCmykLut(c.p, path.c_str()), 0) << t.name;
        EXPECT_EQ(c.p->cell[0][0][0][0], 0u) << t.name;
        EXPECT_EQ(c.p->cell[1][0][0][0], pack(16, 0, 0, 0)) << t.name;
        EXPECT_EQ(trap.take(), std::vector<int> {t.reason}) << t.name;
    }
    Cmyk c;
    EXPECT_EQ(jPFCmykLoadCmykLut(c.p, hwTempPath("absent.txt").c_str()), 0);
    EXPECT_EQ(trap.take(), std::vector<int> {HWF_FILE_OPEN});
}

// A node line holds as many numbers as its table's nodes have, inputs and outputs: an RGB
// table took the lines of a CMYK table (and a CMYK table lines of more numbers) by reading the
// first numbers only, and a line longer than the 511 characters a line is read to by what
// stood before the cut, even inside a number. Each is refused, the table left as it was.
TEST(Lut, NodeLinesOfAnotherCountAreRefused)
{
    // Blanks before a node's numbers, so that the cut at 511 characters falls inside the last
    // one (its "255" read as 2).
    const std::string cutCmyk = std::string(495, ' ') + "16\t0\t0\t0\t1\t2\t3\t255";
    const std::string cutRgb = std::string(499, ' ') + "16\t0\t0\t1\t2\t255";
    struct Case {
        const char* name;
        int inputs;
        std::string line;
    } cases[] = {
        {"a CMYK line in an RGB table", 3, "16\t0\t0\t0\t1\t2\t3\t4"},
        {"one number more", 4, "16\t0\t0\t0\t1\t2\t3\t4\t99"},
        {"one number more, after commas", 3, "16,0,0,1,2,3,,0"},
        {"an RGB line cut short", 3, "16\t0\t0\t1\t2"},
        {"a CMYK line cut inside its last number", 4, cutCmyk},
        {"an RGB line cut inside its last number", 3, cutRgb},
        {"a line cut before more numbers", 3, "16\t0\t0\t1\t2\t3" + std::string(520, ' ') + "7"},
    };
    ASSERT_EQ(511u, cutCmyk.size() - 2);
    ASSERT_EQ(511u, cutRgb.size() - 2);
    HwFailTrap trap;
    for (const Case& t : cases) {
        const std::string path = hwTempPath("count.txt");
        ASSERT_TRUE(hwWriteText(path, "#begindata\r\n" + t.line + "\r\n")) << t.name;
        if (t.inputs == 4) {
            Cmyk c;
            EXPECT_EQ(jPFCmykLoadCmykLut(c.p, path.c_str()), 0) << t.name;
            EXPECT_EQ(c.p->cell[1][0][0][0], pack(16, 0, 0, 0)) << t.name;
        } else {
            Rgb r;
            EXPECT_EQ(jPFRgbLoadRgbLut(r.p, path.c_str()), 0) << t.name;
            EXPECT_EQ(r.p->cell[1][0][0], 16u) << t.name;
        }
        EXPECT_EQ(trap.take(), std::vector<int> {HWF_TABLE_LINE}) << t.name;
    }
}

TEST(Lut, RawTablesAreReadFromTheirFirstByte)
{
    // A raw RGB table whose first line holds a control character (cell 1 is 16 = 0x10).
    Rgb src;
    src.p->cell[2][3][4] = 0x00112233;
    const std::string path = hwTempPath("raw.rgb");
    ASSERT_TRUE(hwWriteAll(path, src.p, sizeof(RgbLut)));
    Rgb r;
    jPFRgbInitRgbLut(r.p);
    r.p->cell[0][0][0] = 5;
    ASSERT_EQ(jPFRgbLoadRgbLut(r.p, path.c_str()), 1);
    EXPECT_EQ(memcmp(r.p, src.p, sizeof(RgbLut)), 0);
    // One byte short: refused.
    ASSERT_TRUE(hwWriteAll(path, src.p, sizeof(RgbLut) - 1));
    Rgb r2;
    EXPECT_EQ(jPFRgbLoadRgbLut(r2.p, path.c_str()), 0);
    EXPECT_EQ(r2.p->cell[2][3][4], (uint32_t)(32 | (48 << 8) | (64 << 16)));
    // The CMYK raw table.
    Cmyk cs;
    cs.p->cell[16][0][0][3] = pack(1, 2, 3, 4);
    const std::string cp = hwTempPath("raw.cmyk");
    ASSERT_TRUE(hwWriteAll(cp, cs.p, sizeof(CmykLut)));
    Cmyk c;
    ASSERT_EQ(jPFCmykLoadCmykLut(c.p, cp.c_str()), 1);
    EXPECT_EQ(c.p->cell[16][0][0][3], pack(1, 2, 3, 4));
}

TEST(Lut, FailedSaveKeepsThePreviousFile)
{
    const std::string path = hwTempPath("kept.txt");
    ASSERT_TRUE(hwWriteText(path, "previous"));
    Rgb r;
    jFilesAtomicTestFail(2);
    EXPECT_EQ(jPFRgbSaveRgbLut(r.p, path.c_str()), 0);
    jFilesAtomicTestFail(0);
    std::vector<unsigned char> b = hwReadAll(path);
    EXPECT_EQ(std::string(b.begin(), b.end()), "previous");
}
