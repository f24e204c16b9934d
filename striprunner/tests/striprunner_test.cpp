// StripRunner.exe as a user drives it: a document laid along the roll, its totals and overlay,
// a print on a Rolljet machine decoded back, the command line, a second start, and the no-gap
// boxes writing the machine's settings.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawtest.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jdrawpaper.h"
#include "jdrawpdev.h"
#include "jregs.h"
#include "kvtest.h"
#include "rjcolour.h"
#include "rjdecode.h"
#include "rjr50.h"
#include "srapp.h"
#include "srres.h"
#include "rollfolder.h"
#include "stripdesign.h"

namespace {

// A document of w x h mm holding a black rectangle 10 mm inside its edges.
bool writeDoc(const std::string& path, float w, float h)
{
    return stripDesignWrite(path, w, h);
}

struct ChildAcc {
    int id;
    std::vector<HWND>* v;
};

BOOL CALLBACK collectChild(HWND w, LPARAM lp)
{
    auto* a = reinterpret_cast<ChildAcc*>(lp);
    if (GetDlgCtrlID(w) == a->id)
        a->v->push_back(w);
    return TRUE;
}

// A control anywhere below the main window (the pages are dialogs inside the side panel).
HWND control(HWND main, int id, int nth = 0)
{
    std::vector<HWND> all;
    ChildAcc acc{id, &all};
    EnumChildWindows(main, collectChild, reinterpret_cast<LPARAM>(&acc));
    return nth < static_cast<int>(all.size()) ? all[static_cast<size_t>(nth)] : NULL;
}

// The control of id inside the dialog that holds marker (ids repeat across the pages).
HWND sibling(HWND marker, int id)
{
    return marker ? GetDlgItem(GetParent(marker), id) : NULL;
}

std::wstring text(HWND w)
{
    wchar_t buf[512] = L"";
    if (w)
        SendMessageW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// What typing into an edit box and leaving it sends.
void typeInto(HWND edit, const wchar_t* value)
{
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
    SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(edit));
}

void choose(HWND combo, int index)
{
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

bool waitFor(const std::function<bool()>& cond, DWORD ms = 10000)
{
    for (DWORD t = 0; t < ms; t += 50) {
        if (cond())
            return true;
        Sleep(50);
    }
    return cond();
}

// A message box of the process (class #32770 with the box's static text 0xFFFF).
HWND waitBox(DWORD pid, DWORD ms = 10000)
{
    HWND box = NULL;
    waitFor(
        [&] {
            box = kvFindTop(pid, "#32770", true);
            return box && GetDlgItem(box, 0xFFFF);
        },
        ms);
    return box && GetDlgItem(box, 0xFFFF) ? box : NULL;
}

// Print (command 102), the question answered Yes, and the stream the port received decoded.
void printDecoded(const KvProcess& p, HWND main, const std::string& port, std::vector<RjCmd>* cmds)
{
    PostMessageW(main, WM_COMMAND, 102, 0);
    HWND box = waitBox(p.pi.dwProcessId);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(text(GetDlgItem(box, 0xFFFF)).find(L"プリントを実行します"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    std::wstring wport(port.begin(), port.end());
    // Done once the progress window has come and gone and the stream no longer grows.
    size_t last = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            std::string s = kvReadFile(wport);
            size_t now = s == "<none>" ? 0 : s.size();
            bool still = now > 0 && now == last && !kvFindTop(p.pi.dwProcessId, "KvProgressWnd");
            last = now;
            return still;
        },
        60000))
        << "no finished stream; box: " << kvNarrow(text(GetDlgItem(waitBox(p.pi.dwProcessId, 100), 0xFFFF)));
    ASSERT_TRUE(rjDecode(kvReadFile(wport), *cmds));
}

struct StripRun : ::testing::Test {
    std::wstring dir, exe;
    std::string port;
    int dpiX = 0;
    void SetUp() override
    {
        // A layout of its own for each test: the settings one run leaves stay out of the next.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = kvProgramCopy(std::wstring(name.begin(), name.end()).c_str());
        exe = dir + L"\\StripRunner.exe";
        port = kvNarrow(dir) + "\\out.prn";
        // The Rolljet R50's stream goes into a file, as its set-up dialog leaves the port.
        ASSERT_TRUE(setR50Port(port));
    }
    // The port the layout's Rolljet R50WIDE prints to (a file, or a folder ending in "\\").
    bool setR50Port(const std::string& to)
    {
        std::string folder = kvNarrow(dir) + "\\printer";
        HMCNDIR mcn = jdxPdevMcnOpenDir(folder.c_str(), 1);
        if (!mcn)
            return false;
        bool set = false;
        for (int i = 0; i < jdxPdevMcnGetNum(mcn); ++i) {
            MachineRecord m = *jdxPdevMcnGetMcnInfo(mcn, i);
            if (strcmp(m.szName, "Rolljet R50WIDE") != 0)
                continue;
            dpiX = m.nDpiX;
            if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
                break;
            auto setPort = kvProc<int (*)(MachineRecord*, const char*, const char*)>(GetModuleHandleW(L"RJR50.dll"),
                                                                                    "jPrintSetPort");
            set = setPort && setPort(&m, "", to.c_str()) && jPdeviceSaveMachine(&m);
            jPdeviceCloseMachine(&m);
        }
        jdxPdevMcnClose(mcn);
        return set;
    }
    // A design of 100 x 50 mm in the layout's folder, started with it (portrait).
    HWND startWithDesign(KvProcess& p)
    {
        std::string doc = kvNarrow(dir) + "\\design.dgx";
        if (!writeDoc(doc, 100, 50))
            return NULL;
        return start(p, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\" -L0");
    }
    // A design of w x h mm that draw fills, saved as name and printed as one copy by the
    // program on the R50: the stream decoded.
    void printOneCopy(const char* name, float w, float h, const std::function<bool(HGDB)>& draw,
                      std::vector<RjCmd>* cmds, const std::function<bool(const std::string&)>& handOver = nullptr)
    {
        HGDB gdb = testOpenGdb(1);
        ASSERT_NE(gdb, nullptr);
        ViewPaper* paper = jdxGDB_GetPaper(gdb);
        paper->x = paper->ix = paper->y = paper->iy = 0;
        paper->w = paper->iw = w;
        paper->h = paper->ih = h;
        const bool drawn = draw(gdb);
        const std::string doc = kvNarrow(dir) + "\\" + name;
        const bool saved = drawn && jFileSave(gdb, 0x10, 0, doc.c_str(), -1) == 1 && (!handOver || handOver(doc));
        jDrawGDBClose(gdb);
        ASSERT_TRUE(saved);
        KvProcess p;
        HWND main = start(p, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\" -L0");
        ASSERT_NE(main, nullptr);
        typeInto(control(main, IDC_PRN_COPIES), L"1");
        ASSERT_NO_FATAL_FAILURE(printDecoded(p, main, port, cmds));
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(kvWaitExit(p), 0u);
    }
    // The design of w x h mm that draw fills, printed by this process's print device on the first
    // roll machine of a machine folder of its own (its module takes this process's colour engine).
    void printHere(float w, float h, const std::function<bool(HGDB)>& draw, std::vector<RjCmd>* cmds)
    {
        RollFolder rf;
        ASSERT_TRUE(rf.setUpAt(kvNarrow(dir) + "\\here"));
        DeleteFileA(rf.port.c_str());  // a port takes one job after another
        HGDB gdb = testOpenGdb(1);
        ASSERT_NE(gdb, nullptr);
        ASSERT_TRUE(draw(gdb));
        HPDEV dev = jPdevOpen();
        const float area[4] = {0, 0, w, h};
        jPdevSetArea(dev, area);
        jPdevInitTileArea(dev);
        jPdevSetObj(dev, -1, 0);
        jPdevSelectMcn(dev, rf.dir, rf.index);
        EXPECT_EQ(jPdevPrint(NULL, gdb, dev, 0, 0), 1) << jPdevGetLastError(dev);
        jPdevClose(dev);
        jDrawGDBClose(gdb);
        cmds->clear();
        ASSERT_TRUE(rjDecode(kvReadFile(std::wstring(rf.port.begin(), rf.port.end())), *cmds));
    }
    HWND start(KvProcess& p, const std::wstring& args)
    {
        if (!kvStart(p, exe, args, dir))
            return NULL;
        HWND main = kvWaitTop(p, "VT_STRIPRUNNER", 30000, true);
        if (main)
            waitFor([&] { return control(main, IDC_PRN_PAGES) && !text(control(main, IDC_PRN_PAGES)).empty(); });
        return main;
    }
};

// Dot runs of the raster lines: per band of consecutive lines holding dots, the runs across the
// band's middle line (gaps under 1 mm joined).
struct Band {
    int page;
    std::vector<std::pair<int, int>> runs;
    size_t lines;  // raster lines holding dots
};

std::vector<Band> bands(const std::vector<RjCmd>& cmds, int joinDots)
{
    std::vector<Band> out;
    int page = 0;
    std::vector<const RjCmd*> lines;
    auto flush = [&] {
        if (lines.empty())
            return;
        const RjCmd* mid = lines[lines.size() / 2];
        Band b{page, {}, lines.size()};
        int start = -1, last = -1000000;
        for (size_t x = 0; x < mid->dots.size() * 8; ++x) {
            if (!((mid->dots[x >> 3] >> (7 - (x & 7))) & 1))
                continue;
            int xi = static_cast<int>(x);
            if (xi - last > joinDots) {
                if (start >= 0)
                    b.runs.push_back({start, last});
                start = xi;
            }
            last = xi;
        }
        if (start >= 0)
            b.runs.push_back({start, last});
        out.push_back(b);
        lines.clear();
    };
    for (const RjCmd& c : cmds) {
        if (c.name == "M0") {
            flush();
            ++page;
        }
        if (c.name != "T")
            continue;
        bool any = std::any_of(c.dots.begin(), c.dots.end(), [](unsigned char v) { return v != 0; });
        if (any)
            lines.push_back(&c);
        else
            flush();
    }
    flush();
    return out;
}

// Rows of red pixels (the page-break colour) on the screen inside the window.
std::vector<int> redRows(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    std::vector<int> rows;
    const DWORD* px = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        int red = 0;
        for (int x = 0; x < width; ++x)
            if ((px[y * width + x] & 0xFFFFFF) == 0xFF0000)
                ++red;
        if (red > width / 4)
            rows.push_back(y);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return rows;
}

HWND viewOf(HWND main)
{
    HWND host = FindWindowExA(main, NULL, "VELLO_DOC_CTRL", NULL);
    return host ? FindWindowExA(host, NULL, "VELLO_PENWORK", NULL) : NULL;
}

TEST_F(StripRun, SevenCopiesThreeAcrossTwoRowsAPagePrintAsADecodedStream)
{
    KvProcess p;
    HWND main = startWithDesign(p);
    ASSERT_NE(main, nullptr);
    HWND copies = control(main, IDC_PRN_COPIES);
    ASSERT_NE(copies, nullptr);
    // Three copies on the 865 mm roll at the start: one row, one page.
    EXPECT_EQ(text(sibling(copies, IDC_PRN_PAGES)), L"1 枚");
    EXPECT_EQ(text(sibling(copies, IDC_PRN_DATAW)), L"100.00mm");
    choose(sibling(copies, IDC_PRN_ROLL), 3);  // 375mm(420mmロール)
    typeInto(copies, L"7");
    typeInto(sibling(copies, IDC_PRN_ROWS), L"2");
    ASSERT_TRUE(waitFor([&] { return text(sibling(copies, IDC_PRN_PAGES)) == L"2 枚"; })) << text(sibling(copies, IDC_PRN_PAGES));
    EXPECT_EQ(text(sibling(copies, IDC_PRN_TOTALW)), L"375.00mm");
    EXPECT_EQ(text(sibling(copies, IDC_PRN_TOTALL)), L"160.00mm");  // 3 rows of 50 and 2 spacings of 5
    EXPECT_EQ(text(copies), L"7");
    // Typed limits.
    typeInto(copies, L"0");
    EXPECT_EQ(text(copies), L"1");
    typeInto(copies, L"20000");
    EXPECT_EQ(text(copies), L"10000");
    typeInto(copies, L"7");

    // The overlay: one red page break across the strip.
    HWND view = viewOf(main);
    ASSERT_NE(view, nullptr);
    SetForegroundWindow(main);
    SendMessageW(main, WM_COMMAND, 103, 0);
    std::vector<int> red;
    waitFor([&] {
        RedrawWindow(view, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        Sleep(200);
        red = redRows(view);
        return !red.empty();
    }, 20000);
    EXPECT_EQ(red.size(), 1u) << "page breaks seen";

    std::vector<RjCmd> cmds;
    ASSERT_NO_FATAL_FAILURE(printDecoded(p, main, port, &cmds));
    int pages = static_cast<int>(std::count_if(cmds.begin(), cmds.end(), [](const RjCmd& c) { return c.name == "M0"; }));
    EXPECT_EQ(pages, 2);
    // The R50's resolution from its record, to put the copies' places in dots.
    ASSERT_GT(dpiX, 0);
    const double dpm = dpiX / 25.4;
    std::vector<Band> b = bands(cmds, static_cast<int>(dpm));
    ASSERT_EQ(b.size(), 3u) << "three rows of copies";
    int total = 0;
    for (const Band& band : b)
        total += static_cast<int>(band.runs.size());
    EXPECT_EQ(total, 7);
    EXPECT_EQ(b[0].page, 1);
    EXPECT_EQ(b[1].page, 1);
    EXPECT_EQ(b[2].page, 2);
    ASSERT_EQ(b[0].runs.size(), 3u);
    ASSERT_EQ(b[2].runs.size(), 1u);
    // Copy c of a row: 10 mm into its cell, cells 105 mm apart (100 mm design, 5 mm spacing).
    for (size_t c = 0; c < b[0].runs.size(); ++c) {
        double x = (10 + 105.0 * static_cast<double>(c)) * dpm;
        EXPECT_NEAR(b[0].runs[c].first, x, 0.06 * x + 8) << "copy " << c;
        EXPECT_NEAR(b[0].runs[c].second - b[0].runs[c].first, 80 * dpm, 8) << "copy " << c;
    }

    // Closing writes the settings file.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
    std::string rgs = kvReadFile(dir + L"\\StripRunner.rgs");
    EXPECT_NE(rgs.find("PAPERW=375.00"), std::string::npos) << rgs;
    EXPECT_NE(rgs.find("MCNNAME=Rolljet R50WIDE"), std::string::npos) << rgs;
}

TEST_F(StripRun, QuotedPathLandscapeAndASecondStartHandsItsDocumentOver)
{
    std::wstring folder = dir + L"\\a b";
    CreateDirectoryW(folder.c_str(), NULL);
    std::string doc = kvNarrow(folder) + "\\x.dgx", doc2 = kvNarrow(dir) + "\\second.dgx";
    ASSERT_TRUE(writeDoc(doc, 100, 50));
    ASSERT_TRUE(writeDoc(doc2, 120, 60));
    KvProcess p;
    HWND main = start(p, L"\"" + folder + L"\\x.dgx\" -L1");
    ASSERT_NE(main, nullptr);
    HWND copies = control(main, IDC_PRN_COPIES);
    EXPECT_EQ(text(sibling(copies, IDC_PRN_DATAW)), L"50.00mm") << "landscape: the sizes exchanged";

    KvProcess second;
    ASSERT_TRUE(kvStart(second, exe, L"\"" + std::wstring(doc2.begin(), doc2.end()) + L"\" -L0", dir));
    EXPECT_EQ(kvWaitExit(second, 20000), 0u) << "the second start ends at once";
    EXPECT_EQ(kvFindTop(second.pi.dwProcessId, "VT_STRIPRUNNER"), nullptr);
    // The running window took the handed-over document.
    EXPECT_TRUE(waitFor([&] { return text(sibling(copies, IDC_PRN_DATAW)) == L"120.00mm"; }))
        << kvNarrow(text(sibling(copies, IDC_PRN_DATAW)));
    EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first runs on";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

TEST_F(StripRun, AnOverLongPathIsRefusedWithAMessage)
{
    KvProcess p;
    std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L".dgx";
    ASSERT_TRUE(kvStart(p, exe, L"\"" + longPath + L"\" -L0", dir));
    HWND box = waitBox(p.pi.dwProcessId, 30000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(text(GetDlgItem(box, 0xFFFF)).find(L"長すぎる"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND main = kvWaitTop(p, "VT_STRIPRUNNER", 20000, true);
    ASSERT_NE(main, nullptr) << "the program opens empty";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

// The outline fonts of the installation's font list (ini\KVFRONT.ini names KvSans.fnx in the
// FONT folder): a text set in one prints its glyphs. The font's "A" is a filled square 16 mm
// wide at a character size of 20 mm, so the text's middle raster line holds one 16 mm run of
// dots per letter; a TrueType face's "A" would give two thin strokes.
TEST_F(StripRun, ATextInARegisteredOutlineFontPrintsInItsFace)
{
    CreateDirectoryW((dir + L"\\FONT").c_str(), NULL);
    ASSERT_TRUE(testWriteSquareFnx((dir + L"\\FONT\\KvSans.fnx").c_str()));
    std::vector<RjCmd> cmds;
    ASSERT_NO_FATAL_FAILURE(printOneCopy(
        "outline.dgx", 100, 50, [](HGDB gdb) { return testText(gdb, "AAAA", 10, 40, 20, 20, 0, "KvSans") >= 0; },
        &cmds));
    ASSERT_GT(dpiX, 0);
    const double dpm = dpiX / 25.4;
    std::vector<Band> b = bands(cmds, static_cast<int>(dpm));
    ASSERT_EQ(b.size(), 1u) << "one line of text";
    ASSERT_EQ(b[0].runs.size(), 4u) << "one run per letter";
    for (size_t i = 0; i < b[0].runs.size(); ++i) {
        EXPECT_NEAR(b[0].runs[i].second - b[0].runs[i].first, 16 * dpm, 1.5 * dpm) << "letter " << i;
        EXPECT_NEAR(b[0].runs[i].first, (10 + 20.0 * static_cast<double>(i)) * dpm, 0.06 * (10 + 20.0 * i) * dpm + 8)
            << "letter " << i;
    }
}

// A document whose texts use the Japanese and the western default faces prints them in those
// faces whichever interface language runs (the program runs this test in both): the face
// stored as Shift-JIS text ("ＭＳ ゴシック") prints as wide as the same face under its
// western name ("MS Gothic"), and in the proportion to the western default face ("Arial") that
// the faces' own letters give.
TEST_F(StripRun, TextsPrintInTheirFacesInBothLanguages)
{
    // Two gothic lines 20 mm high, the western one 10 mm: the shortest band is the western one.
    static const struct {
        const wchar_t* face;
        float size, top;
    } kLines[] = {{L"ＭＳ ゴシック", 20, 75}, {L"MS Gothic", 20, 50}, {L"Arial", 10, 20}};
    std::vector<RjCmd> cmds;
    ASSERT_NO_FATAL_FAILURE(printOneCopy(
        "faces.dgx", 100, 80,
        [](HGDB gdb) {
            for (const auto& l : kLines) {
                char face[64];
                WideCharToMultiByte(932, 0, l.face, -1, face, sizeof face, NULL, NULL);
                if (testText(gdb, "SALE50", 10, l.top, l.size, l.size, 0, face) < 0)
                    return false;
            }
            return true;
        },
        &cmds));
    ASSERT_GT(dpiX, 0);
    std::vector<Band> b = bands(cmds, static_cast<int>(dpiX / 25.4));
    ASSERT_EQ(b.size(), 3u) << "three lines of text";
    std::stable_sort(b.begin(), b.end(), [](const Band& x, const Band& y) { return x.lines < y.lines; });
    for (const Band& band : b)
        ASSERT_FALSE(band.runs.empty());
    auto ink = [](const Band& band) { return double(band.runs.back().second - band.runs.front().first + 1); };
    const double western = ink(b[0]), gothic = ink(b[1]), named = ink(b[2]);
    EXPECT_NEAR(gothic, named, 3) << "code page " << GetACP() << ": the stored face is the gothic face";
    const double want = testTextWidth(L"ＭＳ ゴシック", L"SALE50", 20, true) / testTextWidth(L"Arial", L"SALE50", 10, true);
    EXPECT_NEAR(gothic / western, want, 0.02 * want) << "code page " << GetACP();
}

// A document that does not load: a saved design cut in the middle.
bool writeDamagedDoc(const std::string& path)
{
    if (!writeDoc(path, 100, 50))
        return false;
    std::wstring w(path.begin(), path.end());
    std::string bytes = kvReadFile(w);
    return bytes.size() > 40 && kvWriteFile(w, bytes.substr(0, bytes.size() / 2));
}

// The share of dots inside a print's inked box, 2 mm of its edges left out.
double innerShare(const std::vector<RjCmd>& cmds, int dpi)
{
    for (const RjPrintedPage& pg : rjPrintedPages(cmds)) {
        int x0 = pg.width, y0 = pg.height, x1 = -1, y1 = -1;
        for (int y = 0; y < pg.height; ++y)
            for (int x = 0; x < pg.width; ++x)
                if (pg.dot(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        const int edge = 2 * dpi * 10 / 254;
        if (x1 - x0 <= 2 * edge || y1 - y0 <= 2 * edge)
            continue;
        long set = 0, all = 0;
        for (int y = y0 + edge; y < y1 - edge; ++y)
            for (int x = x0 + edge; x < x1 - edge; ++x, ++all)
                set += pg.dot(x, y);
        return static_cast<double>(set) / all;
    }
    return -1;
}

// KVFRONT hands its chosen colour profiles over with the document: the strip prints in their
// colours (as File > Print does), not in the built-in tables'; profiles gone since the
// hand-over are said before anything prints.
TEST_F(StripRun, TheStripPrintsWithTheProfilesThatCameWithTheDocument)
{
    const std::string srgb = "Z:\\usr\\share\\color\\icc\\sRGB.icc", profile = kvNarrow(dir) + "\\printer.icc";
    ASSERT_NE(GetFileAttributesA(srgb.c_str()), INVALID_FILE_ATTRIBUTES) << "sRGB.icc (icc-profiles-free)";
    ASSERT_TRUE(rjWriteCmykProfile(profile, RjInkModel{0.95, 0.92, 0.90, 0.97, 0.05}));
    auto patch = [](HGDB gdb) { return testRect(gdb, 0, 0, 40, 20, RGB(0, 255, 255)) > 0; };
    std::vector<RjCmd> cmds;
    ASSERT_NO_FATAL_FAILURE(printHere(40, 20, patch, &cmds));
    const double builtIn = innerShare(cmds, dpiX);
    ASSERT_EQ(jCol2SetupProfile(srgb.c_str(), profile.c_str(), 0), 1);
    ASSERT_NO_FATAL_FAILURE(printHere(40, 20, patch, &cmds));
    const double chosen = innerShare(cmds, dpiX);
    ASSERT_GT(fabs(chosen - builtIn), 0.05) << "the profile changes the patch's dots";

    // The hand-over as File > Strip print writes it, under the profiles chosen in this process.
    auto withProfiles = [](const std::string& doc) { return jCol2SaveProfileDGX(doc.c_str()) == 1; };
    cmds.clear();
    ASSERT_NO_FATAL_FAILURE(printOneCopy("chosen.dgx", 40, 20, patch, &cmds, withProfiles));
    EXPECT_NEAR(innerShare(cmds, dpiX), chosen, 0.02) << "built-in tables: " << builtIn;

    // A profile deleted after the hand-over was written.
    const std::string gone = kvNarrow(dir) + "\\gone.icc", doc = kvNarrow(dir) + "\\gone.dgx";
    ASSERT_TRUE(CopyFileA(profile.c_str(), gone.c_str(), FALSE));
    ASSERT_EQ(jCol2SetupProfile(srgb.c_str(), gone.c_str(), 0), 1);
    ASSERT_TRUE(writeDoc(doc, 40, 20));
    ASSERT_TRUE(withProfiles(doc));
    jCol2SetupProfile("", "", 0);
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    KvProcess p;
    HWND main = start(p, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\" -L0");
    ASSERT_NE(main, nullptr);
    HWND box = waitBox(p.pi.dwProcessId);
    ASSERT_NE(box, nullptr) << "no word of the profiles that could not be set up";
    const std::wstring said = text(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(said.find(L"カラープロファイルを設定できませんでした"), std::wstring::npos) << kvNarrow(said);
    EXPECT_NE(said.find(L"gone.icc"), std::wstring::npos) << kvNarrow(said);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

bool printEnabled(HWND main)
{
    HWND bar = FindWindowExW(main, NULL, TOOLBARCLASSNAMEW, NULL);
    return bar && SendMessageW(bar, TB_ISBUTTONENABLED, 102, 0) != 0;
}

// Started with a document it cannot read, the program says so, opens with nothing to print
// and refuses the print command with a message (no empty strip reaches the printer).
TEST_F(StripRun, AFirstStartWithADamagedDocumentSaysSoAndPrintsNothing)
{
    std::string doc = kvNarrow(dir) + "\\broken.dgx";
    ASSERT_TRUE(writeDamagedDoc(doc));
    KvProcess p;
    ASSERT_TRUE(kvStart(p, exe, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\" -L0", dir));
    HWND box = waitBox(p.pi.dwProcessId, 30000);
    ASSERT_NE(box, nullptr) << "no word of the document that did not load";
    EXPECT_NE(text(GetDlgItem(box, 0xFFFF)).find(L"ファイルを開けませんでした"), std::wstring::npos)
        << kvNarrow(text(GetDlgItem(box, 0xFFFF)));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND main = kvWaitTop(p, "VT_STRIPRUNNER", 20000, true);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitFor([&] { return !text(control(main, IDC_PRN_PAGES)).empty(); }));
    EXPECT_FALSE(printEnabled(main));
    PostMessageW(main, WM_COMMAND, 102, 0);
    box = waitBox(p.pi.dwProcessId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(GetDlgItem(box, 0xFFFF)).find(L"プリントを実行します"), std::wstring::npos) << "no print question";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    Sleep(500);
    EXPECT_EQ(kvReadFile(std::wstring(port.begin(), port.end())), "<none>") << "nothing went to the printer";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

// A second start naming a document that does not load is answered before the message shows
// (the second start, and KVFRONT waiting for it, go on at once); the running strip keeps its
// document.
TEST_F(StripRun, ADamagedDocumentHandedOverIsAnsweredAtOnce)
{
    KvProcess p;
    HWND main = startWithDesign(p);
    ASSERT_NE(main, nullptr);
    HWND copies = control(main, IDC_PRN_COPIES);
    std::string doc = kvNarrow(dir) + "\\broken.dgx";
    ASSERT_TRUE(writeDamagedDoc(doc));
    KvProcess second;
    ASSERT_TRUE(kvStart(second, exe, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\" -L1", dir));
    EXPECT_EQ(kvWaitExit(second, 15000), 0u) << "the second start waits for the message";
    HWND box = waitBox(p.pi.dwProcessId);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(text(GetDlgItem(box, 0xFFFF)).find(L"ファイルを開けませんでした"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(text(sibling(copies, IDC_PRN_DATAW)), L"100.00mm") << "the strip's document stays, portrait";
    EXPECT_TRUE(printEnabled(main));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

int machineIndex(HWND list, const wchar_t* prefix)
{
    int n = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t buf[128] = L"";
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        if (wcsncmp(buf, prefix, wcslen(prefix)) == 0)
            return i;
    }
    return -1;
}

std::string listing(const std::wstring& folder)
{
    std::string out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*.rgs").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    do {
        out += kvNarrow(fd.cFileName) + ";";
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

// The machine's settings as RJR50 reads them back.
bool readBack(const std::wstring& dir, const char* name, PrinterSettings* out)
{
    std::string folder = kvNarrow(dir) + "\\printer";
    HMCNDIR mcn = jdxPdevMcnOpenDir(folder.c_str(), 1);
    bool ok = false;
    for (int i = 0; mcn && i < jdxPdevMcnGetNum(mcn); ++i) {
        MachineRecord m = *jdxPdevMcnGetMcnInfo(mcn, i);
        if (strcmp(m.szName, name) != 0)
            continue;
        if (jPdeviceLoadMachine(&m) && m.pPrivate) {
            *out = *m.pPrivate;
            ok = true;
        }
        jPdeviceCloseMachine(&m);
    }
    if (mcn)
        jdxPdevMcnClose(mcn);
    return ok;
}

// Chooses the first machine whose name begins with prefix and shows its printer settings tab:
// the page shown (the dialog holding the visible no-gap box), NULL when none shows.
HWND showPrinterPage(HWND main, const wchar_t* prefix)
{
    HWND list = control(main, IDC_SIDE_PRINTER);
    int index = list ? machineIndex(list, prefix) : -1;
    if (index < 0)
        return NULL;
    choose(list, index);
    HWND side = GetParent(list);
    SendMessageW(GetDlgItem(side, IDC_SIDE_TAB), TCM_SETCURSEL, 1, 0);
    SendMessageW(side, WM_COMMAND, SR_CMD_SHOWPAGE, 0);
    for (int k = 0; k < 3; ++k) {
        HWND c = control(main, IDC_OPT_NOGAP, k);
        if (c && IsWindowVisible(c))
            return GetParent(c);
    }
    return NULL;
}

TEST_F(StripRun, TheNoGapBoxesWriteTheMachinesSettings)
{
    KvProcess p;
    HWND main = startWithDesign(p);
    ASSERT_NE(main, nullptr);
    HWND list = control(main, IDC_SIDE_PRINTER);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 2) << "R50 and R40 only: R30 and the Windows printers left out";

    // R50: printer settings tab, no gap on.
    HWND page50 = showPrinterPage(main, L"Rolljet R50");
    ASSERT_NE(page50, nullptr) << "the R50 page shows";
    HWND gap50 = GetDlgItem(page50, IDC_OPT_NOGAP);
    EXPECT_NE(GetDlgItem(page50, IDC_R50_CUT), nullptr) << "with its cut box";
    SendMessageW(gap50, BM_CLICK, 0, 0);
    PrinterSettings ps = {};
    ASSERT_TRUE(waitFor([&] { return readBack(dir, "Rolljet R50WIDE", &ps) && ps.noGap == 1; }));
    std::string rgs = kvReadFile(dir + L"\\printer\\_Rolljet R50WIDE.rgs");
    EXPECT_NE(rgs.find("NOGAP=1"), std::string::npos) << rgs;

    // R40: only the no-gap box; STYLE, CUT and EDGE go as 0. Its machine file is named with the
    // Shift-JIS full-width solidus, which RJR50 can write only under code page 932.
    if (GetACP() != 932) {
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(kvWaitExit(p), 0u);
        return;
    }
    HWND page40 = showPrinterPage(main, L"Rolljet R40");
    ASSERT_NE(page40, nullptr);
    HWND gap40 = GetDlgItem(page40, IDC_OPT_NOGAP);
    EXPECT_EQ(GetDlgItem(page40, IDC_R50_CUT), nullptr) << "the R40 page has no cut box";
    SendMessageW(gap40, BM_CLICK, 0, 0);
    char r40name[64];
    WideCharToMultiByte(932, 0, L"Rolljet R40／R40WIDE", -1, r40name, sizeof r40name, NULL, NULL);
    ASSERT_TRUE(waitFor([&] { return readBack(dir, r40name, &ps) && ps.noGap == 1; }))
        << listing(dir + L"\\printer");
    EXPECT_EQ(ps.style, 0);
    EXPECT_EQ(ps.cut, 0);
    EXPECT_EQ(ps.edge, 0);
    // The roll list of a non-TQ machine keeps 865.
    HWND roll = control(main, IDC_PRN_ROLL);
    wchar_t sel[64] = L"";
    SendMessageW(roll, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageW(roll, CB_GETCURSEL, 0, 0)), reinterpret_cast<LPARAM>(sel));
    EXPECT_EQ(std::wstring(sel).substr(0, 5), L"865mm");
    (void)IDC_COST_TEXT;
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

// The two print styles of the R50 page are one choice: the standard style chosen after the
// no-edge one is the only one checked, reaches the machine's settings and prints a standard
// page (no margin cut, the page fed out by 956 lines).
TEST_F(StripRun, AStandardPrintAfterANoEdgeChoicePrintsStandard)
{
    KvProcess p;
    HWND main = startWithDesign(p);
    ASSERT_NE(main, nullptr);
    HWND page = showPrinterPage(main, L"Rolljet R50");
    ASSERT_NE(page, nullptr);
    HWND standard = GetDlgItem(page, IDC_R50_STANDARD), noEdge = GetDlgItem(page, IDC_R50_MARGINCUT);
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(noEdge, nullptr);
    PrinterSettings ps = {};
    SendMessageW(noEdge, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(noEdge, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(standard, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_TRUE(waitFor([&] { return readBack(dir, "Rolljet R50WIDE", &ps) && ps.style == 1; }));
    SendMessageW(standard, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(standard, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(noEdge, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "one choice holds";
    ASSERT_TRUE(waitFor([&] { return readBack(dir, "Rolljet R50WIDE", &ps) && ps.style == 0; })) << ps.style;

    std::vector<RjCmd> cmds;
    ASSERT_NO_FATAL_FAILURE(printDecoded(p, main, port, &cmds));
    // A no-edge page ends in a margin cut (a feed of 0) and a feed of 720.
    std::vector<int> feeds;
    for (const RjCmd& c : cmds)
        if (c.name == "F0")
            feeds.push_back(c.a);
    EXPECT_EQ(feeds, std::vector<int>{956}) << "one standard page feed, no margin cut";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

// A print to a folder port (as the Output folder a new machine prints to) is a file the port
// names: it carries the document's name KVFRONT gave ("-N"; the copy it hands over has a
// temporary name, which the print took), or the file's own name from a caller that gives
// none, and the program tells the user which file it is (nothing said where it went).
TEST_F(StripRun, APrintToAFolderPortIsNamedAfterTheDocumentAndSaysWhere)
{
    const struct {
        const char* file;
        const wchar_t* args;
        const char* name;
    } cases[] = {
        {"PRN7B15.tmp.dgx", L" -L0 \"-Nshop sign\"", "shop sign"},
        {"poster.dgx", L" -L0", "poster"},
    };
    const std::string folder = kvNarrow(dir) + "\\strip out";  // made by the first print
    ASSERT_TRUE(setR50Port(folder + "\\"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string doc = kvNarrow(dir) + "\\" + c.file;
        ASSERT_TRUE(writeDoc(doc, 100, 50));
        KvProcess p;
        HWND main = start(p, L"\"" + std::wstring(doc.begin(), doc.end()) + L"\"" + c.args);
        ASSERT_NE(main, nullptr);
        typeInto(control(main, IDC_PRN_COPIES), L"1");
        PostMessageW(main, WM_COMMAND, 102, 0);
        HWND box = waitBox(p.pi.dwProcessId);
        ASSERT_NE(box, nullptr);
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        std::vector<std::string> made;
        ASSERT_TRUE(waitFor([&] { return (made = kvFileNames(folder, "*.prn")).size() == 1; }, 60000)) << "no print";
        const std::string& file = made[0];
        // "<document> <date> <time>.prn", as the printer station's prints are named.
        const std::string name = c.name;
        EXPECT_EQ(file.compare(0, name.size() + 1, name + " "), 0) << file;
        EXPECT_EQ(file.size(), name.size() + sizeof " 2026-12-24 195704.prn" - 1) << file;
        HWND told = NULL;
        ASSERT_TRUE(waitFor(
            [&] {
                told = waitBox(p.pi.dwProcessId, 100);
                return told && told != box && text(GetDlgItem(told, 0xFFFF)).find(L"出力しました") != std::wstring::npos;
            },
            60000))
            << "no word of where the print went";
        const std::wstring said = text(GetDlgItem(told, 0xFFFF));
        const std::string path = folder + "\\" + file;
        EXPECT_NE(said.find(L"「" + std::wstring(name.begin(), name.end()) + L"」"), std::wstring::npos) << kvNarrow(said);
        EXPECT_NE(said.find(std::wstring(path.begin(), path.end())), std::wstring::npos) << kvNarrow(said);
        std::vector<RjCmd> cmds;
        EXPECT_TRUE(rjDecode(kvReadFile(std::wstring(path.begin(), path.end())), cmds));
        EXPECT_FALSE(cmds.empty());
        PostMessageW(told, WM_COMMAND, IDOK, 0);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(kvWaitExit(p), 0u);
        DeleteFileA(path.c_str());
    }
}

}  // namespace

namespace {

TEST_F(StripRun, AFolderWithoutRolljetMachinesGivesAnEmptyPrinterList)
{
    // The programs and libraries alone, with an empty machine folder.
    std::wstring bare = kvTempDir() + L"\\bare";
    CreateDirectoryW(bare.c_str(), NULL);
    CreateDirectoryW((bare + L"\\Printer").c_str(), NULL);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((kvDistDir() + L"\\*").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileW((kvDistDir() + L"\\" + fd.cFileName).c_str(), (bare + L"\\" + fd.cFileName).c_str(), FALSE);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    dir = bare;
    exe = bare + L"\\StripRunner.exe";
    KvProcess p;
    HWND main = startWithDesign(p);
    ASSERT_NE(main, nullptr);
    HWND list = control(main, IDC_SIDE_PRINTER);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
    // The strip is still laid out on the default roll list.
    EXPECT_EQ(text(sibling(control(main, IDC_PRN_COPIES), IDC_PRN_TOTALW)), L"865.00mm");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p), 0u);
}

}  // namespace
