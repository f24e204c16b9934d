// View, display and window commands through the real frame, as a user gives them: menu
// commands and their keys change the view (its scale read back, its pixels differ), switches
// given twice restore their state, the window commands place the document windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmd_int.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "jdraw.h"
#include "jviewmsg.h"
#include "keys.h"
#include "kvapp.h"
#include "kvdialog.h"
#include "winfind.h"

namespace {

// Drains this thread's message queue without waiting, so posted commands and pending paints are
// done before a test reads state. WM_QUIT is dropped rather than obeyed, and the loop goes on with
// the messages behind it.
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

// One frame serves the whole suite, so documents, switches and view settings carry over from test
// to test. Only the document and view handles are fetched anew for each test; a test that needs a
// known view or an empty drawing has to set that up itself.
class CmdViewTest : public ::testing::Test {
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
        ShowWindow(frame_, SW_SHOW);
        pump();
    }
    static void TearDownTestSuite()
    {
        // Whatever asks on the way out is answered by the leftover-cancelling of kvRunModal.
        kvRunModal([] { DestroyWindow(frame_); pump(); return 1; }, [] {});
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        // A document is started only when none is active; otherwise the test works on the one an
        // earlier test left behind.
        if (!jFrameGetActiveDoc(frame_)) {
            SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);
            pump();
        }
        doc_ = jFrameGetActiveDoc(frame_);
        ASSERT_NE(doc_, nullptr);
        view_ = jFrameGetActiveView(frame_);
        ASSERT_NE(view_, nullptr);
    }
    // Walks the MDI client's children from the top of the z-order down and keeps those that have a
    // view, which leaves out other child windows. The order follows activation, so two calls may
    // list the same windows differently.
    static std::vector<HWND> docs()
    {
        std::vector<HWND> out;
        HWND client = jFrameGetMdiClient(frame_);
        for (HWND w = client ? GetWindow(client, GW_CHILD) : NULL; w; w = GetWindow(w, GW_HWNDNEXT))
            if (jDocGetView(w))
                out.push_back(w);
        return out;
    }
    HGDB gdb() const { return reinterpret_cast<HGDB>(SendMessageA(view_, JM_VIEW_GETGDB, 0, 0)); }
    // Returns a copy, so a record taken before a command still holds the old values afterwards.
    ViewRecord record() const { return *jViewGetView(gdb()); }
    float scale() const { return record().fScaleX; }
    void command(UINT id)
    {
        // The send returns once the frame has handled the command; the pump then covers what the
        // handler posted and the repainting.
        SendMessageA(frame_, WM_COMMAND, id, 0);
        pump();
    }
    // A key with Ctrl held, as the frame gets it; the posted command runs with the pump.
    void ctrlKey(UINT vk)
    {
        BYTE keys[256], saved[256];
        GetKeyboardState(keys);
        std::memcpy(saved, keys, sizeof keys);
        // The high bit of a key's byte marks it as held down. This changes only the calling
        // thread's key state, the one GetKeyState reads.
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        SendMessageA(frame_, WM_KEYDOWN, vk, 1);
        // Ctrl is released again before the pump, so it counts as held only while the frame
        // handles the key press itself.
        SetKeyboardState(saved);
        // The lParam has repeat count 1, with bits 30 and 31 set as in a real key release.
        SendMessageA(frame_, WM_KEYUP, vk, 0xC0000001);
        pump();
    }
    // The view's pixels as the screen shows them.
    std::vector<DWORD> pixels()
    {
        // Paints any invalid area now, or the copy below could still show the picture from before
        // the command.
        UpdateWindow(view_);
        RECT rc;
        GetClientRect(view_, &rc);
        HDC dc = GetDC(view_);
        HDC mem = CreateCompatibleDC(dc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = rc.right;
        // A negative height makes the bitmap top-down, so the first DWORD is the top left pixel.
        // At 32 bits a pixel the rows need no padding, and width times height DWORDs cover the
        // whole picture.
        bi.bmiHeader.biHeight = -rc.bottom;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt; it has to be finished before the bits are read directly.
        GdiFlush();
        // The pixels are copied out here because the section's memory goes away with the bitmap.
        std::vector<DWORD> out(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + rc.right * rc.bottom);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(view_, dc);
        return out;
    }
    static HWND frame_;
    HWND doc_ = nullptr;
    HWND view_ = nullptr;
};

HWND CmdViewTest::frame_;

}  // namespace

TEST(RealSize, RecordCentresTheInnerPaper)
{
    ViewPaper p = {};
    // The inner paper's centre is 10 + 100 / 2 = 60 across and 20 + 60 / 2 = 50 down, the two
    // values expected below.
    p.ix = 10; p.iy = 20; p.iw = 100; p.ih = 60;
    const RECT windows[] = {{0, 0, 400, 300}, {50, 70, 851, 671}, {0, 0, 1, 1}};
    for (const RECT& w : windows) {
        ViewRecord v = {};
        ASSERT_EQ(1, jViewRealSizeRecord(&p, &w, &v));
        EXPECT_FLOAT_EQ(3.7795276f, v.fScaleX);
        EXPECT_FLOAT_EQ(3.7795276f, v.fScaleY);
        // Integer division: the 801 by 601 window has halves 400 and 300, and the 1 by 1 window
        // has 0, which puts the origin on the paper centre. For the 400 by 300 window, 200 /
        // 3.7795 is about 52.92, so the x origin is about 7.08.
        const float halfW = static_cast<float>((w.right - w.left) / 2);
        const float halfH = static_cast<float>((w.bottom - w.top) / 2);
        EXPECT_NEAR(60.0f, v.fOriginX + halfW / v.fScaleX, 1e-4) << "paper centre at the window centre";
        EXPECT_NEAR(50.0f, v.fOriginY + halfH / v.fScaleY, 1e-4);
    }
    ViewRecord v = {};
    EXPECT_EQ(0, jViewRealSizeRecord(nullptr, &windows[0], &v));
}

// Zoom In, Zoom Out, View All and Real Size from the menu ids and from their keys.
TEST_F(CmdViewTest, ZoomCommandsAndKeysChangeTheView)
{
    // Starts from the whole view, since the shared document may arrive with any zoom. The steps
    // below build on each other, so their order matters.
    command(IDM_VIEW_WHOLE);
    const float whole = scale();
    const std::vector<DWORD> wholePixels = pixels();

    command(IDM_VIEW_ZOOMIN);
    const float in = scale();
    // The one percent margin keeps a mere rounding difference from passing as a zoom.
    EXPECT_GT(in, whole * 1.01f);
    EXPECT_NE(wholePixels, pixels()) << "zoomed in, the screen shows something else";

    command(IDM_VIEW_ZOOMOUT);
    EXPECT_NEAR(whole, scale(), whole * 0.01f) << "out undoes in";

    ctrlKey(VK_ADD);
    EXPECT_NEAR(in, scale(), in * 0.01f) << "Ctrl+numpad plus zooms in";
    ctrlKey(VK_SUBTRACT);
    EXPECT_NEAR(whole, scale(), whole * 0.01f) << "Ctrl+numpad minus zooms out";

    command(IDM_VIEW_ACTUAL);
    EXPECT_FLOAT_EQ(3.7795276f, scale());
    EXPECT_FLOAT_EQ(3.7795276f, record().fScaleY);
    const std::vector<DWORD> realPixels = pixels();
    ctrlKey('0');
    EXPECT_NEAR(whole, scale(), whole * 0.01f) << "Ctrl+0 shows the whole drawing again";
    EXPECT_NE(realPixels, pixels());
    ctrlKey('2');
    EXPECT_FLOAT_EQ(3.7795276f, scale()) << "Ctrl+2 is real size";

    // Ctrl+1: the paper fills the view; no undo step for any of them.
    ctrlKey('1');
    EXPECT_NE(3.7795276f, scale());
    // This expects nothing at all to undo, so the shared document must come here without earlier
    // editing steps.
    EXPECT_EQ(0, SendMessageA(view_, JM_VIEW_CANUNDO, 0, 0)) << "zooming is not an editing step";
}

TEST_F(CmdViewTest, DataExtentAndObjectView)
{
    // Empties the shared drawing, so that the data extent first has nothing to fit and later only
    // the rectangle below.
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
    command(IDM_VIEW_WHOLE);
    const ViewRecord before = record();
    command(IDM_VIEW_DATAVIEW);
    // Compared exactly, not within a tolerance, because the record must stay untouched.
    EXPECT_EQ(before.fScaleX, record().fScaleX) << "an empty drawing changes nothing";
    EXPECT_EQ(before.fOriginX, record().fOriginX);

    DPOINT pts[4] = {{50, 50}, {60, 50}, {60, 55}, {50, 55}};
    int id = jVectPolyline(gdb(), pts, 4, 1);
    jObjDownFlg(gdb(), id, DFLG_NEW);
    SendMessageA(view_, JM_VIEW_UPDATESEL, 0, 0);
    command(IDM_VIEW_DATAVIEW);
    const float extent = scale();
    EXPECT_GT(extent, before.fScaleX * 3) << "a 10 mm object fills the view";
    // Back to the whole view, so the large scale checked next cannot be left over from the data
    // view.
    command(IDM_VIEW_WHOLE);
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    command(IDM_VIEW_OBJECT);
    EXPECT_GT(scale(), before.fScaleX * 3) << "object view fits the selection";
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
}

TEST_F(CmdViewTest, SwitchesTwiceRestoreTheirState)
{
    struct Case {
        UINT id, get;
    } cases[] = {
        {IDM_VIEW_SHOWGRID, JM_VIEW_GETSHOWGRID},
        {IDM_VIEW_SNAPGRID, JM_VIEW_GETSNAPGRID},
        {IDM_VIEW_SHOWGUIDE, JM_VIEW_GETSHOWGUIDE},
        {IDM_VIEW_SNAPGUIDE, JM_VIEW_GETSNAPGUIDE},
        {IDM_VIEW_PAPERMODE, JM_VIEW_GETPAPERMODE},
    };
    for (const Case& c : cases) {
        // The starting state is read, not assumed: one command must change it and the second must
        // bring it back.
        const LRESULT first = SendMessageA(view_, c.get, 0, 0);
        command(c.id);
        EXPECT_NE(first, SendMessageA(view_, c.get, 0, 0)) << c.id;
        command(c.id);
        EXPECT_EQ(first, SendMessageA(view_, c.get, 0, 0)) << c.id;
    }
    // The grid on the screen: shown and hidden again gives the first picture back.
    const std::vector<DWORD> plain = pixels();
    command(IDM_VIEW_SHOWGRID);
    const std::vector<DWORD> grid = pixels();
    command(IDM_VIEW_SHOWGRID);
    EXPECT_NE(plain, grid) << "the grid shows";
    // This holds whichever way the grid was set at the start, as the two commands cancel out.
    EXPECT_EQ(plain, pixels());
}

TEST_F(CmdViewTest, RibbonPreviewTwiceClearsTheFlagAgain)
{
    DPOINT pts[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const int id = jVectPolyline(gdb(), pts, 4, 1);
    DocInfo* di = jDocGetInfo(doc_);
    ASSERT_NE(di, nullptr);
    const int before = di->nPreview;
    command(IDM_VIEW_RIBBONPREVIEW);
    // The flag is 0 or 1, so 1 - before is the other state. Starting from 0, the first command
    // gives 1 and sets bit 0x20 on the object, and the second clears both.
    EXPECT_EQ(1 - before, di->nPreview);
    EXPECT_EQ(before ? 0 : 0x20, jObjGetFlg(gdb(), id) & 0x20);
    command(IDM_VIEW_RIBBONPREVIEW);
    EXPECT_EQ(before, di->nPreview);
    EXPECT_EQ(before ? 0x20 : 0, jObjGetFlg(gdb(), id) & 0x20);
    SendMessageA(view_, JM_VIEW_SELECTALL, 0, 0);
    SendMessageA(view_, JM_VIEW_DELETE, 0, 0);
}

TEST_F(CmdViewTest, TileAndCascadePlaceTheDocumentWindows)
{
    if (docs().size() < 2) {
        SendMessageA(frame_, WM_COMMAND, IDM_STARTDOC, 0);  // a second document
        pump();
    }
    // The list is taken once, so d[0] and d[1] stay the same two windows even if a command changes
    // the z-order.
    std::vector<HWND> d = docs();
    ASSERT_GE(d.size(), 2u);
    auto place = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    };
    command(IDM_WIN_TILEV);
    RECT a = place(d[0]), b = place(d[1]);
    EXPECT_EQ(a.top, b.top) << "side by side";
    EXPECT_NE(a.left, b.left);
    // The smaller right edge may pass the larger left edge by 2 pixels at most, whichever window
    // is on the left. Spans 0 to 400 and 400 to 800 compare 400 with 402 and pass.
    EXPECT_LE(std::min(a.right, b.right), std::max(a.left, b.left) + 2) << "not overlapping";

    command(IDM_WIN_TILEH);
    a = place(d[0]), b = place(d[1]);
    EXPECT_EQ(a.left, b.left) << "one above the other";
    EXPECT_NE(a.top, b.top);

    command(IDM_WIN_CASCADE);
    a = place(d[0]), b = place(d[1]);
    EXPECT_NE(a.left, b.left) << "stepped";
    EXPECT_NE(a.top, b.top);
    EXPECT_EQ(a.right - a.left, b.right - b.left) << "cascaded windows share one size";
}
