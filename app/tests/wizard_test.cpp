// Wizard plug-ins through the real frame: the list from the settings store beside the program
// (this test's own folder, with the fixture plug-ins in its Plugin folder), the menu items,
// a run in one undo step, plug-ins that lack the export or report no change, registration, the
// 256-entry cap, and the folder list handed to plug-ins.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "jdraw.h"
#include "jregs.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "listfiles.h"
#include "lists.h"
#include "trans.h"
#include "winfind.h"
#include "wizards.h"

namespace {

void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string pluginFolder()
{
    char dir[MAX_PATH] = {0};
    frameGetPluginDir(dir);
    return dir;
}

// The store as a user's installation would hold it after three plug-ins registered.
void writeStore()
{
    RegsHandle regs = jRegsOpen(NULL);
    ASSERT_NE(regs, nullptr);
    jRegsClear(regs);
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\ADD");
    jRegsSetString(regs, "PATH", "@wiz.dll");
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\OFF");
    jRegsSetString(regs, "PATH", "@wiz.dll");
    jRegsSetDirState(regs, "\\PLUGINS\\WIZARD\\OFF", 1);
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\ZERO");
    jRegsSetString(regs, "PATH", "@wizzero.dll");
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\NOOPEN");
    jRegsSetString(regs, "PATH", "@wiznoopen.dll");
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\MISSING");
    jRegsSetString(regs, "PATH", "@nosuch.dll");
    jRegsOpenDirectory(regs, "\\PLUGINS\\WIZARD\\FULL");
    jRegsSetString(regs, "PATH", (pluginFolder() + "\\wiz.dll").c_str());
    ASSERT_EQ(1, jRegsFlash(regs));
    jRegsClose(regs);
}

bool menuHolds(HMENU menu, UINT id, std::string* text)
{
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (menuHolds(sub, id, text))
                return true;
        } else if (GetMenuItemID(menu, i) == id) {
            char buf[300] = {0};
            GetMenuStringA(menu, i, buf, sizeof buf, MF_BYPOSITION);
            *text = buf;
            return true;
        }
    }
    return false;
}

// The buttons of a wizard bar: each one's command id and text.
std::vector<std::pair<unsigned, std::string>> barButtons(HWND bar)
{
    std::vector<std::pair<unsigned, std::string>> out;
    const int n = bar ? static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i) {
        TBBUTTON b = {};
        SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        char text[300] = "";
        SendMessageA(bar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(b.idCommand), reinterpret_cast<LPARAM>(text));
        out.emplace_back(static_cast<unsigned>(b.idCommand), text);
    }
    return out;
}

// The wizard list as a bar made from it would show it.
std::vector<std::pair<unsigned, std::string>> listed(FrameInfo* fi)
{
    std::vector<std::pair<unsigned, std::string>> out;
    for (int i = 0, n = jWizardListGetNum(fi->hWizards); i < n; ++i)
        if (const WizardInfo* w = jWizardListPointItem(fi->hWizards, i))
            out.emplace_back(w->nCmdId, w->szName);
    return out;
}

// A user's click on the tick box of a row of the store editor's list (from the driving thread).
void clickTickBox(HWND list, int row)
{
    RECT r = {};
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    LVHITTESTINFO hit = {};
    hit.pt.x = r.left + 8;
    hit.pt.y = (r.top + r.bottom) / 2;
    SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    ASSERT_EQ(row, hit.iItem);
    ASSERT_TRUE(hit.flags & LVHT_ONITEMSTATEICON) << "the point lies on the tick box";
    const LPARAM at = MAKELPARAM(hit.pt.x, hit.pt.y);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// The store as the program's next reading sees it: the state of one entry.
int storedState(const char* dir)
{
    RegsHandle regs = jRegsOpen(NULL);
    if (!regs)
        return -1;
    const int state = jRegsGetDirState(regs, dir);
    jRegsClose(regs);
    return state;
}

// The title of the sub-menu that holds the item id, as the menu bar shows it.
bool popupTitleOf(HMENU menu, UINT id, std::string* title)
{
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        for (int k = 0, m = GetMenuItemCount(sub); k < m; ++k) {
            if (GetMenuItemID(sub, k) == id) {
                char buf[300] = {0};
                GetMenuStringA(menu, i, buf, sizeof buf, MF_BYPOSITION);
                *title = buf;
                return true;
            }
        }
        if (popupTitleOf(sub, id, title))
            return true;
    }
    return false;
}

class WizardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        writeStore();
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 900, 700, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
    }
    static void TearDownTestSuite()
    {
        kvRunModal([] { DestroyWindow(frame_); pump(); return 1; }, [] {});
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
        view_ = jFrameGetActiveView(frame_);
        ASSERT_NE(view_, nullptr);
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
    }
    HGDB gdb() const { return reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0)); }
    std::vector<int> objects(int flag = 0)
    {
        int n = 0;
        int* ids = jObjIDOpen(gdb(), &n);
        std::vector<int> out;
        if (!ids)
            return out;
        n = jObjSelectByScope(gdb(), n, ids, -1, 2);
        if (flag)
            n = jObjSelectByFlag(gdb(), n, ids, 1, flag);
        out.assign(ids, ids + n);
        jObjIDClose(ids);
        return out;
    }
    std::string undoLabel()
    {
        LRESULT r = SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0);
        return r ? reinterpret_cast<const char*>(r) : "";
    }
    const WizardInfo* wizard(int i) { return jWizardListPointItem(fi_->hWizards, i); }
    static HWND frame_;
    HWND view_ = nullptr;
    FrameInfo* fi_ = nullptr;
};

HWND WizardTest::frame_;

}  // namespace

// Active entries in the store's order, ids without gaps; switched-off and unloadable entries
// are skipped; "@" is the plug-in folder, a drive path is used as it stands.
TEST_F(WizardTest, ListFromTheStoreAndMenuItems)
{
    ASSERT_EQ(4, jWizardListGetNum(fi_->hWizards));
    const char* names[] = {"Fixture Wizard", "Fixture Zero", "Fixture Without Open", "Fixture Wizard"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(wizard(i), nullptr);
        EXPECT_EQ(static_cast<unsigned>(IDM_WIZARD_FIRST + i), wizard(i)->nCmdId);
        EXPECT_STREQ(names[i], wizard(i)->szName);
    }
    EXPECT_NE(nullptr, wizard(0)->hIcon) << "the plug-in's icon is copied";
    EXPECT_NE(nullptr, wizard(3)->hIcon);
    EXPECT_EQ(nullptr, wizard(1)->hIcon) << "a plug-in without icon";
    const std::string folder = pluginFolder();
    EXPECT_EQ(folder + "\\wiz.dll", wizard(0)->szPath);
    EXPECT_EQ(folder + "\\wiz.dll", wizard(3)->szPath);

    std::string text;
    ASSERT_TRUE(menuHolds(GetMenu(frame_), IDM_WIZARD_FIRST, &text)) << "menu item 4000";
    EXPECT_EQ("Fixture Wizard", text);
    EXPECT_TRUE(menuHolds(GetMenu(frame_), IDM_WIZARD_FIRST + 3, &text));
    EXPECT_FALSE(menuHolds(GetMenu(frame_), IDM_WIZARD_FIRST + 4, &text));
    // Their sub-menu's title is the table's text, in Shift-JIS like every text of the program.
    std::string title;
    ASSERT_TRUE(popupTitleOf(GetMenu(frame_), IDM_WIZARD_FIRST, &title));
    EXPECT_EQ(std::string(jTransText("ｳｨｻﾞｰﾄﾞ", NULL)), title);
}

// The wizard adds two objects, centred in the visible part of the view and selected, in one
// undo step; one Undo takes both away.
TEST_F(WizardTest, RunAddsCentredSelectedObjectsInOneStep)
{
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
    DPOINT pts[4] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}};
    const int earlier = jVectPolyline(gdb(), pts, 4, 1);
    jObjDownFlg(gdb(), earlier, DFLG_NEW);
    jObjUpFlg(gdb(), earlier, DFLG_SELECTED);
    const size_t before = objects().size();

    SendMessageA(frame_, WM_COMMAND, IDM_WIZARD_FIRST, 0);
    pump();
    ASSERT_EQ(before + 2, objects().size());
    EXPECT_EQ(std::string(jTransText("ｳｨｻﾞｰﾄﾞ実行", NULL)), undoLabel());
    const std::vector<int> selected = objects(DFLG_SELECTED);
    ASSERT_EQ(2u, selected.size()) << "only the new objects are selected";
    EXPECT_EQ(0, jObjGetFlg(gdb(), earlier) & DFLG_SELECTED);
    EXPECT_TRUE(objects(DFLG_NEW).empty()) << "the just-created flag is cleared";
    // The plug-in's lines carry the drawing's pen as a shape the user draws does: the default
    // width, not none (the pen window showed 0.00 mm for them).
    for (int id : selected) {
        PENINFO pen = {};
        ASSERT_TRUE(jObjGetPenInfo(gdb(), id, &pen));
        EXPECT_NEAR(0.1f, pen.fWidth, 0.0001f) << "object " << id;
    }

    MinMax all = {}, f = {};
    for (size_t i = 0; i < selected.size(); ++i) {
        jObjGetFrame(gdb(), selected[i], &f);
        if (i)
            jUnionMinMax(&all, &f);
        else
            all = f;
    }
    EXPECT_NEAR(30.0f, all.x1 - all.x0, 0.01f) << "placed as one block";
    const ViewRecord* vr = jViewGetView(gdb());
    RECT rc;
    GetClientRect(view_, &rc);
    const float centreX = vr->fOriginX + (rc.right / 2.0f) / vr->fScaleX;
    EXPECT_NEAR(centreX, (all.x0 + all.x1) / 2, 2.0f) << "centred in the visible part";

    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_UNDO, 0);
    pump();
    EXPECT_EQ(before, objects().size()) << "one Undo takes the run back";
}

// Returning 0 leaves the drawing as it was, even though the plug-in added an object; a plug-in
// without jPI_Open is loaded, found wanting and released; a missing id is not taken.
TEST_F(WizardTest, ZeroResultAndMissingExportChangeNothing)
{
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
    DPOINT pts[4] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}};
    const int earlier = jVectPolyline(gdb(), pts, 4, 1);
    jObjDownFlg(gdb(), earlier, DFLG_NEW);
    jObjUpFlg(gdb(), earlier, DFLG_SELECTED);
    const std::vector<int> before = objects();

    SendMessageA(frame_, WM_COMMAND, IDM_WIZARD_FIRST + 1, 0);
    pump();
    EXPECT_EQ(before, objects()) << "the object the plug-in added is gone again";
    EXPECT_EQ(DFLG_SELECTED, jObjGetFlg(gdb(), earlier) & (DFLG_SELECTED | DFLG_NEW)) << "selection as it was";

    const std::string label = undoLabel();
    EXPECT_EQ(1, frameRunWizard(frame_, IDM_WIZARD_FIRST + 2));
    EXPECT_EQ(before, objects());
    EXPECT_EQ(label, undoLabel()) << "no step for a plug-in that cannot run";
    EXPECT_EQ(0, frameRunWizard(frame_, IDM_WIZARD_FIRST + 40)) << "no such wizard";
}

// Scan: every library of the folder that has jPI_Register is asked; the fixture registers
// itself under FIXWIZ, which the rebuilt list then holds.
TEST_F(WizardTest, RegisterPluginsThenRebuild)
{
    EXPECT_EQ(1, frameRegisterPlugins(frame_, nullptr)) << "only wiz.dll registers";
    SendMessageA(frame_, WM_COMMAND, IDM_TOOL_WIZSCAN, 0);
    pump();
    EXPECT_EQ(5, jWizardListGetNum(fi_->hWizards));
    std::string text;
    EXPECT_TRUE(menuHolds(GetMenu(frame_), IDM_WIZARD_FIRST + 4, &text));
    EXPECT_EQ(listed(fi_), barButtons(jWinFindChild(frame_, ID_TBWIZ))) << "the bar shows the new plug-in too";
    writeStore();
    frameRebuild(frame_);
    EXPECT_EQ(4, jWizardListGetNum(fi_->hWizards));
    EXPECT_EQ(listed(fi_), barButtons(jWinFindChild(frame_, ID_TBWIZ)));
}

// Edit switches an entry off and, ticked again, on: the store keeps each choice, and the docked
// and the floating wizard bar follow the list, so no button runs another entry's plug-in.
TEST_F(WizardTest, EditSwitchesAnEntryOffAndOnAgain)
{
    writeStore();
    SendMessageA(frame_, WM_COMMAND, IDM_WIZ_REBUILD, 0);
    SendMessageA(frame_, WM_COMMAND, IDM_TBWIZ_FLOATBAR, 0);
    pump();
    HWND floating = jWinFindToolWin(frame_, ID_TBWIZ_FLOAT);
    ASSERT_NE(floating, nullptr) << "40310 opens the floating wizard bar";
    ASSERT_EQ(4u, listed(fi_).size());
    EXPECT_EQ(listed(fi_), barButtons(floating));

    // The store's entries in its order: ADD, OFF, ZERO, NOOPEN, MISSING, FULL.
    auto edit = [&](int row, bool tickedBefore) {
        kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, IDM_TOOL_WIZEDIT, 0)); },
                   [&] {
                       HWND dlg = kvWaitDialog(100);
                       ASSERT_NE(dlg, nullptr);
                       HWND list = GetDlgItem(dlg, 100);
                       ASSERT_EQ(6, ListView_GetItemCount(list));
                       EXPECT_EQ(tickedBefore, ListView_GetCheckState(list, row) != 0) << "shown as stored";
                       clickTickBox(list, row);
                       ASSERT_TRUE(kvWaitUntil([&] { return (ListView_GetCheckState(list, row) != 0) != tickedBefore; }))
                           << "the click changes the tick";
                       kvClick(dlg, IDOK);
                   });
        pump();
    };

    edit(0, true);
    EXPECT_EQ(1, storedState("\\PLUGINS\\WIZARD\\ADD"));
    const auto off = listed(fi_);
    ASSERT_EQ(3u, off.size());
    EXPECT_EQ(std::make_pair(static_cast<unsigned>(IDM_WIZARD_FIRST), std::string("Fixture Zero")), off[0]);
    EXPECT_EQ(off, barButtons(jWinFindChild(frame_, ID_TBWIZ))) << "button 4000 now runs Fixture Zero";
    EXPECT_EQ(off, barButtons(jWinFindToolWin(frame_, ID_TBWIZ_FLOAT)));

    edit(0, false);
    EXPECT_EQ(0, storedState("\\PLUGINS\\WIZARD\\ADD")) << "switched on again";
    EXPECT_EQ(4u, listed(fi_).size());
    EXPECT_EQ(listed(fi_), barButtons(jWinFindChild(frame_, ID_TBWIZ)));
    EXPECT_EQ(listed(fi_), barButtons(jWinFindToolWin(frame_, ID_TBWIZ_FLOAT)));

    SendMessageA(frame_, WM_COMMAND, IDM_TBWIZ_FLOATBAR, 0);
    pump();
    EXPECT_EQ(nullptr, jWinFindToolWin(frame_, ID_TBWIZ_FLOAT)) << "40310 closes it again";
}

// A store that cannot be written (here a read-only file) is said, with the file, and the list
// stays as the file holds it: no switch-off that the next start would take back.
TEST_F(WizardTest, EditOfAStoreThatCannotBeWrittenSaysSo)
{
    writeStore();
    frameRebuild(frame_);
    ASSERT_EQ(4, jWizardListGetNum(fi_->hWizards));
    char dir[MAX_PATH] = "";
    GetModuleFileNameA(NULL, dir, MAX_PATH);
    *strrchr(dir, '\\') = 0;
    const std::string store = std::string(dir) + "\\Kavira.rgs";
    ASSERT_TRUE(SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_READONLY));
    std::wstring said;
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame_, WM_COMMAND, IDM_TOOL_WIZEDIT, 0)); },
               [&] {
                   HWND dlg = kvWaitDialog(100);
                   ASSERT_NE(dlg, nullptr);
                   HWND list = GetDlgItem(dlg, 100);
                   clickTickBox(list, 0);
                   ASSERT_TRUE(kvWaitUntil([&] { return ListView_GetCheckState(list, 0) == 0; }));
                   kvClick(dlg, IDOK);
                   HWND box = kvWaitDialog(0xFFFF);
                   ASSERT_NE(box, nullptr) << "the failure is said";
                   said = kvAnswerBox(box, IDOK).text;
               });
    pump();
    SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(std::wstring::npos, said.find(L"Kavira.rgs")) << "it names the file";
    EXPECT_EQ(0, storedState("\\PLUGINS\\WIZARD\\ADD")) << "the file is as it was";
    EXPECT_EQ(4, jWizardListGetNum(fi_->hWizards)) << "and so is the list";
}

// At most 256 wizards: ids 4000-4255, never the palette range.
TEST(WizardList, CappedAt256)
{
    RegsHandle regs = jRegsOpen("");
    ASSERT_NE(regs, nullptr);
    for (int i = 0; i < 300; ++i) {
        char dir[64];
        snprintf(dir, sizeof dir, "\\PLUGINS\\WIZARD\\W%03d", i);
        jRegsOpenDirectory(regs, dir);
        jRegsSetString(regs, "PATH", "@wiz.dll");
    }
    FrameInfo fi = {};
    fi.hWizards = jWizardListOpen(0);
    EXPECT_EQ(1, frameLoadWizardsFrom(&fi, regs));
    ASSERT_EQ(256, jWizardListGetNum(fi.hWizards));
    EXPECT_EQ(static_cast<unsigned>(IDM_WIZARD_LAST), jWizardListPointItem(fi.hWizards, 255)->nCmdId);
    jWizardListClose(fi.hWizards);
    jRegsClose(regs);
    EXPECT_EQ(0, frameLoadWizardsFrom(nullptr, regs));
}

// The plug-ins' folder list: each path below the root; a joined path too long is left out.
TEST(WizardList, FolderListBelowTheRoot)
{
    HDIRLIST src = jDirListOpen(0);
    DirListItem a = {}, b = {};
    strcpy(a.szPath, "data\\signs");
    strcpy(a.szName, "Signs");
    strcpy(a.szTag, "T1");
    memset(b.szPath, 'x', 250);
    strcpy(b.szName, "Long");
    jDirListAdd(src, &a);
    jDirListAdd(src, &b);
    HDIRLIST out = frameMakeFolderList(src, "C:\\root\\abcdefghijkl\\");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(1, jDirListGetNum(out));
    DirListItem got = {};
    jDirListGetItem(out, 0, &got);
    EXPECT_STREQ("C:\\root\\abcdefghijkl\\data\\signs", got.szPath);
    EXPECT_STREQ("Signs", got.szName);
    EXPECT_STREQ("T1", got.szTag);
    jDirListClose(out);
    EXPECT_EQ(nullptr, frameMakeFolderList(src, nullptr));
    EXPECT_EQ(nullptr, frameMakeFolderList(nullptr, "C:\\"));
    jDirListClose(src);
}
