// Knobset frame controls (the dock frame and framed decorations) and drag bars.
#include <windows.h>

#include <new>

#include "jknobset.h"
#include "ksint.h"

namespace ks {
namespace {

constexpr char kFrameClass[] = "jKS_Frame";
constexpr char kDragClass[] = "jKS_DragBar";
// Both window classes keep their record under this one property name, so a window procedure has to
// ask recOf for the type that its own create function stored.
constexpr char kRecProp[] = "jKS_REC";

struct FrameRec {
    RECT rcInsets;
    // False until JKS_FRAMESETINSETS arrives; until then no edge is painted and JKS_FRAMEGETINSETS
    // returns 0 without writing to the caller's rectangle.
    bool bInsets;
    LPARAM lSetup;
};

struct DragRec {
    int nDirection;   // 0 vertical (moves left and right), 1 horizontal (moves up and down)
    int nState;       // column display state from 0xB006, -1 when none was given
    bool bDragging;
    bool bLimit;
    RECT rcLimit;     // screen rectangle the bar may move in
    POINT ptFrom;     // screen point where the drag began
    POINT ptNow;      // current (clamped) point
    RECT rcTrack;     // the track drawn on the screen
    bool bTrackShown;
};

// Null while CreateWindowExA is still running, because the property is set only afterwards, and
// null again once WM_NCDESTROY has removed it. Both window procedures then fall back to
// DefWindowProcA.
template <class T>
T* recOf(HWND hwnd)
{
    return static_cast<T*>(GetPropA(hwnd, kRecProp));
}

void fillFace(HWND hwnd, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH br = CreateSolidBrush(faceColour(hwnd));
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    FrameRec* f = recOf<FrameRec>(hwnd);
    if (!f)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case JKS_FRAMESETUP:
        f->lSetup = lParam;
        return 1;
    case JKS_FRAMEGETINSETS:
        if (!f->bInsets || !lParam)
            return 0;
        *reinterpret_cast<RECT*>(lParam) = f->rcInsets;
        return 1;
    case JKS_FRAMESETINSETS:
        if (!lParam)
            return 0;
        f->rcInsets = *reinterpret_cast<const RECT*>(lParam);
        f->bInsets = true;
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case WM_SIZE:
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    // Painting fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps;
        // WM_PRINTCLIENT brings the caller's device context in wParam, so BeginPaint and EndPaint
        // belong to WM_PAINT alone.
        HDC dc = msg == WM_PAINT ? BeginPaint(hwnd, &ps) : reinterpret_cast<HDC>(wParam);
        fillFace(hwnd, dc);
        if (f->bInsets) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            // The insets are distances from the four sides, and the two-pixel edge lies just
            // outside the area they leave. With a 200 by 100 client area and insets 10, 20, 10, 10
            // the edge runs from (8, 18) to (192, 92) around content from (10, 20) to (190, 90).
            rc.left += f->rcInsets.left - 2;
            rc.top += f->rcInsets.top - 2;
            rc.right -= f->rcInsets.right - 2;
            rc.bottom -= f->rcInsets.bottom - 2;
            if (rc.right > rc.left && rc.bottom > rc.top)
                DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT);
        }
        if (msg == WM_PAINT)
            EndPaint(hwnd, &ps);
        return 0;
    }
    // The window owns its record from SetPropA on, and this is where it is freed; the property
    // goes first so that no later lookup finds a deleted record.
    case WM_NCDESTROY:
        RemovePropA(hwnd, kRecProp);
        delete f;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ---- drag bars --------------------------------------------------------------------------------

bool vertical(const DragRec* d)
{
    return d->nDirection == 0;
}

// The point the drag has reached, kept inside the limit along the bar's direction of travel.
POINT clampPoint(const DragRec* d, POINT p)
{
    // Starting from the drag's origin keeps the other coordinate fixed. For a vertical bar grabbed
    // at (300, 200) with limits 100 to 500, a mouse at (620, 240) gives (500, 200).
    POINT q = d->ptFrom;
    if (vertical(d)) {
        q.x = p.x;
        if (d->bLimit) {
            if (q.x < d->rcLimit.left)
                q.x = d->rcLimit.left;
            if (q.x > d->rcLimit.right)
                q.x = d->rcLimit.right;
        }
    } else {
        q.y = p.y;
        if (d->bLimit) {
            if (q.y < d->rcLimit.top)
                q.y = d->rcLimit.top;
            if (q.y > d->rcLimit.bottom)
                q.y = d->rcLimit.bottom;
        }
    }
    return q;
}

// Inverts a checkerboard of pixels directly on the screen. Drawing the same rectangle a second
// time restores what was there, so every call that shows a track needs a matching one to remove
// it.
void drawTrack(const RECT& r)
{
    HDC dc = GetDC(NULL);
    static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH br = CreatePatternBrush(bmp);
    HGDIOBJ old = SelectObject(dc, br);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
    SelectObject(dc, old);
    DeleteObject(br);
    DeleteObject(bmp);
    ReleaseDC(NULL, dc);
}

void showTrack(HWND hwnd, DragRec* d)
{
    // The bar itself stays put during the drag; only the track moves. A bar at x 300 grabbed at
    // 303 with the mouse now at 353 gets its track at 350.
    RECT w;
    GetWindowRect(hwnd, &w);
    RECT t = w;
    if (vertical(d))
        OffsetRect(&t, d->ptNow.x - d->ptFrom.x, 0);
    else
        OffsetRect(&t, 0, d->ptNow.y - d->ptFrom.y);
    // The old track has to be removed with the exact rectangle it was drawn with, which is why
    // rcTrack is kept.
    if (d->bTrackShown)
        drawTrack(d->rcTrack);
    d->rcTrack = t;
    drawTrack(t);
    d->bTrackShown = true;
}

void endDrag(HWND hwnd, DragRec* d, bool report)
{
    if (!d->bDragging)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window at once;
    // that nested call then returns at the check above instead of ending the drag twice.
    d->bDragging = false;
    if (d->bTrackShown)
        drawTrack(d->rcTrack);
    d->bTrackShown = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // A cancelled drag, or a plain click that ends where it began, tells the parent nothing.
    if (!report || (d->ptNow.x == d->ptFrom.x && d->ptNow.y == d->ptFrom.y))
        return;
    // The points are copied and the notification comes last, so the record is not read again after
    // the parent has acted on the move.
    POINT pts[2] = {d->ptFrom, d->ptNow};
    notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_DRAGMOVED, pts, sizeof pts);
}

void paintDragBar(HWND hwnd, DragRec* d, HDC dc)
{
    fillFace(hwnd, dc);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
    // States -1 and 0 leave the bar plain, as does a bar that moves up and down.
    if (d->nState < 1 || !vertical(d))
        return;
    // A column bar shows which way a double click moves the column: right to open it when
    // it is collapsed, left to collapse it.
    int cx = (rc.right - 1) / 2;
    int cy = rc.bottom / 2;
    // A system brush belongs to Windows and is not deleted here, unlike the one in fillFace.
    HBRUSH br = GetSysColorBrush(COLOR_BTNTEXT);
    HGDIOBJ oldBr = SelectObject(dc, br);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    POINT tri[3];
    if (d->nState == 1) {
        tri[0] = {cx - 1, cy - 4};
        tri[1] = {cx + 3, cy};
        tri[2] = {cx - 1, cy + 4};
    } else {
        tri[0] = {cx + 2, cy - 4};
        tri[1] = {cx - 2, cy};
        tri[2] = {cx + 2, cy + 4};
    }
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBr);
}

LRESULT CALLBACK dragProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DragRec* d = recOf<DragRec>(hwnd);
    if (!d)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case JKS_SETDIRECTION:
        // Any value other than 1 counts as vertical.
        d->nDirection = lParam == 1 ? 1 : 0;
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case JKS_GETDIRECTION:
        return d->nDirection;
    case JKS_SIDESTATE:
        d->nState = static_cast<int>(lParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            bool fixed = d->nState == 1;
            SetCursor(LoadCursor(NULL, fixed ? IDC_ARROW : vertical(d) ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN: {
        if (d->nState == 1)
            return 0;  // a collapsed column is not dragged open; a double click opens it
        RECT limit = {0, 0, 0, 0};
        // The limit is asked for afresh at each drag. A zero answer or an inverted rectangle
        // leaves the drag unlimited.
        d->bLimit = notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_GETRECT, &limit, sizeof limit) != 0 &&
                    limit.right >= limit.left && limit.bottom >= limit.top;
        d->rcLimit = limit;
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hwnd, &p);
        d->ptFrom = p;
        d->ptNow = p;
        d->bDragging = true;
        // Keeps the first showTrack from inverting a leftover rectangle of an earlier drag.
        d->bTrackShown = false;
        // With the capture, moves and the button release still arrive when the mouse is outside
        // the narrow bar.
        SetCapture(hwnd);
        showTrack(hwnd, d);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d->bDragging) {
            // Under capture the client coordinates can be negative. The cast to short keeps the
            // sign: 3 pixels left of the bar is -3, where the bare LOWORD would be 65533.
            POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(hwnd, &p);
            d->ptNow = clampPoint(d, p);
            showTrack(hwnd, d);
        }
        return 0;
    case WM_LBUTTONUP:
        if (d->bDragging) {
            POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(hwnd, &p);
            d->ptNow = clampPoint(d, p);
            endDrag(hwnd, d, true);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            endDrag(hwnd, d, false);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture cancels the drag, so no track stays behind on the
        // screen.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            endDrag(hwnd, d, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A bar that was never given a column state ignores double clicks.
        if (d->nState >= 0) {
            int toggle = -1;
            notify(GetParent(hwnd), hwnd, GetDlgCtrlID(hwnd), JKS_TN_SIDEMODE, &toggle, sizeof toggle);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT ps;
        HDC dc = msg == WM_PAINT ? BeginPaint(hwnd, &ps) : reinterpret_cast<HDC>(wParam);
        paintDragBar(hwnd, d, dc);
        if (msg == WM_PAINT)
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        RemovePropA(hwnd, kRecProp);
        delete d;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int registerFrames()
{
    static bool done;
    if (done)
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = frameProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kFrameClass;
    // A class that already exists counts as success, so a retry after only the first registration
    // worked can still complete; done is set once both are in place.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // Without CS_DBLCLKS Windows would send a second WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = dragProc;
    // With no class cursor, dragProc chooses one by direction and state in WM_SETCURSOR.
    wc.hCursor = NULL;
    wc.lpszClassName = kDragClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    done = true;
    return 1;
}

}  // namespace ks

using namespace ks;

KVAPI HWND jFrameCreate(HWND parent, HINSTANCE, int id)
{
    if (!parent || !registerFrames())
        return NULL;
    FrameRec* f = new (std::nothrow) FrameRec();
    if (!f)
        return NULL;
    // Created with no size and without WS_VISIBLE; the caller places and shows it.
    HWND hwnd = CreateWindowExA(0, kFrameClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_module, NULL);
    // The property was never set, so WM_NCDESTROY cannot have freed the record and it is deleted
    // here.
    if (!hwnd) {
        delete f;
        return NULL;
    }
    SetPropA(hwnd, kRecProp, f);
    markWindow(hwnd, kFrame);
    record("jFrameCreate", id);
    return hwnd;
}

KVAPI HWND jDragBarCreate(HWND parent, HINSTANCE, int id)
{
    if (!parent || !registerFrames())
        return NULL;
    DragRec* d = new (std::nothrow) DragRec();
    if (!d)
        return NULL;
    // The record starts zeroed, and 0 is a real column state, so "none given" has to be set
    // explicitly.
    d->nState = -1;
    HWND hwnd = CreateWindowExA(0, kDragClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_module, NULL);
    if (!hwnd) {
        delete d;
        return NULL;
    }
    SetPropA(hwnd, kRecProp, d);
    markWindow(hwnd, kDragBar);
    record("jDragBarCreate", id);
    return hwnd;
}
