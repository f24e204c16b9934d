// The Windows-printer index print: its grid on the printer's paper, fitting all files onto one
// page, the page range, the dialog without a printer, and a whole print of documents to the CUPS
// PDF printer, whose PDF gdiindex-pdf-check.sh looks at cell by cell.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "gdiindex.h"
#include "jbase.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "printdlgids.h"

namespace {

IndexPrintGdiParam a4()
{
    IndexPrintGdiParam p = {};
    gdiIdxParamDefaults(&p);
    p.fPaperW = 210.0f;
    p.fPaperH = 297.0f;
    p.fMarginL = p.fMarginT = p.fMarginR = p.fMarginB = 4.0f;
    return p;
}

// The paths here are plain ASCII.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string temp(const std::string& name) { return kvNarrow(kvTempDir()) + "\\" + name; }

HGDB openGdb()
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 1000;
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

// A document of a 100 x 100 mm paper holding one filled square over most of it.
std::string makeDoc(const std::string& name, DWORD rgb)
{
    HGDB gdb = openGdb();
    ViewPaper paper = *jViewGetPaper(gdb);
    paper.w = paper.h = 100.0f;
    paper.crPaper = RGB(255, 255, 255);
    jViewSetPaper(gdb, &paper);
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, paper.x + 8, paper.y + 8, DPT_START);
    jVectAddPoint(v, paper.x + 92, paper.y + 8, DPT_LINE);
    jVectAddPoint(v, paper.x + 92, paper.y + 92, DPT_LINE);
    jVectAddPoint(v, paper.x + 8, paper.y + 92, DPT_LINE);
    jVectSetLoop(v);
    const int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    if (id != -1) {
        jEditSetColorRGB(gdb, id, rgb);
        jEditSetPaint(gdb, id, 0, 1);
    }
    const std::string path = temp(name);
    jFileSave(gdb, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(gdb);
    return path;
}

// The printer record set to a printer by name, as the common print set-up would leave it (the
// default printer of the machine may be another one: other tests add printers of their own).
bool choosePrinter(WinPrinter* prn, const char* name)
{
    HANDLE h = NULL;
    if (!OpenPrinterA(const_cast<char*>(name), &h, NULL))
        return false;
    const LONG size = DocumentPropertiesA(NULL, h, const_cast<char*>(name), NULL, NULL, 0);
    HGLOBAL dmh = size > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size)) : NULL;
    DEVMODEA* dm = dmh ? static_cast<DEVMODEA*>(GlobalLock(dmh)) : NULL;
    const bool got = dm && DocumentPropertiesA(NULL, h, const_cast<char*>(name), dm, NULL, DM_OUT_BUFFER) == IDOK;
    ClosePrinter(h);
    HDC dc = got ? CreateDCA(NULL, name, NULL, dm) : NULL;
    if (dm)
        GlobalUnlock(dmh);
    if (!dc) {
        if (dmh)
            GlobalFree(dmh);
        return false;
    }
    static const int kCaps[8] = {LOGPIXELSX, LOGPIXELSY, PHYSICALOFFSETX, PHYSICALOFFSETY,
                                 PHYSICALWIDTH, PHYSICALHEIGHT, HORZRES, VERTRES};
    for (int i = 0; i < 8; ++i)
        prn->caps[i] = GetDeviceCaps(dc, kCaps[i]);
    prn->fPaperW = GetDeviceCaps(dc, PHYSICALWIDTH) * 25.4f / GetDeviceCaps(dc, LOGPIXELSX);
    prn->fPaperH = GetDeviceCaps(dc, PHYSICALHEIGHT) * 25.4f / GetDeviceCaps(dc, LOGPIXELSY);
    DeleteDC(dc);
    // DEVNAMES: offsets in characters to the driver, the device and the port.
    const char driver[] = "winspool";
    const size_t nameLen = strlen(name) + 1;
    HGLOBAL dnh = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof driver + nameLen + 1);
    DEVNAMES* dn = static_cast<DEVNAMES*>(GlobalLock(dnh));
    char* base = reinterpret_cast<char*>(dn);
    dn->wDriverOffset = sizeof(DEVNAMES);
    dn->wDeviceOffset = static_cast<WORD>(dn->wDriverOffset + sizeof driver);
    dn->wOutputOffset = static_cast<WORD>(dn->wDeviceOffset + nameLen);
    memcpy(base + dn->wDriverOffset, driver, sizeof driver);
    memcpy(base + dn->wDeviceOffset, name, nameLen);
    GlobalUnlock(dnh);
    jWinPrnSetDevMode(prn, dmh);
    jWinPrnSetDevNames(prn, dnh);
    snprintf(prn->szDriver, sizeof prn->szDriver, "%s", driver);
    snprintf(prn->szDevice, sizeof prn->szDevice, "%s", name);
    snprintf(prn->szPaper, sizeof prn->szPaper, "%s", "A4");
    return true;
}

// Twelve colours far apart, then greys and mixtures for longer lists.
DWORD colourOf(int i)
{
    static const DWORD kColours[12] = {RGB(255, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                                       RGB(255, 0, 255), RGB(0, 200, 200), RGB(0, 0, 0),     RGB(255, 128, 0),
                                       RGB(128, 0, 255), RGB(128, 64, 0),  RGB(0, 96, 96),   RGB(128, 128, 128)};
    return i < 12 ? kColours[i] : RGB((i * 53) % 256, (i * 97) % 256, (i * 151) % 256);
}

}  // namespace

// The grid of the printable part of the paper, as a table of papers and settings.
TEST(GdiIndexLayout, GridOfThePrintablePaper)
{
    struct Case {
        const char* what;
        float paperW, paperH, thumb, gap, name;
        int files;
        int cols, rows, cells, pages;
    } cases[] = {
        {"A4, 4 mm margins, first values", 210, 297, 40, 3, 3, 24, 4, 6, 24, 1},
        {"one file more gives a page more", 210, 297, 40, 3, 3, 25, 4, 6, 24, 2},
        {"no files: no page", 210, 297, 40, 3, 3, 0, 4, 6, 24, 0},
        {"landscape A4", 297, 210, 40, 3, 3, 45, 6, 4, 24, 2},
        {"no names: the rows close up", 210, 297, 40, 3, 0, 45, 4, 6, 24, 2},
        {"a thumbnail wider than the paper", 210, 297, 250, 3, 3, 5, 0, 0, 0, 0},
        {"no printer: a 0 x 0 paper", 0, 0, 40, 3, 3, 5, 0, 0, 0, 0},
        {"a thumbnail of 0 mm", 210, 297, 0, 0, 0, 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexPrintGdiParam p = a4();
        p.fPaperW = c.paperW;
        p.fPaperH = c.paperH;
        p.fThumbWidth = p.fThumbHeight = c.thumb;
        p.fGapX = p.fGapY = c.gap;
        p.fNameSize = c.name;
        GdiIdxGrid g;
        EXPECT_EQ(gdiIdxLayout(&p, c.files, &g), c.cells > 0 ? 1 : 0);
        EXPECT_EQ(g.nCols, c.cols);
        EXPECT_EQ(g.nRows, c.rows);
        EXPECT_EQ(g.nCells, c.cells);
        EXPECT_EQ(g.nPages, c.pages);
    }
}

TEST(GdiIndexLayout, FittingAHundredFilesOntoOneA4Page)
{
    IndexPrintGdiParam p = a4();
    float s = 0, gap = 0, name = 0;
    // The first try (8 columns, 13 rows, 316 mm) is too high; the second fits.
    ASSERT_EQ(gdiIdxFitAll(202.0f, 289.0f, 100, &s, &gap, &name), 1);
    EXPECT_NEAR(s, 20.187, 0.001);
    EXPECT_NEAR(gap, 1.514, 0.001);
    EXPECT_NEAR(name, 1.514, 0.001);
    p.fThumbWidth = p.fThumbHeight = s;
    p.fGapX = p.fGapY = gap;
    p.fNameSize = name;
    GdiIdxGrid g;
    ASSERT_EQ(gdiIdxLayout(&p, 100, &g), 1);
    EXPECT_EQ(g.nCols, 9);
    EXPECT_EQ(g.nPages, 1);
    // Nothing to fit, or no paper: the values stay.
    s = 7;
    EXPECT_EQ(gdiIdxFitAll(202.0f, 289.0f, 0, &s, &gap, &name), 0);
    EXPECT_EQ(gdiIdxFitAll(0.0f, 0.0f, 10, &s, &gap, &name), 0);
    EXPECT_EQ(s, 7);
}

TEST(GdiIndexLayout, ThePageRangeFollowsALayoutThatShrank)
{
    IndexPrintGdiParam p = a4();
    GdiIdxGrid g;
    ASSERT_EQ(gdiIdxLayout(&p, 100, &g), 1);  // 24 a page: 5 pages
    ASSERT_EQ(g.nPages, 5);
    int first = -1, last = -1;
    EXPECT_EQ(gdiIdxPrintRange(&p, &g, &first, &last), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    p.bRange = 1;
    p.nFrom = 3;
    p.nTo = 9;  // typed when there were more pages
    EXPECT_EQ(gdiIdxPrintRange(&p, &g, &first, &last), 1);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    p.nFrom = 4;
    p.nTo = 1;
    EXPECT_EQ(gdiIdxPrintRange(&p, &g, &first, &last), 0) << "a backwards range prints nothing";
    g.nPages = 0;
    p.bRange = 0;
    EXPECT_EQ(gdiIdxPrintRange(&p, &g, &first, &last), 0);
}

// A printer record that names no printer: nothing to lay out or print on, so OK and fitting
// are off and the printer field says so.
TEST(GdiIndexDialog, WithoutAPrinterOkAndFittingAreOffWhoeverOwnsIt)
{
    WinPrinter* none = jWinPrnCreate(GetModuleHandleA(NULL));
    ASSERT_NE(none, nullptr);
    none->hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));  // chosen, but no device
    gdiIdxRecord()->fPaperW = gdiIdxRecord()->fPaperH = 0.0f;
    HTLN list = jmtTLN_Open();
    jmtTLN_SetText(list, -1, makeDoc("np.dgx", RGB(255, 0, 0)).c_str());
    bool okEnabled = true, fitEnabled = true;
    std::wstring printer, pages;
    // The owner is the source browser, a window a library made: the dialog is still the program's.
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA("user32.dll"), NULL);
    ASSERT_NE(owner, nullptr);
    const int r = kvRunModal([&] { return jIndexPrintGdiDlg(owner, list, none); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_GIX_THUMB);
                                 ASSERT_NE(dlg, nullptr);
                                 okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != 0;
                                 fitEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_GIX_FITALL)) != 0;
                                 printer = kvItemText(dlg, IDC_GIX_PRINTER);
                                 pages = kvItemText(dlg, IDC_GIX_PAGES);
                                 // Enter does not end the dialog either.
                                 SendMessageW(dlg, WM_COMMAND, IDOK, 0);
                                 EXPECT_TRUE(IsWindowVisible(dlg));
                                 PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                             });
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(fitEnabled);
    EXPECT_EQ(printer, L"Windowsﾌﾟﾘﾝﾀがありません");
    EXPECT_EQ(pages, L"0");
    DestroyWindow(owner);
    jmtTLN_Close(list);
    jWinPrnFree(none);
}

// Documents each holding one large square of its own colour, printed through the dialog and the
// common print dialog to the default printer (the CUPS PDF printer KV_PDF): the dialog shows one
// page, and the cells the check script looks at are written beside the reference file.
// KV_INDEX_FILES sets the number of documents (12 unless told), for the timed run of 45.
TEST(GdiIndexPrint, DocumentsToThePdfPrinter)
{
    char job[128] = "", expected[MAX_PATH] = "", count[16] = "";
    if (!GetEnvironmentVariableA("KV_GDIIDX_JOB", job, sizeof job) ||
        !GetEnvironmentVariableA("KV_GDIIDX_EXPECTED", expected, sizeof expected))
        GTEST_SKIP() << "no job name for the PDF check";
    // No cells file from an earlier run may stand for this one: without a print the check skips.
    DeleteFileA(expected);
    DeleteFileA((std::string(expected) + ".start").c_str());
    const int n = GetEnvironmentVariableA("KV_INDEX_FILES", count, sizeof count) ? atoi(count) : 12;
    ASSERT_GT(n, 0);
    WinPrinter* prn = jWinPrnCreate(GetModuleHandleA(NULL));
    ASSERT_NE(prn, nullptr);
    if (!choosePrinter(prn, "KV_PDF")) {
        jWinPrnFree(prn);
        GTEST_SKIP() << "no printer KV_PDF";
    }
    jAppSetTitle(job);  // the document name of the print job, and so of the PDF
    HTLN list = jmtTLN_Open();
    for (int i = 0; i < n; ++i)
        jmtTLN_SetText(list, -1, makeDoc("cell" + std::to_string(i) + ".dgx", colourOf(i)).c_str());
    // Only a PDF newer than this stamp counts.
    kvWriteFile(wide(std::string(expected) + ".start"), "");
    std::wstring page, pagesShown;
    bool printDialogSeen = false;
    const DWORD t0 = GetTickCount();
    const int r = kvRunModal([&] { return jIndexPrintGdiDlg(NULL, list, prn); },
                             [&] {
                                 HWND dlg = kvWaitDialog(IDC_GIX_THUMB);
                                 ASSERT_NE(dlg, nullptr);
                                 page = kvItemText(dlg, IDC_GIX_PAGE);
                                 pagesShown = kvItemText(dlg, IDC_GIX_PAGES);
                                 kvClickOpen(dlg, IDOK);
                                 // The common print dialog (its printer list is 0x473): OK.
                                 HWND pd = kvWaitDialog(0x473, 20000);
                                 ASSERT_NE(pd, nullptr);
                                 printDialogSeen = true;
                                 kvClickOpen(pd, IDOK);
                             });
    const DWORD ms = GetTickCount() - t0;
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(printDialogSeen);
    const IndexPrintGdiParam* p = gdiIdxRecord();
    GdiIdxGrid g;
    ASSERT_EQ(gdiIdxLayout(p, n, &g), 1);
    EXPECT_EQ(page, L"1");
    EXPECT_EQ(pagesShown, std::to_wstring(g.nPages));
    printf("index print of %d documents to KV_PDF: %.1f s (%d pages of %d x %d)\n", n, ms / 1000.0, g.nPages, g.nCols,
           g.nRows);
    // Cells of the first page: the middle of each thumbnail in mm from the paper's top-left.
    std::string lines = "pages " + std::to_string(g.nPages) + "\n";
    for (int i = 0; i < n && i < g.nCells; ++i) {
        const int c = i % g.nCols, row = i / g.nCols;
        const float x = p->fMarginL + (p->fThumbWidth + p->fGapX) * c + p->fThumbWidth / 2;
        const float y = p->fMarginT + (p->fThumbHeight + p->fGapY + p->fNameSize) * row + p->fThumbHeight / 2;
        char line[96];
        const DWORD rgb = colourOf(i);
        snprintf(line, sizeof line, "%.2f %.2f %d %d %d\n", x, y, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
        lines += line;
    }
    kvWriteFile(wide(expected), lines);
    jmtTLN_Close(list);
    jWinPrnFree(prn);
}

// The one-sheet preview (Ctrl at OK): every file on one sheet of one pixel per millimetre, each
// in its colour, and it prints nothing.
TEST(GdiIndexDialog, TheOneSheetPreviewShowsEveryFileAtOnePixelPerMillimetre)
{
    IndexPrintGdiParam p = a4();
    p.fMarginL = p.fMarginT = p.fMarginR = p.fMarginB = 0.0f;
    HTLN list = jmtTLN_Open();
    for (int i = 0; i < 30; ++i)  // 4 x 6 on the paper, the rest below it
        jmtTLN_SetText(list, -1, makeDoc("pop" + std::to_string(i % 3) + ".dgx", colourOf(i % 3)).c_str());
    RECT client = {};
    DWORD first = 0, third = 0;
    const int r = kvRunModal([&] { return gdiIdxPreviewPopup(NULL, &p, list); },
                             [&] {
                                 HWND pop = NULL;
                                 kvWaitUntil([&] {
                                     pop = FindWindowW(NULL, L"インデックスプリントプレビュー");
                                     return pop && IsWindowVisible(pop);
                                 });
                                 ASSERT_NE(pop, nullptr);
                                 GetClientRect(pop, &client);
                                 // The middle of the first and the third thumbnail of the first row,
                                 // once the window has painted.
                                 RedrawWindow(pop, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
                                 auto read = [&] {
                                     HDC dc = GetDC(pop);
                                     first = GetPixel(dc, 20, 20) & 0xFFFFFF;
                                     third = GetPixel(dc, 2 * 43 + 20, 20) & 0xFFFFFF;
                                     ReleaseDC(pop, dc);
                                     return first == colourOf(0) && third == colourOf(2);
                                 };
                                 kvWaitUntil(read, 3000);
                                 PostMessageW(pop, WM_COMMAND, IDCANCEL, 0);
                             });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(client.right, 210);
    EXPECT_EQ(client.bottom, 297);
    EXPECT_EQ(first, colourOf(0));
    EXPECT_EQ(third, colourOf(2));
    jmtTLN_Close(list);
}
