// StripRunner: the view host with its scroll bars, the overlay of outlines, crop marks and page
// breaks, the tool bar and the status bar.
#include <windows.h>

#include <math.h>
#include <string.h>

#include <commctrl.h>

#include <initializer_list>

#include "jbase.h"
#include "jknobset.h"
#include "jpenwork.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "srapp.h"
#include "srres.h"

namespace {

// Hosts the drawing view in a child window with its own scroll bar controls, paints marks over the
// view, and builds the tool and status bars. The host and the hidden manager window each keep a
// heap record under the same property name, attached at creation and freed in WM_DESTROY. A bar
// message goes through scrollHost, which turns it into a pixel step, moves the view and then
// derives the bars afresh from the view's origin. The class must be registered with
// srRegisterViewHost before srCreateViewHost, and g_sr must be set before windows are created.
const char kProp[] = "VELLO_CTRL";
const char kHostClass[] = "VELLO_DOC_CTRL";
const char kManagerClass[] = "SCROLLBAR_MANAGER";
const char kCornerClass[] = "SCROLLBAR_CORNER";

struct ViewHost {
    HWND host, view;
    HWND manager;
};

// Hangs on the manager window, but the bars and the corner are children of the host, so their
// WM_HSCROLL and WM_VSCROLL reach HostProc directly. nSize is the thickness of the bars in pixels.
struct ScrollManager {
    HWND manager, hbar, vbar, corner;
    int nSize;
};

// Gives NULL before WM_CREATE has attached the record and after WM_DESTROY has removed it, so
// callers test the result.
ViewHost* hostOf(HWND host)
{
    return static_cast<ViewHost*>(GetPropA(host, kProp));
}

// NULL also means a host without scroll bars: hostLayout then gives the view the whole client
// area, and srUpdateScrollBars does nothing.
ScrollManager* managerOf(HWND host)
{
    ViewHost* h = hostOf(host);
    return h && h->manager ? static_cast<ScrollManager*>(GetPropA(h->manager, kProp)) : NULL;
}

LRESULT CALLBACK CornerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH face = CreateSolidBrush(0xE6E6E6);
        FillRect(dc, &rc, face);
        DeleteObject(face);
        HPEN pen = CreatePen(PS_SOLID, 1, 0x666666);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, rc.left, rc.top, NULL);
        // LineTo leaves out its end point, so this line ends on the last row inside the client
        // area. The bottom line has to be drawn at rc.bottom - 1, since rc.bottom itself lies
        // outside.
        LineTo(dc, rc.left, rc.bottom);
        MoveToEx(dc, rc.left, rc.bottom - 1, NULL);
        LineTo(dc, rc.right, rc.bottom - 1);
        // A pen still selected into a DC cannot be deleted properly, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(pen);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Owns the ScrollManager record: destroying the manager window is what frees it.
LRESULT CALLBACK ManagerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        ScrollManager* m = static_cast<ScrollManager*>(RemovePropA(hwnd, kProp));
        jMemFree(m);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Returns the manager window, or NULL with the windows it made destroyed again. The host can live
// without it and then simply has no bars.
HWND createManager(HWND host)
{
    static bool registered;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ManagerProc;
        wc.hInstance = g_sr->hInstance;
        wc.lpszClassName = kManagerClass;
        WNDCLASSA cc = {};
        cc.lpfnWndProc = CornerProc;
        cc.hInstance = g_sr->hInstance;
        cc.hCursor = LoadCursor(NULL, IDC_ARROW);
        cc.lpszClassName = kCornerClass;
        registered = RegisterClassA(&wc) && RegisterClassA(&cc);
        if (!registered)
            return NULL;
    }
    // Zero-sized and created without WS_VISIBLE: this window serves to carry the record.
    HWND manager = CreateWindowExA(0, kManagerClass, "", WS_CHILD, 0, 0, 0, 0, host, NULL, g_sr->hInstance, NULL);
    if (!manager)
        return NULL;
    auto* m = static_cast<ScrollManager*>(jMemAlloc(sizeof(ScrollManager)));
    if (!m) {
        DestroyWindow(manager);
        return NULL;
    }
    m->manager = manager;
    m->nSize = 16;
    // From here on the record belongs to the window, and WM_DESTROY frees it. Before this point a
    // failure has no record to release.
    SetPropA(manager, kProp, m);
    m->hbar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 0, 0, host, NULL, g_sr->hInstance, NULL);
    m->vbar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, host, NULL, g_sr->hInstance, NULL);
    m->corner = CreateWindowExA(0, kCornerClass, "", WS_CHILD, 0, 0, 0, 0, host, NULL, g_sr->hInstance, NULL);
    if (!m->hbar || !m->vbar || !m->corner) {
        // The loop reads the handles out of m, so the manager has to be destroyed after it: its
        // WM_DESTROY frees m, which is why m is not freed here as well.
        for (HWND w : {m->hbar, m->vbar, m->corner})
            if (w)
                DestroyWindow(w);
        DestroyWindow(manager);
        return NULL;
    }
    for (HWND w : {m->hbar, m->vbar, m->corner})
        ShowWindow(w, SW_SHOW);
    return manager;
}

// The host's client area: the view, with the bars along the right and bottom edges.
void hostLayout(HWND host)
{
    ViewHost* h = hostOf(host);
    if (!h)
        return;
    RECT rc;
    GetClientRect(host, &rc);
    // A minimised or not yet sized host has an empty client area; the children keep their last
    // places.
    if (rc.right <= 0 || rc.bottom <= 0)
        return;
    ScrollManager* m = managerOf(host);
    // With a client area of 800 by 600 and bars of 16, the view gets 784 by 584, the horizontal
    // bar starts at y 584, the vertical one at x 784, and the corner fills the 16 by 16 left over.
    int bar = m ? m->nSize : 0;
    int w = rc.right - bar, hgt = rc.bottom - bar;
    // A client area narrower than the bar would give a negative size.
    if (w < 0)
        w = 0;
    if (hgt < 0)
        hgt = 0;
    if (m) {
        MoveWindow(m->hbar, 0, hgt, w, bar, TRUE);
        MoveWindow(m->vbar, w, 0, bar, hgt, TRUE);
        MoveWindow(m->corner, w, hgt, bar, bar, TRUE);
    }
    if (h->view)
        MoveWindow(h->view, 0, 0, w, hgt, TRUE);
}

// Handles both directions: msg picks the axis, the low word of wParam is the scroll code and
// lParam is the bar's window. Steps are in screen pixels, the unit srUpdateScrollBars gives the
// bars.
void scrollHost(HWND host, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ViewHost* h = hostOf(host);
    HWND bar = reinterpret_cast<HWND>(lParam);
    if (!h || !h->view)
        return;
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    // Stays -1, one pixel back, when the message names no bar or the bar's state cannot be read.
    int step = -1;
    if (bar && GetScrollInfo(bar, SB_CTL, &si)) {
        int track = LOWORD(wParam) == SB_THUMBTRACK ? si.nTrackPos : static_cast<short>(HIWORD(wParam));
        // The position in wParam has 16 bits and would wrap on a long, enlarged strip. For the
        // thumb codes the 32-bit nTrackPos is taken; the other codes ignore track.
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)
            track = si.nTrackPos;
        step = srScrollStep(LOWORD(wParam), si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos, track);
    }
    // The usual case for SB_ENDSCROLL, which follows a scroll action: nothing moved, so nothing is
    // redrawn.
    if (step == 0)
        return;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(h->view, JM_VIEW_GETGDB, 0, 0));
    if (gdb) {
        DrawCtx* disp = &gdb->disp;
        // The picture moves against the thumb: a step of 50 down the bar shifts the image by -50.
        int dx = msg == WM_HSCROLL ? -step : 0, dy = msg == WM_VSCROLL ? -step : 0;
        if (!jViewScroll(disp, dx, dy)) {
            // No image yet: move the view's origin alone.
            ViewRecord* v = &disp->view;
            if (v->fScaleX > 0 && v->fScaleY > 0) {
                // Pixels become drawing units. At scale 2 a step of 50 gives dx -50, so the origin
                // moves 25 to the right; vertically the same step lowers the origin by 25, because
                // y decreases down the roll.
                v->fOriginX -= dx / v->fScaleX;
                v->fOriginY += dy / v->fScaleY;
            }
        }
        SendMessageA(h->view, JM_VIEW_SETVIEWPOS, reinterpret_cast<WPARAM>(disp), 0);
        RECT rc;
        GetClientRect(h->view, &rc);
        jViewBitBlt(disp, reinterpret_cast<HDC>(h->view), 0, 0, rc.right, rc.bottom, 0, 0);
    }
    SendMessageA(h->view, JM_VIEW_REFRESH, 0, 0);
    SendMessageA(h->view, JM_VIEW_NOTIFYCHANGED, 0, 0);
    SendMessageA(h->view, JM_VIEW_SCROLLED, 0, 0);
    // The thumb is placed from the view's origin, not from the step, so this has to follow the
    // move.
    srUpdateScrollBars(host);
}

// Returning -1 from WM_CREATE makes CreateWindowExA destroy the window and return NULL.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        auto* h = static_cast<ViewHost*>(jMemAlloc(sizeof(ViewHost)));
        if (!h)
            return -1;
        h->host = hwnd;
        // Attached before the child windows are made, so that a message reaching the host
        // meanwhile finds the record.
        SetPropA(hwnd, kProp, h);
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const int* rec = static_cast<const int*>(cs->lpCreateParams);
        // The creation parameter is an optional int array: missing, or with a zero first element,
        // it asks for scroll bars.
        if (!rec || rec[0] == 0)
            h->manager = createManager(hwnd);
        PenworkCreate pc = {g_sr->hInstance, hwnd, 1.0f, 0};
        h->view = jCreatePenwork(&pc);
        if (!h->view) {
            MessageBoxA(hwnd, "MdiChildProc WM_CREATE Error", "Debug Check", MB_OK);
            return -1;
        }
        SendMessageA(h->view, JM_VIEW_REDRAWALL, 0, 0);
        InvalidateRect(h->view, NULL, TRUE);
        return 0;
    }
    case WM_SIZE:
        // The layout must come before the bars are updated, because the page size is read from the
        // view's new client area.
        hostLayout(hwnd);
        InvalidateRect(hwnd, NULL, FALSE);
        srUpdateScrollBars(hwnd);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // The host uses no keys itself; they are posted on to the main window, which is its
        // parent.
        PostMessageA(GetParent(hwnd), msg, wParam, lParam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollHost(hwnd, msg, wParam, lParam);
        return 1;
    case JM_DOC_UPDATERULERS:
        srUpdateScrollBars(hwnd);
        return 0;
    case JM_DOC_NOTIFYDROP: {
        const DropNotify* d = reinterpret_cast<const DropNotify*>(lParam);
        ViewHost* h = hostOf(hwnd);
        // Notifications with another code go to the default procedure.
        if (!d || d->nCode != 2 || !h || !h->view)
            break;
        ViewToolRecord t = {};
        SendMessageA(h->view, JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
        // The hand scroll tool is not chosen again while the view already reports it in this
        // state.
        if (!(t.nState == 0x80A8 && t.nTool == JM_VIEW_TOOL_HANDSCROLL))
            SendMessageA(h->view, JM_VIEW_TOOL_HANDSCROLL, 0, 0);
        return 0;
    }
    case WM_DESTROY: {
        ViewHost* h = static_cast<ViewHost*>(RemovePropA(hwnd, kProp));
        jMemFree(h);
        break;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Draws an L at the corner (x, y): dx and dy are 1 or -1 and point into the rectangle, o is the
// arm's length in pixels. For the bottom right corner both are -1, so the arms run left and up.
void drawCorner(HDC dc, int x, int y, int dx, int dy, int o)
{
    MoveToEx(dc, x, y, NULL);
    LineTo(dc, x + dx * o, y);
    MoveToEx(dc, x, y, NULL);
    LineTo(dc, x, y + dy * o);
}

}  // namespace

// Returns the signed distance to move from pos. Positions run from minimum to maximum - page,
// because a scroll bar's position marks the start of the visible page.
int srScrollStep(int code, int minimum, int maximum, int page, int pos, int track)
{
    int step;
    switch (code) {
    // A twentieth of the page, 20 for a page of 400. Integer division makes it 0 below a page of
    // 20. No limit is applied: srUpdateScrollBars widens the range to whatever is on the screen,
    // so line steps may go past the margin.
    case SB_LINEUP: return -(page / 20);
    case SB_LINEDOWN: return page / 20;
    case SB_PAGEUP:
        step = -(page / 4);
        return step < minimum - pos ? minimum - pos : step;
    case SB_PAGEDOWN:
        step = page / 4;
        return step > maximum - pos - page ? maximum - pos - page : step;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        step = track - pos;
        if (step > maximum - pos - page)
            step = maximum - pos - page;
        // Tested last, so the lower limit wins when the page is longer than the range. With range
        // 0 to 300, page 400, pos 0 and track 50, the upper limit gives -100 and this brings it
        // back to 0.
        if (step < minimum - pos)
            step = minimum - pos;
        return step;
    // Codes without a step of their own stay put, unless pos lies below the minimum: at -250 with
    // a minimum of -200 the result is 50.
    default: return minimum - pos > 0 ? minimum - pos : 0;
    }
}

// Sets both bars from the view's scale and origin and the paper. Bar units are pixels at the
// current scale, so the step from srScrollStep can be applied to the image directly.
void srUpdateScrollBars(HWND host)
{
    ViewHost* h = hostOf(host);
    ScrollManager* m = managerOf(host);
    if (!h || !m || !h->view)
        return;
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(h->view, JM_VIEW_GETGDB, 0, 0));
    const ViewRecord* v = gdb ? jViewGetView(gdb) : NULL;
    const ViewPaper* p = gdb ? jdxGDB_GetPaper(gdb) : NULL;
    // Written as a negated test so that a NaN scale is turned away too, along with zero and
    // negative ones.
    if (!v || !p || !(v->fScaleX > 0) || !(v->fScaleY > 0))
        return;
    RECT rc;
    GetClientRect(h->view, &rc);
    // The scrolled area: the strip with a margin, and whatever is on the screen now.
    const float margin = 20.0f;
    float vx0 = v->fOriginX, vy0 = v->fOriginY;
    // The origin is the lower left of the visible area, as y grows upwards; vy1 is therefore the
    // top edge on the screen.
    float vx1 = vx0 + rc.right / v->fScaleX, vy1 = vy0 + rc.bottom / v->fScaleY;
    float x0 = fminf(p->x - margin, vx0), x1 = fmaxf(p->x + p->w + margin, vx1);
    float y0 = fminf(p->y - margin, vy0), y1 = fmaxf(p->y + p->h + margin, vy1);
    // SIF_DISABLENOSCROLL greys a bar that has nothing to scroll instead of hiding it, which would
    // leave a hole in the layout.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    // Rounded outwards at both ends so that no partial pixel is cut off. Paper from 0 to 865 at
    // scale 1 with 400 pixels visible from 0 gives the range -20 to 885, page 400 and position 0.
    si.nMin = static_cast<int>(floorf(x0 * v->fScaleX));
    si.nMax = static_cast<int>(ceilf(x1 * v->fScaleX));
    si.nPage = static_cast<UINT>(rc.right);
    si.nPos = static_cast<int>(lroundf(vx0 * v->fScaleX));
    SetScrollInfo(m->hbar, SB_CTL, &si, TRUE);
    // Downwards on the screen is down the roll (y decreasing).
    si.nMin = static_cast<int>(floorf(-y1 * v->fScaleY));
    si.nMax = static_cast<int>(ceilf(-y0 * v->fScaleY));
    si.nPage = static_cast<UINT>(rc.bottom);
    // Negated so that the position grows downwards. With the paper from -1000 to 0 at scale 1 the
    // top edge at y 0 gives 0, and at y -100 gives 100.
    si.nPos = static_cast<int>(lroundf(-vy1 * v->fScaleY));
    SetScrollInfo(m->vbar, SB_CTL, &si, TRUE);
}

int srRegisterViewHost(HINSTANCE inst)
{
    static bool done;
    if (done)
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HostProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    // Success is remembered, so later calls register nothing; after a failure the next call tries
    // again.
    done = RegisterClassA(&wc) != 0;
    return done ? 1 : 0;
}

HWND srCreateViewHost(HWND main)
{
    // The zero first element asks for scroll bars. A local array is enough, because WM_CREATE
    // reads it before CreateWindowExA returns.
    int rec[4] = {0, 0, 0, 0};
    return CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, main, NULL,
                           g_sr->hInstance, rec);
}

HWND srViewOf(HWND host)
{
    ViewHost* h = host ? hostOf(host) : NULL;
    return h ? h->view : NULL;
}

int __cdecl srOverlayPaint(HWND, DrawCtx* ctx, PaintPaper* paper)
{
    StripAppInfo* a = g_sr;
    // nPerRow divides below, so a strip that has not been laid out is left without marks.
    if (!a || !ctx || !ctx->hdc || !paper || a->nPerRow <= 0)
        return 1;
    HDC dc = ctx->hdc;
    const ViewPaper& p = paper->paper;
    int sl = jViewConvScrnPointX(ctx, p.x), sr = jViewConvScrnPointX(ctx, p.x + p.w);
    float w, h;
    srDesignSize(a, &w, &h);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red.
    HPEN thin = CreatePen(PS_SOLID, 1, 0x000000), thick = CreatePen(PS_SOLID, 3, 0x000000),
         red = CreatePen(PS_SOLID, 1, 0x0000FF);
    HGDIOBJ oldPen = SelectObject(dc, thin);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const float sx = a->srunv.fSpaceX, sy = a->srunv.fSpaceY;
    int o = 0;
    // Ten drawing units in pixels, 20 at scale 2. Taking the difference of two points removes the
    // scroll offset.
    if (a->srunv.nCrop == 32)
        o = jViewConvScrnPointX(ctx, 10.0f) - jViewConvScrnPointX(ctx, 0.0f);
    RECT clip;
    // Without a clip box the limits are set very wide, so that no copy on the strip is skipped by
    // mistake.
    if (GetClipBox(dc, &clip) == ERROR)
        SetRect(&clip, -0x8000, -0x8000, 0x7FFF, 0x7FFF);
    int lastRow = 0;
    const int perPage = a->srunv.nRows;
    for (int i = 0; i < a->srunv.nCopies; ++i) {
        int column = i % a->nPerRow, row = i / a->nPerRow;
        // The same grid as in srBuildCopies, so the outlines fall on the copies. With three a row,
        // a design of 100 by 50 and gaps of 5, copy 4 is column 1, row 1 and starts at (105, -55).
        float x = (w + sx) * column, y = -(h + sy) * row;
        RECT r = {jViewConvScrnPointX(ctx, x), jViewConvScrnPointY(ctx, y - h), jViewConvScrnPointX(ctx, x + w),
                  jViewConvScrnPointY(ctx, y)};
        jCorrectRect(&r);
        // Copies off the screen are skipped: a long strip draws only what shows.
        if (r.right + o >= clip.left && r.left - o <= clip.right && r.bottom + o >= clip.top && r.top - o <= clip.bottom) {
            SelectObject(dc, thin);
            // Rectangle leaves out its right and bottom edges; the extra pixel puts the outline
            // where the corner marks are drawn.
            Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
            // Zoomed far out the arms shrink to a pixel or less and are left away.
            if (o > 1) {
                SelectObject(dc, thick);
                drawCorner(dc, r.left, r.top, 1, 1, o);
                drawCorner(dc, r.right, r.top, -1, 1, o);
                drawCorner(dc, r.left, r.bottom, 1, -1, o);
                drawCorner(dc, r.right, r.bottom, -1, -1, o);
            }
        }
        // Drawn once, at the first copy of a row that opens a new page; row 0 never gets a line.
        // With two rows a page the lines come before rows 2, 4 and so on.
        if (row != lastRow && perPage > 0 && row % perPage == 0) {
            SelectObject(dc, red);
            // Half a gap above the row, in the middle of the space: with height 50 and gap 5, row
            // 2 starts at -110, row 1 ends at -105, and the line lies at -107.5.
            int ly = jViewConvScrnPointY(ctx, y + sy * 0.5f);
            MoveToEx(dc, sl - 10, ly, NULL);
            LineTo(dc, sr + 10, ly);
        }
        lastRow = row;
    }
    // The pens must be out of the DC before they are deleted. The brush is a stock object and
    // needs no deletion.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(thin);
    DeleteObject(thick);
    DeleteObject(red);
    return 1;
}

HWND srCreateToolbar(HWND main)
{
    HWND bar = jCreateWindowExToolbar(0, "", WS_CHILD | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE, 0, 0, 0, 0,
                                      main, 0, g_sr->hInstance, NULL);
    if (!bar)
        return NULL;
    // Has to be sent before buttons are added; 20 is the size of TBBUTTON in a 32-bit build.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, 20, 0);
    SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(47, 42));
    SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(32, 22));
    HIMAGELIST images = jmtImageListCreateBitmap(32, 22, ILC_COLOR24 | ILC_MASK, g_sr->hInstance, IDB_TOOLBAR, 0xC0C0C0);
    if (images)
        SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // A negative image marks a separator; other values index the image list.
    static const struct {
        int image, command;
        const wchar_t* text;
    } kButtons[] = {{4, SR_CMD_PRINT, L"印刷"},       {-1, 0, NULL},          {5, SR_CMD_VIEWALL, L"全体表示"},
                    {6, SR_CMD_ZOOMIN, L"ズームイン"}, {7, SR_CMD_ZOOMOUT, L"ズームアウト"}, {-1, 0, NULL},
                    {10, SR_CMD_SETUP, L"設定"},      {-1, 0, NULL},          {9, SR_CMD_CLOSE, L"戻る"}};
    for (const auto& b : kButtons) {
        TBBUTTON tb = {};
        if (b.image < 0) {
            tb.fsStyle = TBSTYLE_SEP;
        } else {
            wchar_t text[32] = {};
            lstrcpynW(text, b.text, 31);  // the double NUL ends the list of one string
            // If the image list could not be made, the buttons show their text alone.
            tb.iBitmap = images ? b.image : I_IMAGENONE;
            tb.idCommand = b.command;
            tb.fsState = TBSTATE_ENABLED;
            tb.fsStyle = TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE;
            // TB_ADDSTRINGW returns the index of the new string, which is what the button refers
            // to.
            tb.iString = SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(text));
        }
        SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb));
    }
    return bar;
}

// Places the bar and takes its strip off *rc, so the caller can lay out the rest in what remains.
// Without a bar *rc stays unchanged.
void srPlaceToolbar(HWND bar, RECT* rc)
{
    if (!bar)
        return;
    if (jTW_IsTW(bar)) {
        // The message gets a copy, so *rc changes by nothing but the height measured afterwards.
        RECT area = *rc;
        SendMessageA(bar, JKS_BARSIZE, reinterpret_cast<WPARAM>(&area), 0);
        RECT w;
        GetWindowRect(bar, &w);
        int height = w.bottom - w.top;
        // CCS_BOTTOM is made of two bits, one of them shared with CCS_TOP, so the whole value has
        // to be compared.
        if ((GetWindowLongA(bar, GWL_STYLE) & CCS_BOTTOM) == CCS_BOTTOM)
            rc->bottom -= height;
        else
            rc->top += height;
        return;
    }
    MoveWindow(bar, rc->left, rc->top, rc->right - rc->left, 20, TRUE);
    rc->top += 20;
}

HWND srCreateStatus(HWND main)
{
    HWND sb = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, main, NULL,
                              g_sr->hInstance, NULL);
    if (!sb)
        return NULL;
    // Right edges of the parts: the first ends at 100, and -1 lets the second run to the end of
    // the window.
    int parts[2] = {100, -1};
    SendMessageW(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(sb, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(L""));
    HICON logo = static_cast<HICON>(LoadImageA(g_sr->hInstance, "IDI_COMPANY_LOGO", IMAGE_ICON, 80, 16, 0));
    RECT part;
    SendMessageW(sb, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    HWND pic = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL, 0, 0, 80, 16,
                               sb, NULL, g_sr->hInstance, NULL);
    if (pic && logo) {
        SendMessageA(pic, STM_SETICON, reinterpret_cast<WPARAM>(logo), 0);
        int h = part.bottom - part.top;
        // Centres the 80 by 16 icon in the first part; a part 100 wide leaves 10 on either side.
        MoveWindow(pic, part.left + (part.right - part.left - 80) / 2, part.top + (h - 16) / 2, 80, 16, FALSE);
    }
    return sb;
}
