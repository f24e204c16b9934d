// The installed module, loaded by full path, and the device library's machine calls into it.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hueway.h"
#include "jbase.h"
#include "jdevice.h"
#include "jregs.h"
#include "kvtest.h"
#include "rjcolour.h"
#include "rjdecode.h"
#include "rjr50.h"

namespace {

// Converts to the ANSI code page. The length of -1 takes in the terminator, so buf can be returned
// as a C string. The call gives 0 on failure, for instance when the result needs more than the 520
// bytes of buf, and the caller then gets an empty string.
std::string narrowPath(const std::wstring& w)
{
    char buf[MAX_PATH * 2];
    return WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL) ? buf : "";
}

// One load of the module serves the whole suite: the static handle is filled before the first test
// and freed after the last. Function pointers taken from it must not outlive the suite.
class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The flags make the loader look for the module's own dependencies in the folder of the
        // DLL as well as in the default places. The DLL-folder flag requires a full path, which is
        // why kvDistPath builds one.
        module = LoadLibraryExW(kvDistPath(L"printer\\RJR50.dll").c_str(), NULL,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    }
    static void TearDownTestSuite()
    {
        if (module)
            FreeLibrary(module);
        module = NULL;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests use module without
    // checking it again.
    void SetUp() override { ASSERT_NE(module, nullptr) << "RJR50.dll did not load from the machine folder"; }
    static HMODULE module;
};
HMODULE ModuleTest::module;

// The enumeration callback takes a record and no context pointer, so keep has to collect into a
// global. It appends copies, so each test clears the list before enumerating; otherwise indexes
// and counts would include an earlier test's records.
std::vector<MachineRecord> g_records;
void keep(MachineRecord* m)
{
    g_records.push_back(*m);
}

}  // namespace

TEST_F(ModuleTest, ExportsUnderTheirNames)
{
    // GetProcAddress compares names exactly, case included, so an export with a decorated name
    // would fail here.
    const char* names[] = {"jPrintEnumMachine", "jPrintOpenMachine", "jPrintCloseMachine", "jPrintSaveMachine",
                           "jPrintLoadMachine", "jPrintGetPort", "jPrintSetPort", "jPrintGetCpfPath", "jPrintGetCpf",
                           "jPrintSetCpf", "jPrintGetMcnClassName", "jPrintSetupParam", "jPrintGetParam",
                           "jPrintSetupMachine", "jPrintSetup", "jPrintStartDoc", "jPrintStartPage", "jPrintDrawPage",
                           "jPrintEndPage", "jPrintEndDoc", "jPrintCmsSetup", "RgbToCmykFunc16", "RgbToCmykFunc16_80"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(GetProcAddress(module, name), nullptr);
    }
}

// Follows one machine through its life: enumerate, open, set parameters, save, close, then load
// into a second record and compare. The calls go through the device library, except for the
// enumeration and the final jPrintGetParam, which are taken from the module directly.
TEST_F(ModuleTest, DeviceLeadsMachineCallsToTheModule)
{
    auto enumerate = kvProc<int (*)(EnumMachineFn)>(module, "jPrintEnumMachine");
    ASSERT_NE(enumerate, nullptr);
    g_records.clear();
    ASSERT_EQ(enumerate(keep), 3);
    // A copy, so that opening and changing m leaves g_records[0] as enumerated for the second half
    // of the test.
    MachineRecord m = g_records[0];
    EXPECT_EQ(std::string(m.szModule), narrowPath(kvDistPath(L"printer\\RJR50.dll")));
    // The name ends up in the name of the settings file, so the record loaded later must carry the
    // same one, and the clean-up at the end must match it.
    strcpy(m.szName, "Module test R50");

    ASSERT_NE(jPdeviceOpenMachine(&m), 0);
    // The private settings exist from open to close. Other tests write through pPrivate, which
    // they can do only after a successful open.
    ASSERT_NE(m.pPrivate, nullptr);
    RegsHandle r = jRegsOpen("");
    jRegsSetInt(r, "DPI_X", 600);
    jRegsSetInt(r, "ANGLE", 15);
    EXPECT_EQ(jPdeviceSetupParam(&m, r), 1);
    EXPECT_EQ(m.nDpiX, 600);
    jRegsClose(r);
    EXPECT_NE(jPdeviceSaveMachine(&m), 0);
    EXPECT_NE(jPdeviceCloseMachine(&m), 0);
    EXPECT_EQ(m.pPrivate, nullptr);

    // Loaded again through the device library: the settings file of the machine folder.
    MachineRecord again = g_records[0];
    // This record comes from the enumeration and not from m, so the 600 and 15 checked below are
    // not carried over by the copy.
    strcpy(again.szName, "Module test R50");
    ASSERT_NE(jPdeviceLoadMachine(&again), 0);
    ASSERT_NE(again.pPrivate, nullptr);
    EXPECT_EQ(again.nDpiX, 600);
    auto getParam = kvProc<int (*)(MachineRecord*, void*)>(module, "jPrintGetParam");
    RegsHandle out = jRegsOpen("");
    ASSERT_EQ(getParam(&again, out), 1);
    // Starts at a value other than 15, so a lookup that leaves the variable alone fails the check.
    int angle = 0;
    jRegsGetInt(out, "ANGLE", &angle);
    EXPECT_EQ(angle, 15);
    jRegsClose(out);
    jPdeviceCloseMachine(&again);
    // Removes the saved machine from the folder the module is loaded from, so it does not stay
    // behind for later runs.
    DeleteFileA((narrowPath(kvDistPath(L"printer")) + "\\_Module test R50.rgs").c_str());
}

// An address stored by one process means nothing to the one that reads it back. The record is
// written with a made-up non-null pointer, and the one read back must hold null while its name
// survives.
TEST_F(ModuleTest, ARecordReadBackNeverCarriesItsStoredPointer)
{
    MachineRecord m = {};
    strcpy(m.szName, "Stored");
    m.pPrivate = reinterpret_cast<PrinterSettings*>(0x12345678);
    RegsHandle r = jRegsOpen("");
    // Write and read share this handle and its current directory, so the read finds what the write
    // put there.
    jRegsOpenDirectory(r, "\\DEVICE\\MCNINFO");
    ASSERT_EQ(jPdeviceWriteMachineParam(&m, r), 1);
    MachineRecord back = {};
    ASSERT_EQ(jPdeviceReadMachineParam(&back, r), 1);
    EXPECT_STREQ(back.szName, "Stored");
    EXPECT_EQ(back.pPrivate, nullptr);
    jRegsClose(r);
}

// Open and load must report 0 when the DLL named in the record cannot be loaded, and closing a
// zeroed record that was never opened must also give 0.
TEST_F(ModuleTest, AMachineWithoutAModuleIsNotReady)
{
    MachineRecord m = {};
    strcpy(m.szModule, "C:\\no\\such\\module.dll");
    EXPECT_EQ(jPdeviceOpenMachine(&m), 0);
    EXPECT_EQ(jPdeviceLoadMachine(&m), 0);
    MachineRecord empty = {};
    EXPECT_EQ(jPdeviceCloseMachine(&empty), 0);
}

TEST_F(ModuleTest, AJobThroughTheColourEngine)
{
    // GetModuleHandleW finds a DLL that is already in the process and loads nothing. The skip
    // leaves the test before any machine is opened.
    HMODULE hw = GetModuleHandleW(L"Hueway.dll");
    if (!hw || !GetProcAddress(hw, "jHuewayCreateProfile") || !GetProcAddress(hw, "jColorCMYKtoGRAY"))
        GTEST_SKIP() << "the colour engine does not export the link and grey calls yet";
    g_records.clear();
    kvProc<int (*)(EnumMachineFn)>(module, "jPrintEnumMachine")(keep);
    MachineRecord m = g_records[1];
    ASSERT_NE(jPdeviceOpenMachine(&m), 0);
    std::string port = narrowPath(kvTempDir()) + "\\engine.prn";
    // Sends the output to a file. It must follow the open, which creates pPrivate, and come before
    // jPrintSetup and jPrintStartDoc.
    strcpy(m.pPrivate->szPort, port.c_str());
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ctx.extent[2] = ctx.extent[3] = 1000;
    // Black in dots 10 to 29 of rows 20 to 39, white elsewhere.
    ctx.pfnBand = [](void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float) {
        // The band buffer runs bottom up: its row 0 is y = b - 1. For a band with t = 0 and b = 58
        // the first row is y = 57 and the last y = 0. The right and bottom edges are exclusive.
        for (int y = b - 1, row = 0; row < b - t; --y, ++row)
            for (int x = l; x < r; ++x) {
                unsigned char v = (x >= 10 && x < 30 && y >= 20 && y < 40) ? 0 : 255;
                buf[row * (r - l) + (x - l)] = GdcPixel{{v, v, v, 0}, {0, 0, 0}, GDC_RGB};
            }
        return 1;
    };
    PrintJob job = {};
    strcpy(job.szDocName, "engine");
    // The job holds plain pointers to ctx and m, so both must live until jPrintEndDoc has
    // returned.
    job.pContext = &ctx;
    job.pMachine = &m;
    ASSERT_EQ(kvProc<int (*)(PrintJob*)>(module, "jPrintSetup")(&job), 1);
    ASSERT_EQ(kvProc<int (*)(PrintJob*)>(module, "jPrintStartDoc")(&job), 1);
    auto page = kvProc<int (*)(PrintJob*, float, float, float, float)>(module, "jPrintStartPage");
    auto draw = kvProc<int (*)(PrintJob*, float, float, float, float)>(module, "jPrintDrawPage");
    ASSERT_EQ(page(&job, 0, 0, 5, 5), 1);
    EXPECT_EQ(draw(&job, 0, 0, 5, 5), 1);  // blank paper from the device library
    kvProc<int (*)(PrintJob*, int)>(module, "jPrintEndPage")(&job, 0);
    EXPECT_EQ(kvProc<int (*)(PrintJob*)>(module, "jPrintEndDoc")(&job), 1);
    jPdeviceCloseMachine(&m);
    std::string bytes;
    HANDLE f = CreateFileA(port.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    char buf[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with a count of 0, so the loop needs both
    // conditions.
    while (ReadFile(f, buf, sizeof buf, &got, NULL) && got)
        bytes.append(buf, got);
    CloseHandle(f);
    std::vector<RjCmd> cmds;
    ASSERT_TRUE(rjDecode(bytes, cmds));
    // Through the real separation, link and grey: black prints every dot, white none.
    int row = 0;
    for (const RjCmd& c : cmds) {
        if (c.name != "T")
            continue;
        // The stream starts with the bottom line of the page: the first T command is y = 57, the
        // 58th is y = 0.
        int y = 58 - 1 - row++;
        SCOPED_TRACE(y);
        if (y < 20 || y >= 40) {
            EXPECT_TRUE(c.dots.empty());
            continue;
        }
        // 58 dots need 7.25 bytes, rounded up to 8.
        ASSERT_EQ(c.dots.size(), 8u);
        // The leftmost dot is the highest bit of its byte. For x = 10 that is byte 1, shift 7 - 2
        // = 5.
        for (int x = 0; x < 58; ++x)
            EXPECT_EQ((c.dots[x >> 3] >> (7 - (x & 7))) & 1, (x >= 10 && x < 30) ? 1 : 0) << x;
    }
    // Without this count a stream with no raster lines would pass, since the loop would check
    // nothing.
    EXPECT_EQ(row, 58);
}

TEST_F(ModuleTest, EveryModelHasItsShippedProfiles)
{
    auto getCpfPath = kvProc<int (*)(uintptr_t, char*)>(module, "jPrintGetCpfPath");
    for (int model = 0; model < 3; ++model) {
        SCOPED_TRACE(model);
        char path[260];
        ASSERT_EQ(getCpfPath(model, path), 1);
        ColorProfile list[50];
        ASSERT_EQ(jColorLoadProfiles(path, list, 50), 2);
        EXPECT_STREQ(list[0].szName, "Standard (297x299)");
        EXPECT_EQ(list[0].bBuiltIn, 1);
        // Mode 254 marks a CMYK profile, whose link takes four inputs.
        EXPECT_EQ(list[1].nColorMode, 254);
        // The CMYK road's transform: a four-input link from the named callback.
        LinkProfile* link = kvProc<LinkProfile* (*)(const ColorProfile*)>(module, "jPrintCmsSetup")(&list[1]);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(jColorCmsRelease(link), 1);
    }
}

// Checks the grid node by node. Each axis has 17 nodes, each node holds four 16-bit inks in the
// order C, M, Y, K, and full ink is 4080, that is 255 x 16.
TEST_F(ModuleTest, TheTransformGridComesFromTheSeparationCallback)
{
    ColorProfile p;
    jColorProfileInit(&p);
    LinkProfile* rgb = jColorCmsSetupEx(&p, kvProc<SepFunc>(module, "RgbToCmykFunc16"));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->nInputs, 3);
    EXPECT_EQ(rgb->nGrid, 17);
    const uint16_t* black = rgb->pGrid;  // node (0, 0, 0)
    EXPECT_EQ(black[0], 0);
    EXPECT_EQ(black[3], 4080);
    // The last of the 4913 nodes, (16, 16, 16), starts at element 4 x 4912 = 19648.
    const uint16_t* white = rgb->pGrid + 4 * (17 * 17 * 17 - 1);
    EXPECT_EQ(white[0] | white[1] | white[2] | white[3], 0);
    // Three inputs go in and four inks come back in the same array, hence four elements.
    int v[4] = {0, 0, 0, 0};
    jHuewayCOLtoCMYK16(rgb, v);
    EXPECT_EQ(v[3], 4080);
    jColorCmsRelease(rgb);

    p.nColorMode = 254;
    LinkProfile* cmyk = jColorCmsSetupEx(&p, kvProc<SepFunc>(module, "RgbToCmykFunc16"));
    ASSERT_NE(cmyk, nullptr);
    EXPECT_EQ(cmyk->nInputs, 4);
    // C, M, Y, K reach the callback as the complements of C, M, Y with K: paper stays paper,
    // full K stays full K, and a full C, M, Y moves into K.
    const uint16_t* paper = cmyk->pGrid;
    EXPECT_EQ(paper[0] | paper[1] | paper[2] | paper[3], 0);
    // K is the last input and so the fastest axis: its node 16 lies 16 nodes, or 64 values, from
    // the start.
    const uint16_t* k = cmyk->pGrid + 4 * 16;  // (0, 0, 0, 255)
    EXPECT_EQ(k[3], 4080);
    // The index builds up as 16, 288, 4912 and, with K at 0, 4912 x 17 = 83504.
    const uint16_t* cmy = cmyk->pGrid + 4 * (((16 * 17 + 16) * 17 + 16) * 17);  // (255, 255, 255, 0)
    EXPECT_EQ(cmy[0] | cmy[1] | cmy[2], 0);
    EXPECT_EQ(cmy[3], 4080);
    jColorCmsRelease(cmyk);
    EXPECT_EQ(jColorCmsRelease(NULL), 0);
    EXPECT_EQ(jColorCmsSetupEx(&p, NULL), nullptr);
}

// ---- the paper profile's colour table and calibration --------------------------------------

namespace {

std::string tempFile(const char* name)
{
    return narrowPath(kvTempDir()) + "\\" + name;
}

// Finds a node from one index per input, the first input varying slowest. For {0, 16, 16} the
// index goes 0, 16, 288, so the result points 1152 values into the grid. The pointer is good until
// the link is released.
const uint16_t* gridPoint(const LinkProfile* l, const int* n)
{
    size_t at = 0;
    for (int i = 0; i < l->nInputs; ++i)
        at = at * 17 + static_cast<size_t>(n[i]);
    return l->pGrid + 4 * at;
}

// The share of dots of a page of w x h dots in one RGB colour, printed through the module on
// machine m (its current paper profile), read back from the stream.
double printShare(HMODULE module, MachineRecord* m, unsigned char r, unsigned char g, unsigned char b, int w, int h)
{
    // Static because a lambda that converts to a plain function pointer cannot capture, but may
    // use static variables. Each call overwrites the colour before printing.
    static unsigned char colour[3];
    colour[0] = r, colour[1] = g, colour[2] = b;
    std::string port = narrowPath(kvTempDir()) + "\\share.prn";
    // Two calls share one file name; deleting it first keeps a failed job from being measured on
    // the previous job's output.
    DeleteFileA(port.c_str());
    strcpy(m->pPrivate->szPort, port.c_str());
    GdcContext ctx = {};
    ctx.nSize = sizeof ctx;
    ctx.extent[2] = w - 1;
    ctx.extent[3] = h - 1;
    ctx.pfnBand = [](void*, GdcPixel* buf, int l, int t, int r, int b, int, float, float) {
        for (int i = 0; i < (r - l) * (b - t); ++i)
            buf[i] = GdcPixel{{colour[0], colour[1], colour[2], 0}, {0, 0, 0}, GDC_RGB};
        return 1;
    };
    m->bDirectUnit = 1;  // page units are dots
    m->nDpiX = m->nDpiY = 1;
    PrintJob job = {};
    strcpy(job.szDocName, "share");
    job.pContext = &ctx;
    job.pMachine = m;
    auto rect = kvProc<int (*)(PrintJob*, float, float, float, float)>;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    m->pPrivate->dpiX = m->pPrivate->dpiY = 1;
    // No share can be -1, so the callers' comparisons fail when the job does not start.
    if (kvProc<int (*)(PrintJob*)>(module, "jPrintSetup")(&job) != 1 || kvProc<int (*)(PrintJob*)>(module, "jPrintStartDoc")(&job) != 1)
        return -1;
    EXPECT_EQ(rect(module, "jPrintStartPage")(&job, 0, 0, fw, fh), 1);
    EXPECT_EQ(rect(module, "jPrintDrawPage")(&job, 0, 0, fw, fh), 1);
    kvProc<int (*)(PrintJob*, int)>(module, "jPrintEndPage")(&job, 0);
    kvProc<int (*)(PrintJob*)>(module, "jPrintEndDoc")(&job);
    std::string bytes = kvReadFile(std::wstring(port.begin(), port.end()));
    std::vector<RjCmd> cmds;
    EXPECT_TRUE(rjDecode(bytes, cmds));
    const auto rows = rjDotRows(cmds, w);
    // The share is taken over the lines actually decoded, not over h; with no lines it is 0.
    return rjDotShare(rows, 0, 0, w, static_cast<int>(rows.size()));
}

}  // namespace

TEST_F(ModuleTest, ThePaperCalibrationMapsEachInkOfTheTransform)
{
    const std::string calib = tempFile("half-cyan.clb");
    const int top[4] = {128, 255, 255, 64};  // cyan halved, black to a quarter
    ASSERT_TRUE(rjWriteCalibration(calib, top));
    SepFunc sep = kvProc<SepFunc>(module, "RgbToCmykFunc16");
    for (int mode : {255, 254}) {
        SCOPED_TRACE(mode);
        ColorProfile p;
        jColorProfileInit(&p);
        p.nColorMode = mode;
        // Built before the calibration is named in p, so the two links differ in nothing else.
        LinkProfile* plain = jColorCmsSetupEx(&p, sep);
        jStrCopyBounded(p.szFile2, sizeof p.szFile2, calib.c_str());
        LinkProfile* cal = jColorCmsSetupEx(&p, sep);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(cal, nullptr);
        const int points = mode == 254 ? 17 * 17 * 17 * 17 : 17 * 17 * 17;
        int wrong = 0;
        for (int i = 0; i < points; ++i) {
            const uint16_t* a = plain->pGrid + 4 * i;
            const uint16_t* b = cal->pGrid + 4 * i;
            // Inks past 4080 (the separation's boost) are calibrated as 4080. A straight curve
            // to 128 (or 64) of 255 in Value16, rounded; a straight curve to 255 keeps the ink.
            int in[4];
            for (int k = 0; k < 4; ++k)
                in[k] = a[k] > 4080 ? 4080 : a[k];
            // Full ink of 4080 becomes 4080 x 128 / 255 = 2048 for cyan and 1024 for black. Misses
            // are counted instead of reported singly, as mode 254 has 83521 nodes.
            wrong += b[0] != static_cast<int>(floor(in[0] * 128.0 / 255 + 0.5)) || b[1] != in[1] || b[2] != in[2] ||
                     b[3] != static_cast<int>(floor(in[3] * 64.0 / 255 + 0.5));
        }
        EXPECT_EQ(wrong, 0);
        jColorCmsRelease(plain);
        jColorCmsRelease(cal);
    }
}

TEST_F(ModuleTest, ACalibrationThatHalvesCyanPrintsHalfTheCyanDots)
{
    g_records.clear();
    kvProc<int (*)(EnumMachineFn)>(module, "jPrintEnumMachine")(keep);
    MachineRecord m = g_records[0];
    ASSERT_NE(jPdeviceOpenMachine(&m), 0);
    const double plain = printShare(module, &m, 0, 255, 255, 480, 480);
    const std::string calib = tempFile("cyan-half.clb");
    const int top[4] = {128, 255, 255, 255};
    ASSERT_TRUE(rjWriteCalibration(calib, top));
    // The open machine's current paper profile is changed in place; the next printShare picks it
    // up because it runs jPrintSetup anew.
    jStrCopyBounded(m.pPrivate->cpf.szFile2, sizeof m.pPrivate->cpf.szFile2, calib.c_str());
    const double halved = printShare(module, &m, 0, 255, 255, 480, 480);
    jPdeviceCloseMachine(&m);
    // Guards the division below and also catches the -1 of a job that did not start.
    ASSERT_GT(plain, 0.2);
    // Half the cyan ink: about half the dots (the ink amount is the grey of the colour).
    EXPECT_NEAR(halved / plain, 0.5, 0.05) << plain << " " << halved;
    // And exactly the screen's share of the calibrated ink's grey.
    const int g = jColorCMYKtoGRAY(2048 / 16, 0, 0, 0) * 16;
    // Halved cyan is 2048 of 4080, or 128 as a byte; the grey of that byte times 16 is back on the
    // 0-4080 scale that rjScreenShare expects. The 480 dots of each side hold 40 whole cells of
    // 12.
    EXPECT_NEAR(halved, rjScreenShare(g, 12), 0.01);
}

TEST_F(ModuleTest, ThePaperColourTableCorrectsTheInks)
{
    // A correction made with the colour engine: cyan and magenta swap places.
    CmykProfile* swap = jPFCmykCreateProfile();
    ASSERT_NE(swap, nullptr);
    for (int c = 0; c < 33; ++c)
        for (int mg = 0; mg < 33; ++mg)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    // Each node packs its inks one per byte, cyan highest. The shifts bind before
                    // the masks, so 0xFF004020 becomes 0x00FF4020: the top two bytes change
                    // places, the low two stay.
                    uint32_t v = swap->grid[c][mg][y][k];
                    swap->grid[c][mg][y][k] = (v & 0x0000FFFFu) | (v >> 8 & 0x00FF0000u) | (v << 8 & 0xFF000000u);
                }
    const std::string table = tempFile("swap-cm.icc");
    ASSERT_EQ(jPFCmykSaveProfile(swap, table.c_str()), 1);
    // The link setup reads the table from the saved file, so the profile in memory can go first.
    jPFCmykReleaseProfile(swap);
    ColorProfile p;
    jColorProfileInit(&p);
    SepFunc sep = kvProc<SepFunc>(module, "RgbToCmykFunc16");
    LinkProfile* plain = jColorCmsSetupEx(&p, sep);
    jStrCopyBounded(p.szFile1, sizeof p.szFile1, table.c_str());
    LinkProfile* corrected = jColorCmsSetupEx(&p, sep);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(corrected, nullptr);
    int wrong = 0;
    for (int i = 0; i < 17 * 17 * 17; ++i) {
        // The comparison below crosses a[0] and a[1] because of the swap. A byte step is 16, so
        // 1000 comes back as 992 or 1008, 8 away at most. Black is capped at 4080, the most a byte
        // can carry.
        const uint16_t* a = plain->pGrid + 4 * i;
        const uint16_t* b = corrected->pGrid + 4 * i;
        // Inks through a byte and back (the table's inputs): within half a step of 16.
        wrong += abs(b[0] - a[1]) > 8 || abs(b[1] - a[0]) > 8 || abs(b[2] - a[2]) > 8 || abs(b[3] - (a[3] > 4080 ? 4080 : a[3])) > 8;
    }
    EXPECT_EQ(wrong, 0);
    // Red 0 with green and blue full is pure cyan, which the swapped table must turn into full
    // magenta.
    const int cyan[3] = {0, 16, 16};
    EXPECT_EQ(gridPoint(corrected, cyan)[0], 0);
    EXPECT_EQ(gridPoint(corrected, cyan)[1], 4080);
    jColorCmsRelease(plain);
    jColorCmsRelease(corrected);
}

TEST_F(ModuleTest, APaperFileThatCannotBeReadRefusesTheTransform)
{
    const std::string junk = tempFile("junk.clb");
    kvWriteFile(std::wstring(junk.begin(), junk.end()), "not a calibration\n");
    // Each case spoils one of the two files and gives the error code and the path that
    // jColorCmsGetError must then report.
    struct Case {
        const char* what;
        std::string table, calib;
        int error;
        std::string file;
    } cases[] = {
        {"a missing colour table", tempFile("none.icc"), "", CMS_ERROR_TABLE, tempFile("none.icc")},
        {"a calibration that is none", "", junk, CMS_ERROR_CALIBRATION, junk},
        {"a missing calibration", "", tempFile("none.clb"), CMS_ERROR_CALIBRATION, tempFile("none.clb")},
    };
    SepFunc sep = kvProc<SepFunc>(module, "RgbToCmykFunc16");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorProfile p;
        jColorProfileInit(&p);
        jStrCopyBounded(p.szFile1, sizeof p.szFile1, c.table.c_str());
        jStrCopyBounded(p.szFile2, sizeof p.szFile2, c.calib.c_str());
        EXPECT_EQ(jColorCmsSetupEx(&p, sep), nullptr);
        char file[260];
        // Read straight after the failing call, because a later successful setup resets the error,
        // as the end of this test checks.
        EXPECT_EQ(jColorCmsGetError(file), c.error);
        EXPECT_EQ(std::string(file), c.file);
    }
    ColorProfile ok;
    jColorProfileInit(&ok);
    LinkProfile* link = jColorCmsSetupEx(&ok, sep);
    EXPECT_NE(link, nullptr);
    // A null buffer is accepted when just the code is wanted.
    EXPECT_EQ(jColorCmsGetError(NULL), CMS_ERROR_NONE);
    jColorCmsRelease(link);
}
