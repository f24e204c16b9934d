// Tessel: small window and drawing helpers.
#include <windows.h>
#include <commctrl.h>

#include "jtessel.h"

// Wraps Win32 calls that place windows, change style bits, test keys and files, measure a window's
// frame and paint through GDI. The functions do not call one another, and the only state that
// lasts between calls is the colour dialog's table of custom colours. The two style helpers return
// the bits as they were before the change, so a caller can restore them. Brushes and memory DCs
// made here are released before returning, while the DCs and bitmaps passed in stay the caller's.
KVAPI int jmtSetWinCenter(HWND wnd, HWND owner)
{
    if (!IsWindow(wnd))
        return 0;
    if (!owner)
        owner = GetWindow(wnd, GW_OWNER);
    RECT area;
    // A minimised owner has no useful place on the screen, so the work area is used then, or the
    // whole screen if that query fails.
    if (owner && IsWindow(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    } else if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    RECT r;
    GetWindowRect(wnd, &r);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // An area from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    // A child window is placed in its parent's client coordinates.
    HWND parent = GetParent(wnd);
    if (parent && (GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) {
        POINT p = {x, y};
        ScreenToClient(parent, &p);
        x = p.x;
        y = p.y;
    }
    return SetWindowPos(wnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 1 : 0;
}

KVAPI DWORD jmtModifyStyle(HWND wnd, DWORD remove, DWORD add)
{
    DWORD old = static_cast<DWORD>(GetWindowLongA(wnd, GWL_STYLE));
    SetWindowLongA(wnd, GWL_STYLE, static_cast<LONG>((old & ~remove) | add));
    return old;
}

KVAPI DWORD jmtModifyListViewExStyle(HWND listView, DWORD remove, DWORD add)
{
    DWORD old = static_cast<DWORD>(SendMessageA(listView, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // A mask of 0 makes the control take the whole value, so the bits to keep must come from old.
    SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>((old & ~remove) | add));
    return old;
}

KVAPI int jmtFileExists(const char* path)
{
    // A directory counts as existing too.
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

KVAPI int jmtKeyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) ? 1 : 0;
}

KVAPI int jmtClientMgn(HWND wnd, RECT* out)
{
    if (!out || !IsWindow(wnd))
        return 0;
    RECT win, client;
    GetWindowRect(wnd, &win);
    GetClientRect(wnd, &client);
    POINT tl = {client.left, client.top};
    POINT br = {client.right, client.bottom};
    ClientToScreen(wnd, &tl);
    ClientToScreen(wnd, &br);
    // Each side is the frame's thickness there; the top includes the caption.
    out->left = tl.x - win.left;
    out->top = tl.y - win.top;
    out->right = win.right - br.x;
    out->bottom = win.bottom - br.y;
    return 1;
}

KVAPI int jmtPatBlt(HDC dc, int x, int y, int w, int h, COLORREF colour, DWORD rop)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return 0;
    HGDIOBJ old = SelectObject(dc, brush);
    BOOL ok = PatBlt(dc, x, y, w, h, rop);
    SelectObject(dc, old);
    DeleteObject(brush);
    return ok ? 1 : 0;
}

KVAPI int jmtPaintBitmap(HDC dc, HBITMAP bitmap, int x, int y)
{
    BITMAP bm;
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        return 0;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return 0;
    HGDIOBJ old = SelectObject(mem, bitmap);
    BOOL ok = BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok ? 1 : 0;
}

// The common colour dialog with the colour preset; the chosen PackedRgb or -1 when cancelled.
KVAPI int jmtColColorDlg(HWND wnd, DWORD rgb)
{
    static COLORREF custom[16];
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = wnd;
    // The top byte is dropped here and on return, so no colour can be mistaken for -1.
    cc.rgbResult = rgb & 0xFFFFFF;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&cc))
        return -1;
    return static_cast<int>(cc.rgbResult & 0xFFFFFF);
}
