// The logo beside the main tool bar and the blank panels that fill an empty side column.
#include <windows.h>

#include "bars.h"
#include "jknobset.h"
#include "kvids.h"
#include "twbase.h"

namespace {

constexpr char kBlankClass[] = "VELLO_BLANK_WINDOW";

// Only WM_PAINT is handled here. The class has no background brush, so the fill in WM_PAINT is
// what covers the whole client area.
LRESULT CALLBACK blankPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    TnColor ask = {{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), TN_GETFACECOLOR}, 0};
    COLORREF cr = GetSysColor(COLOR_BTNFACE);
    // The parent may choose the colour: a nonzero answer means it wrote ask.cr, zero keeps the
    // button face colour. SendMessageA returns only after the parent has answered, so a record on
    // the stack will do.
    if (SendMessageA(GetParent(hwnd), JM_TOOLNOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                     reinterpret_cast<LPARAM>(&ask)))
        cr = ask.cr;
    jmtPatBlt(dc, 0, 0, rc.right, rc.bottom, cr, PATCOPY);
    EndPaint(hwnd, &ps);
    return 0;
}

bool registerBlank(HINSTANCE instance)
{
    static bool done;
    if (done)
        return true;
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = blankPanelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kBlankClass;
    // A class that already exists counts as success; any other failure leaves done false, so the
    // next call tries again.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    done = true;
    return true;
}

}  // namespace

HWND jLogoCreate(HWND parent, HINSTANCE instance, int id)
{
    // Without WS_VISIBLE the logo starts hidden, and 200 x 60 holds only until jLogoMove.
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_BITMAP | SS_CENTERIMAGE, 0, 0, 200, 60, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, NULL);
}

int jLogoMove(HWND logo, const RECT* r)
{
    if (!logo || !r)
        return 0;
    MoveWindow(logo, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
    return 1;
}

// View mode 0 goes by the interface mode: 0 or 2 shows second, 1 shows first. View modes 1 and 2
// show first. Any other pair, or a NULL bitmap, leaves the present image and still returns 1.
int jLogoSetImage(HWND logo, HBITMAP first, HBITMAP second, int uiMode, int viewMode)
{
    if (!logo)
        return 0;
    HBITMAP pick = NULL;
    if (viewMode == 0)
        pick = (uiMode == 0 || uiMode == 2) ? second : uiMode == 1 ? first : NULL;
    else if (viewMode == 1 || viewMode == 2)
        pick = first;
    if (pick)
        SendMessageA(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(pick));
    return 1;
}

HWND jBlankPanelCreate(HWND parent, HINSTANCE instance, int id, int mode)
{
    if (!registerBlank(instance))
        return NULL;
    DWORD style;
    if (mode == kTwModeSide || mode == kTwModeSide2)
        style = WS_CHILD | kTwDockBits;
    else if (mode == kTwModeFloat)
        style = WS_POPUP;
    else
        return NULL;
    // The menu argument is the control id for a child only; for a popup it would be taken as a
    // menu handle.
    HWND panel = CreateWindowExA(0, kBlankClass, "", style, 0, 0, 0, 0, parent,
                                 (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : NULL,
                                 instance, NULL);
    if (panel && mode == kTwModeFloat)
        SetWindowPos(panel, NULL, 0, 0, 0, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return panel;
}

// Hands the panel the whole of r, then collapses r to its top-left corner: {0,50,80,300} becomes
// {0,50,0,50}, so nothing is left in it for a later window.
int jBlankPanelPlace(HWND panel, RECT* r)
{
    if (!panel || !r)
        return 0;
    MoveWindow(panel, r->left, r->top, r->right - r->left, r->bottom - r->top, FALSE);
    r->right = r->left;
    r->bottom = r->top;
    // MoveWindow was told not to repaint, so the whole panel is marked for painting here.
    InvalidateRect(panel, NULL, TRUE);
    return 1;
}
