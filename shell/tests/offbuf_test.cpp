// The off-screen buffer of a window: its size, filling, an empty client area, deleting twice.
#include <windows.h>

#include <gtest/gtest.h>

#include "offbuf.h"

// Takes one OffBuf through init, create, fill and delete on a popup window that is never shown,
// and checks the GDI objects along the way. Init comes first and leaves the memory DC null. The
// second test runs the same cycle on a 0 by 0 window, then passes null windows and buffers.
TEST(OffBuf, MadeAtTheClientSizeFilledAndDeleted)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 120, 80, NULL, NULL, inst, NULL);
    ASSERT_NE(w, nullptr);
    OffBuf b;
    ASSERT_EQ(jOffBufInit(&b), 1);
    EXPECT_EQ(b.hMemDC, nullptr);
    ASSERT_EQ(jOffBufCreate(w, &b), 1);
    RECT rc;
    GetClientRect(w, &rc);
    EXPECT_EQ(b.nWidth, rc.right);
    EXPECT_EQ(b.nHeight, rc.bottom);
    EXPECT_EQ(b.hWnd, w);
    BITMAP bm;
    ASSERT_TRUE(GetObjectA(b.hBitmap, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, rc.right);
    EXPECT_EQ(GetCurrentObject(b.hMemDC, OBJ_BITMAP), b.hBitmap);
    ASSERT_EQ(offBufFill(&b, RGB(10, 200, 30)), 1);
    EXPECT_EQ(GetPixel(b.hMemDC, 5, 5), RGB(10, 200, 30));
    // The client rectangle's right and bottom lie just outside it, so for 120 by 80 this reads
    // pixel 119,79, the last one.
    EXPECT_EQ(GetPixel(b.hMemDC, rc.right - 1, rc.bottom - 1), RGB(10, 200, 30));
    EXPECT_EQ(jOffBufDelete(&b), 1);
    EXPECT_EQ(b.hMemDC, nullptr);
    EXPECT_EQ(b.hBitmap, nullptr);
    EXPECT_EQ(jOffBufDelete(&b), 1) << "a zeroed buffer";
    EXPECT_EQ(offBufFill(&b, 0), 0);
    DestroyWindow(w);
}

TEST(OffBuf, EmptyClientAreaAndBadArguments)
{
    HWND w = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, GetModuleHandleA(NULL), NULL);
    OffBuf b;
    jOffBufInit(&b);
    ASSERT_EQ(jOffBufCreate(w, &b), 1);
    EXPECT_EQ(b.nWidth, 0);
    EXPECT_EQ(b.nHeight, 0);
    // Having no pixels to paint is still success, unlike filling a deleted buffer, which returns
    // 0.
    EXPECT_EQ(offBufFill(&b, 0), 1);
    jOffBufDelete(&b);
    EXPECT_EQ(jOffBufCreate(NULL, &b), 0);
    EXPECT_EQ(jOffBufCreate(w, NULL), 0);
    EXPECT_EQ(jOffBufInit(NULL), 0);
    EXPECT_EQ(jOffBufDelete(NULL), 0);
    DestroyWindow(w);
}
