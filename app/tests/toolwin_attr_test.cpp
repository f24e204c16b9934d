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
#include "editdlg.h"
#include "jdialkit.h"
#include "jdraw.h"
#include "jknobset.h"
#include "jviewmsg.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "kvapp.h"
#include "kvids.h"
#include "msgfilters.h"
#include "layers.h"
#include "listfiles.h"
#include "palettewin.h"
#include "penshape.h"
#include "ribbon.h"
#include "selection.h"
#include "serdlg.h"
#include "sernum.h"
#include "sertext.h"
#include "spotcolor.h"
#include "textattr.h"
#include "textwin.h"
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
            if (jTextWinIsDialogMessage(&m))
                continue;
            if (jPenWinIsDialogMessage(jToolWinAround(g_frame, m.hwnd, ID_PEN), &m))
                continue;
            if (jShapeWinIsDialogMessage(jToolWinAround(g_frame, m.hwnd, ID_SHAPE), &m))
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

// Keys typed into an edit over its whole text, as a user replaces it: characters as the keyboard
// sends them, "\b" alone empties the field, and a character beyond ASCII arrives as an input
// method's result does (inserted at the caret).
void typeOver(HWND edit, const wchar_t* keys)
{
    SetFocus(edit);
    pump();
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const wchar_t* p = keys; *p; ++p) {
        if (*p < 0x80) {
            PostMessageW(edit, WM_CHAR, *p, 1);
        } else {
            const wchar_t one[2] = {*p, 0};
            pump();
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one));
        }
    }
    pump();
}

// What of an edit's text a user does not see; empty when it shows the whole text. Measured in
// the edit's own font against its formatting rectangle, then with the caret at the end (where
// typing leaves it, and where the edit scrolls to) the first and the last character in sight.
std::string hiddenInEdit(HWND edit)
{
    wchar_t w[64] = L"";
    const int n = GetWindowTextW(edit, w, 64);
    RECT fr = {};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    HDC dc = GetDC(edit);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE whole = {}, last = {};
    GetTextExtentPoint32W(dc, w, n, &whole);
    if (n > 0)
        GetTextExtentPoint32W(dc, w + n - 1, 1, &last);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    std::string faults;
    if (n <= 0)
        return "no text";
    if (whole.cx >= fr.right - fr.left)
        faults += "the text is " + std::to_string(whole.cx) + " pixels wide in a field of " +
                  std::to_string(fr.right - fr.left) + "; ";
    SetFocus(edit);
    pump();
    SendMessageW(edit, EM_SETSEL, n, n);
    pump();
    const LRESULT p0 = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT pn = SendMessageW(edit, EM_POSFROMCHAR, n - 1, 0);
    const int x0 = static_cast<short>(LOWORD(p0)), xn = static_cast<short>(LOWORD(pn));
    if (x0 < fr.left)
        faults += "its first character is scrolled out (x " + std::to_string(x0) + ", field from " +
                  std::to_string(fr.left) + "); ";
    if (xn + last.cx > fr.right)
        faults += "its last character ends at " + std::to_string(xn + last.cx) + ", the field at " +
                  std::to_string(fr.right) + "; ";
    return faults;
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
        // What the view tells its document window when a click changed the selection.
        SendMessageA(GetParent(view_), JM_DOC_NOTIFYCHANGE, 0, 0);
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
    static HWND tab(HWND tw) { return GetDlgItem(tw, kTxtTab); }
    // A page of the text window chosen by its tab, as a click on the tab chooses it.
    static HWND choosePage(HWND tw, int index)
    {
        SendMessageA(tab(tw), TCM_SETCURSEL, index, 0);
        NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
        pump();
        return textWinGetPage(index);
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
    HWND detail = GetDlgItem(dlg, kPenDlgDetail);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(IsWindowVisible(detail));
    EXPECT_TRUE(IsWindowEnabled(detail));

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

// The detail button runs the documents' pen dialog on the window's pen: OK sends the whole
// record as one undo step and the window shows the new pen at once; Cancel sends nothing.
// The loop finds the pen, shape and text windows from the message's own window: the window
// jWinFindById gives when the message is inside it (floating over the frame or a control deep
// in it), none for a message elsewhere, for a thread message, or for another owner's window.
TEST_F(ToolWinAttr, ToolWindowsOfTheLoopFoundFromTheMessagesWindow)
{
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    HWND text = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(text, nullptr);
    HWND penControl = GetDlgItem(jPenWinGetDialog(pen), kPenDlgWidth);
    ASSERT_NE(penControl, nullptr);
    HWND textControl = GetDlgItem(textWinGetPage(-1), kTxtWidth);
    HWND stranger = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    jTW_SetID(stranger, ID_PEN);
    struct Case {
        HWND w;
        int id;
        HWND want;
    } cases[] = {
        {pen, ID_PEN, pen},
        {penControl, ID_PEN, pen},
        {penControl, ID_SHAPE, nullptr},
        {textControl, ID_TEXT, text},
        {textControl, ID_PEN, nullptr},
        {jFrameGetStatusBar(g_frame), ID_PEN, nullptr},
        {g_frame, ID_PEN, nullptr},
        {nullptr, ID_PEN, nullptr},
        {stranger, ID_PEN, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.w << " id " << c.id);
        EXPECT_EQ(c.want, jToolWinAround(g_frame, c.w, c.id));
        if (c.want)
            EXPECT_EQ(jWinFindById(g_frame, c.id), c.want) << "the window the lookup by id gives";
    }
    DestroyWindow(stranger);
    // The text window's lists follow the fonts registered before it opens: later cases open their own.
    SendMessageA(text, WM_CLOSE, 0, 0);
    pump();
}

TEST_F(ToolWinAttr, PenDetailDialogChangesTheWholePenInOneStep)
{
    int rect = addRect(10, 10, 40, 30);
    selectOnly(rect);
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    HWND dlg = jPenWinGetDialog(pen);
    ASSERT_NE(dlg, nullptr);
    PENINFO before;
    jObjGetPenInfo(gdb(), rect, &before);
    const std::string labelBefore = undoLabel();

    struct Seen {
        bool frameEnabled = true, windowEnabled = true;
        RECT place = {0, 0, 0, 0};
    };
    auto runDetail = [&](int button, Seen* seen) {
        kvRunModal(
            [&] {
                SendMessageA(dlg, WM_COMMAND, kPenDlgDetail, 0);
                return 0;
            },
            [&] {
                HWND box = kvWaitDialog(IDC_PEN_WIDTH);
                if (!box)
                    return;
                seen->frameEnabled = IsWindowEnabled(g_frame) != 0;
                seen->windowEnabled = IsWindowEnabled(pen) != 0;
                GetWindowRect(box, &seen->place);
                SetDlgItemTextW(box, IDC_PEN_WIDTH, L"7");
                kvChoose(box, IDC_PEN_LINETYPE, 2);
                kvClick(box, IDC_PEN_FLAT);
                kvClick(box, button);
            });
        pump();
    };

    Seen cancelled;
    runDetail(IDCANCEL, &cancelled);
    EXPECT_FALSE(cancelled.frameEnabled) << "the frame takes no input while the dialog is open";
    EXPECT_FALSE(cancelled.windowEnabled);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(cancelled.place.right, work.right) << "the dialog over the pen window at the screen's edge stays on it";
    EXPECT_GE(cancelled.place.left, work.left);
    EXPECT_TRUE(IsWindowEnabled(g_frame)) << "enabled again after Cancel";
    EXPECT_TRUE(IsWindowEnabled(pen));
    EXPECT_FLOAT_EQ(before.fWidth, width(rect)) << "Cancel sends nothing";
    EXPECT_EQ(labelBefore, undoLabel());

    Seen ok;
    runDetail(IDOK, &ok);
    EXPECT_TRUE(IsWindowEnabled(g_frame));
    PENINFO after;
    jObjGetPenInfo(gdb(), rect, &after);
    EXPECT_FLOAT_EQ(7.0f, after.fWidth);
    EXPECT_EQ(2, after.nLineType);
    EXPECT_NE(before.nCap, after.nCap) << "a field only the detail dialog edits reaches the object";
    EXPECT_EQ(std::string(jTransText("ﾍﾟﾝ情報変更", NULL)), undoLabel());
    EXPECT_EQ("7.00", text(GetDlgItem(dlg, kPenDlgWidth))) << "the window shows the new pen at once";
    EXPECT_EQ(2, SendDlgItemMessageA(dlg, kPenDlgPattern, CB_GETCURSEL, 0, 0));
    undo();
    PENINFO undone;
    jObjGetPenInfo(gdb(), rect, &undone);
    EXPECT_FLOAT_EQ(before.fWidth, undone.fWidth) << "one Undo takes back the whole change";
    EXPECT_EQ(before.nLineType, undone.nLineType);
    EXPECT_EQ(before.nCap, undone.nCap);
}

// Two selected objects with pens of their own: the detail dialog's OK changes what the user
// changed there (width, join, cap) on both, and each keeps its own colour and line type.
TEST_F(ToolWinAttr, PenDetailDialogKeepsWhatTheUserLeftAlone)
{
    struct Own {
        COLORREF colour;
        float width;
        short type;
    } own[2] = {{RGB(0, 0, 255), 0.5f, 1}, {RGB(0, 160, 0), 1.5f, 2}};
    int ids[2];
    for (int i = 0; i < 2; ++i) {
        ids[i] = addRect(10 + 40.0f * i, 10, 40 + 40.0f * i, 30);
        PenChange pc = {};
        jObjGetPenInfo(gdb(), ids[i], &pc.pen);
        pc.dwMask = DPEN_COLOR | DPEN_WIDTH | DPEN_PATTERN;
        jCref2SetRGB(&pc.pen.crPen, own[i].colour);
        pc.pen.fWidth = own[i].width;
        pc.pen.nLineType = own[i].type;
        jEditSetPenInfoEx(gdb(), ids[i], &pc);
    }
    SendMessageA(g_frame, WM_COMMAND, IDM_EDIT_SELECTALL, 0);
    pump();
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    HWND dlg = jPenWinGetDialog(pen);
    ASSERT_NE(dlg, nullptr);
    kvRunModal(
        [&] {
            SendMessageA(dlg, WM_COMMAND, kPenDlgDetail, 0);
            return 0;
        },
        [&] {
            HWND box = kvWaitDialog(IDC_PEN_WIDTH);
            if (!box)
                return;
            SetDlgItemTextW(box, IDC_PEN_WIDTH, L"2");
            kvClick(box, IDC_PEN_MITER);
            kvClick(box, IDC_PEN_FLAT);
            kvClick(box, IDOK);
        });
    pump();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        PENINFO p;
        jObjGetPenInfo(gdb(), ids[i], &p);
        EXPECT_FLOAT_EQ(2.0f, p.fWidth);
        EXPECT_EQ(1, p.nJoin) << "miter";
        EXPECT_EQ(3, p.nCap) << "flat";
        EXPECT_EQ(own[i].colour, jCref2GetRGB(&p.crPen)) << "its own colour";
        EXPECT_EQ(own[i].type, p.nLineType) << "its own line type";
    }
    EXPECT_EQ(std::string(jTransText("ﾍﾟﾝ情報変更", NULL)), undoLabel());
    undo();
    PENINFO undone;
    jObjGetPenInfo(gdb(), ids[1], &undone);
    EXPECT_FLOAT_EQ(own[1].width, undone.fWidth) << "one Undo";
}

std::string readLog(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

// The colour a swatch shows in its middle, below the label band.
COLORREF swatchPixel(HWND swatch)
{
    RedrawWindow(swatch, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pump();
    RECT r;
    GetClientRect(swatch, &r);
    HDC dc = GetDC(swatch);
    COLORREF c = GetPixel(dc, r.right / 2, r.bottom - 6);
    ReleaseDC(swatch, dc);
    return c;
}

// The colour the drawing is painted with at a point (mm), drawn at 2 px/mm into a picture of its own.
COLORREF paintedAt(HGDB gdb, float x, float y)
{
    constexpr int kSide = 64;
    void* pixels = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bmp = kvDib32(dc, kSide, kSide, &pixels);
    const DWORD* bits = static_cast<const DWORD*>(pixels);
    HGDIOBJ old = SelectObject(dc, bmp);
    ViewRecord v = *jViewGetView(gdb);
    v.fScaleX = v.fScaleY = 2.0f;
    v.fOriginX = x - kSide / 4.0f;  // the point in the middle
    v.fOriginY = y - kSide / 4.0f;
    v.dwFlags = DVIEW_NOSELMARKS;
    DrawCtx ctx;
    COLORREF c = CLR_INVALID;
    if (bits && jViewCtxInit(&ctx, dc, gdb, &v, kSide, kSide) && jViewDrawGDB(&ctx, NULL)) {
        GdiFlush();
        const DWORD px = bits[(kSide / 2) * kSide + kSide / 2];
        c = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return c;
}

// The spot-colour window over the frame's ribbon state: opening it tells the printer module
// of the two-cassette model both cassettes; a choice tells it again; the same colour ribbon is
// refused in the second cassette (only "no ribbon" may sit in both); a tint click paints the
// selection in one undo step.
TEST_F(ToolWinAttr, SpotColourWindowTellsThePrinterModuleAndPaintsTheSelection)
{
    FrameInfo* fi = jFrameGetInfo(g_frame);
    ASSERT_NE(fi, nullptr);
    ASSERT_NE(fi->pRibbon, nullptr);
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string built(exe);
    built = built.substr(0, built.rfind('\\')) + "\\spotprinter\\wx36test.dll";
    // A machine folder of this run's own (the English and Japanese runs go side by side).
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "kv-spot-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), NULL);
    ASSERT_TRUE(CopyFileA(built.c_str(), (folder + "\\wx36test.dll").c_str(), FALSE)) << built;
    const std::string log = folder + "\\wx36test.log";
    DeleteFileA(log.c_str());
    char savedFolder[sizeof fi->szMcnFolder];
    memcpy(savedFolder, fi->szMcnFolder, sizeof savedFolder);
    snprintf(fi->szMcnFolder, sizeof fi->szMcnFolder, "%s", folder.c_str());
    fi->pRibbon->nRibbonA = 0;  // resin red
    fi->pRibbon->nRibbonB = 1;  // resin blue
    jRibbonBuildColors(fi->pRibbon);

    HWND spot = open(ID_SPOTCOLOR, jToolWinIdToCmd(ID_SPOTCOLOR));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(text(spot), jTransText("単色の設定", NULL));
    const std::string both = "param <SPC_A>3</SPC_A><SPC_B>3</SPC_B>\nsave\n";
    EXPECT_EQ(both + both, readLog(log)) << "opening sends one notification per cassette";
    HWND dlg = jSpotColorWinGetDialog(spot);
    ASSERT_NE(dlg, nullptr);
    HWND listA = GetDlgItem(dlg, kSpcDlgListA), listB = GetDlgItem(dlg, kSpcDlgListB);
    EXPECT_EQ(20, SendMessageA(listA, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(19, SendMessageA(listB, CB_GETCOUNT, 0, 0)) << "the full-colour ribbon only in cassette A";
    EXPECT_EQ(0, SendMessageA(listA, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(1, SendMessageA(listB, CB_GETCURSEL, 0, 0));
    if (!japanese()) {
        EXPECT_NE(nullptr, FindWindowExA(dlg, NULL, "Static", "Casette A:"));
        EXPECT_NE(nullptr, FindWindowExA(dlg, NULL, "Static", "Cassete B:"));
    }
    // The tints of resin red: the full colour, then ever lighter.
    EXPECT_EQ(RGB(230, 3, 5), swatchPixel(GetDlgItem(dlg, kSpcDlgSwatchFirst)));
    COLORREF previous = RGB(230, 3, 5);
    for (int i = 1; i < 4; ++i) {
        const COLORREF c = swatchPixel(GetDlgItem(dlg, kSpcDlgSwatchFirst + i));
        EXPECT_GE(GetRValue(c), GetRValue(previous)) << "A" << 100 - 25 * i;
        EXPECT_GT(GetGValue(c), GetGValue(previous)) << "A" << 100 - 25 * i;
        previous = c;
    }

    // Choices by list position; in list B the positions after the full-colour entry are one
    // less than the ribbon indexes.
    auto choose = [&](HWND list, int position) {
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        pump();
    };
    struct Step {
        bool a;
        int position;
        int wantA, wantB;  // ribbon indexes afterwards
        const char* sent;  // NULL: refused, nothing sent
    } steps[] = {
        {true, 18, 18, 1, "<SPC_A>1</SPC_A><SPC_B>3</SPC_B>"},   // full colour into A
        {false, 18, 18, 19, "<SPC_A>1</SPC_A><SPC_B>0</SPC_B>"}, // "no ribbon" is B's 19th entry
        {true, 19, 19, 19, "<SPC_A>0</SPC_A><SPC_B>0</SPC_B>"},  // no ribbon in both
        {false, 0, 19, 0, "<SPC_A>0</SPC_A><SPC_B>3</SPC_B>"},
        {true, 0, 19, 0, NULL},                                  // red already in B: refused
        {true, 2, 2, 0, "<SPC_A>3</SPC_A><SPC_B>3</SPC_B>"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << (st.a ? "A " : "B ") << st.position);
        const std::string before = readLog(log);
        choose(st.a ? listA : listB, st.position);
        EXPECT_EQ(st.wantA, fi->pRibbon->nRibbonA);
        EXPECT_EQ(st.wantB, fi->pRibbon->nRibbonB);
        EXPECT_EQ(before + (st.sent ? std::string("param ") + st.sent + "\nsave\n" : std::string()), readLog(log));
        if (!st.sent)
            EXPECT_EQ(19, SendMessageA(listA, CB_GETCURSEL, 0, 0)) << "list A returns to its ribbon";
    }

    // A cassette with no ribbon shows grey swatches.
    choose(listB, 18);
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), swatchPixel(GetDlgItem(dlg, kSpcDlgSwatchFirst + 4)));

    // A tint click paints the selection's fill (the palette edits the fill) in one step.
    int rect = addRect(10, 10, 40, 30);
    selectOnly(rect);
    fi->nCtlValue = 0;
    FILLINFO fill0;
    jObjGetFillInfo(gdb(), rect, &fill0);
    HWND a50 = GetDlgItem(dlg, kSpcDlgSwatchFirst + 2);
    RECT sr;
    GetClientRect(a50, &sr);
    click(a50, sr.right / 2, sr.bottom / 2);
    FILLINFO fill1;
    jObjGetFillInfo(gdb(), rect, &fill1);
    EXPECT_EQ(jDcolGetRGB(&fi->pRibbon->colA[2]), jDcolGetRGB(jFillinfoGetColor(&fill1)));
    EXPECT_EQ(std::string(jTransText("ﾍﾟｲﾝﾄ情報変更", NULL)), undoLabel());
    // The object is painted with the tint its swatch shows, not with the full colour.
    EXPECT_EQ(swatchPixel(a50), paintedAt(gdb(), 25, 20));
    EXPECT_NE(swatchPixel(GetDlgItem(dlg, kSpcDlgSwatchFirst)), paintedAt(gdb(), 25, 20)) << "not at full strength";
    undo();
    FILLINFO fill2;
    jObjGetFillInfo(gdb(), rect, &fill2);
    EXPECT_EQ(jDcolGetRGB(jFillinfoGetColor(&fill0)), jDcolGetRGB(jFillinfoGetColor(&fill2))) << "one Undo";

    SendMessageA(spot, WM_CLOSE, 0, 0);
    pump();
    memcpy(fi->szMcnFolder, savedFolder, sizeof savedFolder);
    DeleteFileA(log.c_str());
    DeleteFileA((folder + "\\wx36test.dll").c_str());
    RemoveDirectoryA(folder.c_str());
}

DkPalInfo paletteInfo(HWND control)
{
    DkPalInfo i;
    memset(&i, 0, sizeof i);
    SendMessageA(control, JDCPAL_GETINFO, 0, reinterpret_cast<LPARAM>(&i));
    return i;
}

// The palette window over the frame's current palette: a swatch click recolours the selection's
// fill in one undo step, the register button adds the colour to the frame's palette, and
// selecting another object shows its colours.
TEST_F(ToolWinAttr, PaletteSwatchRecoloursTheSelectionInOneStep)
{
    FrameInfo* fi = jFrameGetInfo(g_frame);
    ASSERT_NE(fi, nullptr);
    ASSERT_NE(fi->hPalette, nullptr);
    jColPaletteInit_RGB(fi->hPalette);
    fi->nCtlValue = 2;  // clicks colour the fill
    HWND pal = open(ID_PALETTE, jToolWinIdToCmd(ID_PALETTE));
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(text(pal), jTransText("ﾊﾟﾚｯﾄ", NULL));
    RECT wr;
    GetWindowRect(pal, &wr);
    EXPECT_EQ(179, wr.right - wr.left);
    EXPECT_EQ(375, wr.bottom - wr.top);
    SendMessageA(g_frame, WM_COMMAND, IDM_REFRESH_PALETTE, 0);
    pump();
    HWND control = jPaletteWinGetControl(pal);
    ASSERT_NE(control, nullptr);
    HWND bar = GetDlgItem(pal, kPalBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(3, SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
    RECT cr, br, client;
    GetWindowRect(control, &cr);
    GetWindowRect(bar, &br);
    GetClientRect(pal, &client);
    MapWindowPoints(pal, NULL, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_LE(cr.bottom, br.top) << "the tool bar under the palette";
    EXPECT_GE(br.bottom, client.bottom - 2) << "at the bottom edge";
    const int count = jPaletteGetNum(fi->hPalette);
    ASSERT_GT(count, 4);
    DkPalInfo info = paletteInfo(control);
    EXPECT_EQ(count, info.nItems);
    EXPECT_EQ(2, info.nTarget);

    int rect = addRect(10, 10, 40, 30);
    int other = addRect(50, 10, 80, 30);
    Cref2 green;
    jCref2Init(&green);
    jCref2SetRGB(&green, RGB(0, 160, 0));
    jEditSetColorCref2(gdb(), other, &green, NULL);
    selectOnly(rect);
    FILLINFO before;
    jObjGetFillInfo(gdb(), rect, &before);
    const Cref2 want = *jPaletteGetItem(fi->hPalette, 3);
    const int row = 3 / info.nColumns, col = 3 % info.nColumns;
    click(control, info.rcGrid.left + col * info.nCell + info.nCell / 2, info.rcGrid.top + row * info.nCell + info.nCell / 2);
    FILLINFO after;
    jObjGetFillInfo(gdb(), rect, &after);
    EXPECT_EQ(jDcolGetRGB(&want), jDcolGetRGB(jFillinfoGetColor(&after)));
    EXPECT_NE(DFILL_NONE, static_cast<int>(after.dwKind & 0xF));
    EXPECT_EQ(std::string(jTransText("塗り情報変更", NULL)), undoLabel());
    undo();
    FILLINFO undone;
    jObjGetFillInfo(gdb(), rect, &undone);
    EXPECT_EQ(jDcolGetRGB(jFillinfoGetColor(&before)), jDcolGetRGB(jFillinfoGetColor(&undone))) << "one Undo";
    EXPECT_EQ(before.dwKind, undone.dwKind);

    // Another object selected: the palette shows its fill.
    selectOnly(other);
    EXPECT_EQ(static_cast<COLORREF>(RGB(0, 160, 0)), paletteInfo(control).crFill);

    // The register button: the fill shown becomes the last colour of the frame's palette.
    SendMessageA(pal, WM_COMMAND, kPalCmdRegist, 0);
    pump();
    ASSERT_EQ(count + 1, jPaletteGetNum(fi->hPalette));
    EXPECT_EQ(static_cast<DWORD>(RGB(0, 160, 0)), jDcolGetRGB(jPaletteGetItem(fi->hPalette, count)));
    EXPECT_EQ(count + 1, paletteInfo(control).nItems);

    // A palette file of the Palette folder chosen from the palette menu (its command 4600 + n)
    // becomes the frame's palette and the window shows it; a "KV" name sets the palette mode 12.
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('\\')) + "\\Palette";
    CreateDirectoryA(dir.c_str(), NULL);
    const std::string name = "KVtw" + std::to_string(GetCurrentProcessId());
    const std::string file = dir + "\\" + name + ".pal";
    ASSERT_TRUE(kvWriteFile(std::wstring(file.begin(), file.end()), "kind,alpha,r,g,b,k,name,spot,gray\r\n0,255,10,20,30,0,a,0,-1\r\n"
                                  "0,255,40,50,60,0,b,0,-1\r\n"));
    jFrameListPalettes(g_frame);
    int n = -1;
    for (int i = 0; 2 * i < jmtTLN_GetNum(fi->hPaletteFiles); ++i)
        if (name == jmtTLN_PointText(fi->hPaletteFiles, 2 * i))
            n = i;
    ASSERT_GE(n, 0) << "listed by its name without the extension";
    if (n < 20) {
        SendMessageA(g_frame, WM_COMMAND, IDM_PALETTEFILE_FIRST + n, 0);
        pump();
        EXPECT_EQ(2, jPaletteGetNum(fi->hPalette));
        EXPECT_EQ(2, paletteInfo(control).nItems);
        EXPECT_EQ(12, paletteInfo(control).nMode);
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());

    // Only the control's colour codes reach the frame; 0x9026 is not the control's.
    NMHDR none = {control, 391, CN_NONE};
    EXPECT_EQ(0, SendMessageA(pal, JM_CTLNOTIFY, 391, reinterpret_cast<LPARAM>(&none)));
    EXPECT_EQ(control, none.hwndFrom) << "not passed on";
    SendMessageA(pal, WM_CLOSE, 0, 0);
    pump();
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
    // No number in the text: the width it had (7.5 here) stays.
    struct Case {
        const char* text;
        float width;
    } cases[] = {{"150", 100.0f}, {"-3", 0.0f}, {"  12.5mm", 12.5f}, {"abc", 7.5f}, {"nan", 7.5f},
                 {"inf", 7.5f},   {"1e1", 10.0f}, {"100", 100.0f},   {"0", 0.0f},   {"", 7.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.width, jPenWinParseWidth(c.text, 7.5f)) << c.text;
    EXPECT_FLOAT_EQ(7.5f, jPenWinParseWidth(NULL, 7.5f));
    EXPECT_EQ(nullptr, jPenWinCreate(g_frame, GetModuleHandleA(NULL), ID_PEN, 2)) << "mode 2 creates nothing";
}

// A slip of the keyboard in the width field (no number where one belongs) leaves the selection's
// width as it was and shows it again; a number is clamped as ever.
TEST_F(ToolWinAttr, PenWidthKeepsItsValueWhenTheFieldHoldsNoNumber)
{
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    HWND edit = GetDlgItem(jPenWinGetDialog(pen), kPenDlgWidth);
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* what;
        const wchar_t* typed;
        float width;
        const char* shown;
    } cases[] = {
        {"letters", L"abc", 2.5f, "2.50"},
        {"an emptied field", L"\b", 2.5f, "2.50"},
        // Full-width digits are no number in the Japanese code page; the English one hands the
        // field their ASCII twins.
        {"full-width digits", L"\xFF11\xFF12", japanese() ? 2.5f : 12.0f, japanese() ? "2.50" : "12.00"},
        {"a sign alone", L"-", 2.5f, "2.50"},
        {"a point alone", L".", 2.5f, "2.50"},
        {"a decimal", L"1.5", 1.5f, "1.50"},
        {"a negative number", L"-3", 0.0f, "0.00"},
        {"a huge number", L"999999", 100.0f, "100.00"},
        {"a number and letters", L"12abc", 12.0f, "12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(view_, JM_VIEW_DELETEALL, 0, 0);
        int rect = addRect(10, 10, 40, 30);
        PENINFO p;
        jPENINFOInit(&p);
        p.fWidth = 2.5f;
        PenChange pc = {DPEN_WIDTH, p};
        jEditSetPenInfoEx(gdb(), rect, &pc);
        selectOnly(rect);
        ASSERT_EQ("2.50", text(edit)) << "the selection's pen shows";
        typeOver(edit, c.typed);
        key(edit, VK_TAB);
        EXPECT_FLOAT_EQ(c.width, width(rect));
        EXPECT_EQ(c.shown, text(edit));
    }
}

TEST_F(ToolWinAttr, ShapeRowAppliesItsEffectWithTheRatioShown)
{
    int rect = addRect(10, 10, 40, 30);
    selectOnly(rect);
    HWND shape = open(ID_SHAPE, jToolWinIdToCmd(ID_SHAPE));
    ASSERT_NE(shape, nullptr);
    RECT place, screen;
    GetWindowRect(shape, &place);
    GetWindowRect(GetDesktopWindow(), &screen);
    EXPECT_LE(place.bottom, screen.bottom) << "the default place keeps the whole window on the screen";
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

// Two libraries of the font registry: a heading, then its faces.
// A face list's item as the Shift-JIS name it shows (the list is a Unicode window).
std::string faceText(HWND faces, int item)
{
    wchar_t w[128] = L"";
    if (SendMessageW(faces, LB_GETTEXTLEN, item, 0) >= 128)
        return "<too long>";
    SendMessageW(faces, LB_GETTEXT, item, reinterpret_cast<LPARAM>(w));
    char out[256] = "";
    WideCharToMultiByte(932, 0, w, -1, out, sizeof out, NULL, NULL);
    return out;
}

void registerFonts()
{
    jFontClear();
    auto heading = [](const char* name) {
        FontRegistInfo fr = {};
        fr.nKind = 1;
        strcpy(fr.szName, name);
        jFontRegist(-2, fr);
    };
    heading("Gothic");
    FontRegistInfo tt = {};
    tt.nKind = 21;
    tt.nClass = 4;
    jFontRegistTTF(tt);
    heading("Latin");
    tt.nClass = 3;
    jFontRegistTTF(tt);
}

// The spacing and italic angle a text is made with (percentages and degrees).
struct TextSpacing {
    float letter, chapter, line, italic;
};

int addText(HGDB gdb, const char* text, float size, const TextSpacing* spacing = nullptr)
{
    TextRec* rec = jTextOpen(256);
    jTextSetText(rec, text);
    rec->ti.fCharW = rec->ti.fCharH = size;
    if (spacing) {
        rec->ti.fLetterPitch = spacing->letter;
        rec->ti.fPhrasePitch = spacing->chapter;
        rec->ti.fLinePitch = spacing->line;
        rec->ti.fItalic = spacing->italic;
    }
    rec->ti.x = 20;
    rec->ti.y = 50;
    int id = jTextCreate(gdb, rec);
    jTextClose(rec);
    jObjDownFlg(gdb, id, DFLG_NEW);
    return id;
}

TextInfo textOf(HGDB gdb, int id)
{
    TextInfo t = {};
    const TextRec* rec = static_cast<const TextRec*>(jObjGetPos(gdb, id));
    if (rec)
        t = rec->ti;
    return t;
}

TEST_F(ToolWinAttr, TextWindowTypefaceAndSizeChangeTheSelectedTextInOneStep)
{
    registerFonts();
    int obj = addText(gdb(), "Kavira", 10.0f);
    int other = addText(gdb(), "Other", 24.0f);
    ASSERT_GE(obj, 0);
    selectOnly(obj);
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(tw, jTextWinGetWnd());
    EXPECT_EQ(text(tw), jTransText("文字", NULL));
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr) << "page 0 shows first";
    {
        // The window is as large as its page needs in this language: no field is cut off.
        RECT win;
        GetWindowRect(tw, &win);
        for (HWND c = GetWindow(page0, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            if (IsWindowVisible(c))
                EXPECT_LE(r.right, win.right) << "control " << GetDlgCtrlID(c);
        }
        RECT last, tabWin;
        HWND tabs = tab(tw);
        ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last)));
        GetClientRect(tabs, &tabWin);
        EXPECT_LE(last.right, tabWin.right) << "the third tab in sight";
    }
    EXPECT_EQ(page0, textWinGetPage(-1));
    EXPECT_EQ(nullptr, textWinGetPage(1));
    HWND tab = GetDlgItem(tw, kTxtTab);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(3, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));

    // Size first: typed, stored as the field is left, applied only with Enter.
    HWND w = GetDlgItem(page0, kTxtWidth), h = GetDlgItem(page0, kTxtHeight);
    type(w, "40000");
    key(w, VK_TAB);
    EXPECT_EQ("30000.00", text(w));
    EXPECT_FLOAT_EQ(10.0f, textOf(gdb(), obj).fCharW) << "nothing reaches the view before Enter";
    type(w, "-5");
    key(w, VK_TAB);
    EXPECT_EQ("0.00", text(w));
    type(w, "25");
    type(h, "30");
    key(h, VK_RETURN);
    EXPECT_FLOAT_EQ(25.0f, textOf(gdb(), obj).fCharW);
    EXPECT_FLOAT_EQ(30.0f, textOf(gdb(), obj).fCharH);
    EXPECT_EQ(std::string(jTransText("文字情報の変更", NULL)), undoLabel());
    EXPECT_FLOAT_EQ(24.0f, textOf(gdb(), other).fCharW) << "only the selection changes";
    undo();
    EXPECT_FLOAT_EQ(10.0f, textOf(gdb(), obj).fCharW) << "one Undo restores the size";

    // A library chosen: its first face is taken and applied at once; then another face.
    HWND libs = GetDlgItem(page0, kTxtLibrary), faces = GetDlgItem(page0, kTxtFace);
    ASSERT_EQ(2, SendMessageA(libs, CB_GETCOUNT, 0, 0));
    SendMessageA(libs, CB_SETCURSEL, 1, 0);
    SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtLibrary, CBN_SELCHANGE), reinterpret_cast<LPARAM>(libs));
    pump();
    ASSERT_GT(SendMessageA(faces, LB_GETCOUNT, 0, 0), 0) << "the Latin library has faces";
    EXPECT_EQ(faceText(faces, 0), textOf(gdb(), obj).szFont);
    SendMessageA(libs, CB_SETCURSEL, 0, 0);
    SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtLibrary, CBN_SELCHANGE), reinterpret_cast<LPARAM>(libs));
    pump();
    const std::string gothic = textOf(gdb(), obj).szFont;
    const int n = static_cast<int>(SendMessageA(faces, LB_GETCOUNT, 0, 0));
    ASSERT_GT(n, 1);
    const std::string last = faceText(faces, n - 1);
    SendMessageA(faces, LB_SETCURSEL, n - 1, 0);
    SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtFace, LBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
    pump();
    EXPECT_EQ(last, textOf(gdb(), obj).szFont);
    undo();
    EXPECT_EQ(gothic, textOf(gdb(), obj).szFont) << "one Undo per face choice";

    // Selecting the other text pushes its attributes into the window.
    selectOnly(other);
    EXPECT_EQ("24.00", text(w));
    TextInfo now;
    jTextWinGetInfo(&now);
    EXPECT_FLOAT_EQ(24.0f, now.fCharH);
}

// A slip of the keyboard in a size field (no number where one belongs) leaves the selected text
// its size and shows it again; Enter then applies what the fields show. A number is clamped.
TEST_F(ToolWinAttr, TextSizeKeepsItsValueWhenTheFieldHoldsNoNumber)
{
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    SendMessageA(tab(tw), TCM_SETCURSEL, 0, 0);
    NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
    pump();
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr);
    struct Case {
        const char* what;
        int field;
        const wchar_t* typed;
        float size;
        const char* shown;
    } cases[] = {
        {"letters", kTxtWidth, L"abc", 10.0f, "10.00"},
        {"an emptied field", kTxtHeight, L"\b", 10.0f, "10.00"},
        {"full-width digits", kTxtWidth, L"\xFF11\xFF12", japanese() ? 10.0f : 12.0f, japanese() ? "10.00" : "12.00"},
        {"a sign alone", kTxtHeight, L"-", 10.0f, "10.00"},
        {"a decimal", kTxtWidth, L"1.5", 1.5f, "1.50"},
        {"a negative number", kTxtHeight, L"-3", 0.0f, "0.00"},
        {"a huge number", kTxtWidth, L"999999", 30000.0f, "30000.00"},
        {"a number and letters", kTxtHeight, L"12abc", 12.0f, "12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessageA(view_, JM_VIEW_DELETEALL, 0, 0);
        int obj = addText(gdb(), "Kavira", 10.0f);
        ASSERT_GE(obj, 0);
        selectOnly(obj);
        HWND edit = GetDlgItem(page0, c.field);
        const int other = c.field == kTxtWidth ? kTxtHeight : kTxtWidth;
        ASSERT_EQ("10.00", text(edit)) << "the selected text's size shows";
        typeOver(edit, c.typed);
        key(edit, VK_RETURN);
        const TextInfo got = textOf(gdb(), obj);
        EXPECT_FLOAT_EQ(c.size, c.field == kTxtWidth ? got.fCharW : got.fCharH);
        EXPECT_FLOAT_EQ(10.0f, c.field == kTxtWidth ? got.fCharH : got.fCharW) << "the other size stays";
        EXPECT_EQ(c.shown, text(edit));
        EXPECT_EQ("10.00", text(GetDlgItem(page0, other)));
    }
}

// The spacing fields and the italic angle take a slip of the keyboard (no number where one
// belongs) as the size fields do: the selected text keeps its value and the field shows it again;
// Enter then applies what the page shows. A number, negative ones too, is taken as typed.
TEST_F(ToolWinAttr, SpacingAndItalicKeepTheirValueWhenTheFieldHoldsNoNumber)
{
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    const TextSpacing made = {50.0f, 100.0f, 120.0f, 15.0f};
    struct Case {
        const char* what;
        int field;
        bool mm;  // the spacing unit of page 1
        const wchar_t* typed;
        float stored;  // the text's percentage, or its angle
        const char* shown;
    } cases[] = {
        {"letters in the letter spacing", kTxtLetter, false, L"abc", 50.0f, "50.0"},
        {"an emptied chapter spacing", kTxtChapter, false, L"\b", 100.0f, "100.0"},
        {"a sign alone in the line spacing", kTxtLine, false, L"-", 120.0f, "120.0"},
        {"a point alone in the letter spacing", kTxtLetter, false, L".", 50.0f, "50.0"},
        // Full-width digits are no number in the Japanese code page; the English one hands the
        // field their ASCII twins.
        {"full-width digits in the chapter spacing", kTxtChapter, false, L"\xFF11\xFF12", japanese() ? 100.0f : 12.0f,
         japanese() ? "100.0" : "12.0"},
        {"a number in the line spacing", kTxtLine, false, L"80", 80.0f, "80.0"},
        {"a negative letter spacing", kTxtLetter, false, L"-20", -20.0f, "-20.0"},
        {"a number and letters in the line spacing", kTxtLine, false, L"12abc", 12.0f, "12.0"},
        {"letters in millimetres", kTxtLetter, true, L"abc", 50.0f, "5.0"},
        {"an emptied line spacing in millimetres", kTxtLine, true, L"\b", 120.0f, "12.0"},
        {"millimetres typed", kTxtLetter, true, L"2", 20.0f, "2.0"},
        {"letters in the italic angle", kTxtItalic, false, L"abc", 15.0f, "15.0"},
        {"an emptied italic angle", kTxtItalic, false, L"\b", 15.0f, "15.0"},
        {"a sign alone in the italic angle", kTxtItalic, false, L"-", 15.0f, "15.0"},
        {"an angle typed", kTxtItalic, false, L"-30", -30.0f, "-30.0"},
    };
    auto valueOf = [](const TextInfo& t, int field) {
        return field == kTxtLetter ? t.fLetterPitch
               : field == kTxtChapter ? t.fPhrasePitch
               : field == kTxtLine ? t.fLinePitch
                                   : t.fItalic;
    };
    auto madeOf = [&](int field) {
        return field == kTxtLetter ? made.letter
               : field == kTxtChapter ? made.chapter
               : field == kTxtLine ? made.line
                                   : made.italic;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND page = choosePage(tw, c.field == kTxtItalic ? 2 : 1);
        ASSERT_NE(page, nullptr);
        if (c.field != kTxtItalic && (IsDlgButtonChecked(page, kTxtMm) == BST_CHECKED) != c.mm)
            click(GetDlgItem(page, kTxtMm), 4, 4);
        SendMessageA(view_, JM_VIEW_DELETEALL, 0, 0);
        int obj = addText(gdb(), "Kavira", 10.0f, &made);
        ASSERT_GE(obj, 0);
        selectOnly(obj);
        HWND edit = GetDlgItem(page, c.field);
        const float before = madeOf(c.field);
        char was[16];
        snprintf(was, sizeof was, "%.1f", static_cast<double>(c.mm ? before / 10.0f : before));
        ASSERT_EQ(was, text(edit)) << "the selected text's value shows";
        typeOver(edit, c.typed);
        key(edit, VK_RETURN);
        const TextInfo got = textOf(gdb(), obj);
        EXPECT_FLOAT_EQ(c.stored, valueOf(got, c.field));
        EXPECT_EQ(c.shown, text(edit));
        for (int other : {kTxtLetter, kTxtChapter, kTxtLine, kTxtItalic}) {
            if (other != c.field) {
                EXPECT_FLOAT_EQ(madeOf(other), valueOf(got, other)) << "field " << other << " stays";
            }
        }
    }
    // The unit as the other tests expect it.
    HWND page1 = choosePage(tw, 1);
    if (IsDlgButtonChecked(page1, kTxtMm) == BST_CHECKED)
        click(GetDlgItem(page1, kTxtMm), 4, 4);
}

// The pen width and the text sizes show their widest value whole once the window has sized
// itself (the pen's 100.00 read "00.00", a zero to the user), the unit beside the pen field
// clear of it.
TEST_F(ToolWinAttr, WidthFieldsShowTheirWidestValueWhole)
{
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    HWND penDlg = jPenWinGetDialog(pen);
    HWND penEdit = GetDlgItem(penDlg, kPenDlgWidth);
    typeOver(penEdit, L"150");
    key(penEdit, VK_TAB);
    ASSERT_EQ("100.00", text(penEdit));
    EXPECT_EQ("", hiddenInEdit(penEdit)) << "pen width";
    RECT er, dr, tr;
    GetWindowRect(penEdit, &er);
    GetWindowRect(penDlg, &dr);
    GetWindowRect(pen, &tr);
    for (HWND c = GetWindow(penDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT cr;
        GetWindowRect(c, &cr);
        if (text(c) == "mm")
            EXPECT_GE(cr.left, er.right) << "the unit stands beside the field, not over it";
        if (IsWindowVisible(c))
            EXPECT_LE(cr.right, tr.right) << "control " << GetDlgCtrlID(c) << " inside the window";
    }
    EXPECT_EQ(L"", kvCutTexts(penDlg));

    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    SendMessageA(tab(tw), TCM_SETCURSEL, 0, 0);
    NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
    pump();
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr);
    for (int field : {kTxtWidth, kTxtHeight}) {
        HWND edit = GetDlgItem(page0, field);
        typeOver(edit, L"40000");
        key(edit, VK_TAB);
        ASSERT_EQ("30000.00", text(edit));
        EXPECT_EQ("", hiddenInEdit(edit)) << "text size " << field;
        key(edit, VK_TAB);
    }
    EXPECT_EQ(L"", kvCutTexts(page0));
    TextInfo t;
    jTextWinGetInfo(&t);
    t.fCharW = t.fCharH = 10.0f;
    jTextWinSetInfo(&t, kTextKindFrame);
}

// Every face of every library shows its own name in either interface language: the names
// are Shift-JIS, and the English interface showed the Japanese ones as code page 1252 garbage.
TEST_F(ToolWinAttr, TextWindowListsShowEachFaceByItsName)
{
    registerFonts();
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr);
    HWND libs = GetDlgItem(page0, kTxtLibrary), faces = GetDlgItem(page0, kTxtFace);
    const int libraries = static_cast<int>(SendMessageA(libs, CB_GETCOUNT, 0, 0));
    ASSERT_GT(libraries, 0);
    int seen = 0, japanese = 0;
    for (int l = 0; l < libraries; ++l) {
        SendMessageA(libs, CB_SETCURSEL, l, 0);
        SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtLibrary, CBN_SELCHANGE), reinterpret_cast<LPARAM>(libs));
        pump();
        for (int i = 0, n = static_cast<int>(SendMessageA(faces, LB_GETCOUNT, 0, 0)); i < n; ++i) {
            FontInfo fi;
            ASSERT_TRUE(jFontGetInfo(&fi, static_cast<int>(SendMessageA(faces, LB_GETITEMDATA, i, 0))));
            EXPECT_EQ(std::string(fi.szName), faceText(faces, i)) << "library " << l << ", face " << i;
            ++seen;
            for (const char* c = fi.szName; *c; ++c)
                japanese += (static_cast<unsigned char>(*c) & 0x80) != 0;
        }
    }
    EXPECT_GT(seen, 1);
    EXPECT_GT(japanese, 0) << "Japanese face names are among them";
}

TEST_F(ToolWinAttr, TextAttributesArriveInTheirCurrentForm)
{
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    TextInfo t;
    jTextWinGetInfo(&t);
    struct Case {
        WORD in;
        WORD out;
        int item;
    } cases[] = {{3, 0x130, 2}, {0, 0x20, 1}, {5, 0x150, 4}, {0x40, 0x40, 3}, {7, 0x20, 1}};
    SendMessageA(tab(tw), TCM_SETCURSEL, 2, 0);
    NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
    HWND page2 = textWinGetPage(2);
    ASSERT_NE(page2, nullptr);
    for (const Case& c : cases) {
        t.wLayout = c.in;
        t.fCharW = 8.0f;
        t.fCharH = 12.0f;
        t.bVertical = 0;
        jTextWinSetInfo(&t, kTextKindFrame);
        TextInfo got;
        jTextWinGetInfo(&got);
        EXPECT_EQ(c.out, got.wLayout) << c.in;
        EXPECT_EQ(c.item, SendDlgItemMessageA(page2, kTxtLayout, CB_GETCURSEL, 0, 0)) << c.in;
        if (c.in >= 1 && c.in <= 5)
            EXPECT_FLOAT_EQ(12.0f, got.fCharW) << "the older form sizes letters by their height";
    }
    // A series text: no automatic line break, and its check box is off.
    t.bAutoWrap = 1;
    jTextWinSetInfo(&t, kTextKindSeries);
    jTextWinGetInfo(&t);
    EXPECT_EQ(0, t.bAutoWrap);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page2, kTxtAutoWrap)));
    t.bAutoWrap = 1;
    jTextWinSetInfo(&t, kTextKindFrame);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page2, kTxtAutoWrap)));
    EXPECT_EQ(-1, textFontFindByName(NULL));
    EXPECT_EQ(-1, textFontFindLibrary(-1));
}

// The spacing and "other" pages are made when their tab is first chosen: each then lies in
// the page area where the first lies, the window was already large enough for it, and a
// text's layout choice that arrived meanwhile is not reset by the page being made.
TEST_F(ToolWinAttr, TextPagesMadeOnTheirFirstChoiceFitAndKeepTheText)
{
    // A window of its own: the earlier cases left theirs with every page made.
    if (HWND old = jWinFindById(g_frame, ID_TEXT)) {
        SendMessageA(old, WM_CLOSE, 0, 0);
        pump();
    }
    ASSERT_EQ(nullptr, jWinFindById(g_frame, ID_TEXT));
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    auto choose = [&](int index) { choosePage(tw, index); };
    choose(0);
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr);
    RECT first;
    GetWindowRect(page0, &first);
    TextInfo t;
    jTextWinGetInfo(&t);
    t.wLayout = 0x130;
    jTextWinSetInfo(&t, kTextKindFrame);
    RECT win;
    GetWindowRect(tw, &win);
    for (int index : {2, 1}) {
        SCOPED_TRACE(index);
        choose(index);
        HWND page = textWinGetPage(index);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(nullptr, textWinGetPage(0)) << "the first page hidden";
        RECT r;
        GetWindowRect(page, &r);
        EXPECT_TRUE(EqualRect(&r, &first)) << "the page area of the first page";
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT cr;
            GetWindowRect(c, &cr);
            if (IsWindowVisible(c))
                EXPECT_LE(cr.right, win.right) << "control " << GetDlgCtrlID(c);
        }
        RECT now;
        GetWindowRect(tw, &now);
        EXPECT_TRUE(EqualRect(&now, &win)) << "the window keeps its size";
    }
    TextInfo got;
    jTextWinGetInfo(&got);
    EXPECT_EQ(0x130, got.wLayout) << "the text's layout choice stays";
    choose(2);
    EXPECT_EQ(2, SendDlgItemMessageA(textWinGetPage(2), kTxtLayout, CB_GETCURSEL, 0, 0)) << "shown on the page";
}

TEST_F(ToolWinAttr, SpacingInMillimetresFollowsTheLetterAxis)
{
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    TextInfo t;
    jTextWinGetInfo(&t);
    t.fCharW = 10.0f;
    t.fCharH = 10.0f;
    t.bVertical = 0;
    t.fLetterPitch = 50.0f;
    jTextWinSetInfo(&t, kTextKindFrame);
    SendMessageA(tab(tw), TCM_SETCURSEL, 1, 0);
    NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
    HWND page1 = textWinGetPage(1);
    ASSERT_NE(page1, nullptr);
    HWND mm = GetDlgItem(page1, kTxtMm);
    click(mm, 4, 4);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page1, kTxtMm));
    HWND letter = GetDlgItem(page1, kTxtLetter);
    EXPECT_EQ("5.0", text(letter));
    EXPECT_EQ("mm", text(GetDlgItem(page1, kTxtLetterUnit)));
    type(letter, "2.0");
    key(letter, VK_TAB);
    jTextWinGetInfo(&t);
    EXPECT_FLOAT_EQ(20.0f, t.fLetterPitch);
    // No letter size: the percentage stays what it was (no infinity reaches the view).
    EXPECT_FLOAT_EQ(20.0f, textWinPercentFromMm(3.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(50.0f, textWinPercentFromMm(5.0f, 10.0f, 0.0f));
    click(mm, 4, 4);
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page1, kTxtMm));
    for (auto c : {std::make_pair("-5", 0.0f), std::make_pair("40000", 30000.0f), std::make_pair("abc", 9.0f),
                   std::make_pair("", 9.0f), std::make_pair(" 7x", 7.0f)})
        EXPECT_FLOAT_EQ(c.second, textWinParseSize(c.first, 9.0f)) << c.first << ": no number keeps the size it had";
}


// A click on a cell of the layer list: the list's NM_CLICK to its dialog (Wine's list view
// takes a posted button-up for the end of a drag test and reports no click).
void clickCell(HWND list, int row, int col)
{
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = list;
    nm.hdr.idFrom = kLayerList;
    nm.hdr.code = static_cast<UINT>(NM_CLICK);
    nm.iItem = row;
    nm.iSubItem = col;
    SendMessageA(GetParent(list), WM_NOTIFY, kLayerList, reinterpret_cast<LPARAM>(&nm));
    pump();
}

// The icon a cell of the layer list shows.
int cellImage(HWND list, int row, int col)
{
    LVITEMA it = {};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    it.iSubItem = col;
    return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) ? it.iImage : -1;
}

TEST_F(ToolWinAttr, LayerListShowsTheFirstThreeLayersAndAClickLoadsOneInOneStep)
{
    ASSERT_EQ(1, jViewSetLayerNum(gdb(), 5));
    const char* names[5] = {"Base", "Text", "Marks", "Cut", "Notes"};
    for (int i = 0; i < 5; ++i) {
        jViewSetLayerName(gdb(), i, names[i]);
        jViewSetLayerFlg(gdb(), i, 0x1);
    }
    jViewSetWriteLayer(gdb(), 1);
    HWND win = open(ID_LAYER, jToolWinIdToCmd(ID_LAYER));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win, jLayerWinGetWnd());
    EXPECT_EQ(text(win), jTransText("ﾚｲﾔｰ", NULL));
    ASSERT_EQ(3, jLayerWinGetCount(win)) << "a document with five layers shows only its first three";
    LayerRow row;
    ASSERT_EQ(1, jLayerWinGetRow(win, 2, &row));
    EXPECT_STREQ("Marks", row.szName);
    EXPECT_EQ(0, jLayerWinGetRow(win, 3, &row));
    EXPECT_EQ(0, jLayerWinSetRow(win, 7, &row));
    HWND list = GetDlgItem(win, kLayerList);
    for (int i = 0; i < 3; ++i) {
        jLayerWinGetRow(win, i, &row);
        EXPECT_EQ(i == 1, (row.wFlags & 0x8000) != 0) << "the current layer is marked";
        EXPECT_EQ(i == 1 ? 1 : 0, cellImage(list, i, 0)) << "its pencil in column 0, row " << i;
    }
    // The list does not open over the pen window, which opens at the same default place.
    HWND pen = open(ID_PEN, jToolWinIdToCmd(ID_PEN));
    ASSERT_NE(pen, nullptr);
    RECT lr, pr, overlap;
    GetWindowRect(win, &lr);
    GetWindowRect(pen, &pr);
    EXPECT_FALSE(IntersectRect(&overlap, &lr, &pr)) << "layer list and pen window side by side";

    clickCell(list, 2, 3);
    EXPECT_EQ(2, jViewGetWriteLayer(gdb())) << "the clicked layer becomes the current one";
    EXPECT_EQ(std::string(jTransText("ﾚｲﾔｰ情報変更", NULL)), undoLabel());
    for (int i = 0; i < 3; ++i) {
        jLayerWinGetRow(win, i, &row);
        EXPECT_EQ(i == 2 ? 0x8001 : 0x0004, row.wFlags & 0x8005) << i;
        EXPECT_EQ(i == 2 ? 1 : 0, cellImage(list, i, 0)) << "the pencil moved, row " << i;
    }
    EXPECT_EQ(0x1, jViewGetLayerFlg(gdb(), 4) & 0x5) << "a layer the list does not show keeps its state";
    EXPECT_EQ(-1, SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) << "no row stays highlighted";
    undo();
    EXPECT_EQ(1, jViewGetWriteLayer(gdb())) << "one Undo brings the current layer back";

    // Column 1 of a shown layer: its column 2 goes off first, then column 1.
    clickCell(list, 1, 1);
    LayerRow now;
    jLayerWinGetRow(win, 1, &now);
    EXPECT_EQ(0, now.wFlags & 0x1);
    EXPECT_EQ(0x4, now.wFlags & 0x4);
    EXPECT_EQ(0x4, jViewGetLayerFlg(gdb(), 1) & 0x5) << "the row reached the view";
    undo();

    // Closed with its close box and opened again: a new, filled list.
    SendMessageA(win, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(nullptr, jLayerWinGetWnd());
    win = open(ID_LAYER, jToolWinIdToCmd(ID_LAYER));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(3, jLayerWinGetCount(win));
    SendMessageA(win, WM_CLOSE, 0, 0);
    pump();
}

// Every placing button of the layout box shows its cell of the strip as an icon: the grey
// key at its corner transparent, the drawing opaque.
TEST_F(ToolWinAttr, LayoutBoxButtonsShowTheirIconsWithTheGreyKeyTransparent)
{
    HWND box = open(ID_LAYBOX, jToolWinIdToCmd(ID_LAYBOX));
    ASSERT_NE(box, nullptr);
    HWND dlg = jLayBoxGetDialog();
    ASSERT_NE(dlg, nullptr);
    for (int id : {kLayBoxLeftOut, kLayBoxLeftIn, kLayBoxHCentre, kLayBoxRightIn, kLayBoxRightOut, kLayBoxBottomOut,
                   kLayBoxBottomIn, kLayBoxVCentre, kLayBoxTopIn, kLayBoxTopOut, kLayBoxFitWidth, kLayBoxFitHeight,
                   kLayBoxFitUniform}) {
        SCOPED_TRACE(id);
        HWND b = GetDlgItem(dlg, id);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & BS_ICON);
        HICON icon = reinterpret_cast<HICON>(SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0));
        ICONINFO ii = {};
        ASSERT_TRUE(icon && GetIconInfo(icon, &ii));
        BYTE mask[16 * 2] = {};
        GetBitmapBits(ii.hbmMask, sizeof mask, mask);
        EXPECT_TRUE(mask[0] & 0x80) << "the corner is transparent";
        int opaque = 0;
        for (BYTE m : mask)
            for (int bit = 0; bit < 8; ++bit)
                opaque += !(m & (0x80 >> bit));
        EXPECT_GT(opaque, 10) << "the drawing shows";
        EXPECT_LT(opaque, 250) << "the key around it does not";
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
    }
}

TEST_F(ToolWinAttr, LayoutBoxFitsTheSelectionToThePaperInOneStep)
{
    int rect = addRect(10, 10, 40, 30);
    selectOnly(rect);
    HWND box = open(ID_LAYBOX, jToolWinIdToCmd(ID_LAYBOX));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box), jTransText("ﾚｲｱｳﾄBOX", NULL));
    HWND dlg = jLayBoxGetDialog();
    ASSERT_NE(dlg, nullptr);
    const ViewPaper* paper = reinterpret_cast<const ViewPaper*>(SendMessageA(view_, JM_VIEW_GETPAPER, 0, 0));
    ASSERT_NE(paper, nullptr);
    char want[40];
    snprintf(want, sizeof want, "%.2fmm", static_cast<double>(paper->w));
    EXPECT_EQ(want, text(GetDlgItem(dlg, kLayBoxW)));
    snprintf(want, sizeof want, "%.2fmm", static_cast<double>(paper->x));
    EXPECT_EQ(want, text(GetDlgItem(dlg, kLayBoxX)));

    // The data frame of a document without one shows "---" and sends nothing.
    HWND list = GetDlgItem(dlg, kLayBoxFrame);
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kLayBoxFrame, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ("---", text(GetDlgItem(dlg, kLayBoxW)));
    MinMax before;
    jObjGetFrame(gdb(), rect, &before);
    HWND fit = GetDlgItem(dlg, kLayBoxFitUniform);
    RECT fr;
    GetClientRect(fit, &fr);
    click(fit, fr.right / 2, fr.bottom / 2);
    MinMax same;
    jObjGetFrame(gdb(), rect, &same);
    EXPECT_FLOAT_EQ(before.x0, same.x0);

    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kLayBoxFrame, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    click(fit, fr.right / 2, fr.bottom / 2);
    EXPECT_EQ(std::string(jTransText("ﾚｲｱｳﾄ", NULL)), undoLabel());
    MinMax after;
    jObjGetFrame(gdb(), rect, &after);
    EXPECT_NEAR(paper->w, after.x1 - after.x0, 0.05) << "the 30 x 20 rectangle fills the paper's width";
    EXPECT_NE(GetFocus(), fit) << "the focus goes back to the frame";
    undo();
    MinMax back;
    jObjGetFrame(gdb(), rect, &back);
    EXPECT_FLOAT_EQ(before.x1, back.x1) << "one Undo restores it";
}

// The layout box shows nothing of a document that is gone: after the last one closes its place
// and size read as in a box opened without a document, and a new document fills them again.
TEST_F(ToolWinAttr, LayoutBoxEmptiesWhenTheLastDocumentCloses)
{
    HWND box = open(ID_LAYBOX, jToolWinIdToCmd(ID_LAYBOX));
    ASSERT_NE(box, nullptr);
    HWND dlg = jLayBoxGetDialog();
    ASSERT_NE(dlg, nullptr);
    const int fields[4] = {kLayBoxX, kLayBoxY, kLayBoxW, kLayBoxH};
    auto shown = [&] {
        std::string all;
        for (int id : fields)
            all += text(GetDlgItem(jLayBoxGetDialog(), id)) + " ";
        return all;
    };
    const std::string empty = "--- --- --- --- ";
    jWinDestroyDocuments(jFrameGetMdiClient(g_frame));
    pump();
    // The box opened without a document: what "empty" looks like.
    SendMessageA(box, WM_CLOSE, 0, 0);
    pump();
    box = open(ID_LAYBOX, jToolWinIdToCmd(ID_LAYBOX));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(empty, shown());

    SendMessageA(g_frame, WM_COMMAND, IDM_STARTDOC, 0);  // new and unchanged: Close asks nothing
    pump();
    HWND doc = jFrameGetActiveDoc(g_frame);
    ASSERT_NE(doc, nullptr);
    const ViewPaper* paper =
        reinterpret_cast<const ViewPaper*>(SendMessageA(jFrameGetActiveView(g_frame), JM_VIEW_GETPAPER, 0, 0));
    ASSERT_NE(paper, nullptr);
    char want[40];
    snprintf(want, sizeof want, "%.2fmm", static_cast<double>(paper->w));
    EXPECT_EQ(want, text(GetDlgItem(jLayBoxGetDialog(), kLayBoxW))) << "a document fills the box";

    SendMessageA(g_frame, WM_COMMAND, IDM_FILE_CLOSE, 0);
    pump();
    ASSERT_FALSE(IsWindow(doc));
    ASSERT_EQ(nullptr, jFrameGetActiveDoc(g_frame));
    EXPECT_EQ(empty, shown()) << "the paper frame of the closed document";
    HWND list = GetDlgItem(jLayBoxGetDialog(), kLayBoxFrame);
    auto choose = [&](int frame) {
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(frame), 0);
        SendMessageA(jLayBoxGetDialog(), WM_COMMAND, MAKEWPARAM(kLayBoxFrame, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    };
    choose(1);
    EXPECT_EQ(empty, shown()) << "its data frame";
    choose(0);

    SendMessageA(g_frame, WM_COMMAND, IDM_STARTDOC, 0);
    pump();
    ASSERT_NE(nullptr, jFrameGetActiveDoc(g_frame));
    EXPECT_EQ(want, text(GetDlgItem(jLayBoxGetDialog(), kLayBoxW))) << "the next document fills it again";
}

// The face and size chosen in the text window are what a new serial number and a new series
// text carry: in their records and in the text the drawing shows.
TEST_F(ToolWinAttr, SerialNumbersAndSeriesTextsTakeTheTextWindowsFaceAndSize)
{
    registerFonts();
    HWND tw = open(ID_TEXT, jToolWinIdToCmd(ID_TEXT));
    ASSERT_NE(tw, nullptr);
    SendMessageA(tab(tw), TCM_SETCURSEL, 0, 0);
    NMHDR nm = {tab(tw), kTxtTab, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(tw, WM_NOTIFY, kTxtTab, reinterpret_cast<LPARAM>(&nm));
    pump();
    HWND page0 = textWinGetPage(0);
    ASSERT_NE(page0, nullptr);
    HWND libs = GetDlgItem(page0, kTxtLibrary), faces = GetDlgItem(page0, kTxtFace);
    SendMessageA(libs, CB_SETCURSEL, 1, 0);
    SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtLibrary, CBN_SELCHANGE), reinterpret_cast<LPARAM>(libs));
    pump();
    const int n = static_cast<int>(SendMessageA(faces, LB_GETCOUNT, 0, 0));
    ASSERT_GT(n, 1) << "the Latin library has faces to choose from";
    char face[64] = "";
    strcpy(face, faceText(faces, n - 1).c_str());
    SendMessageA(faces, LB_SETCURSEL, n - 1, 0);
    SendMessageA(page0, WM_COMMAND, MAKEWPARAM(kTxtFace, LBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
    pump();
    TextInfo fresh = {};
    jTextGetNewTextInfo(gdb(), &fresh);
    ASSERT_STRNE(fresh.szFont, face) << "the chosen face differs from the drawing's own default";
    HWND w = GetDlgItem(page0, kTxtWidth), h = GetDlgItem(page0, kTxtHeight);
    type(w, "30");
    key(w, VK_TAB);
    type(h, "30");
    key(h, VK_TAB);

    auto okWhen = [](int control) {
        return [control] {
            if (HWND dlg = kvWaitDialog(control))
                kvClick(dlg, control == IDC_TL_LIST ? IDC_TL_OK : IDOK);
        };
    };
    auto made = [&](const char* what) {
        HBOX box = jSelGetFirstBox(gdb());
        EXPECT_NE(nullptr, box) << what << ": made and selected";
        if (!box)
            return;
        const Dtxt* d = static_cast<const Dtxt*>(jObjBOXGetPos(box));
        ASSERT_NE(nullptr, d) << what;
        TextInfo ti = {};
        jDtxtGetTextInfo(d, &ti);
        EXPECT_STREQ(face, ti.szFont) << what;
        EXPECT_FLOAT_EQ(30.0f, ti.fCharW) << what;
        EXPECT_FLOAT_EQ(30.0f, ti.fCharH) << what;
        HBOX shown = jObjGetChild(box, 0);
        const TextRec* rec = shown ? static_cast<const TextRec*>(jObjBOXGetPos(shown)) : NULL;
        ASSERT_NE(nullptr, rec) << what << ": its text is drawn";
        EXPECT_STREQ(face, rec->ti.szFont) << what;
        EXPECT_FLOAT_EQ(30.0f, rec->ti.fCharH) << what;
    };
    EXPECT_EQ(0, kvRunModal([&] { return jSerNumCreate(g_frame); }, okWhen(IDC_SN_PREVIEW)));
    made("serial number");
    EXPECT_EQ(0, kvRunModal([&] { return jSerTextCreate(g_frame); }, okWhen(IDC_TL_LIST)));
    made("series text");
}

}  // namespace
