/*
 * Drives the tone curve functions on small hand-made sets and compares curves, files and return
 * codes with worked values. A test creates a set, edits control points straight in its item array,
 * then encodes, saves or loads it and reads the same array back. Editing the array alone rebuilds
 * nothing: the values between control points change only when an encode or a load runs. File tests
 * write to temporary paths and usually read into a second, fresh set, so that what they find can
 * only have come from the file.
 */
#include <gtest/gtest.h>

#include <array>

#include "hueway.h"
#include "failtrap.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// Releases the set on leaving the test, also when a failed ASSERT returns early. A null pointer is
// fine, since the release function accepts NULL. Don't copy a guard: both copies would release the
// same set.
struct ToneGuard {
    ToneCurve* p;
    ~ToneGuard() { jPFToneReleaseToneCurve(p); }
};

// Each curve takes 512 shorts, 256 control point flags and then 256 values, both indexed by input.
// Curve 2 has its flags at 1024-1279 and its values at 1280-1535. The index isn't checked against
// nCurves.
short* flags(ToneCurve* t, int c)
{
    return t->pItems + c * 512;
}
short* values(ToneCurve* t, int c)
{
    return t->pItems + c * 512 + 256;
}

// Keeps the line ends as stored, so comparisons with this text also check the \r\n pairs.
std::string fileText(const std::string& path)
{
    std::vector<unsigned char> b = hwReadAll(path);
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST(Tone, FreshSetIsIdentity)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    ASSERT_NE(g.p, nullptr);
    EXPECT_EQ(g.p->nCurves, 6);
    EXPECT_EQ(std::string(g.p->szTitle), hwUntitledName());
    EXPECT_STREQ(g.p->szPath, "");
    for (int c = 0; c < 6; ++c)
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(values(g.p, c)[x], x);
            ASSERT_EQ(flags(g.p, c)[x], (x == 0 || x == 255) ? 1 : 0);
        }
    // Only inputs 0 and 255 are flagged here, so encoding has to rebuild the whole identity from
    // the two ends.
    EXPECT_EQ(jPFToneEncodeToneCurve(g.p, 1, 255), 1);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(values(g.p, 3)[x], x);
    EXPECT_EQ(jPFToneReleaseToneCurve(NULL), 0);
}

TEST(Tone, SmoothCurveThroughTwoPointsIsStraight)
{
    const int pts[2][2] = {{0, 0}, {255, 255}};
    for (int x = 0; x < 256; ++x) ASSERT_EQ(jPFToneGetSplineTone(pts, 2, x), x);
    const int half[2][2] = {{0, 0}, {255, 128}};
    EXPECT_EQ(jPFToneGetSplineTone(half, 2, 128), 64);  // 128 x 128 / 255 + 0.5 = 64.75
    // A single point spans no segment, so the result is 0 even though input 10 lies beyond that
    // point.
    EXPECT_EQ(jPFToneGetSplineTone(pts, 1, 10), 0);
    // Outside the first and last inputs the result is 0, not the value of the nearer end (10 or
    // 100 here).
    const int mid[2][2] = {{10, 10}, {200, 100}};
    EXPECT_EQ(jPFToneGetSplineTone(mid, 2, 5), 0);    // outside
    EXPECT_EQ(jPFToneGetSplineTone(mid, 2, 201), 0);  // outside
}

TEST(Tone, SmoothCurvePassesThroughEveryPoint)
{
    // The sets cover falling curves, points one input apart with large jumps between them, a first
    // point that isn't at 0, and an output of 4080, which shows that results aren't limited to
    // 255. Inputs rise strictly within each set.
    const std::vector<std::vector<std::array<int, 2>>> sets = {
        {{0, 0}, {128, 100}, {255, 255}},
        {{0, 0}, {64, 90}, {128, 140}, {192, 230}, {255, 255}},
        {{0, 255}, {50, 200}, {100, 20}, {255, 0}},
        {{0, 0}, {1, 200}, {2, 10}, {254, 250}, {255, 4080}},
        {{10, 30}, {11, 31}, {200, 90}},
    };
    for (const auto& s : sets) {
        SCOPED_TRACE(s.size());
        // Room for eight points; the largest set above has five. A longer set needs a larger
        // array.
        int pts[8][2];
        for (size_t i = 0; i < s.size(); ++i) pts[i][0] = s[i][0], pts[i][1] = s[i][1];
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_EQ(jPFToneGetSplineTone(pts, (int)s.size(), pts[i][0]), pts[i][1]) << "point " << i;
    }
}

TEST(Tone, Polyline)
{
    const int pts[3][2] = {{0, 0}, {100, 200}, {255, 255}};
    EXPECT_EQ(jPFToneGetLinerTone(pts, 3, 0), 0);
    EXPECT_EQ(jPFToneGetLinerTone(pts, 3, 50), 100);
    EXPECT_EQ(jPFToneGetLinerTone(pts, 3, 100), 200);
    EXPECT_EQ(jPFToneGetLinerTone(pts, 3, 255), 255);
    EXPECT_EQ(jPFToneGetLinerTone(pts, 3, 178), 228);  // 55 x 78 / 155 + 200 + 0.5 = 228.2
    EXPECT_EQ(jPFToneGetLinerTone(pts, 1, 10), 0);
}

TEST(Tone, EncodeClampsAndNeedsTwoPoints)
{
    ToneGuard g {jPFToneCreateToneCurve(2)};
    // The flag at 255 is still set from creation, so the control points are now (0,0) and
    // (255,300).
    values(g.p, 0)[255] = 300;  // above the maximum
    flags(g.p, 1)[255] = 0;     // one control point only
    // The second argument doesn't select a curve: this one call, given 0, also rewrites curve 1.
    jPFToneEncodeToneCurve(g.p, 0, 255);
    EXPECT_EQ(values(g.p, 0)[255], 255);
    // Clamping the end point before interpolating would give 200 here instead of 235.
    EXPECT_EQ(values(g.p, 0)[200], 235);  // 300 x 200 / 255 = 235.3, clamped only above 255
    for (int x = 0; x < 256; ++x) ASSERT_EQ(values(g.p, 1)[x], 0);
}

TEST(ToneFiles, BkcOnePointBendsTheCurve)
{
    std::string path = hwTempPath("one.bkc");
    // The file names one point only; the ends (0,0) and (255,255) still take part, which is why
    // the curve reaches 255.
    hwWriteText(path, "TONE   = 128,100\r\n");
    ToneGuard g {jPFToneCreateToneCurve(1)};
    ASSERT_EQ(jPFToneLoadBkcCurve(g.p, path.c_str()), 1);
    EXPECT_STREQ(g.p->szPath, path.c_str());
    EXPECT_EQ(values(g.p, 0)[0], 0);
    EXPECT_EQ(values(g.p, 0)[128], 100);
    EXPECT_EQ(values(g.p, 0)[255], 255);
    EXPECT_EQ(flags(g.p, 0)[128], 1);
    for (int x = 1; x < 256; ++x) ASSERT_GE(values(g.p, 0)[x], values(g.p, 0)[x - 1]) << x;
}

TEST(ToneFiles, BkcWrittenAndReadBack)
{
    ToneGuard g {jPFToneCreateToneCurve(1)};
    strcpy(g.p->szTitle, "K curve");
    // The writer lists flagged inputs only, so a point needs its flag as well as its value.
    // Nothing is encoded before the save: the values in between are still the identity and don't
    // reach the file.
    flags(g.p, 0)[64] = 1, values(g.p, 0)[64] = 40;
    flags(g.p, 0)[192] = 1, values(g.p, 0)[192] = 210;
    std::string path = hwTempPath("k.bkc");
    ASSERT_EQ(jPFToneSaveBkcCurve(g.p, path.c_str()), 1);
    EXPECT_EQ(fileText(path),
        "------------------------------------------------\r\n"
        "  TONE CURVE file ver2.0\r\n"
        "------------------------------------------------\r\n"
        "TITLE  = K curve\r\n"
        "TONE   =   0,  0\r\n"
        "TONE   =  64, 40\r\n"
        "TONE   = 192,210\r\n"
        "TONE   = 255,255\r\n");
    ToneGuard r {jPFToneCreateToneCurve(1)};
    ASSERT_EQ(jPFToneLoadBkcCurve(r.p, path.c_str()), 1);
    EXPECT_STREQ(r.p->szTitle, "K curve");
    EXPECT_EQ(values(r.p, 0)[64], 40);
    EXPECT_EQ(values(r.p, 0)[192], 210);
}

// Inputs outside 0-255 are not control points of any curve; comments after ';' are cut.
TEST(ToneFiles, BkcRejectsInputsOutsideTheCurve)
{
    std::string path = hwTempPath("bad.bkc");
    // Also covers a comma before the title, keys in lower case, blanks around the numbers, and an
    // input too large for a 32-bit int.
    hwWriteText(path,
        "title = ,x;comment\r\nTONE  = 300, 5\r\nTONE  = -1, 5\r\nTONE  = 99999999999, 5\r\ntone   = 10 , 77 ; "
        "note\r\n");
    ToneGuard g {jPFToneCreateToneCurve(1)};
    ASSERT_EQ(jPFToneLoadBkcCurve(g.p, path.c_str()), 1);
    EXPECT_STREQ(g.p->szTitle, "x");
    EXPECT_EQ(values(g.p, 0)[10], 77);
    // The three flags are the two ends and input 10; a rejected line that still set a flag would
    // raise the count.
    int n = 0;
    for (int x = 0; x < 256; ++x) n += flags(g.p, 0)[x] != 0;
    EXPECT_EQ(n, 3);
}

// A file that cannot be opened leaves the caller's curves as they were.
TEST(ToneFiles, FailedLoadKeepsTheCurves)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    strcpy(g.p->szTitle, "mine");
    // Differs from the identity value 100, so a loader that reset the set before opening the file
    // would be noticed.
    values(g.p, 2)[100] = 7;
    std::string missing = hwTempPath("missing.dcc");
    // Must exist before the first failing load: it gathers one file-open code from each of the
    // four calls below.
    HwFailTrap trap;
    EXPECT_EQ(jPFToneLoadBkcCurve(g.p, missing.c_str()), 0);
    EXPECT_EQ(jPFToneLoadDccCurve(g.p, missing.c_str()), 0);
    DccSettings dcc = {1, 2, 3, 4, g.p};
    EXPECT_EQ(jPFToneLoadDcc(&dcc, missing.c_str()), 0);
    EXPECT_EQ(dcc.nDpiX, 1);
    EXPECT_STREQ(g.p->szTitle, "mine");
    EXPECT_EQ(values(g.p, 2)[100], 7);
    ToneGuard four {jPFToneCreateToneCurve(4)};
    values(four.p, 0)[9] = 99;
    EXPECT_EQ(jPFToneLoadCmykToneCurve(four.p, missing.c_str()), 0);
    EXPECT_EQ(values(four.p, 0)[9], 99);
    EXPECT_EQ(trap.take(), std::vector<int>(4, HWF_FILE_OPEN));
}

TEST(ToneFiles, DccSettingsAndPlusSigns)
{
    std::string path = hwTempPath("dev.dcc");
    // A row has 17 entries for inputs 0, 16, 32 up to 240 and then 255, so the fourth entry
    // belongs to input 48. Rows c, m, y, k, GCR and UCR fill curves 0 to 5.
    hwWriteText(path,
        "DEV    = Rolljet test;\r\n"
        "DPIX   = 720;\r\n"
        "DPIY   = 360;\r\n"
        "WINK   = 230;\r\n"
        "LCLM   = 35;\r\n"
        "TONE c =    0, +16, +32,  60, +64, +80, +96,+112,+128,+144,+160,+176,+192,+208,+224,+240, 255;\r\n"
        "TONE k =   +0,  16,  32,  48,  64,  80,  96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255;\r\n"
        "GCR    =    0,   0,   0,   0,   0,   0,   0,   0,  32,  64,  96, 128, 160, 192, 224, 240, 255;\r\n");
    ToneGuard g {jPFToneCreateToneCurve(6)};
    // The settings only point to the set; the guard still releases it.
    DccSettings dcc = {0, 0, 0, 0, g.p};
    ASSERT_EQ(jPFToneLoadDcc(&dcc, path.c_str()), 1);
    EXPECT_EQ(dcc.nDpiX, 720);
    EXPECT_EQ(dcc.nDpiY, 360);
    EXPECT_EQ(dcc.nTotalInk, 230);
    EXPECT_EQ(dcc.nLcLm, 35);
    EXPECT_EQ(dcc.pCurves, g.p);
    EXPECT_STREQ(g.p->szTitle, "Rolljet test");
    // "+16" is not a control point, "60" is.
    EXPECT_EQ(flags(g.p, 0)[16], 0);
    EXPECT_EQ(flags(g.p, 0)[48], 1);
    EXPECT_EQ(values(g.p, 0)[48], 60);
    EXPECT_EQ(flags(g.p, 3)[0], 0);  // "+0": input 0 is no longer a control point
    EXPECT_EQ(flags(g.p, 3)[16], 1);

    std::string p2 = hwTempPath("dpi.dcc");
    hwWriteText(p2, "DPI    = 600;\r\n");
    ASSERT_EQ(jPFToneLoadDcc(&dcc, p2.c_str()), 1);
    EXPECT_EQ(dcc.nDpiX, 600);
    EXPECT_EQ(dcc.nDpiY, 600);

    // The conversion reader takes the same values x 16.
    ToneGuard v {jPFToneCreateToneCurve(6)};
    ASSERT_EQ(jPFToneLoadDccCurve(v.p, path.c_str()), 1);
    EXPECT_EQ(values(v.p, 0)[48], 60 * 16);
    // The ninth GCR entry, 32, belongs to input 128 and becomes 512. The settings reader above
    // leaves the same table on the 0-255 scale.
    EXPECT_EQ(values(v.p, 4)[128], 32 * 16);
    EXPECT_EQ(values(v.p, 4)[255], 4080);
    EXPECT_EQ(values(g.p, 4)[255], 255);
}

TEST(ToneFiles, DccWrittenAsSpecifiedAndReadBack)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    strcpy(g.p->szTitle, "RJ-50");
    jPFToneEncodeToneCurve(g.p, 1, 255);
    // Set after the encode, so the neighbours keep their identity values and are written as +112
    // and +144.
    flags(g.p, 1)[128] = 1, values(g.p, 1)[128] = 100;
    DccSettings dcc = {600, 600, 240, 30, g.p};
    std::string path = hwTempPath("out.dcc");
    ASSERT_EQ(jPFToneSaveDcc(&dcc, path.c_str()), 1);
    std::string text = fileText(path);
    const std::string identity =
        "   0, +16, +32, +48, +64, +80, +96,+112,+128,+144,+160,+176,+192,+208,+224,+240, 255;\r\n";
    EXPECT_EQ(text,
        "DEV    = RJ-50;\r\nDPI    = 600;\r\nWINK   = 240;\r\nLCLM   = 30;\r\n"
        "TONE c = " +
            identity +
            "TONE m =    0, +16, +32, +48, +64, +80, +96,+112, 100,+144,+160,+176,+192,+208,+224,+240, 255;\r\n"
            "TONE y = " +
            identity + "TONE k = " + identity + "GCR    = " + identity + "UCR    = " + identity);
    // Equal resolutions share one DPI line; different ones are written as DPIX and DPIY.
    dcc.nDpiY = 300;
    ASSERT_EQ(jPFToneSaveDcc(&dcc, path.c_str()), 1);
    EXPECT_NE(fileText(path).find("DPIX   = 600;\r\nDPIY   = 300;\r\n"), std::string::npos);

    ToneGuard r {jPFToneCreateToneCurve(6)};
    DccSettings back = {0, 0, 0, 0, r.p};
    ASSERT_EQ(jPFToneLoadDcc(&back, path.c_str()), 1);
    EXPECT_EQ(back.nDpiY, 300);
    EXPECT_EQ(values(r.p, 1)[128], 100);
    EXPECT_EQ(flags(r.p, 1)[128], 1);
    EXPECT_EQ(flags(r.p, 1)[112], 0);
}

TEST(ToneFiles, CmykToneCurvesNeedFourCurves)
{
    ToneGuard g {jPFToneCreateToneCurve(4)};
    flags(g.p, 2)[64] = 1, values(g.p, 2)[64] = 90;
    std::string path = hwTempPath("cmyk.tnc");
    ASSERT_EQ(jPFToneSaveCmykToneCurve(g.p, path.c_str()), 1);
    EXPECT_EQ(fileText(path).substr(0, 9), "TONE c = ");
    ToneGuard r {jPFToneCreateToneCurve(4)};
    ASSERT_EQ(jPFToneLoadCmykToneCurve(r.p, path.c_str()), 1);
    EXPECT_EQ(values(r.p, 2)[64], 90);
    // Converted in place, one curve per ink: only the third ink changes, from 64 to 90 through
    // curve 2.
    int v[4] = {0, 128, 64, 255};
    EXPECT_EQ(jPFToneCMYKtoCMYK(r.p, v), 1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 128);
    EXPECT_EQ(v[2], 90);
    EXPECT_EQ(v[3], 255);
    // Loading and converting need exactly four curves, so one too few and one too many are both
    // refused.
    for (int n : {3, 5}) {
        SCOPED_TRACE(n);
        ToneGuard w {jPFToneCreateToneCurve(n)};
        EXPECT_EQ(jPFToneLoadCmykToneCurve(w.p, path.c_str()), 0);
        EXPECT_EQ(jPFToneCMYKtoCMYK(w.p, v), 0);
    }
}

TEST(ToneFiles, SavesReportFailure)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    DccSettings dcc = {1, 1, 1, 1, g.p};
    std::string bad = hwTempPath("no-folder\\x.bkc");
    EXPECT_EQ(jPFToneSaveBkcCurve(g.p, bad.c_str()), 0);
    EXPECT_EQ(jPFToneSaveDcc(&dcc, bad.c_str()), 0);
    EXPECT_EQ(jPFToneSaveCmykToneCurve(g.p, bad.c_str()), 0);
    EXPECT_STREQ(g.p->szPath, "");
}

// Every curve writer replaces its file whole: a save that fails at any step (creating the
// temporary, half way through writing, flushing, the final move) keeps the previous file byte
// for byte and its path in the record.
TEST(ToneFiles, FailedSaveKeepsThePreviousFile)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    strcpy(g.p->szTitle, "first");
    jPFToneEncodeToneCurve(g.p, 1, 255);
    DccSettings dcc = {600, 600, 240, 30, g.p};
    // Gives the three writers one signature, so that the same loop can drive them. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    struct Writer {
        const char* name;
        int (*save)(ToneCurve* t, DccSettings* d, const char* path);
    } writers[] = {
        {"old.bkc", [](ToneCurve* t, DccSettings*, const char* p) { return jPFToneSaveBkcCurve(t, p); }},
        {"old.dcc", [](ToneCurve*, DccSettings* d, const char* p) { return jPFToneSaveDcc(d, p); }},
        {"old.tnc", [](ToneCurve* t, DccSettings*, const char* p) { return jPFToneSaveCmykToneCurve(t, p); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string path = hwTempPath(w.name);
        strcpy(g.p->szTitle, "first");
        ASSERT_EQ(w.save(g.p, &dcc, path.c_str()), 1);
        const std::vector<unsigned char> good = hwReadAll(path);
        // Without this, two empty reads would compare equal below and prove nothing.
        ASSERT_FALSE(good.empty());
        strcpy(g.p->szTitle, "second");
        flags(g.p, 0)[100] = 1, values(g.p, 0)[100] = 10;
        for (int step = 1; step <= 4; ++step) {
            SCOPED_TRACE(step);
            jFilesAtomicTestFail(step);
            EXPECT_EQ(w.save(g.p, &dcc, path.c_str()), 0);
            // Switches the forced failure off again; otherwise the next writer's first save, which
            // must succeed, could fail too.
            jFilesAtomicTestFail(0);
            EXPECT_EQ(hwReadAll(path), good);
        }
        // Takes the extra control point away, so the next writer starts from the end points alone.
        flags(g.p, 0)[100] = 0;
    }
}

TEST(Tone, GreyComponentReplacement)
{
    ToneGuard g {jPFToneCreateToneCurve(6)};
    // Puts the curves on the x 16 scale that the conversion reader produces; the largest value,
    // 4080, fits a short.
    for (int c = 0; c < 6; ++c)
        for (int x = 0; x < 256; ++x) values(g.p, c)[x] = (short)(x * 16);
    for (int x = 0; x < 256; ++x) values(g.p, 5)[x] = (short)(x * 8);  // UCR: half
    const uint8_t white[3] = {255, 255, 255};
    int out[4];
    ASSERT_EQ(jPFToneRGBtoCMYK16(g.p, white, out), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0);
    const uint8_t black[3] = {0, 0, 0};
    jPFToneRGBtoCMYK16(g.p, black, out);
    EXPECT_EQ(out[3], 255 * 16);          // K curve at GCR(255) / 16
    // UCR(255) is 2040, and 2040 / 16 is cut to 127, so the C curve is read at 128 and gives 2048.
    EXPECT_EQ(out[0], (255 - 127) * 16);  // C curve at 255 - UCR(255) / 16
    // Red needs no cyan, so there is no grey part common to the three inks and K stays 0.
    const uint8_t red[3] = {255, 0, 0};
    jPFToneRGBtoCMYK16(g.p, red, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255 * 16);
    EXPECT_EQ(out[3], 0);
    ToneGuard four {jPFToneCreateToneCurve(4)};
    // A four-curve set has no GCR and UCR curves, so the conversion is refused.
    EXPECT_EQ(jPFToneRGBtoCMYK16(four.p, white, out), 0);
}
