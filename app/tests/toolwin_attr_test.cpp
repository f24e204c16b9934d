// The attribute tool windows as a user drives them in the frame: the pen window's width and
// pattern, the shape window's ratio and patterns, each change one undo step on the selection,
// and the selection's pen pushed back into the pen window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "frame.h"
#include "frameinfo.h"
#include "jdraw.h"
#include "jknobset.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "kvids.h"
#include "msgfilters.h"
#include "penshape.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

HWND g_frame;

// The program's own loop: the tool windows' dialogs see their keys first.
void pump()
{
    MSG m;
    for (int round = 0; round < 4; ++round) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                continue;
            if (jPenWinIsDialogMessage(jWinFindById(g_frame, ID_PEN), &m))
                continue;
            if (jShapeWinIsDialogMessage(jWinFindById(g_frame, ID_SHAPE), &m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    }
}

std::string text(HWND w)
{
    char buf[256] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

// Typing into the focused edit, as the keyboard sends it.
void type(HWND edit, const char* s)
{
    SetFocus(edit);
    pump();
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (const char* p = s; *p; ++p)
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*p), 1);
    pump();
}

void key(HWND w, UINT vk)
{
    PostMessageA(w, WM_KEYDOWN, vk, 1);
    PostMessageA(w, WM_KEYUP, vk, 0xC0000001);
    pump();
}

void click(HWND w, int x, int y)
{
    PostMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
}

bool japanese()
{
    return GetACP() == 932;
}

class ToolWinAttr : public ::testing::Test {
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
        g_frame = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  1100, 800, NULL, NULL, inst, NULL);
        ShowWindow(g_frame, SW_SHOW);
        pump();
        SendMessageA(g_frame, WM_COMMAND, 40303, 0);
        pump();
    }
    static void TearDownTestSuite()
    {
        HWND client = jFrameGetMdiClient(g_frame);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(g_frame);
        pump();
    }
    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        if (!jFrameGetActiveDoc(g_frame)) {
            SendMessageA(g_frame, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
        view_ = jFrameGetActiveView(g_frame);
        ASSERT_NE(view_, nullptr);
        SendMessageA(view_, JM_VIEW_DELETEALL, 0, 0);
        pump();
    }
    HGDB gdb() const { return reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0)); }
    int addRect(float x0, float y0, float x1, float y1)
    {
        DPOINT pts[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        int id = jVectPolyline(gdb(), pts, 4, 1);
        jObjDownFlg(gdb(), id, DFLG_NEW);
        return id;
    }
    // A click on the object selects it alone, as the select tool does; here by its flags.
    void selectOnly(int id)
    {
        SendMessageA(g_frame, WM_COMMAND, IDM_EDIT_DESELECT, 0);
        jObjUpFlg(gdb(), id, DFLG_SELECTED);
        SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
        SendMessageA(g_frame, WM_COMMAND, IDM_REFRESH_PEN, 0);
        pump();
    }
    float width(int id)
    {
        PENINFO p;
        jObjGetPenInfo(gdb(), id, &p);
        return p.fWidth;
    }
    short pattern(int id)
    {
        PENINFO p;
        jObjGetPenInfo(gdb(), id, &p);
        return p.nLineType;
    }
    int pointCount(int id)
    {
        DrawVect* v = jdxVectOpen(64);
        if (!v)
            return -1;
        int n = jObjTreeVectCopyObject(jObjGetBox(gdb(), id), v) ? v->nCount : -1;
        jdxVectClose(v);
        return n;
    }
    std::string undoLabel()
    {
        LRESULT r = SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0);
        return r ? reinterpret_cast<const char*>(r) : "";
    }
    HWND open(int id, int cmd)
    {
        if (!jWinFindById(g_frame, id)) {
            SendMessageA(g_frame, WM_COMMAND, cmd, 0);
            pump();
        }
        return jWinFindById(g_frame, id);
    }
    void undo()
    {
        SendMessageA(g_frame, WM_COMMAND, IDM_EDIT_UNDO, 0);
        pump();
    }
    HWND view_ = nullptr;
};

TEST_F(ToolWinAttr, PenWidthTypedAndTabbedIsClampedAndAppliedInOneStep)
{
    int rect = addRect(10, 10, 40, 30);
    int other = addRect(50, 10, 80, 30);
    PENINFO thin;
    jPENINFOInit(&thin);
    thin.fWidth = 3.5f;
    PenChange pc = {DPEN_WIDTH, thin};
    jEditSetPenInfoEx(gdb(), other, &pc);
    selectOnly(rect);
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr) << "the Window menu's pen command opens the pen window";
    EXPECT_TRUE(IsWindowVisible(pen));
    EXPECT_EQ(text(pen), jTransText("ﾍﾟﾝ", NULL));
    HWND dlg = jPenWinGetDialog(pen);
    ASSERT_NE(dlg, nullptr);
    HWND edit = GetDlgItem(dlg, kPenDlgWidth);
    HWND list = GetDlgItem(dlg, kPenDlgPattern);
    EXPECT_EQ(5, SendMessageA(list, CB_GETCOUNT, 0, 0));
    char item[64] = "";
    SendMessageA(list, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(jTransText("二点鎖線", NULL), item);
    // The detail dialog does not exist in this version: its button is visibly disabled.
    HWND detail = GetDlgItem(dlg, kPenDlgDetail);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(IsWindowVisible(detail));
    EXPECT_FALSE(IsWindowEnabled(detail));

    const float before = width(rect);
    type(edit, "150");
    key(edit, VK_TAB);
    EXPECT_FLOAT_EQ(100.0f, width(rect)) << "150 is clamped to 100";
    EXPECT_EQ("100.00", text(edit));
    EXPECT_EQ(std::string(jTransText("ﾍﾟﾝ情報変更", NULL)), undoLabel());
    EXPECT_FLOAT_EQ(thin.fWidth, width(other)) << "only the selection changes";

    // Passing through the field again without typing changes nothing and makes no step: one
    // Undo still takes back the typed width.
    SetFocus(edit);
    pump();
    key(edit, VK_TAB);
    undo();
    EXPECT_FLOAT_EQ(before, width(rect)) << "one Undo restores the width";

    // Enter commits through the invisible default button; the window stays open.
    type(edit, "-3");
    key(edit, VK_RETURN);
    EXPECT_FLOAT_EQ(0.0f, width(rect));
    EXPECT_EQ("0.00", text(edit));
    EXPECT_TRUE(IsWindow(pen));
    undo();

    // A pattern chosen in the list: mask 1, the width unchanged.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kPenDlgPattern, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    pump();
    EXPECT_EQ(0, pattern(rect));
    EXPECT_FLOAT_EQ(before, width(rect));
    undo();
    EXPECT_EQ(1, pattern(rect));

    // Selecting the other object pushes its pen into the window.
    selectOnly(other);
    EXPECT_EQ("3.50", text(edit));
    EXPECT_EQ(1, SendMessageA(list, CB_GETCURSEL, 0, 0));
}

TEST_F(ToolWinAttr, PenWindowRecordAnswersAndParsing)
{
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(0, SendMessageA(pen, JM_TW_SETPEN, 0, 0)) << "no pen: nothing changes";
    PENINFO odd;
    jPENINFOInit(&odd);
    odd.nLineType = 7;
    odd.fWidth = 12.345f;
    EXPECT_EQ(1, SendMessageA(pen, JM_TW_SETPEN, reinterpret_cast<WPARAM>(&odd), 0));
    HWND dlg = jPenWinGetDialog(pen);
    EXPECT_EQ(-1, SendDlgItemMessageA(dlg, kPenDlgPattern, CB_GETCURSEL, 0, 0)) << "pattern 7 leaves the list empty";
    EXPECT_EQ("12.35", text(GetDlgItem(dlg, kPenDlgWidth)));
    struct Case {
        const char* text;
        float width;
    } cases[] = {{"150", 100.0f}, {"-3", 0.0f}, {"  12.5mm", 12.5f}, {"abc", 0.0f}, {"nan", 0.0f},
                 {"inf", 0.0f},   {"1e1", 10.0f}, {"100", 100.0f},   {"0", 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.width, jPenWinParseWidth(c.text)) << c.text;
    EXPECT_EQ(nullptr, jPenWinCreate(g_frame, GetModuleHandleA(NULL), ID_PEN, 2)) << "mode 2 creates nothing";
}

TEST_F(ToolWinAttr, ShapeRowAppliesItsEffectWithTheRatioShown)
{
    int rect = addRect(10, 10, 40, 30);
    selectOnly(rect);
    HWND shape = open(ID_SHAPE, jToolWinIdToCmd(ID_SHAPE));
    ASSERT_NE(shape, nullptr);
    HWND dlg = jShapeWinGetDialog(shape);
    ASSERT_NE(dlg, nullptr);
    HWND edit = GetDlgItem(dlg, kShapeDlgRatio);
    HWND list = GetDlgItem(dlg, kShapeDlgList);
    EXPECT_EQ("20", text(edit));
    EXPECT_EQ(32, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    char row[64] = "";
    LVITEMA it = {};
    it.iSubItem = 0;
    it.pszText = row;
    it.cchTextMax = sizeof row;
    SendMessageA(list, LVM_GETITEMTEXTA, 31, reinterpret_cast<LPARAM>(&it));
    char want[64];
    snprintf(want, sizeof want, jTransText(" パターン%d", NULL), 32);
    EXPECT_STREQ(want, row);
    EXPECT_NE(0, SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) << "the pictures of the patterns";

    type(edit, "250");
    key(edit, VK_TAB);
    EXPECT_EQ("100", text(edit));
    for (auto c : {std::make_pair("-5", 0), std::make_pair("7x", 7), std::make_pair(" 42", 42)})
        EXPECT_EQ(c.second, jShapeWinParseRatio(c.first)) << c.first;

    // The arrows alone (the edit never had the focus again) change the ratio that is applied.
    type(edit, "30");
    key(edit, VK_TAB);
    HWND spin = GetDlgItem(dlg, kShapeDlgSpin);
    RECT sr;
    GetClientRect(spin, &sr);
    click(spin, sr.right / 2, sr.bottom / 4);
    EXPECT_EQ("31", text(edit));

    const int n0 = pointCount(rect);
    ASSERT_GT(n0, 0);
    RECT r0;
    r0.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    click(list, (r0.left + r0.right) / 2, (r0.top + r0.bottom) / 2);
    EXPECT_EQ(std::string(jTransText("ｼｪｲﾌﾟ", NULL)), undoLabel());
    EXPECT_GT(pointCount(rect), n0) << "rounded corners add points";
    undo();
    EXPECT_EQ(n0, pointCount(rect)) << "one Undo restores the outline";
}

}  // namespace
