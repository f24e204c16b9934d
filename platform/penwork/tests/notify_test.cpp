// What the view tells its host, with the records it passes.
#include "viewtest.h"

#include <shlobj.h>

// Checks what the view reports to its host, using the fixture's host window, which records the
// messages it gets as events with their values. The tests simulate mouse and keyboard input or
// send a view message, then look up the last event of a kind or count them. Where counts or
// absence matter, the event list is cleared just before the action, so earlier reports cannot be
// mistaken for new ones.
TEST_F(ViewTest, ChangesAndSelectionsAreAnnounced)
{
    addRect(10, 10, 30, 30);
    host().events.clear();
    click(px(20), py(20));
    EXPECT_GE(eventCount(JM_DOC_NOTIFYCHANGE), 1) << "a new selection refreshes the status";
    host().events.clear();
    drag(px(20), py(20), px(40), py(20));
    EXPECT_GE(eventCount(JM_DOC_NOTIFYCHANGE), 1);
    EXPECT_GE(eventCount(JM_DOC_SHOWCURSORPOS), 1);
    EXPECT_GE(eventCount(JM_DOC_NOTIFYCURSOR), 4) << "every move reports the cursor";
    host().events.clear();
    send(JM_VIEW_UNDO);
    EXPECT_EQ(eventCount(JM_DOC_NOTIFYCHANGE), 1);
}

// The values are read with the button still down, since they are reports made during the drag.
// Each drag is then finished with a button-up before the next tool is chosen.
TEST_F(ViewTest, ShapeDraggingReportsPositionSizeAndLineAngle)
{
    send(JM_VIEW_TOOL_RECT);
    post(WM_LBUTTONDOWN, MK_LBUTTON, px(10), py(20));
    post(WM_MOUSEMOVE, MK_LBUTTON, px(40), py(60));
    const HostEvent* e = lastEvent(JM_DOC_SHOWPOSSIZE);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->f.size(), 4u);
    EXPECT_FLOAT_EQ(e->f[0], 10.0f);
    EXPECT_FLOAT_EQ(e->f[1], 20.0f);
    // The last two values are a size and not the second corner: 40 - 10 = 30 wide and 60 - 20 = 40
    // high.
    EXPECT_FLOAT_EQ(e->f[2], 30.0f);
    EXPECT_FLOAT_EQ(e->f[3], 40.0f);
    post(WM_LBUTTONUP, 0, px(40), py(60));
    send(JM_VIEW_TOOL_LINE);
    post(WM_LBUTTONDOWN, MK_LBUTTON, px(10), py(10));
    post(WM_MOUSEMOVE, MK_LBUTTON, px(30), py(30));
    e = lastEvent(JM_DOC_SHOWVALUE);
    ASSERT_NE(e, nullptr);
    // From (10, 10) to (30, 30) both distances are 20, so the angle is 45 degrees.
    EXPECT_NEAR(e->f[0], 45.0f, 1e-3);
    post(WM_LBUTTONUP, 0, px(30), py(30));
}

TEST_F(ViewTest, RightClickSelectsAndAsksForTheContextMenu)
{
    int a = addRect(10, 10, 30, 30);
    post(WM_RBUTTONDOWN, MK_RBUTTON, px(20), py(20));
    post(WM_RBUTTONUP, 0, px(20), py(20));
    EXPECT_EQ(selected(), std::vector<int>{a});
    const HostEvent* e = lastEvent(WM_CONTEXTMENU);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(e->wp), view());
    // The expected point is converted from the view's client area, as the host places its menu on
    // the screen.
    POINT pt = {px(20), py(20)};
    ClientToScreen(view(), &pt);
    EXPECT_EQ(static_cast<int>(e->f[0]), pt.x) << "screen coordinates";
    EXPECT_EQ(static_cast<int>(e->f[1]), pt.y);
    EXPECT_EQ(eventCount(WM_CONTEXTMENU), 1) << "once per click";
}

TEST_F(ViewTest, SetOriginToolAsksTheHostToShiftTheOrigin)
{
    send(JM_VIEW_SETORIGINTOOL);
    click(px(10), py(20));
    const HostEvent* e = lastEvent(JM_DOC_SHIFTORIGIN);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->f[0], 10.0f);
    EXPECT_FLOAT_EQ(e->f[1], 20.0f);
    ViewToolRecord t = {};
    send(JM_VIEW_GETTOOL, 0, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(t.nTool, 0) << "one click, then selection again";
}

TEST_F(ViewTest, DroppedFilesGoToTheHost)
{
    // GHND gives zeroed memory, and the extra 16 bytes take the file list that follows the header.
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + 16);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    // Ten bytes are the eight characters of the path and the two zeros that end the name and the
    // list.
    std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), "C:\\a.dgx\0\0", 10);
    GlobalUnlock(mem);
    send(WM_DROPFILES, reinterpret_cast<WPARAM>(mem));
    const HostEvent* e = lastEvent(JM_DOC_NOTIFYDROP);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->drop.hSender, view());
    EXPECT_EQ(e->drop.nId, 118u);
    EXPECT_EQ(e->drop.nCode, 0u);
    EXPECT_EQ(e->drop.nMessage, static_cast<UINT>(WM_DROPFILES));
    EXPECT_EQ(e->drop.hDrop, reinterpret_cast<HDROP>(mem));
    // The handle is passed on as it is and still belongs to the test, which frees it after the
    // checks.
    GlobalFree(mem);
}

TEST_F(ViewTest, RelayAndToolNotifications)
{
    send(JM_VIEW_RELAY, reinterpret_cast<WPARAM>(host().hWnd), 77);
    const HostEvent* e = lastEvent(JM_DOC_RELAY);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->relayTarget, host().hWnd);
    EXPECT_EQ(e->relayValue, 77u);
    // Escape leaves the point tool, and the host learns of it by the message number of the cancel
    // command in wParam.
    send(JM_VIEW_VEDIT_POINTSELECT);
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    e = lastEvent(JM_DOC_NOTIFYTOOL);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->wp, static_cast<WPARAM>(JM_VIEW_VEDIT_CANCEL));
}

TEST_F(ViewTest, KeysTheViewDoesNotUseGoToTheHost)
{
    host().events.clear();
    post(WM_KEYDOWN, VK_DELETE, 0, 0);
    const HostEvent* e = lastEvent(WM_KEYDOWN);
    ASSERT_NE(e, nullptr) << "shortcuts are decoded by the frame";
    EXPECT_EQ(e->wp, static_cast<WPARAM>(VK_DELETE));
    // While text is typed the keys stay with the text.
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(10), py(10));
    // Without this the Delete from the first half would still be in the list and be found.
    host().events.clear();
    post(WM_KEYDOWN, VK_DELETE, 0, 0);
    EXPECT_EQ(lastEvent(WM_KEYDOWN), nullptr);
}
