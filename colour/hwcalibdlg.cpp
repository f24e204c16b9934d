// Calibration curve editor: a modal dialog in which the curves of a set are drawn over a
// grid, control points are added, dragged and deleted with the mouse or typed in, and the
// set is saved to a .clb file. The dialog edits the caller's record in place.
//
// The graph is drawn into an off-screen picture (a DIB section as large as the graph frame)
// and copied to the screen in one blit, so a drag repaints without flicker and stays fast
// with sixteen channels of 256 points.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hwcalib.h"
#include "hwint.h"
#include "hwres.h"
#include "jbase.h"

namespace {

const COLORREF kLightGrey = RGB(200, 200, 200);
const COLORREF kDarkGrey = RGB(100, 100, 100);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Dialog state: one editor at a time, reset at each start.
struct CalibDlgState {
    CalibCurve* cc;
    char szName[MAX_PATH];    // file name at the start (the caption keeps it)
    char szFolder[MAX_PATH];  // folder at the start: where Save As begins
    int bHasFile;
    int nDiv;
    int nSel;  // -1 all channels
    unsigned allMask, drawMask, eraseBit;
    float curX, curY;
    int bDragging;
    // Off-screen picture of the graph frame.
    HWND hGraph;
    int gw, gh;
    HDC memDC;
    HBITMAP bmp;
    HGDIOBJ oldBmp;
    uint32_t* bits;  // top-down 32-bit pixels of the picture
    float* samples;  // per channel nRange + 1 curve values, valid for the points in snap
    POINT* poly;     // nRange + 1 positions
    // The points the values were computed for: a drag changes one point of a channel, and
    // only the inputs of the segments around it need computing again.
    float snap[HW_CALIB_MAXCHANNELS][HW_CALIB_MAXPOINTS][2];
    int snapPoints[HW_CALIB_MAXCHANNELS];
    int snapType;
    bool snapValid[HW_CALIB_MAXCHANNELS];
};
CalibDlgState g_cal;

int plotW()
{
    return g_cal.gw - 23;
}

int plotH()
{
    return g_cal.gh - 23;
}

int posX(float x)
{
    return (int)(x * (float)plotW() / (float)g_cal.cc->nRange) + 10;
}

int posY(float y)
{
    return plotH() - (int)(y * (float)plotH() / (float)g_cal.cc->nLimit) + 10;
}

bool inScope(int channel)
{
    return g_cal.nSel < 0 || g_cal.nSel == channel;
}

const wchar_t* text(const wchar_t* ja, const wchar_t* en)
{
    return g_hwJapanese ? ja : en;
}

void freePicture()
{
    if (g_cal.memDC) {
        SelectObject(g_cal.memDC, g_cal.oldBmp);
        DeleteDC(g_cal.memDC);
    }
    if (g_cal.bmp)
        DeleteObject(g_cal.bmp);
    g_cal.memDC = NULL;
    g_cal.bmp = NULL;
    g_cal.bits = NULL;
}

bool makePicture()
{
    freePicture();
    RECT r;
    GetClientRect(g_cal.hGraph, &r);
    g_cal.gw = r.right > 24 ? r.right : 24;
    g_cal.gh = r.bottom > 24 ? r.bottom : 24;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = g_cal.gw;
    bi.bmiHeader.biHeight = -g_cal.gh;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(g_cal.hGraph);
    void* bits = NULL;
    g_cal.bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    g_cal.memDC = CreateCompatibleDC(screen);
    ReleaseDC(g_cal.hGraph, screen);
    if (!g_cal.bmp || !g_cal.memDC) {
        freePicture();
        return false;
    }
    g_cal.bits = static_cast<uint32_t*>(bits);
    g_cal.oldBmp = SelectObject(g_cal.memDC, g_cal.bmp);
    RECT all = {0, 0, g_cal.gw, g_cal.gh};
    FillRect(g_cal.memDC, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    return true;
}

// The picture to the screen.
void showPicture()
{
    if (!g_cal.memDC)
        return;
    HDC dc = GetDC(g_cal.hGraph);
    BitBlt(dc, 0, 0, g_cal.gw, g_cal.gh, g_cal.memDC, 0, 0, SRCCOPY);
    ReleaseDC(g_cal.hGraph, dc);
}

// Drawing is kept to the frame less 3 pixels on the right and at the bottom.
void clipPicture()
{
    SelectClipRgn(g_cal.memDC, NULL);
    IntersectClipRect(g_cal.memDC, 0, 0, g_cal.gw - 3, g_cal.gh - 3);
}

// A filled 4 x 4 square centred on (x, y), written straight into the picture's pixels.
void square(int x, int y, COLORREF c)
{
    uint32_t px = (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
    int maxX = g_cal.gw - 3, maxY = g_cal.gh - 3;
    for (int yy = y - 2; yy < y + 2; ++yy) {
        if (yy < 0 || yy >= maxY)
            continue;
        uint32_t* row = g_cal.bits + (size_t)yy * g_cal.gw;
        for (int xx = x - 2; xx < x + 2; ++xx)
            if (xx >= 0 && xx < maxX)
                row[xx] = px;
    }
}

// The curve values of a channel at the inputs 0 to nRange, brought up to date.
const float* channelValues(int i)
{
    CalibCurve* cc = g_cal.cc;
    const CalibChannel& ch = cc->ch[i];
    float* values = g_cal.samples + (size_t)i * (size_t)(cc->nRange + 1);
    int n = ch.nPoints;
    bool whole = !g_cal.snapValid[i] || g_cal.snapPoints[i] != n || g_cal.snapType != cc->nCType || n < 3;
    int first = 0, last = cc->nRange;
    if (!whole) {
        int f = 0, l = n - 1;
        while (f < n && ch.pt[f][0] == g_cal.snap[i][f][0] && ch.pt[f][1] == g_cal.snap[i][f][1])
            ++f;
        if (f == n)
            return values;  // nothing changed
        while (l > f && ch.pt[l][0] == g_cal.snap[i][l][0] && ch.pt[l][1] == g_cal.snap[i][l][1])
            --l;
        // A segment depends on its two points and one on either side; changed ends or inputs
        // that moved change where the segments lie: then the whole channel.
        bool moved = false;
        for (int k = f; k <= l; ++k)
            moved = moved || ch.pt[k][0] != g_cal.snap[i][k][0];
        if (f == 0 || l == n - 1 || moved) {
            whole = true;
        } else {
            float from = ch.pt[f - 2 < 0 ? 0 : f - 2][0], to = ch.pt[l + 2 > n - 1 ? n - 1 : l + 2][0];
            first = (int)from;
            last = (int)to + 1;
            first = first < 0 ? 0 : first;
            last = last > cc->nRange ? cc->nRange : last;
        }
    }
    hwCalibSampleRange(cc, i, values, first, last);
    memcpy(g_cal.snap[i], ch.pt, sizeof g_cal.snap[i]);
    g_cal.snapPoints[i] = n;
    g_cal.snapValid[i] = true;
    g_cal.snapType = cc->nCType;
    return values;
}

void writeEdit(HWND dlg, int id, const char* fmt, float v)
{
    char buf[64];
    snprintf(buf, sizeof buf, hwCalibFormat(fmt), (double)v);
    SetDlgItemTextA(dlg, id, buf);
}

// 101: the current point into the edits; the curves and points of the masked channels.
void drawCurves(HWND dlg, unsigned mask)
{
    CalibCurve* cc = g_cal.cc;
    writeEdit(dlg, IDC_CAL_INPUT, cc->szFormatX, g_cal.curX);
    writeEdit(dlg, IDC_CAL_OUTPUT, cc->szFormatY, g_cal.curY);
    if (!g_cal.memDC)
        return;
    bool erase = (mask & g_cal.eraseBit) != 0;
    clipPicture();
    GdiFlush();
    int count = cc->nRange + 1;
    for (int i = 0; i < cc->nChannels; ++i) {
        if (!(mask & (1u << i)))
            continue;
        COLORREF colour = erase ? kWhite : (COLORREF)(cc->ch[i].lrgb & 0xFFFFFF);
        const CalibChannel& ch = cc->ch[i];
        for (int k = 0; k < ch.nPoints; ++k)
            square(posX(ch.pt[k][0]), posY(ch.pt[k][1]), colour);
        const float* values = channelValues(i);
        for (int x = 0; x < count; ++x) {
            g_cal.poly[x].x = posX((float)x);
            g_cal.poly[x].y = posY(values[x]);
        }
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(g_cal.memDC, pen);
        Polyline(g_cal.memDC, g_cal.poly, count);
        SelectObject(g_cal.memDC, old);
        DeleteObject(pen);
    }
    SelectClipRgn(g_cal.memDC, NULL);
}

// 102: the grid (and, first, a white picture).
void drawGrid(int clear)
{
    if (!g_cal.memDC)
        return;
    CalibCurve* cc = g_cal.cc;
    HDC dc = g_cal.memDC;
    if (clear) {
        RECT all = {0, 0, g_cal.gw, g_cal.gh};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    clipPicture();
    int W = plotW(), H = plotH(), div = g_cal.nDiv;
    bool levels = cc->nRange == 255;
    int darkEvery = levels ? 4 : 2;
    for (int k = 1; k < div; ++k) {
        int x = W * k / div + 10;
        int style = (!levels && k == 10) ? 0 : 2;
        jLine(dc, x, 10, x, H + 10, k % darkEvery == 0 ? kDarkGrey : kLightGrey, style);
    }
    for (int k = 1;; ++k) {
        long long off = (long long)k * H * cc->nRange / div / cc->nLimit;
        if (off >= H || off <= 0)
            break;
        int y = H + 10 - (int)off;
        int style = (!levels && k % 10 == 0) ? 0 : 2;
        jLine(dc, 10, y, W + 10, y, k % darkEvery == 0 ? kDarkGrey : kLightGrey, style);
    }
    jRectangle(dc, 10, 10, W + 11, H + 11, kBlack, kWhite, 1);
    SelectClipRgn(dc, NULL);
}

void redraw(HWND dlg, int clear)
{
    drawGrid(clear);
    drawCurves(dlg, g_cal.allMask);
    showPicture();
}

// 103: the grey ramps along the axes.
void paintRamp(HWND ramp, HDC dc)
{
    RECT r;
    GetClientRect(ramp, &r);
    bool horizontal = GetDlgCtrlID(ramp) == IDC_CAL_HRAMP;
    for (int i = 0; i < 64; ++i) {
        RECT s = r;
        int grey;
        if (horizontal) {
            s.left = r.right * i / 64;
            s.right = r.right * (i + 1) / 64;
            grey = 255 - 4 * i;
        } else {
            s.top = r.bottom * i / 64;
            s.bottom = r.bottom * (i + 1) / 64;
            grey = 4 * i;
        }
        HBRUSH b = CreateSolidBrush(RGB(grey, grey, grey));
        FillRect(dc, &s, b);
        DeleteObject(b);
    }
}

// The graph and ramps paint themselves: the graph from the off-screen picture.
LRESULT CALLBACK graphProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (w == g_cal.hGraph) {
            if (g_cal.memDC)
                BitBlt(dc, 0, 0, g_cal.gw, g_cal.gh, g_cal.memDC, 0, 0, SRCCOPY);
        } else {
            paintRamp(w, dc);
        }
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND)
        return 1;
    return DefSubclassProc(w, msg, wp, lp);
}

// 104: the file's date, the description and the channel count.
void showInfo(HWND dlg)
{
    CalibCurve* cc = g_cal.cc;
    char date[32] = "%04d/%02d/%02d";
    if (!jFilesGetFileTime(cc->szPath, date))
        date[0] = 0;
    if (!g_hwJapanese) {
        if (strlen(date) >= 10) {
            int y = atoi(date), m = atoi(date + 5), d = atoi(date + 8);
            snprintf(date, sizeof date, "%02d/%02d/%04d", m, d, y);
        } else {
            date[0] = 0;
        }
    }
    SetDlgItemTextA(dlg, IDC_CAL_DATE, date);
    SetDlgItemTextA(dlg, IDC_CAL_DESC, cc->szDesc);
    wchar_t buf[64];
    swprintf(buf, 64, text(L"%d チャンネル", L"%d Channel"), cc->nChannels);
    SetDlgItemTextW(dlg, IDC_CAL_CHANNELS, buf);
}

// 105: the caption and the title.
void showCaption(HWND dlg)
{
    std::wstring desc = hwWide(g_cal.cc->szDesc), name = hwWide(g_cal.szName);
    std::wstring caption = g_hwJapanese ? desc + L"編集 - [" + name + L"]" : L"Edit " + desc + L" - [" + name + L"]";
    SetWindowTextW(dlg, caption.c_str());
    SetDlgItemTextA(dlg, IDC_CAL_TITLE, g_cal.cc->szTitle);
}

float readNumber(HWND dlg, int id)
{
    char buf[10];  // at most 9 characters are read
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return (float)atof(buf);
}

// A typed value: not a number or below 0 gives 0, above the maximum the maximum.
void normaliseEdit(HWND dlg, int id, int max, const char* fmt)
{
    float v = readNumber(dlg, id);
    if (!(v >= 0.0f))
        v = 0.0f;
    if (v > (float)max)
        v = (float)max;
    writeEdit(dlg, id, fmt, v);
}

void setPointInScope(float x, float y)
{
    for (int i = 0; i < g_cal.cc->nChannels; ++i)
        if (inScope(i))
            jPFCalibSetToneValue(g_cal.cc, i, x, y);
}

void saveFailed(HWND dlg, const char* path)
{
    std::wstring msg = text(L"ファイルを保存できませんでした。\n", L"The file could not be saved.\n") + hwWide(path);
    std::wstring caption = g_cal.cc->szDesc[0] ? hwWide(g_cal.cc->szDesc) : std::wstring(L"Hueway");
    MessageBoxW(dlg, msg.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Saves to `path` (the set's own path for NULL); the old path stays when the save fails.
bool saveTo(HWND dlg, const char* path)
{
    char old[sizeof g_cal.cc->szPath];
    memcpy(old, g_cal.cc->szPath, sizeof old);
    if (jPFCalibSaveCurve(g_cal.cc, path))
        return true;
    memcpy(g_cal.cc->szPath, old, sizeof old);
    saveFailed(dlg, path ? path : old);
    return false;
}

bool endsWithClb(const char* s)
{
    size_t n = strlen(s);
    return n >= 4 && _stricmp(s + n - 4, ".clb") == 0;
}

void saveAs(HWND dlg)
{
    CalibCurve* cc = g_cal.cc;
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\", g_cal.szFolder);
    char filter[256];
    snprintf(filter, sizeof filter, "%s(*.clb)|*.clb|", cc->szDesc);
    if (jFilesOpen(dlg, 1, path, filter) == -1)
        return;
    if (!endsWithClb(path)) {
        size_t n = strlen(path);
        if (n + 4 >= sizeof path) {
            saveFailed(dlg, path);
            return;
        }
        strcpy(path + n, ".clb");
    }
    if (!saveTo(dlg, path))
        return;
    g_cal.bHasFile = 1;
    PostMessageA(dlg, WM_COMMAND, CAL_CMD_INFO, 0);
    PostMessageA(dlg, WM_COMMAND, CAL_CMD_CAPTION, 0);
}

// Mouse position in the graph frame; true inside the plot area.
bool graphPoint(HWND dlg, LPARAM lp, POINT* p)
{
    p->x = (short)LOWORD(lp);
    p->y = (short)HIWORD(lp);
    MapWindowPoints(dlg, g_cal.hGraph, p, 1);
    return p->x >= 9 && p->x <= g_cal.gw - 11 && p->y >= 9 && p->y <= g_cal.gh - 11;
}

bool isNear(POINT p, int x, int y)
{
    return abs(p.x - x) <= 3 && abs(p.y - y) < 4;
}

void buttonDown(HWND dlg, LPARAM lp)
{
    POINT p;
    if (g_cal.bDragging || !graphPoint(dlg, lp, &p))
        return;
    CalibCurve* cc = g_cal.cc;
    bool found = false;
    for (int i = 0; i < cc->nChannels && !found; ++i) {
        if (!inScope(i))
            continue;
        const CalibChannel& ch = cc->ch[i];
        for (int k = 0; k < ch.nPoints && !found; ++k)
            if (isNear(p, posX(ch.pt[k][0]), posY(ch.pt[k][1]))) {
                g_cal.curX = ch.pt[k][0];
                g_cal.curY = ch.pt[k][1];
                found = true;
            }
    }
    for (int i = 0; i < cc->nChannels && !found; ++i) {
        if (!inScope(i))
            continue;
        for (int k = 0; k <= g_cal.nDiv && !found; ++k) {
            float x = (float)(cc->nRange * k / g_cal.nDiv);
            float y = jPFCalibGetToneValue(cc, i, x);
            if (isNear(p, posX(x), posY(y))) {
                g_cal.curX = x;
                g_cal.curY = y;
                found = true;
            }
        }
    }
    if (!found)
        return;
    g_cal.bDragging = 1;
    SetCapture(dlg);
    setPointInScope(g_cal.curX, g_cal.curY);
    redraw(dlg, 1);
}

void mouseMove(HWND dlg, LPARAM lp)
{
    POINT p;
    if (!g_cal.bDragging || !graphPoint(dlg, lp, &p))
        return;
    CalibCurve* cc = g_cal.cc;
    int v = (g_cal.gh - p.y - 13) * cc->nLimit / plotH();
    if (v < 0)
        v = 0;
    if (v > cc->nLimit)
        v = cc->nLimit;
    float out = (float)v;
    bool relative = IsDlgButtonChecked(dlg, IDC_CAL_RELATIVE) == BST_CHECKED;
    for (int i = 0; i < cc->nChannels; ++i) {
        if (!inScope(i))
            continue;
        CalibChannel& ch = cc->ch[i];
        float last = ch.nPoints > 0 ? ch.pt[ch.nPoints - 1][1] : 0.0f;
        // An end point at 0 has no scale factor: it is then moved alone.
        if (relative && g_cal.curX == (float)cc->nRange && last > 0.0f) {
            float f = out / last;
            for (int k = 1; k < ch.nPoints; ++k) {
                float y = ch.pt[k][1] * f;
                ch.pt[k][1] = y > (float)cc->nLimit ? (float)cc->nLimit : y;
            }
        } else {
            jPFCalibSetToneValue(cc, i, g_cal.curX, out);
        }
    }
    g_cal.curY = out;
    // The whole picture is rebuilt off-screen: erasing the old curves first is not needed.
    redraw(dlg, 1);
}

void rightButtonDown(HWND dlg, LPARAM lp)
{
    POINT p;
    if (g_cal.bDragging || !graphPoint(dlg, lp, &p))
        return;
    CalibCurve* cc = g_cal.cc;
    for (int i = 0; i < cc->nChannels; ++i) {
        if (!inScope(i))
            continue;
        const CalibChannel& ch = cc->ch[i];
        for (int k = 0; k < ch.nPoints; ++k)
            if (isNear(p, posX(ch.pt[k][0]), posY(ch.pt[k][1]))) {
                jPFCalibDeleteToneValue(cc, i, ch.pt[k][0]);
                break;
            }
    }
    redraw(dlg, 1);
}

void moveDown(HWND dlg, int id, int dy, bool grow)
{
    HWND c = GetDlgItem(dlg, id);
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(NULL, dlg, (POINT*)&r, 2);
    if (grow)
        SetWindowPos(c, NULL, 0, 0, r.right - r.left, r.bottom - r.top + dy, SWP_NOZORDER | SWP_NOMOVE);
    else
        SetWindowPos(c, NULL, r.left, r.top + dy, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// The graph frame takes the proportions of range and limit; what lies under it moves.
void fitGraph(HWND dlg)
{
    CalibCurve* cc = g_cal.cc;
    RECT r;
    GetWindowRect(g_cal.hGraph, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int nh = (h - 20) * cc->nLimit / cc->nRange + 20;
    if (nh < 60)
        nh = 60;
    if (nh > 2 * h)
        nh = 2 * h;  // a very high limit would push the graph off the screen
    int dy = nh - h;
    if (dy == 0)
        return;
    SetWindowPos(g_cal.hGraph, NULL, 0, 0, w, nh, SWP_NOZORDER | SWP_NOMOVE);
    moveDown(dlg, IDC_CAL_HRAMP, dy, false);
    moveDown(dlg, IDC_CAL_INLABEL, dy, false);
    moveDown(dlg, IDC_CAL_VRAMP, dy, true);  // the vertical ramp runs along the whole graph
    if (dy > 0) {
        RECT d;
        GetWindowRect(dlg, &d);
        SetWindowPos(dlg, NULL, 0, 0, d.right - d.left, d.bottom - d.top + dy, SWP_NOZORDER | SWP_NOMOVE);
    }
}

BOOL initDialog(HWND dlg, CalibCurve* cc)
{
    memset(&g_cal, 0, sizeof g_cal);
    g_cal.cc = cc;
    g_cal.hGraph = GetDlgItem(dlg, IDC_CAL_GRAPH);
    // File name and folder of the set's path; a path that ends in "\" names no file.
    size_t n = strlen(cc->szPath);
    jStrCopyBounded(g_cal.szFolder, sizeof g_cal.szFolder, cc->szPath);
    if (n > 0 && !hwEndsWithBackslash(cc->szPath)) {
        jFilesSplitPath(cc->szPath, g_cal.szFolder, g_cal.szName);
    } else {
        cc->szPath[0] = 0;
        if (n > 0)
            g_cal.szFolder[n - 1] = 0;  // the folder without its last backslash
    }
    g_cal.bHasFile = cc->szPath[0] ? 1 : 0;
    g_cal.nDiv = cc->nRange == 100 ? 20 : 16;
    g_cal.nSel = -1;
    g_cal.allMask = (1u << cc->nChannels) - 1;
    g_cal.drawMask = g_cal.allMask;
    g_cal.eraseBit = 1u << cc->nChannels;
    g_cal.samples = static_cast<float*>(jMemAlloc(sizeof(float) * (size_t)(cc->nRange + 1) * (size_t)cc->nChannels));
    g_cal.poly = static_cast<POINT*>(jMemAlloc(sizeof(POINT) * (size_t)(cc->nRange + 1)));
    if (!g_cal.samples || !g_cal.poly)
        return FALSE;
    PostMessageA(dlg, WM_COMMAND, CAL_CMD_INFO, 0);
    PostMessageA(dlg, WM_COMMAND, CAL_CMD_CAPTION, 0);
    HWND list = GetDlgItem(dlg, IDC_CAL_CHANNEL);
    SendMessageW(list, CB_ADDSTRING, 0, (LPARAM)text(L"全チャンネル", L"All Channel"));
    for (int i = 0; i < cc->nChannels; ++i)
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)cc->ch[i].szName);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    fitGraph(dlg);
    if (cc->nRange == 255) {  // levels, not percentages
        SetDlgItemTextA(dlg, IDC_CAL_INUNIT, "");
        SetDlgItemTextA(dlg, IDC_CAL_OUTUNIT, "");
    }
    SendDlgItemMessageA(dlg, IDC_CAL_TITLE, EM_LIMITTEXT, sizeof cc->szTitle - 1, 0);
    SetWindowSubclass(g_cal.hGraph, graphProc, 1, 0);
    SetWindowSubclass(GetDlgItem(dlg, IDC_CAL_HRAMP), graphProc, 1, 0);
    SetWindowSubclass(GetDlgItem(dlg, IDC_CAL_VRAMP), graphProc, 1, 0);
    makePicture();
    drawGrid(1);
    drawCurves(dlg, g_cal.allMask);
    return TRUE;
}

void takeTitle(HWND dlg)
{
    CalibCurve* cc = g_cal.cc;
    GetDlgItemTextA(dlg, IDC_CAL_TITLE, cc->szTitle, sizeof cc->szTitle);
    jStrCorrect(cc->szTitle);
}

void command(HWND dlg, int id, int code, LPARAM lp)
{
    CalibCurve* cc = g_cal.cc;
    switch (id) {
    case CAL_CMD_CURVES:
        drawCurves(dlg, (unsigned)lp);
        showPicture();
        break;
    case CAL_CMD_GRID:
        drawGrid(lp == 1);
        showPicture();
        break;
    case CAL_CMD_RAMPS:
        InvalidateRect(GetDlgItem(dlg, IDC_CAL_HRAMP), NULL, FALSE);
        InvalidateRect(GetDlgItem(dlg, IDC_CAL_VRAMP), NULL, FALSE);
        break;
    case CAL_CMD_INFO:
        showInfo(dlg);
        break;
    case CAL_CMD_CAPTION:
        showCaption(dlg);
        break;
    case IDC_CAL_CHANNEL:
        if (code == CBN_SELCHANGE) {
            int item = (int)SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0);
            g_cal.nSel = item >= 1 && item <= cc->nChannels ? item - 1 : -1;
            g_cal.drawMask = g_cal.nSel < 0 ? g_cal.allMask : 1u << g_cal.nSel;
        }
        break;
    case IDC_CAL_TITLE:
        if (code == EN_KILLFOCUS)
            takeTitle(dlg);
        break;
    case IDC_CAL_INPUT:
        if (code == EN_KILLFOCUS)
            normaliseEdit(dlg, id, cc->nRange, cc->szFormatX);
        break;
    case IDC_CAL_OUTPUT:
        if (code == EN_KILLFOCUS)
            normaliseEdit(dlg, id, cc->nLimit, cc->szFormatY);
        break;
    case IDC_CAL_SET:
        g_cal.curX = readNumber(dlg, IDC_CAL_INPUT);
        g_cal.curY = readNumber(dlg, IDC_CAL_OUTPUT);
        setPointInScope(g_cal.curX, g_cal.curY);
        redraw(dlg, 1);
        break;
    case IDC_CAL_INIT:
        jPFCalibInitCurve(cc);
        redraw(dlg, 1);
        break;
    case IDC_CAL_SAVE:
        // Enter saves (the default button) without the title edit losing the focus first.
        takeTitle(dlg);
        if (!g_cal.bHasFile) {
            saveAs(dlg);
        } else if (saveTo(dlg, cc->szPath)) {
            showInfo(dlg);
        }
        break;
    case IDC_CAL_SAVEAS:
        takeTitle(dlg);
        saveAs(dlg);
        break;
    case IDC_CAL_NEW:
        if (MessageBoxW(dlg, text(L"初期化します。いいですか？", L"Initialize. Sure?"), hwWide(cc->szDesc).c_str(),
                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
            g_cal.bHasFile = 0;
            jPFCalibInitCurve(cc);
            redraw(dlg, 1);
            cc->szTitle[0] = 0;
            PostMessageA(dlg, WM_COMMAND, CAL_CMD_CAPTION, 0);
        }
        break;
    case IDOK:
        EndDialog(dlg, 1);
        break;
    case IDCANCEL:
        EndDialog(dlg, 0);
        break;
    }
}

INT_PTR CALLBACK CalibEditDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!initDialog(dlg, reinterpret_cast<CalibCurve*>(lp)))
            EndDialog(dlg, 0);
        return TRUE;
    case WM_COMMAND:
        if (g_cal.cc)
            command(dlg, LOWORD(wp), HIWORD(wp), lp);
        return TRUE;
    case WM_LBUTTONDOWN:
        buttonDown(dlg, lp);
        return TRUE;
    case WM_MOUSEMOVE:
        mouseMove(dlg, lp);
        return TRUE;
    case WM_LBUTTONUP:
        if (g_cal.bDragging) {
            g_cal.bDragging = 0;
            ReleaseCapture();
        }
        return TRUE;
    case WM_CAPTURECHANGED:
        g_cal.bDragging = 0;
        return TRUE;
    case WM_RBUTTONDOWN:
        rightButtonDown(dlg, lp);
        return TRUE;
    case WM_DESTROY:
        RemoveWindowSubclass(g_cal.hGraph, graphProc, 1);
        RemoveWindowSubclass(GetDlgItem(dlg, IDC_CAL_HRAMP), graphProc, 1);
        RemoveWindowSubclass(GetDlgItem(dlg, IDC_CAL_VRAMP), graphProc, 1);
        freePicture();
        break;
    }
    return FALSE;
}

}  // namespace

KVAPI void jPFCalibEditCurveDlg(HWND parent, CalibCurve* cc)
{
    if (!cc || cc->nChannels < 1 || cc->nChannels > HW_CALIB_MAXCHANNELS || cc->nRange < 1 ||
        cc->nRange > HW_CALIB_MAXRANGE || cc->nLimit < 1 || cc->nLimit > HW_CALIB_MAXRANGE)
        return;
    DialogBoxParamW(g_hwInstance, g_hwJapanese ? L"CALIBDLG" : L"CALIBDLG_ENG", parent, CalibEditDlgProc, (LPARAM)cc);
    if (g_cal.samples)
        jMemFree(g_cal.samples);
    if (g_cal.poly)
        jMemFree(g_cal.poly);
    freePicture();
    memset(&g_cal, 0, sizeof g_cal);
}
