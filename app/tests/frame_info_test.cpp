// The frame record and the settings block: defaults by edition, whole-block copies, edit limits,
// the built-in descriptor table and the start-up rule that opens tool windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "lists.h"
#include "ribbon.h"
#include "winprinter.h"

namespace {

// Each test runs between two readings of the live block count, so whatever a test creates it must
// free before its body ends. An ASSERT that returns early skips the clean-up lines, so a leak
// message can come along with the real failure.
class FrameInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        jAppSetEdition(EDITION_PRO);
        // Read after the instance and the edition are set, so that blocks taken by those calls
        // would not count against the test.
        live_ = jMemLiveCount();
    }
    void TearDown() override
    {
        // DefaultsByEdition leaves the edition at 7, the last of its cases; the application-wide
        // value goes back to Pro for whatever runs next.
        jAppSetEdition(EDITION_PRO);
        EXPECT_EQ(jMemLiveCount(), live_) << "blocks left after the test";
    }
    int live_ = 0;
};

// A null handle or a failed GetObjectA gives 0 x 0, so a missing picture shows up as a wrong size
// in the caller's expectations.
SIZE bitmapSize(HBITMAP bmp)
{
    BITMAP bm = {};
    SIZE s = {0, 0};
    if (bmp && GetObjectA(bmp, sizeof bm, &bm)) {
        s.cx = bm.bmWidth;
        s.cy = bm.bmHeight;
    }
    return s;
}

// Folder of the running program without a trailing backslash: "C:\kv\tests.exe" gives "C:\kv". The
// expected paths below therefore add their own "\\".
std::string moduleDir()
{
    char buf[MAX_PATH];
    // The returned length leaves out the terminating zero, so the string built from it has no
    // stray zero at its end.
    DWORD n = GetModuleFileNameA(NULL, buf, MAX_PATH);
    std::string s(buf, n);
    return s.substr(0, s.find_last_of('\\'));
}

// A hidden 10 x 10 pop-up with no frame record. Tests attach one with jFrameSetInfo where they
// need it, and they destroy the window themselves.
HWND plainWindow()
{
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

}  // namespace

TEST_F(FrameInfoTest, DefaultsByEdition)
{
    // The expected values for each edition. The row with the unknown edition 7 repeats the Pro
    // row: an edition outside the list falls back to Pro.
    struct Case {
        int edition;
        int logo, logoSmall, boot;
        const char* filter;
        // False for EDITION_RJ alone: its two profile paths stay empty, although the intent still
        // goes from -1 to 0 as in the other editions.
        bool profiles;
    } cases[] = {
        {EDITION_PRO, 264, 265, 287, "Kavira Pro (*.DGX)|*.dgx|", true},
        {EDITION_LT, 304, 305, 303, "Kavira Lumatune (*.DGX)|*.dgx|", true},
        {EDITION_STD, 309, 308, 287, "Kavira (*.DGX)|*.dgx|", true},
        {EDITION_RJ, 324, 325, 323, "Kavira III (*.DGX)|*.dgx|", false},
        {7, 264, 265, 287, "Kavira Pro (*.DGX)|*.dgx|", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        // jEnvSetDefaultProfiles has no edition argument, yet its result differs by edition, so
        // the application-wide value must be set before the record and the profiles are made.
        jAppSetEdition(c.edition);
        int large = 0, small = 0;
        jFrameLogoIds(c.edition, &large, &small);
        EXPECT_EQ(large, c.logo);
        EXPECT_EQ(small, c.logoSmall);
        EXPECT_EQ(jFrameBootBitmapId(c.edition), c.boot);
        EXPECT_STREQ(jFrameDgxFilter(c.edition), c.filter);

        FrameInfo* fi = jFrameCreateInfo();
        ASSERT_NE(fi, nullptr);
        SIZE big = bitmapSize(fi->hLogo), little = bitmapSize(fi->hLogoSmall);
        EXPECT_EQ(big.cx, 200);
        EXPECT_EQ(big.cy, 50);
        EXPECT_EQ(little.cx, 200);
        EXPECT_EQ(little.cy, 25);

        // A copy of the profile settings: filling in the defaults here leaves the record's own
        // block at -1.
        PfSettings pf = fi->pEnv->pf;
        EXPECT_EQ(pf.nPfIntent, -1) << "profiles are applied at start-up, not in the record";
        ASSERT_EQ(jEnvSetDefaultProfiles(&pf), 1);
        EXPECT_EQ(pf.nPfIntent, 0);
        if (c.profiles) {
            EXPECT_EQ(std::string(pf.szPfRgb), moduleDir() + "\\sRGB Color Space Profile.icm");
            EXPECT_EQ(std::string(pf.szPfCmyk), moduleDir() + "\\JapanColor2001Coated.icc");
        } else {
            EXPECT_STREQ(pf.szPfRgb, "");
            EXPECT_STREQ(pf.szPfCmyk, "");
        }
        // Freed inside the loop, since each pass makes a record of its own and the five would
        // otherwise add up in the fixture's count.
        jFrameFreeInfo(fi);
    }
}

TEST_F(FrameInfoTest, FreshRecordDefaults)
{
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_NE(fi, nullptr);
    EXPECT_EQ(fi->nStartPageMode, -1);
    EXPECT_EQ(fi->nLastNudgeKey, 36);
    EXPECT_EQ(fi->nUiMode, 1);
    EXPECT_EQ(fi->nViewMode, 0);
    EXPECT_EQ(fi->nCtlValue, 2);
    EXPECT_EQ(fi->nMdiStyle, -1);
    // The record is complete before any window exists; the handle of the MDI client is still empty
    // at this point.
    EXPECT_EQ(fi->hMdiClient, nullptr);
    EXPECT_EQ(fi->recent.nCount, 0);
    EXPECT_TRUE(IsRectEmpty(&fi->rcWork));
    EXPECT_EQ(std::string(fi->szDir), moduleDir());
    EXPECT_EQ(std::string(fi->szMcnFolder), moduleDir() + "\\printer");
    EXPECT_NE(fi->hFont[0], nullptr);
    EXPECT_NE(fi->hFont[1], nullptr);
    for (int i = 0; i < kFrameUrlCount; ++i)
        EXPECT_STREQ(fi->szUrl[i], "");
    // Side columns.
    EXPECT_EQ(fi->side1.nMode, 2);
    EXPECT_EQ(fi->side1.nWidth, 270);
    // Pairs of window id and height, top to bottom. The zero pair after the last item is compared
    // as well, so an extra item in the column would fail.
    const int s1[][2] = {{470, 125}, {303, 230}, {385, 150}, {328, 150}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fi->side1.items[i].nId, s1[i][0]) << i;
        EXPECT_EQ(fi->side1.items[i].nHeight, s1[i][1]) << i;
    }
    const int s2[][2] = {{464, 150}, {465, 150}, {466, 150}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fi->side2.items[i].nId, s2[i][0]) << i;
        EXPECT_EQ(fi->side2.items[i].nHeight, s2[i][1]) << i;
    }
    // Settings block: the paper stays A4 portrait while the catalogue is empty.
    const EnvSettings* env = fi->pEnv;
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(std::string(env->szFontFolder), moduleDir() + "\\FONT");
    EXPECT_EQ(std::string(env->szOpenPath), moduleDir());
    EXPECT_EQ(std::string(env->szImportPath), moduleDir());
    EXPECT_EQ(env->bUndoUse, 1);
    EXPECT_EQ(env->nUndoMax, 3);
    EXPECT_EQ(env->nSelectArea, 1);
    EXPECT_EQ(env->nImportSize, 0);
    EXPECT_FLOAT_EQ(env->paper.fWidth, 210.0f);
    EXPECT_FLOAT_EQ(env->paper.fHeight, 297.0f);
    EXPECT_EQ(env->paper.bLandPaper, 0);
    EXPECT_STREQ(env->paper.szMcn, "");
    EXPECT_EQ(env->nNetEnv, -1);
    EXPECT_EQ(env->pf.nPfIntent, -1);
    // Owned members.
    ASSERT_NE(fi->pRibbon, nullptr);
    EXPECT_EQ(fi->pRibbon->nRibbonA, 0);
    EXPECT_EQ(fi->pRibbon->nRibbonB, 1);
    ASSERT_NE(fi->pWinPrinter, nullptr);
    EXPECT_EQ(fi->pWinPrinter->hDevMode, nullptr);
    // Contents are not looked at here, only that each list exists as soon as the record does.
    EXPECT_NE(fi->hWizards, nullptr);
    EXPECT_NE(fi->hSources, nullptr);
    EXPECT_NE(fi->hSourcesInlay, nullptr);
    EXPECT_NE(fi->hMcnEditMax, nullptr);
    EXPECT_NE(fi->hPalette, nullptr);
    // This one call has to release the members checked above too; the fixture's block count would
    // show a counted block left behind.
    jFrameFreeInfo(fi);
}

TEST_F(FrameInfoTest, BuiltInDescriptorTable)
{
    // In the state, 0x10 means open and the low digit gives the placement: 1 floating, 3 docked.
    // So 0x13 is docked and open, 0x11 floating and open, 0x01 floating and closed. The order of
    // the rows matters, because the start-up rule returns its ids in table order.
    struct Row {
        int id, kind, state;
        const char* name;
    } rows[] = {
        {318, 1, 0x10, "main"},      {349, 1, 0x11, "tbtool"},    {295, 1, 0x11, "palette"},
        {346, 1, 0x01, "vectdraw"},  {347, 1, 0x11, "text"},      {298, 1, 0x01, "vectfix"},
        {299, 1, 0x01, "layout"},    {300, 1, 0x11, "laybox"},    {301, 1, 0x01, "layer"},
        {351, 1, 0x11, "spotcolor"}, {381, 1, 0x11, "pen"},       {384, 1, 0x01, "shape"},
        {385, 2, 0x13, "srcfinder"}, {328, 2, 0x13, "srcdirect"}, {303, 2, 0x13, "browse"},
        {470, 2, 0x13, "rjtanzaku"}, {119, 2, 0x13, "tbmain"},    {344, 2, 0x13, "tbwiz"},
    };
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_NE(fi, nullptr);
    // An ASSERT, because the loop below indexes both the table and the 18 expected rows by the
    // same number.
    ASSERT_EQ(jToolWinDescGetNum(fi->hToolWins), 18);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(rows[i].name);
        ToolWinDesc d;
        ASSERT_TRUE(jToolWinDescGetItem(fi->hToolWins, i, &d));
        EXPECT_EQ(d.nId, rows[i].id);
        EXPECT_EQ(d.nKind, rows[i].kind);
        EXPECT_EQ(d.nState, rows[i].state);
        EXPECT_STREQ(d.szName, rows[i].name);
        EXPECT_TRUE(IsRectEmpty(&d.rcFloat));
        EXPECT_TRUE(IsRectEmpty(&d.rcAlt));
    }
    jFrameFreeInfo(fi);
}

TEST_F(FrameInfoTest, EnvCopiesOnWindowWithoutRecord)
{
    HWND w = plainWindow();
    ASSERT_NE(w, nullptr);
    EnvSettings dst;
    // Filled with a pattern instead of zeros, so that a refused call which still cleared or partly
    // wrote the destination would be noticed.
    memset(&dst, 0xA5, sizeof dst);
    EnvSettings before = dst;
    EXPECT_EQ(jFrameGetEnv(w, &dst), 0);
    EXPECT_EQ(memcmp(&dst, &before, sizeof dst), 0) << "destination untouched";
    EXPECT_EQ(jFrameSetEnv(w, &dst), 0);
    EXPECT_EQ(jFrameGetEnvPtr(w), nullptr);
    EXPECT_EQ(jFrameGetInfo(w), nullptr);
    EXPECT_EQ(jFrameGetEnv(NULL, &dst), 0);
    // A handle value that names no window must be answered with null, like a window that has no
    // record.
    EXPECT_EQ(jFrameGetInfo(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234))), nullptr) << "stale handle";
    DestroyWindow(w);
}

TEST_F(FrameInfoTest, EnvWholeBlockCopies)
{
    HWND w = plainWindow();
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_NE(fi, nullptr);
    ASSERT_EQ(jFrameSetInfo(w, fi), 1);
    EXPECT_EQ(jFrameGetInfo(w), fi);
    // A null block is refused with 0 even though the window has a record.
    EXPECT_EQ(jFrameGetEnv(w, NULL), 0);
    EXPECT_EQ(jFrameSetEnv(w, NULL), 0);

    EnvSettings env;
    ASSERT_EQ(jFrameGetEnv(w, &env), 1);
    EXPECT_EQ(memcmp(&env, fi->pEnv, sizeof env), 0);
    // These edits touch the local copy alone. The record changes at jFrameSetEnv, which takes the
    // whole block, the nested profile settings included.
    env.nUndoMax = 9;
    strcpy(env.szSosDir, "C:\\art");
    env.pf.nPfIntent = 2;
    ASSERT_EQ(jFrameSetEnv(w, &env), 1);
    EXPECT_EQ(fi->pEnv->nUndoMax, 9);
    EXPECT_STREQ(fi->pEnv->szSosDir, "C:\\art");
    EXPECT_EQ(fi->pEnv->pf.nPfIntent, 2);
    EXPECT_EQ(jFrameGetEnvPtr(w), fi->pEnv);

    // A record without a settings block answers like no record.
    EnvSettings* keep = fi->pEnv;
    fi->pEnv = NULL;
    EXPECT_EQ(jFrameGetEnv(w, &env), 0);
    EXPECT_EQ(jFrameSetEnv(w, &env), 0);
    // The block goes back before the release below; otherwise jFrameFreeInfo would not find it and
    // it would stay allocated.
    fi->pEnv = keep;

    // Detaching does not free the record, which is why jFrameFreeInfo follows. In this order the
    // window never points to a freed record.
    ASSERT_EQ(jFrameRemoveInfo(w), 1);
    EXPECT_EQ(jFrameGetInfo(w), nullptr);
    jFrameFreeInfo(fi);
    DestroyWindow(w);
}

TEST_F(FrameInfoTest, EditMaxTable)
{
    HTSH t = jmtTSH_Open();
    ASSERT_NE(t, nullptr);
    // Column 0 holds the machine, column 1 the limit as text. RJ-900 is there twice to show that
    // the first row wins: 1200, not 500.
    const char* rows[][2] = {
        {"RJ-900", "1200"}, {"RJ-900", "500"}, {"Zero", "0"}, {"Text", "abc"},
        {"Neg", "-5"},      {"Empty", ""},     {"One", "1"},  {"Lead", "250mm"},
    };
    for (int r = 0; r < 8; ++r) {
        jmtTSH_SetText(t, r, 0, rows[r][0]);
        jmtTSH_SetText(t, r, 1, rows[r][1]);
    }
    // A limit counts when its leading number is above zero: "1" gives 1 and "250mm" gives 250.
    // Zero, a negative number, plain text, an empty cell, an unknown or null name all give 30000.
    // Names are compared with case, so "rj-900" is not found.
    struct Case {
        const char* machine;
        int expected;
    } cases[] = {
        {"RJ-900", 1200}, {"Zero", 30000}, {"Text", 30000}, {"Neg", 30000},   {"Empty", 30000},
        {"One", 1},       {"Lead", 250},   {"rj-900", 30000}, {"Missing", 30000}, {NULL, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine ? c.machine : "(null)");
        EXPECT_EQ(jFrameEditMaxIn(t, c.machine), c.expected);
    }
    EXPECT_EQ(jFrameEditMaxIn(NULL, "RJ-900"), 30000);
    HTSH empty = jmtTSH_Open();
    EXPECT_EQ(jFrameEditMaxIn(empty, "RJ-900"), 30000);
    jmtTSH_Close(empty);

    // Through the main frame's record, and without one.
    jAppSetFrame(NULL);
    EXPECT_EQ(jFrameGetEditMax("RJ-900"), 30000);
    HWND w = plainWindow();
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_NE(fi, nullptr);
    // The record's own table is closed before t takes its place, or it would leak. From here on
    // the record owns t, so jFrameFreeInfo closes it and the test does not.
    jmtTSH_Close(fi->hMcnEditMax);
    fi->hMcnEditMax = t;
    jFrameSetInfo(w, fi);
    jAppSetFrame(w);
    EXPECT_EQ(jFrameGetEditMax("RJ-900"), 1200);
    EXPECT_EQ(jFrameGetEditMax("Zero"), 30000);
    // The main frame is cleared first, so that no later lookup goes through a window that is about
    // to lose its record and be destroyed.
    jAppSetFrame(NULL);
    jFrameRemoveInfo(w);
    jFrameFreeInfo(fi);
    DestroyWindow(w);
}

TEST_F(FrameInfoTest, ToolWindowsOpenedAtStartUp)
{
    HMTBUF list = jToolWinDescOpen(0);
    ASSERT_EQ(jFrameFillToolWins(list), 18);
    // The printer changes the outcome in one case: in mode 2 the WX36 adds the spot colour window.
    // That window has state 0x11 in the built-in table, yet it is held back elsewhere, so the
    // state alone does not decide.
    struct Case {
        const char* what;
        int uiMode;
        const char* printer;
        std::vector<int> ids;
    } cases[] = {
        {"beginner", 1, "", {ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_LAYBOX, ID_PEN}},
        {"beginner with a WX36", 1, "Rolljet WX36", {ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_LAYBOX, ID_PEN}},
        {"roll printer, other model", 2, "Rolljet RJ-900", {ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_LAYBOX, ID_PEN}},
        {"roll printer, WX36", 2, "Rolljet WX36", {ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_LAYBOX, ID_SPOTCOLOR, ID_PEN}},
        {"roll printer, no printer", 2, NULL, {ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_LAYBOX, ID_PEN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ids[18];
        int n = frameToolWinsToOpen(list, c.uiMode, c.printer, ids, 18);
        // Compared as a sequence, so the order of the ids counts as well as which ones are there.
        EXPECT_EQ(std::vector<int>(ids, ids + n), c.ids);
    }
    // The main window and the source browser never open here, whatever their state; 0x13 is
    // docked and open, not exactly 0x11.
    jToolWinDescSet(list, ID_MAIN, 0x11, NULL, NULL);
    jToolWinDescSet(list, ID_BROWSER, 0x11, NULL, NULL);
    // The counter-example to the two lines above: a window without a special rule does open once
    // its state is 0x11. It lands between text and laybox, its place in the table, although it was
    // changed last.
    jToolWinDescSet(list, ID_VECTFIX, 0x11, NULL, NULL);
    int ids[18];
    int n = frameToolWinsToOpen(list, 1, "", ids, 18);
    EXPECT_EQ(std::vector<int>(ids, ids + n), (std::vector<int>{ID_TBTOOL, ID_PALETTE, ID_TEXT, ID_VECTFIX, ID_LAYBOX, ID_PEN}));
    // Six windows qualify, but the result is the number written, not the number found.
    EXPECT_EQ(frameToolWinsToOpen(list, 1, "", ids, 2), 2) << "bounded by the buffer";
    EXPECT_EQ(frameToolWinsToOpen(NULL, 1, "", ids, 18), 0);
    jToolWinDescClose(list);
}

TEST_F(FrameInfoTest, DrawingLibraryRecords)
{
    unsigned char finfo[kFinfoSize];
    // A visible filler shows which bytes the call writes and which it leaves alone.
    memset(finfo, 'x', sizeof finfo);
    ASSERT_EQ(jFrameSetFinfoFilter(finfo, EDITION_LT), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(finfo + 18), "Kavira Lumatune (*.DGX)|*.dgx|");
    EXPECT_EQ(finfo[17], 'x') << "bytes before the filter untouched";
    // The filter field runs from byte 18 to byte 81. This text has 30 characters and ends at byte
    // 48, so the zero at 81 shows that the field's last byte is written too.
    EXPECT_EQ(finfo[18 + 63], 0);
    EXPECT_EQ(jFrameSetFinfoFilter(NULL, 1), 0);

    unsigned char dgx[200];
    memset(dgx, 'y', sizeof dgx);
    ASSERT_EQ(jFrameSetDgxCreator(dgx, sizeof dgx), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(dgx + 64), "Kavira 3.x");
    EXPECT_EQ(dgx[156], 0);
    EXPECT_EQ(dgx[157], 'y');
    // Byte 156 needs a record of at least 157 bytes; with 156 the last index is 155, and the call
    // refuses with 0.
    EXPECT_EQ(jFrameSetDgxCreator(dgx, 156), 0) << "a record too short for byte 156";
}

TEST_F(FrameInfoTest, ClipboardQuestionThreshold)
{
    EXPECT_EQ(frameClipboardAsks(0), 0);
    // 30 x 1024 x 1024 = 31457280. The question starts one byte above that.
    EXPECT_EQ(frameClipboardAsks(31457280ull), 0) << "exactly 30 MiB asks nothing";
    EXPECT_EQ(frameClipboardAsks(31457281ull), 1);
}

TEST_F(FrameInfoTest, ReleaseLeavesNothing)
{
    int before = jMemLiveCount();
    FrameInfo* fi = jFrameCreateInfo();
    ASSERT_NE(fi, nullptr);
    // Shows that the counter moves at all; without this the equality after the release could hold
    // for no reason.
    EXPECT_GT(jMemLiveCount(), before);
    jFrameFreeInfo(fi);
    EXPECT_EQ(jMemLiveCount(), before);
    jFrameFreeInfo(NULL);
    EXPECT_EQ(jEnvSetDefaultProfiles(NULL), 0);
    EXPECT_EQ(jFrameClearUrls(NULL), 0);
    EXPECT_EQ(jFrameGetFontIniPath(NULL, NULL), 0);
}

namespace {

// Answers TRUE to WM_INITDIALOG and FALSE to the rest, which leaves all other messages to the
// dialog manager.
INT_PTR CALLBACK quietDlgProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

// Ids of the direct children in z-order, taken from a modeless dialog that is destroyed again. A
// template that cannot be loaded gives an empty list.
std::vector<int> controlIds(const char* name)
{
    std::vector<int> ids;
    HWND dlg = CreateDialogParamA(GetModuleHandleA(NULL), name, NULL, quietDlgProc, 0);
    if (!dlg)
        return ids;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ids.push_back(GetDlgCtrlID(c));
    DestroyWindow(dlg);
    return ids;
}

}  // namespace

TEST_F(FrameInfoTest, BootScreenAndItsEnglishTwinHoldTheSameControls)
{
    std::vector<int> ja = controlIds("IDD_BLANK_BOOT");
    std::vector<int> en = controlIds("IDD_BLANK_BOOT_ENG");
    // Needed besides the comparison below: two templates that both failed to load would give two
    // empty lists, and those are equal.
    EXPECT_EQ(ja, std::vector<int>{IDC_BOOT_PICTURE});
    EXPECT_EQ(ja, en);
    // The three boot pictures are 273 x 400.
    for (int id : {IDB_BOOT_PRO, IDB_BOOT_LT, IDB_BOOT_RJ}) {
        SCOPED_TRACE(id);
        HBITMAP b = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id));
        SIZE s = bitmapSize(b);
        EXPECT_EQ(s.cx, 273);
        EXPECT_EQ(s.cy, 400);
        // A bitmap from LoadBitmapA belongs to the caller.
        DeleteObject(b);
    }
}
