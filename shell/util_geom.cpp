// Window and rectangle geometry for dialogs and tool windows.
#include "util_geom.h"

// Measures, moves, resizes and splits rectangles for windows and controls. jWinGetRectInParent
// gives the rectangle in the parent's client coordinates, and the margin, anchor and centring code
// builds on it. The margins that jCtlGetRectInParent records are what jCtlAnchor takes once the
// parent has changed size.
HINSTANCE jWinGetInstance(HWND hwnd)
{
    return hwnd ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)) : NULL;
}

int jWinGetRectInParent(HWND hwnd, RECT* out)
{
    if (!hwnd || !out || !GetWindowRect(hwnd, out))
        return 0;
    HWND parent = GetParent(hwnd);
    // The rectangle is converted as two points, its corners; a window without a parent keeps
    // screen coordinates.
    if (parent)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(out), 2);
    return 1;
}

int jCtlGetRect(HWND hwnd, RECT* out)
{
    return jWinGetRectInParent(hwnd, out);
}

int jCtlGetRectInParent(HWND ctl, RECT* margins)
{
    RECT r, client;
    if (!margins || !jWinGetRectInParent(ctl, &r) || !GetClientRect(GetParent(ctl), &client))
        return 0;
    margins->left = r.left - client.left;
    margins->top = r.top - client.top;
    // Right and bottom margins are negative inside the client area: a control ending at 390 in a
    // client 400 wide gives -10.
    margins->right = r.right - client.right;
    margins->bottom = r.bottom - client.bottom;
    return 1;
}

int jCtlAnchor(HWND ctl, const RECT* margins, int flags)
{
    RECT r, client;
    if (!margins || !jWinGetRectInParent(ctl, &r) || !GetClientRect(GetParent(ctl), &client))
        return 0;
    int w = r.right - r.left, h = r.bottom - r.top;
    // Anchoring both opposite edges stretches the control, one edge moves it at its old size, and
    // neither leaves that axis alone. A right margin of -10 in a client now 500 wide puts the
    // right edge at 490.
    if (flags & 1) {
        r.left = client.left + margins->left;
        r.right = (flags & 4) ? client.right + margins->right : r.left + w;
    } else if (flags & 4) {
        r.right = client.right + margins->right;
        r.left = r.right - w;
    }
    if (flags & 2) {
        r.top = client.top + margins->top;
        r.bottom = (flags & 8) ? client.bottom + margins->bottom : r.top + h;
    } else if (flags & 8) {
        r.bottom = client.bottom + margins->bottom;
        r.top = r.bottom - h;
    }
    MoveWindow(ctl, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return 1;
}

int jWinSetClientSize(HWND hwnd, int width, int height)
{
    RECT wr, cr;
    if (!hwnd || !GetWindowRect(hwnd, &wr) || !GetClientRect(hwnd, &cr))
        return 0;
    // Outer size less client size is the frame's share: 216 outside and 200 inside adds 16 to the
    // wanted width.
    int fw = (wr.right - wr.left) - (cr.right - cr.left);
    int fh = (wr.bottom - wr.top) - (cr.bottom - cr.top);
    return SetWindowPos(hwnd, NULL, 0, 0, width + fw, height + fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) ? 1 : 0;
}

int jWinResizeCentered(HWND hwnd, int width, int height)
{
    RECT r;
    if (!jWinGetRectInParent(hwnd, &r))
        return 0;
    int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    return SetWindowPos(hwnd, NULL, cx - width / 2, cy - height / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE) ? 1 : 0;
}

// Moves r without changing its size. The right and bottom checks come last, so a rectangle larger
// than b ends aligned to those edges.
int jRectKeepInside(RECT* r, const RECT* b)
{
    if (!r || !b)
        return 0;
    if (r->left < b->left)
        OffsetRect(r, b->left - r->left, 0);
    if (r->top < b->top)
        OffsetRect(r, 0, b->top - r->top);
    if (r->right > b->right)
        OffsetRect(r, b->right - r->right, 0);
    if (r->bottom > b->bottom)
        OffsetRect(r, 0, b->bottom - r->bottom);
    return 1;
}

// Cuts a strip d thick off one side: 0 to 100 with d 30 and side 2 gives piece 70 to 100 and rest
// 0 to 70. As r is a copy, piece or rest may point to the caller's source rectangle.
int jRectSplit(RECT r, RECT* piece, RECT* rest, int d, int side)
{
    RECT p = r, q = r;
    switch (side) {
    case 1: p.bottom = r.top + d; q.top = p.bottom; break;
    case 2: p.left = r.right - d; q.right = p.left; break;
    case 3: p.top = r.bottom - d; q.bottom = p.top; break;
    default: p.right = r.left + d; q.left = p.right; break;
    }
    if (piece)
        *piece = p;
    if (rest)
        *rest = q;
    return 1;
}

namespace {
struct ProcFind {
    DWORD pid;
    HWND found;
};
BOOL CALLBACK findByProcess(HWND hwnd, LPARAM lParam)
{
    ProcFind* f = reinterpret_cast<ProcFind*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == f->pid) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND jWinFindByProcess(DWORD pid)
{
    ProcFind f = {pid, NULL};
    EnumWindows(findByProcess, reinterpret_cast<LPARAM>(&f));
    return f.found;
}
