// The frame's small children and the placement helpers: bars docked at the top or bottom of an
// area, framed controls placed by their insets, splitters, the task log's numbered and bounded
// lines (also through JM_TASKLOG), and the web panel of the browse view with its start page.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "bars.h"
#include "frame.h"
#include "frameinfo.h"
#include "framesteps.h"
#include "jdrawfile.h"
#include "jknobset.h"
#include "jpagelens.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "kvids.h"
#include "kvtest.h"
#include "panels.h"
#include "serdlg.h"
#include "sertext.h"
#include "srcbuttons.h"
#include "jviewmsg.h"
#include "toolhost.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Runs whatever is already queued and returns without waiting, because PeekMessageA does not
// block. The inner loop ends once the queue is empty, and the further rounds pick up messages that
// arrive just after that. Work that becomes due later, such as a timer still running, is not
// waited for.
void pump()
{
    MSG m;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            // A quit message is taken out and dropped, so that closing a window in one test cannot
            // end the message handling of the tests after it.
            if (m.message == WM_QUIT)
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

// 932 is the Japanese (Shift-JIS) ANSI code page. The fixture picks the interface language by it,
// so tests that compare labels must choose their expected text the same way.
bool japanese()
{
    return GetACP() == 932;
}

// Gives a window's rectangle in its parent's client coordinates, the ones the placement helpers
// work in. MapWindowPoints gets the RECT as two POINTs, and NULL as the source stands for screen
// coordinates.
RECT inParent(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(NULL, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string editText(HWND log)
{
    HWND edit = GetDlgItem(log, IDC_TASKLOG_EDIT);
    int n = GetWindowTextLengthA(edit);
    // One character more than the text, since GetWindowTextA also writes a terminating zero. The
    // resize below takes it off again, so that comparisons see only the text.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(edit, &s[0], n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// ---- placement helpers, on a plain parent ----------------------------------------------------------

class Placement : public ::testing::Test {
protected:
    // Each test gets a fresh parent. Destroying it in TearDown also destroys its children, so
    // tests need not remove the bars and frames they create.
    void SetUp() override
    {
        host_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL, NULL,
                                NULL, NULL);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override { DestroyWindow(host_); }
    HWND plain() { return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, host_, NULL, NULL, NULL); }
    // Created with zero size, so the height found after docking does not come from here. The tests
    // therefore measure it rather than expect a fixed number.
    HWND toolbar(HWND parent, DWORD extra)
    {
        return jCreateWindowExToolbar(0, "", WS_CHILD | WS_VISIBLE | 0x904 | extra, 0, 0, 0, 0, parent, 119,
                                      GetModuleHandleA(NULL), NULL);
    }
    HWND host_ = NULL;
};

// The area is both input and output: the bar is placed in it and the area then shrinks by the
// bar's height, so that the next call can place its window in what is left.
TEST_F(Placement, BarsDockAtTheTopOrTheBottomOfTheArea)
{
    HWND bar = plain();
    RECT area = {10, 10, 210, 110};
    ASSERT_EQ(jToolWinDock(bar, &area, 0), 1);
    RECT r = inParent(bar);
    RECT want = {10, 10, 210, 30};
    EXPECT_TRUE(EqualRect(&r, &want)) << "a plain window takes exactly 20 pixels from the top";
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.bottom, 110);

    // The alignment styles share bits: CCS_TOP is 1, CCS_NOMOVEY is 2 and CCS_BOTTOM is 3. A check
    // for any bit of CCS_BOTTOM would take all three for bottom bars, which is why CCS_NOMOVEY has
    // a row of its own with the bar expected at the top.
    struct Case {
        DWORD style;
        bool bottom;
    } const kCases[] = {{CCS_TOP, false}, {CCS_BOTTOM, true}, {CCS_NOMOVEY, false}};
    for (const Case& c : kCases) {
        HWND tb = toolbar(host_, c.style);
        ASSERT_NE(tb, nullptr);
        RECT a = {0, 40, 300, 240};
        ASSERT_EQ(jToolWinDock(tb, &a, 0), 1);
        RECT b = inParent(tb);
        int h = b.bottom - b.top;
        EXPECT_GT(h, 0);
        EXPECT_EQ(b.right - b.left, 300);
        if (c.bottom) {
            EXPECT_EQ(b.bottom, 240) << "a bottom bar sits on the area's bottom";
            EXPECT_EQ(a.bottom, 240 - h);
            EXPECT_EQ(a.top, 40);
        } else {
            EXPECT_EQ(b.top, 40);
            EXPECT_EQ(a.top, 40 + h);
            EXPECT_EQ(a.bottom, 240);
        }
        DestroyWindow(tb);
    }
    RECT a = {0, 0, 10, 10};
    EXPECT_EQ(jToolWinDock(NULL, &a, 0), 0);
    EXPECT_EQ(jToolWinDock(bar, NULL, 0), 0);
    // The plain window takes 20 pixels but the area has only 8. Plain addition would put the top
    // at 20, below the bottom at 8, so the top must be held at the bottom edge.
    RECT flat = {0, 0, 100, 8};
    ASSERT_EQ(jToolWinDock(bar, &flat, 0), 1);
    EXPECT_EQ(flat.top, flat.bottom) << "a bar taller than the area leaves it empty, not inverted";
}

TEST_F(Placement, SplittersTakeFourPixelsAlongTheirDirection)
{
    HWND horizontal = jDragBarCreate(host_, GetModuleHandleA(NULL), 361);
    ASSERT_NE(horizontal, nullptr);
    // The direction has to be set before placing, because jSplitterPlace asks the window for it to
    // choose the edge. With 1 the splitter lies along the top: 30 + 4 gives the new area top of
    // 34.
    SendMessageA(horizontal, JKS_SETDIRECTION, 0, 1);
    RECT area = {20, 30, 220, 330};
    ASSERT_EQ(jSplitterPlace(horizontal, &area), 1);
    RECT r = inParent(horizontal);
    RECT want = {20, 30, 220, 34};
    EXPECT_TRUE(EqualRect(&r, &want));
    EXPECT_EQ(area.top, 34);

    // A window that does not answer the direction query counts as vertical.
    HWND other = plain();
    RECT b = {20, 30, 220, 330};
    ASSERT_EQ(jSplitterPlace(other, &b), 1);
    r = inParent(other);
    RECT want2 = {20, 30, 24, 330};
    EXPECT_TRUE(EqualRect(&r, &want2));
    EXPECT_EQ(b.left, 24);
    EXPECT_EQ(jSplitterPlace(other, NULL), 0);
}

TEST_F(Placement, AFramedControlFillsTheAreaWhichShrinksByItsInsets)
{
    HWND frame = jFrameCreate(host_, GetModuleHandleA(NULL), 354);
    ASSERT_NE(frame, nullptr);
    // An unusual position serves as a marker. If the left edge is still 1 after the refused call,
    // the window was not moved.
    MoveWindow(frame, 1, 2, 3, 4, FALSE);
    RECT area = {10, 20, 210, 220};
    EXPECT_EQ(jToolWinPlace(frame, &area, 0), 0) << "no insets given: nothing placed";
    RECT same = {10, 20, 210, 220};
    EXPECT_TRUE(EqualRect(&area, &same));
    RECT r = inParent(frame);
    EXPECT_EQ(r.left, 1);

    // Here the RECT holds four edge widths, not a rectangle: left 10, top 5, right 10, bottom 15.
    // The frame itself takes the whole area, and what is left is 10+10, 20+5, 210-10 and 220-15,
    // which is {20, 25, 200, 205}.
    RECT in = {10, 5, 10, 15};
    SendMessageA(frame, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&in));
    ASSERT_EQ(jToolWinPlace(frame, &area, 0), 1);
    r = inParent(frame);
    EXPECT_TRUE(EqualRect(&r, &same));
    RECT inner = {20, 25, 200, 205};
    EXPECT_TRUE(EqualRect(&area, &inner));
    EXPECT_EQ(jToolWinPlace(NULL, &area, 0), 0);
}

// Two coordinate systems meet here. Windows are placed in client coordinates, which include the
// caption strip, while the area counts from below the strip. The last argument of 1 makes the
// placement helpers add the strip's height to the window's position but leave it out of the area
// they hand back.
TEST_F(Placement, InsideADockedToolWindowTheAreaCountsBelowItsCaptionStrip)
{
    jCTL_SetWnd(host_);
    HWND tw = jTW_CreateWindowEx(0, "jTW_BlankWindow", "", WS_CHILD | WS_VISIBLE | 0x85, 0, 0, 300, 300, host_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(470)), GetModuleHandleA(NULL), NULL);
    ASSERT_NE(tw, nullptr);
    RECT client, content;
    GetClientRect(tw, &client);
    ASSERT_EQ(jTW_GetClientRect(tw, &content), 1);
    // The content rectangle is the client rectangle shortened by the strip, so the difference of
    // the bottoms is the strip's height.
    int strip = client.bottom - content.bottom;
    ASSERT_GT(strip, 0) << "a docked tool window has a caption strip";

    HWND tb = toolbar(tw, 0);
    RECT area = content;
    ASSERT_EQ(jToolWinDock(tb, &area, 1), 1);
    RECT b = inParent(tb);
    EXPECT_EQ(b.top, strip) << "the bar is below the caption strip, not over it";
    // The area's top is the bar's height alone. If the strip were counted in it as well, the next
    // window placed would be moved down by the strip twice.
    EXPECT_EQ(area.top, b.bottom - b.top);

    HWND frame = jFrameCreate(tw, GetModuleHandleA(NULL), 354);
    RECT in = {10, 10, 10, 10};
    SendMessageA(frame, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&in));
    // A copy is placed into, because the original area's top is still needed for the two
    // comparisons below.
    RECT rest = area;
    ASSERT_EQ(jToolWinPlace(frame, &rest, 1), 1);
    RECT f = inParent(frame);
    EXPECT_EQ(f.top, area.top + strip);
    EXPECT_EQ(rest.top, area.top + 10);
    DestroyWindow(tw);
}

// ---- the frame's task log and web panel ---------------------------------------------------------------

class FramePanels : public ::testing::Test {
protected:
    // Builds one frame for a whole suite. StripWindow inherits this function, so it runs again for
    // that suite and stores its own frame in the same static member. The instance, edition and
    // language are set before the frame is created, so the frame comes up with them in place.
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
                                 1000, 760, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
        SendMessageA(frame_, WM_COMMAND, 40303, 0);
        // Command 449 leaves the browse view, which 468 opens. The web panel test counts on
        // starting outside it.
        SendMessageA(frame_, WM_COMMAND, 449, 0);
        pump();
    }
    // The documents are destroyed while the frame around them still exists, and only then the
    // frame itself.
    static void TearDownTestSuite()
    {
        HWND client = jFrameGetMdiClient(frame_);
        if (client)
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        pump();
    }
    // A fatal failure in SetUp makes googletest skip the test body, so tests can use frame_ and
    // fi_ without checking them again.
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        fi_ = jFrameGetInfo(frame_);
        ASSERT_NE(fi_, nullptr);
    }
    // Returns the log already open, or opens one. A test that stopped early may have left its log
    // behind with lines in it, so callers send the clear command before they count lines.
    HWND openLog()
    {
        HWND log = jWinFindChild(frame_, ID_TASKLOG);
        if (!log)
            log = toolWinOpen(frame_, GetModuleHandleA(NULL), ID_TASKLOG, 6, fi_->nUiMode, fi_->nViewMode);
        return log;
    }
    static HWND frame_;
    // Points at the frame's own live data, not a copy. What a test writes here changes how the
    // frame behaves, and has to be put back for the tests that follow in the same suite.
    FrameInfo* fi_ = NULL;
};
HWND FramePanels::frame_;

TEST_F(FramePanels, TaskLogLinesAreNumberedFromOneAndClearStartsAgain)
{
    HWND log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(GetDlgCtrlID(log), ID_TASKLOG);
    SendMessageA(log, WM_COMMAND, IDC_TASKLOG_CLEAR, 0);
    EXPECT_EQ(jTaskLogAddLine(log, "first"), 1);
    EXPECT_EQ(editText(log), "[00000001] first\r\n");
    // The frame's road: JM_TASKLOG from anywhere in the program.
    jAppTaskLog("second line");
    // An empty text is a valid line and uses up a number, whereas a null text or a null window is
    // refused with 0.
    EXPECT_EQ(jTaskLogAddLine(log, ""), 1);
    EXPECT_EQ(editText(log), "[00000001] first\r\n[00000002] second line\r\n[00000003] \r\n");
    EXPECT_EQ(jTaskLogAddLine(log, NULL), 0);
    EXPECT_EQ(jTaskLogAddLine(NULL, "x"), 0);

    // The user's "clear" button.
    HWND clear = GetDlgItem(log, IDC_TASKLOG_CLEAR);
    ASSERT_NE(clear, nullptr);
    // BM_CLICK makes the button notify its parent as a mouse click would, so this covers the
    // button's wiring, which the command sent directly to the log above does not.
    SendMessageA(clear, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(editText(log), "");
    jTaskLogAddLine(log, "again");
    EXPECT_EQ(editText(log), "[00000001] again\r\n");

    // The layout gives it the bottom 180 pixels above the status bar, the full width.
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
    RECT r = inParent(log), c;
    GetClientRect(frame_, &c);
    EXPECT_EQ(r.bottom - r.top, 180);
    EXPECT_EQ(r.right - r.left, c.right);
    HWND edit = GetDlgItem(log, IDC_TASKLOG_EDIT);
    RECT e;
    GetWindowRect(edit, &e);
    MapWindowPoints(NULL, log, reinterpret_cast<POINT*>(&e), 2);
    EXPECT_GT(e.right, (r.right - r.left) - 20) << "the edit follows the log's width";
    DestroyWindow(log);
    // Lays the frame out again without the log, so that the next test does not find a gap where it
    // stood.
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
}

// Each line has 11 characters of number, 400 of text, one to three digits and a line break, so 200
// lines make 83,092 characters. The check that the oldest line is gone needs kTaskLogMaxChars to
// be below that; if the bound is raised beyond it, more lines must be written here.
TEST_F(FramePanels, TaskLogKeepsTheNewestLinesWithinItsBound)
{
    HWND log = openLog();
    ASSERT_NE(log, nullptr);
    SendMessageA(log, WM_COMMAND, IDC_TASKLOG_CLEAR, 0);
    std::string text(400, 'x');
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(jTaskLogAddLine(log, (text + std::to_string(i)).c_str()), 1);
    std::string all = editText(log);
    EXPECT_LE(all.size(), static_cast<size_t>(kTaskLogMaxChars));
    std::string last = "[00000200] " + text + "200\r\n";
    ASSERT_GE(all.size(), last.size());
    EXPECT_EQ(all.substr(all.size() - last.size()), last) << "the newest line is there";
    // Every line starts with a bracket. Trimming in the middle of a line would leave an 'x' or a
    // digit in front instead.
    EXPECT_EQ(all.compare(0, 1, "["), 0) << "only whole lines went";
    EXPECT_NE(all.compare(0, 11, "[00000001] "), 0) << "the oldest went first";

    // One line longer than the bound is kept, cut, still ended by a line break.
    std::string huge(kTaskLogMaxChars * 2, 'y');
    ASSERT_EQ(jTaskLogAddLine(log, huge.c_str()), 1);
    all = editText(log);
    EXPECT_LE(all.size(), static_cast<size_t>(kTaskLogMaxChars));
    // Numbers count on from 200 although old lines were dropped: they count the lines added since
    // the last clear, not the lines held. The prefix is 11 characters long, so the text starts at
    // at + 11.
    size_t at = all.find("[00000201] ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(all.compare(at + 11, 100, std::string(100, 'y')), 0);
    EXPECT_EQ(all.substr(all.size() - 4), "yy\r\n");
    ASSERT_EQ(jTaskLogAddLine(log, "after"), 1);
    all = editText(log);
    // 11 characters of number, 5 of text and 2 of line break make the 18 compared. A line that
    // filled the log must not keep the next one out.
    EXPECT_EQ(all.substr(all.size() - 18), "[00000202] after\r\n");
    DestroyWindow(log);
    SendMessageA(frame_, WM_SIZE, 0, 0);
    pump();
}

TEST(TaskLogFormat, CutsAtACharacterAndKeepsTheLineEnd)
{
    char out[20];
    // The result is the length without the terminating zero: 11 + 3 + 2 = 16.
    EXPECT_EQ(jTaskLogFormatLine(out, sizeof out, 7, "abc"), 16u);
    EXPECT_STREQ(out, "[00000007] abc\r\n");
    // 11 bytes of number, 6 of text room, CR LF, end: a double-byte character is not split.
    EXPECT_EQ(jTaskLogFormatLine(out, sizeof out, 1, "abcde\x95\x5c" "f"), 18u);
    EXPECT_STREQ(out, "[00000001] abcde\r\n");
    // Number, line break and terminating zero need 14 bytes even without text, so 13 is refused. A
    // nine-digit number makes the prefix 12 long and the minimum 15, so 14 is refused as well.
    EXPECT_EQ(jTaskLogFormatLine(out, 13, 1, "a"), 0u);
    EXPECT_EQ(jTaskLogFormatLine(out, 14, 123456789, "a"), 0u) << "no room for a longer number";
}

TEST_F(FramePanels, TheBrowseViewShowsTheStartPageFromTheProgramFolder)
{
    HWND web = jWinFindChild(frame_, ID_STARTPAGE);
    ASSERT_NE(web, nullptr);
    HWND view = jWebPanelGetView(web);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(IsWindowVisible(web)) << "hidden outside the browse view";

    // The program folder holds ini\start.htm; the current folder is somewhere else.
    std::wstring dir = kvTempDir();
    CreateDirectoryW((dir + L"\\ini").c_str(), NULL);
    ASSERT_TRUE(kvWriteFile(dir + L"\\ini\\start.htm", "<html><body><h1>Start</h1><p>page text</p></body></html>"));
    // The program folder belongs to the shared frame, so it is saved here and put back straight
    // after the command, before any assertion could leave the test early.
    char saved[sizeof fi_->szDir];
    memcpy(saved, fi_->szDir, sizeof saved);
    std::string folder = kvNarrow(dir);
    lstrcpynA(fi_->szDir, folder.c_str(), sizeof fi_->szDir);
    SetCurrentDirectoryW(kvTempDir().c_str());
    // Set to -1 beforehand, so that the 2 checked below must have been stored by this command and
    // not by an earlier one.
    fi_->nStartPageMode = -1;
    SendMessageA(frame_, WM_COMMAND, 468, 0);
    pump();
    memcpy(fi_->szDir, saved, sizeof saved);

    EXPECT_TRUE(IsWindowVisible(web));
    PageLensInfo info = {};
    ASSERT_EQ(SendMessageA(view, JPL_GETINFO, reinterpret_cast<WPARAM>(&info), 0), 1);
    EXPECT_EQ(std::string(info.szAddress), folder + "\\ini\\start.htm") << "the full path, never a relative one";
    EXPECT_EQ(info.nShown, 1);
    EXPECT_EQ(fi_->nStartPageMode, 2);
    wchar_t buf[1024] = L"";
    // The page's text is read from the view's first child window. The heading and the paragraph
    // arrive without their tags, on separate lines.
    GetWindowTextW(GetWindow(view, GW_CHILD), buf, 1024);
    EXPECT_NE(std::wstring(buf).find(L"Start\r\npage text"), std::wstring::npos);

    // The view lies 7 pixels inside the panel; the panel forwards the view's messages.
    RECT p, v;
    GetWindowRect(web, &p);
    GetWindowRect(view, &v);
    EXPECT_EQ(v.left - p.left, kWebPanelBorder);
    EXPECT_EQ(p.bottom - v.bottom, kWebPanelBorder);
    // The answer 0 does not mean that the address was refused: the view reports this address
    // further down. It also serves as a marker there, since a reload of the start page would have
    // replaced it.
    EXPECT_EQ(SendMessageA(web, JM_STARTPAGE_OPEN, reinterpret_cast<WPARAM>("https://www.example.com/"), 0), 0);
    EXPECT_EQ(SendMessageA(web, 0x9103, 0, 0), 0);

    // Once: going back and to the browse view again does not reload it.
    SendMessageA(frame_, WM_COMMAND, 449, 0);
    SendMessageA(frame_, WM_COMMAND, 468, 0);
    pump();
    ASSERT_EQ(SendMessageA(view, JPL_GETINFO, reinterpret_cast<WPARAM>(&info), 0), 1);
    EXPECT_STREQ(info.szAddress, "https://www.example.com/");
    SendMessageA(frame_, WM_COMMAND, 449, 0);
    pump();
    EXPECT_FALSE(IsWindowVisible(web));
}

// ---- strip window 470 --------------------------------------------------------------------------------

int sheetOf(HWND strip)
{
    int sheet = -7;
    SendMessageA(strip, JM_TZK_GETSHEET, reinterpret_cast<WPARAM>(&sheet), 0);
    return sheet;
}

// The message carries a pointer to a local variable. That works because SendMessageA returns only
// after the window has handled it; a posted message would find the variable gone.
void setSheet(HWND strip, int sheet)
{
    SendMessageA(strip, JM_TZK_SETSHEET, reinterpret_cast<WPARAM>(&sheet), 0);
}

// CB_GETLBTEXT takes no buffer size, so the length is asked first; up to 31 characters fit with
// the terminating zero. For an index that does not exist both messages fail and the result is an
// empty string.
std::string itemText(HWND combo, int index)
{
    char buf[32] = "";
    if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof buf))
        SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Adds an active document to the shared frame, since the strip window works together with the
// active view. The document stays for the later tests, while the strip window is destroyed after
// each one.
class StripWindow : public FramePanels {
protected:
    void SetUp() override
    {
        FramePanels::SetUp();
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
    }
    // Looks the window up by its id rather than relying on the test, so it also goes away when an
    // assertion ended the test early. Each test then starts with a new strip window and its first
    // 499 entries.
    void TearDown() override
    {
        HWND strip = jWinFindById(frame_, ID_TANZAKU);
        if (strip)
            DestroyWindow(strip);
        pump();
    }
    // Mode 4 opens the window docked and mode 1 floating.
    HWND open(int mode)
    {
        HWND strip = toolWinOpen(frame_, GetModuleHandleA(NULL), ID_TANZAKU, mode, fi_->nUiMode, fi_->nViewMode);
        pump();
        return strip;
    }
    static HWND combo(HWND strip) { return GetDlgItem(jTanzakuGetDialog(strip), 1230); }
};

TEST_F(StripWindow, TheChooserListsSheetsOneTo499AndFollowsTheShownSheet)
{
    HWND strip = open(1);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(jTW_GetID(strip), ID_TANZAKU);
    HWND list = combo(strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 499);
    EXPECT_EQ(itemText(list, 0), "1");
    EXPECT_EQ(itemText(list, 498), "499");
    EXPECT_EQ(sheetOf(strip), 0) << "a new window starts at the first sheet";

    // What the frame sends, and what the window answers afterwards: always the sheet shown.
    struct Case {
        int set;
        int get;
        int selected;
    } const kCases[] = {
        {5, 5, 5},
        {498, 498, 498},
        {499, 499, 499},     // past the first 499 sheets: the list grows to it
        {1200, 1200, 1200},
        {-3, 0, 0},          // no sheet before the first
        {kTanzakuMaxSheets + 5, kTanzakuMaxSheets + 5, -1},  // past what the list holds: still answered
        {2, 2, 2},
    };
    for (const Case& c : kCases) {
        setSheet(strip, c.set);
        EXPECT_EQ(sheetOf(strip), c.get) << c.set;
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), c.selected) << c.set;
    }
    EXPECT_EQ(itemText(list, 1199), "1200");

    // Enter in the list changes nothing and closes nothing.
    SetFocus(list);
    // IDOK is the command a dialog receives when Enter is pressed, so it is sent directly in place
    // of a key press.
    SendMessageA(jTanzakuGetDialog(strip), WM_COMMAND, IDOK, 0);
    pump();
    EXPECT_TRUE(IsWindow(strip));
    EXPECT_EQ(sheetOf(strip), 2);
    EXPECT_EQ(SendMessageA(strip, JM_TZK_GETSHEET, 0, 0), 0) << "no place to answer in";
}

TEST_F(StripWindow, ChoosingASheetMakesTheViewShowItAndAnActiveDocumentPushesItsSheet)
{
    HWND strip = open(4);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(jTW_IsFLT(strip)) << "mode 4: docked";
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    // Puts the view on the first sheet, so that the 3 found below can only come from the choice in
    // the list.
    SendMessageA(view, JM_VIEW_SETSERIESINDEX, 0, 0);

    // The user picks "4" in the list.
    HWND list = combo(strip);
    SendMessageA(list, CB_SETCURSEL, 3, 0);
    // CB_SETCURSEL does not notify the parent as a user's choice does, so the selection change is
    // sent by hand. Entry 3 is labelled "4", because labels count from 1 and indexes from 0.
    SendMessageA(jTanzakuGetDialog(strip), WM_COMMAND, MAKEWPARAM(1230, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    pump();
    EXPECT_EQ(SendMessageA(view, JM_VIEW_CMD471, 0, 0), 3) << "the view shows sheet index 3";

    // A document becoming active tells the window the sheet its view shows.
    SendMessageA(view, JM_VIEW_SETSERIESINDEX, 611, 0);
    SendMessageA(frame_, WM_COMMAND, IDM_REFRESH_TANZAKU, 0);
    pump();
    EXPECT_EQ(sheetOf(strip), 611);
    EXPECT_EQ(itemText(list, static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0))), "612");
}

// A document whose series text of 2,000 entries was saved showing sheet 1,500: opened again,
// the strip window lists all 2,000 sheets and shows the 1,500th, and the view is told so. The
// label reads in the interface's language.
TEST_F(StripWindow, AReopenedSeriesDocumentShowsItsSheetAndEverySheetCanBeChosen)
{
    // The strip window is opened before the file is, so it has to learn the number of sheets and
    // the shown sheet from the document's opening, not from its own creation.
    HWND strip = open(4);
    ASSERT_NE(strip, nullptr);
    HWND label = GetDlgItem(jTanzakuGetDialog(strip), 1232);
    ASSERT_NE(label, nullptr);
    wchar_t shown[64] = L"";
    GetWindowTextW(label, shown, 64);
    EXPECT_STREQ(shown, GetACP() == 932 ? L"\u679a\u76ee\u306e\u8868\u793a" : L"Sheet shown");

    HGDB gdb = reinterpret_cast<HGDB>(SendMessageA(jFrameGetActiveView(frame_), JM_VIEW_GETGDB, 0, 0));
    ASSERT_NE(gdb, nullptr);
    const int entries = 2000;
    Dtxt* d = jDtxtOpen(1, &entries);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < entries; ++i) {
        char t[16];
        snprintf(t, sizeof t, "No.%d", i + 1);
        jTLineSetText(d->pLines, i, t);
    }
    HBOX box = jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(jObjGetMainRootBox(gdb)), DPLACE_LAST, d, DOBJ_DTXT);
    ASSERT_NE(box, nullptr);
    // Index 1499 is the 1,500th sheet. It is set before saving, because the test is about the file
    // bringing that sheet back.
    ASSERT_NE(jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, 1499, 0), 0);
    const std::string path = kvNarrow(kvTempDir()) + "\\strip_series.dgx";
    ASSERT_EQ(jFileSave(gdb, 0x10, 0, path.c_str(), -1), 1);
    // The series was only needed in the file. Deleting it from this document leaves the later
    // tests without 2,000 extra sheets.
    jEditDelete(gdb, reinterpret_cast<DOBJ>(box));

    ASSERT_EQ(frameDocOpenFile(frame_, frameFileKind(path.c_str()), path.c_str()), 1);
    pump();
    HWND view = jFrameGetActiveView(frame_);
    EXPECT_EQ(SendMessageA(view, JM_VIEW_CMD471, 0, 0), 1499) << "the view shows the saved sheet";
    EXPECT_EQ(sheetOf(strip), 1499) << "and the strip window with it";
    HWND list = combo(strip);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), entries) << "every sheet of the series";
    EXPECT_EQ(itemText(list, entries - 1), "2000");
    SendMessageA(jFrameGetActiveDoc(frame_), WM_CLOSE, 0, 0);
    pump();
    DeleteFileA(path.c_str());
}

// A series text of 2,000 entries made from a CSV file: the strip window lists all 2,000 sheets
// at once, without the document being switched or opened again.
TEST_F(StripWindow, ASeriesTextFromACsvFileGrowsTheSheetListAtOnce)
{
    HWND strip = open(4);
    ASSERT_NE(strip, nullptr);
    HWND list = combo(strip);
    // Confirms the length before the import, so that 2,000 afterwards shows growth and not a list
    // that was already long.
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 499);
    const int entries = 2000;
    std::string csv;
    for (int i = 0; i < entries; ++i)
        csv += "No." + std::to_string(i + 1) + "\r\n";
    const std::wstring path = kvTempDir() + L"\\strip_rows.csv";
    ASSERT_TRUE(kvWriteFile(path, csv));
    HWND view = jFrameGetActiveView(frame_);
    ASSERT_NE(view, nullptr);
    // The import opens a dialog and does not return until it is closed. The second function waits
    // for that dialog and presses OK while the first is still running. Here 0 means success,
    // unlike the placement and log calls, which answer 1.
    const int r = kvRunModal([&] { return serTextCreateFromCsvIn(frame_, view, kvNarrow(path).c_str()); },
                             [&] {
                                 if (HWND dlg = kvWaitDialog(IDC_CP_COLUMN))
                                     kvClick(dlg, IDOK);
                             });
    EXPECT_EQ(r, 0) << "the series text is made";
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), entries) << "every sheet of the series";
    EXPECT_EQ(itemText(list, entries - 1), "2000");
    EXPECT_EQ(sheetOf(strip), 0);
    // Takes the series text out again, as the document is shared with the other tests of the
    // suite.
    SendMessageA(view, JM_VIEW_UNDO, 0, 0);
    pump();
    DeleteFileW(path.c_str());
}

TEST_F(StripWindow, ItsButtonsOpenTheTemplateFoldersAsTheStripWindowsDockedOrFloating)
{
    for (int mode : {4, 1}) {
        HWND strip = open(mode);
        ASSERT_NE(strip, nullptr) << mode;
        HWND buttons = GetDlgItem(strip, 355);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(jSrcDirectBtnsCount(buttons), 2);
        HWND first = GetDlgItem(buttons, kSrcBtnFirst);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(IsWindowVisible(first));
        EnvSettings* env = jFrameGetEnvPtr(frame_);
        ASSERT_NE(env, nullptr);
        // Emptied first, so that the path compared below must have been written by this click and
        // not by the previous mode's round.
        env->szSosDir[0] = 0;
        SendMessageA(first, BM_CLICK, 0, 0);
        pump();
        char want[600];
        // The folder names go through the same translation table as the interface, so the
        // comparison holds in either language.
        snprintf(want, sizeof want, "%s\\%s\\%s", fi_->szDir, jTransText("テンプレート", NULL),
                 jTransText("フレーム横", NULL));
        EXPECT_STREQ(env->szSosDir, want) << "the frame took the click as the strip window's (mode " << mode << ")";
        EXPECT_NE(jWinFindById(frame_, ID_BROWSER), nullptr) << "the browser opens for the folder";

        // The frame and the buttons get the window's face colour; nobody else does.
        TnColor ask = {{buttons, 355, TN_GETFACECOLOR}, 0};
        EXPECT_EQ(SendMessageA(strip, JM_TOOLNOTIFY, 355, reinterpret_cast<LPARAM>(&ask)), 1);
        EXPECT_EQ(ask.cr, static_cast<COLORREF>(0x00FFE0D7));
        // The colour is preset to a marker value. For an id other than the buttons' 355 the window
        // must answer 0 and leave the marker as it was.
        TnColor other = {{buttons, 356, TN_GETFACECOLOR}, 0x123456};
        EXPECT_EQ(SendMessageA(strip, JM_TOOLNOTIFY, 356, reinterpret_cast<LPARAM>(&other)), 0);
        EXPECT_EQ(other.cr, static_cast<COLORREF>(0x123456));

        // The content lies below the sheet band, inside the frame's insets.
        RECT band, b;
        GetWindowRect(jTanzakuGetDialog(strip), &band);
        GetWindowRect(buttons, &b);
        EXPECT_GE(b.top, band.bottom + 10);
        DestroyWindow(strip);
        // The browser opened by the click is closed too; otherwise the next mode's check for it
        // would pass without a new one being opened.
        HWND brw = jWinFindById(frame_, ID_BROWSER);
        if (brw)
            DestroyWindow(brw);
        pump();
    }
}

TEST_F(StripWindow, ItsPlaceFunctionTakesTheWholeRectangle)
{
    HWND strip = open(4);
    ASSERT_NE(strip, nullptr);
    RECT rc = {10, 20, 230, 170};
    ASSERT_EQ(jTanzakuPlace(strip, &rc), 1);
    RECT r = inParent(strip);
    RECT want = {10, 20, 230, 170};
    EXPECT_TRUE(EqualRect(&r, &want));
    // The rectangle handed back is empty: its right edge has moved to the left at 10 and its
    // bottom to the top at 20, so nothing is left for another window.
    EXPECT_EQ(rc.right, 10);
    EXPECT_EQ(rc.bottom, 20);
    EXPECT_EQ(jTanzakuPlace(NULL, &rc), 0);
    EXPECT_EQ(jTanzakuCreate(frame_, GetModuleHandleA(NULL), ID_TANZAKU, 3), nullptr) << "no such mode";
}

}  // namespace
