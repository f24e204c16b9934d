// Real windows under the test display: KVFRONT's frame appears and closes on request.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kvtest.h"

namespace {

int g_clicks;

LRESULT CALLBACK testProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONDOWN)
        ++g_clicks;
    return DefWindowProcA(h, m, w, l);
}

}  // namespace

TEST(Window, ClassWindowPaintsAndTakesInput)
{
    WNDCLASSA wc = {};
    g_clicks = 0;
    wc.lpfnWndProc = testProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_TEST_WINDOW";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowA("KV_TEST_WINDOW", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, NULL, NULL,
                           wc.hInstance, NULL);
    ASSERT_NE(w, nullptr);
    UpdateWindow(w);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(g_clicks, 1);
    RECT rc;
    GetClientRect(w, &rc);
    EXPECT_GT(rc.right, 0);
    HDC dc = GetDC(w);
    EXPECT_NE(dc, nullptr);
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

TEST(Window, KvfrontFrameStartsAndCloses)
{
    // A copy of the layout: the program writes its settings files where it runs.
    std::wstring dir = kvProgramCopy(L"prog");
    KvProcess p;
    ASSERT_TRUE(kvStart(p, dir + L"\\KVFRONT.exe", L"", dir));
    HWND frame = kvWaitTop(p, "KAVIRA30J", 10000);
    ASSERT_NE(frame, nullptr);
    // The window exists from the start of its WM_CREATE; it is shown at the end of start-up.
    WaitForInputIdle(p.pi.hProcess, 10000);
    for (int i = 0; i < 200 && !IsWindowVisible(frame); ++i)
        Sleep(50);
    EXPECT_TRUE(IsWindowVisible(frame));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(p, 10000), 0u);
}
