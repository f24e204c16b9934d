// The preview ruler classes 2 and 3 under the display: where their ticks stand (read back from
// the screen), the cursor marker, and what they report of the pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvtest.h"
#include "ruler.h"

namespace {

std::vector<ScaleNotify> g_notes;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == JM_SCALE_NOTIFY && lParam)
        g_notes.push_back(*reinterpret_cast<const ScaleNotify*>(lParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool black(COLORREF c)
{
    return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

class PreviewRulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = inst;
        wc.lpszClassName = "KV_RULER23_PARENT";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "KV_RULER23_PARENT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL,
                                  NULL, inst, NULL);
        ASSERT_TRUE(parent_);
        g_notes.clear();
    }
    void TearDown() override { DestroyWindow(parent_); }

    // A ruler of the class (2 or 3): direction, size, scale and origin.
    HWND make(int cls, int dir, int w, int h, float scale, float origin)
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        HWND r = cls == 3 ? jScale3Register(inst, parent_) : jScale2Register(inst, parent_);
        EXPECT_TRUE(r);
        if (!r)
            return NULL;
        SendMessageA(r, JM_SCALE_SETDIR, dir, 0);
        MoveWindow(r, 10, 10, w, h, TRUE);
        set(r, scale, origin);
        return r;
    }
    static void set(HWND r, float scale, float origin)
    {
        SendMessageA(r, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&scale), 0);
        SendMessageA(r, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&origin), 0);
        UpdateWindow(r);
    }
    static ScaleInfo info(HWND r)
    {
        ScaleInfo si;
        memset(&si, 0, sizeof si);
        SendMessageA(r, JM_SCALE_GETINFO, 0, reinterpret_cast<LPARAM>(&si));
        return si;
    }
    static COLORREF pixel(HWND r, int x, int y)
    {
        UpdateWindow(r);
        HDC dc = GetDC(r);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(r, dc);
        return c;
    }
    // Black pixels of column x from row y0 to y1 (inclusive), or of row y over columns x0 to x1.
    static int blackInColumn(HWND r, int x, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            n += black(pixel(r, x, y));
        return n;
    }
    static int blackInRow(HWND r, int y, int x0, int x1)
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += black(pixel(r, x, y));
        return n;
    }
    HWND parent_ = NULL;
};

TEST_F(PreviewRulerTest, EachClassHasItsNameRecordAndDefaults)
{
    for (int cls : {2, 3}) {
        SCOPED_TRACE(cls);
        HWND r = cls == 3 ? jScale3Register(GetModuleHandleA(NULL), parent_) : jScale2Register(GetModuleHandleA(NULL), parent_);
        ASSERT_TRUE(r);
        char name[64] = "";
        GetClassNameA(r, name, sizeof name);
        EXPECT_STREQ(name, cls == 3 ? kScale3Class : kScale2Class);
        EXPECT_NE(GetPropA(r, name), nullptr) << "the record hangs under the class name";
        EXPECT_TRUE(IsWindowVisible(r));
        EXPECT_EQ(GetWindowLongA(r, GWL_STYLE) & WS_CHILD, static_cast<LONG>(WS_CHILD));
        ScaleInfo si = info(r);
        EXPECT_EQ(si.nDir, 0);
        EXPECT_EQ(si.nMode, 0);
        EXPECT_EQ(si.fOrigin, 0.0f);
        EXPECT_EQ(si.fScale, 1.0f);
        EXPECT_EQ(si.bCursor, 0);
        EXPECT_EQ(si.nMarks, 0);
        SendMessageA(r, JM_SCALE_SETMODE, 1, 0);
        EXPECT_EQ(info(r).nMode, cls == 3 ? 0 : 1) << "class 3 has no mode";
        for (int i = 0; i < kScaleMarksMax + 3; ++i) {
            float v = static_cast<float>(i);
            SendMessageA(r, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&v), 0);
        }
        EXPECT_EQ(info(r).nMarks, kScaleMarksMax) << "further marks are not kept";
        DestroyWindow(r);
        EXPECT_EQ(GetPropA(r, name), nullptr);
    }
}

// At 4 pixels per mm a centimetre tick (full height) stands every 40 pixels and its label ends
// before the next 5 mm tick, so the columns checked below carry only their own tick.
TEST_F(PreviewRulerTest, Class2ModeRunsTheScaleFromTheFarEnd)
{
    HWND h = make(2, 0, 220, 16, 4.0f, 0.0f);
    // Normal: value v at x = 4v. 10 mm (x 40) full, 15 mm (x 60) an 8-pixel tick.
    EXPECT_EQ(blackInColumn(h, 40, 9, 13), 5);
    EXPECT_EQ(blackInColumn(h, 60, 0, 7), 8);
    EXPECT_EQ(blackInColumn(h, 60, 9, 13), 0);
    // From the far end: x = 220 - 4v. 40 mm at x 60 (full), 45 mm at x 40 (8 pixels).
    SendMessageA(h, JM_SCALE_SETMODE, 1, 0);
    EXPECT_EQ(blackInColumn(h, 60, 9, 13), 5);
    EXPECT_EQ(blackInColumn(h, 40, 0, 7), 8);
    EXPECT_EQ(blackInColumn(h, 40, 9, 13), 0);

    HWND v = make(2, 1, 16, 220, 4.0f, 0.0f);
    // Normal: row 219 - 4v from the bottom; 40 mm at row 59 is a full tick, row 40 has none.
    EXPECT_EQ(blackInRow(v, 59, 1, 5), 5);
    EXPECT_EQ(blackInRow(v, 40, 1, 14), 0);
    // From the far end: row 4v from the top; ticks grow leftwards from the right edge.
    SendMessageA(v, JM_SCALE_SETMODE, 1, 0);
    EXPECT_EQ(blackInRow(v, 40, 1, 5), 5) << "10 mm, full";
    EXPECT_EQ(blackInRow(v, 60, 8, 14), 7) << "15 mm, 8 pixels from the right edge";
    EXPECT_EQ(blackInRow(v, 60, 1, 6), 0);
}

TEST_F(PreviewRulerTest, Class3PlacesValueZeroAtTheOriginPixelAndMirrorsANegativeScale)
{
    HWND h = make(3, 0, 220, 16, 4.0f, 60.0f);
    EXPECT_EQ(blackInColumn(h, 60, 9, 13), 5) << "value 0 at pixel 60";
    EXPECT_EQ(blackInColumn(h, 20, 9, 13), 5) << "-10 mm";
    EXPECT_EQ(blackInColumn(h, 80, 0, 7), 8) << "+5 mm: 8 pixels";
    EXPECT_EQ(blackInColumn(h, 40, 0, 7), 5) << "-5 mm: remainders are negative, 5 pixels";
    set(h, -4.0f, 60.0f);
    EXPECT_EQ(blackInColumn(h, 60, 9, 13), 5);
    EXPECT_EQ(blackInColumn(h, 100, 9, 13), 5) << "-10 mm now right of zero";
    EXPECT_EQ(blackInColumn(h, 40, 0, 7), 8) << "+5 mm now left of zero";
    EXPECT_EQ(blackInColumn(h, 80, 0, 7), 5);

    HWND v = make(3, 1, 16, 220, 4.0f, 60.0f);
    EXPECT_EQ(blackInRow(v, 60, 1, 14), 14) << "0 mm, the full breadth";
    EXPECT_EQ(blackInRow(v, 80, 0, 7), 8) << "5 mm grows from the left edge";
    EXPECT_EQ(blackInRow(v, 80, 9, 14), 0);
}

TEST_F(PreviewRulerTest, NoScaleDrawsNoTicksAndMapsNoValue)
{
    for (int cls : {2, 3})
        for (float scale : {0.0f, 0.001f, -0.001f}) {
            SCOPED_TRACE(std::to_string(cls) + " " + std::to_string(scale));
            HWND h = make(cls, 0, 220, 16, scale, 5.0f);
            EXPECT_EQ(blackInRow(h, 8, 2, 217), 0) << "the border only";
            SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));
            ASSERT_FALSE(g_notes.empty());
            EXPECT_TRUE(std::isfinite(g_notes.back().fValue));
            DestroyWindow(h);
        }
    // Far from zero the ruler stays blank rather than overflowing its tick values.
    HWND h = make(2, 0, 220, 16, 4.0f, 3.0e9f);
    EXPECT_EQ(blackInRow(h, 8, 2, 217), 0);
    HWND k = make(3, 0, 220, 16, 4.0f, -1.0e10f);
    EXPECT_EQ(blackInRow(k, 8, 2, 217), 0);
}

TEST_F(PreviewRulerTest, CursorWithoutAValueHidesTheMarker)
{
    for (int cls : {2, 3}) {
        SCOPED_TRACE(cls);
        HWND h = make(cls, 0, 220, 16, 4.0f, 0.0f);
        float v = 25.5f;  // x 102, between two ticks
        SendMessageA(h, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&v), 0);
        EXPECT_EQ(info(h).bCursor, 1);
        EXPECT_EQ(pixel(h, 102, 4), RGB(255, 0, 0));
        InvalidateRect(h, NULL, FALSE);
        EXPECT_EQ(pixel(h, 102, 4), RGB(255, 0, 0)) << "a repaint draws it where it stood";
        SendMessageA(h, JM_SCALE_SETCURSOR, 0, 0);
        EXPECT_EQ(info(h).bCursor, 0);
        EXPECT_EQ(pixel(h, 102, 4), RGB(255, 255, 255));
        SendMessageA(h, JM_SCALE_SETCURSOR, 0, 0);  // hidden twice: nothing to erase
        EXPECT_EQ(pixel(h, 102, 4), RGB(255, 255, 255));
        DestroyWindow(h);
    }
}

TEST_F(PreviewRulerTest, MarkerAndCaptureFollowThePointerOnlyInside)
{
    HWND h = make(2, 0, 220, 16, 4.0f, 0.0f);
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(40, 5));
    EXPECT_EQ(GetCapture(), h);
    EXPECT_EQ(info(h).bCursor, 1);
    EXPECT_FLOAT_EQ(info(h).fCursor, 10.0f);
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].nMsg, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_FLOAT_EQ(g_notes[0].fValue, 10.0f);
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 5));  // left of the ruler (signed)
    EXPECT_NE(GetCapture(), h);
    EXPECT_EQ(info(h).bCursor, 0);
    EXPECT_EQ(g_notes.size(), 2u) << "reported all the same";
    EXPECT_FLOAT_EQ(info(h).fMove, -1.25f);

    // A press on the ruler keeps the mouse while dragged out, so the release is reported.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 60));
    EXPECT_EQ(GetCapture(), h);
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    EXPECT_NE(GetCapture(), h);
    ScaleNotify last = g_notes.back();
    EXPECT_EQ(last.nMsg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(last.bDrag, 1);
    EXPECT_FLOAT_EQ(last.fPress, 5.0f);
    EXPECT_FLOAT_EQ(last.fRelease, 15.0f);
    POINT release = {60, 60};  // the message's point, not the pointer's
    ClientToScreen(h, &release);
    EXPECT_EQ(last.xScreen, release.x);
    EXPECT_EQ(last.yScreen, release.y);
    // A click: within 2 pixels, no values.
    SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 5));
    SendMessageA(h, WM_RBUTTONUP, 0, MAKELPARAM(22, 7));
    EXPECT_EQ(g_notes.back().nMsg, static_cast<UINT>(WM_RBUTTONUP));
    EXPECT_EQ(g_notes.back().bDrag, 0);
    EXPECT_EQ(g_notes.back().fPress, 0.0f);
    EXPECT_EQ(info(h).fRRelease, 5.5f);
}

TEST_F(PreviewRulerTest, PointerValuesFollowEachClassesPlacement)
{
    struct Case {
        int cls, dir, mode;
        float scale, origin;
        int x, y;
        float expect;
    } cases[] = {
        {2, 0, 0, 4.0f, 10.0f, 20, 5, 15.0f},   // x / scale + origin
        {2, 0, 1, 4.0f, 0.0f, 20, 5, 50.0f},    // from the right edge of 220
        {2, 1, 0, 4.0f, 0.0f, 5, 200, 5.0f},    // from the bottom of 220
        {2, 1, 1, 4.0f, 0.0f, 5, 40, 10.0f},    // from the top
        {3, 0, 0, 4.0f, 60.0f, 100, 5, 10.0f},  // (x - origin) / scale
        {3, 0, 0, -4.0f, 60.0f, 100, 5, -10.0f},
        {3, 1, 0, 4.0f, 60.0f, 5, 40, -5.0f},  // vertical: from the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + "/" + std::to_string(c.dir) + "/" + std::to_string(c.mode));
        HWND r = make(c.cls, c.dir, c.dir ? 16 : 220, c.dir ? 220 : 16, c.scale, c.origin);
        SendMessageA(r, JM_SCALE_SETMODE, c.mode, 0);
        SendMessageA(r, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
        EXPECT_FLOAT_EQ(info(r).fMove, c.expect);
        EXPECT_FLOAT_EQ(g_notes.back().fValue, c.expect);
        if (c.cls == 3) {
            // The marker stands where the ticks put the value.
            EXPECT_EQ(info(r).bCursor, 1);
            COLORREF tip = c.dir ? pixel(r, 13, c.y) : pixel(r, c.x - 1, 3);  // beside the tick at x
            EXPECT_EQ(tip, RGB(255, 0, 0));
        }
        DestroyWindow(r);
    }
}

// The window's pixels (BitBlt into a DIB), row by row from the top.
std::vector<COLORREF> capture(HWND r, int w, int h)
{
    UpdateWindow(r);
    std::vector<COLORREF> px(static_cast<size_t>(w) * h);
    void* bits = NULL;
    HDC wdc = GetDC(r), mem = CreateCompatibleDC(wdc);
    HBITMAP bmp = kvDib32(wdc, w, h, &bits);
    if (bmp && bits) {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, wdc, 0, 0, SRCCOPY);
        GdiFlush();
        memcpy(px.data(), bits, px.size() * 4);
        SelectObject(mem, old);
    }
    if (bmp)
        DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(r, wdc);
    for (COLORREF& c : px)
        c &= 0xFFFFFF;
    return px;
}

// How many places of the ruler show the label exactly as it looks alone on white (the cell's top
// row left out: a vertical ruler's label tick runs along it). Horizontal labels stand at row 4,
// vertical ones at column 1.
int labelShown(HWND r, int dir, int w, int h, const char* label)
{
    HDC mem = CreateCompatibleDC(NULL);
    HFONT font = CreateFontA(3, 6, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x10, "MS Serif");
    HGDIOBJ oldFont = SelectObject(mem, font);
    SIZE sz = {};
    GetTextExtentPoint32A(mem, label, static_cast<int>(strlen(label)), &sz);
    const int tw = sz.cx, th = sz.cy;
    void* bits = NULL;
    HBITMAP bmp = kvDib32(mem, tw, th, &bits);
    std::vector<COLORREF> ref(static_cast<size_t>(tw) * th);
    if (bmp && bits) {
        HGDIOBJ old = SelectObject(mem, bmp);
        SetBkColor(mem, RGB(255, 255, 255));
        SetTextColor(mem, RGB(0, 0, 0));
        SetBkMode(mem, OPAQUE);
        TextOutA(mem, 0, 0, label, static_cast<int>(strlen(label)));
        GdiFlush();
        memcpy(ref.data(), bits, ref.size() * 4);
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    SelectObject(mem, oldFont);
    DeleteObject(font);
    DeleteDC(mem);
    for (COLORREF& c : ref)
        c &= 0xFFFFFF;
    const std::vector<COLORREF> px = capture(r, w, h);
    int inked = 0;
    for (COLORREF c : ref)
        inked += black(c);
    if (tw <= 0 || th <= 1 || inked == 0)
        return -1;
    auto matches = [&](int x0, int y0) {
        for (int y = 1; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const int rx = x0 + x, ry = y0 + y;
                if (rx < 1 || ry < 1 || rx >= w - 1 || ry >= h - 1)
                    continue;  // the ruler's border
                if (black(px[static_cast<size_t>(ry) * w + rx]) != black(ref[static_cast<size_t>(y) * tw + x]))
                    return false;
            }
        return true;
    };
    int found = 0;
    if (dir == 0)
        for (int x = 1; x + tw < w; ++x)
            found += matches(x, 4);
    else
        for (int y = 1; y + th < h; ++y)
            found += matches(1, y);
    return found;
}

// At about 0.2 pixels per mm the centimetre ticks stand two pixels apart, and the labels every
// 10 cm must still read as they do alone: drawn over by those ticks they showed one digit.
TEST_F(PreviewRulerTest, LabelsReadWhereTheTicksCrowd)
{
    struct Case {
        int cls, dir;
    } cases[] = {{2, 0}, {2, 1}, {3, 0}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + (c.dir ? " vertical" : " horizontal"));
        const int w = c.dir ? 16 : 300, h = c.dir ? 300 : 16;
        HWND r = make(c.cls, c.dir, w, h, 0.21f, c.cls == 3 ? 10.0f : 0.0f);
        ASSERT_TRUE(r);
        for (const char* label : {"10", "50"}) {
            SCOPED_TRACE(label);
            EXPECT_GE(labelShown(r, c.dir, w, h, label), 1);
        }
        DestroyWindow(r);
    }
}

// However narrow the zoom (a long roll in the print preview), each label has room before the
// next in the ruler's own font, across and down, in both classes; the labels stand at the full
// ticks, no sparser than leaves them room (steps of 1, 2 and 5), and each reads whole on screen.
TEST_F(PreviewRulerTest, LabelsNeverOverlapAtAnyZoom)
{
    struct Zoom {
        float scale, origin;
    } zooms[] = {{8.0f, -3.0f}, {2.0f, 0.0f}, {1.3f, -40.0f}, {0.6f, 0.0f}, {0.33f, 5.0f},   {0.21f, 0.0f},
                 {0.19f, -260.0f}, {0.12f, 0.0f}, {0.07f, 1000.0f}, {0.045f, -1500.0f}, {0.021f, 0.0f}};
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    HFONT font = CreateFontA(3, 6, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x10, "MS Serif");  // the ruler's
    HGDIOBJ oldFont = SelectObject(mem, font);
    for (int cls : {2, 3})
        for (int dir : {0, 1})
            for (const Zoom& z : zooms) {
                SCOPED_TRACE(std::to_string(cls) + (dir ? " vertical " : " horizontal ") + std::to_string(z.scale));
                const int w = dir ? 16 : 340, h = dir ? 340 : 16;  // within the parent window
                // Class 3's origin is the pixel of value 0.
                HWND r = make(cls, dir, w, h, z.scale, cls == 3 ? -z.origin * z.scale : z.origin);
                ASSERT_TRUE(r);
                ScaleLabel labels[200];
                const int n = jScaleGetLabels(r, labels, 200);
                EXPECT_GE(n, 2) << "a ruler that shows some labels";
                std::vector<ScaleLabel> sorted(labels, labels + n);
                std::sort(sorted.begin(), sorted.end(), [](const ScaleLabel& a, const ScaleLabel& b) { return a.nPixel < b.nPixel; });
                int widest = 0, tallest = 0;
                for (int i = 0; i < n; ++i) {
                    SIZE sz = {};
                    GetTextExtentPoint32A(mem, sorted[i].szText, static_cast<int>(strlen(sorted[i].szText)), &sz);
                    widest = std::max(widest, static_cast<int>(sz.cx));
                    tallest = std::max(tallest, static_cast<int>(sz.cy));
                    if (i + 1 == n)
                        continue;
                    // Across a label's text runs from 2 pixels right of its tick; down, from its row.
                    const int end = dir == 0 ? sorted[i].nPixel + 2 + sz.cx : sorted[i].nPixel + sz.cy;
                    const int next = dir == 0 ? sorted[i + 1].nPixel + 2 : sorted[i + 1].nPixel;
                    EXPECT_GE(next - end, 1) << "\"" << sorted[i].szText << "\" at " << sorted[i].nPixel << " and \""
                                             << sorted[i + 1].szText << "\" at " << sorted[i + 1].nPixel;
                }
                // No sparser than room asks: the next smaller step of 1, 2, 5 (at most 2.5 times
                // smaller) would not have held them, unless the labels stand at every full tick.
                if (n >= 2) {
                    const int gap = sorted[1].nPixel - sorted[0].nPixel;
                    const int fullTick = static_cast<int>(10 * jScaleStep(fabsf(z.scale)) * fabsf(z.scale));
                    const int room = (dir == 0 ? widest : tallest) + 2;
                    if (gap > fullTick + 1) {
                        EXPECT_LT(gap, 2.5 * room + 2) << "gap " << gap << ", room " << room;
                    }
                }
                // Each reads on screen as it does alone: none drawn over by another (those the
                // ruler's ends cut left out).
                if (z.scale < 0.05f) {
                    for (int i = 0; i < n; ++i) {
                        SIZE sz = {};
                        GetTextExtentPoint32A(mem, sorted[i].szText, static_cast<int>(strlen(sorted[i].szText)), &sz);
                        const int p = sorted[i].nPixel;
                        if (p < 1 || (dir == 0 ? p + 2 + sz.cx : p + sz.cy) >= (dir == 0 ? w : h) - 1)
                            continue;
                        EXPECT_GE(labelShown(r, dir, w, h, sorted[i].szText), 1) << sorted[i].szText;
                    }
                }
                DestroyWindow(r);
            }
    SelectObject(mem, oldFont);
    DeleteObject(font);
    DeleteDC(mem);
}

TEST_F(PreviewRulerTest, EachClassKeepsItsOwnLastNotification)
{
    HWND a = make(2, 0, 220, 16, 4.0f, 0.0f);
    HWND b = make(3, 0, 220, 16, 4.0f, 0.0f);
    SendMessageA(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageA(a, WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
    ScaleNotify n2 = {}, n3 = {};
    SendMessageA(a, JM_SCALE_GETLASTNOTIFY, 0, reinterpret_cast<LPARAM>(&n2));
    SendMessageA(b, JM_SCALE_GETLASTNOTIFY, 0, reinterpret_cast<LPARAM>(&n3));
    EXPECT_EQ(n2.hWnd, a);
    EXPECT_EQ(n2.nMsg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(n3.hWnd, nullptr) << "class 3 has heard nothing";
    make(2, 0, 100, 16, 1.0f, 0.0f);  // a new ruler of class 2 clears its class's copy
    SendMessageA(a, JM_SCALE_GETLASTNOTIFY, 0, reinterpret_cast<LPARAM>(&n2));
    EXPECT_EQ(n2.hWnd, nullptr);
}

}  // namespace
