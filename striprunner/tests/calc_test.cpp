// StripRunner's arithmetic: command line, layout, strip length, pages, cost, limits, settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include "jdevice.h"
#include "kvtest.h"
#include "rjdecode.h"
#include "srapp.h"

namespace {

// Checks the strip's calculations against worked values, mostly in tables of cases, and ends the
// print path with a real job whose output stream is decoded. Many tests start from this design: a
// zeroed record whose print block gets its size before jsSRUNV_Init fills it, then three copies, a
// roll of 865 and a paper of w by h with its lower left corner at 0. Tests change fields of their
// own copy and call srLayout before they read nPerRow or nRows. The settings and print tests work
// on files in a temporary folder.
StripAppInfo design(float w, float h)
{
    StripAppInfo a = {};
    a.srunv.nSize = sizeof(SRUNV);
    jsSRUNV_Init(&a.srunv);
    a.srunv.nCopies = 3;
    a.srunv.fRollWidth = 865.0f;
    a.x1 = w;
    a.y1 = h;
    return a;
}

TEST(StripCmdLine, QuotedPathWithBlanksAndTheLandscapeFlag)
{
    const char* cmd = "StripRunner.exe \"C:\\a b\\x.dgx\" -L1";
    char path[260];
    // Index -1 asks for the number of tokens. The program's name does not count, so the path is
    // token 0 and -L1 is token 1.
    EXPECT_EQ(srCmdToken(cmd, -1, NULL, 0), 2);
    ASSERT_EQ(srCmdToken(cmd, 0, path, sizeof path), 1);
    EXPECT_STREQ(path, "C:\\a b\\x.dgx");
    EXPECT_EQ(srCmdLandscape(cmd, 0), 1);
    // The first case has blanks in the quoted program path as well: it must be skipped as one
    // token, or its tail would be taken for the document.
    struct Case {
        const char* cmd;
        int landscape;
    } cases[] = {
        {"\"C:\\Program Files\\K\\StripRunner.exe\" \"C:\\x.dgx\" -L0", 0},
        {"StripRunner.exe x.dgx", 0},
        {"StripRunner.exe x.dgx -L", 0},    // no digits count as 0
        {"StripRunner.exe x.dgx -L1 -L0", 0},  // the last wins
        {"StripRunner.exe x.dgx -L0 -L7", 1},
    };
    // The case with -L7 expects 1: the flag comes back as 0 or 1, not as the number given.
    for (const Case& c : cases)
        EXPECT_EQ(srCmdLandscape(c.cmd, 0), c.landscape) << c.cmd;
    EXPECT_EQ(srCmdToken("StripRunner.exe", -1, NULL, 0), 0);
    EXPECT_EQ(srCmdToken("StripRunner.exe", 0, path, sizeof path), 0) << "no document: the view stays empty";
}

// KVFRONT hands its document over as a copy with a temporary name and gives the document's
// own name with "-N": the print is named after the document (it was named after the copy,
// "PRN7B15.tmp"); an older caller gives no name, and the file's title names the print.
TEST(StripCmdLine, ThePrintIsNamedAfterTheDocumentKvfrontNames)
{
    const struct {
        const char* cmd;
        // What srCmdDocName returns: 1 when a name that is not empty was given with -N.
        int given;
        // Without a given name just the last extension is dropped from the file's title, so inner
        // dots stay in the job name.
        const char* job;
    } cases[] = {
        {"StripRunner.exe \"C:\\T\\kv3\\PRN7B15.tmp.dgx\" -L0 \"-Nshop sign\"", 1, "shop sign"},
        {"StripRunner.exe \"C:\\T\\kv3\\PRN7B15.tmp.dgx\" -L0", 0, "PRN7B15.tmp"},
        {"StripRunner.exe C:\\poster.final.dgx -L1", 0, "poster.final"},
        {"StripRunner.exe \"C:\\docs\\\x95\x5C.dgx\" -L1", 0, "\x95\x5C"},  // 表: its 0x5C is no separator
        {"StripRunner.exe x.dgx -Nfirst -L0 -Nsecond", 1, "second"},  // the last wins
        {"StripRunner.exe x.dgx \"-N\"", 0, "x"},                     // an empty name is none
        {"StripRunner.exe -Nname.dgx", 0, "-Nname"},                   // the first token is the path
        // 31 bytes at most, whole characters: "看板" repeated is cut before a split character.
        {"StripRunner.exe x.dgx \"-N\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\"",
         1, "\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5\x94\xc2\x8a\xc5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        StripAppInfo a = {};
        // Starts as "x" so that a buffer left untouched shows: without -N the second case would
        // then give the job "x" instead of the file's title. The size matters for the last case:
        // 31 bytes and the NUL fit, and fifteen two-byte characters take 30, so a sixteenth would
        // be split.
        char name[32] = "x";
        EXPECT_EQ(srCmdDocName(c.cmd, name, sizeof name), c.given);
        // Stops the case on failure, since the job name falls back on this path.
        ASSERT_EQ(srCmdToken(c.cmd, 0, a.szDocPath, sizeof a.szDocPath), 1);
        strcpy(a.szDocName, name);
        char job[32] = "";
        srJobName(&a, job);
        EXPECT_STREQ(job, c.job);
    }
}

TEST(StripCmdLine, AnOverLongPathIsRefusedNotCut)
{
    // The path comes to 307 characters, well past the 259 that fit with the NUL.
    std::string cmd = "StripRunner.exe \"C:\\" + std::string(300, 'a') + ".dgx\" -L1";
    char path[260] = "x";
    EXPECT_EQ(srCmdToken(cmd.c_str(), 0, path, sizeof path), -1);
    // A refused token also empties the buffer, so the old "x" must be gone and no shortened path
    // is left to open by mistake.
    EXPECT_STREQ(path, "");
    // The boundary: 259 characters and the NUL fill the 260 bytes exactly.
    std::string fits = "StripRunner.exe " + std::string(259, 'b');
    EXPECT_EQ(srCmdToken(fits.c_str(), 0, path, sizeof path), 1);
}

TEST(StripLayout, CopiesAcrossRowsAndPages)
{
    StripAppInfo a = design(100, 50);
    a.srunv.fSpaceX = a.srunv.fSpaceY = 5;
    a.srunv.fRollWidth = 375.0f;
    a.srunv.nCopies = 7;
    srLayout(&a);
    EXPECT_EQ(a.nPerRow, 3);  // (375 + 5) / (100 + 5)
    // Seven copies at three a row make rows of 3, 3 and 1.
    EXPECT_EQ(a.nRows, 3);
    // Pages are rounded up: three rows at two a page need a second page for the last row.
    EXPECT_EQ(srPageCount(a.nRows, 2), 2);
    // Gaps count between rows, not after the last one: two gaps of 5 and three rows of 50 give
    // 160.
    EXPECT_FLOAT_EQ(srStripLength(&a), 2 * 5 + 3 * 50.0f);
    // Copies 3 with one copy across: three rows, two pages of two rows.
    StripAppInfo b = design(500, 50);
    b.srunv.fRollWidth = 550.0f;
    srLayout(&b);
    EXPECT_EQ(b.nPerRow, 1);
    EXPECT_EQ(b.nRows, 3);
    EXPECT_EQ(srPageCount(b.nRows, 2), 2);
    // A design wider than the roll still makes one a row.
    StripAppInfo c = design(900, 50);
    srLayout(&c);
    // The roll of 865 is narrower than 900, so the plain division gives 0. It must be raised to 1,
    // because srBuildCopies and srOverlayPaint draw nothing for a count of 0.
    EXPECT_EQ(c.nPerRow, 1);
    // Without rows there is no page, not one empty page.
    EXPECT_EQ(srPageCount(0, 2), 0);
}

TEST(StripLayout, LandscapeAndRotationExchangeTheSizes)
{
    StripAppInfo a = design(100, 50);
    float across, along;
    srDesignSize(&a, &across, &along);
    EXPECT_FLOAT_EQ(across, 100);
    a.bLandscape = 1;
    srDesignSize(&a, &across, &along);
    // Landscape alone turns 100 by 50 into 50 across.
    EXPECT_FLOAT_EQ(across, 50);
    a.bRotate90 = 1;  // both set: not rotated, the paper's width across
    srDesignSize(&a, &across, &along);
    EXPECT_FLOAT_EQ(across, 100);
    EXPECT_FLOAT_EQ(along, 50);
}

TEST(StripCost, PerPageRoundedAndNoPageShowsZero)
{
    // 865 by 1000 over a million is 0.865, times 148 is 128.02, shown as 128; with 392 it is
    // 339.08, shown as 339. These are the two prices srPriceOfKind returns.
    EXPECT_EQ(srCostPerPage(865, 1000, 148, 1), 128);
    EXPECT_EQ(srCostPerPage(865, 1000, 392, 1), 339);
    EXPECT_EQ(srCostPerPage(865, 1000, 148, 2), 64);
    // No pages must give 0 instead of a division by zero.
    EXPECT_EQ(srCostPerPage(865, 1000, 148, 0), 0);
    wchar_t text[300];
    srCostText(128, text, 300);
    // Looks for the number together with the words around it, so a cost put elsewhere in the
    // sentence would fail.
    EXPECT_NE(wcsstr(text, L"約 128円"), nullptr);
}

TEST(StripLimits, CountsAndSpacings)
{
    // Counts are held within 1 and 10000; both limits are themselves allowed.
    struct {
        int in, out;
    } counts[] = {{0, 1}, {-3, 1}, {1, 1}, {10000, 10000}, {20000, 10000}};
    for (auto c : counts)
        EXPECT_EQ(srClampCount(c.in), c.out) << c.in;
    char s[32];
    // The way a typed spacing takes: the leading number is read, held within 0 and 1000, and
    // written with two decimals. Text without a number reads as 0, and a unit after the number is
    // ignored.
    srFormatMm(srClampSpacing(srLeadingFloat("-5")), s, sizeof s);
    EXPECT_STREQ(s, "0.00");
    srFormatMm(srClampSpacing(srLeadingFloat("2000")), s, sizeof s);
    EXPECT_STREQ(s, "1000.00");
    srFormatMm(srClampSpacing(srLeadingFloat("abc")), s, sizeof s);
    EXPECT_STREQ(s, "0.00");
    srFormatMm(srClampSpacing(srLeadingFloat("7.5mm")), s, sizeof s);
    EXPECT_STREQ(s, "7.50");
}

// Numbers typed or read from the settings file: one past the float range is no number (it
// came back as an infinity, which no field takes).
TEST(StripLimits, LeadingNumbers)
{
    struct {
        const char* text;
        float want;
    } cases[] = {{"865.5", 865.5f}, {" 12", 12.0f}, {"", 0.0f}, {"-", 0.0f}, {"1e39", 0.0f},
                 {"-1e39", 0.0f}, {"7777777777777777777777777777777777777777", 0.0f}, {"3e38", 3e38f},
                 {"inf", 0.0f}, {"nan", 0.0f}};
    // Compared exactly on purpose: rejected text must give 0 itself, not something near it. A
    // float ends near 3.4e38, so 3e38 is kept and 1e39 is refused; the words inf and nan, which
    // the C library would accept as numbers, are refused too.
    for (auto c : cases)
        EXPECT_EQ(srLeadingFloat(c.text), c.want) << c.text;
}

TEST(StripPrintFields, PrintingDoesNotChangeTheStripForGood)
{
    StripAppInfo a = design(100, 50);
    // Values other than zero, so that a field cleared for the print and not put back can show in
    // the strip's length.
    a.srunv.f24[1] = 12.0f;
    a.srunv.f36[0] = 8.0f;
    srLayout(&a);
    const float before = srStripLength(&a);
    SrPrintFields kept;
    // Saving has to come before srPreparePrint, which overwrites the fields. srPrintNow uses the
    // same three calls in this order.
    srSavePrintFields(&a.srunv, &kept);
    srPreparePrint(&a.srunv);
    EXPECT_EQ(a.srunv.f24[1], 0.0f);
    EXPECT_EQ(a.srunv.n96, 32);
    srRestorePrintFields(&a.srunv, &kept);
    EXPECT_FLOAT_EQ(srStripLength(&a), before);
}

TEST(StripMachines, FamiliesRollListsAndTheR40Page)
{
    EXPECT_TRUE(srIsStripMachine("Rolljet R50WIDE"));
    EXPECT_TRUE(srIsStripMachine("Rolljet R40\x81\x5eR40WIDE"));
    EXPECT_TRUE(srIsStripMachine("Rolljet TQ-1"));
    // This name shares both "Rolljet" and "WIDE" with accepted ones, so neither word alone may
    // decide.
    EXPECT_FALSE(srIsStripMachine("Rolljet R30\x81\x5eR30WIDE"));
    EXPECT_FALSE(srIsStripMachine("CUPS-PDF (Printer Driver)"));
    const SrRoll* r;
    // The count must be right before r is read: r has no value until srRollList sets it.
    ASSERT_EQ(srRollList("Rolljet TQ-1", &r), 5);
    EXPECT_EQ(r[0].width, 896);
    ASSERT_EQ(srRollList("Rolljet R50WIDE", &r), 4);
    EXPECT_EQ(r[0].width, 865);
    EXPECT_EQ(r[3].width, 375);
    // The page follows the model, not the name: a renamed second R40 still takes the R40 page.
    MachineRecord m = {};
    strcpy(m.szModule, "C:\\K\\Printer\\RJR50.dll");
    strcpy(m.szName, "Rolljet R50 copy");
    m.nModel = 1;
    EXPECT_EQ(srIsR40(&m), 1);
    m.nModel = 0;
    EXPECT_EQ(srIsR40(&m), 0);
    char path[600];
    ASSERT_TRUE(srMachineRgsPath(&m, path, sizeof path));
    // The settings file lies beside the machine's module and is named after the machine, with an
    // underscore in front.
    EXPECT_STREQ(path, "C:\\K\\Printer\\_Rolljet R50 copy.rgs");
}

TEST(StripSettings, RollWidthLimitsAndRoundTrip)
{
    std::wstring dir = kvTempDir();
    StripAppInfo a = design(100, 50);
    // The settings path is built from this folder and szExeBase, so the test reads and writes
    // StripRunner.rgs in the temporary folder.
    lstrcpynA(a.szModuleDir, kvNarrow(dir).c_str(), sizeof a.szModuleDir);
    strcpy(a.szExeBase, "StripRunner");
    struct {
        const char* paperw;
        float want;
    } cases[] = {{"5000", 865.0f}, {"10", 865.0f}, {"2999.99", 2999.99f}, {"680.00", 680.0f}, {"x", 865.0f}};
    // 5000 and 10 are outside the accepted widths and "x" is no number; in these cases the 865 set
    // by design() has to stay.
    for (auto c : cases) {
        kvWriteFile(dir + L"\\StripRunner.rgs", std::string("[\\APP]\r\nMCNNAME=Rolljet TQ-1\r\nPAPERW=") + c.paperw +
                                                    "\r\nSHOWCOST=2\r\n");
        // A fresh copy for each case, or the width read in one would become the fallback of the
        // next.
        StripAppInfo b = a;
        srReadSettings(&b);
        EXPECT_FLOAT_EQ(b.srunv.fRollWidth, c.want) << c.paperw;
        EXPECT_STREQ(b.szMcnName, "Rolljet TQ-1");
        // The file says 2, but the field holds 1: a value other than 0 is stored as a plain flag.
        EXPECT_EQ(b.bShowCost, 1);
    }
    a.srunv.fRollWidth = 550.0f;
    strcpy(a.szMcnName, "Rolljet R50WIDE");
    ASSERT_TRUE(srWriteSettings(&a));
    std::string text = kvReadFile(dir + L"\\StripRunner.rgs");
    EXPECT_NE(text.find("PAPERW=550.00"), std::string::npos) << text;
    EXPECT_NE(text.find("MCNNAME=Rolljet R50WIDE"), std::string::npos);
    // Written from a, whose flag is still 0; the cases above read into copies.
    EXPECT_NE(text.find("SHOWCOST=0"), std::string::npos);
    // The file must be gone before the last read, which checks the defaults.
    DeleteFileW((dir + L"\\StripRunner.rgs").c_str());
    StripAppInfo c = design(100, 50);
    lstrcpynA(c.szModuleDir, a.szModuleDir, sizeof c.szModuleDir);
    strcpy(c.szExeBase, "StripRunner");
    srReadSettings(&c);  // no file: the defaults stay
    EXPECT_FLOAT_EQ(c.srunv.fRollWidth, 865.0f);
}

}  // namespace

namespace {

// The strip print on an R50 machine printing into a file, without the windows.
TEST(StripPrint, SevenCopiesInTwoPagesOfTheR50Stream)
{
    std::wstring dir = kvTempDir() + L"\\print";
    CreateDirectoryW(dir.c_str(), NULL);
    // The test works on a copy of the printer folder, since setting the port below saves into the
    // machine's settings.
    kvCopyTree(kvDistPath(L"printer"), dir);
    std::string folder = kvNarrow(dir), port = folder + "\\out.prn";
    HMCNDIR mcn = jdxPdevMcnOpenDir(folder.c_str(), 1);
    ASSERT_NE(mcn, nullptr);
    int index = -1;
    for (int i = 0; i < jdxPdevMcnGetNum(mcn); ++i)
        if (strcmp(jdxPdevMcnGetMcnInfo(mcn, i)->szName, "Rolljet R50WIDE") == 0)
            index = i;
    ASSERT_GE(index, 0);
    {
        MachineRecord m = *jdxPdevMcnGetMcnInfo(mcn, index);
        ASSERT_TRUE(jPdeviceLoadMachine(&m) || jPdeviceOpenMachine(&m));
        // GetModuleHandleW finds a library that is already loaded and does not load one, so the
        // machine has to be opened first.
        auto setPort = kvProc<int (*)(MachineRecord*, const char*, const char*)>(GetModuleHandleW(L"RJR50.dll"),
                                                                                "jPrintSetPort");
        ASSERT_TRUE(setPort && setPort(&m, "", port.c_str()) && jPdeviceSaveMachine(&m));
        jPdeviceCloseMachine(&m);
    }
    jPdevSetMcnFolder(folder.c_str());
    StripAppInfo a = design(100, 50);
    DrawGDBOpenInfo gi = {NULL, 0, 1000, 0, 4, 0, 1.0f, 1.0f};
    a.gdb = jDrawGDBOpen(&gi);
    // srLoadDocument is not called here, so the paper is set by hand to the same 100 by 50 that
    // design() put into x0 to y1, the area srPrintNow prints.
    ViewPaper* p = jdxGDB_GetPaper(a.gdb);
    p->x = p->y = 0;
    p->w = 100;
    p->h = 50;
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 10, 10, DPT_START);
    jVectAddPoint(v, 90, 10, DPT_LINE);
    jVectAddPoint(v, 90, 40, DPT_LINE);
    jVectAddPoint(v, 10, 40, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(a.gdb, v);
    jdxVectClose(v);
    jEditSetPaint(a.gdb, id, 0, 1);
    jEditSetColorRGB(a.gdb, id, RGB(0, 0, 0));
    a.hMcnDir = mcn;
    a.nMcn = index;
    a.srunv.nCopies = 7;
    a.srunv.nRows = 2;
    // The design must fit the roll: otherwise srPrintNow opens a message box and waits for an
    // answer, which would stop the test.
    a.srunv.fRollWidth = 375.0f;
    srLayout(&a);
    // szDocPath is empty, so srPrintNow leaves the job's name alone; if the print fails, the
    // library's last error shows in the message below.
    char error[256] = "";
    EXPECT_EQ(srPrintNow(&a, error, sizeof error), 1) << error;
    EXPECT_FLOAT_EQ(a.srunv.fRollWidth, 375.0f);
    std::string stream = kvReadFile(std::wstring(port.begin(), port.end()));
    ASSERT_GT(stream.size(), 100u);
    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(stream, cmds));
    int pages = 0;
    for (const RjCmd& c : cmds)
        pages += c.name == "M0";
    // At three copies across, seven copies take three rows, so with two rows a page the stream
    // should hold two M0 commands, one for a page.
    EXPECT_EQ(pages, 2) << rjOutline(cmds);
    jDrawGDBClose(a.gdb);
    jdxPdevMcnClose(mcn);
}

}  // namespace


namespace {

TEST(StripScroll, StepsByCode)
{
    struct Case {
        int code, min, max, page, pos, track, step;
    } cases[] = {
        {SB_LINEDOWN, 0, 1000, 39, 100, 0, 1},         // a page of 39: one line moves by 1
        {SB_LINEUP, 0, 1000, 400, 0, 0, -20},          // line steps are not limited
        {SB_PAGEDOWN, 0, 1000, 400, 550, 0, 50},       // never past max - page
        {SB_PAGEUP, 0, 1000, 400, 30, 0, -30},         // never before min
        {SB_THUMBTRACK, 0, 1000, 400, 100, 900, 500},  // the thumb, within the range
        {SB_THUMBPOSITION, -200, 1000, 400, 100, -500, -300},
        {SB_ENDSCROLL, 0, 1000, 400, 100, 0, 0},
    };
    // Thumb cases traced: 900 - 100 is 800, held to 1000 - 100 - 400 = 500; -500 - 100 is -600,
    // held to -200 - 100 = -300. SB_ENDSCROLL must give 0, as scrollHost takes that as nothing to
    // redraw.
    for (const Case& c : cases)
        EXPECT_EQ(srScrollStep(c.code, c.min, c.max, c.page, c.pos, c.track), c.step) << c.code;
}

}  // namespace
