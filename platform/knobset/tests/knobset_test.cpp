// Knobset's tool windows, bars, frames and drag bars, and Tessel's picture helpers, as real
// windows under the display, driven by the messages a user's actions send.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jknobset.h"
#include "jtessel.h"

namespace {

// Drives the library's windows with sent and posted messages and checks what reaches a host
// window. hostProc stores each library notification as a Note and each command's wParam, and gives
// answers the tests set beforehand, such as a drag limit or a face colour. The Knobset fixture
// shares one host window across its tests and clears the stored notes before each. Tests make a
// window, send it messages, call pump when something was posted, then look at the notes. The
// TesselImages tests need no host: they draw into memory bitmaps and read pixels back.
struct Note {
    HWND from;
    UINT id;
    UINT code;
    POINT pts[2];
};

// Notifications in order of arrival, so back() is the latest one.
std::vector<Note> g_notes;
std::vector<WPARAM> g_commands;
// The host's answers.
bool g_destroyOnToggle;
// Answer to JKS_TN_GETRECT, in screen coordinates: the area a drag may cover.
RECT g_limit;
// An unusual colour, so a pixel of it shows that the host was asked and its answer used.
COLORREF g_face = RGB(10, 20, 30);

// Stands in for the application's main window. A library notification is an NMHDR with the payload
// straight after it, so h + 1 is where payloads are read and answers written.
LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case JKS_NOTIFY: {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        Note n = {h->hwndFrom, static_cast<UINT>(h->idFrom), h->code, {}};
        // Start and end point of the drag, copied now because the record is valid only during the
        // message.
        if (h->code == JKS_TN_DRAGMOVED)
            memcpy(n.pts, h + 1, sizeof n.pts);
        // Stored before any answer is given, so the note is kept even when the host then destroys
        // the sender.
        g_notes.push_back(n);
        if (h->code == JKS_TN_GETRECT) {
            *reinterpret_cast<RECT*>(h + 1) = g_limit;
            // Non-zero tells the sender that the payload was filled in; faceColour, for one,
            // ignores the colour otherwise.
            return 1;
        }
        if (h->code == JKS_TN_GETFACECOLOR) {
            *reinterpret_cast<COLORREF*>(h + 1) = g_face;
            return 1;
        }
        if (h->code == JKS_TN_TOGGLE && g_destroyOnToggle)
            DestroyWindow(h->hwndFrom);  // the host re-creates the window in its answer
        return 1;
    }
    case WM_COMMAND:
        g_commands.push_back(wParam);
        return 0;
    case WM_NOTIFY:
        // As the source finder does: the tree's notifications go to the library, and the
        // window answers 0 (a non-zero answer to TVN_ITEMEXPANDING would stop the expansion).
        if (reinterpret_cast<NMHDR*>(lParam)->idFrom == 316)
            jFOT_Notify(wParam, lParam, NULL);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Empties the queue and returns without waiting for more. Needed after PostMessageA, since sent
// messages are handled at once but posted ones are not.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Number of stored notifications with this code, counted since g_notes was last cleared.
int count(UINT code)
{
    int n = 0;
    for (const Note& x : g_notes)
        n += x.code == code;
    return n;
}

// Fixture for the tool-window tests. Windows made by a test are children of the host or owned by
// it, so their notifications arrive in hostProc.
class Knobset : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = hostProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "KsTestHost";
        RegisterClassA(&wc);
        InitCommonControls();
        // One host for the suite: mapping a new top-level window costs the display a while.
        host_ = CreateWindowA("KsTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 700,
                              500, NULL, NULL, GetModuleHandleA(NULL), NULL);
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(host_);
        // Handles what the destruction left in the queue before the next suite runs.
        pump();
    }
    void SetUp() override
    {
        g_notes.clear();
        g_commands.clear();
        g_destroyOnToggle = false;
        SetRect(&g_limit, 0, 0, 0, 0);
        ASSERT_NE(host_, nullptr);
        // Makes the host the library's frame as well, the receiver for pop-ups that have no owner.
        jCTL_SetWnd(host_);
        pump();
    }
    // Makes a 300 x 300 blank tool window. Only a child can take its id here, through the menu
    // argument; a pop-up starts with id 0.
    HWND blank(DWORD style, int id)
    {
        return jTW_CreateWindowEx(0, "jTW_BlankWindow", "", style, 0, 0, 300, 300, host_,
                                  (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : NULL,
                                  GetModuleHandleA(NULL), NULL);
    }
    // Sends press and release straight to the window in its client coordinates, so the real mouse
    // position plays no part in the hit test.
    static void click(HWND w, int x, int y)
    {
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static HWND host_;
};
HWND Knobset::host_;

// Covers the three ways jTW_GetID finds an id: the control id of a child, the user word of a
// library pop-up, and a pop-up from elsewhere after jTW_SetID.
TEST_F(Knobset, IdsOfPopupsChildrenAndForeignWindows)
{
    HWND pop = blank(WS_POPUP, 0);
    ASSERT_NE(pop, nullptr);
    // A fresh pop-up has a zero user word, so it has no id and does not count as floating yet.
    EXPECT_EQ(jTW_GetID(pop), 0);
    // The tool-window base keeps a popup's id in GWL_USERDATA.
    SetWindowLongA(pop, GWL_USERDATA, 381);
    EXPECT_EQ(jTW_GetID(pop), 381);
    EXPECT_EQ(jTW_IsFLT(pop), 1);
    HWND docked = blank(WS_CHILD | 0x85, 385);
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(jTW_GetID(docked), 385);
    // It has an id, but a child is docked by definition, so jTW_IsFLT answers 0.
    EXPECT_EQ(jTW_IsFLT(docked), 0);
    // A window of someone else's keeps its own use of the word.
    HWND foreign = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, host_, NULL, GetModuleHandleA(NULL), NULL);
    SetWindowLongA(foreign, GWL_USERDATA, 0x1234);
    // The word holds 0x1234, yet the window has neither a kind mark nor the id property, so the
    // answer is 0.
    EXPECT_EQ(jTW_GetID(foreign), 0);
    EXPECT_EQ(jTW_IsFLT(foreign), 0);
    // Adds the id property and overwrites the word; from here on the window reads as a tool
    // window.
    EXPECT_EQ(jTW_SetID(foreign, 319), 1);
    EXPECT_EQ(jTW_GetID(foreign), 319);
    EXPECT_EQ(jTW_GetID(NULL), 0);
    // A blank window is marked kBlank, and jTW_IsTW accepts only tool bars and tab bars.
    EXPECT_EQ(jTW_IsTW(pop), 0);
    DestroyWindow(foreign);
    DestroyWindow(docked);
    DestroyWindow(pop);
}

// Runs the same checks on the floating and the docked form, as callers are meant to handle both
// alike.
TEST_F(Knobset, ClientAreaAndCaptionSizes)
{
    for (DWORD style : {static_cast<DWORD>(WS_POPUP), static_cast<DWORD>(WS_CHILD | 0x85)}) {
        HWND tw = blank(style, 385);
        ASSERT_NE(tw, nullptr);
        int dx = -1, dy = -1;
        ASSERT_EQ(jTW_ClientWndDiff(tw, &dx, &dy), 1);
        RECT c;
        ASSERT_EQ(jTW_GetClientRect(tw, &c), 1);
        RECT w;
        GetWindowRect(tw, &w);
        // The reported client size plus the difference must give back the window size. For the
        // docked form that is 284 + 16 = 300 in height.
        EXPECT_EQ(c.right + dx, w.right - w.left);
        EXPECT_EQ(c.bottom + dy, w.bottom - w.top);
        EXPECT_GT(dy, 0) << "a caption on top";
        // Content placed at the top of the client area stands below the caption.
        HWND content = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, tw, NULL,
                                     GetModuleHandleA(NULL), NULL);
        // Asks for y = 0, which jTW_SetWindowPos moves below the strip when the parent is docked.
        ASSERT_EQ(jTW_SetWindowPos(content, NULL, 0, 0, 50, 20, SWP_NOZORDER), 1);
        RECT cr;
        GetWindowRect(content, &cr);
        POINT p = {cr.left, cr.top};
        ScreenToClient(tw, &p);
        RECT full;
        GetClientRect(tw, &full);
        // The hidden part is the strip's height: 16 in the docked form. A pop-up has no strip in
        // its client area, so both sides are 0.
        EXPECT_EQ(p.y, full.bottom - c.bottom);
        // Takes the content window with it, as a child of tw.
        DestroyWindow(tw);
    }
    // A docked window whose caption strip is hidden gives the whole client area.
    HWND docked = blank(WS_CHILD | 0x85, 464);
    // Hiding the strip clears its visible bit, so its height is no longer taken off.
    ShowWindow(GetDlgItem(docked, JKS_CAPTION_ID), SW_HIDE);
    RECT c, full;
    jTW_GetClientRect(docked, &c);
    GetClientRect(docked, &full);
    EXPECT_EQ(c.bottom, full.bottom);
    DestroyWindow(docked);
}

// Checks both mouse buttons and both forms, and that a toggle answered by destroying the window
// does no harm.
TEST_F(Knobset, CaptionDoubleClickSendsToggleAndLeavesTheWindowAlone)
{
    HWND pop = blank(WS_POPUP, 0);
    SetWindowLongA(pop, GWL_USERDATA, 349);
    // Sends what Windows would send for a double click on the system caption; the hit code travels
    // in wParam.
    SendMessageA(pop, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    ASSERT_EQ(count(JKS_TN_TOGGLE), 1);
    EXPECT_EQ(g_notes.back().from, pop);
    EXPECT_EQ(g_notes.back().id, 349u);
    SendMessageA(pop, WM_NCRBUTTONDBLCLK, HTCAPTION, 0);
    // The right button has a code of its own, so the toggle count above is unaffected.
    EXPECT_EQ(count(JKS_TN_TOGGLE2), 1);
    // The host destroys the window while it answers; the library must not use it afterwards.
    g_destroyOnToggle = true;
    // DestroyWindow runs inside this call, in the host's answer, so the window is gone before
    // blankProc returns.
    SendMessageA(pop, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(IsWindow(pop));
    // The docked form: a double click on its caption strip.
    g_destroyOnToggle = false;
    HWND docked = blank(WS_CHILD | 0x85, 303);
    HWND strip = GetDlgItem(docked, JKS_CAPTION_ID);
    ASSERT_NE(strip, nullptr);
    SendMessageA(strip, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    // Two from the pop-up and one from the strip.
    EXPECT_EQ(count(JKS_TN_TOGGLE), 3);
    // The id is the tool window's, not the strip's: captionProc reports on behalf of its parent.
    EXPECT_EQ(g_notes.back().id, 303u);
    DestroyWindow(docked);
}

// An enabled push button for TB_ADDBUTTONS. The string index of -1 means no text; callers that
// want one overwrite it.
TBBUTTON button(int image, int cmd)
{
    TBBUTTON b = {};
    b.iBitmap = image;
    b.idCommand = cmd;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_BUTTON;
    b.iString = -1;
    return b;
}

// Follows a docked bar from creation through sizing and a button click to its closing.
TEST_F(Knobset, DockedToolBarSizesIntoAnAreaAndSendsCommands)
{
    HWND tb = jCreateWindowExToolbar(0, "", WS_CHILD | WS_VISIBLE | 0x904, 0, 0, 0, 0, host_, 119,
                                     GetModuleHandleA(NULL), NULL);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(GetDlgCtrlID(tb), 119);
    EXPECT_EQ(jTW_IsTW(tb), 1);
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(47, 42));
    TBBUTTON b[3] = {button(0, 40002), button(1, 40022), button(2, 40024)};
    ASSERT_TRUE(SendMessageA(tb, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(b)));
    // The bar should start at the area's top left and take its full width, but only the height its
    // buttons need.
    RECT area = {0, 30, 650, 400};
    SendMessageA(tb, JKS_BARSIZE, reinterpret_cast<WPARAM>(&area), 0);
    RECT r;
    GetWindowRect(tb, &r);
    // The two points are the rectangle's corners, turned from screen into host coordinates.
    MapWindowPoints(NULL, host_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 650);
    // At least one button high (42) with some room for borders, so the upper limit of 60 also
    // rules out a wrapped second row.
    EXPECT_GE(r.bottom - r.top, 42);
    EXPECT_LT(r.bottom - r.top, 60);
    RECT item;
    SendMessageA(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Presses the middle of the second button, so the command expected below is 40022.
    click(tb, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    pump();
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(LOWORD(g_commands[0]), 40022);
    // Closing reports the bar while it still exists.
    SendMessageA(tb, WM_CLOSE, 0, 0);
    // The note proves that the report was sent; the window check after it shows that closing also
    // destroyed the bar.
    ASSERT_EQ(count(JKS_TN_CLOSED), 1);
    EXPECT_EQ(g_notes.back().id, 119u);
    EXPECT_FALSE(IsWindow(tb));
}

// The same bar as a pop-up: its window is sized around the buttons, and commands still reach the
// host that owns it.
TEST_F(Knobset, FloatingToolBarFitsItsButtonsAndPassesCommandsToItsOwner)
{
    HWND bar = jCreateWindowExToolbar(0, "Main", WS_POPUP | 0x904, 0, 0, 300, 300, host_, 0, GetModuleHandleA(NULL),
                                      NULL);
    ASSERT_NE(bar, nullptr);
    // A pop-up has no control id, so the creation call cannot set one and it is given afterwards.
    jTW_SetID(bar, 119);
    EXPECT_EQ(jTW_GetID(bar), 119);
    EXPECT_EQ(jTW_IsFLT(bar), 1);
    char title[16];
    GetWindowTextA(bar, title, sizeof title);
    EXPECT_STREQ(title, "Main");
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELONG(47, 42));
    TBBUTTON b[2] = {button(0, 40002), button(1, 40022)};
    SendMessageA(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 2);
    // No area is passed, so the bar takes its size from its buttons.
    SendMessageA(bar, JKS_BARSIZE, 0, 0);
    RECT c;
    GetClientRect(bar, &c);
    // Two buttons of 47 need 94 pixels; anything under 114 leaves no room for a third.
    EXPECT_GE(c.right, 2 * 47);
    EXPECT_LT(c.right, 2 * 47 + 20);
    EXPECT_GE(c.bottom, 42);
    // The buttons are in a child of the pop-up, and the click has to go there.
    HWND inner = GetWindow(bar, GW_CHILD);
    ASSERT_NE(inner, nullptr);
    RECT item;
    SendMessageA(inner, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    click(inner, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    pump();
    ASSERT_EQ(g_commands.size(), 1u);
    // The clicked control's parent is the bar, so finding the command in the host shows that the
    // bar passed it on.
    EXPECT_EQ(LOWORD(g_commands[0]), 40002);
    SendMessageA(bar, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_EQ(count(JKS_TN_TOGGLE), 1);
    SendMessageA(bar, WM_CLOSE, 0, 0);
    EXPECT_EQ(count(JKS_TN_CLOSED), 1);
    EXPECT_FALSE(IsWindow(bar));
}

// Takes a text tab bar through filling, sizing, selection by message, a real click, and a squeeze
// to nothing and back.
TEST_F(Knobset, HorizontalTabBarSelectsAndReportsClicks)
{
    HWND tabs = jCreateWindowExTabbar(0, "", WS_CHILD | WS_VISIBLE | 0x1104, 0, 0, 0, 0, host_, 323,
                                      GetModuleHandleA(NULL), NULL);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(jTW_IsTW(tabs), 1);
    SendMessageA(tabs, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(tabs, TB_SETBITMAPSIZE, 0, MAKELONG(14, 14));
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), -1) << "no tabs yet";
    // The three tabs share one command number; they are told apart by their index alone.
    TBBUTTON b[3] = {button(0, 40190), button(1, 40190), button(2, 40190)};
    // The written zero and the literal's own terminator make the empty text that closes a string
    // list.
    const char* texts[3] = {"ADVANCED\0", "STANDARD\0", "ROLLJET\0"};
    // Each call adds one text and returns its index, so the buttons get 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        b[i].iString = SendMessageA(tabs, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    EXPECT_EQ(b[2].iString, 2);
    SendMessageA(tabs, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(SendMessageA(tabs, TB_BUTTONCOUNT, 0, 0), 3);
    RECT area = {0, 0, 640, 480};
    SendMessageA(tabs, JKS_BARSIZE, reinterpret_cast<WPARAM>(&area), 0);
    RECT r;
    GetWindowRect(tabs, &r);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_GT(r.bottom - r.top, 10);
    EXPECT_LT(r.bottom - r.top, 40);
    // The frame posts the selection of the current interface mode.
    PostMessageA(tabs, JKS_TABSELECT, 1, 0);
    // The selection was posted, so it takes effect only once the queue is emptied.
    pump();
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 1);
    EXPECT_EQ(count(JKS_TN_TABCLICK), 0) << "a selection by message is no click";
    HWND tc = GetWindow(tabs, GW_CHILD);
    RECT item;
    TabCtrl_GetItemRect(tc, 2, &item);
    // A click on the inner control changes its selection; its TCN_SELCHANGE goes to the bar, which
    // stores index 2 and tells the host.
    click(tc, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    pump();
    ASSERT_EQ(count(JKS_TN_TABCLICK), 1);
    EXPECT_EQ(g_notes.back().id, 323u);
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 2);
    // Reads the text back from the control, to show that string 2 arrived on tab 2.
    char text[32] = "";
    TCITEMA ti = {};
    ti.mask = TCIF_TEXT;
    ti.pszText = text;
    ti.cchTextMax = sizeof text;
    TabCtrl_GetItem(tc, 2, &ti);
    EXPECT_STREQ(text, "ROLLJET");

    // Squeezed to nothing (a frame minimised) with another tab selected, the row scrolls to that
    // tab; given its width back, it shows every tab again from the first.
    RECT first, last, shown;
    // Tab positions before the squeeze, compared below with those after it.
    TabCtrl_GetItemRect(tc, 0, &first);
    TabCtrl_GetItemRect(tc, 2, &last);
    RECT none = {0, 0, 0, 0};
    // Width 0 comes before the new selection, because it is selecting in a row without room that
    // makes the control scroll.
    SendMessageA(tabs, JKS_BARSIZE, reinterpret_cast<WPARAM>(&none), 0);
    SendMessageA(tabs, JKS_TABSELECT, 1, 0);
    SendMessageA(tabs, JKS_BARSIZE, reinterpret_cast<WPARAM>(&area), 0);
    pump();
    RECT firstNow, lastNow;
    TabCtrl_GetItemRect(tc, 0, &firstNow);
    TabCtrl_GetItemRect(tc, 2, &lastNow);
    GetClientRect(tc, &shown);
    EXPECT_TRUE(EqualRect(&first, &firstNow)) << "the first tab where it was: " << firstNow.left << ".." << firstNow.right;
    EXPECT_TRUE(EqualRect(&last, &lastNow)) << "the last tab where it was";
    EXPECT_LE(lastNow.right, shown.right) << "and inside the row";
    DestroyWindow(tabs);
}

// Picture tabs of 32 x 40, one under the other. Without an inner control, the bar itself receives
// the clicks.
TEST_F(Knobset, VerticalTabBarStacksPictureTabs)
{
    HWND tabs = jCreateWindowExTabbar(0, NULL, WS_CHILD | WS_VISIBLE | 0x1185, 0, 0, 0, 0, host_, 447,
                                      GetModuleHandleA(NULL), NULL);
    ASSERT_NE(tabs, nullptr);
    SendMessageA(tabs, TB_SETBITMAPSIZE, 0, MAKELONG(32, 40));
    HIMAGELIST list = ImageList_Create(32, 40, ILC_COLOR24, 3, 0);
    SendMessageA(tabs, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    TBBUTTON b[3] = {button(0, 0), button(1, 0), button(2, 0)};
    SendMessageA(tabs, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(b));
    // One list followed by nine NULL entries; paintVertical draws from the first one under the
    // selected tab.
    HIMAGELIST states[10] = {list};
    SendMessageA(tabs, JKS_TABSTATEIMAGES, 10, reinterpret_cast<LPARAM>(states));
    RECT area = {0, 0, 700, 450};
    SendMessageA(tabs, JKS_BARSIZE, reinterpret_cast<WPARAM>(&area), 0);
    RECT r;
    GetWindowRect(tabs, &r);
    // A vertical bar is as wide as one picture and as high as the area, whatever the area's width.
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 450);
    // y = 85, and 85 / 40 is 2: the third tab.
    click(tabs, 16, 2 * 40 + 5);
    ASSERT_EQ(count(JKS_TN_TABCLICK), 1);
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 2);
    // y = 125 gives index 3, which does not exist, so the selection stays and no click is
    // reported.
    click(tabs, 16, 3 * 40 + 5);  // below the last tab
    EXPECT_EQ(count(JKS_TN_TABCLICK), 1);
    SendMessageA(tabs, JKS_TABSELECT, 0, 0);
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 0);
    SendMessageA(tabs, JKS_TABSELECT, 7, 0);  // no such tab
    EXPECT_EQ(SendMessageA(tabs, JKS_TABGETSEL, 0, 0), 0);
    // Forces the painting now, while the image list still exists.
    UpdateWindow(tabs);
    DestroyWindow(tabs);
    // The bar does not own this list, so the test frees it, after the bar that refers to it is
    // gone.
    ImageList_Destroy(list);
}

// Sends whole drags as single messages and checks the start and end points reported to the host.
// Limits and reported points are in screen coordinates, while the mouse messages use the bar's
// own.
TEST_F(Knobset, DragBarReportsAMoveKeptInsideItsArea)
{
    HWND bar = jDragBarCreate(host_, GetModuleHandleA(NULL), 371);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(IsWindowVisible(bar));
    // Direction 0 is the upright bar that moves sideways; 1, used further down, lies flat and
    // moves up and down.
    SendMessageA(bar, JKS_SETDIRECTION, 0, 0);
    EXPECT_EQ(SendMessageA(bar, JKS_GETDIRECTION, 0, 0), 0);
    SetWindowPos(bar, NULL, 200, 50, jDragBarThickness(), 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    POINT origin = {0, 0};
    ClientToScreen(bar, &origin);
    // The host allows 100 pixels left and right of the bar.
    SetRect(&g_limit, origin.x - 100, 0, origin.x + 100, 2000);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    // The host is asked for the limits when the button goes down, so g_limit has to be set before
    // that.
    EXPECT_EQ(count(JKS_TN_GETRECT), 1);
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 40));
    // Released at 500, far beyond the limit of 100, to see the end point held back.
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(500, 40));
    ASSERT_EQ(count(JKS_TN_DRAGMOVED), 1);
    const Note& n = g_notes.back();
    EXPECT_EQ(n.id, 371u);
    // The start is the pressed point: 2 pixels into the bar.
    EXPECT_EQ(n.pts[0].x, origin.x + 2);
    EXPECT_EQ(n.pts[1].x, origin.x + 100) << "held at the edge of the area";
    EXPECT_EQ(n.pts[1].y, n.pts[0].y) << "a vertical bar moves sideways only";
    // A click without a move reports nothing; a column bar toggles on a double click.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    EXPECT_EQ(count(JKS_TN_DRAGMOVED), 1);
    SendMessageA(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 10));
    EXPECT_EQ(count(JKS_TN_SIDEMODE), 0) << "no column state given yet";
    // With state 2 the bar belongs to an open column and a double click reports JKS_TN_SIDEMODE;
    // state 1, set later, is the collapsed one.
    SendMessageA(bar, JKS_SIDESTATE, 0, 2);
    SendMessageA(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 10));
    EXPECT_EQ(count(JKS_TN_SIDEMODE), 1);
    // A collapsed column does not drag.
    SendMessageA(bar, JKS_SIDESTATE, 0, 1);
    // Clears the earlier drag, so the count expected below is 0.
    g_notes.clear();
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(80, 10));
    EXPECT_EQ(count(JKS_TN_DRAGMOVED), 0);
    // A horizontal bar moves up and down; Escape cancels.
    HWND hbar = jDragBarCreate(host_, GetModuleHandleA(NULL), 361);
    SendMessageA(hbar, JKS_SETDIRECTION, 0, 1);
    SetWindowPos(hbar, NULL, 0, 200, 180, jDragBarThickness(), SWP_NOZORDER | SWP_SHOWWINDOW);
    // Wide limits, so the distance measured below is the plain mouse movement.
    SetRect(&g_limit, 0, 0, 2000, 2000);
    SendMessageA(hbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 2));
    SendMessageA(hbar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 40));
    SendMessageA(hbar, WM_LBUTTONUP, 0, MAKELPARAM(90, 40));
    ASSERT_EQ(count(JKS_TN_DRAGMOVED), 1);
    // From y = 2 to y = 40 is 38; x moved too, by 40, but must not show in the report.
    EXPECT_EQ(g_notes.back().pts[1].y - g_notes.back().pts[0].y, 38);
    EXPECT_EQ(g_notes.back().pts[1].x, g_notes.back().pts[0].x);
    SendMessageA(hbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 2));
    SendMessageA(hbar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 60));
    SendMessageA(hbar, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageA(hbar, WM_LBUTTONUP, 0, MAKELPARAM(50, 60));
    // Still the one drag from before: Escape ended the second, and the button release after it
    // reports nothing.
    EXPECT_EQ(count(JKS_TN_DRAGMOVED), 1);
    DestroyWindow(hbar);
    DestroyWindow(bar);
}

// Checks the insets before and after they are set, then prints the control into a bitmap to read
// its colour.
TEST_F(Knobset, FrameControlPaintsTheFaceColourAndKeepsInsets)
{
    HWND f = jFrameCreate(host_, GetModuleHandleA(NULL), 311);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetDlgCtrlID(f), 311);
    EXPECT_EQ(SendMessageA(f, JKS_FRAMESETUP, 0, 5), 1);
    RECT in;
    // Answers 0 as long as no insets were given, and then leaves the rectangle's content undefined
    // for this test.
    EXPECT_EQ(SendMessageA(f, JKS_FRAMEGETINSETS, 0, reinterpret_cast<LPARAM>(&in)), 0);
    RECT ten = {10, 10, 10, 10};
    SendMessageA(f, JKS_FRAMESETINSETS, 0, reinterpret_cast<LPARAM>(&ten));
    ASSERT_EQ(SendMessageA(f, JKS_FRAMEGETINSETS, 0, reinterpret_cast<LPARAM>(&in)), 1);
    EXPECT_TRUE(EqualRect(&in, &ten));
    SetWindowPos(f, HWND_BOTTOM, 0, 0, 100, 80, SWP_SHOWWINDOW);
    HDC screen = GetDC(f);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 80);
    HGDIOBJ old = SelectObject(mem, bmp);
    g_notes.clear();
    // Prints into the memory DC, so the result does not depend on what covers the window on the
    // screen.
    SendMessageA(f, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    // One request for one printing, which shows that the colour comes from the host at paint time.
    EXPECT_EQ(count(JKS_TN_GETFACECOLOR), 1);
    EXPECT_EQ(g_notes.back().id, 311u);
    EXPECT_EQ(GetPixel(mem, 2, 2), g_face);
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(f, screen);
    DestroyWindow(f);
}

// Works on real folders under the temporary directory. The process id in the name keeps two runs
// at the same time apart.
TEST_F(Knobset, FolderTreeReadsNewFoldersAndReportsOnlyTheUsersChoice)
{
    char tmp[MAX_PATH] = "";
    GetTempPathA(sizeof tmp, tmp);
    std::string base = std::string(tmp) + "kstree-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(base.c_str(), NULL);
    CreateDirectoryA((base + "\\a").c_str(), NULL);
    // hostProc passes on tree notifications for id 316 only, so this number must match the one
    // there.
    HWND tree = jFOT_Create(host_, GetModuleHandleA(NULL), 316);
    ASSERT_NE(tree, nullptr);
    // Showing a\ reads base's branch; b is made only afterwards.
    EXPECT_EQ(1, SendMessageA(tree, JKS_FOT_SETFOLDER, 0, reinterpret_cast<LPARAM>((base + "\\a").c_str())));
    CreateDirectoryA((base + "\\b").c_str(), NULL);
    // The branch was read before b existed, so success means the tree looked at the disk again.
    EXPECT_EQ(1, SendMessageA(tree, JKS_FOT_SETFOLDER, 0, reinterpret_cast<LPARAM>((base + "\\b").c_str())));
    char text[MAX_PATH] = "";
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    // Asks the tree itself what is selected; a return of 1 alone would not prove that b is the
    // chosen row.
    tv.hItem = TreeView_GetSelection(tree);
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    ASSERT_TRUE(TreeView_GetItem(tree, &tv));
    EXPECT_STREQ("b", text);
    // A folder that does not exist is still not found.
    EXPECT_EQ(0, SendMessageA(tree, JKS_FOT_SETFOLDER, 0, reinterpret_cast<LPARAM>((base + "\\c").c_str())));
    EXPECT_EQ(0, count(JKS_TN_OPENFINDER)) << "folders shown on request are not the user's choice";
    // The user types the first letter of a row: that folder is the user's choice.
    SetFocus(tree);
    // A typed letter moves the selection to the matching row, a change that does not come from
    // JKS_FOT_SETFOLDER.
    SendMessageA(tree, WM_CHAR, 'a', 1);
    pump();
    EXPECT_EQ(1, count(JKS_TN_OPENFINDER));
    g_notes.clear();
    DestroyWindow(tree);
    // The notes were cleared before the window went, so a selection change during destruction
    // would show here.
    EXPECT_EQ(0, count(JKS_TN_OPENFINDER)) << "the tree going away chooses nothing";
    tree = NULL;
    // Inner folders first, since RemoveDirectoryA refuses a folder that is not empty.
    RemoveDirectoryA((base + "\\a").c_str());
    RemoveDirectoryA((base + "\\b").c_str());
    RemoveDirectoryA(base.c_str());
}

// ---- Tessel's picture helpers -------------------------------------------------------------------

constexpr int kStrip = 500;  // strip3.bmp: three 16 x 16 cells on grey

// The number of pictures is the strip's width of 48 divided by the asked width, rounded down.
TEST(TesselImages, ImageListCountsTheStripsCells)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    HIMAGELIST l = jmtImageListCreateBitmap(16, 16, ILC_COLOR24 | ILC_MASK, inst, kStrip, RGB(192, 192, 192));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(l), 3);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(l, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    ImageList_Destroy(l);
    HIMAGELIST wide = jmtImageListCreateBitmap(24, 16, ILC_COLOR24, inst, kStrip, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(wide), 2) << "48 pixels hold two whole 24-pixel images";
    ImageList_Destroy(wide);
    // Three requests that must fail: a missing resource, a picture wider than the strip, and a
    // width of zero.
    EXPECT_EQ(jmtImageListCreateBitmap(16, 16, ILC_COLOR24, inst, 9999, 0), nullptr);
    EXPECT_EQ(jmtImageListCreateBitmap(64, 16, ILC_COLOR24, inst, kStrip, 0), nullptr);
    EXPECT_EQ(jmtImageListCreateBitmap(0, 16, ILC_COLOR24, inst, kStrip, 0), nullptr);
}

// Draws the icon over white, so a transparent pixel reads as white and a solid one shows its own
// colour.
TEST(TesselImages, IconFromACellIsTransparentWhereTheKeyIs)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    HICON icon = jmtLoadBmptoIcon(inst, NULL, kStrip, 0, 0, 16, 16, 0xFF000000);
    ASSERT_NE(icon, nullptr);
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, 16, 16};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(mem, &all, white);
    DrawIconEx(mem, 0, 0, icon, 16, 16, 0, NULL, DI_NORMAL);
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255)) << "the grey corner is transparent";
    EXPECT_EQ(GetPixel(mem, 8, 8), RGB(255, 0, 0));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteObject(white);
    DeleteDC(mem);
    DestroyIcon(icon);
    // A cell of odd width (mask rows padded to whole words): still the same picture.
    icon = jmtLoadBmptoIcon(inst, NULL, kStrip, 0, 0, 15, 13, 0xFF000000);
    ASSERT_NE(icon, nullptr);
    mem = CreateCompatibleDC(screen);
    bmp = CreateCompatibleBitmap(screen, 16, 16);
    old = SelectObject(mem, bmp);
    white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(mem, &all, white);
    DrawIconEx(mem, 0, 0, icon, 15, 13, 0, NULL, DI_NORMAL);
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255)) << "odd width: the corner is transparent";
    EXPECT_EQ(GetPixel(mem, 8, 8), RGB(255, 0, 0));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteObject(white);
    DeleteDC(mem);
    DestroyIcon(icon);
    ReleaseDC(NULL, screen);
    // The cell would run from 40 to 56, past the strip's 48 pixels.
    EXPECT_EQ(jmtLoadBmptoIcon(inst, NULL, kStrip, 40, 0, 16, 16, 0xFF000000), nullptr) << "cell outside";
}

// Calls the drawing function with a hand-made DRAWITEMSTRUCT, so the button need not be shown or
// pressed.
TEST(TesselImages, OwnerDrawnButtonDrawsItsStateIcon)
{
    HINSTANCE inst = GetModuleHandleA(NULL);
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, inst, NULL);
    HWND btn = jmtBtnOwnerDrawCreate(inst, parent, 4500);
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(GetDlgCtrlID(btn), 4500);
    EXPECT_EQ(GetWindowLongA(btn, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // The first icon is for the normal state and the second for the pushed one; the third place
    // stays empty.
    HICON icons[3] = {jmtLoadBmptoIcon(inst, NULL, kStrip, 0, 0, 16, 16, 0xFF000000),
                      jmtLoadBmptoIcon(inst, NULL, kStrip, 16, 0, 16, 16, 0xFF000000), NULL};
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(mem, bmp);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = btn;
    dis.hDC = mem;
    SetRect(&dis.rcItem, 0, 0, 32, 32);
    ASSERT_EQ(jmtBtnOwnerDrawIcon(&dis, icons), 1);
    // A 16-pixel icon centred in 32 starts at 8, so (16, 16) is its pixel (8, 8), the red one from
    // the test above.
    EXPECT_EQ(GetPixel(mem, 16, 16), RGB(255, 0, 0)) << "normal: the red square";
    dis.itemState = ODS_SELECTED;
    jmtBtnOwnerDrawIcon(&dis, icons);
    // With the icon one pixel lower, y = 12 is its row 12 - 9 = 3.
    EXPECT_EQ(GetPixel(mem, 16, 12), RGB(0, 160, 0)) << "pushed: the green bar, one pixel down";
    dis.CtlType = ODT_MENU;
    // Items that are not buttons are refused.
    EXPECT_EQ(jmtBtnOwnerDrawIcon(&dis, icons), 0);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    // The drawing function only borrows the icons, so the test destroys them.
    DestroyIcon(icons[0]);
    DestroyIcon(icons[1]);
    DestroyWindow(parent);
}

}  // namespace
