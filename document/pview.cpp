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

PviewInfo* info(HWND hwnd)
{
    return static_cast<PviewInfo*>(GetPropA(hwnd, kPviewClass));
}

void dropBuffer(PviewInfo* pi)
{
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
        dropBuffer(pi);
        RECT rc;
        GetClientRect(hwnd, &rc);
        pi->nWidth = rc.right;
        pi->nHeight = rc.bottom;
        HDC dc = GetDC(hwnd);
        pi->hMemDC = CreateCompatibleDC(dc);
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
        if (pi->hMemDC) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            const int sy = pi->bBottom == 1 ? pi->nHeight - rc.bottom : 0;
            BitBlt(dc, 0, 0, rc.right, rc.bottom, pi->hMemDC, 0, sy, SRCCOPY);
        }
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
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (!registered)
            return NULL;
    }
    return CreateWindowExA(0, kPviewClass, "", WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, NULL);
}

int jPviewScaleCreate(HWND dlg, int band)
{
    if (!dlg || band < 1)
        return 0;
    HINSTANCE inst = jWinGetInstance(dlg);
    HWND h = jScale2Register(inst, dlg);
    HWND v = jScale2Register(inst, dlg);
    if (!h || !v)
        return 0;
    SendMessageA(h, JM_SCALE_SETDIR, 0, 0);
    SetWindowLongPtrA(h, GWLP_ID, kPviewScaleH);
    char text[16];
    snprintf(text, sizeof text, "%d", band);
    SetWindowTextA(h, text);
    SendMessageA(v, JM_SCALE_SETDIR, 1, 0);
    SetWindowLongPtrA(v, GWLP_ID, kPviewScaleV);
    HWND corner = jWinCreateStatic(inst, dlg, kPviewCorner);
    if (!corner)
        return 0;
    ShowWindow(corner, SW_SHOW);
    return 1;
}

int jPviewScalePlace(HWND dlg, RECT* a)
{
    if (!dlg || !a || a->right <= a->left || a->bottom <= a->top)
        return 0;
    HWND h = GetDlgItem(dlg, kPviewScaleH), v = GetDlgItem(dlg, kPviewScaleV), c = GetDlgItem(dlg, kPviewCorner);
    if (!h || !v || !c)
        return 0;
    char text[256] = "";
    GetWindowTextA(h, text, sizeof text);
    const int b = atoi(text);
    const int w = a->right - a->left, ht = a->bottom - a->top;
    MoveWindow(h, a->left + b, a->bottom - b, w - b, b, TRUE);
    MoveWindow(v, a->left, a->top, b, ht - b, TRUE);
    MoveWindow(c, a->left, a->bottom - b, b, b, TRUE);
    a->left += b;
    a->bottom -= b;
    return 1;
}

int jPviewScaleSetView(HWND dlg, const ViewRecord* view)
{
    HWND h = dlg ? GetDlgItem(dlg, kPviewScaleH) : NULL, v = dlg ? GetDlgItem(dlg, kPviewScaleV) : NULL;
    if (!h || !v || !view)
        return 0;
    float f[4] = {view->fScaleX, view->fOriginX, view->fScaleY, view->fOriginY};
    SendMessageA(h, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f[0]), 0);
    SendMessageA(h, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f[1]), 0);
    SendMessageA(v, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f[2]), 0);
    SendMessageA(v, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f[3]), 0);
    return 1;
}

int jPviewScaleRedraw(HWND dlg)
{
    HWND h = dlg ? GetDlgItem(dlg, kPviewScaleH) : NULL, v = dlg ? GetDlgItem(dlg, kPviewScaleV) : NULL;
    if (!h || !v)
        return 0;
    InvalidateRect(h, NULL, TRUE);
    InvalidateRect(v, NULL, TRUE);
    return 1;
}

HWND jPviewScaleGetWnd(HWND dlg, int which)
{
    return dlg ? GetDlgItem(dlg, which == 0 ? kPviewScaleH : kPviewScaleV) : NULL;
}

int pviewScaleSetCursor(HWND dlg, const float* point)
{
    HWND h = jPviewScaleGetWnd(dlg, 0), v = jPviewScaleGetWnd(dlg, 1);
    if (!h || !v || !point)
        return 0;
    float x = point[0], y = point[1];
    SendMessageA(h, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&x), 0);
    SendMessageA(v, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&y), 0);
    return 1;
}
