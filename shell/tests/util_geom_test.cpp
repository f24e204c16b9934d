// Rectangle and window geometry, file-dialog filters and drawing helpers.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include "util.h"

namespace {

bool same(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}

TEST(UtilGeom, RectSplit)
{
    struct Case {
        int side, d;
        RECT piece, rest;
    } cases[] = {
        {0, 30, {0, 0, 30, 50}, {30, 0, 100, 50}},
        {1, 20, {0, 0, 100, 20}, {0, 20, 100, 50}},
        {2, 30, {70, 0, 100, 50}, {0, 0, 70, 50}},
        {3, 10, {0, 40, 100, 50}, {0, 0, 100, 40}},
        {9, 30, {0, 0, 30, 50}, {30, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        RECT piece, rest;
        jRectSplit(RECT{0, 0, 100, 50}, &piece, &rest, c.d, c.side);
        EXPECT_TRUE(same(c.piece, piece));
        EXPECT_TRUE(same(c.rest, rest));
    }
}

TEST(UtilGeom, KeepInside)
{
    struct Case {
        RECT in, out;
    } cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}},
        {{-5, 10, 5, 20}, {0, 10, 10, 20}},
        {{95, 95, 105, 105}, {90, 90, 100, 100}},
        {{-10, -10, 120, 130}, {-30, -40, 100, 100}},  // larger: bottom-right inside, top-left out
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        const RECT bounds = {0, 0, 100, 100};
        jRectKeepInside(&r, &bounds);
        EXPECT_TRUE(same(c.out, r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(UtilGeom, AnchorFollowsParent)
{
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(parent);
    HWND a = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 10, 50, 20, parent, NULL, NULL, NULL);
    HWND b = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 40, 50, 20, parent, NULL, NULL, NULL);
    RECT ma, mb;
    ASSERT_TRUE(jCtlGetRectInParent(a, &ma));
    jCtlGetRectInParent(b, &mb);
    EXPECT_EQ(10, ma.left);
    EXPECT_LE(ma.right, 0);
    SetWindowPos(parent, NULL, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
    jCtlAnchor(a, &ma, 1 | 4);
    jCtlAnchor(b, &mb, 4);
    RECT ra, rb;
    jWinGetRectInParent(a, &ra);
    jWinGetRectInParent(b, &rb);
    EXPECT_EQ(10, ra.left);
    EXPECT_EQ(150, ra.right - ra.left);  // widened by 100
    EXPECT_EQ(50, rb.right - rb.left);   // kept its width
    EXPECT_EQ(110, rb.left);             // followed the right edge
    DestroyWindow(parent);
}

TEST(UtilDlg, FilterConversionKeepsSecondBytes)
{
    // "ﾌｧｲﾙ" is single-byte; "表" has a 0x5C second byte; "ー" (0x81 0x5B) and a 0x7C second byte
    // ("\x83\x7C" ポ) must not become separators.
    const char filter[] = "\x83\x7C(*.dgx)|*.dgx|All|*.*|";
    char out[64];
    ASSERT_EQ(1, jFileDlgFilter(filter, out, sizeof out));
    EXPECT_STREQ("\x83\x7C(*.dgx)", out);
    const char* second = out + strlen(out) + 1;
    EXPECT_STREQ("*.dgx", second);
    second += strlen(second) + 1;
    EXPECT_STREQ("All", second);
    second += strlen(second) + 1;
    EXPECT_STREQ("*.*", second);
    second += strlen(second) + 1;
    EXPECT_EQ(0, second[0]);
    char small[4];
    EXPECT_EQ(0, jFileDlgFilter(filter, small, sizeof small));
}

// The buttons of a tool window share its one tooltip window, each still its own tool with its
// own text; another window gets a tooltip window of its own.
TEST(UtilDlg, ControlsOfOneWindowShareOneTooltip)
{
    InitCommonControls();
    HINSTANCE inst = GetModuleHandleA(NULL);
    HWND boxes[2] = {};
    HWND buttons[2][3] = {};
    for (int w = 0; w < 2; ++w) {
        boxes[w] = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, NULL, NULL, inst, NULL);
        ASSERT_TRUE(boxes[w]);
        EXPECT_EQ(jCtlTooltipOf(boxes[w]), nullptr);
        for (int b = 0; b < 3; ++b) {
            buttons[w][b] = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, b * 20, 0, 20, 20, boxes[w],
                                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + b)), inst, NULL);
            char text[16];
            snprintf(text, sizeof text, "tip %d.%d", w, b);
            EXPECT_EQ(jCtlAddTooltip(buttons[w][b], text, inst), 1);
        }
    }
    HWND tips[2] = {jCtlTooltipOf(boxes[0]), jCtlTooltipOf(boxes[1])};
    ASSERT_TRUE(tips[0]);
    ASSERT_TRUE(tips[1]);
    EXPECT_NE(tips[0], tips[1]);
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(SendMessageA(tips[w], TTM_GETTOOLCOUNT, 0, 0), 3);
        for (int b = 0; b < 3; ++b) {
            char text[80] = "";
            TTTOOLINFOA ti = {};
            ti.cbSize = TTTOOLINFOA_V1_SIZE;
            ti.hwnd = buttons[w][b];
            ti.uId = reinterpret_cast<UINT_PTR>(buttons[w][b]);
            ti.lpszText = text;
            SendMessageA(tips[w], TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
            char want[16];
            snprintf(want, sizeof want, "tip %d.%d", w, b);
            EXPECT_STREQ(text, want);
        }
    }
    EXPECT_EQ(jCtlAddTooltip(NULL, "none", inst), 0);
    // The tooltip window goes with the window whose controls it serves.
    DestroyWindow(boxes[0]);
    EXPECT_FALSE(IsWindow(tips[0]));
    EXPECT_TRUE(IsWindow(tips[1]));
    DestroyWindow(boxes[1]);
}

// Without a DC nothing is selected, and no brush or pen is made that nobody would delete: the
// handle a new brush gets afterwards is the slot the last deleted one freed, as when nothing
// was made in between (leaked objects would hold the slots before it).
TEST(UtilDraw, NoDcMakesNoBrushOrPen)
{
    HBRUSH probe = CreateSolidBrush(RGB(9, 9, 9));
    ASSERT_NE(probe, nullptr);
    const UINT_PTR slot = reinterpret_cast<UINT_PTR>(probe) & 0xFFFF;
    DeleteObject(probe);
    HBRUSH prevBrush = reinterpret_cast<HBRUSH>(1);
    HPEN prevPen = reinterpret_cast<HPEN>(1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(0, jDcSelectBrush(NULL, RGB(1, 2, 3), BS_SOLID, &prevBrush));
        EXPECT_EQ(0, jDcSelectPen(NULL, RGB(1, 2, 3), PS_SOLID, 1, &prevPen));
    }
    EXPECT_EQ(reinterpret_cast<HBRUSH>(1), prevBrush) << "untouched";
    EXPECT_EQ(reinterpret_cast<HPEN>(1), prevPen);
    HBRUSH next = CreateSolidBrush(RGB(9, 9, 9));
    EXPECT_EQ(slot, reinterpret_cast<UINT_PTR>(next) & 0xFFFF) << "no objects left behind";
    DeleteObject(next);
    // With a DC the pair selects and then restores and deletes.
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE(dc, nullptr);
    HBRUSH stock = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    ASSERT_EQ(1, jDcSelectBrush(dc, RGB(1, 2, 3), BS_SOLID, &prevBrush));
    EXPECT_EQ(stock, prevBrush);
    EXPECT_EQ(1, jDcRestoreBrush(dc, prevBrush));
    EXPECT_EQ(stock, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    DeleteDC(dc);
}

TEST(UtilDraw, GradientChannel)
{
    EXPECT_EQ(10, jGradientChannel(10, 250, 0, 1, 0));  // width 1: one line of colour 1
    EXPECT_EQ(0, jGradientChannel(0, 100, 0, 100, 0));
    EXPECT_EQ(50, jGradientChannel(0, 100, 0, 100, 50));
    EXPECT_EQ(99, jGradientChannel(0, 100, 0, 100, 99));
}

TEST(UtilDraw, IconFromStripMakesTheCornerColourTransparent)
{
    HDC screen = GetDC(NULL);
    HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, strip);
    RECT all = {0, 0, 32, 16};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(mem, &all, magenta);
    SetPixel(mem, 16 + 5, 5, RGB(0, 128, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    HICON icon = jIconFromStrip(NULL, strip, 16, 0);
    ASSERT_TRUE(icon);
    ICONINFO ii;
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BYTE bits[32] = {};
    GetBitmapBits(ii.hbmMask, sizeof bits, bits);
    EXPECT_EQ(0xFF, bits[0]);                 // row 0 all transparent
    EXPECT_EQ(0xFB, bits[5 * 2]);             // row 5: column 5 opaque
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
    DestroyIcon(icon);
    DeleteObject(magenta);
    DeleteObject(strip);
    ReleaseDC(NULL, screen);
}

// One read of the strip serves every cell: each cell keys on its own corner colour, and a cell
// reaching past the strip's end is opaque black there (as a copy onto a fresh bitmap was).
TEST(UtilDraw, IconsFromStripKeyEachCellOnItsOwnCorner)
{
    HDC screen = GetDC(NULL);
    HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, strip);
    const COLORREF fills[3] = {RGB(255, 0, 255), RGB(255, 255, 255), RGB(0, 0, 255)};
    for (int c = 0; c < 3; ++c) {
        RECT cell = {16 * c, 0, 16 * c + 16, 16};
        HBRUSH b = CreateSolidBrush(fills[c]);
        FillRect(mem, &cell, b);
        DeleteObject(b);
    }
    SetPixel(mem, 5, 5, RGB(0, 128, 0));        // cell 0: one opaque pixel
    SetPixel(mem, 16 + 9, 2, RGB(255, 0, 0));  // cell 1: one opaque pixel
    SelectObject(mem, old);
    DeleteDC(mem);
    const int xs[3] = {0, 16, 40};
    HICON icons[3] = {};
    ASSERT_EQ(jIconsFromStrip(strip, 0, xs, 3, icons), 3);
    struct Want {
        int row, byte;
        BYTE mask;
    } wants[3][2] = {
        {{0, 0, 0xFF}, {5, 0, 0xFB}},  // cell 0: all clear but column 5 of row 5
        {{2, 1, 0xBF}, {3, 1, 0xFF}},  // cell 1: column 9 of row 2
        {{7, 0, 0xFF}, {7, 1, 0x00}},  // past the end: left half keyed, right half black
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(icons[k]);
        ICONINFO ii;
        ASSERT_TRUE(GetIconInfo(icons[k], &ii));
        BYTE bits[32] = {};
        GetBitmapBits(ii.hbmMask, sizeof bits, bits);
        for (const Want& w : wants[k])
            EXPECT_EQ(w.mask, bits[w.row * 2 + w.byte]) << "row " << w.row;
        DeleteObject(ii.hbmMask);
        DeleteObject(ii.hbmColor);
        DestroyIcon(icons[k]);
    }
    // Nothing to cut from: no icons, and out cleared.
    HICON none = reinterpret_cast<HICON>(1);
    EXPECT_EQ(jIconsFromStrip(NULL, 0, xs, 1, &none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(jIconsFromStrip(strip, 0, xs, 0, icons), 0);
    DeleteObject(strip);
    ReleaseDC(NULL, screen);
}

}  // namespace
