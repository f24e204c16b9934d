// The print dialog's preview: the view, its image of the document, its paper, zoom and rulers,
// and the division grid drawn and handled on it.
#include "printpreview.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "docwin.h"
#include "fitalign.h"
#include "jbase.h"
#include "jdrawpdev.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "kvids.h"
#include "machinelist.h"
#include "pview.h"

namespace {

constexpr int kSelCapacity = 10000;
constexpr COLORREF kViewBack = 0x666666;
constexpr COLORREF kPaperBorder = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGuideRed = 0x0000FF;
// Pixels either side of a ruler mark's centre that still take its guide (the mark is a triangle
// 7 pixels wide at its base, drawn at the truncated pixel of its value).
constexpr float kMarkReach = 4.0f;

bool divided(const PrintPreview* pv)
{
    return pv->dlp->nMode == kPrintModeDivided;
}

// How far the tiling copies reach across and down the roll as the strip run's print lays them
// (one image of the paper as printed each, crop-mark room included), mm; for a copy wider than
// the run the one copy shown crossed out. 0, 0 when not tiling.
void tilingExtent(const PrintPreview* pv, float* across, float* along)
{
    *across = *along = 0.0f;
    const PrintDlgParam* p = pv->dlp;
    if (p->nMode == kPrintModeTiled)
        srunLayoutExtent(&p->sr, pv->fShownW, pv->fShownH, across, along);
}

float tilingLength(const PrintPreview* pv)
{
    float across, along;
    tilingExtent(pv, &across, &along);
    return along;
}

// The length along the roll of the normal print: the image's far end below the roll's start,
// its height as placed and its offset down (the print's page runs from the roll's start), mm;
// 0 in the other modes.
float wholeLength(const PrintPreview* pv)
{
    const PrintDlgParam* p = pv->dlp;
    if (p->nMode != kPrintModeWhole || !(pv->fShownH > 0))
        return 0.0f;
    const float pct = p->bScale ? static_cast<float>(pv->nScalePct) : 100.0f;
    const float end = pv->fShownH * pct / 100.0f + p->fOffY;
    return isfinite(end) && end > 0 ? end : 0.0f;
}

// How far down the roll the preview shows something: the copies or the normal print.
float drawnLength(const PrintPreview* pv)
{
    return std::max(tilingLength(pv), wholeLength(pv));
}

// The grid as the preview shows it.
PrintDivGrid gridOf(const PrintPreview* pv)
{
    PrintDivGrid g;
    g.W = pv->fShownW;
    g.H = pv->fShownH;
    g.divW = pv->fDivW;
    g.divH = pv->fDivH;
    g.overX = pv->dlp->di.fOverX;
    g.overY = pv->dlp->di.fOverY;
    g.nX = pv->nTilesX;
    g.turned = printPreviewTurned(pv);
    return g;
}

// The divided paper in the view: x = 0 (or -width when turned), y = 0, y upwards. The grid's
// positions are counted from the paper's top-left corner downwards.
void dividedOrigin(const PrintPreview* pv, float* left, float* top)
{
    *left = printPreviewTurned(pv) ? -pv->fShownW : 0.0f;
    *top = pv->fShownH;
}

int __cdecl prePaint(HWND, DrawCtx* ctx, PaintPaper* paper)
{
    return jViewDrawPaperParts(ctx, paper, 1);
}

// The inner edge of the paper, then the tile edges in red over everything.
int __cdecl postPaint(HWND, DrawCtx* ctx, PaintPaper* paper)
{
    jViewDrawPaperParts(ctx, paper, 2);
    HGDB gdb = paper ? paper->gdb : NULL;
    const GuideList* guides = gdb ? jGDBPointXYG(gdb) : NULL;
    if (guides && guides->nCount > 0) {
        GuideStyle style = {8, kGuideRed};
        jViewDrawXYG(ctx, guides, &style);
    }
    return 1;
}

// A drawing context over the view record for the point conversions.
struct ViewConv {
    DrawCtx ctx;
    HDC dc;
    HWND wnd;
    int dy;  // the client's bottom below the record's height
    bool ok;
    ViewConv(const ViewRecord* view, HWND w) : dc(w ? GetDC(w) : NULL), wnd(w), dy(0), ok(false)
    {
        if (!dc || !view)
            return;
        ok = jViewCtxInit(&ctx, dc, NULL, view, view->nWidth, view->nHeight) != 0;
        RECT rc;
        GetClientRect(w, &rc);
        dy = rc.bottom - ctx.nHeight;
    }
    ~ViewConv()
    {
        if (dc)
            ReleaseDC(wnd, dc);
    }
    ViewConv(const ViewConv&) = delete;
    ViewConv& operator=(const ViewConv&) = delete;
};

// The tinted tiles over what the view painted: the selected ones, or every one when none is.
void tintTiles(HWND hwnd, PrintPreview* pv, const RECT& update)
{
    // The mode, not the device block's division switch: that one comes back with the document
    // as its last divided print left it.
    if (pv->nTiles < 1 || !divided(pv) || !pv->hMemDC || !pv->hGdb)
        return;
    const ViewRecord* view = jViewGetView(pv->hGdb);
    if (!view)
        return;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    const PrintDivGrid g = gridOf(pv);
    float left, top;
    dividedOrigin(pv, &left, &top);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 127, 0};
    const bool all = !pv->pSel || pv->pSel->count == 0;
    for (int t = 0; t < pv->nTiles; ++t) {
        if (!all && !intSetContains(pv->pSel, t))
            continue;
        float r[4];
        printDivTileRect(&g, t, r);
        // The part of the tile on the paper, in the view's millimetres.
        const float mm[4] = {left + std::max(0.0f, r[0]), top - std::max(0.0f, r[1]), left + std::min(g.W, r[2]),
                             top - std::min(g.H, r[3])};
        POINT px[2];
        printPointsToScreen(view, hwnd, px, 2, mm);
        const int x1 = std::min(px[0].x, px[1].x), x2 = std::max(px[0].x, px[1].x);
        const int y1 = std::min(px[0].y, px[1].y), y2 = std::max(px[0].y, px[1].y);
        if (x2 > x1 && y2 > y1)
            AlphaBlend(dc, x1, y1, x2 - x1, y2 - y1, pv->hMemDC, 0, 0, 10, 10, blend);
    }
    ReleaseDC(hwnd, dc);
}

// The record of the image object: its placement and the bitmap it owns.
BmpPlace* imagePlace(const PrintPreview* pv)
{
    if (!pv->hGdb || pv->nImageId <= 0)
        return NULL;
    HBOX box = jObjGetBox(pv->hGdb, pv->nImageId);
    return box ? static_cast<BmpPlace*>(jObjBOXGetPos(box)) : NULL;
}

int guideCount(HWND view)
{
    return static_cast<int>(SendMessageA(view, JM_VIEW_GETGUIDECOUNT, 0, 0));
}

bool guideAt(HWND view, int i, GuideInfo* g)
{
    return SendMessageA(view, JM_VIEW_GETGUIDE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(g)) != 0;
}

}  // namespace

// ---- the record -----------------------------------------------------------------------------

PrintPreview* jPrintPreviewAlloc(void)
{
    PrintPreview* pv = static_cast<PrintPreview*>(jMemAlloc(sizeof(PrintPreview)));
    if (pv)
        memset(pv, 0, sizeof *pv);
    return pv;
}

int jPrintPreviewFill(PrintPreview* pv, PrintDlgParam* p, HWND dlg)
{
    const ViewPaper* paper = p && p->gdb ? jdxGDB_GetPaper(p->gdb) : NULL;
    if (!pv || !p || !dlg || !paper)
        return 0;
    pv->dlp = p;
    pv->nScalePct = static_cast<int>(p->di.fScaleX * 100.0f + 0.5f);
    if (pv->nScalePct < 10 || pv->nScalePct > 700)
        pv->nScalePct = 100;
    // The paper as the device prints it: its whole rectangle (the print area of the command).
    pv->fPaperW = paper->w > 0 ? paper->w : 0.0f;
    pv->fPaperH = paper->h > 0 ? paper->h : 0.0f;
    pv->fAcrossW = p->bLandPaper ? pv->fPaperH : pv->fPaperW;
    pv->fAcrossH = p->bLandPaper ? pv->fPaperW : pv->fPaperH;
    const bool t = printPreviewTurned(pv);
    pv->fShownW = t ? pv->fPaperH : pv->fPaperW;
    pv->fShownH = t ? pv->fPaperW : pv->fPaperH;
    pv->fDivW = t ? p->di.fDivH : p->di.fDivW;
    pv->fDivH = t ? p->di.fDivW : p->di.fDivH;
    pv->pSel = intSetCreate(kSelCapacity);
    if (!pv->pSel)
        return 0;
    for (int i = 0; i < p->di.nTiles && i < kSelCapacity; ++i)
        intSetAdd(pv->pSel, p->di.nTile[i]);
    HDC dc = GetDC(dlg);
    pv->hMemDC = CreateCompatibleDC(dc);
    ReleaseDC(dlg, dc);
    void* bits = NULL;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 10;
    bi.bmiHeader.biHeight = 10;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    pv->hDib = pv->hMemDC ? CreateDIBSection(pv->hMemDC, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!pv->hDib || !bits)
        return 0;
    for (int i = 0; i < 100; ++i)
        static_cast<DWORD*>(bits)[i] = 0x00FF0000;
    pv->hOldBmp = static_cast<HBITMAP>(SelectObject(pv->hMemDC, pv->hDib));
    return 1;
}

void jPrintPreviewFree(PrintPreview* pv)
{
    if (!pv)
        return;
    intSetFree(pv->pSel);
    if (pv->hMemDC) {
        if (pv->hOldBmp)
            SelectObject(pv->hMemDC, pv->hOldBmp);
        DeleteDC(pv->hMemDC);
    }
    if (pv->hDib)
        DeleteObject(pv->hDib);
    jMemFree(pv);
}

int jPrintPreviewSet(HWND dlg, PrintPreview* pv)
{
    return dlg && pv && SetPropA(dlg, kPrintPreviewProp, pv) ? 1 : 0;
}

PrintPreview* jPrintPreviewGet(HWND dlg)
{
    return dlg ? static_cast<PrintPreview*>(GetPropA(dlg, kPrintPreviewProp)) : NULL;
}

PrintPreview* jPrintPreviewRemove(HWND dlg)
{
    return dlg ? static_cast<PrintPreview*>(RemovePropA(dlg, kPrintPreviewProp)) : NULL;
}

int printPreviewTurned(const PrintPreview* pv)
{
    return pv && pv->dlp && jPrintOrientXor(pv->dlp->bLandPaper, pv->dlp->di.bRotate) == 1 ? 1 : 0;
}

// ---- the view -------------------------------------------------------------------------------

int printPreviewSetupView(HWND view, HGDB docGdb)
{
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!gdb)
        return 0;
    if (ViewRecord* v = jViewGetView(gdb)) {
        ViewRecord copy = *v;
        copy.crBack = kViewBack;
        jViewSetView(gdb, &copy);
    }
    const ViewPaper* docPaper = docGdb ? jdxGDB_GetPaper(docGdb) : NULL;
    if (docPaper) {
        ViewPaper paper = *docPaper;
        paper.dwBorder = kPaperBorder;
        paper.crPaper = kWhite;
        jViewSetPaper(gdb, &paper);
    }
    SendMessageA(view, JM_VIEW_SETUNDOMAX, 0, 0);
    SendMessageA(view, JM_VIEW_SETSELECTAREA, 0, 0);
    jViewGridGuideDefaults(view, kGuideRed);
    SendMessageA(view, JM_VIEW_SETPREVIEWSCALE, 1, 0);
    SendMessageA(view, JM_VIEW_SETPREVIEWMODE, 0, 0);
    SendMessageA(view, JM_VIEW_SETPREPAINTPROC, 0, reinterpret_cast<LPARAM>(prePaint));
    SendMessageA(view, JM_VIEW_SETPOSTPAINTPROC, 0, reinterpret_cast<LPARAM>(postPaint));
    return 1;
}

LRESULT CALLBACK PrintPreviewViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND dlg = GetParent(hwnd);
    PrintPreview* pv = jPrintPreviewGet(dlg);
    WNDPROC old = pv ? pv->pfnOldProc : NULL;
    if (!old)
        return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        RECT update;
        if (!GetUpdateRect(hwnd, &update, FALSE))
            return CallWindowProcA(old, hwnd, msg, wp, lp);
        LRESULT r = CallWindowProcA(old, hwnd, msg, wp, lp);
        tintTiles(hwnd, pv, update);
        return r;
    }
    case WM_LBUTTONDOWN: {
        const ViewRecord* view = pv->hGdb ? jViewGetView(pv->hGdb) : NULL;
        POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        PrintTileClickNotify n = {};
        n.hdr.hwndFrom = hwnd;
        n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
        n.hdr.code = kPrintTileClick;
        float mm[2];
        if (view && printPointsToReal(view, hwnd, &pt, 1, mm)) {
            n.x = mm[0];
            n.y = mm[1];
            SendMessageA(dlg, JM_TOOLNOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
        }
        return CallWindowProcA(old, hwnd, msg, wp, lp);
    }
    default:
        return CallWindowProcA(old, hwnd, msg, wp, lp);
    }
}

int printPreviewCreate(HWND dlg, PrintPreview* pv, HWND place, int id)
{
    if (!dlg || !pv || !place)
        return 0;
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
    PenworkCreate pc = {inst, dlg, 1.0f, 0};
    HWND view = jCreatePenwork(&pc);
    if (!view)
        return 0;
    SetWindowLongPtrA(view, GWLP_ID, id);
    printPreviewSetupView(view, pv->dlp->gdb);
    pv->hView = view;
    pv->pfnOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PrintPreviewViewProc)));
    SendMessageA(view, JM_VIEW_SETUSERDATA, reinterpret_cast<WPARAM>(&pv->dlp->sr), 0);
    pv->hGdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    printPreviewMakeImage(dlg, pv);
    // The rulers frame it on the left and below; the view takes what remains.
    RECT r;
    GetWindowRect(place, &r);
    MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
    if (jPviewScaleCreate(dlg, 16))
        jPviewScalePlace(dlg, &r);
    SetWindowPos(view, place, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    ShowWindow(view, SW_SHOW);
    ShowWindow(place, SW_HIDE);
    if (const ViewRecord* v = jViewGetView(pv->hGdb))
        jPviewScaleSetView(dlg, v);
    return 1;
}

int printPreviewMakeImage(HWND dlg, PrintPreview* pv)
{
    if (!pv || !pv->hGdb || !pv->dlp || !pv->dlp->gdb)
        return 0;
    const ViewPaper* paper = jdxGDB_GetPaper(pv->dlp->gdb);
    jEditDelete(pv->hGdb, -1);
    pv->nImageId = 0;
    // An empty paper shows without an image.
    if (!paper || !(pv->fPaperW > 0) || !(pv->fPaperH > 0))
        return 0;
    RECT place = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dlg, 1023), &place);
    const int width = place.right - place.left > 0 ? place.right - place.left : 300;
    const float res = width * 25.4f / pv->fPaperW;
    DevsOutput out;
    jDevsOutputInit(&out);
    out.nCount = -1;
    out.nMode = 0;
    RastInfo ri;
    jRastInfoInit(&ri);
    ri.fResX = ri.fResY = res;
    ri.bOpaque = 1;
    // The paper's colour is printed only with the background flag: white under the drawing else.
    ri.bPaper = pv->dlp->bBgColor ? 1 : 0;
    HDBMP bmp = jDBmpCreateRastEx(pv->dlp->gdb, &out, &ri, 0);
    if (!bmp)
        return 0;
    BmpPlace* rec = jdxObmpOpen();
    if (!rec) {
        jDBmpDelete(bmp);
        return 0;
    }
    jdxObmpSetDbmp(rec, bmp);
    ObmpInfo info = {};
    info.dwSize = 40;
    jdxObmpGetInfo(rec, &info);
    info.dwSize = 40;
    info.wKind = 2;
    info.pt[0] = {paper->x, paper->y};
    info.pt[1] = {paper->x, paper->y + paper->h};
    info.pt[2] = {paper->x + paper->w, paper->y + paper->h};
    info.pt[3] = {paper->x + paper->w, paper->y};
    jdxObmpSetInfo(rec, &info);
    const int id = jdxGDB_BmpRegist(pv->hGdb, -1, 0, 7, rec);
    if (id <= 0) {
        jdxObmpClose(rec);
        return 0;
    }
    pv->nImageId = id;
    pv->nImagePaper = ri.bPaper;
    pv->nImageTurned = 0;
    jObjUpFlg(pv->hGdb, id, DFLG_RIBBON);
    jObjDownFlg(pv->hGdb, id, DFLG_NEW | DFLG_SELECTED);
    return 1;
}

void printPreviewDestroy(PrintPreview* pv)
{
    if (!pv || !pv->hView)
        return;
    // The view's own procedure sees its WM_DESTROY: the subclass goes first.
    if (pv->pfnOldProc)
        SetWindowLongPtrA(pv->hView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pv->pfnOldProc));
    DestroyWindow(pv->hView);
    pv->hView = NULL;
    pv->hGdb = NULL;
    pv->nImageId = 0;
}

// ---- paper, zoom, image -----------------------------------------------------------------------

void printPreviewPaperRect(const PrintPreview* pv, float out[4])
{
    if (divided(pv)) {
        out[0] = printPreviewTurned(pv) ? -pv->fShownW : 0.0f;
        out[1] = 0.0f;
        out[2] = pv->fShownW;
        out[3] = pv->fShownH;
        return;
    }
    const float rw = pv->dlp->fRollWidth > 0 ? pv->dlp->fRollWidth : pv->fAcrossW;
    // Four widths of roll, or as long as the drawing or the tiling copies run.
    const float length = std::max(4.0f * rw, drawnLength(pv));
    out[0] = 0.0f;
    out[1] = -length;
    out[2] = rw;
    out[3] = length;
}

int printPreviewSetPaper(PrintPreview* pv)
{
    if (!pv || !pv->hGdb)
        return 0;
    const ViewPaper* cur = jdxGDB_GetPaper(pv->hGdb);
    if (!cur)
        return 0;
    ViewPaper paper = *cur;
    float r[4];
    printPreviewPaperRect(pv, r);
    paper.x = paper.ix = r[0];
    paper.y = paper.iy = r[1];
    paper.w = paper.iw = r[2];
    paper.h = paper.ih = r[3];
    paper.dwBorder = kPaperBorder;
    const ViewPaper* doc = pv->dlp->gdb ? jdxGDB_GetPaper(pv->dlp->gdb) : NULL;
    paper.crPaper = pv->dlp->bBgColor && doc ? doc->crPaper : kWhite;
    jViewSetPaper(pv->hGdb, &paper);
    return printPreviewRedraw(pv);
}

int printPreviewZoom(HWND dlg, PrintPreview* pv)
{
    if (!pv || !pv->hView || !pv->hGdb)
        return 0;
    float r[4];
    printPreviewPaperRect(pv, r);
    if (divided(pv)) {
        const float rect[4] = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
        SendMessageA(pv->hView, JM_VIEW_ZOOMRECT, 1, reinterpret_cast<LPARAM>(rect));
    } else if (ViewRecord* v = jViewGetView(pv->hGdb)) {
        RECT rc;
        GetClientRect(pv->hView, &rc);
        // The roll's width across the view, its start 10 pixels below the top edge; a drawing
        // or tiling copies that run further down than the view shows narrow it, so that the
        // whole print shows, and so does a tiling copy wider than the run, past the roll's edge.
        float across, along;
        tilingExtent(pv, &across, &along);
        float s = (rc.right - 20) / std::max(r[2], across);
        const float drawn = drawnLength(pv);
        if (drawn > 0 && rc.bottom > 20)
            s = std::min(s, (rc.bottom - 20) / drawn);
        if (s > 0 && isfinite(s)) {
            ViewRecord copy = *v;
            copy.fScaleX = copy.fScaleY = s;
            copy.fOriginX = r[0] - 10.0f / s;
            copy.fOriginY = (r[1] + r[3]) - (rc.bottom - 20) / s - 10.0f / s;
            jViewSetView(pv->hGdb, &copy);
        }
        printPreviewRedraw(pv);
    }
    if (const ViewRecord* v = jViewGetView(pv->hGdb))
        jPviewScaleSetView(dlg, v);
    jPviewScaleRedraw(dlg);
    return 1;
}

int printPreviewRedraw(PrintPreview* pv)
{
    if (!pv || !pv->hView)
        return 0;
    SendMessageA(pv->hView, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(pv->hView, NULL, FALSE);
    return 1;
}

HDBMP printPreviewTurnPicture(HDBMP bmp, int clockwise)
{
    DbmpDetail from;
    if (!bmp || !jDbmpGetDetail(bmp, &from) || !from.pBits || (from.nBits != 24 && from.nBits != 32))
        return NULL;
    const int w = from.nWidth, h = from.nHeight, bytes = from.nBits / 8;
    HDBMP out = jDbmpCreate(h, w, from.nBits, 0);
    DbmpDetail to;
    if (!out || !jDbmpGetDetail(out, &to) || !to.pBits) {
        if (out)
            jDBmpDelete(out);
        return NULL;
    }
    // Rows lie bottom-up in memory; x, y count from the top-left corner. Clockwise, the turned
    // picture's (x, y) is the picture's (y, h - 1 - x): its left edge becomes the top.
    for (int y = 0; y < w; ++y) {
        BYTE* row = to.pBits + static_cast<size_t>(w - 1 - y) * to.w0;
        for (int x = 0; x < h; ++x) {
            const int sx = clockwise ? y : w - 1 - y, sy = clockwise ? h - 1 - x : x;
            memcpy(row + static_cast<size_t>(x) * bytes, from.pBits + static_cast<size_t>(h - 1 - sy) * from.w0 + static_cast<size_t>(sx) * bytes,
                   bytes);
        }
    }
    return out;
}

int printPreviewPlaceImage(PrintPreview* pv)
{
    BmpPlace* place = pv ? imagePlace(pv) : NULL;
    if (!place)
        return 0;
    const PrintDlgParam* p = pv->dlp;
    const bool div = divided(pv), t = printPreviewTurned(pv) != 0;
    // Turned, the image lies as the print device turns it: clockwise, its top edge on the right.
    // Its picture is turned once, not its corners: an upright picture is stretched onto the view
    // (and its tiling copies) at every paint, much quicker than a turned one is mapped.
    if (t != (pv->nImageTurned != 0)) {
        if (HDBMP turned = printPreviewTurnPicture(place->hBmp, t ? 1 : 0)) {
            jdxObmpSetDbmp(place, turned);
            pv->nImageTurned = t ? 1 : 0;
        }
    }
    const float pct = div ? 100.0f : p->bScale ? static_cast<float>(pv->nScalePct) : 100.0f;
    // Divided and tiled prints take no offsets: the tiling copies lie from the roll's edge on.
    const bool moved = p->nMode == kPrintModeWhole;
    const float ox = moved ? p->fOffX : 0.0f, oy = moved ? p->fOffY : 0.0f;
    const float W = pv->fPaperW, H = pv->fPaperH;
    const float a = (t ? H : W) * pct / 100.0f, b = (t ? W : H) * pct / 100.0f;
    // Corners 1..4 are the bitmap's bottom-left, top-left, top-right and bottom-right: upright
    // over a picture that lies as the image does; turned over one that could not be turned.
    DPOINT c[4];
    const bool upright = t == (pv->nImageTurned != 0);
    if (div && upright) {
        const float x0 = t ? -a : 0.0f;
        c[0] = {x0, 0}, c[1] = {x0, b}, c[2] = {x0 + a, b}, c[3] = {x0 + a, 0};
    } else if (div) {
        c[0] = {-a, b}, c[1] = {0, b}, c[2] = {0, 0}, c[3] = {-a, 0};
    } else if (upright) {
        c[0] = {0, -b}, c[1] = {0, 0}, c[2] = {a, 0}, c[3] = {a, -b};
    } else {
        c[0] = {0, 0}, c[1] = {a, 0}, c[2] = {a, -b}, c[3] = {0, -b};
    }
    ObmpInfo info = {};
    info.dwSize = 40;
    jdxObmpGetInfo(place, &info);
    info.dwSize = 40;
    for (int i = 0; i < 4; ++i)
        info.pt[i] = {c[i].x + ox, c[i].y - oy};
    jdxObmpSetInfo(place, &info);
    jObjBOXMinMaxReset(jObjGetBox(pv->hGdb, pv->nImageId));
    return printPreviewRedraw(pv);
}

int printPreviewImageFrame(const PrintPreview* pv, float out[4])
{
    MinMax mm;
    if (!pv || !pv->hGdb || pv->nImageId <= 0 || !jObjGetMinMax(pv->hGdb, pv->nImageId, &mm))
        return 0;
    out[0] = mm.x0;
    out[1] = mm.y0;
    out[2] = mm.x1;
    out[3] = mm.y1;
    return 1;
}

int printPreviewFitImage(PrintPreview* pv, const MinMax* target, int flags)
{
    if (!pv || !pv->hGdb || pv->nImageId <= 0 || !target)
        return 0;
    const int locked = jObjGetFlg(pv->hGdb, pv->nImageId) & DFLG_LOCKED;
    jObjDownFlg(pv->hGdb, pv->nImageId, DFLG_LOCKED);
    jObjUpFlg(pv->hGdb, pv->nImageId, DFLG_SELECTED);
    const int r = jSelFitAlign(pv->hGdb, target, flags, 0);
    jObjDownFlg(pv->hGdb, pv->nImageId, DFLG_SELECTED);
    if (locked)
        jObjUpFlg(pv->hGdb, pv->nImageId, DFLG_LOCKED);
    return r;
}

int printPreviewLockImage(PrintPreview* pv, int locked)
{
    if (!pv || !pv->hGdb || pv->nImageId <= 0)
        return 0;
    if (locked) {
        jObjDownFlg(pv->hGdb, pv->nImageId, DFLG_SELECTED);
        jObjUpFlg(pv->hGdb, pv->nImageId, DFLG_LOCKED);
    } else {
        jObjDownFlg(pv->hGdb, pv->nImageId, DFLG_LOCKED);
    }
    if (pv->hView)
        SendMessageA(pv->hView, JM_VIEW_UPDATESEL, 0, 0);
    return 1;
}

// ---- the division ---------------------------------------------------------------------------

int printPreviewDivCount(PrintPreview* pv)
{
    if (!pv)
        return 0;
    const PdevDevInfo& di = pv->dlp->di;
    PrintDivCounts c;
    int r = printDivCount(pv->fPaperW, pv->fPaperH, di.fDivW, di.fDivH, di.fOverX, pv->pSel, &c);
    if (r == -1) {
        intSetClear(pv->pSel);
        r = printDivCount(pv->fPaperW, pv->fPaperH, di.fDivW, di.fDivH, di.fOverX, pv->pSel, &c);
    }
    pv->nTilesX = c.nX;
    pv->nTilesY = c.nY;
    pv->nTiles = c.n;
    return r;
}

int printPreviewDivGuides(HWND dlg, PrintPreview* pv)
{
    if (!pv || !pv->hView)
        return 0;
    HWND view = pv->hView;
    for (int i = guideCount(view); i-- > 0;)
        SendMessageA(view, JM_VIEW_DELETEGUIDE, static_cast<WPARAM>(i), 0);
    if (divided(pv) && pv->nTiles > 0) {
        float left, top;
        dividedOrigin(pv, &left, &top);
        const bool t = printPreviewTurned(pv) != 0;
        const float ov = pv->dlp->di.fOverX;
        float steps[103];
        // Vertical guides at x: the columns from the left edge, or the rows from the right one.
        int n = printDivGuideSteps(pv->fShownW, pv->fDivW, ov, steps, 103);
        for (int i = 0; i < n; ++i) {
            GuideInfo g = {0, t ? left + pv->fShownW - steps[i] : left + steps[i]};
            SendMessageA(view, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g));
        }
        // Horizontal guides at y: from the top edge down.
        n = printDivGuideSteps(pv->fShownH, pv->fDivH, ov, steps, 103);
        for (int i = 0; i < n; ++i) {
            GuideInfo g = {1, top - steps[i]};
            SendMessageA(view, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g));
        }
    }
    printPreviewRulerMarks(dlg, view);
    printPreviewRedraw(pv);
    jPviewScaleRedraw(dlg);
    return 1;
}

int printPreviewRulerMarks(HWND dlg, HWND view)
{
    HWND across = jPviewScaleGetWnd(dlg, 0), down = jPviewScaleGetWnd(dlg, 1);
    if (!across || !down || !view)
        return 0;
    SendMessageA(across, JM_SCALE_CLEARMARKS, 0, 0);
    SendMessageA(down, JM_SCALE_CLEARMARKS, 0, 0);
    GuideInfo g;
    for (int i = 0; i < guideCount(view); ++i) {
        if (!guideAt(view, i, &g))
            continue;
        float v = g.fPos;
        SendMessageA(g.wKind == 0 ? across : down, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&v), 0);
    }
    return 1;
}

int printDivHitTest(HGDB gdb, const PrintDlgParam* p, const PrintPreview* pv, const PrintDivCounts* counts, const float point[2])
{
    if (!gdb || !p || !pv || !counts || !point || counts->n < 1)
        return -1;
    PrintDivGrid g = gridOf(pv);
    g.nX = counts->nX;
    float left, top;
    dividedOrigin(pv, &left, &top);
    return printDivTileAt(&g, counts->n, point[0] - left, top - point[1]);
}

int printDivFromRuler(HWND view, const ScaleNotify* n, const float range[4], float* size, int* axis)
{
    if (!view || !n || !range || !size || !axis || n->nMsg != WM_LBUTTONUP || !n->bDrag)
        return 0;
    *axis = n->nDir == 0 ? 0 : 1;
    // A guide of the ruler's kind at the press: as the view finds it, or within the half width of
    // the ruler's mark (its 7-pixel triangle), so that a press anywhere on the mark takes it.
    GuideFind f = {*axis, n->fPress, -1};
    if (!SendMessageA(view, JM_VIEW_FINDGUIDE, 0, reinterpret_cast<LPARAM>(&f)) || f.nIndex < 0) {
        HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
        const ViewRecord* v = gdb ? jViewGetView(gdb) : NULL;
        const float scale = v ? (*axis == 0 ? v->fScaleX : v->fScaleY) : 0.0f;
        float best = scale > 0 ? kMarkReach / scale : 0.0f;
        GuideInfo g;
        for (int i = 0; i < guideCount(view); ++i)
            if (guideAt(view, i, &g) && g.wKind == *axis && fabsf(g.fPos - n->fPress) <= best) {
                best = fabsf(g.fPos - n->fPress);
                f.nIndex = i;
            }
        if (f.nIndex < 0)
            return 0;
    }
    RECT wr;
    GetWindowRect(n->hWnd, &wr);
    POINT pt = {n->xScreen, n->yScreen};
    if (!PtInRect(&wr, pt))
        return 0;
    // Positions counted from the edge the tiles start at.
    const float start = *axis == 0 ? range[0] : range[1], end = *axis == 0 ? range[2] : range[3];
    const float dir = end >= start ? 1.0f : -1.0f;
    float guides[256];
    int count = 0, at = -1;
    GuideInfo g;
    for (int i = 0; i < guideCount(view) && count < 256; ++i) {
        if (!guideAt(view, i, &g) || g.wKind != *axis)
            continue;
        if (i == f.nIndex)
            at = count;
        guides[count++] = (g.fPos - start) * dir;
    }
    return printDivSizeFromDrag(guides, count, at, (n->fRelease - start) * dir, (end - start) * dir, size);
}

// ---- points ---------------------------------------------------------------------------------

int printPointsToReal(const ViewRecord* view, HWND wnd, const POINT* pts, int n, float* out)
{
    ViewConv vc(view, wnd);
    if (!vc.ok || !pts || !out)
        return 0;
    for (int i = 0; i < n; ++i) {
        out[2 * i] = jViewConvRealPointX(&vc.ctx, pts[i].x);
        out[2 * i + 1] = jViewConvRealPointY(&vc.ctx, pts[i].y - vc.dy);
    }
    return 1;
}

int printPointsToScreen(const ViewRecord* view, HWND wnd, POINT* out, int n, const float* in)
{
    ViewConv vc(view, wnd);
    if (!vc.ok || !out || !in)
        return 0;
    for (int i = 0; i < n; ++i) {
        out[i].x = jViewConvScrnPointX(&vc.ctx, in[2 * i]);
        out[i].y = jViewConvScrnPointY(&vc.ctx, in[2 * i + 1]) + vc.dy;
    }
    return 1;
}
