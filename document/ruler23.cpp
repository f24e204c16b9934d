// The ruler classes of the previews: class 2 (page preview of the print dialog) and class 3
// (index-print preview). Same messages and record as the document rulers; class 2 can run its
// scale from the far end, class 3 places value v at pixel v x scale + origin (origin being the
// pixel of value 0, scale possibly negative) and grows its vertical ticks from the left edge.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "jbase.h"
#include "jtessel.h"
#include "ruler.h"
#include "util.h"
#include "winfind.h"

namespace {

struct ClassState {
    bool bRegistered;
    HWND hPrevCapture;  // held the capture before a button press on a ruler of the class
    POINT ptPressL, ptPressR;
    bool bPressL, bPressR;  // a button pressed on a ruler of the class is still down
    ScaleNotify last;
};

ClassState g_state[2];  // [0] class 2, [1] class 3

ClassState& stateOf(int cls)
{
    return g_state[cls == 3 ? 1 : 0];
}

const char* classNameOf(int cls)
{
    return cls == 3 ? kScale3Class : kScale2Class;
}

ScaleInfo* infoOf(HWND hwnd, int cls)
{
    return static_cast<ScaleInfo*>(GetPropA(hwnd, classNameOf(cls)));
}

int widthOf(const ScaleInfo* si)
{
    return si->rc.right - si->rc.left;
}

int heightOf(const ScaleInfo* si)
{
    return si->rc.bottom - si->rc.top;
}

// Pixels far outside any ruler stay far outside without overflowing an int.
int toPixel(double p)
{
    if (!(p > -1.0e6))
        return -1000000;
    if (p > 1.0e6)
        return 1000000;
    return static_cast<int>(p);
}

// Pixel along the ruler of a value: x for a horizontal ruler, row for a vertical one.
int valueToPixel(int cls, const ScaleInfo* si, float v)
{
    if (cls == 3)
        return toPixel(static_cast<double>(v) * si->fScale + si->fOrigin);
    double d = (static_cast<double>(v) - si->fOrigin) * si->fScale;
    if (si->nDir == 0)
        return toPixel(si->nMode ? widthOf(si) - d : d);
    return toPixel(si->nMode ? d : heightOf(si) - d - 1.0);
}

// Value under a client position: the inverse of the class's own placement. A class-2 ruler
// running from the far end measures from the right (or top) edge.
float pixelToValue(int cls, HWND hwnd, const ScaleInfo* si, int x, int y)
{
    RECT c;
    GetClientRect(hwnd, &c);
    if (cls == 3) {
        if (si->fScale == 0.0f)
            return 0.0f;  // no scale, no value
        int pixel = si->nDir == 0 ? x : y;
        return (static_cast<float>(pixel) - si->fOrigin) / si->fScale;
    }
    if (!(si->fScale > 0.0f) && !(si->fScale < 0.0f))
        return si->fOrigin;
    int pixel;
    if (si->nDir == 0)
        pixel = si->nMode ? c.right - x : x;
    else
        pixel = si->nMode ? y : c.bottom - y;
    return static_cast<float>(pixel) / si->fScale + si->fOrigin;
}

// The 8-pixel triangle of the cursor marker and of the marks.
void drawMarker(HDC dc, int cls, const ScaleInfo* si, float v)
{
    int p = valueToPixel(cls, si, v);
    int w = widthOf(si);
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

void clipToSize(HDC dc, const ScaleInfo* si)
{
    HRGN rgn = CreateRectRgn(0, 0, widthOf(si), heightOf(si));
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
}

// Moves the cursor marker in NOT-XOR mode: drawing it twice restores the pixels. NULL hides it.
void moveCursor(HWND hwnd, int cls, ScaleInfo* si, const float* value)
{
    if (value && si->bCursor && si->fCursor == *value)
        return;
    if (!value && !si->bCursor)
        return;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    clipToSize(dc, si);
    int oldRop = SetROP2(dc, R2_NOTXORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    if (si->bCursor) {
        drawMarker(dc, cls, si, si->fCursor);
        si->bCursor = 0;
    }
    if (value) {
        si->fCursor = *value;
        drawMarker(dc, cls, si, si->fCursor);
        si->bCursor = 1;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    SetROP2(dc, oldRop);
    SelectClipRgn(dc, NULL);
    ReleaseDC(hwnd, dc);
}

HFONT rulerFont()
{
    return CreateFontA(3, 6, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x10, "MS Serif");
}

// Values beyond this many millimetres get no ticks: their integer arithmetic would overflow.
constexpr float kTickRange = 1.0e8f;

// A label and the full tick it belongs to, drawn once every tick stands: at small scales the
// millimetre ticks stand two pixels apart and, drawn over a label, left only its first digit.
struct TickLabel {
    int p;      // pixel of the tick along the ruler
    int x0, y0, x1, y1;  // the label's own tick
    char text[16];
};

TickLabel tickLabel(int p, int x0, int y0, int x1, int y1, const char* text)
{
    TickLabel l = {p, x0, y0, x1, y1, ""};
    lstrcpynA(l.text, text, sizeof l.text);
    return l;
}

void drawLabels(HDC dc, const std::vector<TickLabel>& labels, int dir)
{
    const int oldMode = SetBkMode(dc, OPAQUE);
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    for (const TickLabel& l : labels) {
        const int n = static_cast<int>(strlen(l.text));
        if (dir == 0)
            TextOutA(dc, l.p + 2, 4, l.text, n);
        else
            TextOutA(dc, 1, l.p, l.text, n);
        MoveToEx(dc, l.x0, l.y0, NULL);
        LineTo(dc, l.x1, l.y1);
    }
    SetBkColor(dc, oldBk);
    SetBkMode(dc, oldMode);
}

// Class 2: the scale as the document rulers draw it, from the far end with a mode, numbers as
// they are.
void paintScale2(HDC dc, const ScaleInfo* si)
{
    int w = widthOf(si), h = heightOf(si);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    HFONT font = rulerFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    int step = jScaleStep(si->fScale);  // 0 below 0.02 pixels per mm (and for 0): no ticks
    int length = si->nDir == 0 ? w : h;
    float last = step > 0 ? static_cast<float>(length) / si->fScale + si->fOrigin : 0.0f;
    if (step > 0 && fabsf(si->fOrigin) < kTickRange && fabsf(last) < kTickRange) {
        int first = (static_cast<int>(si->fOrigin) / step) * step;
        std::vector<TickLabel> labels;
        // Ticks stand at least 2 pixels apart, so a ruler holds at most length / 2 + 2 of them.
        for (int i = 0, v = first; i < length / 2 + 3 && static_cast<float>(v) <= last; ++i, v += step) {
            int label = 0;
            int len = jScaleTickLength(v, step, si->nDir == 0 ? h : w, &label);
            char text[32] = "";
            if (label)
                jScaleLabel(v, 0, text, sizeof text);
            int p = valueToPixel(2, si, static_cast<float>(v));
            if (si->nDir == 0) {
                if (label)
                    labels.push_back(tickLabel(p, p, 0, p, len, text));
                MoveToEx(dc, p, 0, NULL);
                LineTo(dc, p, len);
            } else {
                if (label) {
                    labels.push_back(tickLabel(p, 0, p, w, p, text));
                    MoveToEx(dc, 0, p, NULL);
                } else {
                    MoveToEx(dc, w - len, p, NULL);
                }
                LineTo(dc, w, p);
            }
        }
        drawLabels(dc, labels, si->nDir);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Class 3: one painter for both directions; ticks grow from the left (or top) edge.
void paintScale3(HDC dc, const ScaleInfo* si)
{
    int w = widthOf(si), h = heightOf(si);
    int length = si->nDir == 0 ? w : h, breadth = si->nDir == 0 ? h : w;
    RECT rc = {0, 0, w, h};
    jmtRectangle(dc, &rc, 0, 0xFFFFFF, 0, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HFONT font = rulerFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    int step = jScaleStep(fabsf(si->fScale));  // a scale of 0 (or nearly) has no step
    if (step > 0) {
        float a = (0.0f - si->fOrigin) / si->fScale;
        float b = (static_cast<float>(length) - si->fOrigin) / si->fScale;
        if (b < a) {
            float t = a;
            a = b;
            b = t;
        }
        if (fabsf(a) < kTickRange && fabsf(b) < kTickRange) {
            int first = static_cast<int>(a / static_cast<float>(step)) * step;
            std::vector<TickLabel> labels;
            for (int i = 0, v = first; i < length / 2 + 3 && static_cast<float>(v) <= b; ++i, v += step) {
                int label = 0;
                int len = jScaleTickLength(v, step, breadth, &label);
                char text[32] = "";
                if (label)
                    jScaleLabel(v, 0, text, sizeof text);
                int p = valueToPixel(3, si, static_cast<float>(v));
                if (si->nDir == 0) {
                    if (label)
                        labels.push_back(tickLabel(p, p, 0, p, len, text));
                    MoveToEx(dc, p, 0, NULL);
                    LineTo(dc, p, len);
                } else {
                    if (label)
                        labels.push_back(tickLabel(p, 0, p, len, p, text));
                    MoveToEx(dc, 0, p, NULL);
                    LineTo(dc, len, p);
                }
            }
            drawLabels(dc, labels, si->nDir);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void paint(HWND hwnd, int cls, ScaleInfo* si)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (si && widthOf(si) > 0 && heightOf(si) > 0) {
        clipToSize(dc, si);
        if (cls == 3)
            paintScale3(dc, si);
        else
            paintScale2(dc, si);
        // The paint covered the cursor marker: draw it again where it stood.
        if (si->bCursor) {
            int oldRop = SetROP2(dc, R2_NOTXORPEN);
            HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ old = SelectObject(dc, red);
            drawMarker(dc, cls, si, si->fCursor);
            SelectObject(dc, old);
            DeleteObject(red);
            SetROP2(dc, oldRop);
        }
        HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(dc, blue);
        for (int i = 0; i < si->nMarks; ++i)
            drawMarker(dc, cls, si, si->fMark[i]);
        SelectObject(dc, old);
        DeleteObject(blue);
        SelectClipRgn(dc, NULL);
    }
    EndPaint(hwnd, &ps);
}

void notify(HWND hwnd, int cls, ScaleInfo* si, UINT msg, WPARAM keys, int x, int y, int drag, bool values)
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
    n.fValue = pixelToValue(cls, hwnd, si, x, y);
    if (values) {
        n.fPress = si->fLPress;
        n.fRelease = si->fLRelease;
    }
    stateOf(cls).last = n;
    SendMessageA(GetParent(hwnd), JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

int isDrag(POINT press, int x, int y)
{
    return (abs(x - press.x) >= 3 || abs(y - press.y) >= 3) ? 1 : 0;
}

LRESULT scaleProc(int cls, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ClassState& cs = stateOf(cls);
    ScaleInfo* si = infoOf(hwnd, cls);
    switch (msg) {
    case WM_CREATE: {
        ScaleInfo* rec = static_cast<ScaleInfo*>(jMemAlloc(sizeof(ScaleInfo)));
        if (!rec)
            return -1;
        memset(rec, 0, sizeof *rec);
        rec->fScale = 1.0f;
        SetPropA(hwnd, classNameOf(cls), rec);
        memset(&cs.last, 0, sizeof cs.last);
        return 0;
    }
    case WM_DESTROY:
        if (si) {
            RemovePropA(hwnd, classNameOf(cls));
            jMemFree(si);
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
            float v = *reinterpret_cast<const float*>(wParam);
            if (isfinite(v))
                (msg == JM_SCALE_SETORIGIN ? si->fOrigin : si->fScale) = v;
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_SETCURSOR:
        if (si)
            moveCursor(hwnd, cls, si, reinterpret_cast<const float*>(wParam));
        return 0;
    case JM_SCALE_SETDIR:
        if (si) {
            si->nDir = static_cast<int>(wParam);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_SETMODE:
        if (cls == 3)
            break;  // class 3 has no mode
        if (si) {
            si->nMode = static_cast<int>(wParam);
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case JM_SCALE_GETINFO:
        if (si && lParam)
            memcpy(reinterpret_cast<void*>(lParam), si, sizeof *si);
        return 0;
    case JM_SCALE_ADDMARK:
        // The list holds kScaleMarksMax marks; further marks are not kept.
        if (si && wParam && si->nMarks < kScaleMarksMax)
            si->fMark[si->nMarks++] = *reinterpret_cast<const float*>(wParam);
        return 0;
    case JM_SCALE_CLEARMARKS:
        if (si)
            si->nMarks = 0;
        return 0;
    case JM_SCALE_GETLASTNOTIFY:
        if (lParam)
            *reinterpret_cast<ScaleNotify*>(lParam) = cs.last;
        return 0;
    case WM_MOUSEMOVE:
        if (si) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            si->fMove = pixelToValue(cls, hwnd, si, x, y);
            RECT c;
            GetClientRect(hwnd, &c);
            POINT pt = {x, y};
            if (PtInRect(&c, pt)) {
                float v = si->fMove;
                SendMessageA(hwnd, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&v), 0);
                if (GetCapture() != hwnd)
                    SetCapture(hwnd);
            } else {
                SendMessageA(hwnd, JM_SCALE_SETCURSOR, 0, 0);
                // A button pressed on the ruler keeps the capture, so its release (a drag out of
                // the ruler) still arrives here.
                if (GetCapture() == hwnd && !cs.bPressL && !cs.bPressR)
                    ReleaseCapture();
            }
            notify(hwnd, cls, si, WM_MOUSEMOVE, wParam, x, y, 0, false);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            cs.bPressL = cs.bPressR = false;  // the release will not come here
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (si) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            HWND prev = SetCapture(hwnd);
            if (prev != hwnd)
                cs.hPrevCapture = prev;
            float v = pixelToValue(cls, hwnd, si, x, y);
            if (msg == WM_LBUTTONDOWN) {
                si->fLPress = v;
                cs.ptPressL = POINT{x, y};
                cs.bPressL = true;
            } else {
                si->fRPress = v;
                cs.ptPressR = POINT{x, y};
                cs.bPressR = true;
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (si) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            float v = pixelToValue(cls, hwnd, si, x, y);
            int drag;
            if (msg == WM_LBUTTONUP) {
                si->fLRelease = v;
                drag = isDrag(cs.ptPressL, x, y);
                cs.bPressL = false;
            } else {
                si->fRRelease = v;
                drag = isDrag(cs.ptPressR, x, y);
                cs.bPressR = false;
            }
            HWND prev = cs.hPrevCapture;
            cs.hPrevCapture = NULL;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if (prev && IsWindow(prev))
                SetCapture(prev), ReleaseCapture();
            notify(hwnd, cls, si, msg, wParam, x, y, drag, msg == WM_LBUTTONUP && drag);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND scaleRegister(int cls, HINSTANCE inst, HWND parent, WNDPROC proc)
{
    ClassState& cs = stateOf(cls);
    if (!cs.bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = classNameOf(cls);
        if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return NULL;
        cs.bRegistered = true;
    }
    HWND w = CreateWindowExA(0, classNameOf(cls), "", WS_CHILD, 0, 0, 0, 0, parent, NULL, inst, NULL);
    if (w) {
        UpdateWindow(w);
        ShowWindow(w, SW_SHOW);
    }
    return w;
}

}  // namespace

LRESULT CALLBACK Scale2Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return scaleProc(2, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Scale3Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return scaleProc(3, hwnd, msg, wParam, lParam);
}

HWND jScale2Register(HINSTANCE inst, HWND parent)
{
    return scaleRegister(2, inst, parent, Scale2Proc);
}

HWND jScale3Register(HINSTANCE inst, HWND parent)
{
    return scaleRegister(3, inst, parent, Scale3Proc);
}

// ---- a pair of rulers framing a preview (the print and index-print previews) ------------------

int jScalePairCreate(HWND dlg, int band, HWND (*reg)(HINSTANCE, HWND), const ScalePairIds* ids)
{
    if (!dlg || band < 1 || !reg || !ids)
        return 0;
    HINSTANCE inst = jWinGetInstance(dlg);
    HWND h = reg(inst, dlg);
    HWND v = reg(inst, dlg);
    if (!h || !v)
        return 0;
    SendMessageA(h, JM_SCALE_SETDIR, 0, 0);
    SetWindowLongPtrA(h, GWLP_ID, ids->across);
    char text[16];
    snprintf(text, sizeof text, "%d", band);
    SetWindowTextA(h, text);
    SendMessageA(v, JM_SCALE_SETDIR, 1, 0);
    SetWindowLongPtrA(v, GWLP_ID, ids->down);
    HWND corner = jWinCreateStatic(inst, dlg, ids->corner);
    if (!corner)
        return 0;
    ShowWindow(corner, SW_SHOW);
    return 1;
}

HWND jScalePairGetWnd(HWND dlg, int which, const ScalePairIds* ids)
{
    return dlg && ids ? GetDlgItem(dlg, which == 0 ? ids->across : ids->down) : NULL;
}

int jScalePairPlace(HWND dlg, RECT* a, const ScalePairIds* ids)
{
    if (!dlg || !a || !ids || a->right <= a->left || a->bottom <= a->top)
        return 0;
    HWND h = GetDlgItem(dlg, ids->across), v = GetDlgItem(dlg, ids->down), c = GetDlgItem(dlg, ids->corner);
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

int jScalePairSetView(HWND dlg, const ViewRecord* view, const ScalePairIds* ids)
{
    HWND h = jScalePairGetWnd(dlg, 0, ids), v = jScalePairGetWnd(dlg, 1, ids);
    if (!h || !v || !view)
        return 0;
    float f[4] = {view->fScaleX, view->fOriginX, view->fScaleY, view->fOriginY};
    SendMessageA(h, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f[0]), 0);
    SendMessageA(h, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f[1]), 0);
    SendMessageA(v, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&f[2]), 0);
    SendMessageA(v, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&f[3]), 0);
    return 1;
}

int jScalePairSetCursor(HWND dlg, const float point[2], const ScalePairIds* ids)
{
    HWND h = jScalePairGetWnd(dlg, 0, ids), v = jScalePairGetWnd(dlg, 1, ids);
    if (!h || !v || !point)
        return 0;
    float x = point[0], y = point[1];
    SendMessageA(h, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&x), 0);
    SendMessageA(v, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&y), 0);
    return 1;
}

int jScalePairRedraw(HWND dlg, const ScalePairIds* ids)
{
    HWND h = jScalePairGetWnd(dlg, 0, ids), v = jScalePairGetWnd(dlg, 1, ids);
    if (!h || !v)
        return 0;
    InvalidateRect(h, NULL, TRUE);
    InvalidateRect(v, NULL, TRUE);
    return 1;
}

// ---- the index-print preview's rulers ---------------------------------------------------------

static const ScalePairIds kIdxScaleIds = {kIdxScaleH, kIdxScaleV, kIdxCorner};

int jIdxScaleCreate(HWND dlg, int band) { return jScalePairCreate(dlg, band, jScale3Register, &kIdxScaleIds); }
int jIdxScalePlace(HWND dlg, RECT* a) { return jScalePairPlace(dlg, a, &kIdxScaleIds); }
int jIdxScaleSetView(HWND dlg, const ViewRecord* view) { return jScalePairSetView(dlg, view, &kIdxScaleIds); }
int jIdxScaleSetCursor(HWND dlg, const float point[2]) { return jScalePairSetCursor(dlg, point, &kIdxScaleIds); }
int jIdxScaleRedraw(HWND dlg) { return jScalePairRedraw(dlg, &kIdxScaleIds); }
HWND jIdxScaleGetWnd(HWND dlg, int which) { return jScalePairGetWnd(dlg, which, &kIdxScaleIds); }
