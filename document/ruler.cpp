// The one window procedure of the ruler classes (the document rulers' and the previews'), the
// document rulers' own class, and the rulers and scroll bars around a document view.
#include "ruler.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jviewmsg.h"
#include "kvguard.h"
#include "rulerclass.h"
#include "winfind.h"

namespace {

// A ruler's window record: the record the messages speak of, then where its buttons were
// pressed and which window held the capture before (given back at the release).
struct ScaleWnd {
    ScaleInfo info;  // first: the property is also read as the ScaleInfo itself
    HWND hPrevCapture;
    POINT ptPressL, ptPressR;
    bool bPressL, bPressR;  // a button pressed on the ruler is still down
};

// The record hangs on the window as a property named after the class, so one procedure serves
// several ruler classes. The result is NULL before WM_CREATE has stored it and after WM_DESTROY
// has removed it, so callers test it first.
ScaleWnd* recordOf(const ScaleClass& cls, HWND hwnd)
{
    return static_cast<ScaleWnd*>(GetPropA(hwnd, cls.pszName));
}

// Takes the client rectangle afresh at each call, because a vertical document ruler counts its
// pixels up from the bottom edge of that rectangle.
float valueAt(const ScaleClass& cls, HWND hwnd, const ScaleInfo* si, int x, int y)
{
    RECT c;
    GetClientRect(hwnd, &c);
    return cls.toValue(si, c, x, y);
}

// The 8-pixel triangle of the cursor marker and of the marks.
void drawMarker(HDC dc, const ScaleClass& cls, const ScaleInfo* si, float v)
{
    // The tip touches the edge beside the drawing area: the top edge of a horizontal ruler, the
    // right edge of a vertical one. Each pass of the loop covers two rows or columns and widens
    // the shape by one pixel to either side.
    int p = cls.toPixel(si, v);
    int w = scaleWidth(si);
    for (int i = 0; i < 4; ++i) {
        if (si->nDir == 0) {
            for (int row = 2 * i; row <= 2 * i + 1; ++row) {
                MoveToEx(dc, p - i, row, NULL);
                LineTo(dc, p + i, row);
            }
        } else {
            for (int col = w - 2 * i - 2; col <= w - 2 * i - 1; ++col) {
                MoveToEx(dc, col, p - i, NULL);
                LineTo(dc, col, p + i);
            }
        }
    }
}

// Keeps markers and tick texts near an end from drawing past the ruler's own size. SelectClipRgn
// works on a copy of the region, so it can be deleted at once.
void clipToSize(HDC dc, const ScaleInfo* si)
{
    HRGN rgn = CreateRectRgn(0, 0, scaleWidth(si), scaleHeight(si));
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
}

// The red cursor marker at v in NOT-XOR mode: drawn twice, the pixels are as before.
void drawCursorMarker(HDC dc, const ScaleClass& cls, const ScaleInfo* si, float v)
{
    int oldRop = SetROP2(dc, R2_NOTXORPEN);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    {
        // The inner block ends the pen's selection before DeleteObject below, as a pen must not be
        // deleted while a device context still has it selected.
        KvSelect pen(dc, red);
        drawMarker(dc, cls, si, v);
    }
    DeleteObject(red);
    SetROP2(dc, oldRop);
}

// Takes the marker away from where it showed and draws it at the value; NULL hides it.
void moveCursor(HWND hwnd, const ScaleClass& cls, ScaleInfo* si, const float* value)
{
    // Drawing the marker twice at one place would erase it, so an unchanged value must leave here
    // without drawing. It also spares the flicker of a needless redraw.
    if (value && si->bCursor && si->fCursor == *value)
        return;
    if (!value && !si->bCursor)
        return;
    KvWindowDC dc(hwnd);
    if (!dc.dc)
        return;
    clipToSize(dc.dc, si);
    // bCursor tells whether the marker's pixels are on the screen at fCursor. The old marker is
    // inverted away with the old value before fCursor is overwritten; in the other order it would
    // stay behind as a ghost.
    if (si->bCursor) {
        drawCursorMarker(dc.dc, cls, si, si->fCursor);
        si->bCursor = 0;
    }
    if (value) {
        si->fCursor = *value;
        drawCursorMarker(dc.dc, cls, si, si->fCursor);
        si->bCursor = 1;
    }
    SelectClipRgn(dc.dc, NULL);
}

// Calls BeginPaint and EndPaint even without a record or size, since that validates the window;
// otherwise Windows would keep sending WM_PAINT.
void paint(HWND hwnd, const ScaleClass& cls, ScaleInfo* si)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (si && scaleWidth(si) > 0 && scaleHeight(si) > 0) {
        clipToSize(dc, si);
        cls.paintScale(dc, si);
        // The paint covered the cursor marker: draw it again where it stood.
        if (si->bCursor)
            drawCursorMarker(dc, cls, si, si->fCursor);
        HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        {
            KvSelect pen(dc, blue);
            for (int i = 0; i < si->nMarks; ++i)
                drawMarker(dc, cls, si, si->fMark[i]);
        }
        DeleteObject(blue);
        SelectClipRgn(dc, NULL);
    }
    EndPaint(hwnd, &ps);
}

// Fills a notification for one mouse action, keeps it as the class's last one and sends it to the
// parent. The press and release values stay 0 unless asked for. The structure lives on this stack,
// so the parent must copy what it wants to keep.
void notify(HWND hwnd, const ScaleClass& cls, ScaleInfo* si, UINT msg, WPARAM keys, int x, int y, int drag,
            bool values)
{
    ScaleNotify n = {};
    n.hWnd = hwnd;
    n.nMsg = msg;
    n.wKeys = keys;
    n.bDrag = drag;
    n.x = x;
    n.y = y;
    // The point of the message itself, not where the pointer is by now: a quick move after the
    // release must not turn a guide's move into its removal.
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    n.xScreen = pt.x;
    n.yScreen = pt.y;
    n.nDir = si->nDir;
    n.fValue = valueAt(cls, hwnd, si, x, y);
    if (values) {
        n.fPress = si->fLPress;
        n.fRelease = si->fLRelease;
    }
    // Stored before the send, so a parent that asks with JM_SCALE_GETLASTNOTIFY while handling the
    // message already gets this one.
    cls.state->last = n;
    // The parent may do anything in its handler, even destroy the ruler and free its record. For
    // that reason neither this method nor its callers touch the record after the send.
    SendMessageA(GetParent(hwnd), JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// A movement of 3 pixels along either axis makes a drag: pressed at (10, 10), a release at (12,
// 12) is still a click, one at (13, 10) is a drag.
int isDrag(POINT press, int x, int y)
{
    return (abs(x - press.x) >= 3 || abs(y - press.y) >= 3) ? 1 : 0;
}

// ---- the document rulers' class ----------------------------------------------------------------

int docToPixel(const ScaleInfo* si, float v)
{
    // Values grow to the right, or upwards on a vertical ruler, where the pixel is turned round.
    // With origin 0, scale 2 and height 200, value 10 gives p = 20 and the row 200 - 20 - 1 = 179.
    float p = (v - si->fOrigin) * si->fScale;
    if (si->nDir == 0)
        return static_cast<int>(p);
    return static_cast<int>(static_cast<float>(scaleHeight(si)) - p - 1.0f);
}

// Turns a client point into a value in mm, using just the coordinate along the ruler. With origin
// 50 and scale 2, x = 30 on a horizontal ruler gives 30 / 2 + 50 = 65.
float docToValue(const ScaleInfo* si, const RECT& c, int x, int y)
{
    // Written as a negated test so that zero, negative and NaN scales all end here, before the
    // division.
    if (!(si->fScale > 0.0f))
        return si->fOrigin;
    int pixel = si->nDir == 0 ? x : c.bottom - y;
    return static_cast<float>(pixel) / si->fScale + si->fOrigin;
}

// Fills the whole ruler white with a black frame, then draws ticks and labels. Because it covers
// everything, the callers of InvalidateRect can pass FALSE and skip the erasing of the background.
void paintScale(HDC dc, const ScaleInfo* si)
{
    int w = scaleWidth(si), h = scaleHeight(si);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    HFONT font = CreateFontA(3, 6, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x10, "MS Serif");
    HGDIOBJ oldFont = SelectObject(dc, font);
    int step = jScaleStep(si->fScale);
    // Too small a scale has no step: the ruler stays blank rather than dividing by zero.
    // So does an origin so far out that tick values would overflow or stop advancing; ticks
    // stand at least 2 pixels apart, which bounds their number.
    int length = si->nDir == 0 ? w : h;
    float last = step > 0 ? static_cast<float>(length) / si->fScale + si->fOrigin : 0.0f;
    if (step > 0 && fabsf(si->fOrigin) < 1.0e8f && fabsf(last) < 1.0e8f) {
        // The division cuts off to a multiple of the step: origin 37.5 with step 10 starts at 30.
        // That tick lies left of the edge and is clipped, but its label may still reach into view.
        int first = (static_cast<int>(si->fOrigin) / step) * step;
        int count = 0;
        // Each value is computed from the integer count instead of adding the step to a float, so
        // rounding errors do not pile up. The count limit ends the loop even if the comparison of
        // floats would not.
        for (float v = static_cast<float>(first); v <= last && count < length / 2 + 3;
             v = static_cast<float>(first + ++count * step)) {
            int label = 0;
            int len = jScaleTickLength(static_cast<int>(v), step, si->nDir == 0 ? h : w, &label);
            char text[32] = "";
            if (label)
                jScaleLabel(static_cast<int>(v), si->nMode, text, sizeof text);
            // Ticks start at the edge beside the drawing area: down from the top on a horizontal
            // ruler, in from the right on a vertical one. A labelled tick crosses the whole band.
            if (si->nDir == 0) {
                int x = static_cast<int>((v - si->fOrigin) * si->fScale);
                if (label)
                    TextOutA(dc, x + 2, 4, text, static_cast<int>(strlen(text)));
                MoveToEx(dc, x, 0, NULL);
                LineTo(dc, x, len);
            } else {
                int y = static_cast<int>(static_cast<float>(h) - (v - si->fOrigin) * si->fScale - 1.0f);
                if (label) {
                    TextOutA(dc, 1, y, text, static_cast<int>(strlen(text)));
                    MoveToEx(dc, 0, y, NULL);
                } else {
                    MoveToEx(dc, w - len, y, NULL);
                }
                LineTo(dc, w, y);
            }
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Shared by all document rulers of the process, horizontal and vertical, in every document window:
// the registration flag and the last notification, which each new one overwrites.
ScaleClassState g_docState;

// The marker follows the pointer wherever it is; a missing cursor value is ignored.
const ScaleClass kDocScale = {kScaleClass, docToPixel, docToValue, paintScale, false, true, &g_docState};

}  // namespace

// The window procedure behind the ruler classes; cls supplies what differs between them. Messages
// that need the record do nothing when there is none.
LRESULT scaleClassProc(const ScaleClass& cls, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ScaleWnd* rec = recordOf(cls, hwnd);
    ScaleInfo* si = rec ? &rec->info : NULL;
    switch (msg) {
    case WM_CREATE: {
        ScaleWnd* made = static_cast<ScaleWnd*>(jMemAlloc(sizeof(ScaleWnd)));
        // Returning -1 from WM_CREATE makes CreateWindowExA fail, so a ruler window does not exist
        // without its record.
        if (!made)
            return -1;
        memset(made, 0, sizeof *made);
        // A scale of 1 lets pixels and values be converted before the first JM_SCALE_SETSCALE
        // arrives; the zeroed record would have scale 0.
        made->info.fScale = 1.0f;
        SetPropA(hwnd, cls.pszName, made);
        memset(&cls.state->last, 0, sizeof cls.state->last);
        return 0;
    }
    case WM_DESTROY:
        if (rec) {
            // The property goes before the memory is freed, so a message arriving later finds no
            // record rather than a dangling pointer.
            RemovePropA(hwnd, cls.pszName);
            jMemFree(rec);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SIZE:
        if (si) {
            GetWindowRect(hwnd, &si->rc);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case WM_PAINT:
        paint(hwnd, cls, si);
        return 0;
    case JM_SCALE_SETORIGIN:
    case JM_SCALE_SETSCALE:
        if (si && wParam) {
            // wParam points to a float of the sender, read during the call. Such messages must
            // therefore be sent, not posted. Infinite or NaN values leave the old setting in
            // place.
            float v = *reinterpret_cast<const float*>(wParam);
            if (isfinite(v))
                (msg == JM_SCALE_SETORIGIN ? si->fOrigin : si->fScale) = v;
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_SETCURSOR:
        // Without a value the marker is hidden, but just in classes whose marker follows the
        // pointer while it is inside.
        if (si && (wParam || cls.bPointerInside))
            moveCursor(hwnd, cls, si, reinterpret_cast<const float*>(wParam));
        return 0;
    case JM_SCALE_SETDIR:
        if (si) {
            si->nDir = static_cast<int>(wParam);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_SETMODE:
        // A class without a mode hands the message to DefWindowProcA.
        if (!cls.bHasMode)
            break;
        if (si) {
            si->nMode = static_cast<int>(wParam);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_GETINFO:
        // Copies the ScaleInfo part alone. The capture and press fields behind it are private to
        // this procedure, and the receiver's buffer has no room for them.
        if (si && lParam)
            memcpy(reinterpret_cast<void*>(lParam), si, sizeof *si);
        return 0;
    case JM_SCALE_ADDMARK:
        // The list holds kScaleMarksMax marks; further marks are not kept.
        if (si && wParam && si->nMarks < kScaleMarksMax)
            si->fMark[si->nMarks++] = *reinterpret_cast<const float*>(wParam);
        return 0;
    case JM_SCALE_CLEARMARKS:
        // Neither this nor JM_SCALE_ADDMARK invalidates the window, so a changed list of marks
        // shows at the next paint.
        if (si)
            si->nMarks = 0;
        return 0;
    case JM_SCALE_GETLASTNOTIFY:
        if (lParam)
            *reinterpret_cast<ScaleNotify*>(lParam) = cls.state->last;
        return 0;
    case WM_MOUSEMOVE:
        if (si) {
            // The casts to short keep the sign: with the mouse captured, a pointer left of or
            // above the ruler has negative coordinates, and -1 would otherwise read as 65535.
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            si->fMove = valueAt(cls, hwnd, si, x, y);
            RECT c;
            GetClientRect(hwnd, &c);
            POINT pt = {x, y};
            if (!cls.bPointerInside || PtInRect(&c, pt)) {
                float v = si->fMove;
                SendMessageA(hwnd, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&v), 0);
                // Holding the capture while the pointer is inside is what lets the ruler see the
                // first move outside, where it hides the marker.
                if (cls.bPointerInside && GetCapture() != hwnd)
                    SetCapture(hwnd);
            } else {
                SendMessageA(hwnd, JM_SCALE_SETCURSOR, 0, 0);
                // A button pressed on the ruler keeps the capture, so its release (a drag out of
                // the ruler) still arrives here.
                if (GetCapture() == hwnd && !rec->bPressL && !rec->bPressR)
                    ReleaseCapture();
            }
            notify(hwnd, cls, si, WM_MOUSEMOVE, wParam, x, y, 0, false);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (rec && reinterpret_cast<HWND>(lParam) != hwnd)
            rec->bPressL = rec->bPressR = false;  // the release will not come here
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (si) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            HWND prev = SetCapture(hwnd);
            // When the ruler already holds the capture, as with a second button pressed during a
            // drag, the earlier holder stays on record instead of being replaced by the ruler
            // itself.
            if (prev != hwnd)
                rec->hPrevCapture = prev;
            float v = valueAt(cls, hwnd, si, x, y);
            if (msg == WM_LBUTTONDOWN) {
                si->fLPress = v;
                rec->ptPressL = POINT{x, y};
                rec->bPressL = true;
            } else {
                si->fRPress = v;
                rec->ptPressR = POINT{x, y};
                rec->bPressR = true;
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (si) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            float v = valueAt(cls, hwnd, si, x, y);
            int drag;
            if (msg == WM_LBUTTONUP) {
                si->fLRelease = v;
                drag = isDrag(rec->ptPressL, x, y);
                rec->bPressL = false;
            } else {
                si->fRRelease = v;
                drag = isDrag(rec->ptPressR, x, y);
                rec->bPressR = false;
            }
            HWND prev = rec->hPrevCapture;
            rec->hPrevCapture = NULL;
            // The capture is let go before the parent is told, so its handler does not run with
            // the mouse still bound to the ruler.
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if (prev && IsWindow(prev))
                SetCapture(prev), ReleaseCapture();
            // Press and release values go along for a drag with the left button alone; a click or
            // the right button leaves them 0.
            notify(hwnd, cls, si, msg, wParam, x, y, drag, msg == WM_LBUTTONUP && drag);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class on first use and creates one ruler in it. The window starts with no size and
// no id; the caller gives it both. NULL when either step fails.
HWND scaleClassCreate(const ScaleClass& cls, WNDPROC proc, HINSTANCE inst, HWND parent)
{
    if (!cls.state->bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = cls.pszName;
        // A class that already exists under this name counts as registered.
        if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return NULL;
        cls.state->bRegistered = true;
    }
    HWND w = CreateWindowExA(0, cls.pszName, "", WS_CHILD, 0, 0, 0, 0, parent, NULL, inst, NULL);
    if (w) {
        UpdateWindow(w);
        ShowWindow(w, SW_SHOW);
    }
    return w;
}

// The step in mm is picked so that ticks stand at least 2 pixels apart: 100 x 0.02, 10 x 0.2 and 1
// x 2.0 all give 2. The tests run upwards, so the last one that holds wins. NaN fails them all and
// gives 0.
int jScaleStep(float scale)
{
    int step = 0;
    if (scale >= 0.02f)
        step = 100;
    if (scale >= 0.2f)
        step = 10;
    if (scale >= 2.0f)
        step = 1;
    return step;
}

int jScaleTickLength(int iv, int s, int h, int* label)
{
    if (label)
        *label = 0;
    if (s <= 0)
        return 0;
    // With step 10, value 50 gets the middle length, 100 runs the full height and carries a label,
    // and 30 gets the short length.
    if (iv % (10 * s) == 5 * s)
        return 8;
    if (iv % (10 * s) == 0) {
        if (label)
            *label = 1;
        return h;
    }
    return 5;
}

int jScaleLabel(int iv, int mode, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    // Labels count centimetres and start again at each full metre, which is written with an m: 50
    // mm gives 5, 1000 mm gives 1m, and 1200 mm gives 20.
    int n = iv / 10;
    int sign = mode ? -1 : 1;
    if (n % 100 == 0 && n != 0)
        snprintf(out, size, "%dm", sign * (n / 100));
    else
        snprintf(out, size, "%-2d", sign * (n % 100));
    return 1;
}

// Windows calls a procedure without room for a ScaleClass, so this one binds the shared procedure
// to the document rulers' class.
LRESULT CALLBACK ScaleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return scaleClassProc(kDocScale, hwnd, msg, wParam, lParam);
}

// Creates a new ruler window at every call; the class itself is registered just once.
HWND jScaleRegister(HINSTANCE inst, HWND parent)
{
    return scaleClassCreate(kDocScale, ScaleProc, inst, parent);
}

// ---- document rulers and scroll bars ---------------------------------------------------------

namespace {
HINSTANCE instOf(HWND w)
{
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(w, GWLP_HINSTANCE));
}
bool emptyArea(const RECT* a)
{
    return !a || a->right <= a->left || a->bottom <= a->top;
}
}  // namespace

// Creates both rulers and the corner as children of the document window. The ids set here are
// those the placing and setting methods look them up by. On failure it returns 0 and leaves the
// windows already made to the parent.
int jDocScaleCreate(HWND doc)
{
    if (!doc)
        return 0;
    HINSTANCE inst = instOf(doc);
    HWND h = jScaleRegister(inst, doc);
    if (h) {
        SendMessageA(h, JM_SCALE_SETDIR, 0, 0);
        SetWindowLongPtrA(h, GWLP_ID, ID_DOC_HSCALE);
    }
    HWND v = jScaleRegister(inst, doc);
    if (v) {
        SendMessageA(v, JM_SCALE_SETDIR, 1, 0);
        SetWindowLongPtrA(v, GWLP_ID, ID_DOC_VSCALE);
        SendMessageA(v, JM_SCALE_SETMODE, 0, 0);
    }
    HWND corner = jWinCreateStatic(inst, doc, ID_DOC_SCALECORNER);
    if (!h || !v || !corner)
        return 0;
    ShowWindow(corner, SW_SHOW);
    return 1;
}

// Lays the rulers along the bottom and left edges and takes their band off the area. From (0, 0,
// 800, 600) the horizontal ruler gets 784 x 16 at (16, 584), the vertical one 16 x 584 at (0, 0),
// and (16, 0, 800, 584) remains. A failed call leaves the area unchanged.
int jDocScalePlace(HWND doc, RECT* a)
{
    HWND h = jWinFindChild(doc, ID_DOC_HSCALE), v = jWinFindChild(doc, ID_DOC_VSCALE), c = jWinFindChild(doc, ID_DOC_SCALECORNER);
    if (!doc || emptyArea(a) || !h || !v || !c)
        return 0;
    int w = a->right - a->left, ht = a->bottom - a->top;
    MoveWindow(h, a->left + kDocBand, a->bottom - kDocBand, w - kDocBand, kDocBand, TRUE);
    MoveWindow(v, a->left, a->top, kDocBand, ht - kDocBand, TRUE);
    MoveWindow(c, a->left, a->bottom - kDocBand, kDocBand, kDocBand, TRUE);
    a->left += kDocBand;
    a->bottom -= kDocBand;
    return 1;
}

int jDocScaleSetView(HWND doc, const ViewRecord* view)
{
    HWND h = jWinFindChild(doc, ID_DOC_HSCALE), v = jWinFindChild(doc, ID_DOC_VSCALE);
    if (!h || !v || !view)
        return 0;
    // One variable can serve all four messages, because SendMessageA returns after the ruler has
    // copied the value.
    float f = view->fScaleX;
    SendMessageA(h, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f), 0);
    f = view->fOriginX;
    SendMessageA(h, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f), 0);
    f = view->fScaleY;
    SendMessageA(v, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f), 0);
    f = view->fOriginY;
    SendMessageA(v, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f), 0);
    return 1;
}

int jDocScaleSetCursor(HWND doc, const float pt[2])
{
    HWND h = jWinFindChild(doc, ID_DOC_HSCALE), v = jWinFindChild(doc, ID_DOC_VSCALE);
    if (!h || !v || !pt)
        return 0;
    float x = pt[0], y = pt[1];
    SendMessageA(h, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&x), 0);
    SendMessageA(v, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&y), 0);
    return 1;
}

int jDocScrollCreate(HWND doc)
{
    if (!doc)
        return 0;
    HINSTANCE inst = instOf(doc);
    HWND h = jWinCreateScrollBar(inst, doc, ID_DOC_HSCROLL, SBS_HORZ);
    HWND v = jWinCreateScrollBar(inst, doc, ID_DOC_VSCROLL, SBS_VERT);
    HWND c = jWinCreateStatic(inst, doc, ID_DOC_SCROLLCORNER);
    if (!h || !v || !c)
        return 0;
    // A provisional range without a page size; jDocScrollUpdate replaces it once the view has a
    // drawing.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS, -30000, 30000, 0, 0, 0};
    SetScrollInfo(h, SB_CTL, &si, FALSE);
    SetScrollInfo(v, SB_CTL, &si, FALSE);
    ShowWindow(h, SW_SHOW);
    ShowWindow(v, SW_SHOW);
    ShowWindow(c, SW_SHOW);
    return 1;
}

// Puts the bars along the top and right edges and shrinks the area like jDocScalePlace. Given the
// (16, 0, 800, 584) from the example there, it leaves (16, 16, 784, 584) for the view.
int jDocScrollPlace(HWND doc, RECT* a)
{
    HWND h = jWinFindChild(doc, ID_DOC_HSCROLL), v = jWinFindChild(doc, ID_DOC_VSCROLL), c = jWinFindChild(doc, ID_DOC_SCROLLCORNER);
    if (!doc || emptyArea(a) || !h || !v || !c)
        return 0;
    int w = a->right - a->left, ht = a->bottom - a->top;
    MoveWindow(h, a->left, a->top, w - kDocBand, kDocBand, TRUE);
    MoveWindow(v, a->right - kDocBand, a->top + kDocBand, kDocBand, ht - kDocBand, TRUE);
    MoveWindow(c, a->right - kDocBand, a->top, kDocBand, kDocBand, TRUE);
    a->top += kDocBand;
    a->right -= kDocBand;
    return 1;
}

int jDocScrollCompute(const ViewPaper* p, const ViewRecord* v, int cw, int ch, DocScrollState* out)
{
    if (!p || !v || !out)
        return 0;
    // The scrollable range is five papers wide and high, beginning two papers before the paper's
    // own origin, so the paper sits in the middle.
    float x0 = p->x - 2.0f * p->w, y0 = p->y - 2.0f * p->h;
    out->nMaxV = static_cast<int>(5.0f * p->h * v->fScaleY);
    out->nPageV = ch;
    // Scroll bars count downwards while values grow upwards, so the position is what remains above
    // the view. For a paper 297 high at 0, scale 1, origin 0 and a client height of 600: 1485 -
    // 594 - 600 = 291.
    out->nPosV = out->nMaxV - static_cast<int>((v->fOriginY - y0) * v->fScaleY) - ch;
    out->nMaxH = static_cast<int>(5.0f * p->w * v->fScaleX);
    out->nPageH = cw;
    out->nPosH = static_cast<int>((v->fOriginX - x0) * v->fScaleX);
    return 1;
}

// Returns 0 just when a bar is missing. Without a view or a drawing it leaves the bars as they are
// and still returns 1.
int jDocScrollUpdate(HWND doc)
{
    HWND h = jWinFindChild(doc, ID_DOC_HSCROLL), v = jWinFindChild(doc, ID_DOC_VSCROLL);
    if (!h || !v)
        return 0;
    HWND view = jWinFindChild(doc, ID_VIEW);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (!gdb)
        return 1;
    const ViewPaper* paper = jViewGetPaper(gdb);
    const ViewRecord* rec = jViewGetView(gdb);
    RECT c;
    GetClientRect(view, &c);
    DocScrollState s;
    if (!jDocScrollCompute(paper, rec, c.right, c.bottom, &s))
        return 1;
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s.nMaxV, static_cast<UINT>(s.nPageV), s.nPosV, 0};
    SetScrollInfo(v, SB_CTL, &si, TRUE);
    // The mask and the minimum of 0 are kept from the vertical bar; range, page and position are
    // replaced for the horizontal one.
    si.nMax = s.nMaxH;
    si.nPage = static_cast<UINT>(s.nPageH);
    si.nPos = s.nPosH;
    SetScrollInfo(h, SB_CTL, &si, TRUE);
    return 1;
}
