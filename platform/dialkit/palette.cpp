// Dialkit: the palette control. The colours are the caller's palette, copied in; the control
// keeps them, the selection's pen and fill and the click target, draws them and reports clicks.
#include <windows.h>

#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "jdialkit.h"
#include "jdraw.h"

// sendPaint copies 80 bytes from each Cref2 into the pen and fill arrays of DkPalPaint, so another
// size would cut the colour or read past it.
static_assert(sizeof(Cref2) == 80, "colour reference as the records carry it");

namespace {

constexpr char kClass[] = "jdcPalette";
constexpr UINT kCtlNotify = 0x9001;
// Pitch of the swatch grid in pixels; painting, hit testing and the scroll maths all divide or
// multiply by it.
constexpr int kCell = 14;
constexpr int kTop = 44;  // the band of the fill and pen squares

// One per control: made in WM_NCCREATE, kept in the window's extra bytes and freed in
// WM_NCDESTROY. The pen and fill colours stay stored while switched off, and target is held to 1
// or 2.
struct PalState {
    std::vector<Cref2> items;
    Cref2 pen, fill;
    int penOn = 1, fillOn = 1;
    int target = 2;  // 1 pen, 2 fill
    int mode = 0;
    int flag = 0;
    int firstRow = 0;
};

// NULL for messages that come before WM_NCCREATE has stored the state or after WM_NCDESTROY has
// cleared it, which is why callers test the result.
PalState* stateOf(HWND w)
{
    return reinterpret_cast<PalState*>(GetWindowLongPtrA(w, 0));
}

struct Layout {
    RECT fill, pen, none, swap, grid;
    int columns;
};

// Worked out afresh from the client size on each call, so drawing, clicks and JDCPAL_GETINFO agree
// without a stored copy. The fill and pen squares overlap in x 18-30, y 16-30.
Layout layoutOf(HWND w)
{
    RECT c;
    GetClientRect(w, &c);
    Layout l;
    SetRect(&l.fill, 6, 6, 30, 30);
    SetRect(&l.pen, 18, 16, 42, 40);
    SetRect(&l.none, 50, 6, 64, 20);
    SetRect(&l.swap, 50, 24, 64, 38);
    // The control is created with zero size, so the edges are held back to keep the width from
    // going negative.
    SetRect(&l.grid, 2, kTop, c.right > 2 ? c.right - 2 : 2, c.bottom > kTop ? c.bottom - 2 : kTop);
    // A client width of 100 gives a grid from 2 to 98, and 96 / 14 = 6 columns. The minimum of 1
    // keeps the divisions by columns valid in a narrow window.
    l.columns = std::max(1, static_cast<int>((l.grid.right - l.grid.left) / kCell));
    return l;
}

int visibleRows(const Layout& l)
{
    return std::max(1, static_cast<int>((l.grid.bottom - l.grid.top) / kCell));
}

int rowCount(const PalState* s, const Layout& l)
{
    // Rounds up so that a partly filled last row counts: 13 items in 6 columns give (13 + 5) / 6 =
    // 3 rows.
    return (static_cast<int>(s->items.size()) + l.columns - 1) / l.columns;
}

void updateScroll(HWND w, PalState* s)
{
    const Layout l = layoutOf(w);
    const int rows = rowCount(s, l), shown = visibleRows(l);
    // Holds firstRow between 0 and the last full page: with 10 rows and 4 shown it is at most 6,
    // and when everything fits the negative difference becomes 0. Call this whenever the items,
    // the size or firstRow change.
    s->firstRow = std::max(0, std::min(s->firstRow, rows - shown));
    // With a page size set, Windows limits the position to max - page + 1, which is rows - shown
    // here. SIF_DISABLENOSCROLL greys the bar instead of hiding it, so the client width and the
    // column count stay put.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, std::max(0, rows - 1),
                     static_cast<UINT>(shown), s->firstRow, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
}

// The item under a point of the grid, or -1.
int itemAt(HWND w, const PalState* s, int x, int y)
{
    const Layout l = layoutOf(w);
    if (x < l.grid.left || y < l.grid.top || x >= l.grid.left + l.columns * kCell || y >= l.grid.bottom)
        return -1;
    // With 6 columns and firstRow 3, the point (30, 60) is column 28 / 14 = 2 and row 16 / 14 + 3
    // = 4, so item 4 * 6 + 2 = 26.
    const int col = (x - l.grid.left) / kCell, row = (y - l.grid.top) / kCell + s->firstRow;
    const int i = row * l.columns + col;
    return i >= 0 && i < static_cast<int>(s->items.size()) ? i : -1;
}

void fillRect(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void frameRect(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// "Off": white with a red diagonal.
void drawOff(HDC dc, const RECT& r)
{
    fillRect(dc, r, RGB(255, 255, 255));
    HPEN p = CreatePen(PS_SOLID, 2, RGB(220, 0, 0));
    HGDIOBJ old = SelectObject(dc, p);
    MoveToEx(dc, r.left + 1, r.bottom - 2, NULL);
    LineTo(dc, r.right - 2, r.top + 1);
    // The pen has to be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(p);
}

void drawFillSquare(HDC dc, const PalState* s, const RECT& r)
{
    if (s->fillOn)
        fillRect(dc, r, jCref2GetDisplayCol(&s->fill));
    else
        drawOff(dc, r);
    frameRect(dc, r, RGB(0, 0, 0));
}

// The pen: a thick ring in its colour.
void drawPenSquare(HDC dc, const PalState* s, const RECT& r)
{
    // The 24-pixel square less 6 on each side leaves a 12-pixel hole.
    RECT inner = r;
    InflateRect(&inner, -6, -6);
    if (s->penOn) {
        fillRect(dc, r, jCref2GetDisplayCol(&s->pen));
    } else {
        drawOff(dc, r);
    }
    // Done after either branch, so the "off" diagonal too is seen only on the ring.
    fillRect(dc, inner, GetSysColor(COLOR_BTNFACE));
    frameRect(dc, r, RGB(0, 0, 0));
    frameRect(dc, inner, RGB(0, 0, 0));
}

void paint(HWND w, HDC dc)
{
    PalState* s = stateOf(w);
    RECT c;
    GetClientRect(w, &c);
    // WM_ERASEBKGND does nothing, so the whole background has to be filled here first.
    fillRect(dc, c, GetSysColor(COLOR_BTNFACE));
    if (!s)
        return;
    const Layout l = layoutOf(w);
    // The target is drawn in front.
    if (s->target == 1) {
        // The later call covers the shared corner. click tests the target's square first to match
        // this order, so the two must change together.
        drawFillSquare(dc, s, l.fill);
        drawPenSquare(dc, s, l.pen);
    } else {
        drawPenSquare(dc, s, l.pen);
        drawFillSquare(dc, s, l.fill);
    }
    drawOff(dc, l.none);
    frameRect(dc, l.none, RGB(0, 0, 0));
    fillRect(dc, l.swap, RGB(255, 255, 255));
    frameRect(dc, l.swap, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    HPEN p = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, p);
    // A two-headed arrow: pen and fill change places.
    const int y = (l.swap.top + l.swap.bottom) / 2;
    MoveToEx(dc, l.swap.left + 2, y, NULL);
    LineTo(dc, l.swap.right - 2, y);
    MoveToEx(dc, l.swap.left + 4, y - 2, NULL);
    LineTo(dc, l.swap.left + 2, y);
    LineTo(dc, l.swap.left + 5, y + 3);
    MoveToEx(dc, l.swap.right - 5, y - 2, NULL);
    LineTo(dc, l.swap.right - 3, y);
    LineTo(dc, l.swap.right - 6, y + 3);
    SelectObject(dc, old);
    DeleteObject(p);
    const int rows = visibleRows(l);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < l.columns; ++k) {
            // Items run row by row from firstRow, so the first index past the end means no swatch
            // follows. That return leaves the whole function; anything drawn after the grid would
            // be skipped.
            const size_t i = static_cast<size_t>((r + s->firstRow) * l.columns + k);
            if (i >= s->items.size())
                return;
            RECT cell = {l.grid.left + k * kCell, l.grid.top + r * kCell, l.grid.left + (k + 1) * kCell,
                         l.grid.top + (r + 1) * kCell};
            RECT in = cell;
            // Leaves 12 of the 14 pixels, a gap of 2 between neighbours.
            InflateRect(&in, -1, -1);
            fillRect(dc, in, jCref2GetDisplayCol(&s->items[i]));
            frameRect(dc, in, RGB(128, 128, 128));
        }
}

// hdr must be the first member of its record, since the parent gets its address as the address of
// the record. SendMessageA returns only after the parent has handled it, so the records can live
// on the caller's stack; a parent that wants the data later must copy it.
void notify(HWND w, NMHDR* hdr, UINT code)
{
    hdr->hwndFrom = w;
    hdr->idFrom = static_cast<UINT_PTR>(GetWindowLongA(w, GWL_ID));
    hdr->code = code;
    SendMessageA(GetParent(w), kCtlNotify, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// Both colours and both on-states are sent whatever changed; flags tell the parent which of them
// to use.
void sendPaint(HWND w, PalState* s, DWORD flags)
{
    DkPalPaint n;
    memset(&n, 0, sizeof n);
    n.dwFlags = flags;
    memcpy(n.pen, &s->pen, sizeof n.pen);
    memcpy(n.fill, &s->fill, sizeof n.fill);
    n.bPenOn = s->penOn;
    n.bFillOn = s->fillOn;
    notify(w, &n.hdr, DKPAL_CN_PAINTPEN);
}

void sendValue(HWND w, UINT code, int value)
{
    DkPalValue n;
    memset(&n, 0, sizeof n);
    n.nValue = value;
    notify(w, &n.hdr, code);
}

void setTarget(HWND w, PalState* s, int target)
{
    // Any value but 1 means fill, so target cannot leave its two values.
    s->target = target == 1 ? 1 : 2;
    InvalidateRect(w, NULL, FALSE);
    // Only a user's click reports the new target; JDCPAL_SETTARGET sets it without a message back
    // to the parent.
    sendValue(w, DKPAL_CN_SETVALUE, s->target);
}

bool inRect(const RECT& r, int x, int y)
{
    POINT pt = {x, y};
    return PtInRect(&r, pt) != 0;
}

// A click: a swatch colours the target (the selection and new objects, switched on); the pen
// or fill square becomes the target; "none" switches the target off; swap exchanges the two.
void click(HWND w, PalState* s, int x, int y)
{
    const Layout l = layoutOf(w);
    // The same bits as the pen and fill flags of DkPalPaint.
    const DWORD which = s->target == 1 ? 0x01 : 0x02;
    // The tests run in order, and the target's own square comes before the other one because they
    // overlap. At (20, 20), inside both, nothing changes; at (10, 10), in the fill square only,
    // fill becomes the target if pen was.
    const int item = itemAt(w, s, x, y);
    if (item >= 0) {
        (s->target == 1 ? s->pen : s->fill) = s->items[static_cast<size_t>(item)];
        (s->target == 1 ? s->penOn : s->fillOn) = 1;
        InvalidateRect(w, NULL, FALSE);
        // Comes to 0x39 for the pen and 0x3A for the fill. State is updated before the call, so
        // the parent sees the new colours if it queries the control while handling it.
        sendPaint(w, s, which | 0x08 | 0x10 | 0x20);
    } else if (inRect(s->target == 1 ? l.pen : l.fill, x, y)) {
        // The target's own square (in front) keeps it.
    } else if (inRect(l.pen, x, y)) {
        setTarget(w, s, 1);
    } else if (inRect(l.fill, x, y)) {
        setTarget(w, s, 2);
    } else if (inRect(l.none, x, y)) {
        (s->target == 1 ? s->penOn : s->fillOn) = 0;
        // Only the on-state drops; the colour stays, and JDCPAL_SETSEL can switch it on again
        // without sending one.
        InvalidateRect(w, NULL, FALSE);
        sendPaint(w, s, which | 0x08 | 0x10 | 0x20);
    } else if (inRect(l.swap, x, y)) {
        // Colours and on-states move together, so a switched-off pen becomes a switched-off fill.
        // The target does not move, and the flags name both: 0x3B.
        std::swap(s->pen, s->fill);
        std::swap(s->penOn, s->fillOn);
        InvalidateRect(w, NULL, FALSE);
        sendPaint(w, s, 0x03 | 0x08 | 0x10 | 0x20);
    }
}

void scrollTo(HWND w, PalState* s, int row)
{
    // Callers may pass a row out of range, such as -1 from a line up at the top; updateScroll
    // clamps it.
    s->firstRow = row;
    updateScroll(w, s);
    InvalidateRect(w, NULL, FALSE);
}

LRESULT CALLBACK palProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PalState* s = stateOf(w);
    switch (msg) {
    case WM_NCCREATE: {
        // Returning FALSE here makes CreateWindowExA fail, so jdcPalCreate gives NULL when there
        // is no memory.
        PalState* fresh = new (std::nothrow) PalState;
        if (!fresh)
            return FALSE;
        jCref2Init(&fresh->pen);
        jCref2Init(&fresh->fill);
        SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(fresh));
        break;
    }
    case WM_NCDESTROY:
        // Clearing the pointer after the delete makes stateOf give NULL for anything that still
        // arrives.
        delete s;
        SetWindowLongPtrA(w, 0, 0);
        break;
    // Claims the erase as done, which avoids a flash before paint fills the background.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        paint(w, dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_SIZE:
        if (s)
            updateScroll(w, s);
        InvalidateRect(w, NULL, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        if (s)
            click(w, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_VSCROLL: {
        if (!s)
            return 0;
        const Layout l = layoutOf(w);
        int row = s->firstRow;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --row; break;
        case SB_LINEDOWN: ++row; break;
        case SB_PAGEUP: row -= visibleRows(l); break;
        case SB_PAGEDOWN: row += visibleRows(l); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: row = HIWORD(wParam); break;
        default: return 0;
        }
        scrollTo(w, s, row);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Turning the wheel away from the user gives a positive delta, so one notch of 120 moves
        // the list up one row. The cast to short keeps the sign.
        if (s)
            scrollTo(w, s, s->firstRow - static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    case JDCPAL_SETTARGET:
        if (!s)
            return 0;
        s->target = wParam == 1 ? 1 : 2;
        InvalidateRect(w, NULL, FALSE);
        return 1;
    case JDCPAL_SETCOLORS: {
        if (!s)
            return 0;
        const Cref2* colours = reinterpret_cast<const Cref2*>(wParam);
        const int n = static_cast<int>(lParam);
        // A count without colours, or a negative one, loads an empty palette.
        try {
            // The items are copied, so the caller may free its array once the message returns.
            s->items.assign(colours && n > 0 ? colours : NULL, colours && n > 0 ? colours + n : NULL);
        } catch (...) {
            s->items.clear();
            return 0;
        }
        // The scroll position is kept where the new palette is long enough and pulled back where
        // it is shorter.
        updateScroll(w, s);
        InvalidateRect(w, NULL, FALSE);
        return 1;
    }
    case JDCPAL_SETSEL: {
        const DkPalSel* sel = reinterpret_cast<const DkPalSel*>(wParam);
        if (!s || !sel)
            return 0;
        // A negative on-state or a NULL colour leaves that part as it was, so a caller can update
        // just one of the four.
        if (sel->nPenOn >= 0)
            s->penOn = sel->nPenOn ? 1 : 0;
        if (sel->nFillOn >= 0)
            s->fillOn = sel->nFillOn ? 1 : 0;
        if (sel->pPen)
            s->pen = *sel->pPen;
        if (sel->pFill)
            s->fill = *sel->pFill;
        InvalidateRect(w, NULL, FALSE);
        return 1;
    }
    case JDCPAL_SETMODE:
        if (!s)
            return 0;
        s->mode = static_cast<int>(wParam);
        return 1;
    case JDCPAL_RESERVED1:
    case JDCPAL_RESERVED2: return 0;
    case JDCPAL_GETITEM: {
        Cref2* out = reinterpret_cast<Cref2*>(lParam);
        // wParam is unsigned, so a negative index turns into a huge one and is refused as well.
        if (!s || !out || wParam >= s->items.size())
            return 0;
        *out = s->items[wParam];
        return 1;
    }
    case JDCPAL_REGIST: {
        if (!s)
            return 0;
        try {
            // Adds the stored colour even while the target is switched off.
            s->items.push_back(s->target == 1 ? s->pen : s->fill);
        } catch (...) {
            return 0;
        }
        updateScroll(w, s);
        const Layout l = layoutOf(w);
        // rowCount is one past the last row; the clamp turns it into the last page, for example 10
        // into 6 with 4 rows shown.
        scrollTo(w, s, rowCount(s, l));  // the new item comes into view
        sendValue(w, DKPAL_CN_PALETTEITEM, static_cast<int>(s->items.size()) - 1);
        return 1;
    }
    case JDCPAL_GETINFO: {
        DkPalInfo* info = reinterpret_cast<DkPalInfo*>(lParam);
        if (!s || !info)
            return 0;
        const Layout l = layoutOf(w);
        info->nItems = static_cast<int>(s->items.size());
        info->nTarget = s->target;
        info->nMode = s->mode;
        info->nFirstRow = s->firstRow;
        info->nColumns = l.columns;
        info->rcFill = l.fill;
        info->rcPen = l.pen;
        info->rcNone = l.none;
        info->rcSwap = l.swap;
        info->rcGrid = l.grid;
        info->nCell = kCell;
        info->crPen = jCref2GetDisplayCol(&s->pen);
        info->crFill = jCref2GetDisplayCol(&s->fill);
        info->bPenOn = s->penOn;
        info->bFillOn = s->fillOn;
        return 1;
    }
    default: break;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
}

}  // namespace

// The window class is registered on the first call and found again on later ones. The new control
// has no size and is not visible, so the caller must place and show it.
KVAPI HWND jdcPalCreate(HWND parent, int id, int flag)
{
    if (!parent)
        return NULL;
    // The class and its window procedure belong to this library, not to the program, so the handle
    // is looked up by the DLL's file name; renaming the DLL would break the lookup.
    HINSTANCE self = GetModuleHandleA("Dialkit.dll");
    WNDCLASSA wc;
    if (!GetClassInfoA(self, kClass, &wc)) {
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = palProc;
        // Room for the PalState pointer at offset 0; Windows starts it as zero, which stateOf
        // reads as NULL.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = self;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = kClass;
        if (!RegisterClassA(&wc))
            return NULL;
    }
    // For a child window the menu argument carries the control id, which notify reads back through
    // GWL_ID.
    HWND w = CreateWindowExA(0, kClass, "", WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), self, NULL);
    if (w) {
        // WM_NCCREATE has run inside CreateWindowExA, so the state already exists here.
        PalState* s = stateOf(w);
        if (s)
            s->flag = flag;
    }
    return w;
}
