/*
 * Tests the builders that combine a source and a destination ICC profile into a link grid with 17
 * nodes per input. The helpers write small profiles from formulas to temporary files, settings()
 * puts two paths into a CmsSettings, and point3 and point4 read single nodes of the result. Some
 * tests recompute nodes from the profiles' own tables and expect exact equality; others check
 * properties such as blank paper, pure inks, or which inputs are refused. Several compare
 * jMemLiveCount before and after, so links and tables must be released before the second reading.
 * A few need profiles installed under /usr/share/color/icc.
 */
#include <gtest/gtest.h>

#include <math.h>

#include "hueway.h"
#include "hwtest.h"
#include "iccbytes.h"
#include "jbase.h"

namespace {

// Releases the link at the end of its block, also when an ASSERT leaves the test early.
struct LinkGuard {
    LinkProfile* p;
    ~LinkGuard() { jHuewayReleaseProfile(p); }
};

// A small analytic CMYK printer: A2B0 CMYK -> Lab (16-bit encoding), B2A0 the
// rough inverse (grey component to K). Good enough to see the builders' steps.
int a2bValue(int point, int o, int grid)
{
    // The flat point number is split with the last ink varying fastest. With grid 5, point 7 gives
    // n = {0, 0, 1, 2}: yellow 1, black 2.
    int n[4];
    for (int i = 3; i >= 0; --i) n[i] = point % grid, point /= grid;
    double c = n[0] / (grid - 1.0), m = n[1] / (grid - 1.0), y = n[2] / (grid - 1.0), k = n[3] / (grid - 1.0);
    // Each ink darkens by its own factor: no ink gives L 100, full cyan alone gives 20.
    double L = 100 * (1 - 0.8 * c) * (1 - 0.85 * m) * (1 - 0.4 * y) * (1 - 0.9 * k);
    double a = 60 * m - 30 * c - 5 * y;
    double b = 70 * y - 40 * c - 10 * m;
    // The 16-bit Lab encoding: L 100 becomes 65280 (0xFF00) and a neutral a or b of 0 becomes
    // 32768.
    double v[3] = {L * 652.8, (a + 128) * 256, (b + 128) * 256};
    return (int)fmax(0, fmin(65535, v[o]));
}

int b2aValue(int point, int o, int grid)
{
    // Same order as above with three inputs, L slowest. With grid 9, point 364 is node (4, 4, 4),
    // which stands for L 50 and a, b of -0.5.
    int n[3];
    for (int i = 2; i >= 0; --i) n[i] = point % grid, point /= grid;
    double L = n[0] / (grid - 1.0) * 100;
    double a = n[1] / (grid - 1.0) * 255 - 128, b = n[2] / (grid - 1.0) * 255 - 128;
    double grey = 1 - L / 100;
    double c = grey + fmax(0, -a) / 128 * 0.5, m = grey + fmax(0, a) / 128 * 0.5, y = grey + fmax(0, b) / 128 * 0.5;
    // Black starts only below L 50: a grey of 0.75 (L 25) gives k 0.5.
    double k = fmax(0, grey - 0.5) * 2;
    double v[4] = {c, m, y, k};
    // The clamp is needed because grey plus the colour share can pass 1, as for a dark, saturated
    // point.
    return (int)(fmax(0, fmin(1, v[o])) * 65535);
}

// The tables hold Lab values whatever pcs says. pcs changes only the connection space named in the
// header, which is enough for the tests on which pairs are accepted.
std::string makeCmykProfile(const char* name, const char* pcs, bool withWhite = true)
{
    std::vector<RawTag> tags = {
        {"desc", descTag("test printer")},
        {"A2B0", lut16Tag(4, 3, 5, 2, [](int p, int o) { return a2bValue(p, o, 5); })},
        {"B2A0", lut16Tag(3, 4, 9, 2, [](int p, int o) { return b2aValue(p, o, 9); })},
    };
    if (withWhite) tags.push_back({"wtpt", xyzTag(0.9642, 1.0, 0.8249)});
    tags.push_back({"cprt", {'t', 'e', 'x', 't', 0, 0, 0, 0, 'n', 'o', 'n', 'e', 0}});
    std::string path = hwTempPath(name);
    std::vector<uint8_t> b = iccFile("CMYK", pcs, tags);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(hwWriteAll(path, b.data(), b.size()));
    return path;
}

std::string srgb()
{
    return hwUnixPath("/usr/share/color/icc/sRGB.icc");
}

// Starts from the defaults of jCmsInitCms, so a test sets only the fields it is about. For the
// builders szTarget is the source profile and szPrinter the destination.
CmsSettings settings(const std::string& target, const std::string& printer)
{
    CmsSettings cms;
    jCmsInitCms(&cms);
    strcpy(cms.szTarget, target.c_str());
    strcpy(cms.szPrinter, printer.c_str());
    return cms;
}

// Four values are stored per node and the last input varies fastest: (0, 0, 0, 16) is at offset
// 64, (1, 0, 0, 0) at 17 * 17 * 17 * 4 = 19652.
const uint16_t* point4(const LinkProfile* l, int c, int m, int y, int k)
{
    return l->pGrid + (((c * 17 + m) * 17 + y) * 17 + k) * 4;
}
// The same layout for three inputs, still four values per node: (16, 16, 16) is node 4912, offset
// 19648.
const uint16_t* point3(const LinkProfile* l, int r, int g, int b)
{
    return l->pGrid + ((r * 17 + g) * 17 + b) * 4;
}

}  // namespace

// An RGB profile with tone curves only (no colorant tags), and one with a table.
std::string makeRgbProfile(const char* name, bool withTable, bool withColorants)
{
    std::vector<RawTag> tags = {{"desc", descTag("test rgb")}};
    if (withTable)
        tags.push_back({"A2B0", lut16Tag(3, 3, 5, 2, [](int p, int o) {
                            // Splits the point number in base 5, blue fastest: 37 gives {1, 2, 2}.
                            // Each output is its own input's node times 16383, so the table is
                            // close to an identity.
                            int n[3] = {p / 25, p / 5 % 5, p % 5};
                            return n[o] * 16383;
                        })});
    // The three curves use three forms of the curve tag: a two-entry table that is a straight
    // line, a single gamma value, and an empty one that means identity.
    tags.push_back({"rTRC", curvTag({0, 65535})});
    tags.push_back({"gTRC", curvTag({0x233})});  // gamma 2.2 as u8.8
    tags.push_back({"bTRC", curvTag({})});
    if (withColorants) {
        // The three colorants add up to about X 0.964, Y 1.0, Z 0.825, so full red, green and blue
        // give the D50 white.
        tags.push_back({"rXYZ", xyzTag(0.4361, 0.2225, 0.0139)});
        tags.push_back({"gXYZ", xyzTag(0.3851, 0.7169, 0.0971)});
        tags.push_back({"bXYZ", xyzTag(0.1431, 0.0606, 0.7141)});
    }
    std::string path = hwTempPath(name);
    std::vector<uint8_t> b = iccFile("RGB ", "XYZ ", tags);
    EXPECT_TRUE(hwWriteAll(path, b.data(), b.size()));
    return path;
}

// Opens one lookup table of a profile for a test to compare with. lut is NULL when the profile or
// the tag cannot be loaded, so tests assert it before use. The table is closed before its profile
// is released.
struct ProfileLuts {
    IccProfile* p;
    IccLut* lut;
    ProfileLuts(const std::string& path, const char* sig)
    {
        p = jIccLoadHeader(path.c_str());
        lut = p ? (IccLut*)jIccLoadTag(p, sig4(sig)) : NULL;
        if (lut) jIccLutSetup(lut);
    }
    ~ProfileLuts()
    {
        if (lut) jIccLutClose(lut);
        jIccRelease(p);
    }
};

// Each probed node must equal what the source's A2B0 followed by the destination's B2A0 gives for
// the same inks.
TEST(OwnBuild, CmykToCmykPointsFollowBothTables)
{
    std::string prof = makeCmykProfile("own-cmyk.icc", "Lab ");
    CmsSettings cms = settings(prof, prof);
    // Read before the inner block and compared after it, when the destructors of the link and both
    // tables have run.
    int before = jMemLiveCount();
    {
        LinkGuard g {jHuewayCombineCmykProfile(&cms)};
        ASSERT_NE(g.p, nullptr);
        EXPECT_EQ(g.p->nInputs, 4);
        ProfileLuts src(prof, "A2B0"), dst(prof, "B2A0");
        ASSERT_TRUE(src.lut && dst.lut);
        const int probes[][4] = {{0, 0, 0, 0}, {4, 8, 0, 2}, {16, 16, 16, 16}, {1, 15, 7, 0}};
        for (const auto& n : probes) {
            SCOPED_TRACE(testing::Message() << n[0] << "," << n[1] << "," << n[2] << "," << n[3]);
            // Node 0 to 16 as a 16-bit value: 16 * 4080 = 65280, or 0xFF00.
            int v[4] = {n[0] * 4080, n[1] * 4080, n[2] * 4080, n[3] * 4080};
            // The array is converted in place: four inks become three Lab values, and the next
            // call turns those into four inks again.
            jIccLutColor16(src.lut, v);
            jIccLutColor16(dst.lut, v);
            const uint16_t* p = point4(g.p, n[0], n[1], n[2], n[3]);
            // The grid holds the 16-bit result divided by 16, with the remainder dropped, so the
            // largest value is 4095.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], v[i] / 16);
        }
        // Without separation a pure cyan carries what the profiles give.
        EXPECT_GT(point4(g.p, 16, 0, 0, 0)[1], 0);
    }
    EXPECT_EQ(jMemLiveCount(), before);
}

// The same profile pair built with separation 1 and then 2. Paper mode 1 must leave the blank node
// at exactly 0, and separation 1 must keep single inks free of the others.
TEST(OwnBuild, PaperModeAndSeparation)
{
    std::string prof = makeCmykProfile("own-sep.icc", "Lab ");
    CmsSettings cms = settings(prof, prof);
    cms.nPaperMode = 1;
    cms.nSeparation = 1;
    LinkGuard g {jHuewayCombineCmykProfile(&cms)};
    ASSERT_NE(g.p, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(point4(g.p, 0, 0, 0, 0)[i], 0);
    // Starts at 1, since node 0 is blank paper and carries no cyan.
    for (int n = 1; n < 17; ++n) {
        SCOPED_TRACE(n);
        const uint16_t* c = point4(g.p, n, 0, 0, 0);
        EXPECT_GT(c[0], 0);
        // The values are unsigned, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(c[1] + c[2] + c[3], 0);
        const uint16_t* m = point4(g.p, 0, n, 0, 0);
        EXPECT_EQ(m[0] + m[2] + m[3], 0);
        // Secondaries are kept pure only with 2.
        EXPECT_GT(point4(g.p, n, n, 0, 0)[2] + point4(g.p, n, n, 0, 0)[3], 0);
    }
    // With 2 the mixes of two inks stay pure as well: cyan with magenta gets no yellow or black,
    // magenta with yellow no cyan or black.
    cms.nSeparation = 2;
    LinkGuard g2 {jHuewayCombineCmykProfile(&cms)};
    ASSERT_NE(g2.p, nullptr);
    for (int n = 1; n < 17; ++n) {
        const uint16_t* cm = point4(g2.p, n, n, 0, 0);
        EXPECT_EQ(cm[2] + cm[3], 0);
        const uint16_t* my = point4(g2.p, 0, n, n, 0);
        EXPECT_EQ(my[0] + my[3], 0);
    }
}

// Which profile pairs and intents the CMYK builder accepts. A refusal must return NULL and leave
// no memory behind.
TEST(OwnBuild, Refusals)
{
    std::string lab = makeCmykProfile("r-lab.icc", "Lab ");
    std::string xyzNoWhite = makeCmykProfile("r-xyz.icc", "XYZ ", false);
    std::string xyz = makeCmykProfile("r-xyzw.icc", "XYZ ", true);
    // "CMYK" as the connection space is neither Lab nor XYZ; the profile is otherwise like the
    // first one.
    std::string odd = makeCmykProfile("r-odd.icc", "CMYK");
    struct Case {
        const char* name;
        std::string target, printer;
        int intent;
        bool ok;
    } cases[] = {
        {"same profile", lab, lab, 0, true},
        {"intent 1 without A2B1", lab, lab, 1, false},
        {"intent 3", lab, lab, 3, false},
        {"connection spaces differ, white known", xyz, lab, 0, true},
        // The connection spaces meet on D50: the medium's white takes no part.
        {"connection spaces differ, no media white", xyzNoWhite, lab, 0, true},
        {"destination connection space unknown", lab, odd, 0, false},
        {"RGB source", srgb(), lab, 0, false},
        {"missing file", hwTempPath("none.icc"), lab, 0, false},
        {"empty path", "", lab, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmsSettings cms = settings(c.target, c.printer);
        cms.nIntent = c.intent;
        int before = jMemLiveCount();
        LinkProfile* l = jHuewayCombineCmykProfile(&cms);
        EXPECT_EQ(l != NULL, c.ok);
        // Refused cases pass NULL here, so the release function has to accept it.
        jHuewayReleaseProfile(l);
        EXPECT_EQ(jMemLiveCount(), before);
    }
}

// From a Lab-based printer profile (whose paper is tinted: media white X 0.708, Y 0.736,
// Z 0.571) to an XYZ-based one: blank paper takes no ink, and full cyan is what an ICC engine
// makes of it (Little CMS: C 93.6 M 57.2 Y 16.1 per cent, no K).
TEST(OwnBuild, LinkBetweenConnectionSpacesPutsNoInkOnPaper)
{
    CmsSettings cms = settings(hwUnixPath("/usr/share/color/icc/ghostscript/default_cmyk.icc"),
        hwUnixPath("/usr/share/color/icc/ghostscript/ps_cmyk.icc"));
    cms.nPaperMode = 0;  // the paper as the profiles give it
    LinkGuard g {jHuewayCombineCmykProfile(&cms)};
    ASSERT_NE(g.p, nullptr);
    const uint16_t* paper = point4(g.p, 0, 0, 0, 0);
    // 8 of 4080 is about 0.2 per cent of ink, room for rounding only.
    for (int i = 0; i < 4; ++i) EXPECT_LE(paper[i], 8) << i;
    const uint16_t* cyan = point4(g.p, 16, 0, 0, 0);
    const double want[4] = {93.6, 57.2, 16.1, 0};
    // 4080 stands for 100 per cent, so a cyan of 93.6 is a grid value near 3819, and the tolerance
    // of 1.5 is about 61 steps.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(cyan[i] * 100.0 / 4080, want[i], 1.5) << i;
}

// Repeats the builder's arithmetic step by step, roundings included, because the final comparison
// is exact. Changing the order or the precision of a step in the builder can move the last digit
// and fail it.
TEST(OwnBuild, RgbMatrixAndCurvesSource)
{
    std::string cmyk = makeCmykProfile("rgb-dst.icc", "Lab ");
    std::string rgb = makeRgbProfile("rgb-src.icc", false, true);
    CmsSettings cms = settings(rgb, cmyk);
    LinkGuard g {jHuewayCombineRgbProfile(&cms)};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(g.p->nInputs, 3);
    // One point by hand: node (8, 12, 4) -> 8-bit 127, 191, 63 through the
    // curves (identity, gamma 2.2, count 0), the colorants, Lab, then B2A0.
    ProfileLuts dst(cmyk, "B2A0");
    ASSERT_NE(dst.lut, nullptr);
    // Integer division drops the fraction: 127.5, 191.25 and 63.75 become 127, 191 and 63.
    int e[3] = {8 * 4080 / 256, 12 * 4080 / 256, 4 * 4080 / 256};
    // A two-entry curve from 0 to 65535, the same as the profile's red one, built by hand to run
    // red through the library's curve code.
    IccCurve* two = (IccCurve*)jMemAlloc(16);
    two->count = 2, two->entries[0] = 0, two->entries[1] = 65535;
    jIccTrcColor(two, &e[0]);
    jMemFree(two);
    // Green goes through the gamma 0x233 / 256, about 2.2, and is cut to a whole number: 191
    // becomes 135. Blue has the empty curve and stays 63.
    e[1] = (int)(pow(e[1] / 255.0, 0x233 / 256.0) * 255.0);
    const float X[3] = {0.4361f, 0.3851f, 0.1431f}, Y[3] = {0.2225f, 0.7169f, 0.0606f},
                Z[3] = {0.0139f, 0.0971f, 0.7141f};
    // Rounds a colorant as the profile stores it, in steps of 1/65536: 0.4361 becomes 28580 /
    // 65536.
    auto fx = [](double x) { return (double)(float)(int32_t)(x * 65536 + 0.5) / 65536.0; };
    double d[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        d[0] += e[i] * (double)(float)fx(X[i]);
        d[1] += e[i] * (double)(float)fx(Y[i]);
        d[2] += e[i] * (double)(float)fx(Z[i]);
    }
    for (double& x : d) x /= 255.0;
    jIccXYZEncode(d, 2);
    // Encoding, cutting to whole numbers and decoding again gives XYZ the precision of its 16-bit
    // form before the Lab step.
    for (double& x : d) x = (int)x;
    jIccXYZDecode(d, 2);
    // The D50 white in 1/65536 steps, about 0.9642, 1.0 and 0.8249.
    const double illum[3] = {0xF6D6 / 65536.0, 1.0, 0xD32D / 65536.0};
    jIccXYZtoLab(d, illum);
    jIccLabEncode(d, 2);
    // Three Lab values go in, but the table writes four inks back, hence the fourth slot.
    int v[4] = {(int)d[0], (int)d[1], (int)d[2], 0};
    jIccLutColor16(dst.lut, v);
    const uint16_t* p = point3(g.p, 8, 12, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], v[i] / 16) << i;

    // A second link from the same pair, now with paper mode and separation: white must be free of
    // ink and the pure colours must stay pure.
    cms.nPaperMode = 1;
    cms.nSeparation = 2;
    LinkGuard s {jHuewayCombineRgbProfile(&cms)};
    ASSERT_NE(s.p, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(point3(s.p, 16, 16, 16)[i], 0);
    // Stops at 15, because node 16 in all three channels is white, checked above. Lowering red
    // alone must give cyan and nothing else.
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        const uint16_t* cyan = point3(s.p, n, 16, 16);
        EXPECT_EQ(cyan[1] + cyan[2] + cyan[3], 0);
        const uint16_t* blue = point3(s.p, n, n, 16);  // B = 16, R, G < 16: no yellow, no black
        EXPECT_EQ(blue[2] + blue[3], 0);
    }
}

// Which RGB sources the builder takes: a matrix profile needs its colorants, a table profile does
// not, and a CMYK source is refused.
TEST(OwnBuild, RgbSources)
{
    std::string cmyk = makeCmykProfile("rgbs-dst.icc", "Lab ");
    std::string table = makeRgbProfile("rgbs-table.icc", true, false);
    std::string bare = makeRgbProfile("rgbs-bare.icc", false, false);
    struct Case {
        const char* name;
        std::string target;
        int intent;
        bool ok;
    } cases[] = {
        {"sRGB of icc-profiles-free", srgb(), 0, true},
        {"table source", table, 0, true},
        {"matrix source without colorants", bare, 0, false},
        {"intent 1 without tables", table, 1, false},
        {"CMYK source", cmyk, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmsSettings cms = settings(c.target, cmyk);
        cms.nIntent = c.intent;
        int before = jMemLiveCount();
        LinkProfile* l = jHuewayCombineRgbProfile(&cms);
        EXPECT_EQ(l != NULL, c.ok);
        if (l) {
            // Darker inputs take more ink.
            const uint16_t* w = point3(l, 16, 16, 16);
            const uint16_t* k = point3(l, 0, 0, 0);
            // Compares total ink, so it holds whatever way the black is shared between the four
            // inks.
            EXPECT_LT(w[0] + w[1] + w[2] + w[3], k[0] + k[1] + k[2] + k[3]);
        }
        jHuewayReleaseProfile(l);
        EXPECT_EQ(jMemLiveCount(), before);
    }
}

// A link to RGB keeps four values per node, and the fourth must be 0 everywhere.
TEST(IcmBuild, CmykToRgbHasThreeOutputs)
{
    std::string cmyk = makeCmykProfile("icm-cmyk2.icc", "Lab ");
    CmsSettings cms = settings(cmyk, srgb());
    LinkGuard g {jHuewayCombineIcmCmykProfile(&cms)};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(g.p->nInputs, 4);
    // ASSERT stops at the first bad node; EXPECT could report all 83521 of them.
    for (int i = 0; i < 17 * 17 * 17 * 17; ++i) ASSERT_EQ(g.p->pGrid[i * 4 + 3], 0) << i;
    const uint16_t* paper = point4(g.p, 0, 0, 0, 0);
    const uint16_t* black = point4(g.p, 0, 0, 0, 16);
    // The outputs are light here, not ink, so blank paper has the larger sum.
    EXPECT_GT(paper[0] + paper[1] + paper[2], black[0] + black[1] + black[2]);
}

// Unlike the library's own CMYK builder, this one accepts intent 1 without matching tables, and
// intent 3.
TEST(IcmBuild, Refusals)
{
    std::string cmyk = makeCmykProfile("icm-r.icc", "Lab ");
    std::string junk = hwTempPath("junk.icc");
    // 300 bytes is longer than the 128-byte ICC header, so the file is refused for its content and
    // not for being too short.
    hwWriteText(junk, std::string(300, 'x'));
    struct Case {
        const char* name;
        std::string target, printer;
        int intent;
        bool ok;
    } cases[] = {
        {"intent 1 with only A2B0 and B2A0", srgb(), cmyk, 1, true},
        {"intent 3", srgb(), cmyk, 3, true},
        {"missing destination", srgb(), hwTempPath("gone.icc"), 0, false},
        {"not a profile", junk, cmyk, 0, false},
        {"empty path", "", cmyk, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmsSettings cms = settings(c.target, c.printer);
        cms.nIntent = c.intent;
        LinkProfile* l = jHuewayCombineIcmRgbProfile(&cms);
        EXPECT_EQ(l != NULL, c.ok);
        jHuewayReleaseProfile(l);
    }
}

// The simple colour calls take their conversions from the pair set up here until jColorEndProfile.
// That state is shared by the whole process, so the test has to end it.
TEST(SimpleSetup, PairThroughLinksAndBack)
{
    std::string cmyk = makeCmykProfile("pair-cmyk.icc", "Lab ");
    ASSERT_EQ(jColorSetupProfile(srgb().c_str(), cmyk.c_str(), 0), 1);
    unsigned white = jColorRGBtoCMYK(255, 255, 255);
    unsigned black = jColorRGBtoCMYK(0, 0, 0);
    EXPECT_LT((white >> 24) + (white & 0xFF), (black >> 24) + (black & 0xFF));
    unsigned paper = jColorCMYKtoRGB(0, 0, 0, 0);
    // The lowest byte is red; the top byte of the result stays 0.
    EXPECT_GT(paper & 0xFF, 200u);
    EXPECT_EQ(jColorCMYKtoRGB(0, 0, 0, 0) >> 24, 0u);
    // This grey counts darkness: full black gives a higher level than blank paper.
    int grey = jColorCMYKtoGRAY(0, 0, 0, 255);
    EXPECT_GT(grey, jColorCMYKtoGRAY(0, 0, 0, 0));
    // A line of colours goes through the pair's link as each colour alone does.
    const unsigned char line[4 * 4] = {0, 0, 0, 255, 0, 0, 0, 0, 200, 10, 90, 30, 255, 255, 255, 0};
    unsigned char levels[4] = {};
    ASSERT_EQ(jColorCMYKtoGRAYLine(line, 4, levels), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(levels[i], jColorCMYKtoGRAY(line[4 * i], line[4 * i + 1], line[4 * i + 2], line[4 * i + 3])) << i;
    jColorEndProfile();
    // With the pair gone the call falls back to its conversion without profiles, which gives
    // exactly red 127, green 101, blue 94 here.
    EXPECT_EQ(jColorCMYKtoRGB(128, 128, 128, 0), 127u | 101u << 8 | 94u << 16);
}

// Checks the direction and range of the result rather than exact values, as the conversion is done
// by the system's colour management.
TEST(IcmBuild, RgbToCmykThroughWindowsColourManagement)
{
    std::string cmyk = makeCmykProfile("icm-cmyk.icc", "Lab ");
    CmsSettings cms = settings(srgb(), cmyk);
    LinkGuard g {jHuewayCombineIcmRgbProfile(&cms)};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(g.p->nInputs, 3);
    // point3 works with 17 nodes per side, so the lookups below depend on this.
    EXPECT_EQ(g.p->nGrid, 17);
    const uint16_t* white = point3(g.p, 16, 16, 16);
    const uint16_t* black = point3(g.p, 0, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_LE(white[i], 4095);
    EXPECT_GT(black[3], white[3]);
    EXPECT_LT(white[0] + white[1] + white[2], black[0] + black[1] + black[2]);
}
