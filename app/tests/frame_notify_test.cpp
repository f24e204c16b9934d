// Notification routing of the frame and the window lookups, on one frame under the display.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <algorithm>
#include <vector>

#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jbase.h"
#include "jknobset.h"
#include "kvids.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvtest.h"
#include "listfiles.h"
#include "lists.h"
#include "palettefile.h"
#include "notify.h"
#include "printdlgids.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Windows of this class log their private messages through recorderProc. SetUpTestSuite registers
// both classes once, and the tests create windows of them by name.
constexpr char kRecClass[] = "KV_TEST_RECORDER";
constexpr char kDocClass[] = "KV_TEST_DOC2";

// One message as it arrived. Pointers in lParam are kept as plain values, so a test may read
// through them only while the sender's data still exists.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// One log for all recording windows, in order of arrival. SetUp empties it, and some tests empty
// it again half-way to look at one step alone.
std::vector<Seen> g_seen;
// The reply to every private message, whichever it is. A test that needs a table from the view
// puts the table's address here.
LRESULT g_answer;

// Records the private messages it gets and answers g_answer.
LRESULT CALLBACK recorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The WM_APP range. Creation, painting and other system messages go to the default procedure
    // and stay out of the log, so exact counts of entries are possible.
    if (msg >= 0x8000 && msg <= 0xBFFF) {
        g_seen.push_back({hwnd, msg, wParam, lParam});
        return g_answer;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK docProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // An MDI child has to use this default procedure instead of DefWindowProcA; activation and
    // maximizing inside the client depend on it.
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Delivers what is already in the queue and returns without waiting. Work the frame posts instead
// of sending becomes visible after this call.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        // A quit message is taken off the queue and dropped, so it cannot end a later message loop
        // on this thread.
        if (m.message == WM_QUIT)
            continue;
        DispatchMessageA(&m);
    }
}

// All tests of the suite share one frame and its record, so a test that changes the record's
// settings puts them back where others rely on them. Windows come from child() and floating(),
// messages go in through notify(), and the recording windows show what the frame sent on.
class FrameNotifyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        frameRegisterClass(inst);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = recorderProc;
        wc.hInstance = inst;
        wc.lpszClassName = kRecClass;
        RegisterClassA(&wc);
        // The same structure is reused: the class just registered keeps its own procedure and
        // name.
        wc.lpfnWndProc = docProc;
        wc.lpszClassName = kDocClass;
        RegisterClassA(&wc);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 800, 600, NULL, NULL, inst, NULL);
        // Handles what the creation of the frame left in the queue, so that it does not reach the
        // first test.
        pump();
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(frame_);
        pump();
        MSG m;
        // The filter takes quit messages only. One left behind by the destroyed frame would end
        // the next message loop on this thread.
        while (PeekMessageA(&m, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
        // The log and the reply are global and would otherwise carry over from the previous test.
        g_seen.clear();
        g_answer = 0;
    }
    void TearDown() override
    {
        for (HWND w : made_) {
            // A handle may be dead already: the test closed the window, or its parent went earlier
            // in this loop and took its children along.
            if (IsWindow(w))
                DestroyWindow(w);
        }
        pump();
    }
    // Makes a recording child with the given id, on the frame if no parent is given. The new
    // window is remembered and destroyed in TearDown.
    HWND child(int id, HWND parent = NULL)
    {
        // The frame's own window of that id makes way for the recording one.
        if (!parent) {
            HWND own = GetDlgItem(frame_, id);
            // Recording windows made earlier by the same test are spared. A window of the frame's
            // own that is destroyed here is not made again, so later tests run without it.
            if (own && std::find(made_.begin(), made_.end(), own) == made_.end())
                DestroyWindow(own);
        }
        HWND w = CreateWindowExA(0, kRecClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent ? parent : frame_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(NULL), NULL);
        made_.push_back(w);
        return w;
    }
    HWND floating(int id)
    {
        // A pop-up owned by the frame, not a child. For a pop-up the menu argument means a real
        // menu, so the id is given separately with jTW_SetID.
        HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, kRecClass, "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40, frame_, NULL,
                                 GetModuleHandleA(NULL), NULL);
        jTW_SetID(w, id);
        made_.push_back(w);
        return w;
    }
    // Sends a notification as a tool window would and returns the frame's answer. The record must
    // begin with an NMHDR, because the cast writes the header there; the rest of the record is
    // left as the test filled it.
    LRESULT notify(HWND sender, int id, UINT code, void* record)
    {
        NMHDR* hdr = static_cast<NMHDR*>(record);
        hdr->hwndFrom = sender;
        hdr->idFrom = static_cast<UINT_PTR>(id);
        hdr->code = code;
        return SendMessageA(frame_, JM_TOOLNOTIFY, id, reinterpret_cast<LPARAM>(record));
    }
    static HWND frame_;
    // Borrowed: the record belongs to the frame and must not be freed by a test.
    FrameInfo* fi_ = NULL;
    std::vector<HWND> made_;
};

HWND FrameNotifyTest::frame_;

}  // namespace

TEST_F(FrameNotifyTest, ViewToolCodesToButtons)
{
    // Pairs of tool code and button command, 0 meaning no button. 0x8177 is a gap inside the
    // range; 0x8167 and 0x818C lie just outside its two ends.
    const int cases[][2] = {{0x8168, 257}, {0x816E, 273}, {0x8176, 289}, {0x8177, 0}, {0x8178, 270},
                            {0x817B, 267}, {0x8186, 272}, {0x818A, 347}, {0x818B, 227}, {0x8167, 0},
                            {0x818C, 0},   {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(frameToolCodeToCmd(c[0]), c[1]);
    }
    EXPECT_EQ(frameSetToolButton(257), 0) << "no vector-edit tool bar";
    // The frame answers 1 although there is no tool bar whose button could be pressed.
    EXPECT_EQ(SendMessageA(frame_, JM_DOC_NOTIFYTOOL, 0x8168, 0), 1);
}

TEST_F(FrameNotifyTest, SideModeOnlyFromTheColumnDragBar)
{
    HWND bar = child(ID_SIDEBAR1);
    HWND other = child(ID_SIDEBAR2);
    TnInt r = {};
    fi_->side1.nMode = 0;
    // -1 asks for a switch instead of a fixed mode: 0 and 1 become 2, and 2 becomes 1. Other
    // values name the mode itself, so the steps below go 0, 2, 1 and then 0 again.
    r.nValue = -1;
    EXPECT_EQ(notify(other, ID_SIDEBAR2, TN_SIDEMODE, &r), 0);
    EXPECT_EQ(fi_->side1.nMode, 0) << "nothing changes";
    EXPECT_EQ(notify(bar, ID_SIDEBAR1, TN_SIDEMODE, &r), 1);
    EXPECT_EQ(fi_->side1.nMode, 2) << "-1 while 0 gives 2";
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().msg, JM_SIDE_SETMODE);
    EXPECT_EQ(g_seen.back().lParam, 2);
    EXPECT_EQ(notify(bar, ID_SIDEBAR1, TN_SIDEMODE, &r), 1);
    EXPECT_EQ(fi_->side1.nMode, 1);
    r.nValue = 0;
    EXPECT_EQ(notify(bar, ID_SIDEBAR1, TN_SIDEMODE, &r), 1);
    EXPECT_EQ(fi_->side1.nMode, 0);
    // Back to the mode a fresh record starts with, since the next test sees the same record.
    fi_->side1.nMode = 2;
    EXPECT_EQ(frameSideModeFor(1, -1), 2);
    EXPECT_EQ(frameSideModeFor(2, -1), 1);
}

TEST_F(FrameNotifyTest, FaceColourAndPlaces)
{
    TnColor c = {};
    c.cr = 0x123456;
    // An id the frame does not serve gets 0, and the colour in the record keeps its value.
    EXPECT_EQ(notify(NULL, 999, TN_GETFACECOLOR, &c), 0);
    EXPECT_EQ(c.cr, 0x123456u);
    for (int id : {ID_TBMAIN, ID_TBMAIN_FLOAT, ID_TBWIZ, ID_TBWIZ_FLOAT, ID_SIDEBAR1, ID_SRCFINDER}) {
        SCOPED_TRACE(id);
        c.cr = 0x123456;
        // The sender handle is null here, so the id alone decides whether a colour is given.
        EXPECT_EQ(notify(NULL, id, TN_GETFACECOLOR, &c), 1);
        EXPECT_EQ(c.cr, GetSysColor(COLOR_BTNFACE));
    }
    TnPlaces p = {};
    // An unlikely count, to show that a refused request does not write it.
    p.nCount = 77;
    EXPECT_EQ(notify(NULL, 295, TN_GETPLACES, &p), 0) << "no buffer";
    EXPECT_EQ(p.nCount, 77);
    RECT rects[4];
    p.pRects = rects;
    p.nMax = 4;
    EXPECT_EQ(notify(NULL, 295, TN_GETPLACES, &p), 1);
    // The number of places depends on the windows the frame has at the moment, so only the limits
    // set by the caller's buffer are checked.
    EXPECT_GE(p.nCount, 0);
    EXPECT_LE(p.nCount, 4);
}

TEST_F(FrameNotifyTest, DragBarsResizeWithinBounds)
{
    // Taken before the first drag and put back between the parts, so the numbers below start from
    // the default width and heights.
    SideColumn keep = fi_->side1;
    TnDragMoved d = {};
    // Only the difference counts: 130 - 100 = 30, and 270 + 30 = 300.
    d.ptFrom = {100, 0};
    d.ptTo = {130, 0};
    EXPECT_EQ(notify(NULL, ID_SIDEBAR1, TN_DRAGMOVED, &d), 1);
    EXPECT_EQ(fi_->side1.nWidth, 300);
    d.ptTo = {-5000, 0};
    notify(NULL, ID_SIDEBAR1, TN_DRAGMOVED, &d);
    EXPECT_EQ(fi_->side1.nWidth, kSideMinWidth) << "never narrower than the minimum";
    // Bar 362 lies above item 1 (303); the item above is item 0 (470), whose window exists.
    child(470);
    fi_->side1 = keep;
    d.ptFrom = {0, 100};
    // Ten pixels down: the item above grows from 125 to 135 and the one below shrinks from 230 to
    // 220. Their sum stays 355.
    d.ptTo = {0, 110};
    notify(NULL, 362, TN_DRAGMOVED, &d);
    EXPECT_EQ(fi_->side1.items[0].nHeight, 135);
    EXPECT_EQ(fi_->side1.items[1].nHeight, 220);
    // 500 pixels would take the lower item from 220 to below zero. Unlike the column width, which
    // stops at its minimum, such a drag is refused as a whole.
    d.ptTo = {0, 100 + 500};
    notify(NULL, 362, TN_DRAGMOVED, &d);
    EXPECT_EQ(fi_->side1.items[1].nHeight, 220) << "a drag that squashes an item changes nothing";
    // Any other sender changes nothing.
    SideColumn before = fi_->side1;
    notify(NULL, 999, TN_DRAGMOVED, &d);
    EXPECT_EQ(memcmp(&before, &fi_->side1, sizeof before), 0);
    fi_->side1 = keep;
}

TEST_F(FrameNotifyTest, ClosedToolWindowsKeepTheirPlacement)
{
    // Docked: state 3, no rectangle, destroyed once its send has returned.
    HWND docked = child(ID_SRCFINDER);
    TnInt r = {};
    // Closing removes the open bit and keeps the placement: 0x13 becomes 3 here, and 0x11 becomes
    // 1 for the floating window below.
    EXPECT_EQ(notify(docked, ID_SRCFINDER, TN_CLOSED, &r), 1);
    EXPECT_TRUE(IsWindow(docked)) << "not destroyed under the sender's feet";
    int state = 0;
    RECT rc = {};
    ASSERT_TRUE(jToolWinDescGet(fi_->hToolWins, ID_SRCFINDER, NULL, &state, &rc, NULL, NULL));
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(IsRectEmpty(&rc));
    // The frame puts the destruction off; it takes place when the queue is worked through, after
    // the sender's own call has returned.
    pump();
    EXPECT_FALSE(IsWindow(docked));
    // Floating: state 1 and its window rectangle.
    HWND fl = floating(ID_PALETTE);
    RECT wr;
    // Read while the window still exists, for comparison with the rectangle the frame stores.
    GetWindowRect(fl, &wr);
    EXPECT_EQ(notify(fl, ID_PALETTE, TN_CLOSED, &r), 1);
    ASSERT_TRUE(jToolWinDescGet(fi_->hToolWins, ID_PALETTE, NULL, &state, &rc, NULL, NULL));
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(EqualRect(&rc, &wr));
    pump();
    EXPECT_FALSE(IsWindow(fl));
    // Both windows are marked open again, because the descriptor table is shared with the other
    // tests.
    jToolWinDescSet(fi_->hToolWins, ID_PALETTE, 0x11, NULL, NULL);
    jToolWinDescSet(fi_->hToolWins, ID_SRCFINDER, 0x13, NULL, NULL);
}

TEST_F(FrameNotifyTest, OpenedBrowserGetsItsSettings)
{
    HWND brw = child(ID_BROWSER);
    strcpy(fi_->pEnv->szSosDir, "C:\\art");
    fi_->pEnv->nBrwTipSize = 1;
    TnInt r = {};
    EXPECT_EQ(notify(brw, ID_BROWSER, TN_OPENED, &r), 1);
    // Exactly four messages, in this order: the printer data, the folder, the tip size and the
    // double-click setting.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].msg, JM_BRW_SETDATA);
    EXPECT_EQ(g_seen[0].lParam, reinterpret_cast<LPARAM>(fi_->pWinPrinter));
    EXPECT_EQ(g_seen[1].msg, JM_BRW_SETFOLDER);
    EXPECT_STREQ(reinterpret_cast<const char*>(g_seen[1].lParam), "C:\\art");
    EXPECT_EQ(g_seen[2].msg, JM_BRW_SETTIPSIZE);
    EXPECT_EQ(g_seen[2].lParam, 1);
    EXPECT_EQ(g_seen[3].msg, JM_BRW_SETDBLCLICK);
    // The browser's own answers come back into the settings.
    g_answer = 0;
    EXPECT_EQ(notify(brw, ID_BROWSER, TN_BRWTIPSIZE, &r), 1);
    EXPECT_EQ(fi_->pEnv->nBrwTipSize, 0);
    // The setting comes from the browser's reply and not from the notification: the record still
    // holds 0 while the stored value becomes 1.
    g_answer = 1;
    EXPECT_EQ(notify(brw, ID_BROWSER, TN_BRWDBLCLICK, &r), 1);
    EXPECT_EQ(fi_->pEnv->nBrwDblClick, 1);
    fi_->pEnv->nBrwDblClick = 0;
}

TEST_F(FrameNotifyTest, BrowserFolderIsBounded)
{
    HWND finder = child(ID_SRCFINDER);
    // Longer than the settings field, so the copy must be cut to the field's size less one, with
    // room for the terminating zero.
    std::string longFolder(2000, 'f');
    TnFolder f = {};
    f.pszFolder = longFolder.c_str();
    EXPECT_EQ(notify(NULL, ID_BROWSER, TN_BRWFOLDER, &f), 1);
    EXPECT_EQ(strlen(fi_->pEnv->szSosDir), sizeof fi_->pEnv->szSosDir - 1);
    ASSERT_FALSE(g_seen.empty());
    // The new folder is also passed on to the docked finder, which is found by its id.
    EXPECT_EQ(g_seen[0].hwnd, finder);
    EXPECT_EQ(g_seen[0].msg, JM_SOS_SETFOLDER);
    f.pszFolder = "";
    strcpy(fi_->pEnv->szSosDir, "kept");
    notify(NULL, ID_BROWSER, TN_BRWFOLDER, &f);
    EXPECT_STREQ(fi_->pEnv->szSosDir, "kept") << "an empty folder is not taken";
}

TEST_F(FrameNotifyTest, DocumentActivationTakesTheActivatedWindow)
{
    HWND client = frameMdiClient();
    ASSERT_NE(client, nullptr);
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = kDocClass;
    mcs.szTitle = "doc";
    mcs.hOwner = GetModuleHandleA(NULL);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = WS_MAXIMIZE;
    HWND doc = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(doc, nullptr);
    made_.push_back(doc);
    // Clears what the creation of the document posted, so that the commands read below come from
    // the notification alone.
    pump();
    DocActivated r = {};
    r.hdr.hwndFrom = doc;
    r.hdr.code = 1;
    r.wpDeactivated = 0;  // the first activation deactivates nothing
    r.lpActivated = reinterpret_cast<LPARAM>(doc);
    // A value that neither outcome produces: the style becomes WS_MAXIMIZE for a maximized
    // document and 0 for a restored one.
    fi_->nMdiStyle = -1;
    SendMessageA(frame_, JM_DOCACTIVATED, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(fi_->nMdiStyle, WS_MAXIMIZE);
    // The four refresh commands are posted in order.
    std::vector<int> cmds;
    MSG m;
    // The commands are taken from the queue without being dispatched, so they are compared but not
    // carried out.
    while (PeekMessageA(&m, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        cmds.push_back(LOWORD(m.wParam));
    EXPECT_EQ(cmds, (std::vector<int>{202, 237, 471, 431}));
    ShowWindow(doc, SW_RESTORE);
    SendMessageA(frame_, JM_DOCACTIVATED, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(fi_->nMdiStyle, 0);
    r.hdr.code = 2;
    fi_->nMdiStyle = 5;
    SendMessageA(frame_, JM_DOCACTIVATED, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(fi_->nMdiStyle, 5) << "other codes go to the default procedure";
    // The active document and its view.
    EXPECT_EQ(jFrameGetActiveChild(frame_), doc);
    EXPECT_EQ(jFrameGetActiveDoc(frame_), doc);
    EXPECT_EQ(jFrameGetActiveView(frame_), nullptr) << "a document without a view";
    HWND view = child(ID_VIEW, doc);
    EXPECT_EQ(jFrameGetActiveView(frame_), view);
    // View mode 1: the single document window, even with MDI children.
    HWND single = child(ID_SINGLEDOC);
    fi_->nViewMode = 1;
    EXPECT_EQ(jFrameGetActiveDoc(frame_), single);
    // View mode 0 again, as the other tests look for MDI documents.
    fi_->nViewMode = 0;
    // Works off what is still in the queue while the document windows exist; TearDown destroys
    // them right afterwards.
    pump();
}

TEST_F(FrameNotifyTest, MessagesThatNeedAnActiveDocument)
{
    BYTE row[66] = {};
    // With no document open, both layer messages are answered with 0.
    EXPECT_EQ(SendMessageA(frame_, JM_LAYERSET, 0, reinterpret_cast<LPARAM>(row)), 0);
    EXPECT_EQ(SendMessageA(frame_, JM_LAYERLOAD, 0, 0), 0);
    // A file of a kind nobody knows: taken (1), nothing opened.
    frameDocOpenFile(frame_, 0, "before");
    CnOpenFile o = {};
    o.hdr.code = CN_OPENFILE;
    strcpy(o.szPath, "C:\\x\\unknown.zzz");
    EXPECT_EQ(SendMessageA(frame_, JM_CTLNOTIFY, 0, reinterpret_cast<LPARAM>(&o)), 1);
    // The request planted above is still the last one, so the unknown file never reached the
    // opening step although the message was taken.
    EXPECT_STREQ(frameLastOpenRequest(), "before");
    // The bar brush is the record's.
    EXPECT_EQ(SendMessageA(frame_, JM_GETBARBRUSH, 0, 0), reinterpret_cast<LRESULT>(fi_->hBarBrush));
}

TEST_F(FrameNotifyTest, MdiClientPassesDropsToItsParent)
{
    HWND parent = CreateWindowExA(0, kRecClass, "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    made_.push_back(parent);
    HWND client = jMdiClientCreate(parent, GetModuleHandleA(NULL), 121);
    ASSERT_NE(client, nullptr);
    // An unusual reply, so that the value coming back through the client can only be the parent's.
    g_answer = 77;
    NMHDR hdr = {client, 5, 2};
    EXPECT_EQ(SendMessageA(client, JM_DOC_NOTIFYDROP, 9, reinterpret_cast<LPARAM>(&hdr)), 77);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, parent);
    EXPECT_EQ(g_seen[0].wParam, 9u);
    // Read just before the client goes, so that the difference of one is the client's own record.
    int live = jMemLiveCount();
    DestroyWindow(client);
    EXPECT_EQ(jMemLiveCount(), live - 1) << "the client's record is freed with it";
}

TEST_F(FrameNotifyTest, Lookups)
{
    HWND host = CreateWindowExA(0, kRecClass, "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    made_.push_back(host);
    // The tree is host with the children 5 and 0, and window 7 inside 5. Finding 7 from the host
    // shows that the search goes below the direct children.
    HWND a = child(5, host);
    HWND noId = child(0, host);
    HWND deep = child(7, a);
    SetWindowTextA(deep, "deep one");
    EXPECT_EQ(jWinFindChild(host, 0), noId) << "id 0 finds the first child without an id";
    EXPECT_EQ(jWinFindChild(host, 7), deep);
    EXPECT_EQ(jWinFindChild(host, 8), nullptr);
    EXPECT_EQ(jWinFindChild(NULL, 5), nullptr);
    EXPECT_EQ(jWinFindChildByText(host, "deep one"), deep);
    EXPECT_EQ(jWinFindChildByText(host, NULL), nullptr);
    // Docked before floating.
    HWND fl = floating(ID_PEN);
    // Only the floating pen window exists here. Once a docked one with the same id is made,
    // jWinFindById prefers that one, while jWinFindToolWin still returns the floating one.
    EXPECT_EQ(jWinFindById(frame_, ID_PEN), fl);
    HWND dock = child(ID_PEN);
    EXPECT_EQ(jWinFindById(frame_, ID_PEN), dock);
    EXPECT_EQ(jWinFindToolWin(frame_, ID_PEN), fl);
}

TEST_F(FrameNotifyTest, EnableOwnedTouchesOnlyFloatingWindowsItDisabled)
{
    HWND a = floating(ID_PEN);
    HWND b = floating(ID_SHAPE);
    HWND docked = child(ID_LAYER);
    EnableWindow(b, FALSE);  // disabled for another reason
    // Calls are counted: two disables need two enables, and the windows come back at the second
    // one. Only windows that this call itself disabled are enabled again, which is why b stays as
    // it is.
    ASSERT_EQ(jWinEnableOwned(frame_, FALSE), 1);
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowEnabled(frame_)) << "the frame itself stays";
    EXPECT_TRUE(IsWindowEnabled(docked)) << "the frame's children are not owned windows";
    EXPECT_TRUE(IsWindowEnabled(frameMdiClient()));
    // A nested road leaves them disabled when it ends.
    jWinEnableOwned(frame_, FALSE);
    jWinEnableOwned(frame_, TRUE);
    EXPECT_FALSE(IsWindowEnabled(a));
    jWinEnableOwned(frame_, TRUE);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(b)) << "not brought back: it was not disabled here";
    EXPECT_EQ(jWinEnableOwned(frame_, TRUE), 1) << "an extra enable does nothing";
}

TEST_F(FrameNotifyTest, WizardBarCustomDraw)
{
    HWND bar = child(ID_TBWIZ);
    HDC dc = GetDC(bar);
    NMTBCUSTOMDRAW cd = {};
    cd.nmcd.hdr.hwndFrom = bar;
    cd.nmcd.hdr.idFrom = ID_TBWIZ;
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.hdc = dc;
    // Pre-paint fills the bar with the frame's bar brush, or a face-colour brush made and freed.
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    // This answer makes the tool bar ask again for each button; without it the item stage below
    // would not come in real use.
    EXPECT_EQ(SendMessageA(frame_, WM_NOTIFY, ID_TBWIZ, reinterpret_cast<LPARAM>(&cd)), CDRF_NOTIFYITEMDRAW);
    fi_->hBarBrush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(frame_, JM_GETBARBRUSH, 0, 0), reinterpret_cast<LRESULT>(fi_->hBarBrush));
    EXPECT_EQ(SendMessageA(frame_, WM_NOTIFY, ID_TBWIZ, reinterpret_cast<LPARAM>(&cd)), CDRF_NOTIFYITEMDRAW);
    // A hot item is blue and underlined; the font goes into the item's DC, not to the bar.
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.uItemState = CDIS_HOT;
    LRESULT r = SendMessageA(frame_, WM_NOTIFY, ID_TBWIZ, reinterpret_cast<LPARAM>(&cd));
    // Masked, because the answer may carry other flags besides this one.
    EXPECT_EQ(r & TBCDRF_NOEDGES, TBCDRF_NOEDGES);
    EXPECT_EQ(cd.clrText, RGB(0, 0, 255));
    // The record's second font is for hot items, its first one for the rest.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fi_->hFont[1]);
    cd.nmcd.uItemState = 0;
    SendMessageA(frame_, WM_NOTIFY, ID_TBWIZ, reinterpret_cast<LPARAM>(&cd));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fi_->hFont[0]);
    // Other stages and the main tool bar: the default procedure answers.
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    // -1 means that the helper has no answer for this stage, and the frame passes the notification
    // on to the default procedure.
    EXPECT_EQ(frameTbWizCustomDraw(&cd.nmcd, fi_->hFont), -1);
    EXPECT_EQ(frameTbMainCustomDraw(&cd.nmcd, fi_->hFont), -1);
    // The record's font is taken out of the DC before the release, because a font must not be
    // deleted while it is selected.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(bar, dc);
}

TEST_F(FrameNotifyTest, SystemColourChangeReachesTheModeTabs)
{
    HWND tabs = child(ID_MODETAB);
    SendMessageA(frame_, WM_SYSCOLORCHANGE, 0, 0);
    pump();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, tabs);
    EXPECT_EQ(g_seen[0].msg, JM_TAB_SYSCOLOR);
}

TEST_F(FrameNotifyTest, LayerRowsStayInsideTheViewsTable)
{
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = kDocClass;
    mcs.szTitle = "layers";
    mcs.hOwner = GetModuleHandleA(NULL);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    HWND doc = reinterpret_cast<HWND>(SendMessageA(frameMdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(doc, nullptr);
    made_.push_back(doc);
    HWND view = child(ID_VIEW, doc);
    ASSERT_EQ(jFrameGetActiveView(frame_), view);
    // The recorder hands out this address as the view's layer table. With a count of two, rows 0
    // and 1 are valid; 2 and -1 must stop after the query.
    static int head[2] = {0, 2};  // current layer 0, two layers
    g_answer = reinterpret_cast<LRESULT>(head);
    BYTE row[66] = {};
    struct Case {
        int index;
        WORD flags;
        std::vector<UINT> sent;
    } cases[] = {
        // Each change of a layer is one undo step.
        {1, 0x0001, {JM_VIEW_GETLAYERS, JM_VIEW_BEGINUNDO, JM_VIEW_SETLAYERINFO}},
        {1, 0x8001, {JM_VIEW_GETLAYERS, JM_VIEW_BEGINUNDO, JM_VIEW_SETLAYERINFO, JM_VIEW_SETWRITELAYER}},
        {2, 0x0001, {JM_VIEW_GETLAYERS}},  // a stale row past the view's two layers
        {-1, 0x0001, {JM_VIEW_GETLAYERS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g_seen.clear();
        // The flags are the first two bytes of the row. Bit 0x8000 marks the write layer: 0x8001
        // adds the fourth message, 0x0001 does not.
        memcpy(row, &c.flags, sizeof c.flags);
        EXPECT_EQ(SendMessageA(frame_, JM_LAYERSET, c.index, reinterpret_cast<LPARAM>(row)), 0);
        std::vector<UINT> sent;
        for (const Seen& s : g_seen)
            sent.push_back(s.msg);
        EXPECT_EQ(sent, c.sent);
    }
    g_answer = 0;
}

TEST_F(FrameNotifyTest, SendToViewsAndFactories)
{
    HWND host = CreateWindowExA(0, kRecClass, "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    made_.push_back(host);
    HWND d1 = child(1, host), d2 = child(2, host);
    HWND v1 = child(ID_VIEW, d1), v2 = child(ID_VIEW, d2);
    // Drops what may have been logged while the windows were made.
    g_seen.clear();
    // The message goes to the ID_VIEW child of each document, in the order of the documents; the
    // documents themselves, also recording windows, get nothing.
    EXPECT_EQ(jWinSendToViews(host, 0x8123, 4, 5), 1);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hwnd, v1);
    EXPECT_EQ(g_seen[1].hwnd, v2);
    EXPECT_EQ(g_seen[1].wParam, 4u);
    HINSTANCE inst = GetModuleHandleA(NULL);
    struct Made {
        HWND w;
        const char* cls;
        int id;
    } made[] = {
        {jWinCreateToolbar(inst, host, 41), "ToolbarWindow32", 41},
        {jWinCreateScrollBar(inst, host, 42, SBS_VERT), "ScrollBar", 42},
        {jWinCreateStatic(inst, host, 43), "Static", 43},
        {jWinCreateTab(inst, host, 44), "SysTabControl32", 44},
        {winCreateButton(inst, host, 45), "Button", 45},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.cls);
        ASSERT_NE(m.w, nullptr);
        char cls[64];
        GetClassNameA(m.w, cls, sizeof cls);
        EXPECT_STREQ(cls, m.cls);
        EXPECT_EQ(GetDlgCtrlID(m.w), m.id);
        RECT rc;
        // The other controls are created without a size, so their rectangles are empty until a
        // layout gives them one.
        GetWindowRect(m.w, &rc);
        if (m.id != 41) {  // a tool bar sizes itself to its parent
            EXPECT_TRUE(IsRectEmpty(&rc));
        }
    }
    EXPECT_EQ(jWinCreateStatic(inst, NULL, 1), nullptr);
    // Removes all direct children at once; TearDown then skips their dead handles.
    EXPECT_EQ(jWinDestroyChildren(host), 1);
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
}

TEST_F(FrameNotifyTest, LayerListEditsGoBackAsOneTable)
{
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = kDocClass;
    mcs.szTitle = "layers";
    mcs.hOwner = GetModuleHandleA(NULL);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    HWND doc = reinterpret_cast<HWND>(SendMessageA(frameMdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(doc, nullptr);
    made_.push_back(doc);
    HWND view = child(ID_VIEW, doc);
    // The second row carries 0x8000, so row 1 is expected as the write layer at the end.
    LayerRow rows[2] = {{0x0001, "one"}, {0x8001, "two"}};
    LayerTable cur = {1, 2, rows};
    g_answer = reinterpret_cast<LRESULT>(&cur);
    int live = jMemLiveCount();
    EXPECT_EQ(SendMessageA(frame_, JM_LAYERLOAD, 0, 0), 0);
    // One undo step, the whole table, then the marked row as the write layer.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].msg, JM_VIEW_GETLAYERS);
    EXPECT_EQ(g_seen[1].msg, JM_VIEW_BEGINUNDO);
    EXPECT_EQ(g_seen[2].hwnd, view);
    EXPECT_EQ(g_seen[2].msg, JM_VIEW_SETLAYERINFO);
    // -1 in place of a row number goes with the whole table.
    EXPECT_EQ(g_seen[2].wParam, static_cast<WPARAM>(-1));
    // Only the address is compared. The table behind it is closed by now, as the block count below
    // shows, so it must not be read.
    EXPECT_NE(g_seen[2].lParam, reinterpret_cast<LPARAM>(&cur)) << "a table of its own";
    EXPECT_EQ(g_seen[3].msg, JM_VIEW_SETWRITELAYER);
    EXPECT_EQ(g_seen[3].wParam, 1u);
    EXPECT_EQ(jMemLiveCount(), live) << "the local table is closed again";
    // A view without layers gets nothing.
    cur.nCount = 0;
    g_seen.clear();
    EXPECT_EQ(SendMessageA(frame_, JM_LAYERLOAD, 0, 0), 0);
    // The query for the layers and nothing after it: no empty undo step is left in the document.
    EXPECT_EQ(g_seen.size(), 1u);
    // cur is a local variable, so its address must not be handed out to messages that arrive
    // during TearDown.
    g_answer = 0;
}

namespace {

// -1 means that no menu was seen, which differs from an empty menu.
int g_menuItems = -1;
UINT g_menuFirstId, g_menuLastId;

// Runs inside the pop-up menu's own loop: reads the menu, then ends it.
void CALLBACK readMenuAndEnd(HWND, UINT, UINT_PTR id, DWORD)
{
    // #32768 is the window class Windows uses for menus; MN_GETHMENU asks such a window for its
    // menu handle.
    HWND popup = FindWindowA("#32768", NULL);
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)) : NULL;
    if (menu) {
        g_menuItems = GetMenuItemCount(menu);
        g_menuFirstId = GetMenuItemID(menu, 0);
        g_menuLastId = GetMenuItemID(menu, g_menuItems - 1);
    }
    // The timer would otherwise fire again. EndMenu then closes the menu, and the notification
    // that opened it can return.
    KillTimer(NULL, id);
    EndMenu();
}

}  // namespace

TEST_F(FrameNotifyTest, PaletteMenuListsTheFilesItsCommandsReach)
{
    // The Palette folder beside the program, with 25 palette files.
    char folder[MAX_PATH + 16];
    ASSERT_EQ(jFramePaletteFolder(folder, sizeof folder), 1);
    // Remembered so that the folder is removed at the end only if it was made here.
    const bool made = CreateDirectoryA(folder, NULL) != 0;
    std::vector<std::string> files;
    for (int i = 0; i < 25; ++i) {
        char path[MAX_PATH + 32];
        snprintf(path, sizeof path, "%s\\p%02d.pal", folder, i);
        ASSERT_TRUE(kvWriteFile(std::wstring(path, path + strlen(path)), "kind,alpha,r/c,g/m,b/y,k,name,spot,gray\r\n0,255,1,2,3,0,x,0,0\r\n"));
        files.push_back(path);
    }
    // A pop-up menu works properly only when its owner is the foreground window.
    SetForegroundWindow(frame_);
    g_menuItems = -1;
    // The timer must run before the notification, because that call does not return while the menu
    // is open. With no window given, the system chooses the id.
    UINT_PTR timer = SetTimer(NULL, 0, 300, readMenuAndEnd);
    TnInt r = {};
    EXPECT_EQ(notify(NULL, ID_PALETTE, TN_PALETTEMENU, &r), 1);
    KillTimer(NULL, timer);
    // 25 files with two entries each make 50. The list holds all the files, while the menu stops
    // at the 20 that have a command.
    EXPECT_EQ(jmtTLN_GetNum(fi_->hPaletteFiles), 50) << "name and path of each file";
    EXPECT_EQ(g_menuItems, kPaletteFilesMax) << "only 4600-4619 reach the palette choice";
    EXPECT_EQ(g_menuFirstId, static_cast<UINT>(IDM_PALETTEFILE_FIRST));
    EXPECT_EQ(g_menuLastId, static_cast<UINT>(IDM_PALETTEFILE_LAST));
    for (const std::string& f : files)
        DeleteFileA(f.c_str());

    // With no palette file the user is told where they belong.
    std::wstring said;
    // The notification stays inside its message box until somebody answers. The second function
    // waits for the box, keeps its text and presses OK.
    kvRunModal([&] { return static_cast<int>(notify(NULL, ID_PALETTE, TN_PALETTEMENU, &r)); },
               [&] {
                   if (HWND box = kvWaitDialog(0xFFFF, 3000))
                       said = kvAnswerBox(box, IDOK).text;
               });
    EXPECT_NE(said.find(L"Palette"), std::wstring::npos) << "names the folder";
    EXPECT_NE(said.find(L"*.pal"), std::wstring::npos);
    if (made)
        RemoveDirectoryA(folder);
    // The list belongs to the shared record, so entries of the deleted files are cleared out.
    jmtTLN_DeleteAll(fi_->hPaletteFiles);
}

// The installation's Palette folder holds palettes the choice can read: each file gives colours,
// and the ribbons' tints are spot colours with their grey levels.
TEST(InstalledPalettes, EveryFileReadsAsAPalette)
{
    const std::string folder = kvNarrow(kvDistPath(L"Palette"));
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*.pal").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "the installation has a Palette folder with palette files";
    int files = 0;
    do {
        SCOPED_TRACE(fd.cFileName);
        HDPALETTE pal = jPalFileLoad((folder + "\\" + fd.cFileName).c_str());
        ASSERT_NE(pal, nullptr);
        EXPECT_GE(jPaletteGetNum(pal), 8);
        if (strcmp(fd.cFileName, "Ribbons.pal") == 0) {
            // In this file item 3 is the 25 % tint: marked as a spot colour, with a grey level
            // that makes the shown colour differ from the full one.
            const Cref2* quarter = jPaletteGetItem(pal, 3);
            ASSERT_NE(quarter, nullptr);
            EXPECT_EQ(jCref2GetSpFlg(quarter), 1);
            EXPECT_NE(jCref2GetGrayedCol(quarter, 0), jCref2GetRGB(quarter)) << "a 25 % tint";
        }
        jPaletteClose(pal);
        ++files;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    EXPECT_GE(files, 3);
}

// The index print of the browser's selection: the frame reads the selection through the browser
// and runs the index print; with no machine folder to open it says so and opens no dialog on the
// half-filled settings.
namespace {

int g_selAsked = 0;

// Plays both the tool window and the browser inside it: it names itself as the browser, so the
// selection queries come back here. It reports one selected file, at index 0, and copies the path
// into the caller's buffer.
LRESULT CALLBACK selBrowserProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case JM_BRW_GETBROWSER:
        return reinterpret_cast<LRESULT>(hwnd);
    case JM_DBW_GETSELNUM:
        ++g_selAsked;
        return 1;
    case JM_DBW_GETSELPATH:
        if (wParam != 0 || !lParam)
            return 0;
        strcpy(reinterpret_cast<char*>(lParam), "C:\\pictures\\one.dgx");
        return 1;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

TEST_F(FrameNotifyTest, IndexPrintWithoutAMachineFolderSaysSoAndOpensNoDialog)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = selBrowserProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_TEST_SELBROWSER";
    RegisterClassA(&wc);
    // child() would put a recording window here, which cannot answer the selection queries, so the
    // frame's own browser is replaced by hand.
    if (HWND own = GetDlgItem(frame_, ID_BROWSER))
        DestroyWindow(own);
    HWND brw = CreateWindowExA(0, "KV_TEST_SELBROWSER", "", WS_CHILD, 0, 0, 10, 10, frame_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_BROWSER)), GetModuleHandleA(NULL), NULL);
    ASSERT_NE(brw, nullptr);
    made_.push_back(brw);
    // The whole field is saved, because the machine folder in the shared record is overwritten for
    // this test.
    char kept[sizeof fi_->szMcnFolder];
    memcpy(kept, fi_->szMcnFolder, sizeof kept);
    strcpy(fi_->szMcnFolder, "C:\\no such machine folder");
    g_selAsked = 0;
    std::wstring text;
    // Starts as true, so the last check fails if the box never appears and the search for the
    // dialog is not reached.
    bool dialogSeen = true;
    kvRunModal(
        [&] {
            TnInt r = {};
            return static_cast<int>(notify(brw, ID_BROWSER, TN_BRWINDEXPRINT, &r));
        },
        [&] {
            HWND box = kvWaitDialog(0xFFFF);
            ASSERT_NE(box, nullptr);
            // Looked up while the message box is still open, before OK lets the frame go on.
            dialogSeen = kvFindDialog(IDC_PIX_TAB) != NULL;
            text = kvAnswerBox(box, IDOK).text;
        });
    memcpy(fi_->szMcnFolder, kept, sizeof kept);
    EXPECT_EQ(g_selAsked, 1);
    wchar_t expected[128] = L"";
    // The expected text goes through the same translation as the program's own, then from the ANSI
    // code page to wide characters. The comparison thus holds in either language.
    MultiByteToWideChar(CP_ACP, 0, jTransText("ﾌﾟﾘﾝﾀﾌｫﾙﾀﾞが開けません。", NULL), -1, expected, 128);
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(dialogSeen);
}
