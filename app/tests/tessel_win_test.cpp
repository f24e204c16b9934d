// Tessel's window and drawing helpers on real windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "jtessel.h"
#include "kvtest.h"

TEST(TesselWin, CentreOverOwnerOrWorkArea)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    // Popup windows without a border keep the arithmetic exact: centred over the owner, the
    // popup's left is 100 + 200 = 300 and its top 100 + 150 = 250.
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, NULL, NULL, inst, NULL);
    HWND popup = CreateWindowA("STATIC", "popup", WS_POPUP, 0, 0, 200, 100, owner, NULL, inst, NULL);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(jmtSetWinCenter(popup, NULL), 1);
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 100 + (600 - 200) / 2);
    EXPECT_EQ(r.top, 100 + (400 - 100) / 2);
    // With neither an owner nor a second argument, the work area is what the window is centred in.
    HWND alone = CreateWindowA("STATIC", "alone", WS_POPUP, 0, 0, 200, 100, NULL, NULL, inst, NULL);
    EXPECT_EQ(jmtSetWinCenter(alone, NULL), 1);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(alone, &r);
    EXPECT_EQ(r.left, work.left + (work.right - work.left - 200) / 2);
    EXPECT_EQ(jmtSetWinCenter(NULL, NULL), 0);
    DestroyWindow(alone);
    DestroyWindow(popup);
    DestroyWindow(owner);
}

TEST(TesselWin, StylesMarginsAndFiles)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    HWND w = CreateWindowA("STATIC", "w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL, inst, NULL);
    DWORD before = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    // The second argument names the bits to clear and the third those to set; the style from
    // before the change is returned.
    EXPECT_EQ(jmtModifyStyle(w, WS_MAXIMIZEBOX, 0x800), before);
    DWORD after = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    EXPECT_EQ(after & WS_MAXIMIZEBOX, 0u);
    EXPECT_EQ(after & 0x800, 0x800u);
    RECT m;
    ASSERT_EQ(jmtClientMgn(w, &m), 1);
    EXPECT_GT(m.top, m.bottom) << "the caption is on top";
    EXPECT_GE(m.left, 0);
    EXPECT_EQ(jmtClientMgn(w, NULL), 0);
    DestroyWindow(w);

    // Registers the common control classes; without the list view class the creation below would
    // fail.
    InitCommonControls();
    HWND lv = CreateWindowA(WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, NULL, NULL, inst, NULL);
    ASSERT_NE(lv, nullptr);
    jmtModifyListViewExStyle(lv, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Grid lines are 0x01, full-row select 0x20 and one-click activate 0x40. The old style
    // returned holds 0x21; clearing 0x01 and adding 0x40 leaves 0x60.
    EXPECT_EQ(jmtModifyListViewExStyle(lv, LVS_EX_GRIDLINES, LVS_EX_ONECLICKACTIVATE) & 0x21u, 0x21u);
    DWORD ex = static_cast<DWORD>(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(ex & 0x61u, 0x60u);
    DestroyWindow(lv);

    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    EXPECT_EQ(jmtFileExists(exe), 1);
    EXPECT_EQ(jmtFileExists("Z:\\no\\such\\file.txt"), 0);
    EXPECT_EQ(jmtFileExists(NULL), 0);
    EXPECT_EQ(jmtKeyDown(VK_F24), 0);
}

TEST(TesselWin, PatBltAndPaintBitmap)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that could not keep the red and blue.
    HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_EQ(jmtPatBlt(dc, 0, 0, 20, 20, RGB(255, 0, 0), PATCOPY), 1);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    HBITMAP src = CreateCompatibleBitmap(screen, 4, 4);
    HDC sdc = CreateCompatibleDC(screen);
    HGDIOBJ sold = SelectObject(sdc, src);
    jmtPatBlt(sdc, 0, 0, 4, 4, RGB(0, 0, 255), PATCOPY);
    // A bitmap can be selected into one DC at a time, so src is released before it is handed to
    // jmtPaintBitmap.
    SelectObject(sdc, sold);
    // The 4 x 4 bitmap at (2, 3) covers x 2 to 5 and y 3 to 6. Pixel (5, 6) is its last corner,
    // and (6, 7) just beyond must still be red.
    EXPECT_EQ(jmtPaintBitmap(dc, src, 2, 3), 1);
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 5, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 6, 7), RGB(255, 0, 0));
    EXPECT_EQ(jmtPaintBitmap(dc, NULL, 0, 0), 0);
    DeleteDC(sdc);
    DeleteObject(src);
    // The target has to leave the DC before it is deleted, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
}
