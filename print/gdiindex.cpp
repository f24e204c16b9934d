// The Windows-printer index print: its dialog with a preview of the printer's paper, fitting all
// thumbnails onto one page, the one-sheet preview window and the printing through GDI.
#include "gdiindex.h"

#include <commctrl.h>
#include <commdlg.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dlgtext.h"
#include "jbase.h"
#include "jdraw.h"
#include "jdrawfile.h"
#include "jdrawpdev.h"
#include "kvapp.h"
#include "kvids.h"
#include "kvguard.h"
#include "printdlgids.h"
#include "pview.h"
#include "trans.h"
#include "util.h"

namespace {

// The dialog's globals for the run: the record, the page shown, the last layout, the icons and
// the remembered places of the dialog and of the preview window.
struct GdiState {
    IndexPrintGdiParam rec;
    // Stays false until the dialog is first closed with OK; up to then each opening starts from
    // the defaults again.
    bool haveFirstValues = false;
    // Counted from 0. The Next and Previous buttons may push it out of range for a moment, and
    // layout() brings it back.
    int nPage = 0;
    int nFiles = 0;
    // Written by layout() and read by redrawPreview() and readPage(), so it has to be brought up
    // to date before either of them runs.
    GdiIdxGrid grid = {};
    HICON hFitIcon = NULL;
    HWND hTips = NULL;
    DlgPlace dlgPlace = {};
    DlgPlace popupPlace = {};
};
GdiState g;

// The templates are the program's: the owner (the source browser) may be a window of a library.
HINSTANCE programInstance()
{
    HINSTANCE inst = jAppGetInstance();
    return inst ? inst : GetModuleHandleA(NULL);
}

bool hasPaper(const IndexPrintGdiParam* p)
{
    return p->fPaperW > 0.0f && p->fPaperH > 0.0f;
}

float printableW(const IndexPrintGdiParam* p)
{
    return p->fPaperW - (p->fMarginL + p->fMarginR);
}

float printableH(const IndexPrintGdiParam* p)
{
    return p->fPaperH - (p->fMarginT + p->fMarginB);
}

// One bottom-up 24-bit DIB of w x h pixels, white, reused for every thumbnail.
bool makeThumbDib(KvDib& dib, int w, int h)
{
    // The upper bounds limit the memory of one bitmap. The largest thumbnail that can be typed,
    // 300 mm, needs 300 * 360 / 25.4 = 4251 pixels a side for printing.
    return w > 0 && h > 0 && w <= 8192 && h <= 8192 && dib.make(w, h, 24, false);
}

// The file name with its extension, drawn in Shift-JIS whatever the interface language.
void drawName(HDC dc, const char* path, RECT* box)
{
    const char* name = path;
    for (const char* s = path; *s; ++s) {
        // The second byte of a Shift-JIS character can have the same value as a backslash, so both
        // bytes are skipped together; otherwise a name could be cut in the middle of a character.
        // Testing s[1] keeps a lone lead byte at the end from carrying the loop past the
        // terminator.
        if (jStrIsLead(static_cast<BYTE>(*s)) && s[1]) {
            ++s;
            continue;
        }
        if (*s == '\\' || *s == '/' || *s == ':')
            name = s + 1;
    }
    gdiIdxDrawLabel(dc, name, box);
}

// Thumbnails first .. end - 1 of a grid at sx, sy pixels per mm, shifted by the offset in pixels;
// the preview's grid starts at the printable corner of its paper (fromPaperEdge), the printer's at
// its own printable origin.
void drawCells(HDC dc, double sx, double sy, int offX, int offY, HTLN list, int cols, int first, int end,
               const IndexPrintGdiParam* p, BITMAPINFO* bi, void* bits, bool fromPaperEdge)
{
    if (cols <= 0 || !list)
        return;
    // The width serves for both sides because the two thumbnail fields are kept equal. sx and sy
    // still differ on a device with unequal resolutions, where a square in millimetres is not
    // square in pixels.
    const int tw = static_cast<int>(p->fThumbWidth * sx);
    const int th = static_cast<int>(p->fThumbWidth * sy);
    HFONT font = NULL, old = NULL;
    int fontH = 0;
    if (p->fNameSize > 0.0f) {
        fontH = static_cast<int>(p->fNameSize * sy);
        // At the preview's small scale a short name height can truncate to 0, so it is held at one
        // pixel.
        if (fontH < 1)
            fontH = 1;
        font = jFontCreate(fontH, 0, 0, 0, 0);
        if (font)
            old = static_cast<HFONT>(SelectObject(dc, font));
    }
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    for (int i = first; i < end; ++i) {
        const char* path = jmtTLN_PointText(list, i);
        // The cell stays empty and the later ones do not move up, since a position follows from i
        // - first and not from the number of pictures drawn.
        if (!path)
            continue;
        const int c = (i - first) % cols, r = (i - first) / cols;
        // With thumbnails of 40 mm, gaps of 3 mm and a left margin of 5 mm, column 2 starts at 43
        // * 2 + 5 = 91 mm on the preview's paper. On the printer it starts at 86 mm, because the
        // origin of its DC already lies at the printable corner and adding the margin would count
        // it twice.
        const double x = (p->fThumbWidth + p->fGapX) * c + (fromPaperEdge ? p->fMarginL : 0.0f);
        // The row pitch includes the strip for the name: 40 + 3 + 3 = 46 mm with the default
        // values.
        const double y = (p->fThumbHeight + p->fGapY + p->fNameSize) * r + (fromPaperEdge ? p->fMarginT : 0.0f);
        const int px = static_cast<int>(x * sx) + offX, py = static_cast<int>(y * sy) + offY;
        RECT box = {px, py, px + tw, py + th};
        gdiIdxDrawPicture(dc, path, &box, bi, bits);
        if (font) {
            RECT nameBox = {px, py + th, px + tw, py + th + fontH};
            drawName(dc, path, &nameBox);
        }
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBk);
    SetStretchBltMode(dc, oldMode);
    if (font) {
        // The font has to leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// ---- the dialog ----------------------------------------------------------------------------

void layout(HWND dlg, IndexPrintGdiParam* p)
{
    gdiIdxLayout(p, g.nFiles, &g.grid);
    if (g.grid.nCells > 0) {
        // The upper bound is applied first and the lower one second, so that a grid without files,
        // whose page count is 0, ends at page 0 and not at -1.
        if (g.nPage > g.grid.nPages - 1)
            g.nPage = g.grid.nPages - 1;
        if (g.nPage < 0)
            g.nPage = 0;
        EnableWindow(GetDlgItem(dlg, IDC_GIX_NEXT), g.nPage < g.grid.nPages - 1);
        EnableWindow(GetDlgItem(dlg, IDC_GIX_PREV), g.nPage > 0);
        const int last = g.grid.nPages > 0 ? g.grid.nPages - 1 : 0;
        // The stored range is itself cut down, not just the display: if the layout shrinks to 3
        // pages, a From of 4 becomes 2 and is shown as 3. It does not grow back when more pages
        // appear later.
        p->nFrom = p->nFrom > last ? last : p->nFrom < 0 ? 0 : p->nFrom;
        p->nTo = p->nTo > last ? last : p->nTo < 0 ? 0 : p->nTo;
        SetDlgItemInt(dlg, IDC_GIX_FROM, p->nFrom + 1, TRUE);
        SetDlgItemInt(dlg, IDC_GIX_TO, p->nTo + 1, TRUE);
    } else {
        EnableWindow(GetDlgItem(dlg, IDC_GIX_NEXT), FALSE);
        EnableWindow(GetDlgItem(dlg, IDC_GIX_PREV), FALSE);
    }
    SetDlgItemInt(dlg, IDC_GIX_PAGES, g.grid.nPages, TRUE);
    SetDlgItemInt(dlg, IDC_GIX_PAGE, g.grid.nPages > 0 ? g.nPage + 1 : 0, TRUE);
}

// Shows what the record holds and does not query the printer, so after a change of printer
// gdiIdxReadPrinter() has to come first.
void showPrinter(HWND dlg, IndexPrintGdiParam* p)
{
    const bool paper = hasPaper(p);
    // Without a Windows printer there is no paper to lay out or print on: said so, OK and
    // fitting off.
    if (paper)
        jWinSetTextSjis(GetDlgItem(dlg, IDC_GIX_PRINTER), p->szDevice);
    else
        SetDlgItemTextA(dlg, IDC_GIX_PRINTER, jTransShown("Windowsﾌﾟﾘﾝﾀがありません"));
    dlgSetItemFixed2(dlg, IDC_GIX_PAPERW, paper ? p->fPaperW : 0.0);
    dlgSetItemFixed2(dlg, IDC_GIX_PAPERH, paper ? p->fPaperH : 0.0);
    char caption[400];
    snprintf(caption, sizeof caption, jTransShown("用紙 - %s"), paper ? p->szPaper : "");
    jWinSetTextSjis(GetDlgItem(dlg, IDC_GIX_PAPERGROUP), caption);
    EnableWindow(GetDlgItem(dlg, IDOK), paper);
    EnableWindow(GetDlgItem(dlg, IDC_GIX_FITALL), paper);
}

// Draws the current page through the preview control's own DC, using g.grid and g.nPage as
// layout() left them. It does not invalidate the control; refresh() does that afterwards.
void redrawPreview(IndexPrintGdiParam* p)
{
    HWND pv = p->hPreview;
    HDC dc = pv ? reinterpret_cast<HDC>(SendMessageA(pv, JM_PV_GETDC, 0, 0)) : NULL;
    SIZE size = {};
    if (!dc || !SendMessageA(pv, JM_PV_GETSIZE, 0, reinterpret_cast<LPARAM>(&size)))
        return;
    jmtPatBlt(dc, 0, 0, size.cx, size.cy, RGB(255, 255, 255), PATCOPY);
    if (!hasPaper(p))
        return;
    // Pixels per millimetre, taken from the tighter direction so that the whole paper fits with 20
    // pixels to spare. In a control of 320 x 317 pixels, A4 gives the smaller of 300 / 210 and 297
    // / 297, so the scale is 1 and the paper starts at 55, 10.
    const double s = fmin((size.cx - 20) / static_cast<double>(p->fPaperW), (size.cy - 20) / static_cast<double>(p->fPaperH));
    // A control of 20 pixels or less in either direction gives a scale of zero or below, and then
    // no paper is drawn.
    if (!(s > 0.0))
        return;
    const int pw = static_cast<int>(p->fPaperW * s), ph = static_cast<int>(p->fPaperH * s);
    const int left = size.cx / 2 - static_cast<int>(p->fPaperW / 2 * s);
    const int top = size.cy / 2 - static_cast<int>(p->fPaperH / 2 * s);
    // Drawn before the paper, which then covers all but a strip at the right and the bottom.
    RECT shadow = {left + 3, top + 3, left + pw + 3, top + ph + 3};
    jmtRectangle(dc, &shadow, RGB(0, 0, 0), RGB(128, 128, 128), 5, 0);
    RECT paper = {left, top, left + pw, top + ph};
    jmtRectangle(dc, &paper, RGB(0, 0, 0), RGB(255, 255, 255), 0, 0);
    if (g.grid.nCells <= 0 || g.nPage < 0)
        return;
    KvDib dib;
    HCURSOR wait = SetCursor(LoadCursor(NULL, IDC_WAIT));
    // 72 pixels per inch are enough for the screen: a thumbnail of 40 mm becomes 113 pixels wide.
    if (makeThumbDib(dib, static_cast<int>(p->fThumbWidth * 72 / 25.4), static_cast<int>(p->fThumbHeight * 72 / 25.4))) {
        const int first = g.nPage * g.grid.nCells;
        // The last page may be only partly filled: with 50 files and 20 cells, page 2 runs from 40
        // to 50 and not to 60.
        const int end = first + g.grid.nCells < g.nFiles ? first + g.grid.nCells : g.nFiles;
        drawCells(dc, s, s, left, top, p->list, g.grid.nCols, first, end, p, &dib.bi, dib.bits, true);
    }
    SetCursor(wait ? wait : LoadCursor(NULL, IDC_ARROW));
}

void refresh(HWND dlg, IndexPrintGdiParam* p)
{
    // The layout must come first, because it settles the grid and the page number that the drawing
    // reads.
    layout(dlg, p);
    redrawPreview(p);
    if (p->hPreview)
        InvalidateRect(p->hPreview, NULL, FALSE);
}

void enableRange(HWND dlg, const IndexPrintGdiParam* p)
{
    EnableWindow(GetDlgItem(dlg, IDC_GIX_FROM), p->bRange);
    EnableWindow(GetDlgItem(dlg, IDC_GIX_TO), p->bRange);
}

// An edit of a length on losing the focus: below 0 -> 0, above the limit -> the limit.
void readLength(HWND dlg, int id, IndexPrintGdiParam* p)
{
    char buf[64] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    double v = atof(buf);
    // A thumbnail of 0 mm leaves no cell and a 0 x 0 picture: its lower bound is 10 mm.
    const double lo = id == IDC_GIX_THUMB ? 10.0 : 0.0;
    const double hi = id == IDC_GIX_THUMB ? 300.0 : id == IDC_GIX_NAMESIZE ? 30.0 : 100.0;
    // Written as a negated comparison so that a NaN also falls back to the lower bound. Text that
    // is not a number reads as 0 and is raised in the same way.
    if (!(v >= lo))
        v = lo;
    if (v > hi)
        v = hi;
    // The accepted value goes back into the field, so the user sees what the limits made of the
    // entry.
    dlgSetItemFixed2(dlg, id, v);
    const float f = static_cast<float>(v);
    switch (id) {
    case IDC_GIX_THUMB: p->fThumbWidth = p->fThumbHeight = f; break;
    case IDC_GIX_GAPX: p->fGapX = f; break;
    case IDC_GIX_GAPY: p->fGapY = f; break;
    case IDC_GIX_NAMESIZE: p->fNameSize = f; break;
    default: break;
    }
}

void readPage(HWND dlg, int id, IndexPrintGdiParam* p)
{
    char buf[32] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    int v = atoi(buf);
    const int count = g.grid.nPages;
    // The order of the two limits matters: with no pages the count is 0, and the second test lifts
    // the result to 1, which is stored as page 0. From and To are not compared here;
    // gdiIdxPrintRange() turns down a range that runs backwards.
    if (v > count)
        v = count;
    if (v < 1)
        v = 1;
    SetDlgItemInt(dlg, id, v, TRUE);
    (id == IDC_GIX_FROM ? p->nFrom : p->nTo) = v - 1;
}

void fitAll(HWND dlg, IndexPrintGdiParam* p)
{
    float s = 0, gap = 0, name = 0;
    // When nothing fits, the record and the fields keep their values.
    if (!gdiIdxFitAll(printableW(p), printableH(p), g.nFiles, &s, &gap, &name))
        return;
    p->fThumbWidth = p->fThumbHeight = s;
    p->fGapX = p->fGapY = gap;
    p->fNameSize = name;
    dlgSetItemFixed2(dlg, IDC_GIX_THUMB, s);
    dlgSetItemFixed2(dlg, IDC_GIX_GAPX, gap);
    dlgSetItemFixed2(dlg, IDC_GIX_GAPY, gap);
    dlgSetItemFixed2(dlg, IDC_GIX_NAMESIZE, name);
    refresh(dlg, p);
}

void addTip(HWND dlg, HWND ctl, const char* text)
{
    // One tooltip window serves the dialog. It is made on first use and kept in g.hTips until
    // WM_DESTROY.
    if (!g.hTips) {
        g.hTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dlg, NULL, jWinGetInstance(dlg), NULL);
    }
    if (!g.hTips || !ctl)
        return;
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    // With these flags uId holds the control's window handle, and the tooltip watches the
    // control's mouse messages itself, so the dialog procedure need not pass them on.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = dlg;
    ti.uId = reinterpret_cast<UINT_PTR>(ctl);
    ti.lpszText = const_cast<char*>(text);
    SendMessageA(g.hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

INT_PTR CALLBACK GdiIdxPopupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // NULL until WM_INITDIALOG stores the view, and it stays NULL if the view could not be opened,
    // which is why painting and destroying both test it.
    DrawCtx* view = reinterpret_cast<DrawCtx*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        IndexPrintGdiParam* p = reinterpret_cast<IndexPrintGdiParam*>(lp);
        SetWindowTextA(dlg, jTransShown("インデックスプリントプレビュー"));
        // One pixel per millimetre of the paper.
        struct {
            int nSize;
            HWND hWnd;
            float fScale;
            int nWidth, nHeight;
        } open = {20, dlg, 1.0f, static_cast<int>(p->fPaperW), static_cast<int>(p->fPaperH)};
        view = jdxViewOpenCompatible(&open);
        SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(view));
        SIZE size = {};
        if (view && jdxViewGetSize(view, &size)) {
            HDC vdc = jdxViewGetDC(view);
            jmtPatBlt(vdc, 0, 0, size.cx, size.cy, RGB(255, 255, 255), PATCOPY);
            // Only the columns are worked out. The whole list is then drawn as a single sheet, so
            // with many files the rows can run past the foot of the paper.
            const int cols = jStripRunChk(p->fPaperW - p->fMarginL - p->fMarginR, p->fThumbWidth, p->fGapX);
            KvDib dib;
            if (cols > 0 && makeThumbDib(dib, static_cast<int>(p->fThumbWidth * 72 / 25.4), static_cast<int>(p->fThumbHeight * 72 / 25.4))) {
                // One pixel per millimetre, to match the size in which the view was opened.
                const float one[2] = {1.0f, 1.0f};
                gdiIdxDrawAll(vdc, one, p->list, cols, p, &dib.bi, dib.bits);
            }
            RECT frame = {};
            // The frame is added so that the client area holds the picture exactly: a picture of
            // 210 x 297 with margins of 8, 31, 8 and 8 needs a window of 226 x 336.
            jmtClientMgn(dlg, &frame);
            SetWindowPos(dlg, NULL, 0, 0, size.cx + frame.left + frame.right, size.cy + frame.top + frame.bottom,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
        jDlgPlaceRestoreAt(dlg, &g.popupPlace, kDlgFirstAsTemplate, 0);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dlg, &ps);
        SIZE size = {};
        // The thumbnails were drawn once during WM_INITDIALOG; a repaint only copies the finished
        // picture and opens no files.
        if (view && jdxViewGetSize(view, &size))
            BitBlt(dc, 0, 0, size.cx, size.cy, jdxViewGetDC(view), 0, 0, SRCCOPY);
        EndPaint(dlg, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(dlg, LOWORD(wp) == IDOK ? 1 : 0);
        return TRUE;
    case WM_DESTROY: {
        jDlgPlaceRemember(dlg, &g.popupPlace);
        if (view)
            jdxViewClose(view);
        // Cleared so that a later message cannot reach the closed view.
        SetWindowLongPtrA(dlg, DWLP_USER, 0);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

IndexPrintGdiParam* gdiIdxRecord(void)
{
    return &g.rec;
}

// Touches only the settings the user can change. The list, the printer, the paper and the window
// handle keep their values.
int gdiIdxParamDefaults(IndexPrintGdiParam* p)
{
    if (!p)
        return 0;
    p->fThumbWidth = p->fThumbHeight = 40.0f;
    p->fGapX = p->fGapY = 3.0f;
    p->fNameSize = 3.0f;
    p->bRange = 0;
    p->nFrom = p->nTo = 0;
    return 1;
}

int gdiIdxReadPrinter(IndexPrintGdiParam* p)
{
    if (!p || !p->pPrinter)
        return 0;
    WinPrinterInfo info = {};
    if (!jWinPrnGetInfo(p->pPrinter, &info))
        return 0;
    const int dpiX = info.caps[0], dpiY = info.caps[1];
    // All checks come before the first write to the record, and the resolutions must be positive
    // because the conversions below divide by them.
    if (dpiX <= 0 || dpiY <= 0 || info.fPaperW <= 0.0f || info.fPaperH <= 0.0f)
        return 0;
    auto mmX = [&](int units) { return static_cast<float>(units) / dpiX * 25.4f; };
    auto mmY = [&](int units) { return static_cast<float>(units) / dpiY * 25.4f; };
    // The paper size arrives unrotated and is swapped for landscape: A4 then becomes 297 wide and
    // 210 high.
    p->fPaperW = info.bLandscape ? info.fPaperH : info.fPaperW;
    p->fPaperH = info.bLandscape ? info.fPaperW : info.fPaperH;
    // The device caps already follow the orientation.
    p->fMarginL = mmX(info.caps[2]);
    p->fMarginT = mmY(info.caps[3]);
    // The far margin is what remains of the full width after the near margin and the printable
    // width. At 600 dpi, 4960 - (100 + 4760) leaves 100 units, which is 4.23 mm.
    p->fMarginR = mmX(info.caps[4] - (info.caps[2] + info.caps[6]));
    p->fMarginB = mmY(info.caps[5] - (info.caps[3] + info.caps[7]));
    memcpy(p->szDriver, info.szDriver, sizeof p->szDriver);
    memcpy(p->szDevice, info.szDevice, sizeof p->szDevice);
    memcpy(p->szPaper, info.szPaper, sizeof p->szPaper);
    // The copies are of fixed size, so the last byte is forced to zero to guarantee a terminated
    // string.
    p->szDriver[259] = p->szDevice[259] = p->szPaper[259] = '\0';
    return 1;
}

int gdiIdxLayout(const IndexPrintGdiParam* p, int n, GdiIdxGrid* out)
{
    if (!out)
        return 0;
    *out = GdiIdxGrid{};
    // The grid has been zeroed by now, so a refusal leaves it empty. layout() depends on this, as
    // it ignores the result and looks at nCells.
    if (!p || !hasPaper(p) || p->fThumbWidth <= 0.0f || p->fThumbHeight <= 0.0f)
        return 0;
    const int cols = jStripRunChk(printableW(p), p->fThumbWidth, p->fGapX);
    // The height of the name is counted as part of the vertical gap, in line with the row pitch in
    // drawCells().
    const int rows = cols > 0 ? jStripRunChk(printableH(p), p->fThumbHeight, p->fGapY + p->fNameSize) : 0;
    out->nCols = cols;
    out->nRows = rows;
    if (cols <= 0 || rows <= 0)
        return 0;
    out->nCells = cols * rows;
    // Rounded up so that a partly filled page counts: 50 files in 20 cells give (50 + 19) / 20 = 3
    // pages.
    out->nPages = n > 0 ? (n + out->nCells - 1) / out->nCells : 0;
    return 1;
}

int gdiIdxFitAll(float w, float h, int n, float* size, float* gap, float* name)
{
    if (n <= 0 || !size || !gap || !name || !(w > 0.0f) || !(h > 0.0f))
        return 0;
    const double s0 = 40.0, g0 = 3.0, t0 = 3.0;
    // The first guess is the area of the page divided by the area of n cells at the starting size,
    // made larger by 1.8 so that the search begins high. For 20 files on 200 x 287 mm it is about
    // 2.61, a thumbnail of some 104 mm.
    double k = (static_cast<double>(w) * h) / (n * (s0 + t0 + g0) * (s0 + g0)) * 1.8;
    // Each try shrinks thumbnail, gap and name together by 5 percent, so their proportions stay
    // the same. The first size that fits is taken, which makes it the largest of those tried.
    for (int tries = 0; tries < 1025; ++tries, k *= 0.95) {
        const double s = s0 * k, gp = g0 * k, t = t0 * k;
        const int cols = jStripRunChk(w, static_cast<float>(s), static_cast<float>(gp));
        if (cols <= 0)
            continue;
        const int rows = (n + cols - 1) / cols;
        // Every row has a name, but gaps lie only between rows. At the starting size, 6 rows need
        // 43 * 6 + 5 * 3 = 273 mm and fit into 287 mm, while 7 rows need 319 mm.
        if ((s + t) * rows + (rows - 1) * gp <= h) {
            *size = static_cast<float>(s);
            *gap = static_cast<float>(gp);
            *name = static_cast<float>(t);
            return 1;
        }
    }
    return 0;
}

int gdiIdxPrintRange(const IndexPrintGdiParam* p, const GdiIdxGrid* grid, int* first, int* last)
{
    if (!p || !grid || grid->nPages <= 0)
        return 0;
    int a = 0, b = grid->nPages - 1;
    if (p->bRange) {
        // The range as typed may lie past a layout that has shrunk since.
        a = p->nFrom < 0 ? 0 : p->nFrom > b ? b : p->nFrom;
        // b still holds the last page up to this line, and the line for a relies on that, so the
        // two must keep their order. With 3 pages, a stored range of 1 to 9 becomes 1 to 2.
        b = p->nTo < 0 ? 0 : p->nTo > b ? b : p->nTo;
    }
    // Only a range typed backwards gets here, and it prints nothing; the ends are not exchanged.
    if (a > b)
        return 0;
    if (first)
        *first = a;
    if (last)
        *last = b;
    return 1;
}

int gdiIdxDrawRange(HDC dc, const float scale[2], HTLN list, int cols, int first, int end, const IndexPrintGdiParam* p,
                    BITMAPINFO* bi, void* bits)
{
    if (dc && scale && p && bi && bits)
        drawCells(dc, scale[0], scale[1], 0, 0, list, cols, first, end, p, bi, bits, false);
    return 1;
}

int gdiIdxDrawAll(HDC dc, const float scale[2], HTLN list, int cols, const IndexPrintGdiParam* p, BITMAPINFO* bi,
                  void* bits)
{
    // Without a list the end is 0, so there is nothing to draw.
    return gdiIdxDrawRange(dc, scale, list, cols, 0, list ? jmtTLN_GetNum(list) : 0, p, bi, bits);
}

int gdiIdxDrawPicture(HDC dc, const char* path, const RECT* box, BITMAPINFO* bi, void* bits)
{
    if (!dc || !path || !box || !bi || !bits)
        return 0;
    // A negative height would mean a top-down bitmap, which is refused along with an empty one.
    const int w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight;
    if (w <= 0 || h <= 0)
        return 0;
    // The rows of a DIB are padded to a multiple of 4 bytes: 113 pixels take 339 bytes and are
    // stored in 340.
    const int stride = ((w * 3) + 3) & ~3;
    // The same bitmap serves one file after another, so without this fill an unreadable file would
    // show the picture of the one before it.
    memset(bits, 0xFF, static_cast<size_t>(stride) * h);
    jFilePreviewDIBits(path, 0, 0, bits, bi);  // a file it cannot read stays white
    StretchDIBits(dc, box->left, box->top, box->right - box->left, box->bottom - box->top, 0, 0, w, h, bits, bi,
                  DIB_RGB_COLORS, SRCCOPY);
    return 1;
}

int gdiIdxDrawLabel(HDC dc, const char* sjis, RECT* box)
{
    if (!dc || !sjis || !box)
        return 0;
    wchar_t wide[300];
    // The buffer includes room for the terminator. A name that does not fit makes the conversion
    // fail, and no label is drawn.
    if (MultiByteToWideChar(932, 0, sjis, -1, wide, 300) <= 0)
        return 0;
    DrawTextW(dc, wide, -1, box, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    return 1;
}

int gdiIdxPreviewPopup(HWND owner, IndexPrintGdiParam* p, HTLN list)
{
    if (!p || !hasPaper(p))
        return 1;
    // The list is stored before the dialog opens, because WM_INITDIALOG draws from the record.
    p->list = list;
    DialogBoxParamA(programInstance(), "IDD_BLANK_POPUP", owner, GdiIdxPopupDlgProc, reinterpret_cast<LPARAM>(p));
    return 1;
}

int gdiIdxPrint(HWND owner, IndexPrintGdiParam* p, HTLN list)
{
    if (!p)
        return 0;
    // When called from jIndexPrintGdiDlg(), this looks at the key after the settings dialog has
    // closed, so Ctrl has to be held while OK is chosen.
    if (jmtKeyDown(VK_CONTROL))
        return gdiIdxPreviewPopup(NULL, p, list);
    const int n = list ? jmtTLN_GetNum(list) : 0;
    if (n <= 0)
        return 1;
    GdiIdxGrid grid;
    if (!gdiIdxLayout(p, n, &grid))
        return 0;
    int first = 0, last = -1;
    if (!gdiIdxPrintRange(p, &grid, &first, &last))
        return 0;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    // The common dialog starts from the settings kept with the printer. It may replace both
    // handles, so they are stored back after it succeeds.
    pd.hDevMode = jWinPrnGetDevMode(p->pPrinter);
    pd.hDevNames = jWinPrnGetDevNames(p->pPrinter);
    pd.Flags = PD_RETURNDC | PD_COLLATE;
    pd.hInstance = jAppGetInstance();
    // Cancelling and failing both end here, before anything is stored back or printed.
    if (!PrintDlgA(&pd))
        return 0;
    jWinPrnSetDevMode(p->pPrinter, pd.hDevMode);
    jWinPrnSetDevNames(p->pPrinter, pd.hDevNames);
    HDC dc = pd.hDC;
    if (!dc)
        return 0;
    // Pixels per millimetre for each direction: 600 dpi gives about 23.6.
    const float scale[2] = {GetDeviceCaps(dc, LOGPIXELSX) / 25.4f, GetDeviceCaps(dc, LOGPIXELSY) / 25.4f};
    DOCINFOA di = {};
    di.cbSize = sizeof di;
    di.lpszDocName = jAppGetTitle();
    int drawn = 0;
    KvDib dib;
    // Pictures are prepared at 360 pixels per inch whatever the printer's resolution, so 40 mm
    // becomes 566 pixels, and StretchDIBits fits them to the device. The bitmap is made first so
    // that no print job is started when it fails.
    if (makeThumbDib(dib, static_cast<int>(p->fThumbWidth * 360 / 25.4), static_cast<int>(p->fThumbHeight * 360 / 25.4)) &&
        StartDocA(dc, &di) > 0) {
        for (int page = first; page <= last; ++page) {
            if (StartPage(dc) <= 0)
                continue;  // a page that cannot be started is skipped
            const int from = page * grid.nCells;
            const int end = from + grid.nCells < n ? from + grid.nCells : n;
            gdiIdxDrawRange(dc, scale, list, grid.nCols, from, end, p, &dib.bi, dib.bits);
            // Only pages that ended properly are counted, and a single one is enough for the
            // result to be 1.
            if (EndPage(dc) > 0)
                ++drawn;
        }
        EndDoc(dc);
    }
    // PD_RETURNDC leaves the DC to the caller, so it is deleted whether or not anything was
    // printed.
    DeleteDC(dc);
    return drawn > 0 ? 1 : 0;
}

INT_PTR CALLBACK IndexPrintGdiDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    // The procedure works on the shared record and ignores the parameter of WM_INITDIALOG, so
    // jIndexPrintGdiDlg() must have set the list and the printer before.
    IndexPrintGdiParam* p = &g.rec;
    switch (msg) {
    case WM_INITDIALOG: {
        gdiIdxReadPrinter(p);
        showPrinter(dlg, p);
        dlgSetItemFixed2(dlg, IDC_GIX_THUMB, p->fThumbWidth);
        dlgSetItemFixed2(dlg, IDC_GIX_GAPX, p->fGapX);
        dlgSetItemFixed2(dlg, IDC_GIX_GAPY, p->fGapY);
        dlgSetItemFixed2(dlg, IDC_GIX_NAMESIZE, p->fNameSize);
        CheckRadioButton(dlg, IDC_GIX_ALL, IDC_GIX_RANGE, p->bRange ? IDC_GIX_RANGE : IDC_GIX_ALL);
        SetDlgItemInt(dlg, IDC_GIX_FROM, p->nFrom + 1, TRUE);
        SetDlgItemInt(dlg, IDC_GIX_TO, p->nTo + 1, TRUE);
        // Posted rather than sent, so the state of the From and To fields is set after the
        // initialisation has finished.
        PostMessageA(dlg, WM_COMMAND, IDM_IDX_RANGEENABLE, 0);
        HWND place = GetDlgItem(dlg, IDC_GIX_PREVIEW);
        p->hPreview = jPviewCreate(dlg, jWinGetInstance(dlg), IDC_GIX_PREVIEWCTL);
        if (p->hPreview && place) {
            RECT r;
            GetWindowRect(place, &r);
            // The hidden placeholder marks the position in the dialog template. Its screen
            // rectangle is turned into client coordinates because MoveWindow places a child within
            // its parent.
            MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
            MoveWindow(p->hPreview, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            ShowWindow(place, SW_HIDE);
            SendMessageA(p->hPreview, JM_PV_CREATEBUFFER, 0, 0);
            ShowWindow(p->hPreview, SW_SHOW);
        }
        if (HBITMAP strip = LoadBitmapA(jWinGetInstance(dlg), MAKEINTRESOURCEA(IDB_GIX_STRIP))) {
            g.hFitIcon = jmtMenuBmptoIcon(dlg, strip, 320, 0, 16, 16, 0xFF000000);
            DeleteObject(strip);
        }
        if (g.hFitIcon)
            SendDlgItemMessageA(dlg, IDC_GIX_FITALL, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(g.hFitIcon));
        addTip(dlg, GetDlgItem(dlg, IDC_GIX_FITALL), jTransShown("ﾍﾟｰｼﾞ内に全て収める"));
        g.nPage = 0;
        // The page and the file count are set before refresh(), whose layout is computed from
        // them.
        g.nFiles = p->list ? jmtTLN_GetNum(p->list) : 0;
        refresh(dlg, p);
        jDlgPlaceRestore(dlg, &g.dlgPlace);
        jFepControl(dlg, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        switch (id) {
        case IDM_GIX_PRINTER: showPrinter(dlg, p); return TRUE;
        case IDM_GIX_LAYOUT: layout(dlg, p); return TRUE;
        case IDM_IDX_RANGEENABLE: enableRange(dlg, p); return TRUE;
        case IDM_IDX_REDRAW: redrawPreview(p); return TRUE;
        case IDC_GIX_THUMB:
        case IDC_GIX_GAPX:
        case IDC_GIX_GAPY:
        case IDC_GIX_NAMESIZE:
            // Values are read only when the focus leaves the field, so a half-typed number is not
            // forced into its limits.
            if (code == EN_KILLFOCUS) {
                readLength(dlg, id, p);
                refresh(dlg, p);
            }
            return TRUE;
        case IDC_GIX_FROM:
        case IDC_GIX_TO:
            if (code == EN_KILLFOCUS)
                readPage(dlg, id, p);
            return TRUE;
        case IDC_GIX_ALL:
        case IDC_GIX_RANGE:
            p->bRange = IsDlgButtonChecked(dlg, IDC_GIX_ALL) == BST_CHECKED ? 0 : 1;
            PostMessageA(dlg, WM_COMMAND, IDM_IDX_RANGEENABLE, 0);
            return TRUE;
        case IDC_GIX_NEXT:
        case IDC_GIX_PREV:
            // The step itself is unchecked; layout(), called through refresh(), limits the page
            // and sets the buttons to match.
            g.nPage += id == IDC_GIX_NEXT ? 1 : -1;
            refresh(dlg, p);
            return TRUE;
        case IDC_GIX_SETUP:
            if (jWinPrnSetupDlg(p->pPrinter, dlg)) {
                // Another paper or orientation changes the printable area, so the printer is read
                // again before the grid is computed.
                gdiIdxReadPrinter(p);
                showPrinter(dlg, p);
                refresh(dlg, p);
            }
            return TRUE;
        case IDC_GIX_FITALL:
            fitAll(dlg, p);
            return TRUE;
        case IDOK: {
            // Pressing Enter can leave the focus in an edit field. Moving it away sends that
            // field's EN_KILLFOCUS, so its value is stored before the dialog ends.
            SetFocus(GetDlgItem(dlg, IDOK));
            readLength(dlg, IDC_GIX_THUMB, p);
            if (!hasPaper(p))
                return TRUE;  // nothing to print on
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY: {
        jDlgPlaceRemember(dlg, &g.dlgPlace);
        if (HWND place = GetDlgItem(dlg, IDC_GIX_PREVIEW))
            DestroyWindow(place);
        if (g.hFitIcon)
            DestroyIcon(g.hFitIcon);
        g.hFitIcon = NULL;
        if (g.hTips)
            DestroyWindow(g.hTips);
        // Cleared because addTip() creates a window only when this is NULL; an old handle would
        // leave the next dialog without tooltips.
        g.hTips = NULL;
        p->hPreview = NULL;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int jIndexPrintGdiDlg(HWND owner, HTLN list, WinPrinter* printer)
{
    if (!list || !printer)
        return 0;
    IndexPrintGdiParam* p = &g.rec;
    // Changes made in a dialog that was cancelled are thus dropped until OK has been chosen once
    // in the run.
    if (!g.haveFirstValues)
        gdiIdxParamDefaults(p);
    p->list = list;
    p->pPrinter = printer;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    const INT_PTR r =
        DialogBoxParamA(programInstance(), jTransShown("IDD_INDEXPRINT"), owner, IndexPrintGdiDlgProc, reinterpret_cast<LPARAM>(p));
    // Only OK gives 1. Cancelling gives 0 and a dialog that could not be created gives -1, and
    // neither goes on to print.
    if (r != 1)
        return 0;
    // From now on the record keeps its values for the run.
    g.haveFirstValues = true;
    return gdiIdxPrint(owner, p, list);
}
