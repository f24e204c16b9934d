// The ruler classes of the previews: class 2 (page preview of the print dialog) and class 3
// (index-print preview), each a placement of values and a painter for the one window
// procedure of ruler.cpp. Class 2 can run its scale from the far end, class 3 places value v at
// pixel v x scale + origin (origin being the pixel of value 0, scale possibly negative) and
// grows its vertical ticks from the left edge.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "jbase.h"
#include "jtessel.h"
#include "ruler.h"
#include "rulerclass.h"
#include "util.h"
#include "winfind.h"

namespace {

// Pixels far outside any ruler stay far outside without overflowing an int.
int toPixel(double p)
{
    if (!(p > -1.0e6))
        return -1000000;
    if (p > 1.0e6)
        return 1000000;
    return static_cast<int>(p);
}

// Class 2: as the document rulers, or from the far end (right or top edge) with a mode.
int pageToPixel(const ScaleInfo* si, float v)
{
    double d = (static_cast<double>(v) - si->fOrigin) * si->fScale;
    if (si->nDir == 0)
        return toPixel(si->nMode ? scaleWidth(si) - d : d);
    return toPixel(si->nMode ? d : scaleHeight(si) - d - 1.0);
}

float pageToValue(const ScaleInfo* si, const RECT& c, int x, int y)
{
    if (!(si->fScale > 0.0f) && !(si->fScale < 0.0f))
        return si->fOrigin;
    int pixel;
    if (si->nDir == 0)
        pixel = si->nMode ? c.right - x : x;
    else
        pixel = si->nMode ? y : c.bottom - y;
    return static_cast<float>(pixel) / si->fScale + si->fOrigin;
}

// Class 3: value v at pixel v x scale + origin from the left or top edge.
int indexToPixel(const ScaleInfo* si, float v)
{
    return toPixel(static_cast<double>(v) * si->fScale + si->fOrigin);
}

float indexToValue(const ScaleInfo* si, const RECT&, int x, int y)
{
    if (si->fScale == 0.0f)
        return 0.0f;  // no scale, no value
    int pixel = si->nDir == 0 ? x : y;
    return (static_cast<float>(pixel) - si->fOrigin) / si->fScale;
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

// Pixels from a label's tick to the next label's that leave the label's text (its width across,
// its height down, in the DC's font) a pixel of paper before the next one's, its position and
// the next one's truncated either way.
int labelRoom(HDC dc, const char* text, int dir)
{
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &sz);
    return (dir == 0 ? sz.cx : sz.cy) + 2;
}

// The step between labels (mm) for ticks every `step` mm at `scale` pixels per mm over the values
// [from, to]: the smallest of 1, 2 and 5 times a power of ten times ten ticks at which every label
// of the range has room before the next; at least a full tick's step, so a zoom that leaves room
// labels every full tick as before. 0: none fits.
int labelStep(HDC dc, int step, float scale, float from, float to, int dir)
{
    if (step <= 0 || !(scale > 0) || !(to >= from))
        return 0;
    static const int kNice[] = {1, 2, 5};
    for (long long decade = 10LL * step; decade <= static_cast<long long>(kTickRange); decade *= 10)
        for (int m : kNice) {
            const long long every = decade * m;
            const double spacing = static_cast<double>(every) * scale;
            if (spacing < 4.0)
                continue;  // no label is that small
            const long long k0 = static_cast<long long>(ceil(from / every));
            const long long k1 = static_cast<long long>(floor(to / every));
            if (k1 - k0 > 4000)
                continue;  // more labels than the ruler has pixels for
            int room = 0;
            for (long long k = k0; k <= k1; ++k) {
                const long long v = k * every;
                if (v < -static_cast<long long>(kTickRange) || v > static_cast<long long>(kTickRange))
                    continue;
                char text[32] = "";
                jScaleLabel(static_cast<int>(v), 0, text, sizeof text);
                room = std::max(room, labelRoom(dc, text, dir));
            }
            if (spacing >= room)
                return static_cast<int>(every);
        }
    return 0;
}

// The tick at value v of a ruler `breadth` pixels deep: its length, and in text its label ("" when
// it has none, or when labels stand only every `every` values and v is not one of them).
int tickAt(int v, int step, int breadth, int every, char* text, int size)
{
    int label = 0;
    const int len = jScaleTickLength(v, step, breadth, &label);
    text[0] = 0;
    if (label && every > 0 && v % every == 0)
        jScaleLabel(v, 0, text, size);
    return len;
}

// Class 2: the scale as the document rulers draw it, from the far end with a mode, numbers as
// they are; a label every so many full ticks as leaves each label room (the DC holds the ruler's
// font). Without draw only the labels are gathered.
void ticks2(HDC dc, const ScaleInfo* si, bool draw, std::vector<TickLabel>* labels)
{
    int w = scaleWidth(si), h = scaleHeight(si);
    int step = jScaleStep(si->fScale);  // 0 below 0.02 pixels per mm (and for 0): no ticks
    int length = si->nDir == 0 ? w : h;
    float last = step > 0 ? static_cast<float>(length) / si->fScale + si->fOrigin : 0.0f;
    if (step <= 0 || !(fabsf(si->fOrigin) < kTickRange) || !(fabsf(last) < kTickRange))
        return;
    int first = (static_cast<int>(si->fOrigin) / step) * step;
    const int every = labelStep(dc, step, si->fScale, static_cast<float>(first), last, si->nDir);
    // Ticks stand at least 2 pixels apart, so a ruler holds at most length / 2 + 2 of them.
    for (int i = 0, v = first; i < length / 2 + 3 && static_cast<float>(v) <= last; ++i, v += step) {
        char text[32];
        const int len = tickAt(v, step, si->nDir == 0 ? h : w, every, text, sizeof text);
        const bool label = text[0] != 0;
        int p = pageToPixel(si, static_cast<float>(v));
        if (si->nDir == 0) {
            if (label)
                labels->push_back(tickLabel(p, p, 0, p, len, text));
            if (draw) {
                MoveToEx(dc, p, 0, NULL);
                LineTo(dc, p, len);
            }
        } else {
            if (label)
                labels->push_back(tickLabel(p, 0, p, w, p, text));
            if (draw) {
                MoveToEx(dc, label ? 0 : w - len, p, NULL);
                LineTo(dc, w, p);
            }
        }
    }
}

// Class 3: one painter for both directions; ticks grow from the left (or top) edge; labels as
// class 2 spaces them.
void ticks3(HDC dc, const ScaleInfo* si, bool draw, std::vector<TickLabel>* labels)
{
    int w = scaleWidth(si), h = scaleHeight(si);
    int length = si->nDir == 0 ? w : h, breadth = si->nDir == 0 ? h : w;
    int step = jScaleStep(fabsf(si->fScale));  // a scale of 0 (or nearly) has no step
    if (step <= 0)
        return;
    float a = (0.0f - si->fOrigin) / si->fScale;
    float b = (static_cast<float>(length) - si->fOrigin) / si->fScale;
    if (b < a) {
        float t = a;
        a = b;
        b = t;
    }
    if (!(fabsf(a) < kTickRange) || !(fabsf(b) < kTickRange))
        return;
    int first = static_cast<int>(a / static_cast<float>(step)) * step;
    const int every = labelStep(dc, step, fabsf(si->fScale), static_cast<float>(first), b, si->nDir);
    for (int i = 0, v = first; i < length / 2 + 3 && static_cast<float>(v) <= b; ++i, v += step) {
        char text[32];
        const int len = tickAt(v, step, breadth, every, text, sizeof text);
        const bool label = text[0] != 0;
        int p = indexToPixel(si, static_cast<float>(v));
        if (si->nDir == 0) {
            if (label)
                labels->push_back(tickLabel(p, p, 0, p, len, text));
            if (draw) {
                MoveToEx(dc, p, 0, NULL);
                LineTo(dc, p, len);
            }
        } else {
            if (label)
                labels->push_back(tickLabel(p, 0, p, len, p, text));
            if (draw) {
                MoveToEx(dc, 0, p, NULL);
                LineTo(dc, len, p);
            }
        }
    }
}

void paintScale2(HDC dc, const ScaleInfo* si)
{
    int w = scaleWidth(si), h = scaleHeight(si);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, w, h);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    HFONT font = rulerFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    std::vector<TickLabel> labels;
    ticks2(dc, si, true, &labels);
    drawLabels(dc, labels, si->nDir);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void paintScale3(HDC dc, const ScaleInfo* si)
{
    int w = scaleWidth(si), h = scaleHeight(si);
    RECT rc = {0, 0, w, h};
    jmtRectangle(dc, &rc, 0, 0xFFFFFF, 0, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HFONT font = rulerFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    std::vector<TickLabel> labels;
    ticks3(dc, si, true, &labels);
    drawLabels(dc, labels, si->nDir);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

ScaleClassState g_pageState, g_indexState;

const ScaleClass kPageScale = {kScale2Class, pageToPixel, pageToValue, paintScale2, true, true, &g_pageState};
const ScaleClass kIndexScale = {kScale3Class, indexToPixel, indexToValue, paintScale3, true, false, &g_indexState};

}  // namespace

LRESULT CALLBACK Scale2Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return scaleClassProc(kPageScale, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Scale3Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return scaleClassProc(kIndexScale, hwnd, msg, wParam, lParam);
}

HWND jScale2Register(HINSTANCE inst, HWND parent)
{
    return scaleClassCreate(kPageScale, Scale2Proc, inst, parent);
}

HWND jScale3Register(HINSTANCE inst, HWND parent)
{
    return scaleClassCreate(kIndexScale, Scale3Proc, inst, parent);
}

int jScaleGetLabels(HWND ruler, ScaleLabel* out, int max)
{
    char name[64] = "";
    if (!ruler || !out || max <= 0 || !GetClassNameA(ruler, name, sizeof name))
        return 0;
    const bool page = strcmp(name, kScale2Class) == 0, index = strcmp(name, kScale3Class) == 0;
    const ScaleInfo* si = page || index ? static_cast<const ScaleInfo*>(GetPropA(ruler, name)) : NULL;
    HDC dc = si ? GetDC(ruler) : NULL;
    if (!dc)
        return 0;
    HFONT font = rulerFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    std::vector<TickLabel> labels;
    (page ? ticks2 : ticks3)(dc, si, false, &labels);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    ReleaseDC(ruler, dc);
    int n = 0;
    for (const TickLabel& l : labels) {
        if (n == max)
            break;
        out[n].nPixel = l.p;
        lstrcpynA(out[n].szText, l.text, sizeof out[n].szText);
        ++n;
    }
    return n;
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
