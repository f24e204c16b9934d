// The print dialog: mode, machine, rotation and a preview of the document on the paper (the
// roll, or the document's paper cut into tiles, printpreview.cpp), with the mode's page and the
// options page below (printpages.cpp). Its record hangs on the dialog; only the position it was
// last closed at outlives it.
#include <windows.h>
#include <commctrl.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "fitalign.h"
#include "jbase.h"
#include "jdevice.h"
#include "jdrawpdev.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "machinelist.h"
#include "printcmd.h"
#include "printdlgids.h"
#include "printdlgint.h"
#include "pview.h"
#include "trans.h"
#include "util.h"

namespace {

// Where the dialog was last closed in this run: the next one opens there.
struct {
    bool known;
    POINT pos;
} g_lastPlace;

constexpr int kPreviewViewId = IDC_PRN_PREVIEW + 1000;

PrintPreview* previewOf(HWND dlg)
{
    return jPrintPreviewGet(dlg);
}

int modeOfButtons(HWND dlg)
{
    if (IsDlgButtonChecked(dlg, IDC_PRN_TILING) == BST_CHECKED)
        return kPrintModeTiled;
    if (IsDlgButtonChecked(dlg, IDC_PRN_DIVIDE) == BST_CHECKED)
        return kPrintModeDivided;
    return kPrintModeWhole;
}

// ---- the internal commands ----------------------------------------------------------------

void showSelectedPage(PrintDlgState* st)
{
    const int sel = TabCtrl_GetCurSel(st->hTab);
    TCITEMA it = {};
    it.mask = TCIF_PARAM;
    if (sel < 0 || !SendMessageA(st->hTab, TCM_GETITEMA, sel, reinterpret_cast<LPARAM>(&it)))
        return;
    st->nPage = static_cast<int>(it.lParam);
    for (int i = 0; i < kPrintPageSlots; ++i)
        if (st->pages[i])
            ShowWindow(st->pages[i], i == st->nPage ? SW_SHOW : SW_HIDE);
}

void rebuildTabs(PrintDlgState* st)
{
    TabCtrl_DeleteAllItems(st->hTab);
    const int mode = st->p->nMode;
    TCITEMA it = {};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = const_cast<char*>(prnText(mode == kPrintModeTiled ? "面付け" : mode == kPrintModeDivided ? "分割" : "基本"));
    it.lParam = mode == kPrintModeTiled ? kPrintPageTile : mode == kPrintModeDivided ? kPrintPageDiv : kPrintPageSimple;
    SendMessageA(st->hTab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    it.pszText = const_cast<char*>(prnText("ｵﾌﾟｼｮﾝ"));
    it.lParam = kPrintPageOpt;
    SendMessageA(st->hTab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&it));
}

// The paper as printed, turned with the image.
void showPaperSize(HWND dlg, PrintPreview* pv)
{
    const bool t = printPreviewTurned(pv) != 0;
    pv->fShownW = t ? pv->fPaperH : pv->fPaperW;
    pv->fShownH = t ? pv->fPaperW : pv->fPaperH;
    prnSetFloat(dlg, IDC_PRN_PAPERW, pv->fShownW);
    prnSetFloat(dlg, IDC_PRN_PAPERH, pv->fShownH);
}

void takeMachine(HWND dlg, PrintDlgState* st, PrintPreview* pv)
{
    PrintDlgParam* p = st->p;
    HWND combo = GetDlgItem(dlg, IDC_PRN_MACHINE);
    const int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        return;
    p->nMcnIndex = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    HMCNDIR dir = static_cast<HMCNDIR>(p->hMcnDir);
    char device[260] = "", port[260] = "";
    if (!jdxPdevMcnGetDevicePort(dir, p->nMcnIndex, 0, device, port))
        device[0] = port[0] = 0;
    SetDlgItemTextA(dlg, IDC_PRN_DEVICE, device);
    SetDlgItemTextA(dlg, IDC_PRN_PORT, port);
    const BOOL setup = jdxPdevMcnSetupEnable(dir, p->nMcnIndex) ? TRUE : FALSE;
    for (int c : {IDC_PRN_SETUP, IDC_PRN_DEVICE, IDC_PRN_PORT, IDC_PRN_DEVICELABEL, IDC_PRN_PORTLABEL})
        EnableWindow(GetDlgItem(dlg, c), setup);
    char name[256] = "";
    if (SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0) < static_cast<LRESULT>(sizeof name))
        SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(name));
    lstrcpynA(p->szMcn, name, sizeof p->szMcn);
    // The papers of that machine.
    if (pv->hPaperList)
        jPaperList_Close(pv->hPaperList);
    pv->hPaperList = p->hPaperCatalogue
                         ? jPaperList_OpenByMcnName(static_cast<HPAPERLIST>(p->hPaperCatalogue), p->szMcn)
                         : NULL;
}

void showDivision(PrintDlgState* st, PrintPreview* pv)
{
    HWND div = st->pages[kPrintPageDiv];
    if (!div)
        return;
    char buf[64];
    if (pv->nTiles > 0) {
        snprintf(buf, sizeof buf, prnText("%d×%d枚"), pv->nTilesX, pv->nTilesY);
        SetDlgItemTextA(div, IDC_PRD_GRID, buf);
        const int selected = pv->pSel && pv->pSel->count > 0 ? pv->pSel->count : pv->nTiles;
        snprintf(buf, sizeof buf, prnText("%d枚"), selected);
        SetDlgItemTextA(div, IDC_PRD_SELECTED, buf);
    } else {
        SetDlgItemTextA(div, IDC_PRD_GRID, prnText("分割できません"));
        SetDlgItemTextA(div, IDC_PRD_SELECTED, "");
    }
}

void showOffsets(PrintDlgState* st, const PrintDlgParam* p)
{
    if (HWND simple = st->pages[kPrintPageSimple]) {
        prnSetFloat(simple, IDC_PRS_OFFX, p->fOffX);
        prnSetFloat(simple, IDC_PRS_OFFY, p->fOffY);
    }
}

// Normal mode: the roll as long as the drawing now runs, and the view showing it whole, once
// the scale or the offset down takes it past the roll's end or back.
void followDrawing(PrintDlgState* st, PrintPreview* pv)
{
    if (st->p->nMode != kPrintModeWhole || !pv->hGdb)
        return;
    float r[4];
    printPreviewPaperRect(pv, r);
    const ViewPaper* cur = jdxGDB_GetPaper(pv->hGdb);
    if (!cur || fabsf(cur->h - r[3]) < 0.01f)
        return;
    printPreviewSetPaper(pv);
    printPreviewZoom(st->hDlg, pv);
}

// Offsets, and unless only those are asked for the scale, from the image's frame on the paper.
void readBack(PrintDlgState* st, PrintPreview* pv, bool offsetsOnly)
{
    PrintDlgParam* p = st->p;
    float f[4], paper[4];
    if (!printPreviewImageFrame(pv, f))
        return;
    printPreviewPaperRect(pv, paper);
    p->fOffX = f[0] - paper[0];
    p->fOffY = -(f[3] - (paper[1] + paper[3]));
    showOffsets(st, p);
    if (offsetsOnly || !(pv->fShownW > 0)) {
        followDrawing(st, pv);
        return;
    }
    // The nearest percent: a frame within half a percent of the paper is the paper at 100 %
    // (a fractional width, 215.9 mm, comes back a hair narrower and was 99 % cut off).
    const int pct = static_cast<int>(lroundf((f[2] - f[0]) * 100.0f / pv->fShownW));
    // The scale the print takes: within the range of the scale edit.
    const int kept = std::max(10, std::min(700, pct));
    pv->nScalePct = kept;
    HWND simple = st->pages[kPrintPageSimple];
    if (simple)
        SetDlgItemInt(simple, IDC_PRS_SCALE, kept, FALSE);
    if (pct != 100) {
        p->bScale = 1;
        if (simple) {
            CheckDlgButton(simple, IDC_PRS_SCALEON, BST_CHECKED);
            prnSendCommand(simple, IDM_PRN_SCALEENABLE);
        }
    }
    if (kept != pct)
        printPreviewPlaceImage(pv);
    followDrawing(st, pv);
}

// Centring across the roll, or the roll's width at its start; then the offsets and scale.
void fitImage(PrintDlgState* st, PrintPreview* pv, bool width)
{
    float r[4], f[4];
    printPreviewPaperRect(pv, r);
    MinMax paper = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
    if (width && printPreviewImageFrame(pv, f) && f[2] > f[0]) {
        // A roll as long as the image needs at the roll's width: the fit is the width's.
        MinMax roll = paper;
        roll.y0 = paper.y1 - std::max(r[3], (f[3] - f[1]) * r[2] / (f[2] - f[0]) * 1.01f);
        printPreviewFitImage(pv, &roll, kFitUniform);
        printPreviewFitImage(pv, &paper, 3);
        printPreviewFitImage(pv, &paper, 0x20);
    } else {
        printPreviewFitImage(pv, &paper, 3);
    }
    printPreviewRedraw(pv);
    readBack(st, pv, false);
}

void storeDivision(PrintDlgState* st, PrintPreview* pv, HWND dlg)
{
    PrintDlgParam* p = st->p;
    const bool t = printPreviewTurned(pv) != 0;
    p->di.fDivW = t ? pv->fDivH : pv->fDivW;
    p->di.fDivH = t ? pv->fDivW : pv->fDivH;
    printPreviewDivCount(pv);
    showDivision(st, pv);
    printPreviewDivGuides(dlg, pv);
}

void runInternalCommand(HWND dlg, PrintDlgState* st, int id)
{
    PrintDlgParam* p = st->p;
    PrintPreview* pv = previewOf(dlg);
    if (!pv)
        return;
    switch (id) {
    case IDM_PRN_SHOWPAGE:
        showSelectedPage(st);
        break;
    case IDM_PRN_TABS:
        rebuildTabs(st);
        break;
    case IDM_PRN_PAPERSIZE:
        showPaperSize(dlg, pv);
        break;
    case IDM_PRN_MACHINE:
        takeMachine(dlg, st, pv);
        break;
    case IDM_PRN_PREVIEWPAPER:
        for (int page : {kPrintPageSimple, kPrintPageTile})
            if (st->pages[page])
                prnSetFloat(st->pages[page], IDC_PRS_ROLLW, p->fRollWidth);
        printPreviewSetPaper(pv);
        break;
    case IDM_PRN_ZOOM:
        printPreviewZoom(dlg, pv);
        break;
    case IDM_PRN_SCALEENABLE:
        if (st->pages[kPrintPageSimple])
            prnSendCommand(st->pages[kPrintPageSimple], IDM_PRN_SCALEENABLE);
        break;
    case IDM_PRN_CENTRE:
    case IDM_PRN_FITWIDTH:
        fitImage(st, pv, id == IDM_PRN_FITWIDTH);
        break;
    case IDM_PRN_READBACK:
        readBack(st, pv, false);
        break;
    case IDM_PRN_DIVSTORE:
        storeDivision(st, pv, dlg);
        break;
    case IDM_PRN_PLACEIMAGE:
        printPreviewPlaceImage(pv);
        followDrawing(st, pv);
        break;
    case IDM_PRN_REDRAW:
        // Tiling: the roll is as long as the copies, and the view shows them all.
        if (p->nMode == kPrintModeTiled) {
            printPreviewSetPaper(pv);
            printPreviewZoom(dlg, pv);
        }
        printPreviewRedraw(pv);
        break;
    case IDM_PRN_DRAWPROC:
        // Tiling shows the copies as the strip run lays them; the image moves in normal mode only.
        if (pv->hView)
            SendMessageA(pv->hView, JM_VIEW_SETOBJDRAWPROC, 0,
                         p->nMode == kPrintModeTiled ? reinterpret_cast<LPARAM>(SrunPreviewDrawProc) : 0);
        printPreviewLockImage(pv, p->nMode != kPrintModeWhole);
        break;
    case IDM_PRN_DIVLOAD: {
        const bool t = printPreviewTurned(pv) != 0;
        pv->fDivW = t ? p->di.fDivH : p->di.fDivW;
        pv->fDivH = t ? p->di.fDivW : p->di.fDivH;
        break;
    }
    case IDM_PRN_DIVSHOW:
        if (HWND div = st->pages[kPrintPageDiv]) {
            prnSetFloat(div, IDC_PRD_DIVW, pv->fDivW);
            prnSetFloat(div, IDC_PRD_DIVH, pv->fDivH);
        }
        break;
    case IDM_PRN_DIVSTATUS:
        showDivision(st, pv);
        break;
    case IDM_PRN_DIVCOUNT:
        printPreviewDivCount(pv);
        break;
    case IDM_PRN_DIVGUIDES:
        printPreviewDivGuides(dlg, pv);
        break;
    case IDM_PRN_BACKGROUND:
        // The image carries the paper's colour only when it prints.
        if (pv->nImageId <= 0 || pv->nImagePaper != (p->bBgColor ? 1 : 0)) {
            printPreviewMakeImage(dlg, pv);
            printPreviewLockImage(pv, p->nMode != kPrintModeWhole);
            printPreviewPlaceImage(pv);
        }
        printPreviewSetPaper(pv);
        break;
    default:
        break;
    }
}

void send(HWND dlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        prnSendCommand(dlg, id);
}

// ---- the user's choices ---------------------------------------------------------------------

void onMode(HWND dlg, PrintDlgState* st)
{
    PrintDlgParam* p = st->p;
    PrintPreview* pv = previewOf(dlg);
    p->nMode = modeOfButtons(dlg);
    p->di.bDivide = p->nMode == kPrintModeDivided ? 1 : 0;
    if (p->nMode == kPrintModeTiled) {
        // Tiling lays the copies at 100 %, without offsets.
        p->bScale = 0;
        pv->nScalePct = 100;
        p->fOffX = p->fOffY = 0.0f;
        if (HWND simple = st->pages[kPrintPageSimple]) {
            CheckDlgButton(simple, IDC_PRS_SCALEON, BST_UNCHECKED);
            SetDlgItemInt(simple, IDC_PRS_SCALE, 100, FALSE);
        }
        showOffsets(st, p);
    }
    const int tab = TabCtrl_GetCurSel(st->hTab);
    if (tab >= 0) {
        prnSendCommand(dlg, IDM_PRN_TABS);
        TabCtrl_SetCurSel(st->hTab, tab);
        prnSendCommand(dlg, IDM_PRN_SHOWPAGE);
    }
    send(dlg, {IDM_PRN_DRAWPROC, IDM_PRN_SCALEENABLE, IDM_PRN_PLACEIMAGE, IDM_PRN_PREVIEWPAPER, IDM_PRN_ZOOM,
               IDM_PRN_DIVCOUNT, IDM_PRN_DIVSTORE});
}

void onRotate(HWND dlg, PrintDlgState* st)
{
    PrintDlgParam* p = st->p;
    p->di.bRotate = IsDlgButtonChecked(dlg, IDC_PRN_ROTATE) == BST_CHECKED ? 1 : 0;
    if (p->nMode == kPrintModeDivided)
        send(dlg, {IDM_PRN_PAPERSIZE, IDM_PRN_PREVIEWPAPER, IDM_PRN_ZOOM, IDM_PRN_PLACEIMAGE, IDM_PRN_DIVLOAD,
                   IDM_PRN_DIVSHOW, IDM_PRN_DIVSTORE});
    else
        send(dlg, {IDM_PRN_PAPERSIZE, IDM_PRN_PLACEIMAGE});
    // The turned copies take another length of roll.
    if (p->nMode == kPrintModeTiled)
        prnSendCommand(dlg, IDM_PRN_REDRAW);
    if (HWND div = st->pages[kPrintPageDiv])
        SendMessageA(div, WM_COMMAND, MAKEWPARAM(IDC_PRD_RESET, BN_CLICKED), 0);
}

// A click on the preview in divided mode toggles the tile under it.
void onTileClick(HWND dlg, PrintDlgState* st, const PrintTileClickNotify* n)
{
    PrintPreview* pv = previewOf(dlg);
    if (!pv || !n || st->p->nMode != kPrintModeDivided || pv->nTiles < 1)
        return;
    const PrintDivCounts counts = {pv->nTilesX, pv->nTilesY, pv->nTiles};
    const float pt[2] = {n->x, n->y};
    const int t = printDivHitTest(pv->hGdb, st->p, pv, &counts, pt);
    if (t < 0)
        return;
    intSetToggle(pv->pSel, t);
    showDivision(st, pv);
    InvalidateRect(pv->hView, NULL, FALSE);
}

// A tile edge dragged along a ruler: the tile size from the edge before it.
void onRulerDrag(HWND dlg, PrintDlgState* st, const ScaleNotify* n)
{
    PrintPreview* pv = previewOf(dlg);
    if (!pv || !pv->hView || st->p->nMode != kPrintModeDivided)
        return;
    float r[4];
    printPreviewPaperRect(pv, r);
    const bool t = printPreviewTurned(pv) != 0;
    // From the corner the tiles start at: the top-left, or the top-right when turned.
    const float range[4] = {t ? r[0] + r[2] : r[0], r[1] + r[3], t ? r[0] : r[0] + r[2], r[1]};
    float size;
    int axis;
    if (!printDivFromRuler(pv->hView, n, range, &size, &axis) || size < 10.0f)
        return;
    // To the hundredth the edit shows: a pixel's fraction would count as a sliver of a tile.
    (axis == 0 ? pv->fDivW : pv->fDivH) = roundf(size * 100.0f) / 100.0f;
    send(dlg, {IDM_PRN_DIVSHOW, IDM_PRN_DIVSTORE});
}

// The paper of a Windows printer machine, mm, as its stored settings (or the driver's own
// defaults) give it; false when the printer cannot be asked.
bool driverPaper(HMCNDIR dir, int index, float* w, float* h)
{
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, index);
    if (!m || !jPdeviceIsWinPrinter(m))
        return false;
    HGLOBAL dm = jdxPdevMcnGetDevMode(dir, index);
    const DEVMODEA* mode = dm ? static_cast<const DEVMODEA*>(GlobalLock(dm)) : NULL;
    HDC ic = CreateICA("WINSPOOL", m->szOutFile, NULL, mode);
    if (dm) {
        GlobalUnlock(dm);
        GlobalFree(dm);
    }
    if (!ic)
        return false;
    const int dpiX = GetDeviceCaps(ic, LOGPIXELSX), dpiY = GetDeviceCaps(ic, LOGPIXELSY);
    const int pw = GetDeviceCaps(ic, PHYSICALWIDTH), ph = GetDeviceCaps(ic, PHYSICALHEIGHT);
    DeleteDC(ic);
    if (dpiX <= 0 || dpiY <= 0 || pw <= 0 || ph <= 0)
        return false;
    *w = pw * 25.4f / dpiX;
    *h = ph * 25.4f / dpiY;
    return true;
}

// What the print lays on its first page as the device lays it, mm: the scaled area or one tile,
// turned with the image, with the crop marks' margins; tiling, the copies as far as they reach
// across and down the page, crop-mark room included.
void printedPage(const PrintDlgParam* p, float* w, float* h)
{
    const PdevDevInfo& di = p->di;
    const bool t = jPrintOrientXor(p->bLandPaper, di.bRotate) == 1;
    float a = di.fAreaW * di.fScaleX, b = di.fAreaH * di.fScaleY;
    if (p->nMode == kPrintModeDivided) {
        a = di.fDivW;
        b = di.fDivH;
    }
    if (t)
        std::swap(a, b);
    if (p->nMode == kPrintModeTiled) {
        srunLayoutExtent(&p->sr, a, b, w, h);
        return;
    }
    const float crop = di.nCrop ? 20.0f : 0.0f;
    *w = a + crop;
    *h = b + crop;
}

// A message of several lines: the table holds its breaks as "\\n", so it is looked up so
// written and the breaks are made afterwards (a text with real breaks finds no English row).
void linesText(const char* escaped, char* out, size_t size)
{
    jStrUnescapeLines(out, size, prnText(escaped));
}

void message(HWND dlg, const char* japanese)
{
    char text[512];
    linesText(japanese, text, sizeof text);
    MessageBoxA(dlg, text, jAppGetTitle(), MB_OK | MB_ICONHAND);
}

// The question before a print that loses part of its page: the message's numbers filled in
// (those it does not take are passed over); true for OK.
bool askPrintAnyway(HWND dlg, const char* escaped, float a, float b, float c, float d)
{
    char format[512], text[512];
    linesText(escaped, format, sizeof format);
    snprintf(text, sizeof text, format, static_cast<double>(a), static_cast<double>(b), static_cast<double>(c),
             static_cast<double>(d));
    return MessageBoxA(dlg, text, jAppGetTitle(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// The widest paper of the machine's papers, mm; 0 when it has none.
float widestPaper(HPAPERLIST papers)
{
    float widest = 0.0f;
    PaperListItem it;
    for (int i = 0; papers && i < jPaperList_GetNum(papers); ++i)
        if (jPaperList_GetItem(papers, i, &it))
            widest = std::max(widest, it.fWidth);
    return widest;
}

// Tiling: a copy wider than the run is laid nowhere, and the print would end saying only that
// there is no page; the user is told why instead, and the dialog stays. True when it fits.
bool tilingFits(HWND dlg, const PrintDlgParam* p, const PrintPreview* pv)
{
    const float w = pv->fShownW, h = pv->fShownH;
    if (p->nMode != kPrintModeTiled || p->sr.nCopies <= 0 || !(w > 0) || !(h > 0) ||
        srunLayoutAcross(&p->sr, w, h, NULL, NULL) > 0)
        return true;
    const float room = std::max(0.0f, jSrunGetSrunWidth(&p->sr) - (p->sr.nCrop & 0x20 ? 2 * kSrunCropMargin : 0.0f));
    char format[512], text[512];
    linesText("面付けする図面の幅 (%.1f mm) がﾛｰﾙ紙の印刷できる幅 (%.1f mm) より広いため、面付けできません。\\n\\n90度回転するか、より広いﾛｰﾙ紙を選んでください。",
              format, sizeof format);
    snprintf(text, sizeof text, format, static_cast<double>(w), static_cast<double>(room));
    MessageBoxA(dlg, text, jAppGetTitle(), MB_OK | MB_ICONHAND);
    return false;
}

// OK: the machine checks, the pages' last values, the division or the normal area; 1 when the
// dialog ended.
bool onOk(HWND dlg, PrintDlgState* st)
{
    PrintDlgParam* p = st->p;
    PrintPreview* pv = previewOf(dlg);
    SetFocus(GetDlgItem(dlg, IDOK));
    HMCNDIR dir = static_cast<HMCNDIR>(p->hMcnDir);
    if (SendDlgItemMessageA(dlg, IDC_PRN_MACHINE, CB_GETCURSEL, 0, 0) < 0 || p->nMcnIndex < 0) {
        message(dlg, "出力機器が選択されていません。");
        return false;
    }
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, p->nMcnIndex);
    char device[260] = "", port[260] = "";
    if (m && !jColorModeIsDriver(m->szName) &&
        (!jdxPdevMcnGetDevicePort(dir, p->nMcnIndex, 0, device, port) || (!device[0] && !port[0]))) {
        message(dlg, "仮想ﾃﾞﾊﾞｲｽ、出力ﾎﾟｰﾄの設定が行われていません。");
        return false;
    }
    for (HWND page : st->pages)
        if (page)
            SendMessageA(page, WM_COMMAND, IDOK, 0);
    if (!tilingFits(dlg, p, pv))
        return false;
    if (p->nMode == kPrintModeDivided) {
        PrintDivCounts c;
        if (printDivCount(pv->fShownW, pv->fShownH, pv->fDivW, pv->fDivH, p->di.fOverX, pv->pSel, &c) != 1) {
            message(dlg, "分割情報が正しくありません。\\n\\nﾌﾟﾘﾝﾄに失敗しました。");
            EndDialog(dlg, 0);
            return true;
        }
        p->di.nTiles = pv->pSel ? pv->pSel->count : 0;
        for (int i = 0; i < p->di.nTiles; ++i)
            p->di.nTile[i] = pv->pSel->items[i];
    } else {
        // The scale applies only when it is on, whatever an earlier print left in the device
        // block: the print is what the preview showed (tiling turns the scale off).
        const float s = p->bScale ? pv->nScalePct / 100.0f : 1.0f;
        p->di.fScaleX = p->di.fScaleY = s;
    }
    if (p->nMode == kPrintModeWhole) {
        const float s = p->di.fScaleX;
        MinMax r;
        if (jGdbGetPaperRect(p->gdb, &r)) {
            float x1 = r.x0, y1 = r.y0, x2 = r.x1, y2 = r.y1;
            // The offsets are blank before the image on the page: left of it and above it. The
            // device turns the image clockwise, its left edge to the top, its bottom to the left.
            if (printPreviewTurned(pv)) {
                y1 -= p->fOffX / s;
                x1 -= p->fOffY / s;
            } else {
                x1 -= p->fOffX / s;
                y2 += p->fOffY / s;
            }
            p->di.fAreaX = x1;
            p->di.fAreaY = y1;
            p->di.fAreaW = x2 - x1;
            p->di.fAreaH = y2 - y1;
        }
    }
    // A Windows printer prints what fits on its paper and drops the rest, a roll printer what
    // fits across its roll: the user is told before, and may go back to the dialog. Tiling
    // copies lie within the roll (or are refused above), crop marks and all; on a Windows
    // printer's paper they may run past its edge or its end.
    float paperW, paperH, pageW, pageH;
    if (m && jColorModeIsDriver(m->szName) && driverPaper(dir, p->nMcnIndex, &paperW, &paperH)) {
        printedPage(p, &pageW, &pageH);
        if ((pageW > paperW + 1.0f || pageH > paperH + 1.0f) &&
            !askPrintAnyway(dlg, "図面 (%.0f × %.0f mm) がﾌﾟﾘﾝﾀの用紙 (%.0f × %.0f mm) より大きいため、左上の一部だけが印刷されます。\\n\\nこのまま印刷しますか？",
                            pageW, pageH, paperW, paperH))
            return false;
    } else if (m && !jColorModeIsDriver(m->szName) && p->nMode != kPrintModeTiled) {
        const float roll = p->fRollWidth >= kPrnMinRollWidth ? p->fRollWidth : widestPaper(pv->hPaperList);
        printedPage(p, &pageW, &pageH);
        if (roll > 0.0f && pageW > roll + 0.1f &&
            !askPrintAnyway(dlg, "図面の幅 (%.1f mm) がﾛｰﾙ紙の幅 (%.1f mm) より広いため、はみ出した部分は印刷されません。\\n\\nこのまま印刷しますか？",
                            pageW, roll, 0.0f, 0.0f))
            return false;
    }
    EndDialog(dlg, 1);
    return true;
}

// ---- opening and closing --------------------------------------------------------------------

// The mode pictures on the radio buttons, the centring and width-fit pictures, and the tips.
void decorate(HWND dlg, PrintDlgState* st)
{
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
    const COLORREF key = 0xFF000000;  // the colour of each picture's top-left pixel is transparent
    if (HBITMAP modes = LoadBitmapA(inst, MAKEINTRESOURCEA(IDB_PRN_MODES))) {
        for (int i = 0; i < 3; ++i)
            st->icons[i] = jmtMenuBmptoIcon(dlg, modes, i * 24, 0, 24, 24, key);
        DeleteObject(modes);
    }
    if (HBITMAP fit = LoadBitmapA(inst, MAKEINTRESOURCEA(IDB_PRN_FIT))) {
        st->icons[3] = jmtMenuBmptoIcon(dlg, fit, 32, 0, 16, 16, key);
        st->icons[4] = jmtMenuBmptoIcon(dlg, fit, 160, 0, 16, 16, key);
        DeleteObject(fit);
    }
    struct Deco {
        HWND owner;
        int id;
        int icon;
        const char* tip;
    } decos[] = {
        {dlg, IDC_PRN_NORMAL, 0, "基本"},
        {dlg, IDC_PRN_DIVIDE, 1, "分割"},
        {dlg, IDC_PRN_TILING, 2, "面付け"},
        {st->pages[kPrintPageSimple], IDC_PRS_CENTRE, 3, "ｾﾝﾀﾘﾝｸﾞ"},
        {st->pages[kPrintPageSimple], IDC_PRS_FITW, 4, "幅ﾌｨｯﾄ"},
    };
    st->hTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dlg, NULL, inst, NULL);
    for (const Deco& d : decos) {
        HWND c = d.owner ? GetDlgItem(d.owner, d.id) : NULL;
        if (!c)
            continue;
        if (st->icons[d.icon]) {
            if (d.icon >= 3) {
                // The picture is the button's face; the letters stay as its name.
                SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) | BS_ICON);
            }
            SendMessageA(c, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(st->icons[d.icon]));
        }
        if (st->hTips) {
            TOOLINFOA ti = {};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = d.owner;
            ti.uId = reinterpret_cast<UINT_PTR>(c);
            ti.lpszText = const_cast<char*>(prnText(d.tip));
            SendMessageA(st->hTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
}

void createPages(HWND dlg, PrintDlgState* st)
{
    static const char* const names[4] = {"IDD_PRINT_SIMPLE", "IDD_PRINT_TILE", "IDD_PRINT_DIV", "IDD_PRINT_OPT"};
    static const DLGPROC procs[4] = {PrintSimpleDlgProc, PrintTileDlgProc, PrintDivDlgProc, PrintOptDlgProc};
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
    for (int i = 0; i < 4; ++i)
        st->pages[i] = CreateDialogParamA(inst, prnText(names[i]), dlg, procs[i], reinterpret_cast<LPARAM>(st->p));
    RECT tr;
    GetWindowRect(st->hTab, &tr);
    MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&tr), 2);
    RECT inner = tr;
    TabCtrl_AdjustRect(st->hTab, FALSE, &inner);
    for (HWND page : st->pages)
        if (page)
            SetWindowPos(page, HWND_TOP, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top,
                         SWP_NOACTIVATE);
}

BOOL onInit(HWND dlg, PrintDlgParam* p)
{
    PrintDlgState* st = static_cast<PrintDlgState*>(jMemAlloc(sizeof(PrintDlgState)));
    PrintPreview* pv = jPrintPreviewAlloc();
    if (st)
        memset(st, 0, sizeof *st);
    if (!st || !pv || !SetPropA(dlg, kPrintDlgProp, st)) {
        jMemFree(st);
        jPrintPreviewFree(pv);
        EndDialog(dlg, 0);
        return TRUE;
    }
    st->p = p;
    st->hDlg = dlg;
    st->hTab = GetDlgItem(dlg, IDC_PRN_TAB);
    // From here on WM_DESTROY frees both records.
    if (!jPrintPreviewSet(dlg, pv)) {
        jPrintPreviewFree(pv);
        EndDialog(dlg, 0);
        return TRUE;
    }
    if (!jPrintPreviewFill(pv, p, dlg)) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    // A roll has a width: none stored (or less than the narrowest) is the paper's width across.
    if (!(p->fRollWidth >= kPrnMinRollWidth))
        p->fRollWidth = pv->fAcrossW;
    p->sr.fRollWidth = p->fRollWidth;
    if (p->di.fDivW <= 0.0f) {
        p->di.fDivW = pv->fPaperW;
        p->di.fDivH = pv->fPaperH;
    }
    prnSendCommand(dlg, IDM_PRN_DIVLOAD);
    CheckDlgButton(dlg, p->nMode == kPrintModeTiled ? IDC_PRN_TILING : p->nMode == kPrintModeDivided ? IDC_PRN_DIVIDE : IDC_PRN_NORMAL,
                   BST_CHECKED);
    jMcnFillCombo(GetDlgItem(dlg, IDC_PRN_MACHINE), static_cast<HMCNDIR>(p->hMcnDir), static_cast<HTLN>(p->hHideNames),
                  static_cast<HTLN>(p->hHideNames0), p->szMcn);
    CheckDlgButton(dlg, IDC_PRN_ROTATE, p->di.bRotate ? BST_CHECKED : BST_UNCHECKED);
    prnSendCommand(dlg, IDM_PRN_PAPERSIZE);
    printPreviewCreate(dlg, pv, GetDlgItem(dlg, IDC_PRN_PREVIEW), kPreviewViewId);
    prnSendCommand(dlg, IDM_PRN_TABS);
    createPages(dlg, st);
    decorate(dlg, st);
    TabCtrl_SetCurSel(st->hTab, 0);
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDM_PRN_SHOWPAGE, 0), 0);
    send(dlg, {IDM_PRN_MACHINE, IDM_PRN_DRAWPROC, IDM_PRN_PREVIEWPAPER, IDM_PRN_PLACEIMAGE, IDM_PRN_ZOOM, IDM_PRN_DIVSTORE,
               IDM_PRN_DRAWPROC, IDM_PRN_BACKGROUND});
    jFepControl(dlg, 0);
    st->bReady = 1;
    if (g_lastPlace.known)
        SetWindowPos(dlg, NULL, g_lastPlace.pos.x, g_lastPlace.pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    else
        jmtSetWinCenter(dlg, NULL);
    return TRUE;
}

void onDestroy(HWND dlg)
{
    RECT r;
    if (GetWindowRect(dlg, &r)) {
        g_lastPlace.pos = {r.left, r.top};
        g_lastPlace.known = true;
    }
    PrintDlgState* st = static_cast<PrintDlgState*>(GetPropA(dlg, kPrintDlgProp));
    if (st) {
        for (HWND& page : st->pages) {
            if (page)
                DestroyWindow(page);
            page = NULL;
        }
        if (st->hTips)
            DestroyWindow(st->hTips);
        for (HICON& icon : st->icons)
            if (icon)
                DestroyIcon(icon);
    }
    if (PrintPreview* pv = jPrintPreviewRemove(dlg)) {
        printPreviewDestroy(pv);
        if (pv->hPaperList)
            jPaperList_Close(pv->hPaperList);
        jPrintPreviewFree(pv);
    }
    if (st) {
        RemovePropA(dlg, kPrintDlgProp);
        jMemFree(st);
    }
}

// The view reported a change: a moved image gives new offsets, a resized one a new scale too.
void onViewStatus(PrintDlgState* st, PrintPreview* pv)
{
    if (!st->bReady || st->p->nMode != kPrintModeWhole)
        return;
    float f[4];
    if (!printPreviewImageFrame(pv, f))
        return;
    const float placed = pv->fShownW * (st->p->bScale ? pv->nScalePct : 100) / 100.0f;
    if (fabsf((f[2] - f[0]) - placed) > placed * 0.005f) {
        readBack(st, pv, false);
        printPreviewPlaceImage(pv);
    } else {
        readBack(st, pv, true);
    }
}

}  // namespace

INT_PTR CALLBACK PrintMainDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        return onInit(dlg, reinterpret_cast<PrintDlgParam*>(lp));
    if (msg == WM_DESTROY) {
        onDestroy(dlg);
        return FALSE;
    }
    PrintDlgState* st = printDlgState(dlg);
    if (!st)
        return FALSE;
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id >= IDM_PRN_SHOWPAGE && id <= IDM_PRN_BACKGROUND && lp == 0) {
            runInternalCommand(dlg, st, id);
            return TRUE;
        }
        switch (id) {
        case IDC_PRN_MACHINE:
            if (code == CBN_SELCHANGE)
                prnSendCommand(dlg, IDM_PRN_MACHINE);
            return TRUE;
        case IDC_PRN_SETUP:
            if (st->p->nMcnIndex >= 0 && jdxPdevMcnSetup(static_cast<HMCNDIR>(st->p->hMcnDir), st->p->nMcnIndex, dlg))
                prnSendCommand(dlg, IDM_PRN_MACHINE);
            return TRUE;
        case IDC_PRN_NORMAL:
        case IDC_PRN_TILING:
        case IDC_PRN_DIVIDE:
            if (code == BN_CLICKED)
                onMode(dlg, st);
            return TRUE;
        case IDC_PRN_ROTATE:
            onRotate(dlg, st);
            return TRUE;
        case IDOK:
            onOk(dlg, st);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case JM_DOC_NOTIFYCHANGE:
        // The image moved on the preview: the view's status, as a document window has it.
        SendMessageA(dlg, JM_DOC_UPDATESTATUS, 0, 0);
        return TRUE;
    case JM_DOC_UPDATESTATUS:
        if (PrintPreview* pv = previewOf(dlg))
            onViewStatus(st, pv);
        return TRUE;
    case JM_DOC_UPDATERULERS:
        if (lp) {
            jPviewScaleSetView(dlg, reinterpret_cast<const ViewRecord*>(lp));
            jPviewScaleRedraw(dlg);
        }
        return TRUE;
    case JM_TOOLNOTIFY: {
        const PrintTileClickNotify* n = reinterpret_cast<const PrintTileClickNotify*>(lp);
        if (n && n->hdr.code == kPrintTileClick)
            onTileClick(dlg, st, n);
        return TRUE;
    }
    case JM_SCALE_NOTIFY:
        onRulerDrag(dlg, st, reinterpret_cast<const ScaleNotify*>(lp));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lp);
        if (nm && nm->idFrom == IDC_PRN_TAB && nm->code == TCN_SELCHANGE)
            prnSendCommand(dlg, IDM_PRN_SHOWPAGE);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// ---- helpers of the dialog and its pages ----------------------------------------------------

PrintDlgState* printDlgState(HWND dlgOrPage)
{
    if (!dlgOrPage)
        return NULL;
    if (PrintDlgState* st = static_cast<PrintDlgState*>(GetPropA(dlgOrPage, kPrintDlgProp)))
        return st;
    HWND parent = GetParent(dlgOrPage);
    return parent ? static_cast<PrintDlgState*>(GetPropA(parent, kPrintDlgProp)) : NULL;
}

void prnSendCommand(HWND to, int id)
{
    SendMessageA(to, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

const char* prnText(const char* japanese)
{
    return jTransText(japanese, NULL);
}

void prnSetFloat(HWND dlg, int id, float v)
{
    // What rounds to zero shows as zero, not "-0.00".
    if (fabsf(v) < 0.005f)
        v = 0.0f;
    char buf[48];
    snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    SetDlgItemTextA(dlg, id, buf);
}

bool prnGetFloat(HWND dlg, int id, float lo, float hi, float* out)
{
    char buf[64] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    char* end = NULL;
    const double v = strtod(buf, &end);
    if (end == buf || !isfinite(v))
        return false;
    *out = static_cast<float>(v < lo ? lo : v > hi ? hi : v);
    return true;
}

bool prnGetInt(HWND dlg, int id, int lo, int hi, int* out)
{
    char buf[32] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    char* end = NULL;
    const long v = strtol(buf, &end, 10);
    if (end == buf)
        return false;
    *out = static_cast<int>(v < lo ? lo : v > hi ? hi : v);
    return true;
}

void prnStoreRollWidth(PrintDlgParam* p, const PrintPreview* pv, float width)
{
    if (!p)
        return;
    if (!(width >= kPrnMinRollWidth) && pv)
        width = pv->fAcrossW;
    if (!(width >= kPrnMinRollWidth))
        return;
    p->fRollWidth = width;
    p->sr.fRollWidth = width;
}

int jPrintRunDialog(HWND frame, PrintDlgParam* p)
{
    if (!p || !p->hMcnDir || !p->gdb)
        return 0;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = frame ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE)) : GetModuleHandleA(NULL);
    INT_PTR r = DialogBoxParamA(inst, prnText("IDD_PRINT_BASE"), frame, PrintMainDlgProc, reinterpret_cast<LPARAM>(p));
    return r == 1 ? 1 : 0;
}
