// Colour-model conversions, the 3x3 matrix kit and the system and folder helpers.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "colourmath.h"
#include "sysutil.h"

namespace {

// Each row is converted to HLS and back. The last row traced: for (0.2, 0.4, 0.3) the maximum is
// 0.4 and the minimum 0.2, so l is 0.3, s is 0.2 / 0.6 = 1/3, and with green largest h is 120 + 60
// * (0.3 - 0.2) / 0.2 = 150.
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
        // The way back starts from the computed h, l and s, not from the table, so an error in
        // either direction shows up here.
        ASSERT_EQ(1, jColorHlsToRgb(&r, &g, &b, h, l, s));
        EXPECT_NEAR(c.r, r, 1e-9);
        EXPECT_NEAR(c.g, g, 1e-9);
        EXPECT_NEAR(c.b, b, 1e-9);
    }
    // Null outputs are accepted in both directions and still count as success.
    EXPECT_EQ(1, jColorRgbToHls(1, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, jColorHlsToRgb(nullptr, nullptr, nullptr, 0, 0.5, 1));
}

// The packed colour has red in its low byte, as in COLORREF, so 0x0000FF is red and 0xFF0000 is
// blue. Saturation and value are whole percentages: 0x80 is 128 / 255 = 50.2, stored as 50.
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
        // The start value -1 lies outside the expected ranges, so an output left unwritten cannot
        // pass for the zeros of black.
        int h = -1, s = -1, v = -1;
        ASSERT_EQ(1, jColorRgbToHsvInt(c.rgb, &h, &s, &v));
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.s, s);
        EXPECT_EQ(c.v, v);
    }
}

// Channels are cut, not rounded: 50 % of 255 is 127.5 and becomes 0x7F. The integer conversions
// therefore do not round-trip exactly, since 0x808080 gives value 50 and value 50 gives 0x7F7F7F.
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
        // Starting at 1 tells a written 0, which the row with hue 360 expects, from an output that
        // was not touched.
        unsigned long rgb = 1;
        ASSERT_EQ(1, jColorHsvToRgbInt(&rgb, c.h, c.s, c.v));
        EXPECT_EQ(c.rgb, rgb);
    }
}

// The matrix calls return the matrix they were given, which is why they can be nested around
// jMtxIdentity. Mirror argument 0 negates x and 1 negates y.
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
    // The mirror takes (1, 2) to (-1, 2) and the translation then gives 9. In the opposite order x
    // would be -(1 + 10) = -11.
    jMtxMapPoint(m, 1, 2, &x, &y);
    EXPECT_FLOAT_EQ(9, x);
    EXPECT_FLOAT_EQ(2, y);
    // A degenerate matrix maps nothing rather than dividing by zero.
    double z[9] = {0};
    EXPECT_EQ(0, jMtxMapPoint(z, 1, 2, &x, &y));
}

TEST(SysHelpers, TempNamesInASubFolder)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    char sub[MAX_PATH];
    // GetTempPathA ends its result with a backslash, so the name follows without a separator. The
    // process id keeps parallel runs out of each other's folder.
    std::snprintf(sub, sizeof sub, "%skvcmd%lu", tmp, GetCurrentProcessId());
    // Removes what an earlier run with the same process id may have left. The result is ignored
    // because the folder normally does not exist yet.
    jDirDeleteTree(sub);
    char rel[64];
    // The same folder name as in sub, but relative, because jFileMakeTempName puts it below the
    // temporary folder itself. The prefix comparison below relies on both being built alike.
    std::snprintf(rel, sizeof rel, "kvcmd%lu", GetCurrentProcessId());
    char a[MAX_PATH] = {0}, b[MAX_PATH] = {0};
    ASSERT_EQ(1, jFileMakeTempName(rel, a, "PRN"));
    ASSERT_EQ(1, jFileMakeTempName(rel, b, "PRN"));
    // The first file still exists when the second name is made, so the two must differ.
    EXPECT_STRNE(a, b);
    EXPECT_EQ(0, _strnicmp(a, sub, std::strlen(sub)));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a));
    EXPECT_EQ(0, jFileMakeTempName(rel, nullptr, "PRN"));
    EXPECT_EQ(0, jFileMakeTempName(rel, a, nullptr));
    char plain[MAX_PATH];
    EXPECT_EQ(1, jFileMakeTempName(nullptr, plain, "PRN"));
    // This file lies directly in the temporary folder, out of reach of the tree deletion below, so
    // it is deleted by itself.
    DeleteFileA(plain);
    EXPECT_EQ(1, jDirDeleteTree(sub));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sub));
}

TEST(SysHelpers, DeleteTreeStopsAtAReadOnlyFile)
{
    char tmp[MAX_PATH], root[MAX_PATH], deep[MAX_PATH], file[MAX_PATH], ro[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::snprintf(root, sizeof root, "%skvtree%lu", tmp, GetCurrentProcessId());
    std::snprintf(deep, sizeof deep, "%s\\a", root);
    std::snprintf(file, sizeof file, "%s\\a\\f.txt", root);
    std::snprintf(ro, sizeof ro, "%s\\ro.txt", root);
    CreateDirectoryA(root, NULL);
    CreateDirectoryA(deep, NULL);
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    // The file was opened without sharing, so an open handle would block its deletion and the test
    // would fail for the wrong reason.
    CloseHandle(h);
    h = CreateFileA(ro, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY, NULL);
    CloseHandle(h);
    // Windows refuses to delete a read-only file, so the call reports 0 and the root stays.
    // Whether a\f.txt is already gone depends on the order of enumeration and is not checked.
    EXPECT_EQ(0, jDirDeleteTree(root));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(root));
    SetFileAttributesA(ro, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(1, jDirDeleteTree(root));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(root));
    // The tree is gone by now, and a missing folder counts as a failure, not as nothing to do.
    EXPECT_EQ(0, jDirDeleteTree(root));
}

TEST(SysHelpers, PrinterAndOwnerQueriesDoNotFailOnNulls)
{
    char name[260] = {0}, port[260] = {0};
    // A machine may have no default printer, so the name is checked only when the query reports
    // one.
    if (jSysGetDefaultPrinter(name, port)) {
        EXPECT_NE(0, name[0]);
        char n2[260] = {0};
        jPrnGetNames(name, n2, nullptr, nullptr);
    }
    EXPECT_EQ(0, jPrnGetNames("", nullptr, nullptr, nullptr));
    char owner[260] = {0}, org[260] = {0};
    // The registered names differ between machines and may be absent, so the two calls only have
    // to return, with and without output buffers.
    jSysGetRegisteredOwner(owner, nullptr, org);
    jSysGetRegisteredOwner(nullptr, nullptr, nullptr);
}

}  // namespace
