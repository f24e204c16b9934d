// The curve graph of the tone editors. The graph and the two ramps are static controls
// painted by the editor (each paints itself whenever Windows asks it to, off screen first,
// so a drag repaints in one blit); the dialog receives their mouse messages.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "hwcurvedlg.h"
#include "hwres.h"

namespace {

// Draws the curve graph and its two grey ramps, and turns mouse and typed input into changes to a
// correction profile or a tone curve, whichever the editor's kind names. ceInit ties the editor to
// the dialog and takes over the painting of the three controls. An edit sets or clears control
// points, then ceRecompute refills what lies between them, and the graph and number fields are
// refreshed. A drag begins by copying the curves, so it can scale from the starting values and be
// taken back with the right button.
const char kEditorProp[] = "HwCurveEditor";
// Its presence on a control also marks that control as already taken over.
const char kOldProcProp[] = "HwCurveOldProc";
// Time the last drag step took, painting included; one value shared by all editors.
double g_lastDragMs = 0;

// Gives the outer size, border included. The plot is 23 pixels smaller each way, so a control of
// 24 or less is refused before anything divides by the plot's height.
int graphSize(HWND graph, int* W, int* H)
{
    RECT r;
    if (!GetWindowRect(graph, &r)) return 0;
    *W = r.right - r.left;
    *H = r.bottom - r.top;
    return *W > 24 && *H > 24;
}

// The first sample sits at 10 and the last at W - 13. With W = 279 and 65 samples, sample 32 is at
// 10 + 32 x 256 / 64 = 138.
int sampleX(const CurveEditor* ce, int j, int W)
{
    return 10 + j * (W - 23) / (ce->nSamples - 1);
}

// Window y grows downwards, so 255 is at 10 and 0 at H - 13. With H = 278, a value of 100 is at
// 265 - 100 = 165.
int valueY(int v, int H)
{
    return 10 + (H - 23) - v * (H - 23) / 255;
}

void curveTable(const CurveEditor* ce, int c, int out[256])
{
    if (ce->kind == CE_PROFILE) {
        uint8_t t[256];
        hwCmykCurveTable(ce->prof, ce->set * 4 + c, t);
        for (int x = 0; x < 256; ++x) out[x] = t[x];
    } else {
        // Each channel of a tone curve has 512 items: 256 control flags, then 256 values.
        const short* v = ce->tc->pItems + c * 512 + 256;
        for (int x = 0; x < 256; ++x) out[x] = v[x] < 0 ? 0 : (v[x] > 255 ? 255 : v[x]);
    }
}

int isControl(const CurveEditor* ce, int c, int j)
{
    if (ce->kind == CE_PROFILE) return ce->prof->ctrl[ce->set * 4 + c][j] != 0;
    return ce->tc->pItems[c * 512 + ceInput(ce, j)] != 0;
}

// Makes the sample a control point as well as giving it a value. The samples around it are stale
// until ceRecompute runs.
void setPoint(CurveEditor* ce, int c, int j, int v)
{
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    if (ce->kind == CE_PROFILE) {
        ce->prof->curve[ce->set * 4 + c][j] = (uint8_t)v;
        ce->prof->ctrl[ce->set * 4 + c][j] = 1;
    } else {
        const int x = ceInput(ce, j);
        ce->tc->pItems[c * 512 + x] = 1;
        ce->tc->pItems[c * 512 + 256 + x] = (short)v;
    }
}

// Drops only the flag; the old value stays until ceRecompute replaces it with the smooth curve's.
void clearPoint(CurveEditor* ce, int c, int j)
{
    if (j == 0 || j == ce->nSamples - 1) return;  // the ends always stay
    if (ce->kind == CE_PROFILE)
        ce->prof->ctrl[ce->set * 4 + c][j] = 0;
    else
        ce->tc->pItems[c * 512 + ceInput(ce, j)] = 0;
}

// Taken when a drag starts. It holds flags as well as values, so a cancelled drag also loses the
// control point it created.
void saveCopy(CurveEditor* ce)
{
    if (ce->kind == CE_PROFILE) {
        memcpy(ce->savedCurve, ce->prof->curve[ce->set * 4], sizeof ce->savedCurve);
        memcpy(ce->savedCtrl, ce->prof->ctrl[ce->set * 4], sizeof ce->savedCtrl);
    } else {
        memcpy(ce->savedItems, ce->tc->pItems, sizeof(short) * 512 * (size_t)ce->nChannels);
    }
}

void restoreCopy(CurveEditor* ce)
{
    if (ce->kind == CE_PROFILE) {
        memcpy(ce->prof->curve[ce->set * 4], ce->savedCurve, sizeof ce->savedCurve);
        memcpy(ce->prof->ctrl[ce->set * 4], ce->savedCtrl, sizeof ce->savedCtrl);
    } else {
        memcpy(ce->tc->pItems, ce->savedItems, sizeof(short) * 512 * (size_t)ce->nChannels);
    }
}

// Contrast scaling reads from here, not from the live curve that the previous mouse move has
// already changed.
int savedValue(const CurveEditor* ce, int c, int j)
{
    if (ce->kind == CE_PROFILE) return ce->savedCurve[c][j];
    return ce->savedItems[c * 512 + 256 + ceInput(ce, j)];
}

// ---- painting ------------------------------------------------------------------------------

void paintGraph(CurveEditor* ce, HDC dc, int W, int H)
{
    RECT plot = {0, 0, W - 3, H - 3};
    HBRUSH bg = CreateSolidBrush(ce->background);
    FillRect(dc, &plot, bg);
    DeleteObject(bg);
    const int pw = W - 23, ph = H - 23;
    // Fifteen lines each way cut the plot into sixteenths; every fourth, at a quarter, half and
    // three quarters, is darker.
    for (int k = 1; k < 16; ++k) {
        const COLORREF grey = (k % 4 == 0) ? RGB(100, 100, 100) : RGB(200, 200, 200);
        const int x = 10 + k * pw / 16, y = 10 + k * ph / 16;
        jLine(dc, x, 10, x, 10 + ph, grey, 2);
        jLine(dc, 10, y, 10 + pw, y, grey, 2);
    }
    jRectangle(dc, 10, 10, 10 + pw + 1, 10 + ph + 1, RGB(0, 0, 0), RGB(0, 0, 0), 1);
    POINT line[256];
    int table[256];
    for (int c = 0; c < ce->nChannels; ++c) {
        // Channels switched off in the mask are neither drawn nor open to the mouse.
        if (!(ce->mask & ce->ch[c].bit)) continue;
        curveTable(ce, c, table);
        for (int x = 0; x < 256; ++x) line[x].x = 10 + x * pw / 255, line[x].y = valueY(table[x], H);
        HPEN pen = CreatePen(PS_SOLID, 1, ce->ch[c].colour);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, line, 256);
        // A pen must not be deleted while it is selected into a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
        for (int j = 0; j < ce->nSamples; ++j) {
            if (!isControl(ce, c, j)) continue;
            const int x = sampleX(ce, j, W), y = valueY(ceValue(ce, c, j), H);
            jRectangle(dc, x - 2, y - 2, x + 3, y + 3, ce->ch[c].colour, ce->ch[c].colour, 0);
        }
    }
}

void paintRamp(HDC dc, int W, int H, int vertical)
{
    const int inner = vertical ? H - 2 : W - 2;
    for (int i = 0; i < 64; ++i) {
        // Each band ends where the next begins, so rounding leaves no gaps whatever the control's
        // size.
        const int a = 1 + i * inner / 64, b = 1 + (i + 1) * inner / 64;
        // The ramps match the graph's axes: dark at the top and at the right, where the values are
        // high.
        const int g = vertical ? 4 * i : 255 - 4 * i;
        HBRUSH br = CreateSolidBrush(RGB(g, g, g));
        RECT r = vertical ? RECT {1, a, W - 1, b} : RECT {a, 1, b, H - 1};
        FillRect(dc, &r, br);
        DeleteObject(br);
    }
}

// The three painted statics, drawn in window coordinates (the plot's numbers count from the
// control's outer corner) into a picture that is then copied over the client area.
LRESULT CALLBACK paintedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Both properties are read first because WM_NCDESTROY removes them below, and the last line
    // still has to pass that message on to the old procedure.
    WNDPROC old = (WNDPROC)GetPropA(w, kOldProcProp);
    CurveEditor* ce = (CurveEditor*)GetPropA(w, kEditorProp);
    // Says the background is erased: the blit covers the client area, and a separate erase would
    // flicker.
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT && ce) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        int W = 0, H = 0;
        RECT wr;
        GetWindowRect(w, &wr);
        W = wr.right - wr.left, H = wr.bottom - wr.top;
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, W, H);
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        RECT all = {0, 0, W, H};
        // The black left around what the painters draw becomes the frame.
        FillRect(mem, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        const int id = GetDlgCtrlID(w);
        if (id == IDC_CURVE_GRAPH && W > 24 && H > 24)
            paintGraph(ce, mem, W, H);
        else if (id != IDC_CURVE_GRAPH)
            paintRamp(mem, W, H, id == IDC_CURVE_VRAMP);
        // Starts one pixel in, since the picture counts from the control's outer corner and the
        // client area begins inside its border.
        BitBlt(dc, 0, 0, W - 2, H - 2, mem, 1, 1, SRCCOPY);
        SelectObject(mem, oldBmp);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(w, &ps);
        return 0;
    }
    // The last message a window gets, so the control is handed back to its own procedure here.
    if (msg == WM_NCDESTROY) {
        RemovePropA(w, kEditorProp);
        RemovePropA(w, kOldProcProp);
        SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)old);
    }
    return old ? CallWindowProcW(old, w, msg, wp, lp) : DefWindowProcW(w, msg, wp, lp);
}

void adopt(CurveEditor* ce, int id)
{
    HWND w = GetDlgItem(ce->dlg, id);
    // A control already taken over only gets the new editor pointer. Hooking it twice would store
    // paintedProc as its own predecessor, and each forwarded message would call itself without
    // end.
    if (!w || GetPropA(w, kOldProcProp)) {
        if (w) SetPropA(w, kEditorProp, ce);
        return;
    }
    SetPropA(w, kEditorProp, ce);
    SetPropA(w, kOldProcProp, (HANDLE)GetWindowLongPtrW(w, GWLP_WNDPROC));
    SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)paintedProc);
}

// UpdateWindow paints at once instead of waiting for the queue, so the graph keeps up with the
// mouse.
void repaintGraph(CurveEditor* ce)
{
    HWND g = GetDlgItem(ce->dlg, IDC_CURVE_GRAPH);
    InvalidateRect(g, NULL, FALSE);
    UpdateWindow(g);
}

}  // namespace

// Sets neither the curves to edit, nor the set, nor the channel mask; these are the caller's to
// fill in. The channel list is kept by pointer and must outlive the editor.
void ceInit(CurveEditor* ce, HWND dlg, int kind, int nSamples, int nChannels, const CurveChannel* ch)
{
    ce->dlg = dlg;
    ce->kind = kind;
    ce->nSamples = nSamples;
    ce->nChannels = nChannels;
    ce->ch = ch;
    ce->current = 0;
    ce->dragging = 0;
    // A tolerance of 0 means the default, so these fields must hold 0 or a chosen value before the
    // call.
    if (!ce->hitX) ce->hitX = 4;
    if (!ce->rightX) ce->rightX = 4;
    adopt(ce, IDC_CURVE_GRAPH);
    adopt(ce, IDC_CURVE_HRAMP);
    adopt(ce, IDC_CURVE_VRAMP);
}

// 65 samples lie 4 apart, otherwise 17 lie 16 apart. The subtracted term pulls the last one from
// 256 back to 255.
int ceInput(const CurveEditor* ce, int j)
{
    return ce->nSamples == 65 ? 4 * j - j / 64 : 16 * j - j / 16;
}

int ceValue(const CurveEditor* ce, int c, int j)
{
    if (ce->kind == CE_PROFILE) return ce->prof->curve[ce->set * 4 + c][j];
    return ce->tc->pItems[c * 512 + 256 + ceInput(ce, j)];
}

// Must follow each change of points. For a profile it covers the four curves of the current set,
// input or output.
void ceRecompute(CurveEditor* ce)
{
    if (ce->kind == CE_PROFILE)
        for (int c = 0; c < 4; ++c) hwCmykApplyCurveRule(ce->prof, ce->set * 4 + c);
    else
        jPFToneEncodeToneCurve(ce->tc, 1, 255);
}

void ceIdentity(CurveEditor* ce)
{
    for (int c = 0; c < ce->nChannels; ++c) {
        if (ce->kind == CE_PROFILE) {
            uint8_t* ctrl = ce->prof->ctrl[ce->set * 4 + c];
            uint8_t* curve = ce->prof->curve[ce->set * 4 + c];
            // Only the two ends stay as control points; the values between them are stale until
            // the recompute below draws the straight line.
            for (int j = 1; j < 64; ++j) ctrl[j] = 0;
            ctrl[0] = ctrl[64] = 1;
            curve[0] = 0, curve[64] = 255;
        } else {
            short* items = ce->tc->pItems + c * 512;
            for (int x = 0; x < 256; ++x) items[x] = (x == 0 || x == 255) ? 1 : 0;
            items[256] = 0, items[256 + 255] = 255;
        }
    }
    ceRecompute(ce);
}

// Only queues the repaint, unlike repaintGraph, and rewrites the number fields at once.
void cePaint(CurveEditor* ce)
{
    for (int id : {IDC_CURVE_GRAPH, IDC_CURVE_HRAMP, IDC_CURVE_VRAMP}) InvalidateRect(GetDlgItem(ce->dlg, id), NULL, FALSE);
    ceFields(ce);
}

// The labels show the current sample's input, the edit fields each channel's value there, both as
// percentages.
void ceFields(CurveEditor* ce)
{
    char text[32];
    snprintf(text, sizeof text, "%d %%", cePercent(ceInput(ce, ce->current)));
    for (int c = 0; c < ce->nChannels; ++c) {
        if (ce->ch[c].labelId) SetDlgItemTextA(ce->dlg, ce->ch[c].labelId, text);
        if (ce->ch[c].editId) {
            char v[16];
            snprintf(v, sizeof v, "%d", cePercent(ceValue(ce, c, ce->current)));
            SetDlgItemTextA(ce->dlg, ce->ch[c].editId, v);
        }
    }
}

// Takes points in the dialog's client coordinates. Returns 1 when the message was used and 0 when
// the dialog may treat it as its own.
int ceMouse(CurveEditor* ce, UINT msg, int x, int y)
{
    HWND g = GetDlgItem(ce->dlg, IDC_CURVE_GRAPH);
    int W = 0, H = 0;
    if (!g || !graphSize(g, &W, &H)) return 0;
    // Dialog client point to the graph's outer coordinates.
    POINT p = {x, y};
    ClientToScreen(ce->dlg, &p);
    RECT wr;
    GetWindowRect(g, &wr);
    const int gx = p.x - wr.left, gy = p.y - wr.top;
    const int inside = gx > 0 && gx < W - 2 && gy > 0 && gy < H - 2;
    auto hit = [&](int c, int j, int tolX) {
        const int dx = gx - sampleX(ce, j, W), dy = gy - valueY(ceValue(ce, c, j), H);
        // A tolerance of 4 accepts up to 3 pixels either way.
        return abs(dx) < tolX && abs(dy) < 4;
    };

    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (ce->dragging || !inside) return 0;
        // Where curves overlap, the first visible channel wins. Only the sample index is
        // remembered: the drag then moves that sample on all visible channels.
        for (int c = 0; c < ce->nChannels; ++c) {
            if (!(ce->mask & ce->ch[c].bit)) continue;
            for (int j = 0; j < ce->nSamples; ++j)
                if (hit(c, j, ce->hitX)) {
                    ce->current = j;
                    saveCopy(ce);
                    ce->dragging = 1;
                    // With the capture the dialog also hears of a button released outside its
                    // window.
                    SetCapture(ce->dlg);
                    ceFields(ce);
                    return 1;
                }
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Outside the plot the point keeps the last value it was given.
        if (!ce->dragging || !inside) return 0;
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        // The reverse of valueY: with H = 278, a gy of 165 gives (255 - 165 + 10) x 255 / 255 =
        // 100.
        int v = ((H - 23) - gy + 10) * 255 / (H - 23);
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        const int last = ce->nSamples - 1;
        // Contrast applies only while the last sample is dragged; any other sample moves alone
        // even with the box ticked.
        const int contrast = IsDlgButtonChecked(ce->dlg, IDC_CURVE_CONTRAST) == BST_CHECKED && ce->current == last;
        for (int c = 0; c < ce->nChannels; ++c) {
            if (!(ce->mask & ce->ch[c].bit)) continue;
            if (!contrast) {
                setPoint(ce, c, ce->current, v);
                continue;
            }
            // Works on a tone curve's items directly, so it is meant for that kind only.
            if (ce->scaleAll) {
                // Every value of the curve, measured against its value at 255.
                const int base = ce->savedItems[c * 512 + 256 + 255];
                if (base == 0) continue;
                short* values = ce->tc->pItems + c * 512 + 256;
                for (int i = 0; i < 256; ++i) {
                    // Scales from the saved copy so that rounding does not build up from move to
                    // move: a saved 120 under a base of 240 becomes 100 when the end is dragged to
                    // 200.
                    int s = ce->savedItems[c * 512 + 256 + i] * v / base;
                    values[i] = (short)(s < 0 ? 0 : (s > 255 ? 255 : s));
                }
                continue;
            }
            const int base = savedValue(ce, c, last);
            if (base == 0) continue;  // a curve ending at 0 does not move
            // All samples are scaled, but the recompute below keeps only the control points and
            // redraws the rest through them.
            for (int j = 0; j < ce->nSamples; ++j) {
                int s = savedValue(ce, c, j) * v / base;
                s = s < 0 ? 0 : (s > 255 ? 255 : s);
                if (ce->kind == CE_PROFILE)
                    ce->prof->curve[ce->set * 4 + c][j] = (uint8_t)s;
                else
                    ce->tc->pItems[c * 512 + 256 + ceInput(ce, j)] = (short)s;
            }
        }
        ceRecompute(ce);
        repaintGraph(ce);
        ceFields(ce);
        QueryPerformanceCounter(&t1);
        g_lastDragMs = (double)(t1.QuadPart - t0.QuadPart) * 1000.0 / (double)f.QuadPart;
        return 1;
    }
    case WM_LBUTTONUP:
        if (!ce->dragging) return 0;
        // Releasing the button keeps the edit; the saved copy is simply not used again.
        ce->dragging = 0;
        ReleaseCapture();
        return 1;
    case WM_RBUTTONDOWN: {
        // During a drag the right button cancels it and puts the curves back as they were at the
        // press.
        if (ce->dragging) {
            restoreCopy(ce);
            ce->dragging = 0;
            ReleaseCapture();
        } else {
            if (!inside) return 0;
            for (int c = 0; c < ce->nChannels; ++c) {
                if (!(ce->mask & ce->ch[c].bit)) continue;
                // The end samples are left out because they must stay control points.
                for (int j = 1; j < ce->nSamples - 1; ++j)
                    if (hit(c, j, ce->rightX)) {
                        clearPoint(ce, c, j);
                        // Leaves only the sample loop, so one click can remove a point from each
                        // visible curve.
                        break;
                    }
            }
        }
        ceRecompute(ce);
        cePaint(ce);
        return 1;
    }
    default:
        return 0;
    }
}

void ceValueTyped(CurveEditor* ce, int c)
{
    if (c < 0 || c >= ce->nChannels || !ce->ch[c].editId) return;
    char text[10] = "";
    GetDlgItemTextA(ce->dlg, ce->ch[c].editId, text, sizeof text);
    char* p = text;
    while (*p == ' ') ++p;
    // An empty or blank field removes the control point at the current sample; text that is not a
    // number counts as 0 through atof.
    if (!*p)
        clearPoint(ce, c, ce->current);
    else
        setPoint(ce, c, ce->current, ceFromPercent((float)atof(p)));
    ceRecompute(ce);
    cePaint(ce);
}

double ceLastDragMs(void)
{
    return g_lastDragMs;
}

// ---- texts and files of the editors --------------------------------------------------------------

int hwMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    return MessageBoxW(owner, text, caption, flags);
}

int hwFileDialog(HWND owner, int mode, char* path, const wchar_t* japanese, const char* english)
{
    char filter[512];
    BOOL lost = FALSE;
    // If the Japanese filter does not fit the buffer or has characters the system code page cannot
    // hold, the English one is used.
    if (g_hwJapanese &&
        WideCharToMultiByte(CP_ACP, 0, japanese, -1, filter, sizeof filter, NULL, &lost) > 0 && !lost)
        return jFilesOpen(owner, mode, path, filter);
    return jFilesOpen(owner, mode, path, english);
}

void hwSetCaption(HWND dlg, const wchar_t* format, const char* path)
{
    wchar_t caption[400];
    _snwprintf(caption, 399, format, hwWide(path).c_str());
    // _snwprintf writes no terminator when the text fills its limit, so the last place is closed
    // by hand.
    caption[399] = 0;
    SetWindowTextW(dlg, caption);
}

// Splits off the folder and returns 1 when a file name follows it. A path that names only a folder
// is emptied, though folder keeps its text.
int hwEditorFolder(char* path, char* folder)
{
    folder[0] = 0;
    if (!path[0]) return 0;
    char name[MAX_PATH];
    jFilesSplitPath(path, folder, name);  // steps over double-byte characters
    if (name[0]) return 1;
    // Nothing after the last separator: the path names a folder.
    path[0] = 0;
    return 0;
}

// Appends, does not replace: "a.txt" with ".icc" becomes "a.txt.icc". When the result would not
// fit, it returns 0 and leaves the path alone.
int hwEnsureExtension(char* path, size_t size, const char* ext)
{
    const size_t n = strlen(path), e = strlen(ext);
    if (n >= e && lstrcmpiA(path + n - e, ext) == 0) return 1;
    if (n + e + 1 > size) return 0;
    memcpy(path + n, ext, e + 1);
    return 1;
}
