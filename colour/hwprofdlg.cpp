// The CMYK profile editor: a frame with name, comment, Save, Save As and New, and two
// pages in a tab control: the tone page (the eight curves in the curve graph) and the
// colour-correction page (pick a colour, state what it should become, spread the change over
// the neighbouring grid nodes within ranges of hue, saturation, lightness and K).
#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jbase.h"
#include "hwcurvedlg.h"
#include "hwres.h"

namespace {

// ---- state ------------------------------------------------------------------------------------

const CurveChannel kProfileChannels[4] = {
    {1, RGB(0, 140, 140), IDC_CURVE_VALUE_C, IDC_CURVE_INPUT_C},
    {2, RGB(220, 0, 220), IDC_CURVE_VALUE_M, IDC_CURVE_INPUT_C + 1},
    {4, RGB(150, 150, 0), IDC_CURVE_VALUE_Y, IDC_CURVE_INPUT_C + 2},
    {8, RGB(0, 0, 0), IDC_CURVE_VALUE_K, IDC_CURVE_INPUT_C + 3},
};

// State shared by the frame and both pages. It is global, so one editor can be open at a time.
// jPFCmykProfileDlg clears it, sets prof before the dialog starts and sets prof back to NULL
// before the profile is released.
struct ProfileEditor {
    CmykProfile* prof;
    char folder[MAX_PATH];
    // 0 sends Save through the Save As dialog. It is set from the opening path, set to 1 by a
    // successful Save As and cleared by New.
    int hasFile;
    HWND frame, tone, cube;
};
ProfileEditor g_pe;
// Kept across openings while the library is loaded.
RECT g_peRect;
// 1 once g_peRect holds a real position; until then the frame stays where the system puts it.
int g_peRectSet = 0;
int g_toneSet = 0;  // 0 input curves, 1 output curves
// 1 shows ink amounts as 0 to 255, 0 shows them as percent. Only the display changes: g_cp keeps
// its colours on the 0 to 255 scale in both modes.
int g_mode256 = 0;

// Works on the same CmykProfile as the colour page, so both pages edit one profile in memory and
// nothing is copied back on closing.
CurveEditor g_toneEd;

// The colour-correction page, in pixels of its controls.
struct CubePage {
    // Set from the markers after a mouse action, or directly by a typed number. cubeOutput has to
    // run after each change to bring out in line.
    int cur[4];   // current input C, M, Y, K
    // Reset to out by cubeOutput, so a wish lasts only until the output is next recomputed.
    int want[4];  // desired output
    int out[4];   // the profile's output for the current input
    int hx, sy;   // chart position of the current colour (hue x, saturation y)
    int lMark, kMark;
    // Centred on hx and sy. The edges may lie outside the chart: hue wraps round, so selL = -15
    // also covers the last 15 columns, while saturation is simply cut off at the edge.
    int selL, selR, selT, selB;  // hue/saturation selection in chart pixels
    int lTop, lBot;              // lightness range in the lightness bar
    int kLeft, kRight;           // K range in the K bar
    int lSet, kSet;              // a range has been chosen
    int drag;                    // 0 none, 1 chart, 2 lightness, 3 K
    // Where a lightness or K drag began; it stays one end of the range while the pointer supplies
    // the other.
    int dragStart;
    // Inner sizes without the one-pixel border: chart width and height, lightness bar height, K
    // bar width. cubeReset sets them to at least 1, which the divisions by them rely on.
    int Wc, Hc, Hl, Wk;
};
CubePage g_cp;

const wchar_t kProfileCaption[] = L"ﾌﾟﾛﾌｧｲﾙ編集 - [%ls]";

// ---- the colour model of the page ---------------------------------------------------------------

int levelOf(int i)
{
    if (i <= 19) return 12 * i;
    if (i <= 60) return 255;
    if (i <= 80) return 960 - 12 * i;
    return 0;
}

// Screen levels (R, G, B) of a chart point.
void chartLevels(int x, int y, int lv[3])
{
    const int Wc = g_cp.Wc > 0 ? g_cp.Wc : 1, Hc = g_cp.Hc > 0 ? g_cp.Hc : 1;
    // The offset 160 puts red at x = 0 (steps 40, 0 and 80 give 255, 0, 0) and keeps h - 80 from
    // going negative, where % would yield a negative step.
    const int h = x * 120 / Wc + 160;
    lv[0] = levelOf(h % 120);
    lv[1] = levelOf((h - 40) % 120);
    lv[2] = levelOf((h - 80) % 120);
    for (int i = 0; i < 3; ++i) lv[i] = (lv[i] - 127) * (Hc - y) / Hc + 127;
}

// Ink amounts of a chart point at middle lightness, as the complement of its screen levels. The
// top left point, red, gives C 0, M 255, Y 255.
void baseColour(int x, int y, int cmy[3])
{
    int lv[3];
    chartLevels(x, y, lv);
    for (int i = 0; i < 3; ++i) cmy[i] = 255 - lv[i];
}

// Moves one ink amount b along the lightness bar: 0 at the top, b itself in the middle, 255 at the
// bottom. With Hl = 200 and b = 100, l = 50 gives 50 and l = 150 gives 100 + 155 * 50 * 2 / 200 =
// 177.
int lighten(int b, int l)
{
    const int Hl = g_cp.Hl > 0 ? g_cp.Hl : 1;
    if (l < Hl / 2) return l * b * 2 / Hl;
    return b + (255 - b) * (l - Hl / 2) * 2 / Hl;
}

// Positions of a colour: lightness always; hue and saturation when it has them (flags 1, 2).
int placeColour(int C, int M, int Y, int* hue, int* sat, int* light)
{
    int mx = C > M ? C : M;
    mx = Y > mx ? Y : mx;
    int mn = C < M ? C : M;
    mn = Y < mn ? Y : mn;
    const int S = mx + mn;
    *light = S * g_cp.Hl / 510;
    // No ink at all or all three full: every hue and saturation ends here, so neither can be told.
    // The test also keeps S between 1 and 509, so map does not divide by zero.
    if (mx == 0 || mn == 255) return 0;
    int v[3] = {C, M, Y};
    // Undoes lighten, bringing the colour back to middle lightness, where the largest and smallest
    // ink add up to about 255. For C 100, M 50, Y 0, S is 100 and the result is 255, 127, 0.
    auto map = [&](int x) { return S > 254 ? (x - 255) * 255 / (510 - S) + 255 : x * 255 / S; };
    for (int& x : v) x = map(x);
    const int mx2 = map(mx), mn2 = map(mn);
    *sat = g_cp.Hc * mn2 / 127;
    // A grey has a saturation position but no hue; leaving here also avoids dividing by zero
    // below.
    if (mx2 == mn2) return 2;
    // Stretches the inks so that the smallest becomes 0 and the largest exactly 255, which the
    // equality tests below depend on.
    for (int& x : v) x = (x - mn2) * 255 / (mx2 - mn2);
    // The hue axis has six sectors of this width, starting at red, yellow, green, cyan, blue and
    // magenta. The 255, 127, 0 from above lands at 3 * w + 127 * w / 255, halfway from cyan to
    // blue. Pure red comes out as 6 * w, at the right end, not as 0.
    const int w = g_cp.Wc / 6;
    if (v[0] == 255 && v[1] > 0)
        *hue = 3 * w + v[1] * w / 255;
    else if (v[0] == 255)
        *hue = 2 * w + (255 - v[2]) * w / 255;
    else if (v[1] == 255 && v[2] > 0)
        *hue = 5 * w + v[2] * w / 255;
    else if (v[1] == 255)
        *hue = 4 * w + (255 - v[0]) * w / 255;
    else if (v[2] == 255 && v[0] > 0)
        *hue = w + v[0] * w / 255;
    else
        *hue = (255 - v[1]) * w / 255;
    return 3;
}

// ---- the colour page's fields ------------------------------------------------------------------

int shown(int v)
{
    return value255to100Mode(g_mode256, v);
}

// Sends the current colour through the profile. The results are 16 times the 0 to 255 scale, hence
// the division. The desired colour starts out equal to the output, so the difference used by
// cubeChange is zero until a desired value is typed.
void cubeOutput()
{
    int v[4] = {g_cp.cur[0], g_cp.cur[1], g_cp.cur[2], g_cp.cur[3]};
    jPFCmykCMYKtoCMYK16(g_pe.prof, v);
    for (int i = 0; i < 4; ++i) g_cp.out[i] = g_cp.want[i] = v[i] / 16;
}

// Brings fields and painted controls in line with g_cp; it computes nothing, so colour and output
// have to be up to date before the call. Setting the edits from here does not come back as typing,
// because the page reacts to loss of focus and not to text changes.
void cubeFields()
{
    HWND d = g_pe.cube;
    if (!d) return;
    const int curIds[4] = {IDC_CUBE_CUR_C, IDC_CUBE_CUR_M, IDC_CUBE_CUR_Y, IDC_CUBE_CUR_K};
    const int wantIds[4] = {IDC_CUBE_WANT_C, IDC_CUBE_WANT_M, IDC_CUBE_WANT_Y, IDC_CUBE_WANT_K};
    for (int i = 0; i < 4; ++i) {
        SetDlgItemInt(d, curIds[i], (UINT)shown(g_cp.cur[i]), FALSE);
        SetDlgItemInt(d, wantIds[i], (UINT)shown(g_cp.want[i]), FALSE);
        // The output fields are addressed by offset, so their four ids must stay consecutive in
        // the order C, M, Y, K.
        SetDlgItemInt(d, IDC_CUBE_OUT_C + i, (UINT)shown(g_cp.out[i]), FALSE);
    }
    for (int id : {IDC_CUBE_CHART, IDC_CUBE_SSTRIP, IDC_CUBE_HSTRIP, IDC_CUBE_LBAR, IDC_CUBE_LSTRIP, IDC_CUBE_KBAR,
             IDC_CUBE_KSTRIP, IDC_CUBE_SWATCH})
        InvalidateRect(GetDlgItem(d, id), NULL, FALSE);
}

void cubeScale()
{
    HWND d = g_pe.cube;
    CheckDlgButton(d, IDC_CUBE_MODE256, g_mode256 ? BST_CHECKED : BST_UNCHECKED);
    // Covers the arrows of both the current and the desired fields, which needs eight consecutive
    // ids from IDC_CUBE_SPIN_CUR on.
    for (int i = 0; i < 8; ++i)
        SendDlgItemMessageA(d, IDC_CUBE_SPIN_CUR + i, UDM_SETRANGE32, 0, g_mode256 ? 255 : 100);
    SetDlgItemTextW(d, IDC_CUBE_SCALE, g_mode256 ? L"ﾋﾟｸｾﾙ値" : L"網点 %");
    for (int i = 0; i < 4; ++i) SetDlgItemTextA(d, IDC_CUBE_UNIT_C + i, g_mode256 ? "" : "%");
}

void rangeTexts()
{
    HWND d = g_pe.cube;
    wchar_t t[64];
    if (g_cp.lSet) {
        _snwprintf(t, 63, L"L: %d %% ～ %d %%", g_cp.lTop * 100 / g_cp.Hl, g_cp.lBot * 100 / g_cp.Hl);
        // _snwprintf writes no terminator when the text fills the count, so the last element is
        // set by hand here and after the other calls.
        t[63] = 0;
        SetDlgItemTextW(d, IDC_CUBE_LTEXT, t);
    } else {
        SetDlgItemTextW(d, IDC_CUBE_LTEXT, L"指定なし");
    }
    if (g_cp.kSet) {
        _snwprintf(t, 63, L"K: %d %% ～ %d %%", g_cp.kLeft * 100 / g_cp.Wk, g_cp.kRight * 100 / g_cp.Wk);
        t[63] = 0;
        SetDlgItemTextW(d, IDC_CUBE_KTEXT, t);
    } else {
        SetDlgItemTextW(d, IDC_CUBE_KTEXT, L"指定なし");
    }
    // Both edges belong to the selection, hence the + 1. With Hc = 128 and a selection 32 rows to
    // either side, 65 * 100 / 128 shows 50.
    SetDlgItemInt(d, IDC_CUBE_SATRANGE, (UINT)((g_cp.selB - g_cp.selT + 1) * 100 / g_cp.Hc), FALSE);
    SetDlgItemInt(d, IDC_CUBE_HUERANGE, (UINT)((g_cp.selR - g_cp.selL + 1) * 360 / g_cp.Wc), FALSE);
}

// The current C, M, Y from the chart point and the lightness marker, K from the K marker.
void colourFromMarkers()
{
    int cmy[3];
    baseColour(g_cp.hx, g_cp.sy, cmy);
    for (int i = 0; i < 3; ++i) g_cp.cur[i] = lighten(cmy[i], g_cp.lMark);
    g_cp.cur[3] = g_cp.kMark * 255 / g_cp.Wk;
    // The profile lookup and the swatches expect ink amounts in 0..255, so rounding or a marker at
    // the end of its bar must not carry a value beyond that.
    for (int& v : g_cp.cur) v = v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Size inside the one-pixel border, at least 1 so that a tiny control cannot cause a division by
// zero.
void innerSize(HWND d, int id, int* w, int* h)
{
    RECT r;
    GetClientRect(GetDlgItem(d, id), &r);
    *w = r.right - 2 > 1 ? r.right - 2 : 1;
    *h = r.bottom - 2 > 1 ? r.bottom - 2 : 1;
}

// Needs g_pe.cube and the controls in place, since the scales of the page are measured here. The
// order matters: sizes, marker, colour, output, then texts. The fields themselves are filled by
// the cubeFields call that follows.
void cubeReset()
{
    HWND d = g_pe.cube;
    // Clears markers, ranges and any drag; hx and sy at 0 pick the top left of the chart.
    memset(&g_cp, 0, sizeof g_cp);
    int w, h;
    innerSize(d, IDC_CUBE_CHART, &g_cp.Wc, &g_cp.Hc);
    innerSize(d, IDC_CUBE_LBAR, &w, &g_cp.Hl);
    innerSize(d, IDC_CUBE_KBAR, &g_cp.Wk, &h);
    // The chart's first colour (red, fully saturated) at middle lightness, no K.
    g_cp.lMark = g_cp.Hl / 2;
    colourFromMarkers();
    cubeOutput();
    rangeTexts();
    SetDlgItemTextA(d, IDC_CUBE_RESULT, "");
}

// ---- painting of the colour page ------------------------------------------------------------------

void fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    HBRUSH br = CreateSolidBrush(c);
    RECT rc = {l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

// Inverts the pixels under the frame so that it shows on light and dark colours alike. The edges
// given are inclusive: Rectangle leaves out its right and bottom edge, hence the + 1. The null
// brush keeps the inside untouched.
void xorFrame(HDC dc, int l, int t, int r, int b)
{
    const int old = SetROP2(dc, R2_NOT);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, l, t, r + 1, b + 1);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SetROP2(dc, old);
}

// Simple screen preview: each ink and K are taken off white. The differences can go down to -255
// and are handed to jRGBcorrect as they are.
COLORREF screenOf(int C, int M, int Y, int K)
{
    int r = 255 - C - K, g = 255 - M - K, b = 255 - Y - K;
    return jRGBcorrect(&r, &g, &b);
}

// Draws any of the owner-painted controls, chosen by id, from g_cp alone. The whole area is first
// filled black, and the part left uncovered at the rim becomes the border.
void paintCube(int id, HDC dc, int W, int H)
{
    // W, H: client size; the inner area starts at (1, 1).
    const int w = W - 2, h = H - 2;
    fill(dc, 0, 0, W, H, RGB(0, 0, 0));
    switch (id) {
    case IDC_CUBE_CHART: {
        // 120 columns match the 120 hue steps of chartLevels. Cell edges are computed from the
        // column number, not by adding a width, so rounding does not pile up: with w = 250,
        // columns 10 and 11 run from 20 to 22 and from 22 to 25.
        for (int col = 0; col < 120; ++col)
            for (int row = 0; row < 64; ++row) {
                const int x0 = col * w / 120, x1 = (col + 1) * w / 120;
                const int y0 = h - (row + 1) * h / 64, y1 = h - row * h / 64;
                int lv[3];
                chartLevels(x0, y0, lv);
                fill(dc, 1 + x0, 1 + y0, 1 + x1, 1 + y1, RGB(lv[0], lv[1], lv[2]));
            }
        // The selection, wrapping round the chart's edges.
        for (int shift : {0, -g_cp.Wc, g_cp.Wc})
            if (g_cp.selR + shift >= 0 && g_cp.selL + shift < g_cp.Wc)
                xorFrame(dc, 1 + g_cp.selL + shift, 1 + g_cp.selT, 1 + g_cp.selR + shift, 1 + g_cp.selB);
        break;
    }
    case IDC_CUBE_LBAR: {
        // The bar shows the chosen chart colour at each lightness without K, so it has to be
        // repainted whenever the chart marker moves.
        int cmy[3];
        baseColour(g_cp.hx, g_cp.sy, cmy);
        for (int i = 0; i < 64; ++i) {
            const int y0 = i * h / 64, y1 = (i + 1) * h / 64, l = i * g_cp.Hl / 64;
            fill(dc, 1, 1 + y0, 1 + w, 1 + y1, screenOf(lighten(cmy[0], l), lighten(cmy[1], l), lighten(cmy[2], l), 0));
        }
        if (g_cp.lSet) xorFrame(dc, 1, 1 + g_cp.lTop, w, 1 + g_cp.lBot);
        break;
    }
    case IDC_CUBE_KBAR:
        for (int i = 0; i < 101; ++i) {
            // One step per percent of K, from 255 at 0 % down to 5 at 100 %.
            const int g = 255 - (int)(2.5 * i);
            fill(dc, 1 + i * w / 101, 1, 1 + (i + 1) * w / 101, 1 + h, RGB(g, g, g));
        }
        if (g_cp.kSet) xorFrame(dc, 1 + g_cp.kLeft, 1, 1 + g_cp.kRight, h);
        break;
    case IDC_CUBE_SWATCH:
        // Current colour on the left, desired colour on the right.
        fill(dc, 1, 1, 1 + w / 2, 1 + h, screenOf(g_cp.cur[0], g_cp.cur[1], g_cp.cur[2], g_cp.cur[3]));
        fill(dc, 1 + w / 2, 1, 1 + w, 1 + h, screenOf(g_cp.want[0], g_cp.want[1], g_cp.want[2], g_cp.want[3]));
        break;
    default: {
        // The pointer strips: a black mark at the current position.
        fill(dc, 1, 1, 1 + w, 1 + h, GetSysColor(COLOR_BTNFACE));
        // Each mark is five pixels thick, two to either side of the position.
        if (id == IDC_CUBE_SSTRIP) fill(dc, 1, 1 + g_cp.sy - 2, 1 + w, 1 + g_cp.sy + 3, RGB(0, 0, 0));
        if (id == IDC_CUBE_LSTRIP) fill(dc, 1, 1 + g_cp.lMark - 2, 1 + w, 1 + g_cp.lMark + 3, RGB(0, 0, 0));
        if (id == IDC_CUBE_HSTRIP) fill(dc, 1 + g_cp.hx - 2, 1, 1 + g_cp.hx + 3, 1 + h, RGB(0, 0, 0));
        if (id == IDC_CUBE_KSTRIP) fill(dc, 1 + g_cp.kMark - 2, 1, 1 + g_cp.kMark + 3, 1 + h, RGB(0, 0, 0));
        break;
    }
    }
}

// Replaces the window procedure of the painted controls. The former procedure is kept as a window
// property and receives whatever is not handled here.
LRESULT CALLBACK cubePaintedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC old = (WNDPROC)GetPropA(w, "HwCubeOldProc");
    // Painting covers the whole client area, so erasing first would only cause flicker.
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT && g_pe.prof) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        // Draws into a memory bitmap and copies it in one go, since the chart alone consists of
        // 7680 separate fills.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, r.right, r.bottom);
        HGDIOBJ ob = SelectObject(mem, bmp);
        paintCube(GetDlgCtrlID(w), mem, r.right, r.bottom);
        BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(mem, ob);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(w, &ps);
        return 0;
    }
    // Last message of the window: the property must be removed and the procedure restored. The
    // value read into old at the top is still good for the forwarding call below.
    if (msg == WM_NCDESTROY) {
        RemovePropA(w, "HwCubeOldProc");
        SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)old);
    }
    return old ? CallWindowProcW(old, w, msg, wp, lp) : DefWindowProcW(w, msg, wp, lp);
}

// ---- picking and dragging on the colour page --------------------------------------------------------

// The control of the page under a point (page client coordinates) and the point inside it.
int controlAt(HWND d, int x, int y, int* px, int* py)
{
    // Includes the pointer strips but not the swatch, which does not react to the mouse.
    const int order[7] = {IDC_CUBE_CHART, IDC_CUBE_SSTRIP, IDC_CUBE_HSTRIP, IDC_CUBE_LBAR, IDC_CUBE_LSTRIP,
        IDC_CUBE_KBAR, IDC_CUBE_KSTRIP};
    for (int id : order) {
        HWND c = GetDlgItem(d, id);
        RECT r;
        GetWindowRect(c, &r);
        // A RECT is passed as two points to turn screen coordinates into page coordinates.
        MapWindowPoints(NULL, d, (POINT*)&r, 2);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            *px = x - r.left - 1;
            *py = y - r.top - 1;
            return id;
        }
    }
    // px and py are not set in this case, so callers must check for 0 first. After a hit they may
    // be -1 or just past the inner area, because the border counts as part of the control.
    return 0;
}

inline int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Starts a pick or a drag. A press in the chart, lightness bar or K bar collapses the range to
// that point and begins a drag; a press in a strip moves just the marker. Afterwards colour,
// output, texts and fields are refreshed in that order, each using the result of the one before.
void cubeDown(int x, int y)
{
    int px, py;
    const int id = controlAt(g_pe.cube, x, y, &px, &py);
    if (!id) return;
    switch (id) {
    case IDC_CUBE_CHART:
        g_cp.hx = clampi(px, 0, g_cp.Wc - 1);
        g_cp.sy = clampi(py, 0, g_cp.Hc - 1);
        g_cp.selL = g_cp.selR = g_cp.hx;
        g_cp.selT = g_cp.selB = g_cp.sy;
        g_cp.drag = 1;
        break;
    case IDC_CUBE_SSTRIP: {
        // The selection moves by the same amount as the marker, so it keeps its size and stays
        // centred on it.
        const int ny = clampi(py, 0, g_cp.Hc - 1), d = ny - g_cp.sy;
        g_cp.sy = ny, g_cp.selT += d, g_cp.selB += d;
        break;
    }
    case IDC_CUBE_HSTRIP: {
        const int nx = clampi(px, 0, g_cp.Wc - 1), d = nx - g_cp.hx;
        g_cp.hx = nx, g_cp.selL += d, g_cp.selR += d;
        break;
    }
    case IDC_CUBE_LBAR:
        g_cp.lMark = g_cp.lTop = g_cp.lBot = g_cp.dragStart = clampi(py, 0, g_cp.Hl - 1);
        g_cp.lSet = 1;
        g_cp.drag = 2;
        break;
    case IDC_CUBE_LSTRIP:
        g_cp.lMark = clampi(py, 0, g_cp.Hl - 1);
        // Once a range is chosen, the marker cannot be moved out of it.
        if (g_cp.lSet) g_cp.lMark = clampi(g_cp.lMark, g_cp.lTop, g_cp.lBot);
        break;
    case IDC_CUBE_KBAR:
        g_cp.kMark = g_cp.kLeft = g_cp.kRight = g_cp.dragStart = clampi(px, 0, g_cp.Wk - 1);
        g_cp.kSet = 1;
        g_cp.drag = 3;
        break;
    case IDC_CUBE_KSTRIP:
        // Wk itself is allowed so that full K can be reached: with Wk = 200, position 199 gives
        // 253 and 200 gives 255.
        g_cp.kMark = clampi(px, 0, g_cp.Wk);
        if (g_cp.kSet) g_cp.kMark = clampi(g_cp.kMark, g_cp.kLeft, g_cp.kRight);
        break;
    }
    // With the capture, moves and the release still arrive when the pointer leaves the page.
    if (g_cp.drag) SetCapture(g_pe.cube);
    colourFromMarkers();
    cubeOutput();
    rangeTexts();
    cubeFields();
}

// Follows the control in which the drag began, whatever lies under the pointer now. Only ranges
// and markers change here; the current colour and its output wait for cubeUp.
void cubeMove(int x, int y)
{
    if (!g_cp.drag) return;
    HWND c = GetDlgItem(g_pe.cube,
        g_cp.drag == 1 ? IDC_CUBE_CHART : (g_cp.drag == 2 ? IDC_CUBE_LBAR : IDC_CUBE_KBAR));
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(NULL, g_pe.cube, (POINT*)&r, 2);
    const int px = x - r.left - 1, py = y - r.top - 1;
    if (g_cp.drag == 1) {
        int half = abs(g_cp.hx - px);
        // Half the chart to either side already covers the whole hue circle; a wider selection
        // would count hues twice.
        if (half > g_cp.Wc / 2) half = g_cp.Wc / 2;
        // The pointer sets one edge and the other mirrors it about the marker: hx = 30 and px = 50
        // give 10 to 50, while hx = 5 and px = 25 give -15 to 25, which wraps.
        g_cp.selL = g_cp.hx - half, g_cp.selR = g_cp.hx + half;
        const int top = clampi(py, 0, g_cp.Hc - 1);
        const int hv = abs(g_cp.sy - top);
        g_cp.selT = g_cp.sy - hv, g_cp.selB = g_cp.sy + hv;
    } else if (g_cp.drag == 2) {
        const int at = clampi(py, 0, g_cp.Hl - 1);
        g_cp.lTop = at < g_cp.dragStart ? at : g_cp.dragStart;
        g_cp.lBot = at < g_cp.dragStart ? g_cp.dragStart : at;
        // The marker moves to the middle of the range, so the colour to be corrected sits at its
        // centre.
        g_cp.lMark = (g_cp.lTop + g_cp.lBot) / 2;
    } else {
        const int at = clampi(px, 0, g_cp.Wk);
        g_cp.kLeft = at < g_cp.dragStart ? at : g_cp.dragStart;
        g_cp.kRight = at < g_cp.dragStart ? g_cp.dragStart : at;
        g_cp.kMark = (g_cp.kLeft + g_cp.kRight) / 2;
    }
    rangeTexts();
    cubeFields();
}

void cubeUp()
{
    if (!g_cp.drag) return;
    // Cleared before the capture is released, so a move arriving afterwards is ignored.
    g_cp.drag = 0;
    ReleaseCapture();
    colourFromMarkers();
    cubeOutput();
    cubeFields();
}

// Takes a typed input amount and moves the markers to match. The ink amounts are not read back
// from the markers, so a typed number stays exact and is not rounded to a pixel position. Text
// that is no number counts as 0.
void currentTyped(int channel)
{
    const int ids[4] = {IDC_CUBE_CUR_C, IDC_CUBE_CUR_M, IDC_CUBE_CUR_Y, IDC_CUBE_CUR_K};
    char text[5] = "";  // at most 4 characters
    GetDlgItemTextA(g_pe.cube, ids[channel], text, sizeof text);
    g_cp.cur[channel] = value100to255Mode(g_mode256, atoi(text));
    if (channel == 3) {
        // The K range is shifted along with its marker and keeps its width.
        const int nk = g_cp.cur[3] * g_cp.Wk / 255, d = nk - g_cp.kMark;
        g_cp.kMark = nk, g_cp.kLeft += d, g_cp.kRight += d;
    } else {
        // Starting from the present positions matters: for a grey or white, placeColour leaves hue
        // or saturation alone, and the marker then stays where it was.
        int hue = g_cp.hx, sat = g_cp.sy, light = 0;
        placeColour(g_cp.cur[0], g_cp.cur[1], g_cp.cur[2], &hue, &sat, &light);
        const int dx = hue - g_cp.hx, dy = sat - g_cp.sy, dl = light - g_cp.lMark;
        g_cp.hx = hue, g_cp.sy = sat, g_cp.lMark = light;
        g_cp.selL += dx, g_cp.selR += dx, g_cp.selT += dy, g_cp.selB += dy;
        g_cp.lTop += dl, g_cp.lBot += dl;
    }
    cubeOutput();
    rangeTexts();
    cubeFields();
}

// Changes only the desired colour. cubeOutput must not be called here, as it would overwrite the
// wish with the present output.
void desiredTyped(int channel)
{
    const int ids[4] = {IDC_CUBE_WANT_C, IDC_CUBE_WANT_M, IDC_CUBE_WANT_Y, IDC_CUBE_WANT_K};
    char text[5] = "";
    GetDlgItemTextA(g_pe.cube, ids[channel], text, sizeof text);
    g_cp.want[channel] = value100to255Mode(g_mode256, atoi(text));
    SetDlgItemInt(g_pe.cube, ids[channel], (UINT)shown(g_cp.want[channel]), FALSE);
    InvalidateRect(GetDlgItem(g_pe.cube, IDC_CUBE_SWATCH), NULL, FALSE);
}

void rangeTyped(int id)
{
    BOOL ok = FALSE;
    // Text that is no number yields 0, which shrinks the selection to the marker.
    int v = (int)GetDlgItemInt(g_pe.cube, id, &ok, TRUE);
    if (id == IDC_CUBE_SATRANGE) {
        v = clampi(v, 0, 100);
        // 200 because half the percentage goes to either side; the hue below uses 720 for the same
        // reason. With Wc = 240, 90 degrees gives 30 columns to the left and 30 to the right of
        // hx.
        g_cp.selT = g_cp.sy - v * g_cp.Hc / 200, g_cp.selB = g_cp.sy + v * g_cp.Hc / 200;
    } else {
        v = clampi(v, 0, 360);
        g_cp.selL = g_cp.hx - v * g_cp.Wc / 720, g_cp.selR = g_cp.hx + v * g_cp.Wc / 720;
    }
    SetDlgItemInt(g_pe.cube, id, (UINT)v, FALSE);
    InvalidateRect(GetDlgItem(g_pe.cube, IDC_CUBE_CHART), NULL, FALSE);
}

// Spreads the difference between the desired and the current output over the grid nodes
// inside the ranges; the number of nodes changed.
int cubeChange()
{
    CmykProfile* p = g_pe.prof;
    const int d[4] = {g_cp.want[0] - g_cp.out[0], g_cp.want[1] - g_cp.out[1], g_cp.want[2] - g_cp.out[2],
        g_cp.want[3] - g_cp.out[3]};
    // The lower end is rounded up to a grid node and the upper end down, so no node outside the K
    // range is touched. K from 20 to 50 gives nodes 3 to 6.
    int first = (clampi(g_cp.kLeft * 255 / g_cp.Wk, 0, 255) + 7) / 8;
    int lastV = clampi(g_cp.kRight * 255 / g_cp.Wk, 0, 255);
    // 255 / 8 would be 31 and miss the last node, so full K is handled on its own.
    int last = lastV == 255 ? 32 : lastV / 8;
    // The range can fall between two nodes; then nothing is changed.
    if (first > last) return 0;
    // Without a chosen lightness range, only nodes at exactly the marker's lightness qualify.
    const int lTop = g_cp.lSet ? g_cp.lTop : g_cp.lMark, lBot = g_cp.lSet ? g_cp.lBot : g_cp.lMark;
    const double sBottom = g_cp.selB;
    // Proportion of the selection, half height over half width. In IEEE doubles a zero width gives
    // infinity or NaN instead of a trap, and a comparison with NaN is false, so such a case takes
    // the saturation branch below.
    const double slope = fabs(sBottom - g_cp.sy) / fabs((double)g_cp.selR - g_cp.hx);
    // Kept outside the loops because nodes without a hue or saturation reuse the last values. The
    // result for them therefore depends on the loop order, with c running fastest.
    int hue = g_cp.hx, sat = g_cp.sy, count = 0;
    for (int k = first; k <= last; ++k)
        for (int y = 0; y < 33; ++y)
            for (int m = 0; m < 33; ++m)
                for (int c = 0; c < 33; ++c) {
                    const int C = hwCmykNodeInput(c), M = hwCmykNodeInput(m), Y = hwCmykNodeInput(y),
                              K = hwCmykNodeInput(k);
                    int light = 0;
                    // A node without a hue or saturation keeps the positions of the one before.
                    placeColour(C, M, Y, &hue, &sat, &light);
                    int hn = hue;
                    int inHue = hn >= g_cp.selL && hn <= g_cp.selR;
                    // Hue wraps round: with Wc = 240 and a selection from -20 to 20, a node at 230
                    // is accepted and becomes -10, so its distance to the marker is taken the
                    // short way. The next test does the same across the right edge.
                    if (!inHue && g_cp.selL < 0 && hn >= g_cp.selL + g_cp.Wc && hn <= g_cp.selR + g_cp.Wc)
                        inHue = 1, hn -= g_cp.Wc;
                    if (!inHue && g_cp.selR > g_cp.Wc && hn >= g_cp.selL - g_cp.Wc && hn <= g_cp.selR - g_cp.Wc)
                        inHue = 1, hn += g_cp.Wc;
                    if (!inHue || sat < g_cp.selT || sat > g_cp.selB || light < lTop || light > lBot) continue;
                    const int kn = K * g_cp.Wk / 255;
                    // The marker need not be in the middle of the range, so the reach is measured
                    // to the end on the node's own side.
                    const double eL = light > g_cp.lMark ? lBot : lTop;
                    const double eK = kn > g_cp.kMark ? g_cp.kRight : g_cp.kLeft;
                    double node = (double)(light - g_cp.lMark) * (light - g_cp.lMark) +
                        (double)(kn - g_cp.kMark) * (kn - g_cp.kMark);
                    double reach = (eL - g_cp.lMark) * (eL - g_cp.lMark) + (eK - g_cp.kMark) * (eK - g_cp.kMark);
                    const double nodeSlope = fabs((double)sat - g_cp.sy) / fabs((double)hn - g_cp.hx);
                    // Tells which side of the selection a line from the marker through the node
                    // would cross. A flatter line leaves at the left or right, so hue distance
                    // counts; otherwise it leaves at the top or bottom and saturation counts.
                    if (slope > nodeSlope) {
                        node += (double)(hn - g_cp.hx) * (hn - g_cp.hx);
                        reach += (double)(g_cp.selR - g_cp.hx) * (g_cp.selR - g_cp.hx);
                    } else {
                        node += (double)(sat - g_cp.sy) * (sat - g_cp.sy);
                        reach += (sBottom - g_cp.sy) * (sBottom - g_cp.sy);
                    }
                    const int dist = (int)sqrt(node), D = (int)sqrt(reach);
                    // A selection without any extent has no falloff to compute, and the division
                    // below would be by zero.
                    if (D <= 0) continue;
                    const uint32_t cell = p->grid[c][m][y][k];
                    // A grid cell holds one output byte per ink, C in the highest byte, then M, Y
                    // and K in the lowest.
                    int v[4] = {(int)(cell >> 24), (int)((cell >> 16) & 0xFF), (int)((cell >> 8) & 0xFF), (int)(cell & 0xFF)};
                    // Linear falloff: with d = 40, D = 20 and dist = 5 the node gains 40 - 10 =
                    // 30. The sum can leave 0..255 before jCMYKcorrect packs it into the cell.
                    for (int i = 0; i < 4; ++i) v[i] = v[i] + d[i] - dist * d[i] / D;
                    p->grid[c][m][y][k] = jCMYKcorrect(&v[0], &v[1], &v[2], &v[3]);
                    // Counts nodes inside the ranges, including those whose share rounds to 0.
                    ++count;
                }
    return count;
}


// Makes each node return its own input, discarding all colour corrections. That is 33 to the power
// of 4, or 1185921 cells; the tone curves are not touched here.
void cubeIdentity()
{
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int k = 0; k < 33; ++k) {
                    int v[4] = {hwCmykNodeInput(c), hwCmykNodeInput(m), hwCmykNodeInput(y), hwCmykNodeInput(k)};
                    g_pe.prof->grid[c][m][y][k] = jCMYKcorrect(&v[0], &v[1], &v[2], &v[3]);
                }
}

INT_PTR CALLBACK ProfileCubeDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Set before anything else, because the helpers called below find their controls through
        // it.
        g_pe.cube = d;
        for (int id : {IDC_CUBE_CHART, IDC_CUBE_SSTRIP, IDC_CUBE_HSTRIP, IDC_CUBE_LBAR, IDC_CUBE_LSTRIP, IDC_CUBE_KBAR,
                 IDC_CUBE_KSTRIP, IDC_CUBE_SWATCH}) {
            HWND c = GetDlgItem(d, id);
            // The property must exist before the procedure is replaced, since cubePaintedProc
            // looks it up on every message.
            SetPropA(c, "HwCubeOldProc", (HANDLE)GetWindowLongPtrW(c, GWLP_WNDPROC));
            SetWindowLongPtrW(c, GWLP_WNDPROC, (LONG_PTR)cubePaintedProc);
        }
        for (int i = 0; i < 4; ++i) {
            const int cur[4] = {IDC_CUBE_CUR_C, IDC_CUBE_CUR_M, IDC_CUBE_CUR_Y, IDC_CUBE_CUR_K};
            const int want[4] = {IDC_CUBE_WANT_C, IDC_CUBE_WANT_M, IDC_CUBE_WANT_Y, IDC_CUBE_WANT_K};
            // Matches the five-byte buffers used to read these fields.
            SendDlgItemMessageA(d, cur[i], EM_LIMITTEXT, 4, 0);
            SendDlgItemMessageA(d, want[i], EM_LIMITTEXT, 4, 0);
        }
        cubeScale();
        cubeReset();
        cubeFields();
        return TRUE;
    case WM_LBUTTONDOWN:
        cubeDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return TRUE;
    case WM_MOUSEMOVE:
        cubeMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return TRUE;
    case WM_LBUTTONUP:
        cubeUp();
        return TRUE;
    case WM_VSCROLL: {
        // An up-down arrow has changed its edit's number: taken as typed.
        const int id = GetDlgCtrlID((HWND)lp);
        // The end of a scroll brings no new number, so it is not taken as another entry.
        if (LOWORD(wp) == SB_ENDSCROLL) return TRUE;
        if (id >= IDC_CUBE_SPIN_CUR && id < IDC_CUBE_SPIN_CUR + 4) currentTyped(id - IDC_CUBE_SPIN_CUR);
        if (id >= IDC_CUBE_SPIN_WANT && id < IDC_CUBE_SPIN_WANT + 4) desiredTyped(id - IDC_CUBE_SPIN_WANT);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS) {
            const int cur[4] = {IDC_CUBE_CUR_C, IDC_CUBE_CUR_M, IDC_CUBE_CUR_Y, IDC_CUBE_CUR_K};
            const int want[4] = {IDC_CUBE_WANT_C, IDC_CUBE_WANT_M, IDC_CUBE_WANT_Y, IDC_CUBE_WANT_K};
            for (int i = 0; i < 4; ++i) {
                if (id == cur[i]) currentTyped(i);
                if (id == want[i]) desiredTyped(i);
            }
            if (id == IDC_CUBE_SATRANGE || id == IDC_CUBE_HUERANGE) rangeTyped(id);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        if (id == IDC_CUBE_MODE256) {
            // Switching the unit only shows the same stored amounts anew; neither colour nor
            // profile changes.
            g_mode256 = IsDlgButtonChecked(d, IDC_CUBE_MODE256) == BST_CHECKED;
            cubeScale();
            cubeFields();
            return TRUE;
        }
        if (id == IDC_CUBE_CHANGE) {
            const int n = cubeChange();
            // Looks up the corrected output and sets the desired colour equal to it, so pressing
            // the button again without a new wish adds nothing further.
            cubeOutput();
            cubeFields();
            wchar_t t[64];
            _snwprintf(t, 63, L"%d 格子点 変更しました。", n);
            t[63] = 0;
            SetDlgItemTextW(d, IDC_CUBE_RESULT, t);
            return TRUE;
        }
        if (id == IDC_CUBE_INIT) {
            cubeIdentity();
            cubeOutput();
            cubeFields();
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // Lets endFrame see that the page is gone and makes cubeFields do nothing.
        g_pe.cube = NULL;
        return FALSE;
    }
    return FALSE;
}

// ---- tone page ------------------------------------------------------------------------------------

void toneMask(HWND d, int id)
{
    switch (id) {
    case IDC_CURVE_ALL: g_toneEd.mask = 15; break;
    case IDC_CURVE_C: g_toneEd.mask = 1; break;
    case IDC_CURVE_M: g_toneEd.mask = 2; break;
    case IDC_CURVE_Y: g_toneEd.mask = 4; break;
    case IDC_CURVE_K: g_toneEd.mask = 8; break;
    }
    (void)d;
    cePaint(&g_toneEd);
}

INT_PTR CALLBACK ProfileToneDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        g_pe.tone = d;
        // Drops whatever the last opening left behind; profile and curve set must then be filled
        // in again before ceInit.
        memset(&g_toneEd, 0, sizeof g_toneEd);
        g_toneEd.prof = g_pe.prof;
        g_toneEd.set = g_toneSet;
        g_toneEd.background = RGB(250, 250, 250);
        ceInit(&g_toneEd, d, CE_PROFILE, 65, 4, kProfileChannels);
        g_toneEd.mask = 15;
        CheckRadioButton(d, IDC_PROF_INPUTSET, IDC_PROF_OUTPUTSET, g_toneSet ? IDC_PROF_OUTPUTSET : IDC_PROF_INPUTSET);
        CheckRadioButton(d, IDC_CURVE_ALL, IDC_CURVE_K, IDC_CURVE_ALL);
        cePaint(&g_toneEd);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        return ceMouse(&g_toneEd, msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) ? TRUE : FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS) {
            for (int c = 0; c < 4; ++c)
                if (id == kProfileChannels[c].editId) ceValueTyped(&g_toneEd, c);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_PROF_INPUTSET:
        case IDC_PROF_OUTPUTSET:
            // Stored in g_toneSet as well, so the next opening starts with the same set of curves.
            g_toneSet = g_toneEd.set = id == IDC_PROF_OUTPUTSET;
            cePaint(&g_toneEd);
            return TRUE;
        case IDC_CURVE_ALL:
        case IDC_CURVE_C:
        case IDC_CURVE_M:
        case IDC_CURVE_Y:
        case IDC_CURVE_K:
            toneMask(d, id);
            return TRUE;
        // Also reached through New in the frame, which sends this command to the page.
        case IDC_CURVE_INIT:
            ceIdentity(&g_toneEd);
            cePaint(&g_toneEd);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        g_pe.tone = NULL;
        return FALSE;
    }
    return FALSE;
}

// ---- frame ------------------------------------------------------------------------------------------

void frameFields(HWND d)
{
    hwSetCaption(d, kProfileCaption, g_pe.prof->szPath);
    SetDlgItemTextA(d, IDC_PROF_NAME, g_pe.prof->szName);
    // The comment keeps LF line breaks; the edit shows them as CR LF.
    std::string shownText;
    for (const char* p = g_pe.prof->szComment; *p; ++p) {
        // Adds a CR only where none stands before the LF, so "a\r\nb" is not doubled. The first
        // test keeps p[-1] from reading ahead of the buffer.
        if (*p == '\n' && (p == g_pe.prof->szComment || p[-1] != '\r')) shownText += '\r';
        shownText += *p;
    }
    SetDlgItemTextA(d, IDC_PROF_COMMENT, shownText.c_str());
}

// Reverse of frameFields: the CRs the edit needs are dropped before the comment goes back into the
// profile.
void readComment(HWND d)
{
    char text[1000] = "";
    GetDlgItemTextA(d, IDC_PROF_COMMENT, text, sizeof text);
    std::string s;
    for (const char* p = text; *p; ++p)
        if (*p != '\r') s += *p;
    jStrCopyBounded(g_pe.prof->szComment, sizeof g_pe.prof->szComment, s.c_str());
}

void readName(HWND d)
{
    char text[64] = "";
    GetDlgItemTextA(d, IDC_PROF_NAME, text, sizeof text);
    jStrCorrect(text);
    jStrCopyBounded(g_pe.prof->szName, sizeof g_pe.prof->szName, text);
}

// Writes the profile; a failure is shown, and path and caption stay as they were.
int writeProfile(HWND d, const char* path)
{
    char before[sizeof g_pe.prof->szPath];
    // The path is put back if saving fails, so a later Save still goes to the earlier file.
    memcpy(before, g_pe.prof->szPath, sizeof before);
    if (jPFCmykSaveProfile(g_pe.prof, path)) {
        hwSetCaption(d, kProfileCaption, g_pe.prof->szPath);
        return 1;
    }
    memcpy(g_pe.prof->szPath, before, sizeof before);
    wchar_t text[400];
    _snwprintf(text, 399, L"ﾌﾟﾛﾌｧｲﾙを保存できませんでした。\n[%ls]", hwWide(path).c_str());
    text[399] = 0;
    hwMessage(d, text, L"ﾌﾟﾛﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// Returns 1 only after the file has been written, 0 when the dialog is cancelled or a step fails.
// Name and comment are not read here; the caller has to do that first.
int saveAsProfile(HWND d)
{
    char path[MAX_PATH] = "";
    // The trailing backslash makes the dialog start in the folder without suggesting a file name.
    if (g_pe.folder[0]) snprintf(path, sizeof path, "%s\\", g_pe.folder);
    if (hwFileDialog(d, 1, path, L"ICCﾌﾟﾛﾌｧｲﾙ (*.ICC)|*.icc|", "ICC profile (*.ICC)|*.icc|") == -1) return 0;
    if (!hwEnsureExtension(path, sizeof path, ".icc")) return 0;
    if (!writeProfile(d, path)) return 0;
    g_pe.hasFile = 1;
    jFilesSplitPath(path, g_pe.folder, NULL);
    return 1;
}

int saveProfile(HWND d)
{
    // Both fields are read again here because Enter can trigger the default button without the
    // edit losing focus first.
    readName(d);
    readComment(d);
    if (!g_pe.hasFile) return saveAsProfile(d);
    // A copy, so adding the extension does not alter the profile's own path before the write has
    // succeeded.
    char path[MAX_PATH];
    jStrCopyBounded(path, sizeof path, g_pe.prof->szPath);
    if (!hwEnsureExtension(path, sizeof path, ".icc")) return 0;
    return writeProfile(d, path);
}

// Common way out for OK, Cancel and a failed start. The pages go first, while the profile still
// exists, and the position is remembered for the next opening.
void endFrame(HWND d, int result)
{
    if (g_pe.tone) DestroyWindow(g_pe.tone);
    if (g_pe.cube) DestroyWindow(g_pe.cube);
    if (GetWindowRect(d, &g_peRect)) g_peRectSet = 1;
    EndDialog(d, result);
}

void showPage(HWND d)
{
    const int sel = TabCtrl_GetCurSel(GetDlgItem(d, IDC_PROF_TAB));
    ShowWindow(g_pe.tone, sel == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(g_pe.cube, sel == 1 ? SW_SHOW : SW_HIDE);
}

INT_PTR CALLBACK ProfileEditDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_pe.frame = d;
        // Finds out whether the path names a file and fills in the folder that Save As starts
        // from.
        g_pe.hasFile = hwEditorFolder(g_pe.prof->szPath, g_pe.folder);
        HWND tab = GetDlgItem(d, IDC_PROF_TAB);
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = (LPWSTR)L"ﾄｰﾝｶｰﾌﾞ";
        SendMessageW(tab, TCM_INSERTITEMW, 0, (LPARAM)&item);
        item.pszText = (LPWSTR)L"ｶﾗｰｺﾚｸｼｮﾝ";
        SendMessageW(tab, TCM_INSERTITEMW, 1, (LPARAM)&item);
        if (g_peRectSet)
            SetWindowPos(d, NULL, g_peRect.left, g_peRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        else if (GetWindowRect(d, &g_peRect))
            g_peRectSet = 1;
        RECT tr;
        GetWindowRect(tab, &tr);
        MapWindowPoints(NULL, d, (POINT*)&tr, 2);
        // The pages run their own WM_INITDIALOG inside these calls, so g_pe.prof must already be
        // set and loaded.
        g_pe.tone = CreateDialogParamW(g_hwInstance, L"PROFILETONEDLG", d, ProfileToneDlgProc, (LPARAM)g_pe.prof);
        g_pe.cube = CreateDialogParamW(g_hwInstance, L"PROFILECUBEDLG", d, ProfileCubeDlgProc, (LPARAM)g_pe.prof);
        for (HWND page : {g_pe.tone, g_pe.cube})
            if (page)
                SetWindowPos(page, HWND_TOP, tr.left + 5, tr.top + 25, (tr.right - tr.left) - 10, (tr.bottom - tr.top) - 30,
                    SWP_HIDEWINDOW);
        // If just one page was created, endFrame destroys it and the dialog ends with 0.
        if (!g_pe.tone || !g_pe.cube) {
            endFrame(d, 0);
            return TRUE;
        }
        TabCtrl_SetCurSel(tab, 0);
        showPage(d);
        // 63 characters and the terminator fill the buffer in readName. The limits apply to
        // typing, not to text set by frameFields.
        SendDlgItemMessageA(d, IDC_PROF_NAME, EM_LIMITTEXT, 63, 0);
        SendDlgItemMessageA(d, IDC_PROF_COMMENT, EM_LIMITTEXT, 499, 0);
        frameFields(d);
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lp;
        // The notification comes after the selection has changed, so showPage already reads the
        // new tab.
        if (n->idFrom == IDC_PROF_TAB && n->code == TCN_SELCHANGE) showPage(d);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS) {
            if (id == IDC_PROF_NAME) readName(d);
            if (id == IDC_PROF_COMMENT) readComment(d);
            return TRUE;
        }
        switch (id) {
        case IDC_FILE_SAVE:
            saveProfile(d);
            return TRUE;
        case IDC_FILE_SAVEAS:
            readName(d);
            readComment(d);
            saveAsProfile(d);
            return TRUE;
        case IDC_FILE_NEW:
            if (hwMessage(d, L"初期化します。いいですか？", L"ﾌﾟﾛﾌｧｲﾙ", MB_YESNO | MB_ICONQUESTION) != IDYES) return TRUE;
            jPFCmykInitProfile(g_pe.prof);
            g_pe.hasFile = 0;
            // SendMessage returns only when the page has finished, so curves and grid are both
            // reset before the fields are filled again.
            SendMessageA(g_pe.tone, WM_COMMAND, MAKEWPARAM(IDC_CURVE_INIT, BN_CLICKED), 0);
            SendMessageA(g_pe.cube, WM_COMMAND, MAKEWPARAM(IDC_CUBE_INIT, BN_CLICKED), 0);
            frameFields(d);
            return TRUE;
        case IDOK:
            // Nothing is lost: a failed or cancelled save keeps the editor open.
            if (saveProfile(d)) endFrame(d, 1);
            return TRUE;
        case IDCANCEL:
            // Closes without asking. Files written earlier in the session remain, as only the
            // changes in memory are dropped.
            endFrame(d, 0);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

}  // namespace

// Runs the editor modally on its own profile object. path is both input and output and must have
// room for MAX_PATH bytes, as the profile's final path is copied back even after Cancel. Returns 1
// only when the editor was closed by OK with a successful save.
KVAPI int jPFCmykProfileDlg(HWND parent, char* path)
{
    if (!path) return 0;
    CmykProfile* p = jPFCmykCreateProfile();
    if (!p) return 0;
    char name[MAX_PATH] = "";
    if (path[0]) jFilesSplitPath(path, NULL, name);
    // An empty path or a bare folder loads nothing and starts with the newly created profile; only
    // a named file that cannot be loaded ends the call.
    if (path[0] && name[0] && !jPFCmykLoadProfile(p, path)) {
        hwMessage(parent, L"ﾌﾟﾛﾌｧｲﾙが見つかりません。", L"ﾌﾟﾛﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
        jPFCalibReleaseCurve(p);
        return 0;
    }
    jStrCopyBounded(p->szPath, sizeof p->szPath, path);
    // The tab and up-down classes must be registered before the dialogs that use them are created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    // Clears handles and folder of the last opening. Window position, curve set and number mode
    // live outside g_pe and survive.
    memset(&g_pe, 0, sizeof g_pe);
    g_pe.prof = p;
    const INT_PTR r = DialogBoxParamW(g_hwInstance, L"PROFILEDLG", parent, ProfileEditDlgProc, (LPARAM)p);
    jStrCopyBounded(path, MAX_PATH, p->szPath);
    // Cleared before the release, so the painting procedure cannot reach a freed profile.
    g_pe.prof = NULL;
    jPFCalibReleaseCurve(p);
    return r == 1 ? 1 : 0;
}
