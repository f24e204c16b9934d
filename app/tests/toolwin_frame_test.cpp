// The frame with its bars, as a user meets it: the children of interface mode 1 laid out around
// the document area, shapes drawn with the drawing bar's buttons and a drag in the view (one
// undo step each, position and size in the status bar), floating windows that come back where
// they were, roll up, dock and float, and keep their place over a restart of the settings.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "bars.h"
#include "dirprn.h"
#include "ctxmenu.h"
#include "docfile.h"
#include "docwin.h"
#include "envfile.h"
#include "frame.h"
#include "jdrawfile.h"
#include "frameinfo.h"
#include "keys.h"
#include "jknobset.h"
#include "kvids.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "layers.h"
#include "layout.h"
#include "listfiles.h"
#include "lists.h"
#include "menus.h"
#include "penshape.h"
#include "textwin.h"
#include "toolhost.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

void pump()
{
    MSG m;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

RECT inFrame(HWND frame, HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(NULL, frame, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string statusText(HWND bar, int part)
{
    char buf[128] = "";
    if (LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0)) < sizeof buf)
        SendMessageA(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(buf));
    return buf;
}


HWND toolbarIn(HWND w)
{
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32];
        GetClassNameA(c, cls, sizeof cls);
        if (strcmp(cls, TOOLBARCLASSNAMEA) == 0)
            return c;
    }
    return NULL;
}

// A click on the tool-bar button of a command, as the mouse sends it.
bool clickButton(HWND tb, int cmd)
{
    int index = static_cast<int>(SendMessageA(tb, TB_COMMANDTOINDEX, cmd, 0));
    RECT r;
    if (index < 0 || !SendMessageA(tb, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)))
        return false;
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(tb, WM_MOUSEMOVE, 0, at);
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tb, WM_LBUTTONUP, 0, at);
    pump();
    return true;
}

void drag(HWND view, int x0, int y0, int x1, int y1)
{
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    for (int i = 1; i <= 4; ++i)
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
    pump();
}

void release(HWND view, int x, int y)
{
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
}

bool japanese()
{
    return GetACP() == 932;
}

class ToolWinFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        jTransSetLang(japanese() ? 1 : 0);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1100, 800, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
        // The settings of an earlier run may have left another mode: the user picks the
        // standard interface (mode 1) on its tab.
        SendMessageA(frame_, WM_COMMAND, 40303, 0);
        pump();
    }
    static void TearDownTestSuite()
    {
        HWND client = jFrameGetMdiClient(frame_);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        pump();
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
    }
    HWND find(int id) { return jWinFindById(frame_, id); }
    void command(int cmd)
    {
        SendMessageA(frame_, WM_COMMAND, static_cast<WPARAM>(cmd), 0);
        pump();
    }
    RECT descFloat(int id)
    {
        RECT r = {};
        jToolWinDescGet(fi_->hToolWins, id, NULL, NULL, &r, NULL, NULL);
        return r;
    }
    int descState(int id)
    {
        int s = 0;
        jToolWinDescGet(fi_->hToolWins, id, NULL, &s, NULL, NULL, NULL);
        return s;
    }
    static HWND frame_;
    FrameInfo* fi_ = NULL;
};
HWND ToolWinFrame::frame_;

static // The window covering the top of side column 1: its first visible side panel, else the blank
// panel when that is shown; NULL when neither is.
HWND sideCover(HWND frame, FrameInfo* fi)
{
    for (const SideItem& it : fi->side1.items) {
        HWND w = it.nId > 0 ? jWinFindById(frame, it.nId) : NULL;
        if (w && IsWindowVisible(w))
            return w;
    }
    HWND blank = jWinFindChild(frame, ID_BLANK1);
    return blank && IsWindowVisible(blank) ? blank : NULL;
}

TEST_F(ToolWinFrame, InterfaceMode1HasItsChildrenAroundTheDocumentArea)
{
    ASSERT_EQ(fi_->nUiMode, 1);
    ASSERT_EQ(fi_->nViewMode, 0);
    for (int id : {ID_SCREENTAB, ID_TBMAIN, ID_MODETAB, ID_STATUSBAR, ID_TBWIZ, ID_DOCKFRAME}) {
        HWND w = jWinFindChild(frame_, id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(IsWindowVisible(w)) << id;
        EXPECT_EQ(GetParent(w), frame_) << id;
    }
    RECT client;
    GetClientRect(frame_, &client);
    RECT side = inFrame(frame_, find(ID_SCREENTAB));
    RECT tabs = inFrame(frame_, find(ID_MODETAB));
    RECT tb = inFrame(frame_, find(ID_TBMAIN));
    RECT wiz = inFrame(frame_, find(ID_TBWIZ));
    RECT status = inFrame(frame_, find(ID_STATUSBAR));
    RECT mdi = inFrame(frame_, jFrameGetMdiClient(frame_));
    EXPECT_EQ(side.left, 0);
    EXPECT_EQ(side.right - side.left, 32) << "picture tabs of 32 pixels";
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(tabs.top, 0);
    EXPECT_EQ(tabs.left, side.right);
    EXPECT_EQ(tb.top, tabs.bottom);
    EXPECT_GE(tb.bottom - tb.top, 42) << "47 x 42 buttons";
    EXPECT_EQ(wiz.top, tb.bottom);
    // The main tool bar leaves 200 pixels on its right for the logo.
    HWND logo = find(ID_LOGO);
    ASSERT_NE(logo, nullptr);
    RECT lr = inFrame(frame_, logo);
    EXPECT_EQ(lr.right - lr.left, 200);
    EXPECT_EQ(lr.left, tb.right);
    // Side column 1 in mode 2: its first open side panel (or the blank panel when none is open)
    // starts at the top of the column; its drag bar stands between the column and the document area.
    ASSERT_EQ(fi_->side1.nMode, 2);
    HWND blank = sideCover(frame_, fi_);
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(IsWindowVisible(blank));
    RECT br = inFrame(frame_, blank);
    EXPECT_EQ(br.left, side.right);
    EXPECT_EQ(br.top, wiz.bottom);
    EXPECT_EQ(br.right - br.left, fi_->side1.nWidth);
    HWND bar371 = find(ID_SIDEBAR1);
    ASSERT_NE(bar371, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar371));
    RECT dr = inFrame(frame_, bar371);
    EXPECT_EQ(dr.left, br.right);
    // The MDI client fills the rest.
    EXPECT_EQ(mdi.left, dr.right);
    EXPECT_EQ(mdi.top, wiz.bottom);
    EXPECT_EQ(mdi.right, client.right);
    EXPECT_EQ(mdi.bottom, status.top);
    // rcWork is the area below the bars, before the side column.
    EXPECT_EQ(fi_->rcWork.left, side.right);
    EXPECT_EQ(fi_->rcWork.top, wiz.bottom);
    EXPECT_EQ(fi_->rcWork.bottom, status.top);
    // The dock frame lies under the document area, below every other child.
    HWND dock = find(ID_DOCKFRAME);
    RECT dockRect = inFrame(frame_, dock);
    EXPECT_TRUE(EqualRect(&mdi, &dockRect));
    EXPECT_EQ(GetWindow(dock, GW_HWNDLAST), dock);
    // The status bar has its six parts.
    EXPECT_EQ(SendMessageA(find(ID_STATUSBAR), SB_GETPARTS, 0, 0), 6);
}

TEST_F(ToolWinFrame, DrawingBarButtonsAndADragDrawEachShapeAsOneStep)
{
    if (!find(ID_VECTDRAW))
        command(40322);
    HWND bar = find(ID_VECTDRAW);
    ASSERT_NE(bar, nullptr) << "the Window menu's drawing bar opens it";
    EXPECT_TRUE(jTW_IsFLT(bar));
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT shown;
    GetWindowRect(bar, &shown);
    EXPECT_GT(shown.right - shown.left, 352) << shown.left << "," << shown.top << "," << shown.right << "," << shown.bottom;
    EXPECT_EQ(GetWindow(bar, GW_OWNER), frame_);
    HWND tb = toolbarIn(bar);
    ASSERT_NE(tb, nullptr);
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    HWND status = find(ID_STATUSBAR);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    int objects0 = jObjGetNum(gdb);
    struct Case {
        int cmd;
        const char* what;
    } cases[] = {{108, "rectangle"}, {203, "ellipse"}, {128, "line"}, {130, "polygon"}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(clickButton(tb, c.cmd));
        int x0 = 120 + 40 * k, y0 = 120 + 30 * k;
        drag(view, x0, y0, x0 + 90, y0 + 60);
        // While the mouse is held the status bar follows the drag.
        std::string size = statusText(status, 3);
        EXPECT_NE(size.find("mm"), std::string::npos) << size;
        release(view, x0 + 90, y0 + 60);
        ++k;
        EXPECT_EQ(jObjGetNum(gdb), objects0 + k);
        // After the drag: the new shape's position and size, from its own extent.
        MinMax mm;
        ASSERT_EQ(SendMessageA(view, JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&mm)), 1);
        char origin[32], sz[32];
        snprintf(origin, sizeof origin, jTransText("原点 %8.2f %8.2f mm", NULL), mm.x0, mm.y0);
        snprintf(sz, sizeof sz, jTransText("ｻｲｽﾞ %8.2f %8.2f mm ", NULL), mm.x1 - mm.x0, mm.y1 - mm.y0);
        EXPECT_EQ(statusText(status, 2), origin);
        EXPECT_EQ(statusText(status, 3), sz);
        EXPECT_GT(mm.x1 - mm.x0, 1.0f);
        // One undo step takes the shape away, and redo brings it back.
        ASSERT_NE(SendMessageA(view, JM_VIEW_CANUNDO, 0, 0), 0);
        SendMessageA(view, JM_VIEW_UNDO, 0, 0);
        EXPECT_EQ(jObjGetNum(gdb), objects0 + k - 1) << "one undo step per shape";
        SendMessageA(view, JM_VIEW_REDO, 0, 0);
        EXPECT_EQ(jObjGetNum(gdb), objects0 + k);
    }
    // The tooltip of a drawing-bar button comes from the frame's table, in the interface's language.
    NMTTDISPINFOA tip = {};
    tip.hdr.hwndFrom = tb;
    tip.hdr.idFrom = 108;
    tip.hdr.code = TTN_NEEDTEXTA;
    SendMessageA(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, japanese() ? "四角" : jTransText("四角", NULL));
}

TEST_F(ToolWinFrame, AFloatingWindowClosedAndReopenedComesBackWhereItWas)
{
    if (!find(ID_TBTOOL))
        command(40326);
    HWND bar = find(ID_TBTOOL);
    ASSERT_NE(bar, nullptr);
    // With no saved place the tool bar opens at (305, 170).
    command(40326);
    ASSERT_EQ(find(ID_TBTOOL), nullptr) << "the toggle closes it";
    RECT none = {0, 0, 0, 0};
    jToolWinDescSet(fi_->hToolWins, ID_TBTOOL, 1, &none, NULL);
    command(40326);
    bar = find(ID_TBTOOL);
    ASSERT_NE(bar, nullptr);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 305);
    EXPECT_EQ(r.top, 170);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The user moves it, closes it with its close box and opens it again.
    SetWindowPos(bar, NULL, 420, 333, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(bar, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_EQ(find(ID_TBTOOL), nullptr);
    EXPECT_EQ(descState(ID_TBTOOL), 1);
    RECT saved = descFloat(ID_TBTOOL);
    EXPECT_EQ(saved.left, 420);
    EXPECT_EQ(saved.top, 333);
    command(40326);
    bar = find(ID_TBTOOL);
    ASSERT_NE(bar, nullptr);
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.left, 420);
    EXPECT_EQ(r.top, 333);
    EXPECT_EQ(r.right - r.left, w) << "the creator's size";
    EXPECT_EQ(r.bottom - r.top, h);
    // The menu shows the check mark while it is open.
    HMENU menu = GetMenu(frame_);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, 40326, MF_BYCOMMAND) & MF_CHECKED);
}

// Floating windows open inside the work area (a task bar along the bottom takes its part of the
// screen): the shape window at its default place (top 848) and one saved partly below the area's
// bottom edge are moved up onto it.
TEST_F(ToolWinFrame, FloatingWindowsOpenInsideTheWorkArea)
{
    RECT work0;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work0, 0);
    RECT work = work0;
    work.bottom = 900;
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0));
    struct Case {
        int id;
        RECT saved;
    } cases[] = {
        {ID_SHAPE, {0, 0, 0, 0}},          // the default place: right edge, top 848
        {ID_TBTOOL, {500, 880, 700, 930}},  // saved partly below the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int cmd = jToolWinIdToCmd(c.id);
        if (find(c.id))
            command(cmd);
        ASSERT_EQ(find(c.id), nullptr);
        jToolWinDescSet(fi_->hToolWins, c.id, 1, &c.saved, NULL);
        command(cmd);
        HWND w = find(c.id);
        ASSERT_NE(w, nullptr);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_LE(r.bottom, work.bottom) << r.top << "-" << r.bottom;
        EXPECT_GE(r.top, work.top);
        command(cmd);
    }
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &work0, 0);
}

// The direct-print panel is a dialog of its own, not a base tool window: the frame's command
// opens it, closes it, opens it again, and the menu's check mark follows it; the test panel is modal.
TEST_F(ToolWinFrame, TheDirectPrintPanelTogglesWithItsCheckMarkAndItsTestPanelIsModal)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, IDM_DIRPRNWIN, "panel");
    auto checked = [&] {
        frameCheckToolWin(menu, frame_, ID_DIRPRN);
        return (GetMenuState(menu, IDM_DIRPRNWIN, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    ASSERT_EQ(jDirPrnGetWnd(), nullptr);
    EXPECT_FALSE(checked());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        command(IDM_DIRPRNWIN);
        HWND panel = jDirPrnGetWnd();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(GetWindow(panel, GW_OWNER), frame_);
        EXPECT_EQ(find(ID_DIRPRN), panel) << "the frame finds it by its tool-window id";
        EXPECT_TRUE(checked());
        command(IDM_DIRPRNWIN);
        EXPECT_EQ(jDirPrnGetWnd(), nullptr) << "the second command closes it";
        EXPECT_FALSE(IsWindow(panel));
        EXPECT_FALSE(checked());
    }
    DestroyMenu(menu);
    // 40297, which no menu lists, runs the modal test panel over the frame; Escape ends it.
    bool seen = false;
    HWND owner = NULL;
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, IDM_DIRPRNTEST, 0)); },
               [&] {
                   HWND dlg = kvWaitDialog(1012);
                   ASSERT_NE(dlg, nullptr);
                   seen = true;
                   owner = GetWindow(dlg, GW_OWNER);
                   PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                   kvWaitGone(dlg);
               });
    EXPECT_TRUE(seen);
    EXPECT_EQ(owner, frame_);
    EXPECT_EQ(jDirPrnGetWnd(), nullptr) << "the modal panel is not the tool window";
}

TEST_F(ToolWinFrame, TheToggleGestureRollsAWindowUpToItsCaptionAndBack)
{
    if (!find(ID_VECTDRAW))
        command(40322);
    HWND bar = find(ID_VECTDRAW);
    ASSERT_NE(bar, nullptr);
    RECT before;
    GetWindowRect(bar, &before);
    RECT none = {0, 0, 0, 0};
    jToolWinDescSet(fi_->hToolWins, ID_VECTDRAW, 1, NULL, &none);
    SendMessageA(bar, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump();
    ASSERT_EQ(find(ID_VECTDRAW), bar) << "rolling up keeps the window";
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r.right - r.left, 92);
    EXPECT_EQ(r.bottom - r.top, 19);
    EXPECT_EQ(r.left, 370) << "the drawing bar's caption slot";
    EXPECT_EQ(r.top, 184);
    EXPECT_EQ(descState(ID_VECTDRAW) & 0x0F, 2);
    SendMessageA(bar, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump();
    GetWindowRect(bar, &r);
    EXPECT_TRUE(EqualRect(&r, &before)) << "unrolled to its full size where it was";
    EXPECT_EQ(descState(ID_VECTDRAW) & 0x0F, 1);
}

TEST_F(ToolWinFrame, TheMainToolBarFloatsAndDocksAgain)
{
    HWND docked = jWinFindChild(frame_, ID_TBMAIN);
    ASSERT_NE(docked, nullptr);
    int buttons = static_cast<int>(SendMessageA(docked, TB_BUTTONCOUNT, 0, 0));
    // A double click on the bar's empty part: the bar must survive its own gesture.
    RECT c;
    GetClientRect(docked, &c);
    SendMessageA(docked, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.right - 5, 5));
    EXPECT_TRUE(IsWindow(docked)) << "closed only from the frame's queue";
    pump();
    HWND floating = find(ID_TBMAIN);
    ASSERT_NE(floating, nullptr);
    EXPECT_FALSE(IsWindow(docked));
    EXPECT_TRUE(jTW_IsFLT(floating));
    EXPECT_EQ(SendMessageA(floating, TB_BUTTONCOUNT, 0, 0), buttons);
    RECT f1;
    GetWindowRect(floating, &f1);
    // The document area grows into the bar's place.
    RECT mdi = inFrame(frame_, jFrameGetMdiClient(frame_));
    RECT wiz = inFrame(frame_, find(ID_TBWIZ));
    EXPECT_EQ(mdi.top, wiz.bottom);
    SendMessageA(floating, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump();
    docked = find(ID_TBMAIN);
    ASSERT_NE(docked, nullptr);
    EXPECT_FALSE(jTW_IsFLT(docked));
    EXPECT_EQ(descState(ID_TBMAIN), 1) << "closed while floating";
    RECT kept = descFloat(ID_TBMAIN);
    EXPECT_TRUE(EqualRect(&kept, &f1));
    // Floating again: where and as large as it was the first time.
    GetClientRect(docked, &c);
    SendMessageA(docked, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.right - 5, 5));
    pump();
    floating = find(ID_TBMAIN);
    ASSERT_NE(floating, nullptr);
    RECT f2;
    GetWindowRect(floating, &f2);
    EXPECT_TRUE(EqualRect(&f1, &f2));
    SendMessageA(floating, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump();
    ASSERT_NE(jWinFindChild(frame_, ID_TBMAIN), nullptr);
}

// The placements go into the environment file at exit, and the next start takes them from the
// built-in table again: the file's lines are not read back.
TEST_F(ToolWinFrame, PlacementsAreWrittenAndTheNextStartTakesTheBuiltInTable)
{
    if (!find(ID_TBTOOL))
        command(40326);
    HWND bar = find(ID_TBTOOL);
    ASSERT_NE(bar, nullptr);
    SetWindowPos(bar, NULL, 510, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (find(ID_LAYOUT))
        command(40185);  // the layout bar stays closed
    // What the frame does at exit, into a file of our own.
    std::string path = kvNarrow(kvTempDir()) + "\\KVFRONT.env";
    ASSERT_EQ(toolWinStorePlaces(frame_), 1);
    ASSERT_EQ(jEnvSaveTo(path.c_str(), fi_), 1);
    // A new start: the built-in table, then the file.
    jmtBufDeleteItem(fi_->hToolWins, -1);
    jFrameFillToolWins(fi_->hToolWins);
    RECT fresh = descFloat(ID_TBTOOL);
    EXPECT_TRUE(IsRectEmpty(&fresh));
    std::string env;
    {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        char buf[8192];
        DWORD got = 0;
        ReadFile(f, buf, sizeof buf, &got, NULL);
        CloseHandle(f);
        env.assign(buf, got);
    }
    EXPECT_NE(env.find("SWPINFO     = tbtool,17,510,260,"), std::string::npos) << "written at exit";
    ASSERT_EQ(jEnvLoadFrom(path.c_str(), fi_), 1);
    EXPECT_EQ(descState(ID_TBTOOL), 0x11) << "the built-in state";
    fresh = descFloat(ID_TBTOOL);
    EXPECT_TRUE(IsRectEmpty(&fresh)) << "the file's rectangle is not read back";
    EXPECT_EQ(descState(ID_LAYOUT), 1);
    int ids[kToolWinSeedCount];
    int n = frameToolWinsToOpen(fi_->hToolWins, fi_->nUiMode, "", ids, kToolWinSeedCount);
    bool opens = false;
    for (int i = 0; i < n; ++i)
        opens = opens || ids[i] == ID_TBTOOL;
    EXPECT_TRUE(opens) << "open at start, as the table marks it";
    DestroyWindow(bar);
    pump();
}

TEST_F(ToolWinFrame, ModeTabsAndSideTabsSwitchTheFrame)
{
    HWND tabs = find(ID_MODETAB);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 1) << "interface mode 1";
    EXPECT_EQ(SendMessageA(tabs, TB_BUTTONCOUNT, 0, 0), japanese() ? 3 : 2);
    // A click on the first tab: the frame reads the selection and switches to mode 0.
    HWND tc = GetWindow(tabs, GW_CHILD);
    RECT item;
    TabCtrl_GetItemRect(tc, 0, &item);
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(tc, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tc, WM_LBUTTONUP, 0, at);
    pump();
    EXPECT_EQ(fi_->nUiMode, 0);
    EXPECT_EQ(fi_->side1.nMode, 0);
    HWND tb = jWinFindChild(frame_, ID_TBMAIN);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 20) << "the icon set of the advanced mode";
    EXPECT_FALSE(IsWindowVisible(find(ID_BLANK1)));
    command(40303);
    EXPECT_EQ(fi_->nUiMode, 1);
    EXPECT_EQ(fi_->side1.nMode, 2);
    EXPECT_NE(sideCover(frame_, fi_), nullptr) << "the column shows its panels or the blank panel";
    // The side tabs: the browse view mode and back to editing; every layout keeps rcWork.
    HWND side = find(ID_SCREENTAB);
    ASSERT_NE(side, nullptr);
    SetRectEmpty(&fi_->rcWork);
    SendMessageA(side, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 2 * 40 + 10));
    pump();
    EXPECT_EQ(fi_->nViewMode, 2);
    EXPECT_FALSE(IsRectEmpty(&fi_->rcWork)) << "the browse layout sets it too";
    EXPECT_FALSE(IsWindowVisible(jFrameGetMdiClient(frame_)));
    SendMessageA(side, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 10));
    pump();
    EXPECT_EQ(fi_->nViewMode, 0);
    EXPECT_TRUE(IsWindowVisible(jFrameGetMdiClient(frame_)));
    EXPECT_TRUE(IsWindowVisible(find(ID_TBWIZ)));
}

// The pixels of the screen over a window's client area.
std::vector<DWORD> screenOf(HWND w)
{
    RECT r;
    GetClientRect(w, &r);
    MapWindowPoints(w, NULL, reinterpret_cast<POINT*>(&r), 2);
    const int cx = r.right - r.left, cy = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = NULL;
    HBITMAP bmp = kvDib32(mem, cx, cy, &bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> out(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + cx * cy);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return out;
}

// Switching from the advanced mode (no side column) to the roll-printer mode brings the side
// column back and moves the document area: once the switch has settled, the frame looks as a
// full repaint draws it (no stale band of scroll bars, panels or a document's caption).
TEST_F(ToolWinFrame, TheRollPrinterModeRepaintsWhatItMoved)
{
    auto settle = [] {
        const DWORD start = GetTickCount();
        do {
            pump();
            Sleep(20);
        } while (GetTickCount() - start < 500);
    };
    HWND doc = jFrameGetActiveDoc(frame_);
    ASSERT_NE(doc, nullptr);
    const bool zoomed = IsZoomed(doc) != 0;
    SendMessageA(jFrameGetMdiClient(frame_), WM_MDIRESTORE, reinterpret_cast<WPARAM>(doc), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        command(40301);
        settle();
        command(40302);
        ASSERT_EQ(fi_->nUiMode, 2);
        settle();
        const std::vector<DWORD> shown = screenOf(frame_);
        RedrawWindow(frame_, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        pump();
        const std::vector<DWORD> repainted = screenOf(frame_);
        ASSERT_EQ(shown.size(), repainted.size());
        size_t differ = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            differ += shown[i] != repainted[i];
        EXPECT_EQ(differ, 0u) << "pixels left stale by the switch";
        command(40303);
    }
    if (zoomed)
        SendMessageA(jFrameGetMdiClient(frame_), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc), 0);
}

struct ToolTips {
    HWND tool, found;
};

BOOL CALLBACK findToolTips(HWND w, LPARAM lp)
{
    ToolTips* f = reinterpret_cast<ToolTips*>(lp);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
        return TRUE;
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = f->tool;
    ti.uId = 0;
    if (SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// The tooltip window holding the tools of a window (a tooltip window made with a child as its
// parent is owned by the child's top-level window, so it is found by its tools).
HWND tooltipsOf(HWND tool)
{
    ToolTips f = {tool, NULL};
    EnumThreadWindows(GetCurrentThreadId(), findToolTips, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

TEST_F(ToolWinFrame, SideTabTooltipsReadAsWrittenInEitherLanguage)
{
    // The tips are Shift-JIS in both interfaces: read back in Unicode they must be the Japanese
    // words, not the bytes taken through code page 1252.
    HWND tips = tooltipsOf(find(ID_SCREENTAB));
    ASSERT_NE(tips, nullptr);
    const wchar_t* const expected[3] = {L"\u7de8\u96c6", L"\u753b\u50cf\uff83\uff9d\uff8c\uff9f\uff9a\uff70\uff84",
                                        L"\u53d6\u308a\u8fbc\u307f"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        wchar_t text[80] = L"";
        TTTOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.hwnd = find(ID_SCREENTAB);
        ti.uId = static_cast<UINT_PTR>(k);
        ti.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
        EXPECT_STREQ(text, expected[k]);
    }
}

TEST_F(ToolWinFrame, WindowMenuChecksDockedPanelsAndBarsWhileTheyShow)
{
    HMENU menu = CreatePopupMenu();
    const int ids[] = {ID_SRCFINDER, ID_SRCDIRECT, ID_BROWSER, ID_PANEL_RIGHT};
    for (int id : ids)
        AppendMenuA(menu, MF_STRING, jToolWinIdToCmd(id), "item");
    AppendMenuA(menu, MF_STRING, IDM_WIN_NETLINKBAR, "net link bar");
    auto checked = [&](int id) {
        frameCheckToolWin(menu, frame_, id);
        return (GetMenuState(menu, jToolWinIdToCmd(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    // Interface mode 1 shows the three panels in the side column and the news bar beside the tabs.
    for (int id : ids) {
        SCOPED_TRACE(id);
        ASSERT_NE(find(id), nullptr);
        ASSERT_TRUE(IsWindowVisible(find(id)));
        EXPECT_TRUE(checked(id)) << "docked and shown";
        command(jToolWinIdToCmd(id));
        EXPECT_EQ(find(id), nullptr) << "the item closes it";
        EXPECT_FALSE(checked(id));
        command(jToolWinIdToCmd(id));
        ASSERT_NE(find(id), nullptr) << "and opens it again";
        EXPECT_TRUE(IsWindowVisible(find(id)));
        EXPECT_TRUE(checked(id));
    }

    // The net link bar is made hidden while the internet functions are on: no check, and no room
    // in the layout (nothing would paint it); its item shows it above the status bar.
    const int net = fi_->pEnv->nNetEnv;
    fi_->pEnv->nNetEnv = 1;
    if (HWND old = find(ID_BOTTOMBAR))
        DestroyWindow(old);
    HWND bar = toolWinOpen(frame_, jAppGetInstance(), ID_BOTTOMBAR, kTwModeFloat, fi_->nUiMode, fi_->nViewMode);
    ASSERT_NE(bar, nullptr);
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
    auto mdi = [&] { return inFrame(frame_, jFrameGetMdiClient(frame_)); };
    RECT status = inFrame(frame_, find(ID_STATUSBAR));
    EXPECT_FALSE(IsWindowVisible(bar));
    EXPECT_FALSE(checked(ID_BOTTOMBAR));
    EXPECT_EQ(mdi().bottom, status.top) << "a hidden bar leaves no gap above the status bar";
    command(IDM_WIN_NETLINKBAR);
    ASSERT_EQ(find(ID_BOTTOMBAR), bar);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_TRUE(checked(ID_BOTTOMBAR));
    RECT br = inFrame(frame_, bar);
    EXPECT_EQ(br.bottom, status.top);
    EXPECT_EQ(br.bottom - br.top, 22);
    EXPECT_EQ(mdi().bottom, br.top);
    command(IDM_WIN_NETLINKBAR);
    EXPECT_EQ(find(ID_BOTTOMBAR), nullptr);
    EXPECT_FALSE(checked(ID_BOTTOMBAR));
    EXPECT_EQ(mdi().bottom, status.top);
    command(IDM_WIN_NETLINKBAR);
    ASSERT_NE(find(ID_BOTTOMBAR), nullptr) << "made again from the menu: shown at once";
    EXPECT_TRUE(IsWindowVisible(find(ID_BOTTOMBAR)));
    EXPECT_TRUE(checked(ID_BOTTOMBAR));
    DestroyWindow(find(ID_BOTTOMBAR));
    fi_->pEnv->nNetEnv = net;
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
    DestroyMenu(menu);
}

TEST_F(ToolWinFrame, NewsAndNetLinkBarsShowTheirOwnAddresses)
{
    // Every address of the URL list its own text, so a bar showing another one is caught.
    char saved[kFrameUrlCount][kFrameUrlSize];
    memcpy(saved, fi_->szUrl, sizeof saved);
    for (int k = 0; k < kFrameUrlCount; ++k)
        snprintf(fi_->szUrl[k], kFrameUrlSize, "https://example.invalid/url%d", k);
    const int net = fi_->pEnv->nNetEnv;
    fi_->pEnv->nNetEnv = 1;
    struct Case {
        int id;
        const char* key;
    } const cases[] = {{ID_PANEL_RIGHT, "netnews"}, {ID_BOTTOMBAR, "netlink"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (HWND old = find(c.id))
            DestroyWindow(old);
        HWND bar = toolWinOpen(frame_, jAppGetInstance(), c.id, kTwModeFloat, fi_->nUiMode, fi_->nViewMode);
        ASSERT_NE(bar, nullptr);
        char text[kFrameUrlSize] = "";
        GetWindowTextA(bar, text, sizeof text);
        ASSERT_GE(jUrlKeyIndex(c.key), 0);
        EXPECT_STREQ(text, fi_->szUrl[jUrlKeyIndex(c.key)]);
        if (c.id == ID_BOTTOMBAR)
            DestroyWindow(bar);  // made hidden; the start makes it only with the internet functions on
    }
    // The news bar shows right of the mode tabs, uncovered.
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
    HWND news = find(ID_PANEL_RIGHT);
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(IsWindowVisible(news));
    RECT nr = inFrame(frame_, news), tr = inFrame(frame_, find(ID_MODETAB));
    EXPECT_GT(nr.bottom - nr.top, 0);
    EXPECT_GE(nr.left, tr.left + 450) << "right of the tabs";
    POINT mid = {(nr.left + nr.right) / 2, (nr.top + nr.bottom) / 2};
    HWND over = ChildWindowFromPointEx(frame_, mid, CWP_SKIPINVISIBLE);
    EXPECT_EQ(over, news) << "nothing covers it";
    fi_->pEnv->nNetEnv = net;
    memcpy(fi_->szUrl, saved, sizeof saved);
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
}

TEST_F(ToolWinFrame, ToolMenuDownloadsAndPrinterEditAnswerWithTheirDialogs)
{
    char saved[kFrameUrlCount][kFrameUrlSize];
    memcpy(saved, fi_->szUrl, sizeof saved);
    for (int k = 0; k < kFrameUrlCount; ++k)
        snprintf(fi_->szUrl[k], kFrameUrlSize, "https://example.invalid/url%d", k);
    char program[MAX_PATH] = "";
    GetModuleFileNameA(NULL, program, sizeof program);
    *strrchr(program, '\\') = 0;
    const std::string dir = program;
    // No network here: each download says so with its address and the folder it would fill.
    struct Case {
        int cmd;
        const char* key;
        std::string folder;
    } const cases[] = {
        {IDM_TOOL_WIZDOWNLOAD, "dl_wizard", dir + "\\Plugin"},
        {IDM_TOOL_PALDOWNLOAD, "dl_palette", dir + "\\Palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KvBoxSeen seen;
        bool shown = false;
        kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, c.cmd, 0)); },
                   [&] {
                       if (HWND box = kvWaitDialog(0xFFFF)) {
                           shown = true;
                           seen = kvAnswerBox(box, IDOK);
                       }
                   });
        ASSERT_TRUE(shown) << "the command answers";
        const std::string text = kvNarrow(seen.text);
        EXPECT_NE(text.find(fi_->szUrl[jUrlKeyIndex(c.key)]), std::string::npos) << text;
        EXPECT_NE(text.find(c.folder), std::string::npos) << text;
        EXPECT_NE(seen.text.find(japanese() ? L"\uff88\uff6f\uff84\uff9c\uff70\uff78" : L"network"), std::wstring::npos)
            << "says why nothing is downloaded: " << text;
    }
    memcpy(fi_->szUrl, saved, sizeof saved);
    // The printers of the settings store in their tick-box editor; Cancel changes nothing.
    std::wstring caption;
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, IDM_TOOL_PRNEDIT, 0)); },
               [&] {
                   if (HWND dlg = kvWaitDialog(100)) {
                       caption = kvText(dlg);
                       kvClick(dlg, IDCANCEL);
                   }
               });
    EXPECT_EQ(caption, japanese() ? L"\uff8c\uff9f\uff98\uff9d\uff80\u7de8\u96c6" : L"Edit Printers");
}

// True when a lies above b among the top-level windows.
bool stackedAbove(HWND a, HWND b)
{
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a)
            return true;
        if (w == b)
            return false;
    }
    return false;
}

TEST_F(ToolWinFrame, KeepingToolWindowsAboveTheFrameKeepsTheirOrder)
{
    // Three floating windows, the last one put on top the way a window just opened comes.
    std::vector<HWND> floating;
    std::vector<int> opened;
    for (int id : {ID_TBTOOL, ID_PEN, ID_SHAPE}) {
        if (!find(id)) {
            command(jToolWinIdToCmd(id));
            opened.push_back(id);
        }
        HWND w = find(id);
        ASSERT_NE(w, nullptr) << id;
        ASSERT_TRUE(jTW_IsFLT(w) && IsWindowVisible(w)) << id;
        floating.push_back(w);
    }
    for (HWND w : floating)
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(toolWinKeepAbove(frame_), 1);  // what each activation of the program does
        for (size_t i = 1; i < floating.size(); ++i)
            EXPECT_TRUE(stackedAbove(floating[i], floating[i - 1])) << "window " << i << " stays above " << i - 1;
        EXPECT_TRUE(stackedAbove(floating.front(), frame_)) << "and all above the frame";
    }
    for (int id : opened)
        command(jToolWinIdToCmd(id));
}

namespace {

// Ends the pop-up menu of this thread from inside its own loop.
void CALLBACK endMenuSoon(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(NULL, id);
    EndMenu();
}

}  // namespace

// True when what the display shows over the middle of a window's client area is that window's own
// picture: no other window (the frame) covers it on the screen.
bool showsOnScreen(HWND w)
{
    RECT c;
    GetClientRect(w, &c);
    POINT at = {c.right / 2, c.bottom / 2};
    HDC own = GetDC(w);
    const COLORREF mine = GetPixel(own, at.x, at.y);
    ReleaseDC(w, own);
    ClientToScreen(w, &at);
    HDC screen = GetDC(NULL);
    const COLORREF shown = GetPixel(screen, at.x, at.y);
    ReleaseDC(NULL, screen);
    return mine == shown;
}

// The display may stack the frame over its floating windows when the frame is activated, some
// time after the activation: a rectangle drawn after a click in a tool window, the File menu, a
// modal dialog (as File > Open is) closing. Each time every floating window is above the frame
// again once the program has settled.
TEST_F(ToolWinFrame, FloatingWindowsStayAboveTheFrameAfterADrawAMenuAndADialog)
{
    std::vector<HWND> floating;
    std::vector<int> opened;
    for (int id : {ID_TBTOOL, ID_TEXT, ID_PEN}) {
        if (!find(id)) {
            command(jToolWinIdToCmd(id));
            opened.push_back(id);
        }
        HWND w = find(id);
        ASSERT_NE(w, nullptr) << id;
        floating.push_back(w);
    }
    auto settled = [&](const char* after) {
        const DWORD start = GetTickCount();
        do {
            pump();
            Sleep(20);
        } while (GetTickCount() - start < 1500);
        for (size_t i = 0; i < floating.size(); ++i) {
            EXPECT_TRUE(stackedAbove(floating[i], frame_)) << "window " << i << " after " << after;
            EXPECT_TRUE(showsOnScreen(floating[i])) << "window " << i << " on the screen after " << after;
            EXPECT_FALSE(GetWindowLongA(floating[i], GWL_EXSTYLE) & WS_EX_TOPMOST)
                << "window " << i << " stays out of other programs' way after " << after;
        }
    };
    settled("opening");
    // A click in the pen window, then a rectangle drawn in the view: the frame takes the
    // activation back.
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    SetActiveWindow(floating[2]);
    pump();
    SetActiveWindow(frame_);
    command(108);
    drag(view, 150, 150, 250, 220);
    release(view, 250, 220);
    settled("a draw");
    // The File menu, opened from the keyboard and closed again.
    SetTimer(NULL, 0, 300, endMenuSoon);
    SendMessageA(frame_, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    settled("a menu");
    // A modal dialog of the frame, answered.
    kvRunModal([&] { return MessageBoxA(frame_, "?", "frame", MB_OKCANCEL); },
               [&] {
                   if (HWND box = kvWaitDialog(0xFFFF))
                       kvAnswerBox(box, IDOK);
               });
    settled("a dialog");
    // A document saved and opened again: the frame gets a new document window.
    char path[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, (kvTempDir() + L"\\float reopen.dgx").c_str(), -1, path, MAX_PATH, NULL, NULL);
    DeleteFileA(path);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    ASSERT_EQ(jFileSave(gdb, 0x10, 0, path, -1), 1);
    HWND reopened = jDocOpenFile(frame_, 0x10, 0, path);
    ASSERT_NE(reopened, nullptr);
    settled("a reopen");
    SendMessageA(jFrameGetMdiClient(frame_), WM_MDIDESTROY, reinterpret_cast<WPARAM>(reopened), 0);
    pump();
    DeleteFileA(path);
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    for (int id : opened)
        command(jToolWinIdToCmd(id));
}

namespace {

// The visible window of that control id at or below w.
HWND visibleChild(HWND w, int id)
{
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        if (GetDlgCtrlID(c) == id)
            return c;
        if (HWND below = visibleChild(c, id))
            return below;
    }
    return NULL;
}

// A key pressed while the focus is on `to`, through the program's own loop; Ctrl held when asked.
void press(HWND frame, HWND to, UINT vk, bool ctrl)
{
    BYTE keys[256], saved[256];
    GetKeyboardState(keys);
    memcpy(saved, keys, sizeof keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG m = {to, to == frame ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN), vk, 1, GetTickCount(), {0, 0}};
    frameLoopMessage(frame, &m);
    SetKeyboardState(saved);
    pump();
}

}  // namespace

// The keys of the frame reach the drawing wherever the focus went: onto a tool window's button
// or list, or nowhere (Escape from the menu bar). A text box keeps its own keys.
TEST_F(ToolWinFrame, ShortcutsReachTheDrawingWhereverTheFocusWent)
{
    for (int id : {ID_PEN, ID_TEXT})
        if (!find(id))
            command(jToolWinIdToCmd(id));
    HWND pen = find(ID_PEN), text = find(ID_TEXT);
    ASSERT_TRUE(pen && text);
    HWND detail = visibleChild(pen, kPenDlgDetail), width = visibleChild(pen, kPenDlgWidth);
    HWND fonts = visibleChild(text, kTxtFace);
    ASSERT_TRUE(detail && width && fonts);
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    command(108);
    drag(view, 150, 150, 250, 220);
    release(view, 250, 220);
    ASSERT_EQ(jObjGetNum(gdb), 1);

    // Each step changes the drawing, so that a key that went nowhere shows.
    press(frame_, frame_, 'Z', true);
    EXPECT_EQ(jObjGetNum(gdb), 0) << "Ctrl+Z with no focus (after Escape from the menu bar) undoes";
    press(frame_, detail, 'Y', true);
    EXPECT_EQ(jObjGetNum(gdb), 1) << "Ctrl+Y on the pen window's button redoes";
    const LRESULT fontsTop = SendMessageA(fonts, LB_GETTOPINDEX, 0, 0);
    command(IDM_EDIT_DESELECT);
    press(frame_, fonts, 'A', true);
    EXPECT_EQ(SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0), 1) << "Ctrl+A on the text window's font list selects";
    press(frame_, fonts, VK_DELETE, false);
    EXPECT_EQ(jObjGetNum(gdb), 0) << "and Delete deletes";
    EXPECT_EQ(SendMessageA(fonts, LB_GETTOPINDEX, 0, 0), fontsTop) << "the list did not scroll";
    // The pen window's width box edits its own text.
    press(frame_, width, 'Z', true);
    EXPECT_EQ(jObjGetNum(gdb), 0) << "keys in a text box stay there";
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
}

namespace {

// Messages through the program's own loop, as the mouse and keys reach the program.
void loopPump(HWND frame)
{
    MSG m;
    for (int round = 0; round < 3; ++round)
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT)
                frameLoopMessage(frame, &m);
}

// A left click in the middle of a control, through the program's loop.
void clickControl(HWND frame, HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, 4);
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(control, WM_LBUTTONUP, 0, at);
    loopPump(frame);
}

}  // namespace

// A click on a tool window's button or list changes something once; the drawing keeps the keys
// after it, so that the arrows nudge the selection. A text box the user clicked into keeps them.
TEST_F(ToolWinFrame, TheViewTakesTheKeysBackAfterAClickOnAToolWindow)
{
    for (int id : {ID_PEN, ID_TEXT, ID_LAYBOX})
        if (!find(id))
            command(jToolWinIdToCmd(id));
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    HWND status = find(ID_STATUSBAR);
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    command(108);
    drag(view, 150, 150, 250, 220);
    release(view, 250, 220);
    ASSERT_EQ(SendMessageA(view, JM_VIEW_GETSELCOUNT, 0, 0), 1);
    const struct {
        int window, control;
        bool viewKeeps;
        const char* what;
    } kCases[] = {
        {ID_LAYBOX, kLayBoxWhole, true, "the layout box's radio button"},
        {ID_TEXT, kTxtFace, true, "the text window's font list"},
        {ID_PEN, kPenDlgWidth, false, "the pen window's width box"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HWND control = visibleChild(find(c.window), c.control);
        ASSERT_NE(control, nullptr);
        SetFocus(view);
        clickControl(frame_, control);
        const std::string before = statusText(status, 2);
        HWND focus = GetFocus();
        press(frame_, focus, VK_RIGHT, false);
        press(frame_, focus, VK_RIGHT, false);
        PostMessageA(focus, WM_KEYUP, VK_RIGHT, 0);
        loopPump(frame_);
        if (c.viewKeeps) {
            EXPECT_EQ(focus, view) << "the view has the focus after the click";
            EXPECT_NE(statusText(status, 2), before) << "the arrows nudged the selection";
        } else {
            EXPECT_EQ(focus, control) << "the box keeps the focus";
            EXPECT_EQ(statusText(status, 2), before) << "the arrows stayed in the box";
        }
    }
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
}

// The context menu's mnemonic letter is underlined where it stands in either language: Wine
// draws the underline of a menu text with a blank before its "&" beside the letter.
TEST_F(ToolWinFrame, ContextMenuMnemonicsHaveNoBlankBeforeThem)
{
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
    for (int k = 0; k < 2; ++k) {
        command(108);
        drag(view, 150 + 120 * k, 150, 230 + 120 * k, 220);
        release(view, 230 + 120 * k, 220);
    }
    const int lang = jTransGetLang();
    for (UINT id : {40052u, 40053u}) {  // group (two selected), then ungroup (one group)
        command(IDM_EDIT_SELECTALL);
        if (id == 40053u)
            command(IDM_OBJ_GROUP);
        for (int l : {0, 1}) {
            jTransSetLang(l);
            HMENU menu = docBuildContextMenu(view, gdb);
            ASSERT_NE(menu, nullptr);
            char text[128] = "";
            GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
            DestroyMenu(menu);
            const std::string t = text;
            ASSERT_NE(t.find('&'), std::string::npos) << id << ": " << t;
            EXPECT_EQ(t.substr(0, t.find('&')).find(' '), std::string::npos) << "language " << l << ": " << t;
        }
    }
    jTransSetLang(lang);
    SendMessageA(view, JM_VIEW_DELETEALL, 0, 0);
}

TEST_F(ToolWinFrame, DragBarsMoveTheSideColumnWithinBounds)
{
    HWND bar = find(ID_SIDEBAR1);
    ASSERT_NE(bar, nullptr);
    int width = fi_->side1.nWidth;
    RECT area;
    ASSERT_EQ(frameMapToolRect(frame_, bar, ID_SIDEBAR1, &area), 1);
    RECT work = fi_->rcWork;
    MapWindowPoints(frame_, NULL, reinterpret_cast<POINT*>(&work), 2);
    EXPECT_EQ(area.left, work.left + 20);
    EXPECT_EQ(area.right, work.right - 20);
    // A drag far past the frame's edge is held at the drag area.
    RECT b;
    GetWindowRect(bar, &b);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5000, 50));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(5000, 50));
    pump();
    RECT client;
    GetClientRect(frame_, &client);
    EXPECT_GT(fi_->side1.nWidth, width);
    EXPECT_LE(fi_->side1.nWidth, client.right - 20);
    RECT mdi = inFrame(frame_, jFrameGetMdiClient(frame_));
    EXPECT_GT(mdi.right - mdi.left, 0) << "the document area keeps a width";
    fi_->side1.nWidth = width;
    SendMessageA(frame_, WM_SIZE, 0, 0);
    // An item drag bar with no item above it has no drag area.
    RECT none;
    EXPECT_EQ(frameMapToolRect(frame_, find(ID_ITEMBAR1_FIRST), ID_ITEMBAR1_FIRST, &none), 0);
}


}  // namespace

namespace {

struct InitSeen {
    int calls;
    LPARAM param;
    int idDuringInit;
    HWND foundDuringInit;
};
InitSeen g_init;

LRESULT CALLBACK baseProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        g_init.calls++;
        g_init.param = lParam;
        g_init.idDuringInit = jTW_GetID(hwnd);
        g_init.foundDuringInit = jWinFindById(GetParent(hwnd), jTW_GetID(hwnd));
        return 0;
    }
    return jToolWinDefProc(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(ToolWinFrame, BaseToolWindowsAreFoundByIdFromTheirFirstMessageAndReportTheirClose)
{
    g_init = InitSeen{};
    HINSTANCE inst = GetModuleHandleA(NULL);
    // A popup with id 381: its id and the lookup by id work already while it builds its content.
    HWND pop = jToolWinCreateParam(inst, frame_, WS_POPUP, 381, baseProbeProc, 0x1234);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(g_init.calls, 1);
    EXPECT_EQ(g_init.param, 0x1234);
    EXPECT_EQ(g_init.idDuringInit, 381);
    EXPECT_EQ(g_init.foundDuringInit, pop);
    EXPECT_EQ(jTW_GetID(pop), 381);
    EXPECT_EQ(jWinFindById(frame_, 381), pop);
    EXPECT_NE(GetPropA(pop, "VELLO_TWB"), nullptr);
    // A docked child with id 308 is found through its control id; jToolWinCreate passes lParam 0.
    HWND child = jToolWinCreate(inst, frame_, WS_CHILD | kTwDockBits, 308, baseProbeProc);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(g_init.param, 0);
    EXPECT_EQ(jWinFindById(frame_, 308), child);
    EXPECT_EQ(jToolWinGetParent(child), frame_);
    EXPECT_EQ(jToolWinGetActiveView(child), jFrameGetActiveChildView(frame_));
    // Closing: the frame is told while the window still exists (it stores the rectangle), then
    // the window goes and its record with it.
    RECT where;
    GetWindowRect(pop, &where);
    jToolWinDescSet(fi_->hToolWins, 381, 0x11, NULL, NULL);
    SendMessageA(pop, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(pop));
    EXPECT_EQ(descState(381), 1);
    RECT stored = descFloat(381);
    EXPECT_TRUE(EqualRect(&stored, &where));
    DestroyWindow(child);
    pump();
    EXPECT_EQ(jWinFindById(frame_, 308), nullptr);
    // The base on a window without its record answers 0; the record helpers refuse NULL.
    EXPECT_EQ(jToolWinDefProc(frame_, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(jToolWinRecFree(NULL), 0);
    // Modes: 1 popup, 2 bar, 4 and 5 docked, any other none.
    EXPECT_EQ(jToolWinModeStyle(1, 0), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(jToolWinModeStyle(2, 0), static_cast<DWORD>(WS_CHILD));
    EXPECT_EQ(jToolWinModeStyle(5, 0), static_cast<DWORD>(WS_CHILD | 0x85));
    EXPECT_EQ(jToolWinModeStyle(3, 0), 0u);
    EXPECT_EQ(jToolWinModeStyle(6, 0), 0u);
}

TEST_F(ToolWinFrame, ModeTabsFollowTheEditionAndTheLanguage)
{
    struct Case {
        int edition, lang;
        std::vector<int> images;
    } cases[] = {
        {4, 0, {}}, {4, 1, {2}}, {1, 1, {0, 1, 2}}, {2, 0, {0, 1}}, {3, 1, {0, 1, 2}},
    };
    int edition = jAppGetEdition(), lang = jTransGetLang();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition * 10 + c.lang);
        jAppSetEdition(c.edition);
        jTransSetLang(c.lang);
        HWND tabs = jModeTabCreate(frame_, GetModuleHandleA(NULL), 9323);
        ASSERT_NE(tabs, nullptr);
        HWND tc = GetWindow(tabs, GW_CHILD);
        ASSERT_EQ(TabCtrl_GetItemCount(tc), static_cast<int>(c.images.size()));
        for (size_t i = 0; i < c.images.size(); ++i) {
            TCITEMA item = {};
            item.mask = TCIF_IMAGE | TCIF_PARAM;
            TabCtrl_GetItem(tc, static_cast<int>(i), &item);
            EXPECT_EQ(item.iImage, c.images[i]);
            EXPECT_EQ(item.lParam, 40190) << "every tab carries 40190";
        }
        DestroyWindow(tabs);
    }
    jAppSetEdition(edition);
    jTransSetLang(lang);
    // The status bar in an 800 x 600 area raises the bottom by its own height, whatever the top.
    HWND bar = find(ID_STATUSBAR);
    RECT area = {0, 123, 800, 600};
    ASSERT_EQ(jStatusBarPlace(bar, &area), 1);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(area.bottom, 600 - (r.bottom - r.top));
    EXPECT_EQ(area.top, 123);
    EXPECT_EQ(jStatusBarPlace(NULL, &area), 0);
    SendMessageA(frame_, WM_SIZE, 0, 0);
    // The side tabs: placed at a left edge of 0, the area starts at the bar's width.
    RECT side = {0, 0, 500, 400};
    ASSERT_EQ(jSideTabPlace(find(ID_SCREENTAB), &side), 1);
    EXPECT_EQ(side.left, 32);
    SendMessageA(frame_, WM_SIZE, 0, 0);
}

// The floating bars and the palette window leave the activation with the frame, so their tool
// bars' tips must show for a window that is not the active one: the pointer resting on a button
// brings its tip up while the frame stays active.
TEST_F(ToolWinFrame, TipsOfFloatingBarsShowWhileTheFrameKeepsTheActivation)
{
    for (int id : {ID_TBTOOL, ID_VECTDRAW, ID_PALETTE}) {
        SCOPED_TRACE(id);
        if (!find(id))
            command(jToolWinIdToCmd(id));
        HWND w = find(id);
        ASSERT_NE(w, nullptr);
        HWND tb = FindWindowExA(w, NULL, TOOLBARCLASSNAMEA, NULL);
        ASSERT_NE(tb, nullptr);
        HWND tips = reinterpret_cast<HWND>(SendMessageA(tb, TB_GETTOOLTIPS, 0, 0));
        ASSERT_NE(tips, nullptr);
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetForegroundWindow(frame_);
        SetActiveWindow(frame_);
        pump();
        ASSERT_EQ(GetActiveWindow(), frame_);
        RECT r;
        ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT s = p;
        ClientToScreen(tb, &s);
        // One move through the queue, as the mouse brings it (the tip reads the message's point),
        // then the pointer rests. Window tests running beside this one share the display's
        // pointer: a rest that another test broke is tried again.
        bool shown = false, rested = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            SetCursorPos(s.x, s.y);
            PostMessageA(tb, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
            rested = true;
            for (int t = 0; t < 40 && !shown && rested; ++t) {
                pump();
                Sleep(50);
                shown = IsWindowVisible(tips) != 0;
                POINT now;
                rested = GetCursorPos(&now) && now.x == s.x && now.y == s.y;
            }
        }
        if (!shown && !rested)
            GTEST_SKIP() << "the display's pointer would not rest on the button (another window test holds or moves it)";
        EXPECT_TRUE(shown) << "the tip of the first button";
        EXPECT_EQ(GetActiveWindow(), frame_);
        SetCursorPos(s.x + 400, s.y + 400);
        SendMessageA(tips, TTM_POP, 0, 0);
        pump();
    }
}

// Part 1 of the status bar names what is selected; every such name reads whole in the interface's
// language ("Multiple selection" was cut to "Multiple selectio" in English).
// What a document wrote into the status bar goes with the last document (File > Close).
TEST_F(ToolWinFrame, TheStatusBarIsEmptiedWhenTheLastDocumentCloses)
{
    HWND bar = jWinFindChild(frame_, ID_STATUSBAR);
    ASSERT_NE(bar, nullptr);
    HWND client = jFrameGetMdiClient(frame_);
    jWinDestroyDocuments(client);
    pump();
    command(IDM_STARTDOC);  // one new, unchanged document: Close asks nothing
    HWND doc = jFrameGetActiveDoc(frame_);
    ASSERT_NE(doc, nullptr);
    SendMessageA(doc, JM_DOC_UPDATESTATUS, 0, 0);
    ASSERT_NE(statusText(bar, 1), "") << "the selection's kind";
    command(IDM_FILE_CLOSE);
    ASSERT_FALSE(IsWindow(doc));
    ASSERT_EQ(jFrameGetActiveDoc(frame_), nullptr);
    for (int part = 1; part <= 5; ++part)
        EXPECT_EQ(statusText(bar, part), "") << "part " << part;
}

TEST_F(ToolWinFrame, StatusBarShowsEveryKindOfSelectionWhole)
{
    HWND bar = jWinFindChild(frame_, ID_STATUSBAR);
    ASSERT_NE(bar, nullptr);
    RECT part;
    ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    int borders[3] = {0, 0, 0};
    SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    HDC dc = GetDC(bar);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(bar, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    for (const char* kind : {"選択無し", "複数選択", "図形", "文字", "画像", "ﾒﾀﾌｧｲﾙ", "ﾊﾟﾀｰﾝ", "文字枠", "ﾏｽｸ",
                             "ｸﾞﾙｰﾌﾟ", "連番", "連文字"}) {
        const char* shown = jTransText(kind, NULL);
        wchar_t wide[64] = L"";
        MultiByteToWideChar(japanese() ? 932 : CP_ACP, 0, shown, -1, wide, 64);
        SIZE sz = {0, 0};
        GetTextExtentPoint32W(dc, wide, lstrlenW(wide), &sz);
        // The text starts after the part's edge and the control's inner margin on either side.
        EXPECT_LE(sz.cx + 2 * borders[2] + 4, part.right - part.left) << shown;
    }
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
}
