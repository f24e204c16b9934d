// CMYK colour picker: four edits with spin buttons (dot percent or 256 levels), a hue and
// saturation field, a lightness bar and a K bar, each with its marker, and a swatch.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hwint.h"
#include "hwres.h"
#include "jbase.h"

namespace {

// Dialog state: one picker at a time; the display mode lives as long as the process.
struct PickState {
    // Levels from 0 to 255 whatever unit the edits show; only the display and the typed input are
    // converted.
    int c, m, y, k;
    int ch, mh, yh;  // inks of the fully lit hue at the hue marker
    int hueX, hueY;  // hue marker in the field's inner area; (0, 0) not placed
    int lightY;      // lightness marker in the lightness bar's inner area
    int kX;          // K marker in the K bar's inner area
    // The caller's colour, packed with C in the top byte and K in the lowest; written on OK and
    // left alone on Cancel.
    uint32_t* value;
    HBITMAP hueBmp;  // the hue field, drawn once per dialog
};
PickState g_pick;
// 1 shows 256 levels, 0 dot percent; applyMode sets it from the check box, and the next dialog
// opens with it.
int g_pickMode256 = 0;

// The areas that answer a click; click takes the first one that holds the point. The swatch is
// painted but not listed here.
const int kAreas[5] = {IDC_PICK_HUE, IDC_PICK_LBAR, IDC_PICK_LSTRIP, IDC_PICK_KBAR, IDC_PICK_KSTRIP};

// Hue ramp over 120 positions.
int hueRamp(int t)
{
    // Climbs 12 a step to 228 at 19; position 20 then jumps to the full 255.
    if (t <= 19)
        return 12 * t;
    if (t <= 60)
        return 255;
    // The mirrored fall: 61 gives 228 and 80 gives 0, so it meets the zero range without a step.
    if (t <= 80)
        return 960 - 12 * t;
    return 0;
}

// The same ramp shifted by a third of the circle for each channel: q = 0 gives (255, 0, 0), q = 20
// gives (255, 255, 0), q = 40 gives (0, 255, 0) and q = 80 gives (0, 0, 255).
void hueRgb(int q, int* r, int* g, int* b)
{
    *r = hueRamp((q + 40) % 120);
    *g = hueRamp(q);
    *b = hueRamp((q + 80) % 120);
}

int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The inner rectangle of an area (its frame less one pixel each side), in dialog coordinates.
RECT innerRect(HWND dlg, int id)
{
    RECT r;
    HWND c = GetDlgItem(dlg, id);
    GetWindowRect(c, &r);
    MapWindowPoints(NULL, dlg, (POINT*)&r, 2);
    InflateRect(&r, -1, -1);
    return r;
}

// Never below 1, because callers divide by it and size the bitmap with it.
int innerW(HWND dlg, int id)
{
    RECT r = innerRect(dlg, id);
    return r.right - r.left > 1 ? r.right - r.left : 1;
}

int innerH(HWND dlg, int id)
{
    RECT r = innerRect(dlg, id);
    return r.bottom - r.top > 1 ? r.bottom - r.top : 1;
}

// Paints at once rather than at the next idle moment, so the area shows g_pick as it is at the
// time of the call: change the state an area reads before repainting it.
void repaint(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    InvalidateRect(c, NULL, FALSE);
    UpdateWindow(c);
}

// The right and bottom edges are exclusive, so neighbouring stripes can share a coordinate without
// overlapping.
void fill(HDC dc, int l, int t, int r, int b, COLORREF colour)
{
    RECT rc = {l, t, r, b};
    HBRUSH br = CreateSolidBrush(colour);
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

// The hue and saturation field into a bitmap of the inner size.
HBITMAP makeHueBitmap(HWND dlg)
{
    int w = innerW(dlg, IDC_PICK_HUE), h = innerH(dlg, IDC_PICK_HUE);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, so row y of px is row y of the
    // field.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    // Without a bitmap paintHue leaves out the field and still draws the marker.
    if (!bmp)
        return NULL;
    uint32_t* px = static_cast<uint32_t*>(bits);
    for (int q = 0; q < 120; ++q) {
        int r, g, b;
        hueRgb(q, &r, &g, &b);
        // Each column ends where the next begins, so rounding leaves no gaps when w is no multiple
        // of 120.
        int x0 = q * w / 120, x1 = (q + 1) * w / 120;
        for (int i = 0; i < 64; ++i) {
            // Band 0 lies at the bottom and band 63 at the top; with h = 128 they cover rows
            // 126-127 and 0-1.
            int y0 = h - h * (i + 1) / 64, y1 = h - h * i / 64;
            // Moves from mid grey 127 at the bottom towards the pure hue at the top: in band 63 a
            // channel of 255 gives 253 and one of 0 gives 2.
            uint32_t cr = (uint32_t)(i * (r - 127) / 64 + 127);
            uint32_t cg = (uint32_t)(i * (g - 127) / 64 + 127);
            uint32_t cb = (uint32_t)(i * (b - 127) / 64 + 127);
            uint32_t v = cr << 16 | cg << 8 | cb;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    px[(size_t)y * w + x] = v;
        }
    }
    return bmp;
}

void paintHue(HWND dlg, HDC dc)
{
    int w = innerW(dlg, IDC_PICK_HUE), h = innerH(dlg, IDC_PICK_HUE);
    if (g_pick.hueBmp) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, g_pick.hueBmp);
        BitBlt(dc, 1, 1, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (g_pick.hueX || g_pick.hueY) {
        // The cross in XOR, doubled one pixel up and one pixel left.
        IntersectClipRect(dc, 1, 1, w + 1, h + 1);
        // The marker is kept relative to the inner area; the frame adds one pixel in each
        // direction.
        int x = g_pick.hueX + 1, y = g_pick.hueY + 1;
        int oldRop = SetROP2(dc, R2_XORPEN);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        // LineTo leaves out its end point, so each arm is 11 pixels long. The 2 by 2 pixels where
        // the arms cross are inverted twice and show the field's own colour.
        for (int d = 0; d < 2; ++d) {
            MoveToEx(dc, x - 5, y - d, NULL);
            LineTo(dc, x + 6, y - d);
            MoveToEx(dc, x - d, y - 5, NULL);
            LineTo(dc, x - d, y + 6);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        SetROP2(dc, oldRop);
    }
}

void paintKBar(HWND dlg, HDC dc)
{
    int w = innerW(dlg, IDC_PICK_KBAR), h = innerH(dlg, IDC_PICK_KBAR);
    for (int k = 0; k <= 100; ++k) {
        // K 0 gives 255 and K 100 gives 5, so the right end stays just short of black.
        int grey = 255 - (int)(2.5 * k);
        fill(dc, 1 + k * w / 101, 1, 1 + (k + 1) * w / 101, 1 + h, RGB(grey, grey, grey));
    }
}

void paintLightBar(HWND dlg, HDC dc)
{
    int w = innerW(dlg, IDC_PICK_LBAR), h = innerH(dlg, IDC_PICK_LBAR);
    // The pure hue's light with K taken off. K 200 and an ink of 100 would give -45, hence the
    // floor at 0 below.
    int base[3] = {255 - g_pick.k - g_pick.ch, 255 - g_pick.k - g_pick.mh, 255 - g_pick.k - g_pick.yh};
    for (int& v : base)
        v = v < 0 ? 0 : v;
    int step = h / 64;
    int top = 1;
    for (int n = 63; n >= 0; --n) {
        int c[3];
        // Stripe 63 at the top is white, stripe 32 is just above the pure colour, and the lower
        // half darkens to black at stripe 0. This matches applyLightness, where the top means no
        // ink.
        for (int i = 0; i < 3; ++i)
            c[i] = n < 32 ? base[i] * n / 32 : base[i] + (255 - base[i]) * (n - 31) / 32;
        int bottom = n == 0 ? 1 + h : top + step;  // the last stripe takes what is left
        fill(dc, 1, top, 1 + w, bottom, RGB(c[0], c[1], c[2]));
        top += step;
    }
}

void triangle(HDC dc, POINT a, POINT b, POINT c)
{
    POINT pts[3] = {a, b, c};
    // Stock objects are only selected and put back; they need no DeleteObject.
    HGDIOBJ oldB = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldP = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, pts, 3);
    SelectObject(dc, oldP);
    SelectObject(dc, oldB);
}

void paintLightStrip(HWND dlg, HWND strip, HDC dc)
{
    RECT r;
    GetClientRect(strip, &r);
    // Clears the whole strip first, which removes the triangle from its former place.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The strip shares the bar's top: the marker's y is measured from the bar's inner top.
    RECT bar = innerRect(dlg, IDC_PICK_LBAR);
    RECT s;
    GetWindowRect(strip, &s);
    MapWindowPoints(NULL, dlg, (POINT*)&s, 2);
    int y = bar.top - s.top + g_pick.lightY;
    triangle(dc, POINT{1, y}, POINT{7, y - 4}, POINT{7, y + 4});
}

void paintKStrip(HWND dlg, HWND strip, HDC dc)
{
    RECT r;
    GetClientRect(strip, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT bar = innerRect(dlg, IDC_PICK_KBAR);
    RECT s;
    GetWindowRect(strip, &s);
    MapWindowPoints(NULL, dlg, (POINT*)&s, 2);
    int x = bar.left - s.left + g_pick.kX;
    triangle(dc, POINT{x, 1}, POINT{x - 4, 7}, POINT{x + 4, 7});
}

void paintSwatch(HWND dlg, HDC dc)
{
    int w = innerW(dlg, IDC_PICK_SWATCH), h = innerH(dlg, IDC_PICK_SWATCH);
    // The differences can be negative when K and an ink are both high; they go to jRGBcorrect by
    // address, and its result is the fill colour.
    int r = 255 - g_pick.k - g_pick.c, g = 255 - g_pick.k - g_pick.m, b = 255 - g_pick.k - g_pick.y;
    fill(dc, 1, 1, 1 + w, 1 + h, jRGBcorrect(&r, &g, &b));
}

// Draws over the controls after their own painting. The default handler has already validated the
// window, so GetDC gives an unclipped DC and each area is redrawn in full. For the hue field this
// puts the bitmap back before the XOR cross goes on, so an old cross does not linger.
LRESULT CALLBACK areaProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_PAINT) {
        // The frame first, then the area inside it.
        DefSubclassProc(w, msg, wp, lp);
        HWND dlg = GetParent(w);
        HDC dc = GetDC(w);
        switch (GetDlgCtrlID(w)) {
        case IDC_PICK_HUE:
            paintHue(dlg, dc);
            break;
        case IDC_PICK_KBAR:
            paintKBar(dlg, dc);
            break;
        case IDC_PICK_LBAR:
            paintLightBar(dlg, dc);
            break;
        case IDC_PICK_LSTRIP:
            paintLightStrip(dlg, w, dc);
            break;
        case IDC_PICK_KSTRIP:
            paintKStrip(dlg, w, dc);
            break;
        case IDC_PICK_SWATCH:
            paintSwatch(dlg, dc);
            break;
        }
        ReleaseDC(w, dc);
        return 0;
    }
    // Claims the background as erased, which avoids a flash before the area is painted over.
    if (msg == WM_ERASEBKGND)
        return 1;
    return DefSubclassProc(w, msg, wp, lp);
}

// The subclass is set and removed over this same list, and each entry needs its case in areaProc
// to be drawn.
const int kAllPainted[6] = {IDC_PICK_HUE, IDC_PICK_KBAR, IDC_PICK_LBAR, IDC_PICK_LSTRIP, IDC_PICK_KSTRIP,
                            IDC_PICK_SWATCH};

// Converts for display only; the stored levels stay as they are, so switching units back and forth
// loses nothing.
void showValues(HWND dlg)
{
    const int ids[4] = {IDC_PICK_C, IDC_PICK_M, IDC_PICK_Y, IDC_PICK_K};
    const int vals[4] = {g_pick.c, g_pick.m, g_pick.y, g_pick.k};
    for (int i = 0; i < 4; ++i) {
        char buf[16];
        snprintf(buf, sizeof buf, "%d", value255to100Mode(g_pickMode256, vals[i]));
        SetDlgItemTextA(dlg, ids[i], buf);
    }
}

void applyMode(HWND dlg)
{
    // The mode has to be set first: the ranges, the labels and showValues below all read it.
    g_pickMode256 = IsDlgButtonChecked(dlg, IDC_PICK_MODE256) == BST_CHECKED ? 1 : 0;
    const int spins[4] = {IDC_PICK_SPINC, IDC_PICK_SPINM, IDC_PICK_SPINY, IDC_PICK_SPINK};
    for (int id : spins)
        SendDlgItemMessageA(dlg, id, UDM_SETRANGE32, 0, g_pickMode256 ? 255 : 100);
    SetDlgItemTextW(dlg, IDC_PICK_SCALE, g_pickMode256 ? L"ﾋﾟｸｾﾙ値" : L"網点 %");
    const int units[4] = {IDC_PICK_UNITC, IDC_PICK_UNITM, IDC_PICK_UNITY, IDC_PICK_UNITK};
    for (int id : units)
        SetDlgItemTextA(dlg, id, g_pickMode256 ? "" : "%");
    showValues(dlg);
}

// The pure hue of the hue marker's position, as a click there gives it.
void hueAt(HWND dlg, int x, int y, int* cr, int* cg, int* cb)
{
    int w = innerW(dlg, IDC_PICK_HUE), h = innerH(dlg, IDC_PICK_HUE);
    // A marker at the far right gives 120, one past the last position: pure red in a field 240
    // wide sits at x = 240. The clamp brings it to 119.
    int q = x * 120 / w;
    q = q < 0 ? 0 : (q > 119 ? 119 : q);
    // The distance from the bottom is the saturation: y = 0 gives the full hue, y = h gives 127 in
    // each channel.
    int d = h - y;
    int r, g, b;
    hueRgb(q, &r, &g, &b);
    *cr = (r - 127) * d / h + 127;
    *cg = (g - 127) * d / h + 127;
    *cb = (b - 127) * d / h + 127;
}

// The way back from inks to markers, used after the dialog opens and after a typed value. It sets
// the markers and the pure hue but leaves c, m, y and k untouched, so its rounding never alters
// what the user entered.
void markersFromColour(HWND dlg)
{
    int mx = g_pick.c, mn = g_pick.c;
    for (int v : {g_pick.m, g_pick.y}) {
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
    }
    // The mean of the largest and smallest ink places the marker: 255, 0, 0 lands at half height,
    // no ink at the top.
    g_pick.lightY = (mx + mn) * innerH(dlg, IDC_PICK_LBAR) / 510;
    // Without ink, or with all three full, there is no hue to find, so the hue marker and pure hue
    // keep their values. The test also keeps both divisors in lit above zero.
    if (mx != 0 && mn != 255) {
        int f = mx + mn;
        // Undoes the lightness. Inks 100, 50, 0 have f = 100 and become 255, 127, 0; inks 255,
        // 200, 200 have f = 455 and become 255, 0, 0.
        auto lit = [f](int x) { return f > 254 ? (x - 255) * 255 / (510 - f) + 255 : x * 255 / f; };
        int c1 = lit(g_pick.c), m1 = lit(g_pick.m), y1 = lit(g_pick.y), mx1 = lit(mx), mn1 = lit(mn);
        // The smallest ink that remains is the grey share: 0 puts the marker at the top, 127 at
        // the bottom.
        g_pick.hueY = mn1 * innerH(dlg, IDC_PICK_HUE) / 127;
        // Equal inks have no direction round the circle: hueX stays where it was and the pure hue
        // is mid grey.
        if (mx1 == mn1) {
            g_pick.ch = g_pick.mh = g_pick.yh = 127;
        } else {
            // Stretches the inks so that the smallest becomes 0 and the largest exactly 255, which
            // the comparisons below rely on.
            int c = (c1 - mn1) * 255 / (mx1 - mn1);
            int m = (m1 - mn1) * 255 / (mx1 - mn1);
            int y = (y1 - mn1) * 255 / (mx1 - mn1);
            // The field holds six sections: red at 0, then yellow, green, cyan, blue, magenta and
            // red again at 6 * s. The full ink and the one beside it choose the section. With s =
            // 40, inks 255, 127, 0 give 3 * 40 + 127 * 40 / 255 = 139, between cyan and blue.
            int s = innerW(dlg, IDC_PICK_HUE) / 6;
            if (c == 255)
                g_pick.hueX = m > 0 ? 3 * s + m * s / 255 : 2 * s + (255 - y) * s / 255;
            else if (m == 255)
                g_pick.hueX = y > 0 ? 5 * s + y * s / 255 : 4 * s + (255 - c) * s / 255;
            else if (y == 255)
                g_pick.hueX = c > 0 ? s + c * s / 255 : (255 - m) * s / 255;
            // Read back from the marker, not taken from the stretched inks, so that a typed colour
            // and a click at the same spot give the same pure hue.
            int r, g, b;
            hueAt(dlg, g_pick.hueX, g_pick.hueY, &r, &g, &b);
            g_pick.ch = 255 - r;
            g_pick.mh = 255 - g;
            g_pick.yh = 255 - b;
        }
    }
    g_pick.kX = g_pick.k * innerW(dlg, IDC_PICK_KBAR) / 255;
}

// Recomputes the inks from the pure hue and the lightness marker, with hgt the height lightY was
// measured in. The upper half scales from no ink to the pure hue, the lower half from there to
// full ink: with hgt = 200 and a pure ink of 100, l = 50 gives 50, l = 100 gives 100 and l = 150
// gives 177.
void applyLightness(int hgt)
{
    int l = g_pick.lightY;
    auto ink = [l, hgt](int pure) {
        if (l < hgt / 2)
            return l * pure * 2 / hgt;
        return pure + (255 - pure) * (l - hgt / 2) * 2 / hgt;
    };
    g_pick.c = clamp255(ink(g_pick.ch));
    g_pick.m = clamp255(ink(g_pick.mh));
    g_pick.y = clamp255(ink(g_pick.yh));
}

void click(HWND dlg, LPARAM lp)
{
    // The dialog itself receives the click, so the point is in the same coordinates as innerRect.
    POINT p = {(short)LOWORD(lp), (short)HIWORD(lp)};
    int area = 0;
    RECT r = {};
    for (int id : kAreas) {
        r = innerRect(dlg, id);
        if (PtInRect(&r, p)) {
            area = id;
            break;
        }
    }
    if (!area)
        return;
    int x = p.x - r.left, y = p.y - r.top;
    int hgt = r.bottom - r.top;
    if (area == IDC_PICK_HUE) {
        g_pick.hueX = x;
        g_pick.hueY = y;
        if (!g_pick.hueX && !g_pick.hueY)
            g_pick.hueX = 1;  // (0, 0) would read as "not placed"
        int cr, cg, cb;
        hueAt(dlg, x, y, &cr, &cg, &cb);
        // These inks hold for the middle of the lightness bar; applyLightness below replaces c, m
        // and y by those at the present marker.
        g_pick.c = g_pick.ch = 255 - cr;
        g_pick.m = g_pick.mh = 255 - cg;
        g_pick.y = g_pick.yh = 255 - cb;
        repaint(dlg, IDC_PICK_HUE);
        repaint(dlg, IDC_PICK_LBAR);
        // The field's height stands in for the bar's, so both areas must have the same inner
        // height.
        applyLightness(hgt);
        repaint(dlg, IDC_PICK_LSTRIP);
    } else if (area == IDC_PICK_LBAR || area == IDC_PICK_LSTRIP) {
        // The strip shares the bar's top and height.
        RECT bar = innerRect(dlg, IDC_PICK_LBAR);
        // The bar itself needs no repaint: its stripes depend on the pure hue and K, not on the
        // marker.
        g_pick.lightY = p.y - bar.top;
        applyLightness(bar.bottom - bar.top);
        repaint(dlg, IDC_PICK_LSTRIP);
    } else {
        RECT bar = innerRect(dlg, IDC_PICK_KBAR);
        int kx = p.x - bar.left;
        // The K strip can reach past the bar on both sides; a click there counts as the nearer
        // end.
        kx = kx < 0 ? 0 : (kx > bar.right - bar.left ? bar.right - bar.left : kx);
        g_pick.kX = kx;
        g_pick.k = clamp255(kx * 255 / (bar.right - bar.left > 0 ? bar.right - bar.left : 1));
        // K is part of the light bar's colours, so the bar changes with it; c, m and y do not.
        repaint(dlg, IDC_PICK_LBAR);
        repaint(dlg, IDC_PICK_LSTRIP);
        repaint(dlg, IDC_PICK_KSTRIP);
    }
    showValues(dlg);
    repaint(dlg, IDC_PICK_SWATCH);
}

// A typed value (at most 4 characters), stored on the 0-255 scale and shown again.
void editDone(HWND dlg, int id)
{
    // Room for the four characters that EM_LIMITTEXT allows and the terminator. An empty or
    // non-numeric text reads as 0.
    char buf[5];
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    int v = value100to255Mode(g_pickMode256, atoi(buf));
    // An id other than C, M or Y lands in K, so callers must pass one of the four edits.
    int* slot = id == IDC_PICK_C ? &g_pick.c : id == IDC_PICK_M ? &g_pick.m : id == IDC_PICK_Y ? &g_pick.y : &g_pick.k;
    *slot = v;
    snprintf(buf, sizeof buf, "%d", value255to100Mode(g_pickMode256, v));
    SetDlgItemTextA(dlg, id, buf);
    markersFromColour(dlg);
    // K moves neither the hue nor the lightness marker, so only its own strip is redrawn here.
    if (id == IDC_PICK_K) {
        repaint(dlg, IDC_PICK_KSTRIP);
    } else {
        repaint(dlg, IDC_PICK_HUE);
        repaint(dlg, IDC_PICK_LSTRIP);
    }
    repaint(dlg, IDC_PICK_LBAR);
    repaint(dlg, IDC_PICK_SWATCH);
}

bool isValueEdit(int id)
{
    return id == IDC_PICK_C || id == IDC_PICK_M || id == IDC_PICK_Y || id == IDC_PICK_K;
}

INT_PTR CALLBACK ColorPickDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        uint32_t* value = reinterpret_cast<uint32_t*>(lp);
        memset(&g_pick, 0, sizeof g_pick);
        g_pick.value = value;
        g_pick.c = (int)(*value >> 24 & 0xFF);
        g_pick.m = (int)(*value >> 16 & 0xFF);
        g_pick.y = (int)(*value >> 8 & 0xFF);
        g_pick.k = (int)(*value & 0xFF);
        // A starting value for the pure hue, which markersFromColour leaves alone when the colour
        // has no ink or is full in all three.
        g_pick.ch = g_pick.c;
        g_pick.mh = g_pick.m;
        g_pick.yh = g_pick.y;
        markersFromColour(dlg);
        CheckDlgButton(dlg, IDC_PICK_MODE256, g_pickMode256 ? BST_CHECKED : BST_UNCHECKED);
        applyMode(dlg);
        markersFromColour(dlg);
        showValues(dlg);
        const int edits[4] = {IDC_PICK_C, IDC_PICK_M, IDC_PICK_Y, IDC_PICK_K};
        for (int id : edits)
            SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, 4, 0);
        // Made before the subclass is set, so the first paint already finds it.
        g_pick.hueBmp = makeHueBitmap(dlg);
        for (int id : kAllPainted)
            SetWindowSubclass(GetDlgItem(dlg, id), areaProc, 1, 0);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        click(dlg, lp);
        return TRUE;
    case WM_VSCROLL: {
        // A spin button changed its edit: the value is taken as when the edit is left.
        int id = GetDlgCtrlID((HWND)lp);
        // The range test needs the four spin ids to be consecutive. SB_ENDSCROLL only reports the
        // release, after the value has been taken.
        if (id >= IDC_PICK_SPINC && id <= IDC_PICK_SPINK && LOWORD(wp) != SB_ENDSCROLL) {
            HWND buddy = (HWND)SendMessageA((HWND)lp, UDM_GETBUDDY, 0, 0);
            if (buddy)
                editDone(dlg, GetDlgCtrlID(buddy));
        }
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        if (isValueEdit(id) && code == EN_KILLFOCUS) {
            // Only a typed value is taken: reading back an untouched percent display would
            // round the stored level (1 shows as 0 %) without the user changing anything.
            if (SendMessageA((HWND)lp, EM_GETMODIFY, 0, 0)) {
                // Cleared so that the same text is not taken again by a later focus change or by
                // OK.
                SendMessageA((HWND)lp, EM_SETMODIFY, FALSE, 0);
                editDone(dlg, id);
            }
            return TRUE;
        }
        // A click on the box first takes the focus from an edit, so a typed value has already been
        // read in the old unit.
        if (id == IDC_PICK_MODE256 && code == BN_CLICKED) {
            applyMode(dlg);
            return TRUE;
        }
        if (id == IDOK) {
            // Enter ends the dialog without leaving the edit: take what it holds.
            HWND focus = GetFocus();
            // The parent test makes sure that the focused window is this dialog's own edit and not
            // one elsewhere with the same id.
            if (focus && isValueEdit(GetDlgCtrlID(focus)) && GetParent(focus) == dlg &&
                SendMessageA(focus, EM_GETMODIFY, 0, 0)) {
                SendMessageA(focus, EM_SETMODIFY, FALSE, 0);
                editDone(dlg, GetDlgCtrlID(focus));
            }
            *g_pick.value = (uint32_t)g_pick.c << 24 | (uint32_t)g_pick.m << 16 | (uint32_t)g_pick.y << 8 |
                            (uint32_t)g_pick.k;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        // The child windows still exist at this point. Once the subclass is off, no paint can
        // reach the bitmap deleted below.
        for (int id : kAllPainted)
            RemoveWindowSubclass(GetDlgItem(dlg, id), areaProc, 1);
        if (g_pick.hueBmp)
            DeleteObject(g_pick.hueBmp);
        g_pick.hueBmp = NULL;
        break;
    }
    return FALSE;
}

}  // namespace

// Modal, so the address of the local copy stays valid while the dialog runs. The state is shared,
// so a second picker must not open meanwhile.
KVAPI uint32_t jColorPickDlg(HWND parent, uint32_t value)
{
    uint32_t chosen = value;
    // Registers the spin button class, which must exist before the dialog template creates its
    // controls.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    INT_PTR r = DialogBoxParamW(g_hwInstance, L"COLORPICKDLG", parent, ColorPickDlgProc, (LPARAM)&chosen);
    // Cancel gives 0 and a dialog that cannot be created gives -1 or 0; in each case the caller
    // gets its own value back.
    return r == 1 ? chosen : value;
}
