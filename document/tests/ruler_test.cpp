// The document ruler under the display: marks, cursor, and what it reports of clicks and drags.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "ruler.h"

namespace {

std::vector<ScaleNotify> g_notes;

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == JM_SCALE_NOTIFY && lParam)
        g_notes.push_back(*reinterpret_cast<const ScaleNotify*>(lParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class RulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = parentProc;
        wc.hInstance = inst;
        wc.lpszClassName = "KV_RULER_PARENT";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "KV_RULER_PARENT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 200, NULL,
                                  NULL, inst, NULL);
        ruler_ = jScaleRegister(inst, parent_);
        ASSERT_TRUE(ruler_);
        MoveWindow(ruler_, 0, 0, 400, 16, TRUE);
        float scale = 2.0f, origin = 0.0f;
        SendMessageA(ruler_, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&scale), 0);
        SendMessageA(ruler_, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&origin), 0);
        g_notes.clear();
    }
    void TearDown() override { DestroyWindow(parent_); }
    ScaleInfo info()
    {
        ScaleInfo si;
        memset(&si, 0, sizeof si);
        SendMessageA(ruler_, JM_SCALE_GETINFO, 0, reinterpret_cast<LPARAM>(&si));
        return si;
    }
    HWND parent_ = NULL, ruler_ = NULL;
};

TEST_F(RulerTest, MarksStopAtTheirLimitAndACursorNeedsAValue)
{
    for (int i = 0; i < kScaleMarksMax + 5; ++i) {
        float v = static_cast<float>(i);
        SendMessageA(ruler_, JM_SCALE_ADDMARK, reinterpret_cast<WPARAM>(&v), 0);
    }
    EXPECT_EQ(kScaleMarksMax, info().nMarks);
    SendMessageA(ruler_, JM_SCALE_CLEARMARKS, 0, 0);
    EXPECT_EQ(0, info().nMarks);
    SendMessageA(ruler_, JM_SCALE_SETCURSOR, 0, 0);  // no value: nothing happens
    EXPECT_EQ(0, info().bCursor);
    float v = 12.5f;
    SendMessageA(ruler_, JM_SCALE_SETCURSOR, reinterpret_cast<WPARAM>(&v), 0);
    EXPECT_EQ(1, info().bCursor);
    EXPECT_EQ(12.5f, info().fCursor);
    // A scale of zero paints without ticks rather than dividing by it.
    float zero = 0.0f;
    SendMessageA(ruler_, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&zero), 0);
    UpdateWindow(ruler_);
    EXPECT_EQ(0.0f, info().fScale);
    // An origin beyond 16,777,216 mm, where adding a step of 1 to a float no longer changes it:
    // the ruler paints (blank) instead of hanging.
    float scale = 2.0f, distant = 3.0e7f;
    SendMessageA(ruler_, JM_SCALE_SETSCALE, reinterpret_cast<WPARAM>(&scale), 0);
    SendMessageA(ruler_, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&distant), 0);
    UpdateWindow(ruler_);
    distant = 3.0e9f;
    SendMessageA(ruler_, JM_SCALE_SETORIGIN, reinterpret_cast<WPARAM>(&distant), 0);
    UpdateWindow(ruler_);
    EXPECT_EQ(3.0e9f, info().fOrigin);
}

TEST_F(RulerTest, ClickAndDragAreReported)
{
    SendMessageA(ruler_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageA(ruler_, WM_LBUTTONUP, 0, MAKELPARAM(22, 6));
    ASSERT_EQ(1u, g_notes.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONUP), g_notes[0].nMsg);
    EXPECT_EQ(0, g_notes[0].bDrag);
    EXPECT_EQ(0.0f, g_notes[0].fPress);
    EXPECT_FLOAT_EQ(11.0f, g_notes[0].fValue);
    SendMessageA(ruler_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageA(ruler_, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    ASSERT_EQ(2u, g_notes.size());
    EXPECT_EQ(1, g_notes[1].bDrag);
    EXPECT_FLOAT_EQ(10.0f, g_notes[1].fPress);
    EXPECT_FLOAT_EQ(30.0f, g_notes[1].fRelease);
    ScaleNotify last;
    SendMessageA(ruler_, JM_SCALE_GETLASTNOTIFY, 0, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(1, last.bDrag);
    // The release point in screen coordinates is the message's, wherever the pointer is now
    // (a release below the ruler, with the pointer parked far away).
    SetCursorPos(1, 1);
    SendMessageA(ruler_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageA(ruler_, WM_LBUTTONUP, 0, MAKELPARAM(40, 300));
    ASSERT_EQ(3u, g_notes.size());
    POINT release = {40, 300};
    ClientToScreen(ruler_, &release);
    EXPECT_EQ(release.x, g_notes[2].xScreen);
    EXPECT_EQ(release.y, g_notes[2].yScreen);
    SendMessageA(ruler_, WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
    EXPECT_FLOAT_EQ(50.0f, info().fMove);
    EXPECT_FLOAT_EQ(50.0f, info().fCursor);
}

}  // namespace
