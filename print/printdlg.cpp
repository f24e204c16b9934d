// The print dialog: mode, machine, rotation, a preview of the document on the paper (the roll,
// or the document's paper cut into tiles), the mode's page and the options page; and the roll
// width picker.
#include <windows.h>
#include <commctrl.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "machinelist.h"
#include "pview.h"
#include "ruler.h"
#include "jdevice.h"
#include "jtessel.h"
#include "kvapp.h"
#include "kvids.h"
#include "printcmd.h"
#include "printdlgids.h"
#include "trans.h"

namespace {

// ---- the dialog's state (one print dialog at a time) ------------------------------------------

struct Preview {
    int nScalePct;
    float fDivW, fDivH;      // tile size as the preview shows it (swapped when the image lies turned)
    int nTilesX, nTilesY, nTiles;
    float fPaperW, fPaperH;  // the document paper's inner size
    float fAcrossW, fAcrossH;
    float fShownW, fShownH;
    std::vector<int> sel;    // selected tiles, at most 10,000
};

struct PrintDlg {
    HICON icons[5];  // the three modes, centring, width fit
    HWND tips;
    PrintDlgParam* p;
    HWND dlg;
    HWND pages[4];
    int cur;
    HWND tab;
    HWND view;
    Preview pv;
    bool posKnown;
    POINT pos;
};

PrintDlg g;

const float kRollWidths[] = {420.0f, 594.0f, 610.0f, 728.0f, 914.0f, 1118.0f};

const char* tr(const char* japanese)
{
    return jTransText(japanese, NULL);
}

bool turned()
{
    return jPrintOrientXor(g.p->bLandPaper, g.p->di.bRotate) == 1;
}

void setFloat(HWND dlg, int id, float v)
{
    char buf[48];
    snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    SetDlgItemTextA(dlg, id, buf);
}

// The value of an edit, clamped; false when it holds no number.
bool getFloat(HWND dlg, int id, float lo, float hi, float* out)
{
    char buf[64] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    char* end = NULL;
    double v = strtod(buf, &end);
    if (end == buf || !isfinite(v))
        return false;
    *out = static_cast<float>(v < lo ? lo : v > hi ? hi : v);
    return true;
}

bool getInt(HWND dlg, int id, int lo, int hi, int* out)
{
    char buf[32] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    char* end = NULL;
    long v = strtol(buf, &end, 10);
    if (end == buf)
        return false;
    *out = static_cast<int>(v < lo ? lo : v > hi ? hi : v);
    return true;
}

void command(int id)
{
    SendMessageA(g.dlg, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// ---- tiles ----------------------------------------------------------------------------------

// Tiles in the document's own orientation, numbered by rows from the top-left; the device
// counts and prints them the same way.
int divCount(float W, float H, float tw, float th, float ov, const std::vector<int>& sel, int* nx, int* ny)
{
    *nx = *ny = 0;
    if (!(ov < tw) || !(ov < th) || !(tw > 0) || !(th > 0))
        return 0;
    auto along = [&](float len, float tile) {
        double f = (static_cast<double>(len) - ov) / (static_cast<double>(tile) - ov);
        if (!(f > 0) || f > 1e6)
            return 0;
        int n = static_cast<int>(f);
        return f > n ? n + 1 : (n < 1 ? 1 : n);
    };
    int x = along(W, tw), y = along(H, th);
    for (int t : sel)
        if (t != -1 && t >= x * y)
            return -1;
    if (x < 1 || x > 99 || y < 1 || y > 99)
        return 0;
    *nx = x;
    *ny = y;
    return 1;
}

// Toggles a tile; the last selected tile stays selected.
void toggleTile(int t)
{
    auto it = std::find(g.pv.sel.begin(), g.pv.sel.end(), t);
    if (it == g.pv.sel.end()) {
        if (g.pv.sel.size() < 10000)
            g.pv.sel.push_back(t);
    } else if (g.pv.sel.size() >= 2) {
        g.pv.sel.erase(it);
    }
}

// The tile's rectangle on the shown paper, mm from its top-left {x1, y1, x2, y2}.
void tileRect(int t, float out[4])
{
    const PdevDevInfo& di = g.p->di;
    const int c = t % std::max(1, g.pv.nTilesX), r = t / std::max(1, g.pv.nTilesX);
    const float dw = di.fDivW, dh = di.fDivH, ox = di.fOverX, oy = di.fOverY;
    if (!turned()) {
        out[0] = c * (dw - ox);
        out[2] = out[0] + dw;
        out[1] = r * (dh - oy);
        out[3] = out[1] + dh;
    } else {
        // Turned clockwise: the document's columns go down, its rows leftwards from the right.
        out[1] = c * (dw - ox);
        out[3] = out[1] + dw;
        out[2] = g.pv.fShownW - r * (dh - oy);
        out[0] = out[2] - dh;
    }
}

// The tile edges on the shown paper (mm from its top-left): one guide per tile step, from the
// edge the tiles start at: vertical guides (x) and horizontal guides (y). The columns start at
// the left edge, or at the right one when the image lies turned; the rows at the top.
void divGuides(std::vector<float>* xs, std::vector<float>* ys)
{
    xs->clear();
    ys->clear();
    if (g.p->nMode != kPrintModeDivided || g.pv.nTiles < 1)
        return;
    const float ov = g.p->di.fOverX;
    auto steps = [&](float len, float tile, bool fromEnd, std::vector<float>* out) {
        if (!(tile > ov))
            return;
        float at = 0;
        out->push_back(fromEnd ? len : 0.0f);
        for (at = tile; at <= len && out->size() < 101; at += tile - ov)
            out->push_back(fromEnd ? len - at : at);
        out->push_back(fromEnd ? 0.0f : len);
    };
    steps(g.pv.fShownW, g.pv.fDivW, turned(), xs);
    steps(g.pv.fShownH, g.pv.fDivH, false, ys);
}

float previewScale();

// A drag along a ruler that starts on a guide (within the half width of its mark) and ends
// inside the paper sets the tile size to the distance from the guide before it, counted from
// the edge the tiles start at; 1 and the size, or 0.
int divFromRuler(const ScaleNotify* n, float* size, int* axis)
{
    if (!n || n->nMsg != WM_LBUTTONUP || !n->bDrag)
        return 0;
    std::vector<float> xs, ys;
    divGuides(&xs, &ys);
    *axis = n->nDir == 0 ? 0 : 1;
    const std::vector<float>& guides = *axis == 0 ? xs : ys;
    const float len = *axis == 0 ? g.pv.fShownW : g.pv.fShownH;
    const float tol = 4.0f / previewScale();
    int at = -1;
    for (size_t i = 0; i < guides.size(); ++i)
        if (fabsf(guides[i] - n->fPress) <= tol && (at < 0 || fabsf(guides[i] - n->fPress) < fabsf(guides[at] - n->fPress)))
            at = static_cast<int>(i);
    if (at < 0 || guides[at] == 0.0f || guides[at] == len)
        return 0;
    if (n->fRelease < 0 || n->fRelease > len)
        return 0;
    RECT wr;
    GetWindowRect(n->hWnd, &wr);
    POINT pt = {n->xScreen, n->yScreen};
    if (!PtInRect(&wr, pt))
        return 0;
    const bool fromEnd = *axis == 0 && turned();
    const float release = fromEnd ? len - n->fRelease : n->fRelease;
    float lower = -1;
    for (size_t i = 0; i < guides.size(); ++i) {
        const float v = fromEnd ? len - guides[i] : guides[i];
        if (static_cast<int>(i) != at && v < release && v > lower)
            lower = v;
    }
    if (lower < 0)
        return 0;
    *size = release - lower;
    return 1;
}

void divCountNow()
{
    const PdevDevInfo& di = g.p->di;
    int r = divCount(g.pv.fPaperW, g.pv.fPaperH, di.fDivW, di.fDivH, di.fOverX, g.pv.sel, &g.pv.nTilesX, &g.pv.nTilesY);
    if (r == -1) {
        g.pv.sel.clear();
        divCount(g.pv.fPaperW, g.pv.fPaperH, di.fDivW, di.fDivH, di.fOverX, g.pv.sel, &g.pv.nTilesX, &g.pv.nTilesY);
    }
    g.pv.nTiles = g.pv.nTilesX * g.pv.nTilesY;
}

// ---- the preview -----------------------------------------------------------------------------

// Preview space: mm from the shown paper's top-left; the paper is the roll (a length of four
// widths) or, when dividing, the document's paper as printed.
void previewPaper(float* w, float* h)
{
    if (g.p->nMode == kPrintModeDivided) {
        *w = g.pv.fShownW;
        *h = g.pv.fShownH;
    } else {
        float rw = g.p->fRollWidth > 0 ? g.p->fRollWidth : g.pv.fAcrossW;
        *w = rw;
        *h = 4 * rw;
    }
}

// The image's place on the preview paper, mm {x, y, w, h}.
void imageRect(float out[4])
{
    float p = 100.0f, ox = 0, oy = 0;
    if (g.p->nMode != kPrintModeDivided) {
        p = g.p->bScale ? static_cast<float>(g.pv.nScalePct) : 100.0f;
        ox = g.p->fOffX;
        oy = g.p->fOffY;
    }
    const bool t = turned();
    out[0] = ox;
    out[1] = oy;
    out[2] = (t ? g.pv.fPaperH : g.pv.fPaperW) * p / 100.0f;
    out[3] = (t ? g.pv.fPaperW : g.pv.fPaperH) * p / 100.0f;
}

struct Mapping {
    float s;       // pixels per mm
    int ox, oy;    // pixel of the paper's top-left
};

Mapping mapping(const RECT& rc)
{
    float pw, ph;
    previewPaper(&pw, &ph);
    Mapping m;
    const int cw = rc.right - rc.left - 20, ch = rc.bottom - rc.top - 20;
    if (g.p->nMode == kPrintModeDivided)
        m.s = std::min(cw / std::max(pw, 1.0f), ch / std::max(ph, 1.0f));  // the whole paper
    else
        m.s = cw / std::max(pw, 1.0f);  // the roll's width
    if (!(m.s > 0))
        m.s = 0.01f;
    m.ox = 10;
    m.oy = 10;
    return m;
}

// Pixels per mm of the preview (and of its rulers).
float previewScale()
{
    RECT rc = {0, 0, 100, 100};
    if (g.view)
        GetClientRect(g.view, &rc);
    return mapping(rc).s;
}

void paintPreview(HWND hwnd, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH grey = CreateSolidBrush(RGB(0x66, 0x66, 0x66));
    FillRect(dc, &rc, grey);
    DeleteObject(grey);
    if (!g.p)
        return;
    Mapping m = mapping(rc);
    float pw, ph;
    previewPaper(&pw, &ph);
    const ViewPaper* doc = g.p->gdb ? jdxGDB_GetPaper(g.p->gdb) : NULL;
    COLORREF paperCol = g.p->bBgColor && doc ? doc->crPaper : RGB(255, 255, 255);
    RECT paper = {m.ox, m.oy, m.ox + static_cast<int>(pw * m.s), m.oy + static_cast<int>(ph * m.s)};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &paper, white);
    DeleteObject(white);
    // The document as it will lie on the paper.
    float ir[4];
    imageRect(ir);
    const int iw = std::max(1, static_cast<int>(ir[2] * m.s)), ih = std::max(1, static_cast<int>(ir[3] * m.s));
    const int ix = m.ox + static_cast<int>(ir[0] * m.s), iy = m.oy + static_cast<int>(ir[1] * m.s);
    if (doc && g.pv.fPaperW > 0 && g.pv.fPaperH > 0 && iw < 8000 && ih < 8000) {
        const bool t = turned();
        const int uw = t ? ih : iw, uh = t ? iw : ih;  // the image upright
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = uw;
        bi.bmiHeader.biHeight = -uh;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (bmp && bits) {
            HGDIOBJ old = SelectObject(mem, bmp);
            ViewRecord view = {};
            view.dwSize = sizeof view;
            view.nWidth = uw;
            view.nHeight = uh;
            view.dwFlags = DVIEW_NOPAPER | DVIEW_NOSELMARKS;
            view.fScaleX = uw / g.pv.fPaperW;
            view.fScaleY = uh / g.pv.fPaperH;
            view.fOriginX = doc->x;
            view.fOriginY = doc->y;
            view.fQuality = 1.0f;
            view.crBack = paperCol;
            DrawCtx ctx;
            if (jViewCtxInit(&ctx, mem, g.p->gdb, &view, uw, uh))
                jViewDrawGDB(&ctx, NULL);
            GdiFlush();
            std::vector<uint32_t> turnedPx;
            if (t) {
                turnedPx.resize(static_cast<size_t>(iw) * ih);
                const auto* src = static_cast<const uint32_t*>(bits);
                for (int y = 0; y < ih; ++y)
                    for (int x = 0; x < iw; ++x)
                        turnedPx[static_cast<size_t>(y) * iw + x] = src[static_cast<size_t>(iw - 1 - x) * uw + y];
            }
            BITMAPINFO bt = bi;
            bt.bmiHeader.biWidth = iw;
            bt.bmiHeader.biHeight = -ih;
            // Tiling lays the copies across the roll and along it, as the strip run prints them.
            int across = 1, copies = 1;
            if (g.p->nMode == kPrintModeTiled) {
                across = std::max(1, jStripRunChk(pw, ir[2], g.p->sr.fSpaceX));
                copies = std::max(1, std::min(g.p->sr.nCopies, 100));
            }
            for (int k = 0; k < copies; ++k) {
                const int cx = ix + static_cast<int>((k % across) * (ir[2] + g.p->sr.fSpaceX) * m.s);
                const int cy = iy + static_cast<int>((k / across) * (ir[3] + g.p->sr.fSpaceY) * m.s);
                if (g.p->nMode != kPrintModeTiled)
                    k = copies;
                if (!t)
                    BitBlt(dc, cx, cy, iw, ih, mem, 0, 0, SRCCOPY);
                else
                    SetDIBitsToDevice(dc, cx, cy, iw, ih, 0, 0, 0, ih, turnedPx.data(), &bt, DIB_RGB_COLORS);
            }
            SelectObject(mem, old);
        }
        if (bmp)
            DeleteObject(bmp);
        DeleteDC(mem);
    }
    // Tiles: red edges, the selected ones (every one when none is selected) tinted.
    if (g.p->nMode == kPrintModeDivided && g.pv.nTiles > 0) {
        HDC mem = CreateCompatibleDC(dc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 10;
        bi.bmiHeader.biHeight = 10;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HBITMAP red = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (red && bits) {
            for (int i = 0; i < 100; ++i)
                static_cast<uint32_t*>(bits)[i] = 0x00FF0000;
            HGDIOBJ old = SelectObject(mem, red);
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, 127, 0};
            for (int t = 0; t < g.pv.nTiles; ++t) {
                if (!g.pv.sel.empty() && std::find(g.pv.sel.begin(), g.pv.sel.end(), t) == g.pv.sel.end())
                    continue;
                float r[4];
                tileRect(t, r);
                int x1 = m.ox + static_cast<int>(r[0] * m.s), y1 = m.oy + static_cast<int>(r[1] * m.s);
                int x2 = m.ox + static_cast<int>(std::min(r[2], pw) * m.s), y2 = m.oy + static_cast<int>(std::min(r[3], ph) * m.s);
                if (x2 > x1 && y2 > y1)
                    AlphaBlend(dc, x1, y1, x2 - x1, y2 - y1, mem, 0, 0, 10, 10, bf);
            }
            SelectObject(mem, old);
        }
        if (red)
            DeleteObject(red);
        DeleteDC(mem);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (int t = 0; t < g.pv.nTiles; ++t) {
            float r[4];
            tileRect(t, r);
            Rectangle(dc, m.ox + static_cast<int>(r[0] * m.s), m.oy + static_cast<int>(r[1] * m.s),
                      m.ox + static_cast<int>(std::min(r[2], pw) * m.s) + 1, m.oy + static_cast<int>(std::min(r[3], ph) * m.s) + 1);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    FrameRect(dc, &paper, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

// The tile under a preview point, -1 for none; a strip shared by two tiles is the earlier's.
int hitTile(HWND hwnd, int px, int py)
{
    if (g.p->nMode != kPrintModeDivided || g.pv.nTiles < 1)
        return -1;
    RECT rc;
    GetClientRect(hwnd, &rc);
    Mapping m = mapping(rc);
    const float x = (px - m.ox) / m.s, y = (py - m.oy) / m.s;
    const float ov = g.p->di.fOverX;
    int hit = -1;
    for (int t = 0; t < g.pv.nTiles; ++t) {
        float r[4];
        tileRect(t, r);
        const int c = t % g.pv.nTilesX, row = t / g.pv.nTilesX;
        if (!turned()) {
            if (c > 0)
                r[0] += ov;
            if (row > 0)
                r[1] += ov;
        } else {
            if (c > 0)
                r[1] += ov;
            if (row > 0)
                r[2] -= ov;
        }
        if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3] && hit < 0)
            hit = t;
    }
    return hit;
}

LRESULT CALLBACK previewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
        HGDIOBJ old = SelectObject(mem, bmp);
        paintPreview(hwnd, mem);
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        int t = hitTile(hwnd, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        if (t >= 0) {
            toggleTile(t);
            command(IDM_PRN_DIVSTATUS);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND createPreview(HWND dlg)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = previewProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = "KvPrintPreview";
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    HWND place = GetDlgItem(dlg, IDC_PRN_PREVIEW);
    RECT r;
    GetWindowRect(place, &r);
    MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
    // The preview rulers frame it on the left and below.
    if (jPviewScaleCreate(dlg, 16)) {
        jPviewScalePlace(dlg, &r);
        // Down the paper from its top edge.
        SendMessageA(jPviewScaleGetWnd(dlg, 1), JM_SCALE_SETMODE, 1, 0);
    }
    HWND v = CreateWindowExA(WS_EX_CLIENTEDGE, "KvPrintPreview", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PRN_PREVIEW + 1000)),
                             GetModuleHandleA(NULL), NULL);
    ShowWindow(place, SW_HIDE);
    return v;
}

void redraw()
{
    if (!g.view)
        return;
    InvalidateRect(g.view, NULL, FALSE);
    // The rulers follow the preview's scale: 0 mm at the paper's left and top edges.
    RECT rc;
    GetClientRect(g.view, &rc);
    Mapping m = mapping(rc);
    ViewRecord v = {};
    v.fScaleX = v.fScaleY = m.s;
    v.fOriginX = -m.ox / m.s;
    v.fOriginY = -m.oy / m.s;
    jPviewScaleSetView(g.dlg, &v);
    jPviewScaleRedraw(g.dlg);
}

// ---- pages ---------------------------------------------------------------------------------

void storeRollWidth(float w)
{
    g.p->fRollWidth = w;
    g.p->sr.fRollWidth = w;
}

INT_PTR CALLBACK simpleProc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    PrintDlgParam* p = g.p;
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(h, IDC_PRS_SCALEON, p->bScale ? BST_CHECKED : BST_UNCHECKED);
        SendDlgItemMessageA(h, IDC_PRS_SCALESPIN, UDM_SETRANGE32, 10, 700);
        SendDlgItemMessageA(h, IDC_PRS_SCALE, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRS_SCALE, g.pv.nScalePct, FALSE);
        setFloat(h, IDC_PRS_OFFX, p->fOffX);
        setFloat(h, IDC_PRS_OFFY, p->fOffY);
        setFloat(h, IDC_PRS_ROLLW, p->fRollWidth);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS) {
            if (id == IDC_PRS_SCALE) {
                int v;
                if (getInt(h, id, 10, 700, &v))
                    g.pv.nScalePct = v;
                SetDlgItemInt(h, id, g.pv.nScalePct, FALSE);
                command(IDM_PRN_PLACEIMAGE);
            } else if (id == IDC_PRS_OFFX || id == IDC_PRS_OFFY) {
                float v;
                float& f = id == IDC_PRS_OFFX ? p->fOffX : p->fOffY;
                if (getFloat(h, id, -20000.0f, 20000.0f, &v))
                    f = v;
                setFloat(h, id, f);
                command(IDM_PRN_PLACEIMAGE);
            } else if (id == IDC_PRS_ROLLW) {
                float v;
                if (getFloat(h, id, -100.0f, 20000.0f, &v))
                    storeRollWidth(v);
                command(IDM_PRN_PREVIEWPAPER);
                command(IDM_PRN_ZOOM);
            }
            return TRUE;
        }
        if (id == IDC_PRS_SCALEON && code == BN_CLICKED) {
            p->bScale = IsDlgButtonChecked(h, id) == BST_CHECKED;
            if (!p->bScale) {
                // Off means 100 %: what prints is what the preview shows.
                g.pv.nScalePct = 100;
                SetDlgItemInt(h, IDC_PRS_SCALE, 100, FALSE);
            }
            SendMessageA(h, WM_COMMAND, IDM_PRN_SCALEENABLE, 0);
            command(IDM_PRN_PLACEIMAGE);
        } else if (id == IDM_PRN_SCALEENABLE) {
            for (int c : {IDC_PRS_SCALE, IDC_PRS_SCALESPIN, IDC_PRS_PERCENT})
                EnableWindow(GetDlgItem(h, c), p->bScale);
        } else if (id == IDC_PRS_CENTRE) {
            command(IDM_PRN_CENTRE);
        } else if (id == IDC_PRS_FITW) {
            command(IDM_PRN_FITWIDTH);
        } else if (id == IDC_PRS_ROLLPICK) {
            float w = p->fRollWidth;
            if (jPaperWidthDlg(g.dlg, &w)) {
                storeRollWidth(w);
                command(IDM_PRN_PREVIEWPAPER);
                command(IDM_PRN_ZOOM);
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK tileProc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    PrintDlgParam* p = g.p;
    switch (msg) {
    case WM_INITDIALOG: {
        setFloat(h, IDC_PRT_SPACEX, p->sr.fSpaceX);
        setFloat(h, IDC_PRT_SPACEY, p->sr.fSpaceY);
        SendDlgItemMessageA(h, IDC_PRT_COPIESSPIN, UDM_SETRANGE32, 1, 100);
        SendDlgItemMessageA(h, IDC_PRT_COPIES, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRT_COPIES, p->sr.nCopies, FALSE);
        SetDlgItemInt(h, IDC_PRT_ROWS, p->sr.nRows, TRUE);
        CheckDlgButton(h, IDC_PRT_PRERASTER, p->sr.bPreRaster ? BST_CHECKED : BST_UNCHECKED);
        setFloat(h, IDC_PRS_ROLLW, p->fRollWidth);
        const char* items[] = {"文書として出力", "文書として出力(Bandごと)", "ﾍﾟｰｼﾞとして出力"};
        const int values[] = {0x10, 0x00, 0x20};
        int selected = 0;
        for (int i = 0; i < 3; ++i) {
            int at = static_cast<int>(SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i])));
            SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_SETITEMDATA, at, values[i]);
            if ((p->sr.dwFlags & 0xF0) == values[i])
                selected = i;
        }
        SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_SETCURSEL, selected, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id == IDC_PRT_COPIES && code == EN_CHANGE) {
            int v;
            if (getInt(h, id, 1, 100, &v))
                p->sr.nCopies = v;
            command(IDM_PRN_REDRAW);
        } else if (code == EN_KILLFOCUS) {
            float v;
            if (id == IDC_PRT_SPACEX && getFloat(h, id, 0.0f, 500.0f, &v))
                p->sr.fSpaceX = v;
            else if (id == IDC_PRT_SPACEY && getFloat(h, id, 0.0f, 500.0f, &v))
                p->sr.fSpaceY = v;
            else if (id == IDC_PRT_COPIES)
                SetDlgItemInt(h, id, p->sr.nCopies, FALSE);
            else if (id == IDC_PRS_ROLLW) {
                if (getFloat(h, id, -100.0f, 20000.0f, &v))
                    storeRollWidth(v);
                command(IDM_PRN_PREVIEWPAPER);
                command(IDM_PRN_ZOOM);
            }
            command(IDM_PRN_REDRAW);
        } else if (id == IDC_PRS_ROLLPICK) {
            float w = p->fRollWidth;
            if (jPaperWidthDlg(g.dlg, &w)) {
                storeRollWidth(w);
                command(IDM_PRN_PREVIEWPAPER);
                command(IDM_PRN_ZOOM);
            }
        } else if (id == IDOK) {
            p->sr.bPreRaster = IsDlgButtonChecked(h, IDC_PRT_PRERASTER) == BST_CHECKED;
            // The rows follow the copies, spacing and roll width of this print: what an earlier
            // print computed is computed again (-1), a count the user typed is kept.
            BOOL ok = FALSE;
            int rows = static_cast<int>(GetDlgItemInt(h, IDC_PRT_ROWS, &ok, TRUE));
            if (!SendDlgItemMessageA(h, IDC_PRT_ROWS, EM_GETMODIFY, 0, 0))
                p->sr.nRows = -1;
            else if (ok && (rows == -1 || (rows >= 1 && rows <= 10000)))
                p->sr.nRows = rows;
            int sel = static_cast<int>(SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_GETCURSEL, 0, 0));
            if (sel >= 0)
                p->sr.dwFlags = (p->sr.dwFlags & ~0xF0) |
                                static_cast<int>(SendDlgItemMessageA(h, IDC_PRT_METHOD, CB_GETITEMDATA, sel, 0));
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK divProc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    PrintDlgParam* p = g.p;
    switch (msg) {
    case WM_INITDIALOG:
        setFloat(h, IDC_PRD_DIVW, g.pv.fDivW);
        setFloat(h, IDC_PRD_DIVH, g.pv.fDivH);
        setFloat(h, IDC_PRD_OVERLAP, p->di.fOverX);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS) {
            float v;
            if (id == IDC_PRD_DIVW || id == IDC_PRD_DIVH) {
                float& f = id == IDC_PRD_DIVW ? g.pv.fDivW : g.pv.fDivH;
                if (getFloat(h, id, 10.0f, 20000.0f, &v))
                    f = v;
                setFloat(h, id, f);
                command(IDM_PRN_DIVSTORE);
            } else if (id == IDC_PRD_OVERLAP) {
                if (getFloat(h, id, 0.0f, 20000.0f, &v))
                    p->di.fOverX = p->di.fOverY = v;
                setFloat(h, id, p->di.fOverX);
                command(IDM_PRN_DIVSTORE);
            }
        } else if (id == IDC_PRD_RESET) {
            float pw, ph;
            previewPaper(&pw, &ph);
            g.pv.fDivW = pw;
            g.pv.fDivH = ph;
            p->di.fOverX = p->di.fOverY = 0.0f;
            setFloat(h, IDC_PRD_OVERLAP, 0.0f);
            command(IDM_PRN_DIVSHOW);
            command(IDM_PRN_DIVSTORE);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK optProc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    PrintDlgParam* p = g.p;
    switch (msg) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(h, IDC_PRO_JOBSSPIN, UDM_SETRANGE32, 1, 100);
        SendDlgItemMessageA(h, IDC_PRO_JOBS, EM_LIMITTEXT, 3, 0);
        SetDlgItemInt(h, IDC_PRO_JOBS, p->nJobCount, FALSE);
        CheckDlgButton(h, IDC_PRO_CROP, p->di.nCrop ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(h, IDC_PRO_BGCOLOR, p->bBgColor ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id == IDC_PRO_JOBS && code == EN_KILLFOCUS) {
            int v;
            if (getInt(h, id, 1, 100, &v))
                p->nJobCount = v;
            SetDlgItemInt(h, id, p->nJobCount, FALSE);
        } else if (id == IDC_PRO_CROP) {
            const bool on = IsDlgButtonChecked(h, id) == BST_CHECKED;
            p->di.nCrop = on ? 3 : 0;
            p->sr.nCrop = on ? 0x20 : 0;
            if (p->nMode == kPrintModeTiled)
                command(IDM_PRN_REDRAW);
        } else if (id == IDC_PRO_BGCOLOR) {
            p->bBgColor = IsDlgButtonChecked(h, id) == BST_CHECKED;
            command(IDM_PRN_BACKGROUND);
        } else if (id == IDOK) {
            int v;
            if (getInt(h, IDC_PRO_JOBS, 1, 100, &v))
                p->nJobCount = v;
            p->di.nJobs = p->nJobCount;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- the main dialog ------------------------------------------------------------------------

int modeOfButtons(HWND dlg)
{
    if (IsDlgButtonChecked(dlg, IDC_PRN_TILING) == BST_CHECKED)
        return kPrintModeTiled;
    if (IsDlgButtonChecked(dlg, IDC_PRN_DIVIDE) == BST_CHECKED)
        return kPrintModeDivided;
    return kPrintModeWhole;
}

void rebuildTabs(HWND dlg)
{
    TabCtrl_DeleteAllItems(g.tab);
    const char* first = g.p->nMode == kPrintModeTiled ? "面付け" : g.p->nMode == kPrintModeDivided ? "分割" : "基本";
    const int firstPage = g.p->nMode;
    TCITEMA it = {};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = const_cast<char*>(tr(first));
    it.lParam = firstPage == kPrintModeTiled ? 1 : firstPage == kPrintModeDivided ? 2 : 0;
    SendMessageA(g.tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    it.pszText = const_cast<char*>(tr("ｵﾌﾟｼｮﾝ"));
    it.lParam = 3;
    SendMessageA(g.tab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&it));
    (void)dlg;
}

void showPage()
{
    int sel = TabCtrl_GetCurSel(g.tab);
    TCITEMA it = {};
    it.mask = TCIF_PARAM;
    if (sel < 0 || !SendMessageA(g.tab, TCM_GETITEMA, sel, reinterpret_cast<LPARAM>(&it)))
        return;
    g.cur = static_cast<int>(it.lParam);
    for (int i = 0; i < 4; ++i)
        if (g.pages[i])
            ShowWindow(g.pages[i], i == g.cur ? SW_SHOW : SW_HIDE);
}

void takeMachine(HWND dlg)
{
    HWND combo = GetDlgItem(dlg, IDC_PRN_MACHINE);
    int sel = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        return;
    g.p->nMcnIndex = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    char device[260] = "", port[260] = "";
    HMCNDIR dir = static_cast<HMCNDIR>(g.p->hMcnDir);
    if (!jdxPdevMcnGetDevicePort(dir, g.p->nMcnIndex, 0, device, port))
        device[0] = port[0] = 0;
    SetDlgItemTextA(dlg, IDC_PRN_DEVICE, device);
    SetDlgItemTextA(dlg, IDC_PRN_PORT, port);
    const BOOL setup = jdxPdevMcnSetupEnable(dir, g.p->nMcnIndex) ? TRUE : FALSE;
    for (int c : {IDC_PRN_SETUP, IDC_PRN_DEVICE, IDC_PRN_PORT, IDC_PRN_DEVICELABEL, IDC_PRN_PORTLABEL})
        EnableWindow(GetDlgItem(dlg, c), setup);
    SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(g.p->szMcn));  // names are below 64 bytes
}

void divStatus()
{
    HWND div = g.pages[2];
    if (!div)
        return;
    char buf[64];
    if (g.pv.nTiles > 0) {
        snprintf(buf, sizeof buf, tr("%d×%d枚"), g.pv.nTilesX, g.pv.nTilesY);
        SetDlgItemTextA(div, IDC_PRD_GRID, buf);
        snprintf(buf, sizeof buf, tr("%d枚"), g.pv.sel.empty() ? g.pv.nTiles : static_cast<int>(g.pv.sel.size()));
        SetDlgItemTextA(div, IDC_PRD_SELECTED, buf);
    } else {
        SetDlgItemTextA(div, IDC_PRD_GRID, tr("分割できません"));
        SetDlgItemTextA(div, IDC_PRD_SELECTED, "");
    }
}

void internal(HWND dlg, int id)
{
    PrintDlgParam* p = g.p;
    switch (id) {
    case IDM_PRN_SHOWPAGE:
        showPage();
        break;
    case IDM_PRN_TABS:
        rebuildTabs(dlg);
        break;
    case IDM_PRN_PAPERSIZE: {
        const bool t = turned();
        setFloat(dlg, IDC_PRN_PAPERW, t ? g.pv.fPaperH : g.pv.fPaperW);
        setFloat(dlg, IDC_PRN_PAPERH, t ? g.pv.fPaperW : g.pv.fPaperH);
        g.pv.fShownW = t ? g.pv.fPaperH : g.pv.fPaperW;
        g.pv.fShownH = t ? g.pv.fPaperW : g.pv.fPaperH;
        break;
    }
    case IDM_PRN_MACHINE:
        takeMachine(dlg);
        break;
    case IDM_PRN_PREVIEWPAPER:
        for (int i : {0, 1})
            if (g.pages[i])
                setFloat(g.pages[i], IDC_PRS_ROLLW, p->fRollWidth);
        redraw();
        break;
    case IDM_PRN_ZOOM:
    case IDM_PRN_PLACEIMAGE:
    case IDM_PRN_REDRAW:
    case IDM_PRN_DRAWPROC:
    case IDM_PRN_BACKGROUND:
        redraw();
        break;
    case IDM_PRN_DIVGUIDES: {
        // The tile edges as marks on the preview rulers.
        std::vector<float> xs, ys;
        divGuides(&xs, &ys);
        HWND h = jPviewScaleGetWnd(dlg, 0), v = jPviewScaleGetWnd(dlg, 1);
        if (h && v) {
            SendMessageA(h, JM_SCALE_CLEARMARKS, 0, 0);
            SendMessageA(v, JM_SCALE_CLEARMARKS, 0, 0);
            for (float x : xs)
                SendMessageA(h, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&x), 0);
            for (float y : ys)
                SendMessageA(v, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&y), 0);
        }
        redraw();
        break;
    }
    case IDM_PRN_SCALEENABLE:
        if (g.pages[0])
            SendMessageA(g.pages[0], WM_COMMAND, IDM_PRN_SCALEENABLE, 0);
        break;
    case IDM_PRN_CENTRE:
    case IDM_PRN_FITWIDTH: {
        float pw, ph, ir[4];
        previewPaper(&pw, &ph);
        imageRect(ir);
        if (id == IDM_PRN_FITWIDTH && p->nMode != kPrintModeDivided) {
            // The image as wide as the roll: scale on.
            float base = ir[2] * 100.0f / (p->bScale ? g.pv.nScalePct : 100);
            if (base > 0) {
                int pct = static_cast<int>(pw * 100.0f / base);
                g.pv.nScalePct = pct < 10 ? 10 : pct > 700 ? 700 : pct;
                p->bScale = 1;
                if (g.pages[0]) {
                    CheckDlgButton(g.pages[0], IDC_PRS_SCALEON, BST_CHECKED);
                    SetDlgItemInt(g.pages[0], IDC_PRS_SCALE, g.pv.nScalePct, FALSE);
                    SendMessageA(g.pages[0], WM_COMMAND, IDM_PRN_SCALEENABLE, 0);
                }
                imageRect(ir);
            }
            // Fitted to the width: across the roll from its start.
            p->fOffY = 0;
        }
        // Centred across the roll only: along it the poster stays where it starts, so no
        // blank media is fed before it (the preview roll's length is no print length).
        p->fOffX = (pw - ir[2]) / 2;
        (void)ph;
        internal(dlg, IDM_PRN_READBACK);
        redraw();
        break;
    }
    case IDM_PRN_READBACK:
        if (g.pages[0]) {
            setFloat(g.pages[0], IDC_PRS_OFFX, p->fOffX);
            setFloat(g.pages[0], IDC_PRS_OFFY, p->fOffY);
        }
        break;
    case IDM_PRN_DIVSTORE: {
        const bool t = turned();
        p->di.fDivW = t ? g.pv.fDivH : g.pv.fDivW;
        p->di.fDivH = t ? g.pv.fDivW : g.pv.fDivH;
        internal(dlg, IDM_PRN_DIVCOUNT);
        internal(dlg, IDM_PRN_DIVSTATUS);
        internal(dlg, IDM_PRN_DIVGUIDES);
        break;
    }
    case IDM_PRN_DIVLOAD: {
        const bool t = turned();
        g.pv.fDivW = t ? p->di.fDivH : p->di.fDivW;
        g.pv.fDivH = t ? p->di.fDivW : p->di.fDivH;
        break;
    }
    case IDM_PRN_DIVSHOW:
        if (g.pages[2]) {
            setFloat(g.pages[2], IDC_PRD_DIVW, g.pv.fDivW);
            setFloat(g.pages[2], IDC_PRD_DIVH, g.pv.fDivH);
        }
        break;
    case IDM_PRN_DIVSTATUS:
        divStatus();
        break;
    case IDM_PRN_DIVCOUNT:
        divCountNow();
        break;
    default:
        break;
    }
}

void onMode(HWND dlg)
{
    PrintDlgParam* p = g.p;
    p->nMode = modeOfButtons(dlg);
    p->di.bDivide = p->nMode == kPrintModeDivided ? 1 : 0;
    if (p->nMode == kPrintModeTiled) {
        // Tiling lays the copies at 100 %, without offsets.
        p->bScale = 0;
        g.pv.nScalePct = 100;
        p->fOffX = p->fOffY = 0.0f;
        if (g.pages[0]) {
            CheckDlgButton(g.pages[0], IDC_PRS_SCALEON, BST_UNCHECKED);
            SetDlgItemInt(g.pages[0], IDC_PRS_SCALE, 100, FALSE);
            setFloat(g.pages[0], IDC_PRS_OFFX, 0.0f);
            setFloat(g.pages[0], IDC_PRS_OFFY, 0.0f);
        }
    }
    int tab = TabCtrl_GetCurSel(g.tab);
    internal(dlg, IDM_PRN_TABS);
    TabCtrl_SetCurSel(g.tab, tab < 0 ? 0 : tab);
    internal(dlg, IDM_PRN_SHOWPAGE);
    internal(dlg, IDM_PRN_SCALEENABLE);
    internal(dlg, IDM_PRN_DIVCOUNT);
    internal(dlg, IDM_PRN_DIVSTORE);
    redraw();
}

void onRotate(HWND dlg)
{
    g.p->di.bRotate = IsDlgButtonChecked(dlg, IDC_PRN_ROTATE) == BST_CHECKED ? 1 : 0;
    internal(dlg, IDM_PRN_PAPERSIZE);
    internal(dlg, IDM_PRN_DIVLOAD);
    internal(dlg, IDM_PRN_DIVSHOW);
    if (g.pages[2])
        SendMessageA(g.pages[2], WM_COMMAND, IDC_PRD_RESET, 0);
    redraw();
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

// The first page of the print as the device lays it, mm: the scaled area, one tile, or the roll
// width by one copy; turned with the image, with the crop marks' margins.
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
    if (p->nMode == kPrintModeTiled)
        a = p->fRollWidth;
    const float crop = di.nCrop ? 20.0f : 0.0f;
    *w = a + crop;
    *h = b + crop;
}

bool onOk(HWND dlg)
{
    PrintDlgParam* p = g.p;
    SetFocus(GetDlgItem(dlg, IDOK));
    HMCNDIR dir = static_cast<HMCNDIR>(p->hMcnDir);
    if (SendDlgItemMessageA(dlg, IDC_PRN_MACHINE, CB_GETCURSEL, 0, 0) < 0 || p->nMcnIndex < 0) {
        MessageBoxA(dlg, tr("出力機器が選択されていません。"), jAppGetTitle(), MB_OK | MB_ICONHAND);
        return false;
    }
    const MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, p->nMcnIndex);
    char device[260] = "", port[260] = "";
    if (m && !jColorModeIsDriver(m->szName) &&
        (!jdxPdevMcnGetDevicePort(dir, p->nMcnIndex, 0, device, port) || (!device[0] && !port[0]))) {
        MessageBoxA(dlg, tr("仮想ﾃﾞﾊﾞｲｽ、出力ﾎﾟｰﾄの設定が行われていません。"), jAppGetTitle(), MB_OK | MB_ICONHAND);
        return false;
    }
    for (HWND pg : g.pages)
        if (pg)
            SendMessageA(pg, WM_COMMAND, IDOK, 0);
    if (p->nMode == kPrintModeDivided) {
        int nx, ny;
        if (divCount(g.pv.fPaperW, g.pv.fPaperH, p->di.fDivW, p->di.fDivH, p->di.fOverX, g.pv.sel, &nx, &ny) != 1) {
            MessageBoxA(dlg, tr("分割情報が正しくありません。\n\nﾌﾟﾘﾝﾄに失敗しました。"), jAppGetTitle(), MB_OK | MB_ICONHAND);
            EndDialog(dlg, 0);
            return true;
        }
        p->di.nTiles = static_cast<int>(g.pv.sel.size());
        for (size_t i = 0; i < g.pv.sel.size(); ++i)
            p->di.nTile[i] = g.pv.sel[i];
    }
    if (p->nMode != kPrintModeDivided) {
        // The scale applies only when it is on, whatever an earlier print left in the device
        // block: the print is what the preview showed (tiling turns the scale off).
        const float s = p->bScale ? g.pv.nScalePct / 100.0f : 1.0f;
        p->di.fScaleX = p->di.fScaleY = s;
    }
    if (p->nMode == kPrintModeWhole) {
        const float s = p->di.fScaleX;
        MinMax r;
        if (jGdbGetPaperRect(p->gdb, &r)) {
            float x1 = r.x0, y1 = r.y0, x2 = r.x1, y2 = r.y1;
            if (turned()) {
                x2 += p->fOffY / s;
                y2 += p->fOffX / s;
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
    // A Windows printer prints what fits on its paper and drops the rest: the user is told
    // before, and may go back to the dialog.
    float paperW, paperH, pageW, pageH;
    if (m && jColorModeIsDriver(m->szName) && driverPaper(dir, p->nMcnIndex, &paperW, &paperH)) {
        printedPage(p, &pageW, &pageH);
        if (pageW > paperW + 1.0f || pageH > paperH + 1.0f) {
            char text[512];
            snprintf(text, sizeof text, tr("図面 (%.0f × %.0f mm) がﾌﾟﾘﾝﾀの用紙 (%.0f × %.0f mm) より大きいため、左上の一部だけが印刷されます。\n\nこのまま印刷しますか？"),
                     static_cast<double>(pageW), static_cast<double>(pageH), static_cast<double>(paperW), static_cast<double>(paperH));
            if (MessageBoxA(dlg, text, jAppGetTitle(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return false;
        }
    }
    EndDialog(dlg, 1);
    return true;
}

// The mode pictures on the radio buttons, the centring and width-fit pictures, and the tips.
void decorate(HWND dlg)
{
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
    const COLORREF key = 0xFF000000;  // the colour of each picture's top-left pixel is transparent
    if (HBITMAP modes = LoadBitmapA(inst, MAKEINTRESOURCEA(IDB_PRN_MODES))) {
        for (int i = 0; i < 3; ++i)
            g.icons[i] = jmtMenuBmptoIcon(dlg, modes, i * 24, 0, 24, 24, key);
        DeleteObject(modes);
    }
    if (HBITMAP fit = LoadBitmapA(inst, MAKEINTRESOURCEA(IDB_PRN_FIT))) {
        g.icons[3] = jmtMenuBmptoIcon(dlg, fit, 32, 0, 16, 16, key);
        g.icons[4] = jmtMenuBmptoIcon(dlg, fit, 160, 0, 16, 16, key);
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
        {g.pages[0], IDC_PRS_CENTRE, 3, "ｾﾝﾀﾘﾝｸﾞ"},
        {g.pages[0], IDC_PRS_FITW, 4, "幅ﾌｨｯﾄ"},
    };
    g.tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dlg, NULL, inst, NULL);
    for (const Deco& d : decos) {
        HWND c = d.owner ? GetDlgItem(d.owner, d.id) : NULL;
        if (!c)
            continue;
        if (g.icons[d.icon]) {
            if (d.icon >= 3) {
                // The picture is the button's face; the letters stay as its name.
                SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) | BS_ICON);
            }
            SendMessageA(c, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(g.icons[d.icon]));
        }
        if (g.tips) {
            TOOLINFOA ti = {};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = d.owner;
            ti.uId = reinterpret_cast<UINT_PTR>(c);
            ti.lpszText = const_cast<char*>(tr(d.tip));
            SendMessageA(g.tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
}

void placePages(HWND dlg)
{
    RECT tr;
    GetWindowRect(g.tab, &tr);
    MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&tr), 2);
    RECT inner = tr;
    TabCtrl_AdjustRect(g.tab, FALSE, &inner);
    for (HWND pg : g.pages)
        if (pg)
            SetWindowPos(pg, HWND_TOP, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, SWP_NOACTIVATE);
}

INT_PTR CALLBACK mainProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g.dlg = dlg;
        g.p = reinterpret_cast<PrintDlgParam*>(lp);
        PrintDlgParam* p = g.p;
        const ViewPaper* paper = jdxGDB_GetPaper(p->gdb);
        g.pv = Preview();
        g.pv.nScalePct = static_cast<int>(p->di.fScaleX * 100.0f + 0.5f);
        if (g.pv.nScalePct < 10 || g.pv.nScalePct > 700)
            g.pv.nScalePct = 100;
        g.pv.fPaperW = paper ? paper->iw : 0;
        g.pv.fPaperH = paper ? paper->ih : 0;
        g.pv.fAcrossW = p->bLandPaper ? g.pv.fPaperH : g.pv.fPaperW;
        g.pv.fAcrossH = p->bLandPaper ? g.pv.fPaperW : g.pv.fPaperH;
        if (p->fRollWidth <= 0.0f)
            p->fRollWidth = g.pv.fAcrossW;
        p->sr.fRollWidth = p->fRollWidth;
        if (p->di.fDivW <= 0.0f) {
            p->di.fDivW = g.pv.fPaperW;
            p->di.fDivH = g.pv.fPaperH;
        }
        for (int i = 0; i < p->di.nTiles && i < 10000; ++i)
            g.pv.sel.push_back(p->di.nTile[i]);
        CheckDlgButton(dlg, p->nMode == kPrintModeTiled ? IDC_PRN_TILING : p->nMode == kPrintModeDivided ? IDC_PRN_DIVIDE : IDC_PRN_NORMAL,
                       BST_CHECKED);
        jMcnFillCombo(GetDlgItem(dlg, IDC_PRN_MACHINE), static_cast<HMCNDIR>(p->hMcnDir), static_cast<HTLN>(p->hHideNames),
                      static_cast<HTLN>(p->hHideNames0), p->szMcn);
        CheckDlgButton(dlg, IDC_PRN_ROTATE, p->di.bRotate ? BST_CHECKED : BST_UNCHECKED);
        internal(dlg, IDM_PRN_PAPERSIZE);
        internal(dlg, IDM_PRN_DIVLOAD);
        g.view = createPreview(dlg);
        g.tab = GetDlgItem(dlg, IDC_PRN_TAB);
        internal(dlg, IDM_PRN_TABS);
        const char* names[4] = {"IDD_PRINT_SIMPLE", "IDD_PRINT_TILE", "IDD_PRINT_DIV", "IDD_PRINT_OPT"};
        DLGPROC procs[4] = {simpleProc, tileProc, divProc, optProc};
        HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
        for (int i = 0; i < 4; ++i)
            g.pages[i] = CreateDialogParamA(inst, tr(names[i]), dlg, procs[i], reinterpret_cast<LPARAM>(p));
        placePages(dlg);
        decorate(dlg);
        TabCtrl_SetCurSel(g.tab, 0);
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDM_PRN_SHOWPAGE, 0), 0);
        for (int id : {IDM_PRN_MACHINE, IDM_PRN_SCALEENABLE, IDM_PRN_PREVIEWPAPER, IDM_PRN_DIVCOUNT, IDM_PRN_DIVSTORE})
            internal(dlg, id);
        jFepControl(dlg, 0);
        if (g.posKnown)
            SetWindowPos(dlg, NULL, g.pos.x, g.pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        else
            jmtSetWinCenter(dlg, NULL);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id >= IDM_PRN_SHOWPAGE && id <= IDM_PRN_BACKGROUND && lp == 0) {
            internal(dlg, id);
            return TRUE;
        }
        switch (id) {
        case IDC_PRN_MACHINE:
            if (code == CBN_SELCHANGE)
                internal(dlg, IDM_PRN_MACHINE);
            return TRUE;
        case IDC_PRN_SETUP:
            if (g.p->nMcnIndex >= 0 && jdxPdevMcnSetup(static_cast<HMCNDIR>(g.p->hMcnDir), g.p->nMcnIndex, dlg))
                internal(dlg, IDM_PRN_MACHINE);
            return TRUE;
        case IDC_PRN_NORMAL:
        case IDC_PRN_TILING:
        case IDC_PRN_DIVIDE:
            if (code == BN_CLICKED)
                onMode(dlg);
            return TRUE;
        case IDC_PRN_ROTATE:
            onRotate(dlg);
            return TRUE;
        case IDOK:
            onOk(dlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case JM_SCALE_NOTIFY: {
        float size;
        int axis;
        if (divFromRuler(reinterpret_cast<const ScaleNotify*>(lp), &size, &axis) && size >= 10.0f) {
            (axis == 0 ? g.pv.fDivW : g.pv.fDivH) = size;
            internal(dlg, IDM_PRN_DIVSHOW);
            internal(dlg, IDM_PRN_DIVSTORE);
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* nm = reinterpret_cast<const NMHDR*>(lp);
        if (nm && nm->idFrom == IDC_PRN_TAB && nm->code == TCN_SELCHANGE)
            internal(dlg, IDM_PRN_SHOWPAGE);
        return FALSE;
    }
    case WM_DESTROY: {
        RECT r;
        if (GetWindowRect(dlg, &r)) {
            g.pos = {r.left, r.top};
            g.posKnown = true;
        }
        for (HWND& pg : g.pages) {
            if (pg)
                DestroyWindow(pg);
            pg = NULL;
        }
        if (g.view)
            DestroyWindow(g.view);
        g.view = NULL;
        if (g.tips)
            DestroyWindow(g.tips);
        g.tips = NULL;
        for (HICON& i : g.icons) {
            if (i)
                DestroyIcon(i);
            i = NULL;
        }
        g.p = NULL;
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK paperWidthProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    static float* copy;
    switch (msg) {
    case WM_INITDIALOG: {
        copy = reinterpret_cast<float*>(lp);
        HWND list = GetDlgItem(dlg, IDC_PW_LIST);
        for (float w : kRollWidths) {
            char buf[32];
            snprintf(buf, sizeof buf, "%.2f mm", static_cast<double>(w));
            int at = static_cast<int>(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf)));
            if (w == *copy)
                SendMessageA(list, CB_SETCURSEL, at, 0);
        }
        jmtSetWinCenter(dlg, GetParent(dlg));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_PW_LIST && HIWORD(wp) == CBN_SELCHANGE) {
            int sel = static_cast<int>(SendDlgItemMessageA(dlg, IDC_PW_LIST, CB_GETCURSEL, 0, 0));
            if (sel >= 0 && sel < static_cast<int>(sizeof kRollWidths / sizeof kRollWidths[0]))
                *copy = kRollWidths[sel];
        } else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wp) == IDOK ? 1 : 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int jPaperWidthDlg(HWND owner, float* width)
{
    if (!width)
        return 0;
    float copy = *width;
    HINSTANCE inst = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : GetModuleHandleA(NULL);
    INT_PTR r = DialogBoxParamA(inst, tr("IDD_PAPERW_SEL2"), owner, paperWidthProc, reinterpret_cast<LPARAM>(&copy));
    if (r != 1)
        return 0;
    *width = copy;
    return 1;
}

int jPrintRunDialog(HWND frame, PrintDlgParam* p)
{
    if (!p || !p->hMcnDir || !p->gdb)
        return 0;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = frame ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE)) : GetModuleHandleA(NULL);
    INT_PTR r = DialogBoxParamA(inst, tr("IDD_PRINT_BASE"), frame, mainProc, reinterpret_cast<LPARAM>(p));
    return r == 1 ? 1 : 0;
}
