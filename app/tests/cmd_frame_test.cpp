// Commands through the real frame with a document open: every row of the command table is
// sent as WM_COMMAND and must reach its handler with the protocol of its row; editing changes
// the drawing in one undo step per command; keys post the menus' ids; nudges make one step.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "jpenwork.h"
#include "jviewmsg.h"
#include "bars.h"
#include "keys.h"
#include "kvids.h"
#include "kvapp.h"
#include "menus.h"
#include "recent.h"
#include "trans.h"
#include "winfind.h"

namespace {

struct Msg {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    std::string text;  // the label of BEGINUNDO
};

std::vector<Msg> g_view;   // view messages seen
std::vector<Msg> g_doc;    // document-window messages seen
bool g_swallow = true;     // view operations are recorded, not run (no modal dialogs)
WNDPROC g_viewProc, g_docProc;

bool recorded(UINT m)
{
    return m >= JM_VIEW_FIRST && m <= JM_VIEW_LAST && m != JM_VIEW_GETGDB && m != JM_VIEW_GETSELRECT &&
           m != JM_VIEW_GETSELCOUNT && m != JM_VIEW_CANUNDO && m != JM_VIEW_CANREDO && m != JM_VIEW_GETUNDOLABEL &&
           m != JM_VIEW_GETSELTYPE && m != JM_VIEW_ISBUSY && m != JM_VIEW_GETTOOL && m != JM_VIEW_ISMODIFIED &&
           m != JM_VIEW_GETPAPER && m != JM_VIEW_GETLAYERS && m != JM_VIEW_GETSHOWGRID && m != JM_VIEW_GETSNAPGRID &&
           m != JM_VIEW_GETSHOWGUIDE && m != JM_VIEW_GETSNAPGUIDE && m != JM_VIEW_GETPENUSE && m != JM_VIEW_GETFILLUSE &&
           m != JM_VIEW_GETPENCOLOR && m != JM_VIEW_GETFILLCOLOR;  // the palette window reads the selection
}

HWND g_barWatched;        // a tool bar whose state each view message notes
std::vector<bool> g_barEnabled;

LRESULT CALLBACK viewSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (g_barWatched && recorded(msg))
        g_barEnabled.push_back(IsWindowEnabled(g_barWatched) != 0);
    if (recorded(msg)) {
        Msg m = {msg, wp, lp, ""};
        if (msg == JM_VIEW_BEGINUNDO && lp)
            m.text = reinterpret_cast<const char*>(lp);
        g_view.push_back(m);
        if (g_swallow && msg != JM_VIEW_BEGINUNDO && msg != JM_VIEW_ENDINPUT && msg != JM_VIEW_REFRESH &&
            msg != JM_VIEW_GETSELRECT)
            return 0;
    }
    return CallWindowProcA(g_viewProc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK docSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == JM_DOC_UPDATESTATUS || msg == WM_COMMAND)
        g_doc.push_back({msg, wp, lp, ""});
    return CallWindowProcA(g_docProc, hwnd, msg, wp, lp);
}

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

// Answers every dialog and message box of this process with Cancel (or No) while it runs.
struct DialogCloser;
BOOL CALLBACK closeOne(HWND w, LPARAM p);

struct DialogCloser {
    std::atomic<bool> stop{false};
    std::atomic<int> closed{0};
    std::atomic<HWND> watch{nullptr};      // an owned window whose state is seen at each dialog
    std::atomic<int> watchDisabled{0};
    std::atomic<int> watchEnabled{0};
    DWORD thread;
    std::thread worker;
    explicit DialogCloser(DWORD uiThread) : thread(uiThread)
    {
        worker = std::thread([this] {
            while (!stop) {
                EnumThreadWindows(thread, closeOne, reinterpret_cast<LPARAM>(this));
                Sleep(30);
            }
        });
    }
    ~DialogCloser()
    {
        stop = true;
        worker.join();
    }
};

BOOL CALLBACK closeOne(HWND w, LPARAM p)
{
    char cls[32] = {0};
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && std::strcmp(cls, "#32770") == 0) {
        DialogCloser* c = reinterpret_cast<DialogCloser*>(p);
        if (HWND watched = c->watch.load())
            ++(IsWindowEnabled(watched) ? c->watchEnabled : c->watchDisabled);
        PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(w, WM_COMMAND, IDNO, 0);
        ++c->closed;
    }
    return TRUE;
}

class CmdFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 900, 700, NULL, NULL, inst, NULL);
        pump();
        // The settings file of the test folder holds the recent files of whichever frame test
        // closed last; the recent-file rows here are about an empty list.
        jRecentFileInit(jFrameRecentFiles(frame_));
    }
    static void TearDownTestSuite()
    {
        DialogCloser closer(GetCurrentThreadId());
        DestroyWindow(frame_);
        pump();
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        ensureDoc();
    }
    void TearDown() override { unspy(); }
    void ensureDoc()
    {
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
        doc_ = jFrameGetActiveDoc(frame_);
        ASSERT_NE(doc_, nullptr) << "the start-up posts a new document";
        view_ = jFrameGetActiveView(frame_);
        ASSERT_NE(view_, nullptr);
    }
    void spy()
    {
        g_view.clear();
        g_doc.clear();
        g_viewProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(view_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(viewSpy)));
        g_docProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(doc_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(docSpy)));
    }
    void unspy()
    {
        if (g_viewProc && IsWindow(view_))
            SetWindowLongPtrA(view_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
        if (g_docProc && IsWindow(doc_))
            SetWindowLongPtrA(doc_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_docProc));
        g_viewProc = g_docProc = nullptr;
    }
    // Taken (1): exactly one status refresh to the document. Not taken (0): none (the command
    // goes on to DefFrameProc).
    // Status refreshes while the command ran (not those of commands it posted).
    int statusesSeen()
    {
        int status = 0;
        for (size_t i = 0; i < synchronous_ && i < g_doc.size(); ++i)
            status += g_doc[i].msg == JM_DOC_UPDATESTATUS;
        return status;
    }
    int resultSeen(UINT id)
    {
        int status = 0, offered = 0;
        for (const Msg& m : g_doc) {
            status += m.msg == JM_DOC_UPDATESTATUS;
            offered += m.msg == WM_COMMAND && LOWORD(m.wp) == id;
        }
        (void)offered;
        if (status == 1)
            return 1;
        return status == 0 ? 0 : -1;
    }
    HGDB gdb() const { return reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0)); }
    int addRect(float x0, float y0, float x1, float y1)
    {
        DPOINT pts[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        int id = jVectPolyline(gdb(), pts, 4, 1);
        jObjDownFlg(gdb(), id, DFLG_NEW);
        SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
        return id;
    }
    int objects()
    {
        int n = 0;
        int* ids = jObjIDOpen(gdb(), &n);
        if (!ids)
            return 0;
        n = jObjSelectByScope(gdb(), n, ids, -1, 2);
        jObjIDClose(ids);
        return n;
    }
    MinMax frameOf(int id)
    {
        MinMax f = {};
        jObjGetFrame(gdb(), id, &f);
        return f;
    }
    void clearDrawing()
    {
        SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
        SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
    }
    std::string undoLabel() { return labelText(SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0)); }
    static std::string labelText(LRESULT r) { return r ? reinterpret_cast<const char*>(r) : ""; }
    void command(UINT id, LPARAM lp = 0)
    {
        SendMessageA(frame_, WM_COMMAND, id, lp);
        synchronous_ = g_doc.size();
        pump();
    }
    size_t synchronous_ = 0;  // messages the document had seen when the command returned
    static HWND frame_;
    HWND doc_ = nullptr;
    HWND view_ = nullptr;
};

HWND CmdFrameTest::frame_;

// Rows as the menus' tables give them, checked against what the view receives.
struct ViewRowCase {
    UINT id;
    bool endInput;
    const char* label;  // nullptr: no undo step
    UINT msg;
    int result;
};

const ViewRowCase kViewRows[] = {
    {40020, true, "削除", JM_VIEW_DELETE, 1},
    {40042, true, "全削除", JM_VIEW_DELETEALL, 1},
    {40043, true, nullptr, JM_VIEW_SELECTALL, 1},
    {40044, true, nullptr, JM_VIEW_SELECTNONE, 1},
    {40045, true, nullptr, JM_VIEW_MOVEDLG, 1},
    {40048, true, "最前面へ", JM_VIEW_TOTOP, 1},
    {40051, true, "最背面へ", JM_VIEW_TOBOTTOM, 1},
    {40052, true, "ｸﾞﾙｰﾌﾟ", JM_VIEW_GROUP, 1},
    {40053, true, "ｸﾞﾙｰﾌﾟ解除", JM_VIEW_UNGROUP, 1},
    {40055, true, "ﾛｯｸを解除", JM_VIEW_UNLOCK, 1},
    {40058, true, nullptr, JM_VIEW_EDITOBJECT, 1},
    {40400, false, "白色透過設定", JM_VIEW_WHITETRANSPARENT, 1},
    {40401, false, "白色透過解除", JM_VIEW_WHITEOPAQUE, 1},
    {40065, true, "ｶﾗｰﾌﾞﾚﾝﾄﾞ", JM_VIEW_COLORBLEND1, 1},
    {40039, true, "切り取り", JM_VIEW_CUT, 1},
    {40040, true, "ｺﾋﾟｰ", JM_VIEW_COPY, 1},
    {149, true, "新規文字(枠ｻｲｽﾞ)", JM_VIEW_TOOL_NEWTEXT, 1},
    {40070, true, "文字列の分解", JM_VIEW_BREAKTEXT, 1},
    {40449, true, "連番連文字ﾚｲｱｳﾄ枠編集", JM_VIEW_EDITSERIALFRAME, 1},
    {40093, true, "左に整列", JM_VIEW_ALIGNLEFT, 1},
    {40094, true, "中央に整列(水平)", JM_VIEW_ALIGNHCENTER, 1},
    {40097, true, "中央に整列(垂直)", JM_VIEW_ALIGNVCENTER, 1},
    {40091, true, "下に整列", JM_VIEW_ALIGNBOTTOM, 1},
    {40077, true, "水平等間隔", JM_VIEW_DISTRIBUTEH, 1},
    {40084, true, "鏡像", JM_VIEW_MIRRORV, 1},
    {40100, true, "配置-中央", JM_VIEW_PLACECENTER, 1},
    {40184, true, nullptr, JM_VIEW_ROTATEALL, 1},
    {40142, true, "ｸﾞﾗﾃﾞｰｼｮﾝｺﾝﾄﾛｰﾙ", JM_VIEW_GRADIENTCTRL, 1},
    {40380, true, "画像編集", JM_VIEW_EDITIMAGE, 0},
    {40179, false, "ｲﾒｰｼﾞｶｯﾀｰ", JM_VIEW_IMAGECUTTER, 0},
    {40146, false, "", JM_VIEW_RASTERIZEDLG, 0},
    {40410, false, "ﾍﾟﾝのｱｳﾄﾗｲﾝ化", JM_VIEW_PENTOOUTLINE, 0},
    {110, true, "切り取り", JM_VIEW_TOOL_CUTOUT, 1},
    {107, false, nullptr, JM_VIEW_TOOL_ZOOM, 1},
    {203, false, nullptr, JM_VIEW_TOOL_ELLIPSE, 1},
    {257, false, nullptr, JM_VIEW_VEDIT_POINTSELECT, 1},
    {287, false, nullptr, JM_VIEW_VEDIT_MOVESEL, 1},
    {289, false, nullptr, JM_VIEW_VEDIT_ROTATEPOINTS, 1},
    {124, true, nullptr, JM_VIEW_CMD124, 1},
    {40117, true, nullptr, JM_VIEW_CMD40117, 1},
};

}  // namespace

// Every view row of the table: end input (unless the row says not), the translated label,
// then the one message, with the result the row gives.
TEST_F(CmdFrameTest, EveryViewRowSendsItsProtocol)
{
    int walked = 0;
    for (int i = 0; i < cmdRowCount(); ++i) {
        const CmdRow* row = cmdRowAt(i);
        if (row->handler)
            continue;
        SCOPED_TRACE(row->id);
        spy();
        command(row->id);
        unspy();
        std::vector<Msg> ops;
        for (const Msg& m : g_view)
            ops.push_back(m);
        size_t k = 0;
        if (!(row->flags & kCmfNoEndInput)) {
            ASSERT_LT(k, ops.size());
            EXPECT_EQ(static_cast<UINT>(JM_VIEW_ENDINPUT), ops[k].msg);
            ++k;
        }
        if (row->label) {
            ASSERT_LT(k, ops.size());
            EXPECT_EQ(static_cast<UINT>(JM_VIEW_BEGINUNDO), ops[k].msg);
            const std::string want = (row->flags & kCmfAsIs) ? row->label : jTransText(row->label, NULL);
            EXPECT_EQ(want, ops[k].text);
            ++k;
        }
        if (row->msg) {
            ASSERT_LT(k, ops.size());
            EXPECT_EQ(row->msg, ops[k].msg);
            EXPECT_EQ(row->lp, ops[k].lp);
            ++k;
        }
        EXPECT_EQ((row->flags & kCmfResult0) ? 0 : 1, resultSeen(row->id));
        ++walked;
    }
    EXPECT_GT(walked, 100);
    // The rows as the tables give them.
    for (const ViewRowCase& c : kViewRows) {
        SCOPED_TRACE(c.id);
        const CmdRow* row = cmdFindRow(c.id);
        ASSERT_NE(row, nullptr);
        spy();
        command(c.id);
        unspy();
        std::vector<UINT> seq;
        std::string label;
        bool hasLabel = false;
        for (const Msg& m : g_view) {
            seq.push_back(m.msg);
            if (m.msg == JM_VIEW_BEGINUNDO) {
                label = m.text;
                hasLabel = true;
            }
        }
        ASSERT_FALSE(seq.empty());
        EXPECT_EQ(c.endInput, seq.front() == JM_VIEW_ENDINPUT);
        EXPECT_EQ(c.msg, seq.back());
        EXPECT_EQ(c.label != nullptr, hasLabel);
        if (c.label && c.id != 40449) {
            EXPECT_EQ(std::string(jTransText(c.label, NULL)), label);
        }
        if (c.id == 40449) {
            EXPECT_EQ(std::string(c.label), label) << "taken as is";
        }
        EXPECT_EQ(c.result, resultSeen(c.id));
    }
}

// The rows with handlers of their own, and the ids outside the table and the ranges. The
// number is how often the active document's status is refreshed while the command runs: once
// for a command taken, never for one left to the default procedure, twice for Undo and Redo,
// whose refresh of the layout box (202) is a command of the frame's own.
TEST_F(CmdFrameTest, HandlerRowsAndUnknownIds)
{
    DialogCloser closer(GetCurrentThreadId());
    struct Case {
        UINT id;
        int statuses;
    } cases[] = {
        {40002, 1}, {40022, 1}, {40024, 1}, {40025, 1}, {40102, 1}, {40291, 1}, {190, 1},   {194, 1},   {40295, 1},
        {40438, 1}, {40036, 2}, {40037, 2}, {231, 1},   {40383, 1}, {40384, 1}, {40321, 1}, {40221, 1},
        {283, 1},   {288, 1},   {347, 1},   {227, 1},   {201, 1},   {4000, 0},  {4255, 0},  {4256, 0},
        {4600, 0},  {4619, 0},  {4620, 0},  {9999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ensureDoc();
        spy();
        command(c.id);
        unspy();
        EXPECT_EQ(c.statuses, statusesSeen());
    }
    // The high word (menu, accelerator, control code) does not change the command.
    for (WPARAM high : {0u, 1u, 0x300u}) {
        SCOPED_TRACE(high);
        spy();
        SendMessageA(frame_, WM_COMMAND, MAKEWPARAM(40043, high), 0);
        pump();
        unspy();
        ASSERT_GE(g_view.size(), 2u);
        EXPECT_EQ(static_cast<UINT>(JM_VIEW_SELECTALL), g_view[1].msg);
    }
    // Quit posts WM_CLOSE to the frame: taken here and removed before it closes the frame.
    int refresh = 0;
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_FILE_EXIT, 0, &refresh));
    EXPECT_EQ(1, refresh);
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, frame_, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // Close closes the document window; a new one comes with the start-up command.
    HWND doc = jFrameGetActiveChild(frame_);
    command(IDM_FILE_CLOSE);
    EXPECT_FALSE(IsWindow(doc));
    // Without a document: the simple view commands are still taken, Paste is not, Undo is.
    ASSERT_EQ(nullptr, jFrameGetActiveDoc(frame_));
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_EDIT_DELETE, 0, &refresh));
    EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, IDM_EDIT_PASTE, 0, &refresh));
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_EDIT_UNDO, 0, &refresh));
    EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, IDM_EDIT_DUPLICATE, 0, &refresh));
    EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, IDM_FILE_REVERT, 0, &refresh)) << "Revert needs a document";
    command(IDM_STARTDOC);
    EXPECT_NE(nullptr, jFrameGetActiveDoc(frame_));
}

// The tool bar's select button brings the selection tool back from whichever tool is on, and
// leaves the selection tool as it is.
TEST_F(CmdFrameTest, SelectButtonEndsEveryOtherTool)
{
    ensureDoc();
    auto tool = [this] {
        ViewToolRecord t = {};
        SendMessageA(view_, JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    };
    for (UINT id : {static_cast<UINT>(IDM_DRAW_ZOOM), static_cast<UINT>(IDM_DRAW_HANDSCROLL),
                    static_cast<UINT>(IDM_DRAW_RECT), static_cast<UINT>(IDM_DRAW_SELECT)}) {
        SCOPED_TRACE(id);
        command(id);
        EXPECT_EQ(id == IDM_DRAW_SELECT ? 0 : JM_VIEW_ENDINPUT, tool().nState);
        command(IDM_DRAW_SELECT);
        EXPECT_EQ(0, tool().nState);
        EXPECT_EQ(0, tool().nTool);
    }
}

// Editing through the frame: each command changes the drawing and is one undo step under its
// label.
TEST_F(CmdFrameTest, EditingCommandsChangeTheDrawingInOneStepEach)
{
    g_swallow = false;
    clearDrawing();
    int a = addRect(10, 10, 30, 20);
    int b = addRect(50, 40, 60, 80);
    ASSERT_EQ(2, objects());

    command(IDM_EDIT_SELECTALL);
    EXPECT_EQ(2, SendMessageA(view_, JM_VIEW_GETSELCOUNT, 0, 0));

    command(IDM_LAY_ALIGNLEFT);
    EXPECT_EQ(std::string(jTransText("左に整列", NULL)), undoLabel());
    EXPECT_NEAR(frameOf(a).x0, frameOf(b).x0, 0.01);
    command(IDM_EDIT_UNDO);
    EXPECT_NEAR(50.0f, frameOf(b).x0, 0.01) << "one Undo restores the alignment";
    command(IDM_EDIT_REDO);
    EXPECT_NEAR(frameOf(a).x0, frameOf(b).x0, 0.01);

    command(IDM_EDIT_COPY);
    EXPECT_EQ(std::string(jTransText("ｺﾋﾟｰ", NULL)), undoLabel());

    command(IDM_OBJ_GROUP);
    EXPECT_EQ(std::string(jTransText("ｸﾞﾙｰﾌﾟ", NULL)), undoLabel());
    EXPECT_EQ(1, objects());
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(2, objects());

    command(IDM_OBJ_FITPAPER);
    EXPECT_EQ(std::string(jTransText("用紙ﾌｨｯﾄ", NULL)), undoLabel());

    command(IDM_EDIT_SELECTALL);
    command(IDM_EDIT_DELETE);
    EXPECT_EQ(std::string(jTransText("削除", NULL)), undoLabel());
    EXPECT_EQ(0, objects());
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(2, objects());

    // Copy, then paste: the copies arrive where they were copied, selected, in one step.
    command(IDM_EDIT_SELECTALL);
    command(IDM_EDIT_COPY);
    command(IDM_EDIT_PASTE);
    EXPECT_EQ(std::string(jTransText("貼り付け", NULL)), undoLabel());
    EXPECT_EQ(4, objects());
    EXPECT_EQ(2, SendMessageA(view_, JM_VIEW_GETSELCOUNT, 0, 0)) << "the pasted objects are selected";
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(2, objects());

    // Duplicate: one selected object, a copy 5 mm right and 5 mm down.
    command(IDM_EDIT_DESELECT);
    jObjUpFlg(gdb(), a, DFLG_SELECTED);
    SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
    command(IDM_EDIT_DUPLICATE);
    EXPECT_EQ(3, objects());
    command(IDM_EDIT_UNDO);

    // Layout request of the layout box: fit and align in one step.
    command(IDM_EDIT_SELECTALL);
    LayoutRequest req = {{100, 100, 200, 200}, 0x2 | 0x20, 0};
    command(IDM_LAYOUTREQUEST, reinterpret_cast<LPARAM>(&req));
    EXPECT_EQ(std::string(jTransText("ﾚｲｱｳﾄ", NULL)), undoLabel());
    EXPECT_NEAR(100.0f, frameOf(a).x0, 0.01);
    g_swallow = true;
}

// Duplicate copies every selected object (not only the first), 5 mm right and 5 mm down: the
// copies lie together in front of the uppermost original in the originals' order, become the
// selection, are one undo step and leave the document changed (it asks to be saved). Nothing
// selected: nothing happens, no step.
TEST_F(CmdFrameTest, DuplicateCopiesTheWholeSelectionInOneStep)
{
    g_swallow = false;
    clearDrawing();
    const int n = 17;
    std::vector<int> originals;
    for (int i = 0; i < n; ++i)  // overlapping, so their order shows
        originals.push_back(addRect(10.0f + 6 * i, 100.0f + 3 * i, 30.0f + 6 * i, 115.0f + 3 * i));
    const int above = addRect(5, 5, 200, 200);  // uppermost of all, not selected
    auto drawingOrder = [this] {
        int count = 0;
        int* ids = jObjIDOpen(gdb(), &count);
        std::vector<int> out;
        if (ids) {
            count = jObjSelectByScope(gdb(), count, ids, -1, 2);
            out.assign(ids, ids + count);
            jObjIDClose(ids);
        }
        return out;
    };

    command(IDM_EDIT_DESELECT);
    SendMessageA(view_, JM_VIEW_CLEARMODIFIED, 0, 0);
    const std::string before = undoLabel();
    command(IDM_EDIT_DUPLICATE);
    EXPECT_EQ(n + 1, objects()) << "nothing selected, nothing copied";
    EXPECT_EQ(before, undoLabel()) << "and no step";
    EXPECT_EQ(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));

    command(IDM_EDIT_SELECTALL);
    jObjDownFlg(gdb(), above, DFLG_SELECTED);
    SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
    SendMessageA(view_, JM_VIEW_CLEARMODIFIED, 0, 0);
    ASSERT_EQ(n, SendMessageA(view_, JM_VIEW_GETSELCOUNT, 0, 0));
    command(IDM_EDIT_DUPLICATE);
    ASSERT_EQ(2 * n + 1, objects());
    EXPECT_EQ(n, SendMessageA(view_, JM_VIEW_GETSELCOUNT, 0, 0)) << "the copies are the selection";
    EXPECT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0)) << "the document is changed";
    EXPECT_EQ(std::string(jTransText("複製", NULL)), undoLabel());
    const std::vector<int> order = drawingOrder();
    ASSERT_EQ(static_cast<size_t>(2 * n + 1), order.size());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(originals[i], order[i]);
        EXPECT_EQ(0, jObjGetFlg(gdb(), originals[i]) & DFLG_SELECTED);
        const int copy = order[n + i];
        EXPECT_NE(0, jObjGetFlg(gdb(), copy) & DFLG_SELECTED);
        const MinMax o = frameOf(originals[i]), c = frameOf(copy);
        EXPECT_NEAR(o.x0 + 5.0f, c.x0, 0.01);
        EXPECT_NEAR(o.y0 - 5.0f, c.y0, 0.01);
        EXPECT_NEAR(o.x1 + 5.0f, c.x1, 0.01);
        EXPECT_NEAR(o.y1 - 5.0f, c.y1, 0.01);
    }
    EXPECT_EQ(above, order.back()) << "the copies go in front of the selection, not of everything";

    // Again without moving: 10 mm from the originals.
    command(IDM_EDIT_DUPLICATE);
    ASSERT_EQ(3 * n + 1, objects());
    EXPECT_NEAR(frameOf(originals[0]).x0 + 10.0f, frameOf(drawingOrder()[2 * n]).x0, 0.01);
    command(IDM_EDIT_UNDO);
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(n + 1, objects()) << "one Undo a duplicate takes back all its copies";
    const std::vector<int> back = drawingOrder();
    ASSERT_EQ(static_cast<size_t>(n + 1), back.size());
    EXPECT_EQ(originals, std::vector<int>(back.begin(), back.begin() + n));
    g_swallow = true;
}

// Ctrl+Z and Ctrl+C reach the ids of the menu; three arrow presses and a key-up make one step.
TEST_F(CmdFrameTest, KeysPostMenuIdsAndNudgesMakeOneStep)
{
    EXPECT_EQ(static_cast<UINT>(IDM_EDIT_UNDO), keyCommandFor('Z', kKeyCtrl));
    EXPECT_EQ(static_cast<UINT>(IDM_EDIT_COPY), keyCommandFor('C', kKeyCtrl));
    EXPECT_EQ(static_cast<UINT>(IDM_EDIT_DESELECT), keyCommandFor('A', kKeyCtrl | kKeyShift));
    EXPECT_EQ(static_cast<UINT>(IDM_EDIT_SELECTALL), keyCommandFor('A', kKeyCtrl));
    EXPECT_EQ(static_cast<UINT>(IDM_TEXT_SERIALEDIT), keyCommandFor('5', kKeyCtrl | kKeyAlt));
    EXPECT_EQ(0u, keyCommandFor('5', kKeyCtrl));
    EXPECT_EQ(static_cast<UINT>(IDM_FILE_EXIT), keyCommandFor(VK_F4, kKeyAlt));
    EXPECT_EQ(0u, keyCommandFor(VK_F4, 0));
    EXPECT_EQ(static_cast<UINT>(IDM_OBJ_EDIT), keyCommandFor(VK_TAB, kKeyShift));
    EXPECT_EQ(static_cast<UINT>(IDM_TEXT_SETTINGS), keyCommandFor(VK_RETURN, 0));
    EXPECT_EQ(0u, keyCommandFor('D', kKeyCtrl)) << "Duplicate has no key";
    EXPECT_EQ(0u, keyCommandFor('Z', 0)) << "letters need Ctrl";

    // The key message as the frame gets it posts the menu's id: Ctrl held through the key state.
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE saved[256];
    std::memcpy(saved, keys, sizeof keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(frame_, WM_KEYDOWN, 'Z', 0);
    SendMessageA(frame_, WM_KEYDOWN, 'C', 0);
    SetKeyboardState(saved);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(IDM_EDIT_UNDO), m.wParam);
    ASSERT_TRUE(PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(IDM_EDIT_COPY), m.wParam);

    g_swallow = false;
    clearDrawing();
    int a = addRect(10, 10, 30, 20);
    command(IDM_EDIT_SELECTALL);
    const MinMax before = frameOf(a);
    const LRESULT stepsLabelBefore = SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0);
    (void)stepsLabelBefore;
    for (int i = 0; i < 3; ++i)
        SendMessageA(frame_, WM_KEYDOWN, VK_RIGHT, i ? 0x40000001 : 1);
    SendMessageA(frame_, WM_KEYUP, VK_RIGHT, 0xC0000001);
    const MinMax after = frameOf(a);
    EXPECT_EQ(std::string(jTransText("枠移動", NULL)), undoLabel());
    const float step = (after.x0 - before.x0) / 3.0f;
    EXPECT_GT(step, 0.0f) << "three steps to the right";
    EXPECT_NEAR(before.y0, after.y0, 0.001);
    command(IDM_EDIT_UNDO);
    EXPECT_NEAR(before.x0, frameOf(a).x0, 0.001) << "one Undo takes back all three presses";

    // A lost key-up: any command ends the run, so the next press opens its own step.
    SendMessageA(frame_, WM_KEYDOWN, VK_UP, 1);
    EXPECT_NE(kNudgeIdle, jFrameGetInfo(frame_)->nLastNudgeKey);
    command(IDM_EDIT_SELECTALL);
    EXPECT_EQ(kNudgeIdle, jFrameGetInfo(frame_)->nLastNudgeKey);

    // Nothing selected: the arrow scrolls and opens no step.
    command(IDM_EDIT_DESELECT);
    spy();
    SendMessageA(frame_, WM_KEYDOWN, VK_DOWN, 1);
    unspy();
    for (const Msg& mm : g_view)
        EXPECT_NE(static_cast<UINT>(JM_VIEW_BEGINUNDO), mm.msg);
    EXPECT_EQ(kNudgeIdle, jFrameGetInfo(frame_)->nLastNudgeKey);
    g_swallow = true;
}

namespace {

std::vector<UINT> menuIds(HMENU menu)
{
    std::vector<UINT> out;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub) {
            out.push_back(0xFFFF0000u);  // a sub-menu
            for (UINT id : menuIds(sub))
                out.push_back(id);
            out.push_back(0xFFFF0001u);
        } else {
            out.push_back(GetMenuItemID(menu, i) == static_cast<UINT>(-1) ? 0 : GetMenuItemID(menu, i));
        }
    }
    return out;
}

bool has(const std::vector<UINT>& ids, UINT id)
{
    for (UINT i : ids)
        if (i == id)
            return true;
    return false;
}

bool greyed(HMENU menu, UINT id)
{
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

}  // namespace

#include "ctxmenu.h"
#include "toolnotify.h"

TEST_F(CmdFrameTest, ContextMenuFollowsTheSelection)
{
    g_swallow = false;
    clearDrawing();
    command(IDM_EDIT_DESELECT);
    HMENU menu = docBuildContextMenu(view_, gdb());
    ASSERT_NE(nullptr, menu);
    std::vector<UINT> ids = menuIds(menu);
    EXPECT_TRUE(has(ids, 40036) && has(ids, 40037) && has(ids, 40003) && has(ids, 40041) && has(ids, 40262));
    EXPECT_TRUE(greyed(menu, 40039) && greyed(menu, 40040) && greyed(menu, 40020)) << "nothing to cut, copy or delete";
    EXPECT_FALSE(has(ids, 40045) || has(ids, 40048) || has(ids, 40052) || has(ids, 40221));
    DestroyMenu(menu);

    addRect(10, 10, 20, 20);
    addRect(30, 30, 40, 40);
    command(IDM_EDIT_SELECTALL);
    menu = docBuildContextMenu(view_, gdb());
    ids = menuIds(menu);
    EXPECT_TRUE(has(ids, 40052)) << "two selected: group";
    EXPECT_FALSE(has(ids, 40048)) << "no arrange sub-menu";
    EXPECT_TRUE(has(ids, 40045) && has(ids, 40058) && has(ids, 40221));
    EXPECT_FALSE(greyed(menu, 40039));
    DestroyMenu(menu);

    command(IDM_OBJ_GROUP);
    menu = docBuildContextMenu(view_, gdb());
    ids = menuIds(menu);
    EXPECT_TRUE(has(ids, 40048) && has(ids, 40053)) << "one group: arrange and ungroup";
    EXPECT_FALSE(has(ids, 40052) || has(ids, 40062));
    DestroyMenu(menu);
    g_swallow = true;
}

TEST_F(CmdFrameTest, ToolNotificationsChangeTheSelectionInOneStep)
{
    g_swallow = false;
    clearDrawing();
    int a = addRect(10, 10, 20, 20);
    int b = addRect(30, 30, 40, 40);
    addRect(50, 50, 60, 60);
    command(IDM_EDIT_SELECTALL);

    // A pen width change for three selected objects: one undo step, the union repainted.
    PenNotify pen;
    std::memset(&pen, 0, sizeof pen);
    pen.hdr.hwndFrom = frame_;
    pen.hdr.code = 0x68;
    pen.change.dwMask = 2;
    jObjGetPenInfo(gdb(), a, &pen.change.pen);
    const float widthBefore = pen.change.pen.fWidth;
    pen.change.pen.fWidth = widthBefore + 1.5f;
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0xB001u, 0, reinterpret_cast<LPARAM>(&pen)));
    unspy();
    int steps = 0, repaint = 0;
    for (const Msg& m : g_view) {
        steps += m.msg == JM_VIEW_BEGINUNDO;
        repaint += m.msg == JM_VIEW_REDRAWRECT;
    }
    EXPECT_EQ(1, steps);
    EXPECT_EQ(1, repaint);
    EXPECT_EQ(std::string(jTransText("ﾍﾟﾝ情報変更", NULL)), undoLabel());
    PENINFO now;
    jObjGetPenInfo(gdb(), b, &now);
    EXPECT_FLOAT_EQ(widthBefore + 1.5f, now.fWidth);

    // Nothing selected: no undo step.
    command(IDM_EDIT_DESELECT);
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0xB001u, 0, reinterpret_cast<LPARAM>(&pen)));
    unspy();
    for (const Msg& m : g_view)
        EXPECT_NE(static_cast<UINT>(JM_VIEW_BEGINUNDO), m.msg);

    // A palette click for new objects only: no step, no repaint area.
    PaintPenNotify pp;
    std::memset(&pp, 0, sizeof pp);
    pp.hdr.hwndFrom = frame_;
    pp.hdr.code = 0x20;
    pp.dwFlags = 0x01 | 0x10;
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0x9001u, 0, reinterpret_cast<LPARAM>(&pp)));
    unspy();
    for (const Msg& m : g_view) {
        EXPECT_NE(static_cast<UINT>(JM_VIEW_BEGINUNDO), m.msg);
        EXPECT_NE(static_cast<UINT>(JM_VIEW_REDRAWRECT), m.msg);
    }
    // A swap of pen and fill on the selection: one step under its label.
    command(IDM_EDIT_SELECTALL);
    pp.dwFlags = 0x01 | 0x02 | 0x08;
    spy();
    SendMessageA(frame_, 0x9001u, 0, reinterpret_cast<LPARAM>(&pp));
    unspy();
    std::string label;
    for (const Msg& m : g_view)
        if (m.msg == JM_VIEW_BEGINUNDO)
            label = m.text;
    EXPECT_EQ(std::string(jTransText("塗り・ﾍﾟﾝ情報反転", NULL)), label);

    // The palette's target value.
    ValueNotify v;
    std::memset(&v, 0, sizeof v);
    v.hdr.hwndFrom = frame_;
    v.hdr.code = 0x21;
    v.nValue = 1;
    EXPECT_EQ(1, SendMessageA(frame_, 0x9001u, 0, reinterpret_cast<LPARAM>(&v)));
    EXPECT_EQ(1, jFrameGetInfo(frame_)->nCtlValue);
    v.nValue = 2;
    SendMessageA(frame_, 0x9001u, 0, reinterpret_cast<LPARAM>(&v));
    EXPECT_EQ(2, jFrameGetInfo(frame_)->nCtlValue);
    g_swallow = true;
}

TEST(CmdRibbonText, FlagsToValues)
{
    char text[256];
    ASSERT_EQ(1, frameRibbonText(0, 2, text, sizeof text));
    EXPECT_STREQ("<SPC_A>3</SPC_A><SPC_B>1</SPC_B>", text);
    ASSERT_EQ(1, frameRibbonText(5, 0, text, sizeof text));
    EXPECT_STREQ("<SPC_A>0</SPC_A><SPC_B>3</SPC_B>", text);
    EXPECT_EQ(0, frameRibbonText(0, 0, text, 10)) << "a short buffer is refused, not overrun";
}

// New, Open, Save As and Import disable the frame's floating tool windows around their dialogs
// and enable them again however the dialog ends; other dialogs leave them alone.
TEST_F(CmdFrameTest, OwnedWindowsOffAroundModalRoads)
{
    HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "tool", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40, frame_,
                                NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(nullptr, tool);
    for (UINT id : {static_cast<UINT>(IDM_FILE_OPEN), static_cast<UINT>(IDM_FILE_SAVEAS), static_cast<UINT>(IDM_FILE_PLACE)}) {
        SCOPED_TRACE(id);
        ensureDoc();
        DialogCloser closer(GetCurrentThreadId());
        closer.watch = tool;
        command(id);
        EXPECT_GE(closer.closed.load(), 1) << "a dialog was shown";
        EXPECT_GE(closer.watchDisabled.load(), 1);
        EXPECT_EQ(0, closer.watchEnabled.load());
        EXPECT_TRUE(IsWindowEnabled(tool)) << "enabled again after Cancel";
    }
    {
        DialogCloser closer(GetCurrentThreadId());
        closer.watch = tool;
        command(IDM_PRN_DEBUGCHECK);
        EXPECT_GE(closer.closed.load(), 1);
        EXPECT_EQ(0, closer.watchDisabled.load()) << "other dialogs do not disable them";
    }
    DestroyWindow(tool);
}

// The mirror questions answered No: no undo step, nothing mirrored.
TEST_F(CmdFrameTest, MirrorQuestionAnsweredNoChangesNothing)
{
    DialogCloser closer(GetCurrentThreadId());
    for (UINT id : {static_cast<UINT>(IDM_LAY_MIRRORALL), static_cast<UINT>(IDM_LAY_MIRRORSEL)}) {
        SCOPED_TRACE(id);
        spy();
        command(id);
        unspy();
        ASSERT_FALSE(g_view.empty());
        EXPECT_EQ(static_cast<UINT>(JM_VIEW_ENDINPUT), g_view.front().msg);
        for (const Msg& m : g_view) {
            EXPECT_NE(static_cast<UINT>(JM_VIEW_BEGINUNDO), m.msg);
            EXPECT_NE(static_cast<UINT>(JM_VIEW_MIRRORH), m.msg);
        }
    }
    EXPECT_GE(closer.closed.load(), 2);
}

// A shape change for the selection: one step "ｼｪｲﾌﾟ"; without a frame record nothing.
TEST_F(CmdFrameTest, ShapeNotificationIsOneStep)
{
    g_swallow = false;
    clearDrawing();
    addRect(10, 10, 20, 20);
    addRect(30, 30, 40, 40);
    command(IDM_EDIT_SELECTALL);
    ShapeNotify sh;
    std::memset(&sh, 0, sizeof sh);
    sh.hdr.hwndFrom = frame_;
    sh.hdr.code = 0x69;
    sh.nPattern = 3;
    sh.nRatio = 50;
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0xB001u, 0, reinterpret_cast<LPARAM>(&sh)));
    unspy();
    int steps = 0;
    for (const Msg& m : g_view)
        steps += m.msg == JM_VIEW_BEGINUNDO;
    EXPECT_EQ(1, steps);
    EXPECT_EQ(std::string(jTransText("ｼｪｲﾌﾟ", NULL)), undoLabel());
    g_swallow = true;
}

namespace {

// A tool window that answers the frame's questions: the strip sheet and a palette item.
LRESULT CALLBACK senderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == 0xB103u && wp) {  // the strip window's chosen sheet
        *reinterpret_cast<int*>(wp) = 4;
        return 1;
    }
    if (msg == kMsgPaletteGetItem && lp) {
        Cref2* c = reinterpret_cast<Cref2*>(lp);
        c->dwRgb = 0x123456u + static_cast<DWORD>(wp);
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND makeSender()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = senderProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_CMD_SENDER";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "KV_CMD_SENDER", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

}  // namespace

TEST_F(CmdFrameTest, StripSheetTintAndPaletteItem)
{
    HWND sender = makeSender();
    ASSERT_NE(nullptr, sender);
    NMHDR strip = {sender, 470, 0x6C};
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0xB001u, 470, reinterpret_cast<LPARAM>(&strip)));
    unspy();
    bool told = false, step = false;
    for (const Msg& m : g_view) {
        step |= m.msg == JM_VIEW_BEGINUNDO && m.text.empty();
        told |= m.msg == JM_VIEW_SETSERIESINDEX && m.wp == 4;
    }
    EXPECT_TRUE(step) << "one step with the empty label";
    EXPECT_TRUE(told) << "the view is told sheet 4";

    // A tint click with nCtlValue 2 colours the fill: APPLYPEN then APPLYFILLCOLOR.
    jFrameGetInfo(frame_)->nCtlValue = 2;
    PaintNotify tint;
    std::memset(&tint, 0, sizeof tint);
    tint.hdr.hwndFrom = sender;
    tint.hdr.code = 0x66;
    tint.colour.dwRgb = 0x0000FF;
    spy();
    EXPECT_EQ(1, SendMessageA(frame_, 0xB001u, 0, reinterpret_cast<LPARAM>(&tint)));
    unspy();
    std::vector<UINT> seq;
    for (const Msg& m : g_view)
        if (m.msg == JM_VIEW_APPLYPEN || m.msg == JM_VIEW_APPLYFILLCOLOR || m.msg == JM_VIEW_APPLYPENEX ||
            m.msg == JM_VIEW_APPLYPENCOLOR)
            seq.push_back(m.msg);
    ASSERT_EQ(2u, seq.size());
    EXPECT_EQ(static_cast<UINT>(JM_VIEW_APPLYPEN), seq[0]);
    EXPECT_EQ(static_cast<UINT>(JM_VIEW_APPLYFILLCOLOR), seq[1]);

    // A palette item: asked of the sender and stored in the frame's palette.
    FrameInfo* fi = jFrameGetInfo(frame_);
    if (fi->hPalette && jPaletteGetNum(fi->hPalette) > 2) {
        ValueNotify item;
        std::memset(&item, 0, sizeof item);
        item.hdr.hwndFrom = sender;
        item.hdr.code = 0x31;
        item.nValue = 2;
        EXPECT_EQ(1, SendMessageA(frame_, 0x9001u, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(0x123458u, jPaletteGetItem(fi->hPalette, 2)->dwRgb);
    }
    DestroyWindow(sender);
}

// A nudge run whose key-up is lost ends when the frame is deactivated.
TEST_F(CmdFrameTest, NudgeRunEndsWhenTheFrameLosesActivation)
{
    g_swallow = false;
    clearDrawing();
    addRect(10, 10, 20, 20);
    command(IDM_EDIT_SELECTALL);
    SendMessageA(frame_, WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(VK_LEFT, jFrameGetInfo(frame_)->nLastNudgeKey);
    SendMessageA(frame_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(kNudgeIdle, jFrameGetInfo(frame_)->nLastNudgeKey);
    // The next press opens a step of its own.
    spy();
    SendMessageA(frame_, WM_KEYDOWN, VK_LEFT, 1);
    SendMessageA(frame_, WM_KEYUP, VK_LEFT, 0xC0000001);
    unspy();
    int steps = 0;
    for (const Msg& m : g_view)
        steps += m.msg == JM_VIEW_BEGINUNDO;
    EXPECT_EQ(1, steps);
    EXPECT_EQ(kNudgeIdle, jFrameGetInfo(frame_)->nLastNudgeKey);
    g_swallow = true;
}

namespace {

WNDPROC g_frameProc;
int g_penRefreshes;  // pen-window refresh commands that reached the frame

LRESULT CALLBACK penRefreshSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND && LOWORD(wp) == IDM_REFRESH_PEN)
        ++g_penRefreshes;
    return CallWindowProcA(g_frameProc, hwnd, msg, wp, lp);
}

}  // namespace

// Every status refresh has the pen window refreshed (command 382), with nothing selected too;
// a nudge run, whose every press refreshes the status, goes on through it in one undo step.
TEST_F(CmdFrameTest, StatusRefreshesThePenWindowAndTheNudgeRunGoesOn)
{
    g_swallow = false;
    clearDrawing();
    addRect(10, 10, 20, 20);
    command(IDM_EDIT_DESELECT);
    g_penRefreshes = 0;
    g_frameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(penRefreshSpy)));
    SendMessageA(doc_, JM_DOC_UPDATESTATUS, 0, 0);
    EXPECT_EQ(1, g_penRefreshes) << "nothing selected: the pen window is still refreshed";

    command(IDM_EDIT_SELECTALL);
    g_penRefreshes = 0;
    spy();
    for (int i = 0; i < 3; ++i) {
        SendMessageA(frame_, WM_KEYDOWN, VK_RIGHT, i ? 0x40000001 : 1);
        EXPECT_EQ(VK_RIGHT, jFrameGetInfo(frame_)->nLastNudgeKey) << "press " << i;
    }
    SendMessageA(frame_, WM_KEYUP, VK_RIGHT, 0xC0000001);
    unspy();
    SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    EXPECT_GE(g_penRefreshes, 3) << "each press refreshed the status and the pen window";
    int steps = 0;
    for (const Msg& m : g_view)
        steps += m.msg == JM_VIEW_BEGINUNDO;
    EXPECT_EQ(1, steps) << "three presses, one undo step";
    g_swallow = true;
}

// New cancelled: no document, defaults unchanged, owned windows enabled again.
TEST_F(CmdFrameTest, NewCancelledChangesNothing)
{
    HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "tool", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40, frame_,
                                NULL, GetModuleHandleA(NULL), NULL);
    FrameInfo* fi = jFrameGetInfo(frame_);
    const PaperInfo before = fi->pEnv->paper;
    HWND active = jFrameGetActiveChild(frame_);
    DialogCloser closer(GetCurrentThreadId());
    closer.watch = tool;
    command(IDM_FILE_NEW);
    EXPECT_EQ(active, jFrameGetActiveChild(frame_)) << "no new document";
    EXPECT_EQ(0, std::memcmp(&before, &fi->pEnv->paper, sizeof before));
    EXPECT_TRUE(IsWindowEnabled(tool));
    EXPECT_EQ(0, closer.watchEnabled.load()) << "never enabled while a dialog showed";
    DestroyWindow(tool);
}

// The bars' rows: 40304 flips the flat style of both docked bars and back, 40308 opens and
// closes the floating main tool bar, 40311 collapses the side column and opens it again (its
// items go, the document area widens), 40318 is taken and does nothing.
TEST_F(CmdFrameTest, BarAndSideColumnRows)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    auto flat = [&](int id) {
        HWND bar = jWinFindChild(frame_, id);
        return bar && (GetWindowLongA(bar, GWL_STYLE) & TBSTYLE_FLAT) != 0;
    };
    ASSERT_NE(nullptr, jWinFindChild(frame_, ID_TBMAIN));
    ASSERT_NE(nullptr, jWinFindChild(frame_, ID_TBWIZ));
    const bool mainFlat = flat(ID_TBMAIN), wizFlat = flat(ID_TBWIZ);
    int refresh = 0;
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_TB_FLATSTYLE, 0, &refresh));
    EXPECT_NE(mainFlat, flat(ID_TBMAIN));
    EXPECT_NE(wizFlat, flat(ID_TBWIZ));
    command(IDM_TB_FLATSTYLE);
    EXPECT_EQ(mainFlat, flat(ID_TBMAIN));
    EXPECT_EQ(wizFlat, flat(ID_TBWIZ));

    ASSERT_EQ(nullptr, jWinFindToolWin(frame_, ID_TBMAIN_FLOAT));
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_TBMAIN_FLOATBAR, 0, &refresh));
    HWND floating = jWinFindToolWin(frame_, ID_TBMAIN_FLOAT);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_GT(SendMessageA(floating, TB_BUTTONCOUNT, 0, 0), 0) << "the main bar's buttons";
    command(IDM_TBMAIN_FLOATBAR);
    EXPECT_EQ(nullptr, jWinFindToolWin(frame_, ID_TBMAIN_FLOAT));

    const int mode = fi->side1.nMode;
    ASSERT_EQ(2, mode) << "the column starts open";
    RECT open, collapsed;
    GetWindowRect(jFrameGetMdiClient(frame_), &open);
    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_SIDE_TOGGLE, 0, &refresh));
    EXPECT_EQ(1, fi->side1.nMode);
    HWND browser = jWinFindChild(frame_, ID_BROWSER);
    if (browser)
        EXPECT_FALSE(IsWindowVisible(browser)) << "a collapsed column shows no item";
    GetWindowRect(jFrameGetMdiClient(frame_), &collapsed);
    EXPECT_LT(collapsed.left, open.left) << "the document area takes the column's place";
    command(IDM_SIDE_TOGGLE);
    EXPECT_EQ(2, fi->side1.nMode);
    GetWindowRect(jFrameGetMdiClient(frame_), &collapsed);
    EXPECT_EQ(open.left, collapsed.left);

    EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_CMD40318, 0, &refresh));
}

// Results as the rows give them: the grid dialog and Trace are taken with a view, the
// background colour and the screen-mode and image-inlay commands go on to the document window
// (0); without a document Trace is not taken.
TEST_F(CmdFrameTest, ResultsOfTheViewAndScreenRows)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    int refresh = 0;
    {
        DialogCloser closer(GetCurrentThreadId());
        EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_VIEW_GRIDSETUP, 0, &refresh)) << "also on Cancel";
        EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, IDM_VIEW_BACKCOLOR, 0, &refresh));
        EXPECT_EQ(1, frameOnCommand(frame_, WM_COMMAND, IDM_TOOL_TRACE, 0, &refresh));  // may say what it lacks
    }
    const struct {
        UINT id;
        int view;
    } screens[] = {{IDM_SCREEN_INLAY, 1}, {IDM_INLAY_BACK, 1}, {IDM_SCREEN_BROWSE, 2}, {IDM_SCREEN_DOCS, 0}};
    for (const auto& c : screens) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, c.id, 0, &refresh));
        EXPECT_EQ(c.view, fi->nViewMode);
        pump();  // the way back from the inlay is a posted 449
    }
    EXPECT_EQ(0, fi->nViewMode);
    SendMessageA(view_, JM_VIEW_CLEARMODIFIED, 0, 0);  // closed without the save question
    command(IDM_FILE_CLOSE);
    ASSERT_EQ(nullptr, jFrameGetActiveDoc(frame_));
    EXPECT_EQ(0, frameOnCommand(frame_, WM_COMMAND, IDM_TOOL_TRACE, 0, &refresh)) << "no view";
    command(IDM_STARTDOC);
}

// The drawing bar's settings button (138) reaches the view with the bar disabled meanwhile.
TEST_F(CmdFrameTest, DrawingBarSettingsReachTheView)
{
    if (!jVectDrawGetWnd()) {
        command(40322);
        pump();
    }
    HWND bar = jVectDrawGetWnd();
    ASSERT_NE(bar, nullptr);
    spy();
    g_barWatched = bar;
    g_barEnabled.clear();
    command(IDM_DRAW_SETTING);
    g_barWatched = NULL;
    unspy();
    size_t at = g_view.size();
    for (size_t i = 0; i < g_view.size(); ++i)
        if (g_view[i].msg == JM_VIEW_TOOL_SETTING)
            at = i;
    ASSERT_LT(at, g_view.size()) << "the view gets the tools' settings";
    EXPECT_EQ(reinterpret_cast<WPARAM>(frame_), g_view[at].wp);
    EXPECT_FALSE(g_barEnabled[at]) << "the bar is disabled while the settings show";
    EXPECT_TRUE(IsWindowEnabled(bar)) << "and enabled again";
}

// Views that are asked for their drawing, each once per request.
std::vector<HWND> g_asked;
WNDPROC g_askedProcs[2];
HWND g_askedViews[2];
LRESULT CALLBACK askSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const int k = hwnd == g_askedViews[1] ? 1 : 0;
    if (msg == JM_VIEW_GETGDB)
        g_asked.push_back(hwnd);
    return CallWindowProcA(g_askedProcs[k], hwnd, msg, wp, lp);
}

// Print in the image-inlay screen prints the single window's drawing, not the hidden document
// behind it.
TEST_F(CmdFrameTest, PrintInTheInlayScreenTakesTheSingleWindow)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_NE(fi, nullptr);
    command(IDM_SCREEN_INLAY);
    ASSERT_EQ(1, fi->nViewMode);
    HWND single = jFrameGetSingleDocView(frame_);
    HWND child = jFrameGetActiveChildView(frame_);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(child, nullptr);
    g_askedViews[0] = single;
    g_askedViews[1] = child;
    for (int k = 0; k < 2; ++k)
        g_askedProcs[k] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(g_askedViews[k], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(askSpy)));
    g_asked.clear();
    {
        DialogCloser closer(GetCurrentThreadId());
        command(IDM_FILE_PRINT);
    }
    for (int k = 0; k < 2; ++k)
        SetWindowLongPtrA(g_askedViews[k], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_askedProcs[k]));
    EXPECT_NE(g_asked.end(), std::find(g_asked.begin(), g_asked.end(), single)) << "the inlay's drawing is printed";
    EXPECT_EQ(g_asked.end(), std::find(g_asked.begin(), g_asked.end(), child));
    command(IDM_SCREEN_DOCS);
    EXPECT_EQ(0, fi->nViewMode);
}

// Close-all is a taken command like the others: when a document stays (its save question was
// cancelled), it gets its one status refresh afterwards.
TEST_F(CmdFrameTest, CloseAllCancelledRefreshesTheDocumentThatStays)
{
    addRect(10, 10, 40, 40);
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
    ASSERT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));
    spy();
    {
        DialogCloser closer(GetCurrentThreadId());
        command(IDM_CLOSEALL);
        EXPECT_GE(closer.closed.load(), 1) << "the save question was asked";
    }
    unspy();
    ASSERT_EQ(doc_, jFrameGetActiveDoc(frame_)) << "cancelled: the document stays";
    EXPECT_EQ(1, statusesSeen());
}
