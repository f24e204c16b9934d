// The page-preview control's back buffer and the preview rulers' layout.
#include <windows.h>

#include <gtest/gtest.h>

#include "kvids.h"
#include "pview.h"

namespace {

HWND host()
{
    return CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

}  // namespace

TEST(Pview, BottomAlignedBufferShowsItsLastRows)
{
    HWND parent = host();
    HWND pv = jPviewCreate(parent, GetModuleHandleA(NULL), 100);
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(SendMessageA(pv, JM_PV_GETDC, 0, 0), 0);  // no buffer yet
    EXPECT_EQ(SendMessageA(pv, JM_PV_GETSIZE, 0, 0), 0);
    MoveWindow(pv, 0, 0, 200, 160, FALSE);
    ShowWindow(pv, SW_SHOW);
    ASSERT_EQ(SendMessageA(pv, JM_PV_CREATEBUFFER, 0, 0), 1);
    HDC dc = reinterpret_cast<HDC>(SendMessageA(pv, JM_PV_GETDC, 0, 0));
    ASSERT_NE(dc, nullptr);
    SIZE s = {};
    ASSERT_EQ(SendMessageA(pv, JM_PV_GETSIZE, 0, reinterpret_cast<LPARAM>(&s)), 1);
    EXPECT_EQ(s.cx, 200);
    EXPECT_EQ(s.cy, 160);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));  // a new buffer is white
    // Row y of the buffer in grey level y.
    for (int y = 0; y < 160; ++y) {
        RECT r = {0, y, 200, y + 1};
        HBRUSH b = CreateSolidBrush(RGB(y, y, y));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    MoveWindow(pv, 0, 0, 200, 100, FALSE);
    EXPECT_EQ(SendMessageA(pv, JM_PV_SETBOTTOM, 1, 0), 1);
    // Painted into a memory DC: the control's rows 0..99 are the buffer's 60..159.
    HDC screen = GetDC(pv);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 100);
    SelectObject(mem, bmp);
    RedrawWindow(pv, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    BitBlt(mem, 0, 0, 200, 100, screen, 0, 0, SRCCOPY);
    EXPECT_EQ(GetRValue(GetPixel(mem, 5, 0)), 60);
    EXPECT_EQ(GetRValue(GetPixel(mem, 5, 99)), 159);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(pv, screen);
    // A new request after a resize gives a white buffer of the new size.
    ASSERT_EQ(SendMessageA(pv, JM_PV_CREATEBUFFER, 0, 0), 1);
    SendMessageA(pv, JM_PV_GETSIZE, 0, reinterpret_cast<LPARAM>(&s));
    EXPECT_EQ(s.cy, 100);
    dc = reinterpret_cast<HDC>(SendMessageA(pv, JM_PV_GETDC, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 50), RGB(255, 255, 255));
    DestroyWindow(parent);
}

// A control made larger than its buffer without a new one: the copy stays inside the buffer
// (against the bottom edge when so aligned, against the top edge else) and the rest is white.
TEST(Pview, ALargerControlShowsItsBufferAndWhiteAroundIt)
{
    HWND parent = host();
    HWND pv = jPviewCreate(parent, GetModuleHandleA(NULL), 100);
    ASSERT_NE(pv, nullptr);
    MoveWindow(pv, 0, 0, 100, 60, FALSE);
    ShowWindow(pv, SW_SHOW);
    ASSERT_EQ(SendMessageA(pv, JM_PV_CREATEBUFFER, 0, 0), 1);
    HDC dc = reinterpret_cast<HDC>(SendMessageA(pv, JM_PV_GETDC, 0, 0));
    RECT all = {0, 0, 100, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveWindow(pv, 0, 0, 200, 100, FALSE);
    struct Case {
        int bottom;
        POINT buffer, outside[2];
    } cases[] = {
        {1, {50, 70}, {{50, 20}, {150, 70}}},  // buffer rows at the bottom: white above and beside
        {0, {50, 20}, {{50, 80}, {150, 20}}},  // at the top: white below and beside
    };
    HDC screen = GetDC(pv);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        SendMessageA(pv, JM_PV_SETBOTTOM, static_cast<WPARAM>(c.bottom), 0);
        // Something else painted there before.
        RECT r = {0, 0, 200, 100};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(screen, &r, red);
        DeleteObject(red);
        RedrawWindow(pv, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(GetPixel(screen, c.buffer.x, c.buffer.y), RGB(0, 0, 0));
        for (const POINT& p : c.outside)
            EXPECT_EQ(GetPixel(screen, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
    }
    ReleaseDC(pv, screen);
    DestroyWindow(parent);
}

TEST(Pview, RulersTakeABandOffTheArea)
{
    HWND dlg = host();
    ASSERT_EQ(jPviewScaleCreate(dlg, 24), 1);
    RECT a = {0, 0, 400, 300};
    ASSERT_EQ(jPviewScalePlace(dlg, &a), 1);
    EXPECT_EQ(a.left, 24);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.right, 400);
    EXPECT_EQ(a.bottom, 276);
    auto rectOf = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(dlg, id), &r);
        MapWindowPoints(NULL, dlg, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT h = rectOf(kPviewScaleH), v = rectOf(kPviewScaleV), c = rectOf(kPviewCorner);
    EXPECT_EQ(h.left, 24);
    EXPECT_EQ(h.top, 276);
    EXPECT_EQ(h.right - h.left, 376);
    EXPECT_EQ(v.bottom - v.top, 276);
    EXPECT_EQ(v.right - v.left, 24);
    EXPECT_EQ(c.top, 276);
    EXPECT_EQ(c.right - c.left, 24);
    RECT empty = {0, 0, 0, 0};
    EXPECT_EQ(jPviewScalePlace(dlg, &empty), 0);
    DestroyWindow(dlg);
}
