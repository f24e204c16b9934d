// Calibration curves: the record, the .clb file byte for byte, the reader's rules (and the
// tidying of points a file gives out of order or twice), evaluation and point editing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "hueway.h"
#include "failtrap.h"
#include "hwtest.h"
#include "jbase.h"

namespace {

// Ties a set to the scope of the test, so that an ASSERT which returns early still releases it.
// Copying is deleted because two holders of one pointer would release it twice. A create or load
// that fails leaves p null, so the tests assert cc.p before they go through operator->.
struct Curve {
    CalibCurve* p;
    explicit Curve(CalibCurve* c) : p(c) {}
    ~Curve() { jPFCalibReleaseCurve(p); }
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    CalibCurve* operator->() const { return p; }
};

// The string is built from the byte range, not from a C string, so a zero byte in the file would
// not cut the comparison short.
std::string readText(const std::string& path)
{
    std::vector<unsigned char> d = hwReadAll(path);
    return std::string(d.begin(), d.end());
}

// Goes through a real file because the reader takes a path. The caller owns the set returned and
// must release it. The write is checked with EXPECT, since ASSERT works only in functions
// returning void; after a failed write the load still runs.
CalibCurve* loadText(const char* name, const std::string& text)
{
    std::string path = hwTempPath(name);
    EXPECT_TRUE(hwWriteText(path, text));
    return jPFCalibLoadCurve(path.c_str());
}

// The channel name the library gives in this process's interface language.
std::string channelName(int n)
{
    // The number counts from 1 while the record's index counts from 0, so ch[15] is compared with
    // channelName(16). The Japanese bytes are escapes, which keeps them independent of the
    // encoding this source is compiled in.
    char buf[64];
    if (jLangDecideJapanese())
        snprintf(buf, sizeof buf, "\x83\x60\x83\x83\x83\x93\x83\x6c\x83\x8b %d", n);  // "チャンネル %d"
    else
        snprintf(buf, sizeof buf, "Channel %d", n);
    return buf;
}

TEST(HuewayCalib, CreatedSetSavesTheFifteenLineFile)
{
    // The arguments are the channel count, the range and the limit, in that order.
    Curve cc(jPFCalibCreateCurve(1, 100, 100));
    ASSERT_TRUE(cc.p);
    std::string path = hwTempPath("created.clb");
    ASSERT_EQ(1, jPFCalibSaveCurve(cc.p, path.c_str()));
    EXPECT_STREQ(path.c_str(), cc->szPath);
    // The whole text is compared, so the padding before each equals sign, the space after it and
    // the order of lines are all fixed. Three comment lines, eight settings, a name, a colour and
    // two points make fifteen lines.
    std::string expected = std::string(";------------------------------------------------\r\n") +
                           ";         CALIB CURVE file ver1.0\r\n" +
                           ";------------------------------------------------\r\n" + "TITLE    = \r\n" +
                           "DESC     = \r\n" + "CHANNEL  = 1\r\n" + "RANGE    = 100\r\n" + "LIMIT    = 100\r\n" +
                           "CTYPE    = 1\r\n" + "FORMAT_X = %.0f\r\n" + "FORMAT_Y = %.0f\r\n" + "NAME 00  = " +
                           channelName(1) + "\r\n" + "LRGB 00  = 0,0,0\r\n" + "TONE 00  = 0,0\r\n" +
                           "TONE 00  = 100,100\r\n";
    std::string got = readText(path);
    EXPECT_EQ(expected, got);
    if (!jLangDecideJapanese()) {
        // The size holds for the English name only: "Channel 1" takes 9 bytes, the Japanese name
        // 12.
        EXPECT_EQ(333u, got.size());
    }
    size_t lines = 0;
    // The bound is written as i + 1 < size() because size() - 1 would wrap round to a huge number
    // for an empty file.
    for (size_t i = 0; i + 1 < got.size(); ++i)
        lines += got[i] == '\r' && got[i + 1] == '\n';
    EXPECT_EQ(15u, lines);
    // NULL or "" writes to the set's own path again.
    EXPECT_EQ(1, jPFCalibSaveCurve(cc.p, NULL));
    EXPECT_EQ(1, jPFCalibSaveCurve(cc.p, ""));
    EXPECT_EQ(expected, readText(path));
}

TEST(HuewayCalib, CreateAndRecordFunctions)
{
    // A set has 1 to 16 channels; the counts just outside on either side give no set.
    EXPECT_EQ(nullptr, jPFCalibCreateCurve(0, 255, 255));
    EXPECT_EQ(nullptr, jPFCalibCreateCurve(17, 255, 255));
    Curve cc(jPFCalibCreateCurve(16, 255, 200));
    ASSERT_TRUE(cc.p);
    EXPECT_EQ(1, cc->nCType);
    EXPECT_STREQ("%.0f", cc->szFormatX);
    EXPECT_EQ(channelName(16), cc->ch[15].szName);
    EXPECT_EQ(2, cc->ch[15].nPoints);
    // The end point is made from the range alone: its output is 255 although the limit is 200. The
    // limit does not alter the points of a new set.
    EXPECT_EQ(255.0f, cc->ch[15].pt[1][0]);
    EXPECT_EQ(255.0f, cc->ch[15].pt[1][1]);
    int ch = 0, range = 0, limit = 0;
    EXPECT_EQ(1, jPFCalibGetCurveInfo(cc.p, &ch, &range, &limit));
    EXPECT_EQ(16, ch);
    EXPECT_EQ(255, range);
    EXPECT_EQ(200, limit);
    // Each output pointer may be left out, but the set itself may not.
    EXPECT_EQ(1, jPFCalibGetCurveInfo(cc.p, NULL, NULL, NULL));
    EXPECT_EQ(0, jPFCalibGetCurveInfo(NULL, &ch, &range, &limit));
    std::string longText(300, 'x');
    EXPECT_EQ(1, jPFCalibSetTitle(cc.p, longText.c_str(), "desc"));
    // Text that is too long is cut and the call still returns 1: 300 characters become 127 here,
    // and 31 for the channel name below.
    EXPECT_EQ(127u, strlen(cc->szTitle));
    EXPECT_STREQ("desc", cc->szDesc);
    EXPECT_EQ(1, jPFCalibSetToneName(cc.p, 3, longText.c_str(), 0x00FF8040));
    EXPECT_EQ(31u, strlen(cc->ch[3].szName));
    EXPECT_EQ(0x00FF8040u, cc->ch[3].lrgb);
    // Channel indexes run from 0 to 15, so 16 and -1 are the nearest ones refused.
    EXPECT_EQ(0, jPFCalibSetToneName(cc.p, 16, "x", 0));
    EXPECT_EQ(0, jPFCalibSetToneName(cc.p, -1, "x", 0));
    EXPECT_EQ(0, jPFCalibSetTitle(NULL, "a", "b"));
    EXPECT_EQ(0, jPFCalibInitCurve(NULL));
    EXPECT_EQ(0, jPFCalibSaveCurve(NULL, "x.clb"));
}

TEST(HuewayCalib, LinearAndSmoothCurves)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    // The new input falls between the two end points, which gives (0,0), (128,200) and (255,255).
    // The expected values below follow from these three.
    ASSERT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 128.0f, 200.0f));
    ASSERT_EQ(3, cc->ch[0].nPoints);
    // Type 0 is linear: 64 is half of 128, so it gives half of 200, which is 100; 191.5 lies
    // halfway between 128 and 255 and gives (200 + 255) / 2 = 227.5. Type 1 is smooth and is
    // listed only at the points themselves, where both types must agree.
    struct Case {
        int ctype;
        float in, out;
    } cases[] = {
        {0, 64.0f, 100.0f}, {0, 128.0f, 200.0f}, {1, 128.0f, 200.0f}, {0, 0.0f, 0.0f},
        {1, 0.0f, 0.0f},    {0, 255.0f, 255.0f}, {1, 255.0f, 255.0f}, {0, 191.5f, 227.5f},
    };
    for (const Case& c : cases) {
        // The type is changed in the record directly; the next evaluation must follow it with the
        // points left as they are.
        cc->nCType = c.ctype;
        EXPECT_NEAR(c.out, jPFCalibGetToneValue(cc.p, 0, c.in), 1e-3) << "ctype " << c.ctype << " at " << c.in;
    }
    // The smooth curve bends above the straight line below the middle point.
    cc->nCType = 1;
    // Only bounds are checked, since the exact value depends on the smoothing: above the linear
    // 100 and below the middle point's 200.
    float s = jPFCalibGetToneValue(cc.p, 0, 64.0f);
    EXPECT_GT(s, 100.0f);
    EXPECT_LT(s, 200.0f);
    // Outside the points, a bad channel or a NULL set: 0.
    EXPECT_EQ(0.0f, jPFCalibGetToneValue(cc.p, 0, -1.0f));
    EXPECT_EQ(0.0f, jPFCalibGetToneValue(cc.p, 0, 256.0f));
    EXPECT_EQ(0.0f, jPFCalibGetToneValue(cc.p, 1, 64.0f));
    EXPECT_EQ(0.0f, jPFCalibGetToneValue(NULL, 0, 64.0f));
    // The result is clamped to the limit.
    cc->nLimit = 150;
    // The stored point still says 200. The limit was lowered after the point was set, so the cut
    // to 150 has to happen during evaluation.
    EXPECT_EQ(150.0f, jPFCalibGetToneValue(cc.p, 0, 128.0f));
}

TEST(HuewayCalib, SettingAndDeletingPoints)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    // A reference into the record, not a copy, so every check below sees the state after the
    // latest call.
    const CalibChannel& ch = cc->ch[0];
    EXPECT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 128.0f, 140.0f));
    ASSERT_EQ(3, ch.nPoints);
    EXPECT_EQ(128.0f, ch.pt[1][0]);
    EXPECT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 255.0f, 250.0f));  // the last point's output
    EXPECT_EQ(3, ch.nPoints);
    EXPECT_EQ(250.0f, ch.pt[2][1]);
    // An input outside 0 to the range is refused, while an output outside 0 to the limit is
    // clamped and accepted, as the next calls show.
    EXPECT_EQ(0, jPFCalibSetToneValue(cc.p, 0, 256.0f, 10.0f));
    EXPECT_EQ(0, jPFCalibSetToneValue(cc.p, 0, -0.5f, 10.0f));
    EXPECT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 64.0f, 999.0f));  // output clamped to the limit
    // 64 sorts in before 128, so the new point takes index 1 and the older ones move up. The same
    // happens with 32 below.
    EXPECT_EQ(255.0f, ch.pt[1][1]);
    EXPECT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 32.0f, -5.0f));
    EXPECT_EQ(0.0f, ch.pt[1][1]);
    // The inputs are now 0, 32, 64, 128 and 255. They must rise strictly, as equal neighbours
    // would make a segment of no width for the evaluation to divide by.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(ch.pt[i - 1][0], ch.pt[i][0]);
    // Deleting: never the first or the last point; an inner one moves the rest down.
    EXPECT_EQ(0, jPFCalibDeleteToneValue(cc.p, 0, 0.0f));
    EXPECT_EQ(0, jPFCalibDeleteToneValue(cc.p, 0, 255.0f));
    // No point has the input 100. Deleting needs an existing point and does not take the nearest
    // one.
    EXPECT_EQ(0, jPFCalibDeleteToneValue(cc.p, 0, 100.0f));
    // The count is kept from before the delete because the slot that falls free is checked too:
    // with n = 5, four points remain and pt[4] must be back to zeros.
    int n = ch.nPoints;
    EXPECT_EQ(1, jPFCalibDeleteToneValue(cc.p, 0, 64.0f));
    EXPECT_EQ(n - 1, ch.nPoints);
    EXPECT_EQ(0.0f, ch.pt[n - 1][0]);
    EXPECT_EQ(0.0f, ch.pt[n - 1][1]);
    // A full channel takes no new input but still changes an existing one.
    jPFCalibInitCurve(cc.p);
    // The reset leaves the inputs 0 and 255, and the loop adds 1 to 254, which makes 256 points,
    // the most a channel holds.
    for (int i = 1; i < 255; ++i)
        ASSERT_EQ(1, jPFCalibSetToneValue(cc.p, 0, (float)i, (float)i));
    ASSERT_EQ(256, ch.nPoints);
    // 10.5 would need a slot of its own and is refused; 10 already has one, so only its output
    // changes.
    EXPECT_EQ(0, jPFCalibSetToneValue(cc.p, 0, 10.5f, 3.0f));
    EXPECT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 10.0f, 3.0f));
    EXPECT_EQ(0, jPFCalibSetToneValue(NULL, 0, 1.0f, 1.0f));
}

TEST(HuewayCalib, ReaderRules)
{
    {
        // Two channels, no RANGE or LIMIT: 255 and 255, no points.
        Curve cc(loadText("two.clb", "CHANNEL  = 2\r\n"));
        ASSERT_TRUE(cc.p);
        EXPECT_EQ(2, cc->nChannels);
        EXPECT_EQ(255, cc->nRange);
        EXPECT_EQ(255, cc->nLimit);
        // A loaded channel starts without points. The two end points of a created set are not
        // filled in.
        EXPECT_EQ(0, cc->ch[0].nPoints);
        EXPECT_EQ(0, cc->ch[1].nPoints);
        EXPECT_STREQ(hwTempPath("two.clb").c_str(), cc->szPath);
    }
    {
        // Each line tries one rule. A semicolon ends a value but the space before it stays, which
        // gives "Proof ". A key without its padding, as in "DESC =", is ignored. Letter case in
        // keys does not matter, and spaces around the numbers of a colour are accepted.
        Curve cc(loadText("rules.clb",
                          "; a comment line\r\n"
                          "CHANNEL  = 2\r\n"
                          "RANGE    = 100\r\n"
                          "TITLE    = Proof ; written by hand\r\n"
                          "DESC =not a description line\r\n"
                          "ctype    = 0\r\n"
                          "NAME 01  = Magenta\r\n"
                          "LRGB 01  = 255, 0 ,128\r\n"
                          "tone 01  = 0,0\r\n"
                          "TONE 01  = 100,90\r\n"
                          "TONE 05  = 50,50\r\n"
                          "TONE 01=  50,40\r\n"
                          "\r\n"));
        ASSERT_TRUE(cc.p);
        EXPECT_EQ(100, cc->nRange);
        EXPECT_EQ(100, cc->nLimit);  // the limit follows the range
        EXPECT_STREQ("Proof ", cc->szTitle);
        EXPECT_STREQ("", cc->szDesc);
        EXPECT_EQ(0, cc->nCType);
        EXPECT_STREQ("Magenta", cc->ch[1].szName);
        // Red is the lowest byte: 255, 0, 128 becomes 0xFF + (0x00 << 8) + (0x80 << 16).
        EXPECT_EQ(0x008000FFu, cc->ch[1].lrgb);
        // Lower-case key taken, channel 05 ignored, "TONE 01=" (value from the 9th character) taken.
        ASSERT_EQ(3, cc->ch[1].nPoints);
        // The file gives 50 after 100, yet it is found at index 1 because loaded points are sorted
        // by input.
        EXPECT_EQ(50.0f, cc->ch[1].pt[1][0]);
        EXPECT_EQ(40.0f, cc->ch[1].pt[1][1]);
        EXPECT_EQ(0, cc->ch[0].nPoints);
    }
    // No usable CHANNEL line, too many channels, no file: no set.
    HwFailTrap trap;
    EXPECT_EQ(nullptr, loadText("nochannel.clb", "RANGE    = 255\r\nTONE 00  = 0,0\r\n"));
    EXPECT_EQ(nullptr, loadText("seventeen.clb", "CHANNEL  = 17\r\n"));
    EXPECT_EQ(nullptr, loadText("hugerange.clb", "CHANNEL  = 1\r\nRANGE    = 100000000\r\n"));
    // One code for each of the three loads, in the order they ran. The next take expects a single
    // code, so taking the list also empties it.
    EXPECT_EQ(trap.take(), (std::vector<int> {HWF_CALIB_SIZE, HWF_CALIB_SIZE, HWF_CALIB_SIZE}));
    EXPECT_EQ(nullptr, jPFCalibLoadCurve(hwTempPath("missing.clb").c_str()));
    EXPECT_EQ(trap.take(), std::vector<int> {HWF_FILE_OPEN});
    // A NULL path gives no set either, but unlike a missing file it reports nothing.
    EXPECT_EQ(nullptr, jPFCalibLoadCurve(NULL));
    EXPECT_EQ(trap.take(), std::vector<int> {});
}

// Points a file gives out of order or with one input twice are sorted and made unique (the
// last one given wins), so evaluation never divides by a zero-width segment.
TEST(HuewayCalib, LoadedPointsAreSortedAndUnique)
{
    Curve cc(loadText("messy.clb",
                      "CHANNEL  = 1\r\n"
                      "TONE 00  = 255,255\r\n"
                      "TONE 00  = 128,100\r\n"
                      "TONE 00  = 0,0\r\n"
                      "TONE 00  = 128,200\r\n"
                      "TONE 00  = nan,3\r\n"));
    ASSERT_TRUE(cc.p);
    const CalibChannel& ch = cc->ch[0];
    // Five lines leave three points: the second 128 replaces the output of the first, and the line
    // whose input is not a number is dropped.
    ASSERT_EQ(3, ch.nPoints);
    EXPECT_EQ(0.0f, ch.pt[0][0]);
    EXPECT_EQ(128.0f, ch.pt[1][0]);
    EXPECT_EQ(200.0f, ch.pt[1][1]);
    EXPECT_EQ(255.0f, ch.pt[2][0]);
    // Steps of 5 land on both ends, 0 and 255, but miss 128, which is checked on its own after the
    // loop. The comparisons are false for a NaN, so a division of zero by zero would fail here as
    // well.
    for (int x = 0; x <= 255; x += 5) {
        float v = jPFCalibGetToneValue(cc.p, 0, (float)x);
        EXPECT_TRUE(v >= 0.0f && v <= 255.0f) << x;
    }
    EXPECT_NEAR(200.0f, jPFCalibGetToneValue(cc.p, 0, 128.0f), 1e-3);
}

TEST(HuewayCalib, SaveAndLoadKeepEverything)
{
    // The limit of 240 lies below the end points' output of 255, so the comparison at the end also
    // shows that saving and loading leave points above the limit alone.
    Curve cc(jPFCalibCreateCurve(3, 255, 240));
    ASSERT_TRUE(cc.p);
    jPFCalibSetTitle(cc.p, "Gloss paper", "Calibration");
    jPFCalibSetToneName(cc.p, 2, "Yellow", 0x0000FFFF);
    jPFCalibSetToneValue(cc.p, 2, 128.0f, 140.0f);
    jPFCalibSetToneValue(cc.p, 0, 10.0f, 12.0f);
    std::string path = hwTempPath("round.clb");
    ASSERT_EQ(1, jPFCalibSaveCurve(cc.p, path.c_str()));
    EXPECT_NE(std::string::npos, readText(path).find("TONE 02  = 128,140\r\n"));
    // The colour 0x0000FFFF has red and green in its two low bytes and no blue, so the file lists
    // 255,255,0.
    EXPECT_NE(std::string::npos, readText(path).find("LRGB 02  = 255,255,0\r\n"));
    Curve back(jPFCalibLoadCurve(path.c_str()));
    ASSERT_TRUE(back.p);
    EXPECT_STREQ("Gloss paper", back->szTitle);
    EXPECT_STREQ("Calibration", back->szDesc);
    EXPECT_EQ(240, back->nLimit);
    for (int c = 0; c < 3; ++c) {
        EXPECT_STREQ(cc->ch[c].szName, back->ch[c].szName);
        EXPECT_EQ(cc->ch[c].lrgb, back->ch[c].lrgb);
        ASSERT_EQ(cc->ch[c].nPoints, back->ch[c].nPoints);
        // The whole array is compared, unused slots included, so those must be equal in both sets.
        // Exact equality is possible because the values are whole numbers, which "%.0f" prints
        // without loss.
        EXPECT_EQ(0, memcmp(cc->ch[c].pt, back->ch[c].pt, sizeof cc->ch[c].pt)) << c;
    }
}

// Formats from a file go to printf only when they hold exactly one floating-point conversion.
TEST(HuewayCalib, OnlyUsableFormatsArePrinted)
{
    // The format as the file gives it, and the first point line expected when the set is saved
    // again. Only FORMAT_X is given, so the output stays a plain 0. A format with no conversion,
    // with two, or with one that is not floating-point falls back to printing 0 for the input too.
    struct Case {
        const char* format;
        const char* tone;
    } cases[] = {
        {"%.2f", "TONE 00  = 0.00,0\r\n"},   {"%5.1f", "TONE 00  =   0.0,0\r\n"},
        {"%s", "TONE 00  = 0,0\r\n"},        {"%d", "TONE 00  = 0,0\r\n"},
        {"%f%f", "TONE 00  = 0,0\r\n"},      {"x%%%.1e", "TONE 00  = 0.0e+00,0\r\n"},
        {"plain", "TONE 00  = 0,0\r\n"},     {"%n", "TONE 00  = 0,0\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("CHANNEL  = 1\r\nFORMAT_X = ") + c.format + "\r\nTONE 00  = 0,0\r\n";
        Curve cc(loadText("format.clb", text));
        ASSERT_TRUE(cc.p);
        std::string out = hwTempPath("format-out.clb");
        ASSERT_EQ(1, jPFCalibSaveCurve(cc.p, out.c_str()));
        std::string got = readText(out);
        // The format text is written back unchanged even when it is not used for printing.
        EXPECT_NE(std::string::npos, got.find(std::string("FORMAT_X = ") + c.format + "\r\n")) << c.format;
        EXPECT_NE(std::string::npos, got.find(c.tone)) << c.format << "\n" << got;
    }
}

// The points a set saves read back whatever its formats: the literal text of a format is for
// showing, the point lines take its number part only (a width or precision the reader's line
// cannot hold takes the default).
TEST(HuewayCalib, SavedPointsReadBackWhateverTheFormat)
{
    // The expected numbers are what remains after printing: "%.1e" turns 127.5 into 1.3e+02 and
    // 255 into 2.6e+02, hence 130 and 260. The width and precision of 99 fall back to whole
    // numbers, hence 128. A quote or comma in the format must not reach the point line, where a
    // comma parts input from output.
    struct Case {
        const char* format;
        float x, last;  // 127.5 and 255 as the format prints them
    } cases[] = {
        {"x%%%.1e", 130.0f, 260.0f}, {"%.1f mm", 127.5f, 255.0f}, {"%.0f%%", 128.0f, 255.0f},
        {"%5.2f", 127.5f, 255.0f},   {"%.99f", 128.0f, 255.0f},   {"%99.1f", 128.0f, 255.0f},
        {"\"%g", 127.5f, 255.0f},    {"%g,", 127.5f, 255.0f},
    };
    for (const Case& c : cases) {
        Curve cc(jPFCalibCreateCurve(1, 255, 255));
        ASSERT_TRUE(cc.p);
        // The formats are put straight into the record, so the save meets them without the reader
        // having seen them first.
        jStrCopyBounded(cc->szFormatX, sizeof cc->szFormatX, c.format);
        jStrCopyBounded(cc->szFormatY, sizeof cc->szFormatY, c.format);
        ASSERT_EQ(1, jPFCalibSetToneValue(cc.p, 0, 127.5f, 127.5f));
        std::string out = hwTempPath("points.clb");
        ASSERT_EQ(1, jPFCalibSaveCurve(cc.p, out.c_str()));
        Curve back(jPFCalibLoadCurve(out.c_str()));
        ASSERT_TRUE(back.p);
        // The literal text is missing from the point lines but must survive in the FORMAT_X line.
        EXPECT_STREQ(c.format, back->szFormatX);
        ASSERT_EQ(3, back->ch[0].nPoints) << c.format << "\n" << readText(out);
        EXPECT_EQ(c.x, back->ch[0].pt[1][0]) << c.format;
        EXPECT_EQ(c.x, back->ch[0].pt[1][1]) << c.format;
        EXPECT_EQ(c.last, back->ch[0].pt[2][0]) << c.format;
    }
}

// A save that cannot finish reports 0 and leaves the file as it was.
TEST(HuewayCalib, FailedSaveKeepsTheOldFile)
{
    Curve cc(jPFCalibCreateCurve(1, 255, 255));
    ASSERT_TRUE(cc.p);
    std::string path = hwTempPath("keep.clb");
    ASSERT_TRUE(hwWriteText(path, "old contents\r\n"));
    // Makes the next save fail. The setting names no set or path, so it has to go back to 0 before
    // other saves run; the check between is an EXPECT so that the reset is always reached.
    jFilesAtomicTestFail(2);
    EXPECT_EQ(0, jPFCalibSaveCurve(cc.p, path.c_str()));
    jFilesAtomicTestFail(0);
    EXPECT_EQ("old contents\r\n", readText(path));
    EXPECT_EQ(0, jPFCalibSaveCurve(cc.p, hwTempPath("no\\such\\folder\\x.clb").c_str()));
    // With the set's own path empty, NULL leaves no file to write to, and the save must report 0.
    cc->szPath[0] = 0;
    EXPECT_EQ(0, jPFCalibSaveCurve(cc.p, NULL));
}

}  // namespace
