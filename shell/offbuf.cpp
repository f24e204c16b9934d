// Off-screen buffer of a window.
#include "offbuf.h"

#include <string.h>

int jOffBufInit(OffBuf* buf)
{
    if (!buf)
        return 0;
    memset(buf, 0, sizeof *buf);
    return 1;
}

int jOffBufCreate(HWND hwnd, OffBuf* buf)
{
    if (!hwnd || !buf)
        return 0;
    RECT rc;
    if (!GetClientRect(hwnd, &rc))
        return 0;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return 0;
    buf->hWnd = hwnd;
    buf->nWidth = rc.right;
    buf->nHeight = rc.bottom;
    buf->hMemDC = CreateCompatibleDC(dc);
    // A 0 x 0 client area still gets a (1 x 1) bitmap, so the DC is always usable; the size
    // fields keep 0, so painting from the buffer copies nothing.
    buf->hBitmap = CreateCompatibleBitmap(dc, rc.right > 0 ? rc.right : 1, rc.bottom > 0 ? rc.bottom : 1);
    ReleaseDC(hwnd, dc);
    if (!buf->hMemDC || !buf->hBitmap) {
        jOffBufDelete(buf);
        return 0;
    }
    SelectObject(buf->hMemDC, buf->hBitmap);
    return 1;
}

int jOffBufDelete(OffBuf* buf)
{
    if (!buf)
        return 0;
    if (buf->hMemDC)
        DeleteDC(buf->hMemDC);
    if (buf->hBitmap)
        DeleteObject(buf->hBitmap);
    return jOffBufInit(buf);
}

int offBufFill(OffBuf* buf, COLORREF colour)
{
    if (!buf || !buf->hMemDC)
        return 0;
    HBRUSH br = CreateSolidBrush(colour);
    if (!br)
        return 0;
    HGDIOBJ old = SelectObject(buf->hMemDC, br);
    PatBlt(buf->hMemDC, 0, 0, buf->nWidth, buf->nHeight, PATCOPY);
    SelectObject(buf->hMemDC, old);
    DeleteObject(br);
    return 1;
}
