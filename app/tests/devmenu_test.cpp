// The developer menu and dialogs on the real frame: the menu on its key chord, the debug
// settings and the document list on F12 and F11, and every command of the menu run on a test
// document through the WM_COMMAND it sends. The restart command is only shown and answered No.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "devdlgs.h"
#include "docfile.h"
#include "docwin.h"
#include "fnxtools.h"
#include "frame.h"
#include "frameinfo.h"
#include "frametest.h"
#include "framesteps.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "kvids.h"
#include "textwin.h"
#include "trans.h"
#include "winfind.h"
#include "kvdialog.h"
#include "kvtest.h"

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

// Ctrl, Shift and Alt held on this thread while the key goes down.
void chord(HWND frame, UINT vk)
{
    BYTE saved[256], keys[256];
    GetKeyboardState(saved);
    memcpy(keys, saved, sizeof keys);
    keys[VK_CONTROL] = keys[VK_SHIFT] = keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    frameOnKeyDown(frame, vk, 0);
    SetKeyboardState(saved);
}

int objectCount(HGDB gdb)
{
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    if (ids)
        jObjIDClose(ids);
    return n;
}

std::wstring wide(const char* s)
{
    wchar_t w[512];
    MultiByteToWideChar(932, 0, s, -1, w, 512);
    return w;
}

class DevMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        frame_ = kvTestFrameOpen(pump);
    }
    static void TearDownTestSuite()
    {
        kvTestFrameClose(frame_, pump);
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        PaperInfo p = {};
        p.fWidth = 210.0f;
        p.fHeight = 297.0f;
        doc_ = jDocNewFromPaper(frame_, &p);
        pump();
        ASSERT_NE(doc_, nullptr);
        view_ = jDocGetView(doc_);
        gdb_ = reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0));
        ASSERT_NE(gdb_, nullptr);
    }
    void TearDown() override
    {
        jWinDestroyDocuments(jFrameGetMdiClient(frame_));
        pump();
    }
    void command(UINT id) { SendMessageA(frame_, WM_COMMAND, id, 0); }
    static HWND frame_;
    HWND doc_ = nullptr, view_ = nullptr;
    HGDB gdb_ = nullptr;
};
HWND DevMenuTest::frame_;

}  // namespace

// The menu resource: "Debug/Test" in the order users see it, "Trash" second (never shown).
TEST_F(DevMenuTest, MenuHoldsEveryCommandInOrder)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(NULL), "APPMENU_WRK");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    const UINT want[] = {40285, 40179, 40410, 40412, 40413, 40414, 40418, 40419, 40420, 40421, 40422, 40425, 40423,
                         40424, 40427, 40431, 40432, 40433, 40434, 40435, 40436, 40440, 40441, 40426, 40442, 40455};
    HMENU debug = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(debug), static_cast<int>(sizeof want / sizeof want[0]));
    for (int i = 0; i < GetMenuItemCount(debug); ++i) {
        EXPECT_EQ(GetMenuItemID(debug, i), want[i]) << i;
        EXPECT_EQ(0u, GetMenuState(debug, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) << i << ": a plain item";
    }
    char text[64];
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Debug/Test");
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Trash");
    DestroyMenu(menu);
    HMENU cmds = LoadMenuA(GetModuleHandleA(NULL), "APPMENU_COMMAND");
    ASSERT_NE(cmds, nullptr);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(cmds, 0), 0), static_cast<UINT>(IDM_W_MAKE_FNX));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(cmds, 0), 1), static_cast<UINT>(IDM_W_MAKE_FNX2));
    DestroyMenu(cmds);
}

// Ctrl+Shift+Alt+M shows the first pop-up at the pointer; Escape closes it.
TEST_F(DevMenuTest, KeyChordShowsTheDebugPopup)
{
    std::atomic<int> items(-1);
    std::thread t([&] {
        for (int i = 0; i < 250 && items < 0; ++i) {
            Sleep(20);
            HWND popup = FindWindowA("#32768", NULL);
            if (popup && IsWindowVisible(popup)) {
                HMENU m = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
                items = m ? GetMenuItemCount(m) : 0;
                PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageA(frame_, WM_CANCELMODE, 0, 0);
            }
        }
    });
    chord(frame_, 'M');
    t.join();
    EXPECT_EQ(items.load(), 26) << "the Debug/Test pop-up, not Trash";
}

// F12: the debug settings set the flag word's bit 2; Cancel keeps it; a second opening shows it.
TEST_F(DevMenuTest, DebugSettingsOnF12)
{
    jAppSetDevFlags(0);
    kvRunModal([&] { chord(frame_, VK_F12); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WD_DIRECT);
                   ASSERT_NE(dlg, nullptr);
                   EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_WD_DIRECT), BST_UNCHECKED);
                   kvClick(dlg, IDC_WD_DIRECT);
                   kvClick(dlg, IDOK);
                   kvWaitGone(dlg);
               });
    EXPECT_EQ(jAppGetDevFlags() & 2, 2u);
    kvRunModal([&] { chord(frame_, VK_F12); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WD_DIRECT);
                   ASSERT_NE(dlg, nullptr);
                   EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_WD_DIRECT), BST_CHECKED);
                   kvClick(dlg, IDC_WD_DIRECT);
                   kvClick(dlg, IDCANCEL);
                   kvWaitGone(dlg);
               });
    EXPECT_EQ(jAppGetDevFlags() & 2, 2u) << "Cancel keeps the word";
    jAppSetDevFlags(0);
}

// F11: the paper of the active document, one row per field.
TEST_F(DevMenuTest, DocumentListOnF11AndChildList)
{
    int rows = -1;
    std::wstring title;
    kvRunModal([&] { chord(frame_, VK_F11); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WL_LIST);
                   ASSERT_NE(dlg, nullptr);
                   rows = static_cast<int>(SendMessageW(GetDlgItem(dlg, IDC_WL_LIST), LVM_GETITEMCOUNT, 0, 0));
                   title = kvText(dlg);
                   kvClick(dlg, IDOK);
                   kvWaitGone(dlg);
               });
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(title, wide(jTransText("MDIﾄﾞｷｭﾒﾝﾄ情報", NULL)));
    int children = -1;
    BOOL sub2 = TRUE;
    kvRunModal([&] { command(IDM_W_CHILDWINLIST); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WL_LIST);
                   ASSERT_NE(dlg, nullptr);
                   HWND lv = GetDlgItem(dlg, IDC_WL_LIST);
                   kvWaitUntil([&] { return SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0) > 0; });
                   children = static_cast<int>(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
                   sub2 = IsWindowEnabled(GetDlgItem(dlg, IDC_WL_SUB2));
                   kvClick(dlg, IDOK);
                   kvWaitGone(dlg);
               });
    int expected = 0;
    for (HWND w = GetWindow(frame_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        ++expected;
    EXPECT_EQ(children, expected);
    EXPECT_FALSE(sub2);
}

// The paper dialog clamps to 0-1,000 mm and sets both rectangles of the view's paper.
TEST_F(DevMenuTest, PaperSizeDialog)
{
    kvRunModal([&] { command(IDM_W_PAPERSIZE); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WP_WIDTH);
                   ASSERT_NE(dlg, nullptr);
                   SetDlgItemTextA(dlg, IDC_WP_WIDTH, "2000");
                   SetDlgItemTextA(dlg, IDC_WP_HEIGHT, "-5");
                   kvClick(dlg, IDOK);
                   kvWaitGone(dlg);
               });
    const ViewPaper* p = jdxGDB_GetPaper(gdb_);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->w, 1000.0f);
    EXPECT_FLOAT_EQ(p->iw, 1000.0f);
    EXPECT_FLOAT_EQ(p->h, 0.0f);
    kvRunModal([&] { command(IDM_W_PAPERSIZE); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_WP_WIDTH);
                   ASSERT_NE(dlg, nullptr);
                   SetDlgItemTextA(dlg, IDC_WP_WIDTH, "300");
                   kvClick(dlg, IDCANCEL);
                   kvWaitGone(dlg);
               });
    EXPECT_FLOAT_EQ(jdxGDB_GetPaper(gdb_)->w, 1000.0f) << "Cancel changes nothing";
}

// The generators: objects made on the test document.
TEST_F(DevMenuTest, ChartsFontSheetAndBitmap)
{
    command(IDM_W_HEXCHART);
    EXPECT_EQ(objectCount(gdb_), 3 * 121);
    jEditDelete(gdb_, -1);
    // A selected object filled with red 250: the step chart wraps its reds.
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 5, 0, DPT_LINE);
    jVectAddPoint(v, 5, 5, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb_, v);
    jdxVectClose(v);
    jEditSetPaint(gdb_, id, 0, 1);
    jEditSetColorRGB(gdb_, id, RGB(250, 10, 20));
    jObjDownFlg(gdb_, -1, 0x18);
    jObjUpFlg(gdb_, id, 8);
    SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
    command(IDM_W_CHART1);
    EXPECT_EQ(objectCount(gdb_), 1 + 9);
    // Squares at k x 10 mm for k = 0..4, then -1..-4, red 250 + 5k modulo 256: the right-hand
    // ones wrap to 255, 4, 9, 14.
    std::vector<int> reds;
    HBOXS list = jBoxsOpenFromGDB(gdb_);
    for (int i = 1; i < jBoxsGetNum(list); ++i) {
        FILLINFO fill;
        HBOX b = jBoxsGetBox(list, i);
        if (jObjTreeGetFillInfo(b, &fill) > 0)
            reds.push_back(static_cast<int>(jCref2GetRGB(jFillinfoGetColor(&fill)) & 0xFF));
    }
    jBoxsClose(list);
    EXPECT_EQ(reds, (std::vector<int>{250, 255, 4, 9, 14, 245, 240, 235, 230}));
    jEditDelete(gdb_, -1);
    command(IDM_W_HBITMAP_TO_OBJ);
    EXPECT_EQ(objectCount(gdb_), 1);
    jEditDelete(gdb_, -1);
    command(IDM_W_MAKE_FONTSHEET);
    // 66 characters of the text window's face: each a cell, an advance rectangle and its
    // outline; a face the library cannot open gives an empty sheet.
    TextInfo ti = {};
    jTextWinGetInfo(&ti);
    void* face = jFontOpen(NULL, ti.szFont, 0);
    if (face) {
        EXPECT_GE(objectCount(gdb_), 66 * 2);
        jFontClose(face);
    } else {
        EXPECT_EQ(objectCount(gdb_), 0) << ti.szFont;
    }
}

// Commands that open a dialog or a question: shown, then closed or answered No.
TEST_F(DevMenuTest, DialogsAndQuestionsOfTheMenu)
{
    struct Case {
        const char* what;
        UINT id;
        int control;  // a control of the dialog; 0xFFFF a message box
        int answer;
    };
    const Case cases[] = {
        {"restart asks first", IDM_W_SHUTDOWN, 0xFFFF, IDNO},
        {"widen path", IDM_W_WIDENPATH, IDC_WW_AREA, IDOK},
        {"colour mode", IDM_W_CHGCLRMODE, IDCANCEL, IDCANCEL},
        {"font from the document", IDM_W_MAKE_FNX, IDC_FNX_BASELINE, IDCANCEL},
        {"fonts from EPS files", IDM_W_MAKE_FNX2, IDC_FNX2_DIR, IDCANCEL},
        {"extract", IDM_W_FNX_EXTRACT, IDC_FNX2_DIR, IDCANCEL},
        {"merge", IDM_W_FNX_MERGE, IDC_FNX2_DIR, IDCANCEL},
        {"adjust", IDM_W_MAKE_FNX3, IDC_FNX2_DIR, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        int defButton = 0;
        kvRunModal([&] { command(c.id); return 0; },
                   [&] {
                       HWND dlg = kvWaitDialog(c.control);
                       ASSERT_NE(dlg, nullptr);
                       seen = true;
                       // The default button carries the default push style.
                       for (int b : {IDYES, IDNO, IDOK, IDCANCEL})
                           if (HWND w = GetDlgItem(dlg, b))
                               if ((GetWindowLongW(w, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                                   defButton = b;
                       kvClick(dlg, c.answer);
                       kvWaitGone(dlg);
                   });
        EXPECT_TRUE(seen);
        if (c.id == IDM_W_SHUTDOWN)
            EXPECT_EQ(defButton, IDNO) << "No is the default";
        pump();
        EXPECT_EQ(kvFindDialog(0xFFFF), nullptr) << "nothing more was shown";
    }
    EXPECT_EQ(objectCount(gdb_), 0) << "closed dialogs change nothing";
}

// The EPS save reports where it wrote; the rest run without a dialog.
TEST_F(DevMenuTest, SaveEpsReportsItsResult)
{
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 50, 0, DPT_LINE);
    jVectAddPoint(v, 50, 20, DPT_LINE);
    jVectSetLoop(v);
    jVectCreate(gdb_, v);
    jdxVectClose(v);
    std::wstring text;
    kvRunModal([&] { command(IDM_W_SAVEEPS); return 0; },
               [&] {
                   HWND box = kvWaitDialog(0xFFFF);
                   ASSERT_NE(box, nullptr);
                   text = kvAnswerBox(box, IDOK).text;
               });
    EXPECT_NE(text.find(L"kv3save.eps"), std::wstring::npos);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    EXPECT_NE(GetFileAttributesA((std::string(dir) + "kv3save.eps").c_str()), INVALID_FILE_ATTRIBUTES);
    for (UINT id : {IDM_W_RASTERIZE, IDM_W_0, IDM_TEST, IDM_W_VIEWHOOK, IDM_W_DISPMENU, IDM_CONTINUECOPY}) {
        SCOPED_TRACE(id);
        kvRunModal([&] { command(id); return 0; },
                   [&] {
                       // A menu bar of fewer than eight pop-ups has no menu list; any dialog is closed.
                       if (HWND dlg = kvWaitDialog(IDOK, 500))
                           kvClick(dlg, IDOK);
                   });
    }
    EXPECT_TRUE(IsWindow(frame_));
    // A window whose menu bar has no eighth pop-up: no list, no dialog.
    HWND plain = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    EXPECT_EQ(devMenuListDlg(plain), 0);
    DestroyWindow(plain);
}

// The font dialog: fields clamped and shown with four decimals when they lose the focus;
// spacing 0 becomes 0.01; the origin field is enabled only while "指定" is chosen.
TEST_F(DevMenuTest, MakeFnxDialogClampsItsFields)
{
    struct Field {
        int id;
        const char* typed;
        const wchar_t* shown;
    };
    const Field fields[] = {{IDC_FNX_SPACE, "0", L"0.0100"},
                            {IDC_FNX_LINEDIS, "500", L"100.0000"},
                            {IDC_FNX_BASELINE, "-5000", L"-1000.0000"},
                            {IDC_FNX_HEIGHT, "7.5", L"7.5000"}};
    std::vector<std::wstring> seen;
    BOOL originEnabled = TRUE, originAfterFixed = FALSE;
    kvRunModal([&] { command(IDM_W_MAKE_FNX); return 0; },
               [&] {
                   HWND dlg = kvWaitDialog(IDC_FNX_BASELINE);
                   ASSERT_NE(dlg, nullptr);
                   kvWaitUntil([&] { return !kvItemText(dlg, IDC_FNX_HEIGHT).empty(); });
                   for (const Field& f : fields) {
                       HWND edit = GetDlgItem(dlg, f.id);
                       SetWindowTextA(edit, f.typed);
                       SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(f.id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
                       seen.push_back(kvItemText(dlg, f.id));
                   }
                   kvWaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dlg, IDC_FNX_ORIGINX)); });
                   originEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_FNX_ORIGINX));
                   kvClick(dlg, IDC_FNX_ORIGIN_SET);
                   kvWaitUntil([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_FNX_ORIGINX)) != FALSE; });
                   originAfterFixed = IsWindowEnabled(GetDlgItem(dlg, IDC_FNX_ORIGINX));
                   kvClick(dlg, IDCANCEL);
                   kvWaitGone(dlg);
               });
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], fields[i].shown) << fields[i].typed;
    EXPECT_FALSE(originEnabled) << "automatic origin: the field is off";
    EXPECT_TRUE(originAfterFixed);
    EXPECT_EQ(kvFindDialog(0xFFFF), nullptr) << "Cancel builds nothing";
}
