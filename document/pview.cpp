// The page-preview control and the preview rulers.
#include "pview.h"

#include <stdio.h>
#include <stdlib.h>

#include "jbase.h"
#include "jtessel.h"
#include "kvids.h"
#include "ruler.h"
#include "util.h"
#include "winfind.h"

namespace {

// Keeps an off-screen picture for a preview and copies it to the window on WM_PAINT. A control's
// state is a PviewInfo attached to the window as a property, made in WM_CREATE and freed in
// WM_DESTROY. The owner sizes the control, sends JM_PV_CREATEBUFFER, draws into the DC that
// JM_PV_GETDC returns and then has the window repainted. The jPviewScale functions stand apart
// from this and pass the preview's ruler ids to the shared scale-pair code.
PviewInfo* info(HWND hwnd)
{
    return static_cast<PviewInfo*>(GetPropA(hwnd, kPviewClass));
}

void dropBuffer(PviewInfo* pi)
{
    // The DC goes first: GDI does not delete a bitmap that is still selected into a DC.
    if (pi->hMemDC)
        DeleteDC(pi->hMemDC);
    if (pi->hBitmap)
        DeleteObject(pi->hBitmap);
    pi->hMemDC = NULL;
    pi->hBitmap = NULL;
}

}  // namespace

LRESULT CALLBACK PviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    PviewInfo* pi = info(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto* n = static_cast<PviewInfo*>(jMemAlloc(sizeof(PviewInfo)));
        if (!n || !SetPropA(hwnd, kPviewClass, n)) {
            jMemFree(n);
            // -1 stops the creation, so CreateWindowExA returns NULL; any other value lets it go
            // on.
            return -1;
        }
        return 1;
    }
    case WM_DESTROY:
        if (pi) {
            dropBuffer(pi);
            RemovePropA(hwnd, kPviewClass);
            jMemFree(pi);
        }
        return 1;
    case JM_PV_CREATEBUFFER: {
        if (!pi)
            return 0;
        // The old picture is lost here, and a DC fetched earlier with JM_PV_GETDC is no longer
        // valid. After a resize the owner must ask for the buffer, fetch the DC and draw again.
        dropBuffer(pi);
        RECT rc;
        GetClientRect(hwnd, &rc);
        pi->nWidth = rc.right;
        pi->nHeight = rc.bottom;
        HDC dc = GetDC(hwnd);
        pi->hMemDC = CreateCompatibleDC(dc);
        // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and would
        // give a monochrome buffer. A control of size 0 still gets a 1 x 1 bitmap, but nWidth and
        // nHeight stay 0, so painting copies nothing from it.
        pi->hBitmap = CreateCompatibleBitmap(dc, pi->nWidth > 0 ? pi->nWidth : 1, pi->nHeight > 0 ? pi->nHeight : 1);
        ReleaseDC(hwnd, dc);
        if (!pi->hMemDC || !pi->hBitmap) {
            dropBuffer(pi);
            return 0;
        }
        SelectObject(pi->hMemDC, pi->hBitmap);
        jmtPatBlt(pi->hMemDC, 0, 0, pi->nWidth, pi->nHeight, 0xFFFFFF, PATCOPY);
        return 1;
    }
    case JM_PV_GETDC:
        return pi ? reinterpret_cast<LRESULT>(pi->hMemDC) : 0;
    case JM_PV_GETSIZE: {
        SIZE* s = reinterpret_cast<SIZE*>(lp);
        if (!pi || !s)
            return 0;
        s->cx = pi->nWidth;
        s->cy = pi->nHeight;
        return 1;
    }
    case JM_PV_SETBOTTOM:
        if (!pi)
            return 0;
        pi->bBottom = static_cast<int>(wp);
        return 1;
    case WM_PAINT: {
        if (!pi)
            return 0;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The copy never reads outside the buffer: a control made larger than its buffer shows
        // the buffer (against its bottom edge when so aligned) and white around it.
        RECT copied = {0, 0, 0, 0};
        if (pi->hMemDC) {
            const int w = rc.right < pi->nWidth ? rc.right : pi->nWidth;
            const int h = rc.bottom < pi->nHeight ? rc.bottom : pi->nHeight;
            const bool bottom = pi->bBottom == 1;
            // With a 200-pixel buffer aligned to the bottom, a control 300 high gives h = 200, dy
            // = 100, sy = 0, so the white is above. A control 150 high gives h = 150, dy = 0, sy =
            // 50, so the top 50 rows are cut.
            const int dy = bottom ? rc.bottom - h : 0, sy = bottom ? pi->nHeight - h : 0;
            if (w > 0 && h > 0) {
                BitBlt(dc, 0, dy, w, h, pi->hMemDC, 0, sy, SRCCOPY);
                copied = {0, dy, w, dy + h};
            }
        }
        // Keeps the white fill off the pixels just copied. Without a copy the rectangle is empty
        // and the whole control turns white.
        ExcludeClipRect(dc, copied.left, copied.top, copied.right, copied.bottom);
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND jPviewCreate(HWND parent, HINSTANCE inst, int id)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PviewProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = kPviewClass;
        // A class that exists already counts as success. After a real failure the flag stays
        // false, so the next call tries again.
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (!registered)
            return NULL;
    }
    return CreateWindowExA(0, kPviewClass, "", WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, NULL);
}

static const ScalePairIds kPviewScaleIds = {kPviewScaleH, kPviewScaleV, kPviewCorner};

int jPviewScaleCreate(HWND dlg, int band) { return jScalePairCreate(dlg, band, jScale2Register, &kPviewScaleIds); }
int jPviewScalePlace(HWND dlg, RECT* a) { return jScalePairPlace(dlg, a, &kPviewScaleIds); }
int jPviewScaleSetView(HWND dlg, const ViewRecord* view) { return jScalePairSetView(dlg, view, &kPviewScaleIds); }
int jPviewScaleRedraw(HWND dlg) { return jScalePairRedraw(dlg, &kPviewScaleIds); }
HWND jPviewScaleGetWnd(HWND dlg, int which) { return jScalePairGetWnd(dlg, which, &kPviewScaleIds); }
int pviewScaleSetCursor(HWND dlg, const float* point) { return jScalePairSetCursor(dlg, point, &kPviewScaleIds); }
