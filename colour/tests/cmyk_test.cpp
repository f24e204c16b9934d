// CMYK correction profiles: identity, evaluation, the table files, the device
// link written and read back, and the two combinations.
#include <gtest/gtest.h>

#include <math.h>

#include <memory>

#include "hueway.h"
#include "failtrap.h"
#include "hwtest.h"
#include "iccbytes.h"
#include "jbase.h"

namespace {

// Owns one CmykProfile for the length of a scope, so that a test that stops early at a failed
// ASSERT still releases it. Each instance releases its pointer when it ends, so an instance must
// not be copied: two of them would release the same profile.
struct Profile {
    CmykProfile* p;
    Profile()
        : p(jPFCmykCreateProfile())
    {
    }
    // Takes over a profile made elsewhere, such as the result of a combination. That may be null,
    // and the destructor passes null on to jPFCmykReleaseProfile, which returns 0 for it.
    explicit Profile(CmykProfile* q)
        : p(q)
    {
    }
    ~Profile() { jPFCmykReleaseProfile(p); }
    CmykProfile* operator->() { return p; }
};

// Ink value 0..255 at grid node n of 0..32. Nodes lie 8 apart, but node 32 would give 256, so n /
// 32 takes one off there alone: node 31 is 248, node 32 is 255.
int nodeIn(int n)
{
    return 8 * n - n / 32;
}

// Puts C in the highest byte and K in the lowest, the layout of a grid cell. The components are
// not masked, so each must be 0..255 or it spills into its neighbour.
uint32_t pack(int c, int m, int y, int k)
{
    return ((uint32_t)c << 24) | ((uint32_t)m << 16) | ((uint32_t)y << 8) | (uint32_t)k;
}

// Inverse of pack for one channel: ch 0 shifts by 24 and gives C, ch 3 shifts by 0 and gives K.
int byteOf(uint32_t cell, int ch)
{
    return (int)((cell >> (24 - 8 * ch)) & 0xFF);
}

// A raw table file: header with name and comment, then the grid from fn(c, m, y, k nodes).
template <class Fn>
std::string rawTable(const char* file, int head, int commentAt, const char* name, const char* comment, Fn fn,
    long sizeChange = 0)
{
    // 4743684 is 33 x 33 x 33 x 33 nodes of 4 bytes. The zero fill also ends the name and the
    // comment, which are copied without their NUL, as long as they leave room in the header.
    std::vector<uint8_t> b((size_t)head + 4743684, 0);
    memcpy(b.data(), name, strlen(name));
    memcpy(b.data() + commentAt, comment, strlen(comment));
    uint8_t* g = b.data() + head;
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k, g += 4) {
                    // K runs fastest and C slowest, the same order as the indices of
                    // grid[c][m][y][k].
                    uint32_t v = fn(c, m, y, k);
                    memcpy(g, &v, 4);  // little-endian: K, Y, M, C
                }
    // A negative sizeChange cuts bytes off the end and a positive one appends zeros, which gives
    // the damaged files. The header is written before this, so its text stays valid unless the cut
    // reaches into it.
    b.resize(b.size() + sizeChange);
    std::string path = hwTempPath(file);
    EXPECT_TRUE(hwWriteAll(path, b.data(), b.size()));
    return path;
}

// Every node gets ink in all four channels: C, C/2 + 20, C/3 + 30, 10 + K/2.
uint32_t inky(int c, int, int, int k)
{
    // Node C = 8 with no K gives C 64, M 52, Y 51, K 10, the numbers behind many expectations
    // below. The largest results are 255, 147, 115 and 137, so every component fits its byte. M
    // and Y inputs are ignored.
    const int C = nodeIn(c), K = nodeIn(k);
    return pack(C, C / 2 + 20, C / 3 + 30, 10 + K / 2);
}

std::string inkyLut()
{
    // The static local writes the file of almost 5 MB once per process. Later callers get the same
    // path, so no test may change that file.
    static std::string path = rawTable("inky.lut", 972, 472, "inky", "adds ink everywhere", inky);
    return path;
}

// Settings with the defaults of jCmsInitCms and only the correction path replaced. The
// initialisation has to come first, and the path must fit szCorrection because strcpy does not
// check.
CmsSettings cmsWith(const std::string& correction)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szCorrection, correction.c_str());
    return cms;
}

}  // namespace

TEST(CmykProfile, IdentityMapsEveryInputToSixteenTimes)
{
    Profile p;
    ASSERT_NE(p.p, nullptr);
    EXPECT_EQ(std::string(p->szName), hwUntitledName());
    EXPECT_STREQ(p->szPath, "");
    EXPECT_STREQ(p->szComment, "");
    int v[4] = {0, 100, 200, 255};
    // The four values are replaced in place by results in sixteenths of an ink step, so 255
    // becomes 4080 and not 4096.
    jPFCmykCMYKtoCMYK16(p.p, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 1600);
    EXPECT_EQ(v[2], 3200);
    EXPECT_EQ(v[3], 4080);
    for (int x = 0; x < 256; ++x) {
        int w[4] = {x, 255 - x, x, x / 2};
        jPFCmykCMYKtoCMYK16(p.p, w);
        ASSERT_EQ(w[0], 16 * x);
        ASSERT_EQ(w[1], 16 * (255 - x));
        ASSERT_EQ(w[3], 16 * (x / 2));
    }
    // Nodes 32, 0, 1 and 31 hold 255, 0, 8 and 248: the identity grid stores each node's own input
    // value.
    EXPECT_EQ(p->grid[32][0][1][31], pack(255, 0, 8, 248));
    // A curve has 65 samples, 4 apart, with the last pulled back from 256 to 255. The step from
    // sample 63 to 64 is therefore 3 wide, not 4.
    EXPECT_EQ(p->curve[5][64], 255);
    EXPECT_EQ(p->curve[5][63], 252);
    // A fresh curve has just its two end points flagged as control points. The sum of 2 shows both
    // flags are set, and the middle one is clear.
    EXPECT_EQ(p->ctrl[2][0] + p->ctrl[2][64], 2);
    EXPECT_EQ(p->ctrl[2][32], 0);
    // Releasing null has to be harmless, since the Profile helper does it whenever a load or
    // combination gave no profile.
    EXPECT_EQ(jPFCmykReleaseProfile(NULL), 0);
}

TEST(CmykProfile, EvaluationInterpolatesBetweenNodes)
{
    Profile p;
    p->grid[1][0][0][0] = pack(100, 0, 0, 0);  // node C = 8
    int v[4] = {4, 0, 0, 0};  // half way between nodes 0 and 1
    jPFCmykCMYKtoCMYK16(p.p, v);
    // Node 0 holds C 0 and node 8 now holds 100, so input 4 gives 50, or 800 in sixteenths.
    EXPECT_EQ(v[0], 50 * 16);
    int w[4] = {252, 0, 0, 0};  // last cell is 7 wide: 248 .. 255
    jPFCmykCMYKtoCMYK16(p.p, w);
    // 252 lies 4 of 7 steps from 248 to 255, so the weights are 3 and 4: 1764 x 16 / 7 = 4032,
    // exactly 16 x 252. Treating the last cell as 8 wide would give 4024.
    EXPECT_EQ(w[0], (248 * 3 + 255 * 4) * 16 / 7);
}

TEST(CmykProfile, LutFileResetsInputCurvesOnly)
{
    Profile p;
    // Curves 0 to 3 act on the inputs and 4 to 7 on the outputs. One of each is altered together
    // with its flag, so that the load shows which group it resets.
    p->curve[0][10] = 99, p->ctrl[0][10] = 1;
    p->curve[6][10] = 77, p->ctrl[6][10] = 1;
    ASSERT_EQ(jPFCmykLoadProfile(p.p, inkyLut().c_str()), 1);
    EXPECT_STREQ(p->szName, "inky");
    EXPECT_STREQ(p->szComment, "adds ink everywhere");
    EXPECT_STREQ(p->szPath, inkyLut().c_str());
    EXPECT_EQ(p->grid[8][0][0][0], inky(8, 0, 0, 0));
    EXPECT_EQ(p->grid[32][32][32][32], inky(32, 32, 32, 32));
    // Back to the identity, where sample 10 stands for input 40.
    EXPECT_EQ(p->curve[0][10], 40);
    EXPECT_EQ(p->ctrl[0][10], 0);
    EXPECT_EQ(p->curve[6][10], 77);  // output curves stay
    EXPECT_EQ(p->ctrl[6][10], 1);
}

TEST(CmykProfile, AmtFileCommentEndsWithItsHeader)
{
    // A comment that fills the header to its end without a NUL.
    std::string full(192, 'c');
    // 64 bytes of name and 192 of comment make up the 256 byte header, so the grid follows the
    // comment directly. Its first cell is stored as 10, 30, 20, 0, and a reader that looked for a
    // NUL would add three stray characters to the comment.
    std::string path = rawTable("full.amt", 256, 64, "amatch", full.c_str(), inky);
    Profile p;
    ASSERT_EQ(jPFCmykLoadLutableAmatch(p.p, path.c_str()), 1);
    EXPECT_STREQ(p->szName, "amatch");
    EXPECT_EQ(std::string(p->szComment), full);
    EXPECT_EQ(p->grid[3][4][5][6], inky(3, 4, 5, 6));
}

TEST(CmykProfile, DamagedTableFilesFailAndLeaveTheProfile)
{
    // The changes give a file one byte short, one with a whole extra cell, one with a header and
    // no grid, and one of no bytes at all (256 + 4743684 = 4743940).
    struct Case {
        const char* file;
        int head;
        long change;
    } cases[] = {
        {"short.lut", 972, -1},
        {"long.lut", 972, 4},
        {"short.amt", 256, -4743684},
        {"empty.amt", 256, -4743940},
    };
    HwFailTrap trap;
    for (const Case& c : cases) {
        // Files with a 972 byte header keep their comment at 472, the others at 64. The file's own
        // name is "bad", so a loader that copied the header before checking the size would
        // overwrite "keep".
        std::string path = rawTable(c.file, c.head, c.head == 972 ? 472 : 64, "bad", "bad", inky, c.change);
        Profile p;
        strcpy(p->szName, "keep");
        EXPECT_EQ(jPFCmykLoadProfile(p.p, path.c_str()), 0) << c.file;
        EXPECT_STREQ(p->szName, "keep") << c.file;
        EXPECT_EQ(p->grid[8][0][0][0], pack(64, 0, 0, 0)) << c.file;
        EXPECT_EQ(p->curve[0][10], 40) << c.file;
        // Exactly one failure code is expected per load. take() has to empty the trap as well, or
        // the codes of earlier cases would show up here.
        EXPECT_EQ(trap.take(), std::vector<int> {HWF_TABLE_SIZE}) << c.file;  // shorter and longer alike
    }
    Profile p;
    // Both kinds of file report the failure to open in the same way, and neither leaves its path
    // in the profile.
    EXPECT_EQ(jPFCmykLoadProfile(p.p, hwTempPath("missing.lut").c_str()), 0);
    EXPECT_EQ(jPFCmykLoadProfile(p.p, hwTempPath("missing.icc").c_str()), 0);
    EXPECT_STREQ(p->szPath, "");
    EXPECT_EQ(trap.take(), (std::vector<int> {HWF_FILE_OPEN, HWF_FILE_OPEN}));
}

TEST(CmykProfile, DeviceLinkReadsBackWithNameFlagsCommentAndGrid)
{
    Profile p;
    strcpy(p->szName, "link one");
    // The last comment line looks like a name entry on purpose: once the comment has begun, the
    // reader must not interpret its lines any more.
    strcpy(p->szComment, "first line\nsecond line\nNAME: not a name");
    // C, M and Y, K nodes all leave a mark in the cells, so swapped axes or byte order would not
    // survive the comparison. The values stay in a byte: at most 7 x 32 = 224 and 3 x 32 = 96.
    for (int c = 0; c < 33; ++c)
        for (int k = 0; k < 33; ++k) p->grid[c][c / 2][5][k] = pack(c * 7, 255 - c, k * 3, 17);
    // Input curve M bent through (128, 100); output curve K through (64, 90) and (192, 200).
    p->ctrl[1][32] = 1, p->curve[1][32] = 100;
    // Index 16 is input 64 and index 48 is input 192, since samples lie 4 apart. Only the control
    // samples are set here; those between them still hold the identity.
    p->ctrl[7][16] = 1, p->curve[7][16] = 90;
    p->ctrl[7][48] = 1, p->curve[7][48] = 200;
    const std::string path = hwTempPath("link one.icc");
    ASSERT_EQ(jPFCmykSaveProfile(p.p, path.c_str()), 1);
    EXPECT_STREQ(p->szPath, path.c_str());

    Profile q;
    // An old comment in the receiving profile has to be replaced, not kept or extended.
    strcpy(q->szComment, "old");
    ASSERT_EQ(jPFCmykLoadProfile(q.p, path.c_str()), 1);
    EXPECT_STREQ(q->szName, "link one");
    EXPECT_STREQ(q->szComment, p->szComment);
    // Flags and grid must come back bit for bit. The curves are not compared this way, because
    // saving turns the samples between control points into a smooth curve that p itself does not
    // hold.
    EXPECT_EQ(memcmp(q->ctrl, p->ctrl, sizeof p->ctrl), 0);
    EXPECT_EQ(memcmp(q->grid, p->grid, sizeof p->grid), 0);
    // The samples come back as the smooth curves through the control points.
    const int pts[3][2] = {{0, 0}, {128, 100}, {255, 255}};
    for (int i = 0; i < 65; ++i) {
        // Input of sample i, with i / 64 bringing the last one from 256 to 255. Curve 1 must
        // follow the spline at each of these, while the untouched curve 0 stays the identity.
        const int x = 4 * i - i / 64;
        ASSERT_EQ(q->curve[1][i], jPFToneGetSplineTone(pts, 3, x)) << i;
        ASSERT_EQ(q->curve[0][i], x) << i;
    }
    EXPECT_EQ(q->curve[7][16], 90);
    EXPECT_EQ(q->curve[7][48], 200);

    // The header is a CMYK device link of version 2.1.
    IccProfile* icc = jIccLoadHeader(path.c_str());
    ASSERT_NE(icc, nullptr);
    EXPECT_EQ(icc->header.dwClass, HW_SIG('l', 'i', 'n', 'k'));
    EXPECT_EQ(icc->header.dwColorSpace, HW_SIG('C', 'M', 'Y', 'K'));
    EXPECT_EQ(icc->header.dwVersion, 0x02100000u);
    ASSERT_EQ(icc->nTagCount, 4);
    // The order of the tags in the file is checked too, not just their presence.
    const uint32_t order[4] = {HW_SIG('c', 'p', 'r', 't'), HW_SIG('d', 'e', 's', 'c'), HW_SIG('p', 's', 'e', 'q'),
        HW_SIG('A', '2', 'B', '0')};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(icc->pTags[i].sig, order[i]);
    const char* desc = (const char*)jIccLoadTag(icc, HW_SIG('d', 'e', 's', 'c'));
    ASSERT_NE(desc, nullptr);
    std::string ctrlLine = "\nCTRL: 1" + std::string(31, '0') + "1" + std::string(31, '0') + "1\n";
    // Each flag line has 65 digits, one per curve sample. The first curve has only its ends set (1
    // + 63 + 1), the second also sample 32 (1 + 31 + 1 + 31 + 1).
    std::string expectStart = "_HUEWAY_10J\nNAME: link one\nCTRL: 1" + std::string(63, '0') + "1" +
        "\nCTRL: 1" + std::string(31, '0') + "1" + std::string(31, '0') + "1\n";
    EXPECT_EQ(std::string(desc).substr(0, expectStart.size()), expectStart);
    // The comment starts right after the last flag line, which ends in 1 for the end point of the
    // last curve, and its line breaks are written unchanged.
    EXPECT_NE(std::string(desc).find("1\nfirst line\nsecond line\nNAME: not a name"), std::string::npos);
    jIccRelease(icc);

    // A name with a line break (raw table headers hold any bytes) keeps its first line only and
    // cannot write flag lines of its own.
    strcpy(p->szName, "two\nCTRL: 0000");
    ASSERT_EQ(jPFCmykSaveProfile(p.p, path.c_str()), 1);
    Profile r;
    ASSERT_EQ(jPFCmykLoadProfile(r.p, path.c_str()), 1);
    EXPECT_STREQ(r->szName, "two");
    EXPECT_EQ(memcmp(r->ctrl, p->ctrl, sizeof p->ctrl), 0);
    EXPECT_STREQ(r->szComment, p->szComment);
}

TEST(CmykProfile, ForeignDescriptionLeavesNameFlagsAndComment)
{
    std::vector<uint8_t> grid;
    // The text has NAME and CTRL lines but does not begin with a known marker line, so none of it
    // may be taken over.
    std::vector<RawTag> tags = {
        {"desc", descTag("Some other maker\nNAME: x\nCTRL: 0000")},
        {"A2B0", lut8Tag(4, 4, 33, [](int p, int o) { return o == 0 ? (p / 35937) * 7 : 0; })},
    };
    std::vector<uint8_t> b = iccFile("CMYK", "CMYK", tags);
    std::string path = hwTempPath("foreign.icc");
    ASSERT_TRUE(hwWriteAll(path, b.data(), b.size()));
    Profile p;
    strcpy(p->szName, "mine");
    strcpy(p->szComment, "kept");
    ASSERT_EQ(jPFCmykLoadProfile(p.p, path.c_str()), 1);
    EXPECT_STREQ(p->szName, "mine");
    EXPECT_STREQ(p->szComment, "kept");
    EXPECT_EQ(p->ctrl[0][1], 0);
    // The end flag of the fresh profile is still there, although the foreign text has a flag line.
    EXPECT_EQ(p->ctrl[0][64], 1);
    EXPECT_EQ(p->grid[5][3][2][1], pack(35, 0, 0, 0));  // copied from the table
}

TEST(CmykProfile, OldMarkerAndShortFlagLines)
{
    // The older marker is accepted like the current one. Four CTRL lines fill input curves 0 to 3
    // and four CTL2 lines output curves 4 to 7, each in order. There is no A2B0 tag, and the load
    // still succeeds.
    std::vector<RawTag> tags = {
        {"desc", descTag("_QZCMS_IJP10J\nNAME: old one\nCTRL: 0101\nCTRL: \nCTRL:\nCTRL: 1\n"
                         "CTL2: 2\nCTL2: 0\nCTL2: 0\nCTL2: 0\nthe comment")},
    };
    std::vector<uint8_t> b = iccFile("CMYK", "CMYK", tags);
    std::string path = hwTempPath("old.icc");
    ASSERT_TRUE(hwWriteAll(path, b.data(), b.size()));
    Profile p;
    ASSERT_EQ(jPFCmykLoadProfile(p.p, path.c_str()), 1);
    EXPECT_STREQ(p->szName, "old one");
    EXPECT_STREQ(p->szComment, "the comment");
    EXPECT_EQ(p->ctrl[0][0], 0);
    EXPECT_EQ(p->ctrl[0][1], 1);
    EXPECT_EQ(p->ctrl[0][3], 1);
    // The end of a short line counts as a set flag: "0101" fills flags 0 to 3 and then sets flag
    // 4. The same rule makes "CTL2: 0" clear flag 0 and set flag 1.
    EXPECT_EQ(p->ctrl[0][4], 1);  // just after the last character
    EXPECT_EQ(p->ctrl[1][0], 1);  // an empty line sets its first flag
    EXPECT_EQ(p->ctrl[4][0], 1);  // any character but '0' is 1
    EXPECT_EQ(p->ctrl[5][0], 0);
    EXPECT_EQ(p->ctrl[5][1], 1);
    EXPECT_EQ(p->ctrl[5][64], 1);  // untouched
}

TEST(CmykProfile, TableOfOtherShapesIsEvaluatedOrSkipped)
{
    // 33 points, 8 bits, but three outputs: not copied as four-channel cells.
    std::vector<RawTag> three = {{"A2B0", lut8Tag(4, 3, 33, [](int, int) { return 200; })}};
    std::vector<uint8_t> b = iccFile("CMYK", "Lab ", three);
    std::string path = hwTempPath("three.icc");
    ASSERT_TRUE(hwWriteAll(path, b.data(), b.size()));
    Profile p;
    ASSERT_EQ(jPFCmykLoadProfile(p.p, path.c_str()), 1);
    // The load succeeds, but the grid stays the identity (64 at node 8) instead of taking the
    // constant 200 from the table.
    EXPECT_EQ(p->grid[8][0][0][0], pack(64, 0, 0, 0));

    // 16 bits and 3 points: the grid comes from evaluating the table.
    std::vector<RawTag> wide = {{"A2B0", lut16Tag(4, 4, 3, 2, [](int pt, int o) {
        int n[4];
        // Splits the point number into base 3 digits, last input fastest. Output o then returns
        // its own input: digits 0, 1, 2 become 0, 32767, 65535, so the table is an identity.
        for (int i = 3; i >= 0; --i) n[i] = pt % 3, pt /= 3;
        return n[o] * 65535 / 2;
    })}};
    b = iccFile("CMYK", "CMYK", wide);
    path = hwTempPath("wide.icc");
    ASSERT_TRUE(hwWriteAll(path, b.data(), b.size()));
    Profile q;
    ASSERT_EQ(jPFCmykLoadProfile(q.p, path.c_str()), 1);
    for (int n : {0, 5, 16, 32}) {
        // C rises while M falls, so exchanged channels would show: for n = 5 the cell should hold
        // about 40 and 216. The tolerance of 1 allows for rounding between the three table points.
        const uint32_t cell = q->grid[n][32 - n][n][0];
        EXPECT_NEAR(byteOf(cell, 0), nodeIn(n), 1) << n;
        EXPECT_NEAR(byteOf(cell, 1), nodeIn(32 - n), 1) << n;
        EXPECT_EQ(byteOf(cell, 3), 0);
    }
    EXPECT_EQ(q->curve[0][64], 255);
    EXPECT_EQ(q->curve[4][32], 128);
}

// ---- combinations ---------------------------------------------------------------------

TEST(CmykCombine, PlainCorrectionIsCopiedThrough)
{
    CmsSettings cms = cmsWith(inkyLut());
    Profile r(jPFCmykCombineProfile(&cms));
    ASSERT_NE(r.p, nullptr);
    // The combination is a new profile with the default name; the correction's own name "inky" is
    // not passed on.
    EXPECT_EQ(std::string(r->szName), hwUntitledName());
    EXPECT_EQ(r->grid[8][0][0][0], inky(8, 0, 0, 0));
    EXPECT_EQ(r->grid[20][3][9][32], inky(20, 3, 9, 32));
    EXPECT_EQ(r->grid[0][0][0][0], inky(0, 0, 0, 0));
}

TEST(CmykCombine, SeparationKeepsPrimariesAndSecondariesPure)
{
    CmsSettings cms = cmsWith(inkyLut());
    cms.nSeparation = 1;
    Profile one(jPFCmykCombineProfile(&cms));
    ASSERT_NE(one.p, nullptr);
    // The correction alone gives 64, 52, 51, 10 here. Separation keeps the corrected C and drops
    // the inks that were not in the input.
    EXPECT_EQ(one->grid[8][0][0][0], pack(64, 0, 0, 0));
    EXPECT_EQ(one->grid[8][8][0][0], inky(8, 8, 0, 0));  // secondaries only with 2
    EXPECT_EQ(one->grid[8][0][0][1], inky(8, 0, 0, 1));  // K present: not a primary
    cms.nSeparation = 2;
    Profile two(jPFCmykCombineProfile(&cms));
    ASSERT_NE(two.p, nullptr);
    // With 2, a node of C and M keeps its corrected values of both, 64 and 52, and loses the added
    // Y and K. Pure primaries are still treated as with 1.
    EXPECT_EQ(two->grid[8][8][0][0], pack(64, 52, 0, 0));
    EXPECT_EQ(two->grid[8][0][0][0], pack(64, 0, 0, 0));
    cms.nSeparation = 0;
    Profile none(jPFCmykCombineProfile(&cms));
    EXPECT_EQ(none->grid[8][0][0][0], inky(8, 0, 0, 0));
}

TEST(CmykCombine, PaperWhiteAndPaperColour)
{
    CmsSettings cms = cmsWith(inkyLut());
    cms.nPaperMode = 1;
    Profile white(jPFCmykCombineProfile(&cms));
    ASSERT_NE(white.p, nullptr);
    // The correction would put 0, 20, 30, 10 on bare paper. Only the node without any ink is
    // cleared; the first K step beside it keeps its corrected value.
    EXPECT_EQ(white->grid[0][0][0][0], 0u);
    EXPECT_EQ(white->grid[0][0][0][1], inky(0, 0, 0, 1));

    // Identity correction, so that the paper colour shows as it is added.
    jCmsInitCms(&cms);
    cms.nPaperMode = 2;
    cms.nPaperC = 10, cms.nPaperM = 20, cms.nPaperY = 30, cms.nPaperK = 255;
    // Total ink at which the paper colour has faded to nothing. The share added is (200 - sum) /
    // 200, so the empty node gets the whole colour.
    cms.nAttenuation = 200;
    Profile paper(jPFCmykCombineProfile(&cms));
    ASSERT_NE(paper.p, nullptr);
    EXPECT_EQ(paper->grid[0][0][0][0], pack(10, 20, 30, 255));
    // Node (48, 48, 0, 0): 104/200 of each component.
    EXPECT_EQ(paper->grid[6][6][0][0], pack(48 + 5, 48 + 10, 15, 132));
    EXPECT_EQ(paper->grid[13][12][0][0], pack(104, 96, 0, 0));  // sum 200: nothing
    // An attenuation of 0 adds no paper colour at all, not even at the empty node.
    cms.nAttenuation = 0;
    Profile none(jPFCmykCombineProfile(&cms));
    EXPECT_EQ(none->grid[0][0][0][0], 0u);
}

TEST(CmykCombine, KCorrectionDecidesPureBlack)
{
    std::string bkc = hwTempPath("k.bkc");
    // The file gives a single point; the ends (0, 0) and (255, 255) are implied, as the reference
    // points below show.
    ASSERT_TRUE(hwWriteText(bkc, "TITLE  = k\r\nTONE   = 128,100\r\n"));
    CmsSettings cms = cmsWith(inkyLut());
    strcpy(cms.szKCorrection, bkc.c_str());
    Profile r(jPFCmykCombineProfile(&cms));
    ASSERT_NE(r.p, nullptr);
    const int pts[3][2] = {{0, 0}, {128, 100}, {255, 255}};
    // On the pure K axis the K curve replaces the correction altogether: the C, M and Y that inky
    // adds there are gone. One step of C is enough to get the correction's value again.
    for (int k = 0; k < 33; ++k)
        ASSERT_EQ(r->grid[0][0][0][k], pack(0, 0, 0, jPFToneGetSplineTone(pts, 3, nodeIn(k)))) << k;
    EXPECT_EQ(r->grid[1][0][0][16], inky(1, 0, 0, 16));
    // A K correction that is named but cannot be read fails the whole combination; it is not
    // skipped.
    strcpy(cms.szKCorrection, hwTempPath("none.bkc").c_str());
    EXPECT_EQ(jPFCmykCombineProfile(&cms), nullptr);
}

TEST(CmykCombine, FailuresReturnNull)
{
    CmsSettings cms = cmsWith(hwTempPath("absent.lut"));
    EXPECT_EQ(jPFCmykCombineProfile(&cms), nullptr);
    cms = cmsWith("");
    strcpy(cms.szPrinter, hwTempPath("absent.dcc").c_str());
    EXPECT_EQ(jPFCmykCombineProfile(&cms), nullptr);
    EXPECT_EQ(jPFCmykCombineProfile(NULL), nullptr);
}

// ---- the table road through Cubeload -----------------------------------------------------

namespace {

// A Cubeload table of N nodes: RGB = (255 - C) x (255 - K) / 255 and so on.
std::string cubeTable(const char* file, int N, long sizeChange = 0, const char* magic = "KVCB")
{
    // Eight header bytes: the magic, a 1, the node count and two zeros. Three bytes of RGB per
    // node follow. N must be at least 2, because the node spacing divides by N - 1.
    std::vector<uint8_t> b = {(uint8_t)magic[0], (uint8_t)magic[1], (uint8_t)magic[2], (uint8_t)magic[3], 1,
        (uint8_t)N, 0, 0};
    for (int c = 0; c < N; ++c)
        for (int m = 0; m < N; ++m)
            for (int y = 0; y < N; ++y)
                for (int k = 0; k < N; ++k) {
                    const int in[4] = {c * 255 / (N - 1), m * 255 / (N - 1), y * 255 / (N - 1), k * 255 / (N - 1)};
                    for (int o = 0; o < 3; ++o) b.push_back((uint8_t)((255 - in[o]) * (255 - in[3]) / 255));
                }
    b.resize(b.size() + sizeChange);
    std::string path = hwTempPath(file);
    EXPECT_TRUE(hwWriteAll(path, b.data(), b.size()));
    return path;
}

}  // namespace

TEST(CmykCubeload, TargetTableAndPrinterCurvesMakeTheGrid)
{
    const std::string cube = cubeTable("target.cube", 17);
    // 17 x 17 x 17 x 17 nodes x 3 bytes + 8 = 250571, a check on the helper before its table is
    // used.
    EXPECT_EQ(hwReadAll(cube).size(), 250571u);
    std::string dcc = hwTempPath("printer.dcc");
    // The C curve is the identity at 0, 16 .. 240 and then drops to 200 at 255. All grey
    // replacement values are 0, so K takes over none of the grey.
    ASSERT_TRUE(hwWriteText(dcc, "DEV    = test;\r\n"
                                 "TONE c =    0,+16,+32,+48,+64,+80,+96,+112,+128,+144,+160,+176,+192,+208,+224,+240, 200;\r\n"
                                 "GCR    =    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0;\r\n"));
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, cube.c_str());
    strcpy(cms.szPrinter, dcc.c_str());
    // Recording covers the combination only, so the calls the test itself makes to the reader
    // further down stay out of the log. The expected text shows the table opened once and closed
    // once.
    jTestRecord(1);
    Profile r(jPFCmykCombineProfile(&cms));
    char log[4096];
    jTestLog(log, sizeof log);
    jTestRecord(0);
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(std::string(log), "LutOpen " + cube + "\nLutClose\n");

    // Reference: the reader's RGB of the node, then the printer curves.
    ToneCurve* printer = jPFToneCreateToneCurve(6);
    ASSERT_EQ(jPFToneLoadDccCurve(printer, dcc.c_str()), 1);
    // The test drives the reader itself to get reference values. The table must be open before
    // convert is called, and LutOpen returns 0 on success.
    HMODULE cl = LoadLibraryA("Cubeload.dll");
    ASSERT_NE(cl, nullptr);
    auto lutOpen = kvProc<int (*)(const char*)>(cl, "LutOpen");
    auto convert = kvProc<void (*)(unsigned char*, unsigned char*, unsigned char*, unsigned char*, unsigned char*)>(
        cl, "ConvertToRgb");
    auto lutClose = kvProc<void (*)(void)>(cl, "LutClose");
    ASSERT_EQ(lutOpen(cube.c_str()), 0);
    // Takes both ends, the neighbours of the short last cell (31 and 32) and some inner nodes,
    // with and without M and K. Y stays 0 throughout.
    for (int c : {0, 4, 16, 31, 32})
        for (int m : {0, 9})
            for (int k : {0, 8, 32}) {
                unsigned char in[4] = {(unsigned char)nodeIn(c), (unsigned char)nodeIn(m), 0, (unsigned char)nodeIn(k)};
                unsigned char rgb[3];
                convert(&in[0], &in[1], &in[2], &in[3], rgb);
                int out[4];
                jPFToneRGBtoCMYK16(printer, rgb, out);
                // Rounds sixteenths to whole steps: 3200 becomes 200 and 4080 becomes 255, so the
                // result still fits a byte.
                for (int& o : out) o = (o + 8) / 16;
                ASSERT_EQ(r->grid[c][m][0][k], pack(out[0], out[1], out[2], out[3])) << c << " " << m << " " << k;
            }
    lutClose();
    FreeLibrary(cl);
    jPFToneReleaseToneCurve(printer);
    // White paper stays white; full C comes out through the printer's C curve (255 -> 200).
    EXPECT_EQ(r->grid[0][0][0][0], 0u);
    EXPECT_EQ(r->grid[32][0][0][0], pack(200, 0, 0, 0));
}

TEST(CmykCubeload, WithoutPrinterCurvesTheFullRangeComesBack)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    // Five nodes lie at 0, 63, 127, 191 and 255. The cells checked below are corners of the table,
    // so no interpolation enters their values.
    strcpy(cms.szTarget, cubeTable("plain.cube", 5).c_str());
    Profile r(jPFCmykCombineProfile(&cms));
    ASSERT_NE(r.p, nullptr);
    // Full C: RGB (0, 255, 255), no grey; identity printer curves keep C at 255.
    EXPECT_EQ(r->grid[32][0][0][0], pack(255, 0, 0, 0));
    // Full K: black, all grey: K 255 by grey-component replacement, no C, M, Y left.
    EXPECT_EQ(r->grid[0][0][0][32], pack(0, 0, 0, 255));
}

TEST(CmykCubeload, DamagedTablesFailWithoutClosing)
{
    // One byte missing, one node too many, a wrong magic, no file, and an .icm name with "acsp" at
    // byte 0. In an ICC profile that signature stands at byte 36, so the last one is no profile
    // either.
    const std::string cases[] = {
        cubeTable("short.cube", 9, -1),
        cubeTable("long.cube", 9, 3),
        cubeTable("magic.cube", 9, 0, "KVCX"),
        hwTempPath("absent.cube"),
        cubeTable("icm.icm", 3, 0, "acsp"),
    };
    for (const std::string& path : cases) {
        CmsSettings cms;
        jCmsInitCms(&cms);
        strcpy(cms.szTarget, path.c_str());
        jTestRecord(1);
        EXPECT_EQ(jPFCmykCombineProfile(&cms), nullptr) << path;
        char log[4096];
        jTestLog(log, sizeof log);
        jTestRecord(0);
        // A table that did not open must not be closed, so the log ends after LutOpen.
        EXPECT_EQ(std::string(log), "LutOpen " + path + "\n") << path;
    }
}

TEST(CmykCubeload, ReaderLackingAFunctionIsRefused)
{
    // A copy of the engine beside the reader that lacks GetLutInfo.
    char build[MAX_PATH];
    // The location of the built libraries comes from the environment; the call returns 0 when
    // KV_BUILD is not set, which stops the test here.
    ASSERT_GT(GetEnvironmentVariableA("KV_BUILD", build, sizeof build), 0u);
    std::string dir = hwTempPath("lacking");
    // The result is not checked because the directory may remain from an earlier run. A real
    // failure shows in the copies below, which overwrite existing files (FALSE).
    CreateDirectoryA(dir.c_str(), NULL);
    const std::string testbin = hwUnixPath(build) + "\\testbin\\";
    const std::string dist = hwUnixPath(build) + "\\dist\\";
    ASSERT_TRUE(CopyFileA((testbin + "cubeload-lacking\\Cubeload.dll").c_str(), (dir + "\\Cubeload.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((dist + "Hueway.dll").c_str(), (dir + "\\HuewayCopy.dll").c_str(), FALSE));
    HMODULE hw = LoadLibraryA((dir + "\\HuewayCopy.dll").c_str());
    ASSERT_NE(hw, nullptr);
    // The function has to come from the copy. Calling jPFCmykCombineProfile by name would run the
    // engine this test is linked to, not the one beside the incomplete reader.
    auto combine = kvProc<CmykProfile* (*)(CmsSettings*)>(hw, "jPFCmykCombineProfile");
    ASSERT_NE(combine, nullptr);
    CmsSettings cms;
    jCmsInitCms(&cms);
    // The table itself is complete, so a null result comes from the reader and not from its input.
    strcpy(cms.szTarget, cubeTable("fine.cube", 3).c_str());
    jTestRecord(1);
    EXPECT_EQ(combine(&cms), nullptr);
    char log[256];
    jTestLog(log, sizeof log);
    jTestRecord(0);
    EXPECT_STREQ(log, "");  // LutOpen never called
    FreeLibrary(hw);
}

// ---- the ICC road ---------------------------------------------------------------------------

namespace {

// A small analytic CMYK printer: A2B0 CMYK to Lab (16-bit), B2A0 the rough inverse.
int labOf(int point, int o, int grid)
{
    // Recovers the four node indices from the running point number, last input fastest, and scales
    // them to 0..1.
    int n[4];
    for (int i = 3; i >= 0; --i) n[i] = point % grid, point /= grid;
    double c = n[0] / (grid - 1.0), m = n[1] / (grid - 1.0), y = n[2] / (grid - 1.0), k = n[3] / (grid - 1.0);
    double L = 100 * (1 - 0.8 * c) * (1 - 0.85 * m) * (1 - 0.4 * y) * (1 - 0.9 * k);
    double a = 60 * m - 30 * c - 5 * y, b = 70 * y - 40 * c - 10 * m;
    // The 16-bit Lab encoding of lut16 tables: L* 100 is 65280 and a neutral a* or b* is 32768.
    // Full K alone gives L* 10, or 6528. The clamp below keeps strong colours in range.
    double v[3] = {L * 652.8, (a + 128) * 256, (b + 128) * 256};
    return (int)fmax(0, fmin(65535, v[o]));
}

int cmykOf(int point, int o, int grid)
{
    int n[3];
    for (int i = 2; i >= 0; --i) n[i] = point % grid, point /= grid;
    // Only lightness counts; a* and b* are ignored. K starts above a grey of 0.5 and runs at
    // double speed: grey 0.9 gives C, M and Y 0.9 and K 0.8.
    double grey = 1 - n[0] / (grid - 1.0);
    double v[4] = {grey, grey, grey, fmax(0, grey - 0.5) * 2};
    return (int)(fmax(0, fmin(1, v[o])) * 65535);
}

std::string iccPrinter(const char* name, bool a2b, bool b2a, const char* pcs = "Lab ")
{
    // Either table can be left out, so the same helper also makes the incomplete profiles for the
    // failure cases. The white point is that of D50.
    std::vector<RawTag> tags = {{"wtpt", xyzTag(0.9642, 1.0, 0.8249)}};
    if (a2b) tags.push_back({"A2B0", lut16Tag(4, 3, 5, 2, [](int p, int o) { return labOf(p, o, 5); })});
    if (b2a) tags.push_back({"B2A0", lut16Tag(3, 4, 9, 2, [](int p, int o) { return cmykOf(p, o, 9); })});
    std::vector<uint8_t> b = iccFile("CMYK", pcs, tags);
    std::string path = hwTempPath(name);
    EXPECT_TRUE(hwWriteAll(path, b.data(), b.size()));
    return path;
}

}  // namespace

TEST(CmykIcc, TargetAndPrinterProfilesMakeTheGrid)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, iccPrinter("target.icc", true, false).c_str());
    strcpy(cms.szPrinter, iccPrinter("printer.icc", false, true).c_str());
    Profile r(jPFCmykCombineProfile(&cms));  // the .icc target goes the ICC road
    ASSERT_NE(r.p, nullptr);
    // Paper white has L* 100: no ink from the printer's grey inverse.
    EXPECT_LE(byteOf(r->grid[0][0][0][0], 0), 1);
    EXPECT_EQ(byteOf(r->grid[0][0][0][0], 3), 0);
    // Full K darkens to L* 10: grey 0.9, K from the inverse (0.8).
    const uint32_t k = r->grid[0][0][0][32];
    EXPECT_NEAR(byteOf(k, 0), 0.9 * 255, 3);
    EXPECT_NEAR(byteOf(k, 3), 0.8 * 255, 3);
    // Darker inputs never come out lighter along the K axis.
    for (int n = 1; n < 33; ++n) ASSERT_GE(byteOf(r->grid[0][0][0][n], 0), byteOf(r->grid[0][0][0][n - 1], 0));
}

TEST(CmykIcc, MissingPiecesGiveNull)
{
    const std::string target = iccPrinter("t2.icc", true, false), printer = iccPrinter("p2.icc", false, true);
    // Each case breaks one thing. The helper writes tables for intent 0 only, so intent 1 shows
    // that there is no fallback to another intent's table.
    struct Case {
        const char* name;
        std::string target, printer;
        int intent;
    } cases[] = {
        {"intent 3", target, printer, 3},
        {"intent 1 absent", target, printer, 1},
        {"no target table", printer, printer, 0},
        {"no printer table", target, target, 0},
        {"printer missing", target, "", 0},
        {"unreadable printer", target, hwTempPath("absent.icc"), 0},
        {"wrong space", target, iccPrinter("rgbpcs.icc", false, true, "RGB "), 0},
    };
    for (const Case& t : cases) {
        CmsSettings cms;
        jCmsInitCms(&cms);
        strcpy(cms.szTarget, t.target.c_str());
        strcpy(cms.szPrinter, t.printer.c_str());
        cms.nIntent = t.intent;
        // Calls the ICC combination directly, so that the choice of road in jPFCmykCombineProfile
        // plays no part in the result.
        EXPECT_EQ(jPFCmykCombineIccProfile(&cms), nullptr) << t.name;
    }
}

TEST(CmykCubeload, IcmTargetIsReadThroughItsTable)
{
    // ghostscript's CMYK profile under an .icm name: the table road, Cubeload reads its A2B0.
    const std::string icm = hwTempPath("gs-target.icm");
    // Uses the profile installed with ghostscript, so the test needs that file on the machine. The
    // .icm ending of the copy is what selects the table road.
    ASSERT_TRUE(CopyFileA(hwUnixPath("/usr/share/color/icc/ghostscript/default_cmyk.icc").c_str(), icm.c_str(), FALSE));
    HMODULE cl = LoadLibraryA("Cubeload.dll");
    ASSERT_NE(cl, nullptr);
    auto lutOpen = kvProc<int (*)(const char*)>(cl, "LutOpen");
    auto convert = kvProc<void (*)(unsigned char*, unsigned char*, unsigned char*, unsigned char*, unsigned char*)>(
        cl, "ConvertToRgb");
    auto lutClose = kvProc<void (*)(void)>(cl, "LutClose");
    ASSERT_EQ(lutOpen(icm.c_str()), 0);
    auto rgbOf = [&](int c, int m, int y, int k) {
        unsigned char in[4] = {(unsigned char)c, (unsigned char)m, (unsigned char)y, (unsigned char)k}, rgb[3];
        convert(&in[0], &in[1], &in[2], &in[3], rgb);
        return std::vector<int> {rgb[0], rgb[1], rgb[2]};
    };
    std::vector<int> paper = rgbOf(0, 0, 0, 0), cyan = rgbOf(255, 0, 0, 0), black = rgbOf(0, 0, 0, 255),
                     yellow = rgbOf(0, 0, 255, 0);
    lutClose();
    FreeLibrary(cl);
    // The limits are wide, because they only need to tell paper, cyan, black and yellow apart.
    // They would catch inverted inks or exchanged channels.
    for (int v : paper) EXPECT_GT(v, 235);
    EXPECT_LT(cyan[0], 80);
    EXPECT_GT(cyan[2], 150);
    for (int v : black) EXPECT_LT(v, 80);
    EXPECT_GT(yellow[0], 200);
    EXPECT_LT(yellow[2], 80);

    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, icm.c_str());
    Profile r(jPFCmykCombineProfile(&cms));
    ASSERT_NE(r.p, nullptr);
    EXPECT_LT(byteOf(r->grid[0][0][0][0], 0), 20);
    EXPECT_GT(byteOf(r->grid[32][0][0][0], 0), 150);  // full cyan stays mostly cyan

    // The same profile whose table would run past the end of the file is refused.
    std::vector<unsigned char> b = hwReadAll(icm);
    ASSERT_GT(b.size(), 2000u);
    // The tag count is a big-endian number right after the 128 byte ICC header. Entries of 12
    // bytes follow from byte 132: signature, offset and size.
    const uint32_t count = ((uint32_t)b[128] << 24) | (b[129] << 16) | (b[130] << 8) | b[131];
    bool found = false;
    // Entry i ends at byte 144 + 12 * i, so this condition keeps the whole entry inside the buffer
    // even if the count is too large.
    for (uint32_t i = 0; i < count && 144 + 12 * i <= b.size(); ++i) {
        unsigned char* e = &b[132 + 12 * i];
        if (memcmp(e, "A2B0", 4) != 0) continue;
        const uint32_t size = (uint32_t)b.size();
        // Sets the tag's size to that of the whole file. As the tag starts after the header,
        // offset plus size now passes the end, while the file's length is unchanged.
        e[8] = size >> 24, e[9] = size >> 16, e[10] = size >> 8, e[11] = size;
        found = true;
    }
    ASSERT_TRUE(found);
    const std::string cut = hwTempPath("cut.icm");
    ASSERT_TRUE(hwWriteAll(cut, b.data(), b.size()));
    strcpy(cms.szTarget, cut.c_str());
    EXPECT_EQ(jPFCmykCombineProfile(&cms), nullptr);
}

TEST(CmykIcc, ConnectionSpacesAndPrecisionsMeet)
{
    // Target: K darkens linearly, as XYZ (16 bits) or as Lab (8 bits); printer: Lab to grey ink.
    auto kOf = [](int point, int grid) { return (point % grid) / (grid - 1.0); };
    std::vector<RawTag> xyzTarget = {{"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
        {"A2B0", lut16Tag(4, 3, 2, 2, [&](int p, int o) {
            const double w[3] = {0.9642, 1.0, 0.8249};
            // XYZ in 16 bits encodes 1.0 as 32768, so no ink gives Y 32768 and full K gives 0 in
            // all three.
            return (int)(w[o] * (1 - kOf(p, 2)) * 32768);
        })}};
    std::vector<RawTag> labTarget = {{"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
        {"A2B0", lut8Tag(4, 3, 2, [&](int p, int o) { return o == 0 ? (int)(255 * (1 - kOf(p, 2))) : 128; })}};
    std::vector<RawTag> printer16 = {{"B2A0", lut16Tag(3, 4, 2, 2, [](int p, int o) {
        const int L = p / 4;  // first input slowest: L node 0 or 1
        // L node 0 gives full C, M and Y and L node 1 none. K stays 0, so the tests read the
        // result from C.
        return o < 3 ? (1 - L) * 65535 : 0;
    })}};
    std::vector<RawTag> printer8 = {{"B2A0", lut8Tag(3, 4, 2, [](int p, int o) { return o < 3 ? (1 - p / 4) * 255 : 0; })}};
    struct Case {
        const char* name;
        std::vector<RawTag>* target;
        const char* tpcs;
        std::vector<RawTag>* printer;
    } cases[] = {
        {"XYZ 16 to Lab 16", &xyzTarget, "XYZ ", &printer16},
        {"Lab 8 to Lab 16", &labTarget, "Lab ", &printer16},
        {"Lab 8 to Lab 8", &labTarget, "Lab ", &printer8},
        {"XYZ 16 to Lab 8", &xyzTarget, "XYZ ", &printer8},
    };
    for (const Case& t : cases) {
        std::vector<uint8_t> tb = iccFile("CMYK", t.tpcs, *t.target), pb = iccFile("CMYK", "Lab ", *t.printer);
        const std::string tp = hwTempPath("meet-target.icc"), pp = hwTempPath("meet-printer.icc");
        ASSERT_TRUE(hwWriteAll(tp, tb.data(), tb.size()));
        ASSERT_TRUE(hwWriteAll(pp, pb.data(), pb.size()));
        CmsSettings cms;
        jCmsInitCms(&cms);
        strcpy(cms.szTarget, tp.c_str());
        strcpy(cms.szPrinter, pp.c_str());
        Profile r(jPFCmykCombineIccProfile(&cms));
        ASSERT_NE(r.p, nullptr) << t.name;
        // Paper white needs no ink, full K full grey ink (a 16-bit target sees 255 as 255 << 8,
        // a little short of full), half K about half.
        EXPECT_LE(byteOf(r->grid[0][0][0][0], 0), 3) << t.name;
        EXPECT_GE(byteOf(r->grid[0][0][0][32], 0), 240) << t.name;
        // The encodings differ at half K: Lab falls to about L* 50 and gives near 128, while XYZ
        // halves Y, which is L* 76 and only about 61 of ink. The limits have to admit both.
        const int half = byteOf(r->grid[0][0][0][16], 0);
        EXPECT_GT(half, 40) << t.name;
        EXPECT_LT(half, 215) << t.name;
    }
}
