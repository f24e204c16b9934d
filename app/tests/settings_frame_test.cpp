// The frame under the test display with its menus and settings files: the menu set of each
// mode, the enabling on WM_INITMENU without a document, and a setting changed in one run
// being there in the next.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "envfile.h"
#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jbase.h"
#include "jtessel.h"
#include "kvapp.h"
#include "menus.h"
#include "drawtest.h"
#include "jpenwork.h"
#include "winfind.h"
#include "docwin.h"
#include "jdevice.h"
#include "jdrawfile.h"
#include "kvtest.h"
#include "paperfile.h"
#include "trans.h"
#include "papersetup.h"

namespace {

constexpr int ID_VIEW = 118;  // the view inside a document window

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        if (m.message == WM_COMMAND)
            continue;  // the posted start-up commands are not part of these tests
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string envPath()
{
    char path[MAX_PATH];
    jEnvFilePath(GetModuleHandleA(NULL), path, sizeof path);
    return path;
}

bool hasItem(HMENU menu, UINT id)
{
    return GetMenuState(menu, id, MF_BYCOMMAND) != (UINT)-1;
}

class SettingsFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jAppSetInstance(GetModuleHandleA(NULL));
        jAppSetEdition(EDITION_PRO);
        appSetIconName("IDI_APP");
        frameRegisterClass(GetModuleHandleA(NULL));
        frameSetBootDelay(10);
    }
    void SetUp() override { DeleteFileA(envPath().c_str()); }
    void TearDown() override
    {
        if (frame_ && IsWindow(frame_))
            DestroyWindow(frame_);
        pump();
        DeleteFileA(envPath().c_str());
    }
    HWND create()
    {
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "Kavira", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, NULL, NULL, GetModuleHandleA(NULL), NULL);
        pump();
        return frame_;
    }
    HWND frame_ = NULL;
};

TEST_F(SettingsFrameTest, MenuSetOfEachMode)
{
    ASSERT_TRUE(create() != NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi != NULL);
    ASSERT_EQ(1, fi->nUiMode);  // no settings file: the beginner mode
    HMENU m = GetMenu(frame_);
    ASSERT_TRUE(m != NULL);
    EXPECT_EQ(9, GetMenuItemCount(m));
    EXPECT_TRUE(hasItem(m, IDM_TOOL_IMAGETEMPLATE));
    EXPECT_FALSE(hasItem(m, IDM_VIEW_SNAPGRID));

    struct Case {
        int ui, view, popups;
        UINT present, absent;
    } cases[] = {
        {0, 0, 9, IDM_VIEW_SNAPGRID, IDM_TOOL_IMAGETEMPLATE},
        {2, 0, 9, IDM_FILE_STRIPPRINT, IDM_TOOL_IMAGETEMPLATE},
        {1, 0, 9, IDM_TOOL_IMAGETEMPLATE, IDM_FILE_STRIPPRINT},
        {7, 0, 9, IDM_TOOL_IMAGETEMPLATE, IDM_VIEW_SNAPGRID},  // unknown mode: beginner
        {0, 1, 5, IDM_INLAY_TOEDIT, IDM_FILE_NEW},
        {2, 2, 2, IDM_FILE_OPEN, IDM_FILE_SAVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ui) + "," + std::to_string(c.view));
        ASSERT_EQ(1, jFrameLoadMenu(frame_, c.ui, c.view));
        pump();
        HMENU now = GetMenu(frame_);
        ASSERT_TRUE(now != NULL);
        EXPECT_EQ(c.popups, GetMenuItemCount(now));
        EXPECT_TRUE(hasItem(now, c.present));
        EXPECT_FALSE(hasItem(now, c.absent));
    }
    // A view mode without a menu set keeps the menu the frame has.
    HMENU before = GetMenu(frame_);
    EXPECT_EQ(0, jFrameLoadMenu(frame_, 0, 3));
    EXPECT_EQ(before, GetMenu(frame_));
    // Back to documents: the window menu goes to the MDI client again.
    ASSERT_EQ(1, jFrameLoadMenu(frame_, 0, 0));
    EXPECT_EQ(9, GetMenuItemCount(GetMenu(frame_)));
}

TEST_F(SettingsFrameTest, InitMenuWithoutADocument)
{
    ASSERT_TRUE(create() != NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi != NULL);
    ASSERT_EQ(1, jFrameLoadMenu(frame_, 0, 0));
    fi->pEnv->nNetEnv = 0;
    // The palette window opens at start: closed, its item must lose its check mark below.
    if (HWND palette = jWinFindById(frame_, ID_PALETTE))
        SendMessageA(palette, WM_CLOSE, 0, 0);
    ASSERT_EQ(nullptr, jWinFindById(frame_, ID_PALETTE));
    HMENU m = GetMenu(frame_);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(m), 0);
    for (UINT id : {IDM_FILE_SAVE, IDM_FILE_PAGESETUP, IDM_EDIT_CUT, IDM_EDIT_PASTE, IDM_VIEW_SHOWGRID,
                    IDM_OBJ_GROUP, IDM_HELP_UPDATE, IDM_WIN_NETLINKBAR}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED);
    }
    for (UINT id : {IDM_FILE_NEW, IDM_FILE_OPEN, IDM_FILE_EXIT, IDM_HELP_ABOUT}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED);
    }
    // No tool window is open: their items lose the resource's check mark; so do the grid's.
    EXPECT_FALSE(GetMenuState(m, IDM_WIN_PALETTE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(m, IDM_VIEW_SHOWGRID, MF_BYCOMMAND) & MF_CHECKED);
    fi->pEnv->nNetEnv = -1;  // not yet asked still offers the update (the English interface greys it)
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(m), 0);
    EXPECT_EQ(jTransGetLang() != 1, (GetMenuState(m, IDM_HELP_UPDATE, MF_BYCOMMAND) & MF_GRAYED) != 0);
}

TEST_F(SettingsFrameTest, SettingsSurviveTheNextRun)
{
    ASSERT_TRUE(create() != NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi != NULL);
    fi->nUiMode = 0;
    fi->pEnv->nUndoMax = 42;
    strcpy(fi->pEnv->szPrnName, "Rolljet R50WIDE");
    fi->pEnv->nNetEnv = 0;
    DestroyWindow(frame_);
    pump();
    frame_ = NULL;
    DWORD attr = GetFileAttributesA(envPath().c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attr) << envPath();

    ASSERT_TRUE(create() != NULL);
    fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi != NULL);
    EXPECT_EQ(0, fi->nUiMode);
    EXPECT_EQ(0, fi->side1.nMode);
    EXPECT_EQ(42, fi->pEnv->nUndoMax);
    EXPECT_STREQ("Rolljet R50WIDE", fi->pEnv->szPrnName);
    EXPECT_EQ(0, fi->pEnv->nNetEnv);
    // The advanced mode's menu set is the one loaded at start-up.
    EXPECT_TRUE(hasItem(GetMenu(frame_), IDM_VIEW_SNAPGRID));
}


LRESULT CALLBACK plainDocProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

TEST_F(SettingsFrameTest, InitMenuFollowsTheSelection)
{
    ASSERT_TRUE(create() != NULL);
    ASSERT_EQ(1, jFrameLoadMenu(frame_, 0, 0));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plainDocProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_SETTINGS_DOC";
    RegisterClassA(&wc);
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = "KV_SETTINGS_DOC";
    mcs.szTitle = "doc";
    mcs.hOwner = GetModuleHandleA(NULL);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    HWND doc = reinterpret_cast<HWND>(SendMessageA(jFrameGetMdiClient(frame_), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_TRUE(doc != NULL);
    PenworkCreate pc = {GetModuleHandleA(NULL), doc, 1.0f, 0};
    HWND view = jCreatePenwork(&pc);
    ASSERT_TRUE(view != NULL);
    SetWindowLongPtrA(view, GWLP_ID, ID_VIEW);
    pump();
    ASSERT_EQ(view, jFrameGetActiveView(frame_));
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
    ASSERT_TRUE(gdb != NULL);

    HMENU m = GetMenu(frame_);
    auto grey = [&](UINT id) {
        SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(m), 0);
        return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // The object clipboard is the system's: whatever another program left there goes first.
    jObjClipEmpty();
    // An empty drawing: the view's items, but nothing that needs objects.
    EXPECT_FALSE(grey(IDM_FILE_SAVE));
    EXPECT_TRUE(grey(IDM_EDIT_SELECTALL));
    EXPECT_TRUE(grey(IDM_EDIT_CUT));

    int rect = testRect(gdb, 0, 0, 10, 10, 0xFF);
    int text = testText(gdb, "A", 20, 20, 5, 5, 0);
    int members[2] = {rect, text};
    int group = jEditBuiltGroup(gdb, 2, members);
    ASSERT_NE(-1, group);
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    jObjUpFlg(gdb, group, DFLG_SELECTED);
    // One selected group whose last child is text.
    EXPECT_FALSE(grey(IDM_OBJ_MASKMAKE));
    EXPECT_FALSE(grey(IDM_OBJ_UNGROUP));
    EXPECT_FALSE(grey(IDM_OBJ_TOFRONT));
    EXPECT_TRUE(grey(IDM_OBJ_GROUP));
    EXPECT_TRUE(grey(IDM_OBJ_MASKRELEASE));
    EXPECT_TRUE(grey(IDM_EDIT_PASTE));  // nothing on the clipboard
    EXPECT_TRUE(grey(IDM_OBJ_SHOWALL));  // all visible
    EXPECT_TRUE(grey(IDM_OBJ_UNLOCK));   // all unlocked

    int under = testRect(gdb, 60, 0, 70, 10, 0);
    int image = testImage(gdb, 2, 2, 0, 40, 0, 50, 10);  // drawn last: the group's last child
    int withImage[2] = {under, image};
    int group2 = jEditBuiltGroup(gdb, 2, withImage);
    ASSERT_NE(-1, group2);
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
    jObjUpFlg(gdb, group2, DFLG_SELECTED);
    EXPECT_TRUE(grey(IDM_OBJ_MASKMAKE));  // the last child is an image

    // Two selected: arranging is grey, grouping and aligning are not.
    jObjUpFlg(gdb, group, DFLG_SELECTED);
    EXPECT_TRUE(grey(IDM_OBJ_TOFRONT));
    EXPECT_TRUE(grey(IDM_OBJ_TOBACK));
    EXPECT_FALSE(grey(IDM_OBJ_GROUP));
    EXPECT_FALSE(grey(IDM_LAY_ALIGNLEFT));
    EXPECT_FALSE(grey(IDM_EDIT_SELECTALL));

    jObjUpFlg(gdb, rect, DFLG_LOCKED);
    EXPECT_FALSE(grey(IDM_OBJ_UNLOCK));
    SendMessageA(view, JM_VIEW_SETSHOWGRID, 1, 0);
    SendMessageA(frame_, WM_INITMENU, reinterpret_cast<WPARAM>(m), 0);
    EXPECT_TRUE(GetMenuState(m, IDM_VIEW_SHOWGRID, MF_BYCOMMAND) & MF_CHECKED);
    DestroyWindow(view);
    SendMessageA(jFrameGetMdiClient(frame_), WM_MDIDESTROY, reinterpret_cast<WPARAM>(doc), 0);
}


// Drives the modal paper set-up dialog from its own message loop: first chooses the paper,
// on the next tick presses OK.
int g_tick;
const char* g_paper;
HWND paperDialog()
{
    HWND w = NULL;
    while ((w = FindWindowExA(NULL, w, "#32770", NULL)) != NULL) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && GetDlgItem(w, IDC_PS_PAPER))
            return w;
    }
    return NULL;
}
void CALLBACK driveDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = paperDialog();
    if (!dlg)
        return;
    HWND combo = GetDlgItem(dlg, IDC_PS_PAPER);
    if (g_tick++ == 0) {
        LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)g_paper);
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)at, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PS_PAPER, CBN_SELCHANGE), (LPARAM)combo);
        return;
    }
    KillTimer(NULL, id);
    SendMessageA(dlg, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dlg, IDOK));
}

TEST_F(SettingsFrameTest, NewDocumentThroughPaperSetup)
{
    ASSERT_TRUE(create() != NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi != NULL);
    // The installed machine folder with its device module, and a catalogue for its machine.
    char folder[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, kvDistPath(L"printer").c_str(), -1, folder, MAX_PATH, NULL, NULL);
    strcpy(fi->szMcnFolder, folder);
    HMCNDIR dir = jdxPdevMcnOpenDir(folder, 7);
    ASSERT_TRUE(dir != NULL);
    ASSERT_GT(jdxPdevMcnGetNum(dir), 0) << "no machine in " << folder;
    McnInfo info = {};
    info.nSize = (int)sizeof info;
    ASSERT_EQ(1, jdxPdevMcnGetInfo(dir, 0, &info));
    jdxPdevMcnClose(dir);
    HPAPERLIST cat = static_cast<HPAPERLIST>(fi->hPaperCatalogue);
    jPaperList_SetGroupName(cat, 0, info.szName);
    PaperListItem roll = {0, "Roll 610", 610.0f, 2000.0f};
    PaperListItem a3 = {0, "A3", 297.0f, 420.0f};
    jPaperList_SetItem(cat, -1, &a3);
    jPaperList_SetItem(cat, -1, &roll);
    strcpy(fi->pEnv->szPrnName, info.szName);
    strcpy(fi->pEnv->paper.szName, "A3");

    g_tick = 0;
    g_paper = "Roll 610";
    SetTimer(NULL, 0, 200, driveDialog);
    HWND doc = jDocNewWithPaperSetup(frame_);
    ASSERT_TRUE(doc != NULL);
    DocInfo* di = jDocGetInfo(doc);
    ASSERT_TRUE(di != NULL);
    EXPECT_STREQ("Roll 610", di->paper.szName);
    EXPECT_FLOAT_EQ(610.0f, di->paper.fWidth);
    EXPECT_FLOAT_EQ(2000.0f, di->paper.fHeight);
    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(GetDlgItem(doc, ID_VIEW), JM_VIEW_GETGDB, 0, 0));
    ASSERT_TRUE(gdb != NULL);
    const ViewPaper* vp = jdxGDB_GetPaper(gdb);
    ASSERT_TRUE(vp != NULL);
    EXPECT_FLOAT_EQ(610.0f, vp->w);
    EXPECT_FLOAT_EQ(2000.0f, vp->h);
    // The choice became the default paper and machine of the environment.
    EXPECT_STREQ("Roll 610", fi->pEnv->paper.szName);
    EXPECT_STREQ(info.szName, fi->pEnv->paper.szMcn);
    EXPECT_STREQ(info.szName, fi->pEnv->szPrnName);
}

}  // namespace
