// The direct-print panel: opening notifies the parent, SETTING asks the parent for the set-up
// once per press, the panel reopens where it was closed; the modal test panel answers with
// message boxes and ends only with Escape.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "dirprn.h"
#include "kvdialog.h"
#include "kvids.h"

using namespace kvdlg;

namespace {

// Drives the direct-print panel through a real parent window and button messages. parentProc
// records what the panel sends, command ids in g_commands and matching open notices in g_opened,
// and the first test checks both. g_opened is not reset between openings, so that test expects 1
// and then 2. The second test needs no parent: kvRunModal runs the modal panel while a second
// lambda plays the user and collects the message-box texts.
std::vector<UINT> g_commands;
int g_opened = 0;

// An open notice counts when its code, the id in wParam and the sender all match. The sender is
// compared with jDirPrnGetWnd(), so the panel must have published its handle before it notifies.
LRESULT CALLBACK parentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND)
        g_commands.push_back(LOWORD(wp));
    if (msg == JM_TOOLNOTIFY) {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lp);
        if (h && h->code == TN_OPENED && wp == ID_DIRPRN && h->hwndFrom == jDirPrnGetWnd())
            ++g_opened;
        return 1;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND makeParent()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "DirPrnTestParent";
    RegisterClassA(&wc);
    return CreateWindowA("DirPrnTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, NULL, NULL,
                         GetModuleHandleA(NULL), NULL);
}

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace

TEST(DirPrnPanel, OpensNotifiesAndReopensWhereItWasClosed)
{
    HWND parent = makeParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(jDirPrnGetWnd(), nullptr);
    ASSERT_EQ(jDirPrnCreate(GetModuleHandleA(NULL), parent, ID_DIRPRN), 1);
    HWND panel = jDirPrnGetWnd();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(GetWindowLongPtrA(panel, GWLP_USERDATA), ID_DIRPRN);
    RECT rc;
    GetClientRect(panel, &rc);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 70);
    // The buttons take their pictures' size (56 x 40).
    GetWindowRect(GetDlgItem(panel, kDirPrnSetting), &rc);
    EXPECT_EQ(rc.right - rc.left, 56);
    EXPECT_EQ(rc.bottom - rc.top, 40);
    // SETTING: one set-up command per press; the other buttons nothing.
    g_commands.clear();
    SendMessageA(GetDlgItem(panel, kDirPrnSetting), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(panel, kDirPrnSetting), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(panel, kDirPrnStart), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(panel, kDirPrnStop), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(panel, kDirPrnNum), BM_CLICK, 0, 0);
    // A command that was posted rather than sent is still queued here; pump delivers it before the
    // count is checked.
    pump();
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[0], static_cast<UINT>(IDM_DIRPRNSETUP));
    // Moved, closed, opened again: where it was.
    SetWindowPos(panel, NULL, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(panel, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(jDirPrnGetWnd(), nullptr);
    // The window must be destroyed, not just hidden, so the position found after reopening has to
    // come from outside the old window.
    EXPECT_FALSE(IsWindow(panel));
    ASSERT_EQ(jDirPrnCreate(GetModuleHandleA(NULL), parent, ID_DIRPRN), 1);
    panel = jDirPrnGetWnd();
    GetWindowRect(panel, &rc);
    EXPECT_EQ(rc.left, 123);
    EXPECT_EQ(rc.top, 77);
    EXPECT_EQ(g_opened, 2);
    // Escape closes it as well.
    SendMessageA(panel, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(jDirPrnGetWnd(), nullptr);
    DestroyWindow(parent);
}

TEST(DirPrnPanel, TestPanelAnswersWithMessagesAndEndsWithEscape)
{
    std::vector<std::wstring> texts;
    const int result = kvRunModal([&] { return jDirPrnDlg(NULL); },
               [&] {
                   HWND dlg = kvWaitDialog(kDirPrnSetting);
                   ASSERT_NE(dlg, nullptr);
                   for (int id : {kDirPrnSetting, kDirPrnStop, kDirPrnStart}) {
                       kvClickOpen(dlg, id);
                       HWND box = NULL;
                       kvWaitUntil([&] {
                           // The panel may itself be a dialog of class #32770, so it must not be
                           // taken for the message box.
                           box = FindWindowW(L"#32770", L"");
                           return box && box != dlg && IsWindowVisible(box);
                       });
                       ASSERT_NE(box, nullptr);
                       texts.push_back(kvAnswerBox(box, IDOK).text);
                       // The old box must be gone before the next round, or the search could find
                       // it again.
                       kvWaitGone(box);
                   }
                   EXPECT_TRUE(IsWindow(dlg)) << "the panel stays open after every button";
                   PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
               });
    EXPECT_EQ(result, 0);
    // An ASSERT in the lambda leaves just the lambda, so the size is checked before the texts are
    // indexed.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L"ﾌﾟﾘﾝﾀ設定");
    EXPECT_EQ(texts[1], L"ﾌﾟﾘﾝﾄの停止");
    EXPECT_EQ(texts[2], L"ﾌﾟﾘﾝﾄの開始");
}
