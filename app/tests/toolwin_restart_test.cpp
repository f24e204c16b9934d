// Tool-window placement over a restart of the real program: the place of a floating window the
// user moved is written to the settings file at exit, and the next start opens the window where
// the built-in table puts it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kvtest.h"

namespace {

struct FindBar {
    HWND frame;
    int id;
    HWND found;
};

BOOL CALLBACK findBar(HWND w, LPARAM lp)
{
    FindBar* f = reinterpret_cast<FindBar*>(lp);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (GetWindow(w, GW_OWNER) == f->frame && strcmp(cls, "jTW_BlankWindow") == 0 &&
        GetWindowLongA(w, GWL_USERDATA) == f->id) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND waitBar(HWND frame, int id)
{
    for (int i = 0; i < 500; ++i) {
        FindBar f = {frame, id, NULL};
        EnumWindows(findBar, reinterpret_cast<LPARAM>(&f));
        if (f.found)
            return f.found;
        Sleep(20);
    }
    return NULL;
}

TEST(ToolWinRestart, AMovedToolBarIsWrittenAndOpensAtItsBuiltInPlace)
{
    std::wstring dir = kvProgramCopy(L"restart");
    std::wstring exe = dir + L"\\KVFRONT.exe";
    // A fresh installation: the built-in table decides the first start.
    DeleteFileW((dir + L"\\KVFRONT.env").c_str());
    RECT moved;
    {
        KvProcess p;
        ASSERT_TRUE(kvStart(p, exe, L"", dir));
        HWND frame = kvWaitTop(p, "KAVIRA30J", 30000, true);
        ASSERT_NE(frame, nullptr);
        HWND bar = waitBar(frame, 349);
        ASSERT_NE(bar, nullptr) << "the tool bar opens at start";
        SetWindowPos(bar, NULL, 444, 321, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(bar, &moved);
        PostMessageA(frame, WM_CLOSE, 0, 0);
        ASSERT_NE(kvWaitExit(p, 30000), 0xDEADu);
    }
    std::string env = kvReadFile(dir + L"\\KVFRONT.env");
    EXPECT_NE(env.find("SWPINFO     = tbtool,17,444,321,"), std::string::npos) << env;
    KvProcess again;
    ASSERT_TRUE(kvStart(again, exe, L"", dir));
    HWND frame = kvWaitTop(again, "KAVIRA30J", 30000, true);
    ASSERT_NE(frame, nullptr);
    HWND bar = waitBar(frame, 349);
    ASSERT_NE(bar, nullptr) << "open at start, as the table marks it";
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_FALSE(r.left == 444 && r.top == 321) << "the place of the last run is not read back";
    EXPECT_EQ(r.right - r.left, moved.right - moved.left);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_NE(kvWaitExit(again, 30000), 0xDEADu);
}

}  // namespace
