// The document window's answers to its view and rulers: guides made, moved and removed on the
// rulers (each one undo step), the origin shift, values relayed to other windows, text attributes.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfile.h"
#include "docguides.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "ruler.h"
#include "selection.h"
#include "textattr.h"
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

// The pointer put somewhere, as the mouse does it; waits until the system reports it there.
void moveCursor(int x, int y)
{
    for (int i = 0; i < 100; ++i) {
        SetCursorPos(x, y);
        pump();
        POINT pt;
        if (GetCursorPos(&pt) && pt.x == x && pt.y == y)
            return;
        Sleep(10);
    }
}

class DocExtrasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HINSTANCE inst = GetModuleHandleA(NULL);
        jAppSetInstance(inst);
        jAppSetEdition(EDITION_PRO);
        jTransOpen();
        jTransLoad(inst, kTransResourceId);
        jTransSetLang(1);
        frameRegisterClass(inst);
        frameSetBootDelay(0);
        frame_ = CreateWindowExA(WS_EX_APPWINDOW, kFrameClass, "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                 1000, 800, NULL, NULL, inst, NULL);
        ShowWindow(frame_, SW_SHOW);
        pump();
    }
    static void TearDownTestSuite()
    {
        if (HWND client = jFrameGetMdiClient(frame_))
            jWinDestroyDocuments(client);
        DestroyWindow(frame_);
        pump();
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
        hRuler_ = jWinFindChild(doc_, ID_DOC_HSCALE);
        vRuler_ = jWinFindChild(doc_, ID_DOC_VSCALE);
        ASSERT_NE(hRuler_, nullptr);
        ASSERT_NE(vRuler_, nullptr);
        SendMessageA(view_, JM_VIEW_SETSHOWGUIDE, 1, 0);
    }
    void TearDown() override
    {
        jWinDestroyDocuments(jFrameGetMdiClient(frame_));
        pump();
    }
    int guideCount() { return static_cast<int>(SendMessageA(view_, JM_VIEW_GETGUIDECOUNT, 0, 0)); }
    GuideRecord guide(int i)
    {
        GuideRecord g = {};
        SendMessageA(view_, JM_VIEW_GETGUIDE, i, reinterpret_cast<LPARAM>(&g));
        return g;
    }
    static ScaleInfo info(HWND ruler)
    {
        ScaleInfo si = {};
        SendMessageA(ruler, JM_SCALE_GETINFO, 0, reinterpret_cast<LPARAM>(&si));
        return si;
    }
    std::string undoLabel()
    {
        const char* t = reinterpret_cast<const char*>(SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0));
        return t ? t : "";
    }
    // A press at x0 and a release at x1 on the ruler, the pointer inside it at the release
    // (or outside, below the document, when off is set), as the mouse does it.
    void rulerGesture(HWND ruler, int x0, int x1, bool off = false)
    {
        RECT rc;
        GetWindowRect(ruler, &rc);
        int y = (rc.bottom - rc.top) / 2;
        moveCursor(rc.left + x0, rc.top + y);
        SendMessageA(ruler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
        int yUp = off ? y + 200 : y;
        moveCursor(rc.left + x1, rc.top + yUp);
        SendMessageA(ruler, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, yUp));
        SendMessageA(ruler, WM_LBUTTONUP, 0, MAKELPARAM(x1, yUp));
        pump();
    }
    static HWND frame_;
    HWND doc_ = NULL, view_ = NULL, hRuler_ = NULL, vRuler_ = NULL;
};

HWND DocExtrasTest::frame_;

TEST_F(DocExtrasTest, RulerClickAddsDragMovesDragOffRemovesEachOneUndoStep)
{
    ASSERT_EQ(0, guideCount());
    rulerGesture(hRuler_, 120, 121);  // less than 3 pixels: a click
    ASSERT_EQ(1, guideCount());
    GuideRecord g = guide(0);
    EXPECT_EQ(0, g.wKind);
    float added = g.fPos;
    EXPECT_EQ("ｶﾞｲﾄﾞ追加", undoLabel());
    EXPECT_EQ(1, info(hRuler_).nMarks);
    EXPECT_FLOAT_EQ(added, info(hRuler_).fMark[0]);
    EXPECT_EQ(0, info(vRuler_).nMarks);  // made on the horizontal ruler: never a vertical mark

    rulerGesture(hRuler_, 120, 200);
    ASSERT_EQ(1, guideCount());
    float moved = guide(0).fPos;
    EXPECT_GT(moved, added + 1.0f);
    EXPECT_EQ("ｶﾞｲﾄﾞ移動", undoLabel());
    EXPECT_FLOAT_EQ(moved, info(hRuler_).fMark[0]);

    rulerGesture(hRuler_, 300, 360);  // no guide where the drag starts: nothing
    ASSERT_EQ(1, guideCount());
    EXPECT_FLOAT_EQ(moved, guide(0).fPos);

    rulerGesture(hRuler_, 200, 230, true);  // released off the ruler: removed
    EXPECT_EQ(0, guideCount());
    EXPECT_EQ("ｶﾞｲﾄﾞ削除", undoLabel());
    EXPECT_EQ(0, info(hRuler_).nMarks);

    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    ASSERT_EQ(1, guideCount());
    EXPECT_FLOAT_EQ(moved, guide(0).fPos);
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    ASSERT_EQ(1, guideCount());
    EXPECT_FLOAT_EQ(added, guide(0).fPos);
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    EXPECT_EQ(0, guideCount());
}

TEST_F(DocExtrasTest, VerticalRulerMakesGuidesAtYAndHiddenGuidesAreNotEdited)
{
    rulerGesture(vRuler_, 0, 0);  // the vertical ruler: position along its height
    ScaleNotify n = {};
    n.hWnd = vRuler_;
    n.nMsg = WM_LBUTTONUP;
    n.nDir = 1;
    n.fValue = 42.5f;
    int before = guideCount();
    EXPECT_EQ(1, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    ASSERT_EQ(before + 1, guideCount());
    EXPECT_EQ(1, guide(before).wKind);
    EXPECT_FLOAT_EQ(42.5f, guide(before).fPos);
    EXPECT_EQ(0, info(hRuler_).nMarks);

    n.nMsg = WM_RBUTTONUP;  // right releases change nothing
    n.bDrag = 1;
    EXPECT_EQ(1, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    EXPECT_EQ(before + 1, guideCount());

    SendMessageA(view_, JM_VIEW_SETSHOWGUIDE, 0, 0);
    n.nMsg = WM_LBUTTONUP;
    n.bDrag = 0;
    EXPECT_EQ(0, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    EXPECT_EQ(before + 1, guideCount());
    EXPECT_EQ(0, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, 0));
}

TEST_F(DocExtrasTest, OriginShiftKeepsObjectsAndGuidesOnThePaperInOneStep)
{
    HGDB gdb = jDocGetGdb(doc_);
    SendMessageA(view_, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    for (int i = 1; i <= 4; ++i)
        SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100 + 25 * i, 100 + 20 * i));
    SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(200, 180));
    pump();
    GuideRecord gx = {0, 50.0f}, gy = {1, 70.0f};
    SendMessageA(view_, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&gx));
    SendMessageA(view_, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&gy));
    auto frameOfAll = [&](MinMax* f) {
        int n = 0;
        int* ids = jObjIDOpen(gdb, &n);
        n = jObjSelectByScope(gdb, n, ids, -1, 2);
        int ok = n > 0 && jSelGetUnionFrame(gdb, n, ids, f);
        jObjIDClose(ids);
        return ok;
    };
    MinMax before = {}, after = {};
    ASSERT_TRUE(frameOfAll(&before));
    ViewPaper paper = *jViewGetPaper(gdb);
    ViewRecord vr = *jViewGetView(gdb);

    float d[2] = {10.0f, 20.0f};
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_SHIFTORIGIN, 0, reinterpret_cast<LPARAM>(d)));
    pump();
    EXPECT_EQ("原点設定", undoLabel());
    ASSERT_TRUE(frameOfAll(&after));
    EXPECT_NEAR(before.x0 - 10.0f, after.x0, 0.01f);
    EXPECT_NEAR(before.y0 - 20.0f, after.y0, 0.01f);
    EXPECT_NEAR(paper.x - 10.0f, jViewGetPaper(gdb)->x, 0.01f);
    EXPECT_NEAR(paper.y - 20.0f, jViewGetPaper(gdb)->y, 0.01f);
    EXPECT_NEAR(vr.fOriginX - 10.0f, jViewGetView(gdb)->fOriginX, 0.01f);
    EXPECT_NEAR(vr.fOriginY - 20.0f, jViewGetView(gdb)->fOriginY, 0.01f);
    // The guides moved with the paper: they still stand on the same spot of the drawing.
    EXPECT_FLOAT_EQ(40.0f, guide(0).fPos);
    EXPECT_FLOAT_EQ(50.0f, guide(1).fPos);
    // The horizontal ruler's zero moved with the origin.
    EXPECT_NEAR(vr.fOriginX - 10.0f, info(hRuler_).fOrigin, 0.01f);

    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    ASSERT_TRUE(frameOfAll(&after));
    EXPECT_NEAR(before.x0, after.x0, 0.01f);
    EXPECT_FLOAT_EQ(50.0f, guide(0).fPos);
    EXPECT_NEAR(paper.x, jViewGetPaper(gdb)->x, 0.01f);
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_SHIFTORIGIN, 0, 0));
}

LRESULT CALLBACK recordRelay(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == JM_VIEW_RELAYED)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, lp);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(DocExtrasTest, RelayReachesTheNamedWindowAndTextInfoNeedsARecord)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recordRelay;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "DocExtrasRelay";
    RegisterClassA(&wc);
    HWND target = CreateWindowA("DocExtrasRelay", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(target, nullptr);
    struct {
        HWND w;
        int pad;
    } named = {target, 0};
    RelayInfo ri = {&named.w, 0x1234};
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_RELAY, 0, reinterpret_cast<LPARAM>(&ri)));
    EXPECT_EQ(0x1234, GetWindowLongPtrA(target, GWLP_USERDATA));
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_RELAY, 0, 0));
    DestroyWindow(target);

    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_SETTEXTINFO, 0, 0));
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_GETTEXTINFO, 0, 0));
    TextInfo ti = {};
    EXPECT_EQ(1, SendMessageA(doc_, JM_DOC_GETTEXTINFO, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(1, SendMessageA(doc_, JM_DOC_SETTEXTINFO, 0, reinterpret_cast<LPARAM>(&ti)));
}

// A small 24-bit picture file, w x h pixels.
std::string bmpBytes(int w, int h)
{
    int stride = (w * 3 + 3) & ~3;
    std::string b(54 + stride * h, '\0');
    auto put32 = [&](int at, int v) { memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<int>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    put32(38, 2835);
    put32(42, 2835);
    for (size_t i = 54; i < b.size(); ++i)
        b[i] = static_cast<char>(0x80);
    return b;
}

// What the shell hands over for a drop of these files.
HDROP makeDrop(const std::vector<std::string>& paths, POINT where)
{
    size_t chars = 1;
    for (const std::string& p : paths)
        chars += p.size() + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = where;
    char* at = reinterpret_cast<char*>(df + 1);
    for (const std::string& p : paths) {
        memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

TEST_F(DocExtrasTest, DroppedFilesAreImportedAtTheDropPointInOneStepUnknownOnesReported)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string a = std::string(tmp) + "kvdrop_a.bmp", b = std::string(tmp) + "kvdrop_b.bmp",
                u = std::string(tmp) + "kvdrop_c.qqz";
    ASSERT_TRUE(kvWriteFile(std::wstring(a.begin(), a.end()), bmpBytes(40, 20)));
    ASSERT_TRUE(kvWriteFile(std::wstring(b.begin(), b.end()), bmpBytes(20, 40)));
    ASSERT_TRUE(kvWriteFile(std::wstring(u.begin(), u.end()), "not a picture"));
    HGDB gdb = jDocGetGdb(doc_);
    RECT rc;
    GetClientRect(view_, &rc);
    const ViewRecord* v = jViewGetView(gdb);
    float px = v->fOriginX + (rc.right / 2) / v->fScaleX, py = v->fOriginY + (rc.bottom - rc.bottom / 2) / v->fScaleY;

    DropNotify dn = {view_, ID_VIEW, 0, WM_DROPFILES, makeDrop({a, u, b}, POINT{rc.right / 2, rc.bottom / 2})};
    std::vector<KvBoxSeen> boxes;
    LRESULT r = kvRunModal([&] { return static_cast<int>(SendMessageA(doc_, JM_DOC_NOTIFYDROP, 0, reinterpret_cast<LPARAM>(&dn))); },
                           [&] {
                               if (HWND box = kvWaitDialog(0xFFFF, 8000))
                                   boxes.push_back(kvAnswerBox(box, IDOK));
                           });
    pump();
    EXPECT_EQ(1, r);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"不明なﾌｧｲﾙﾀｲﾌﾟです", boxes[0].text);

    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    EXPECT_EQ(2, n);
    MinMax f = {};
    ASSERT_TRUE(n > 0 && jSelGetUnionFrame(gdb, n, ids, &f));
    jObjIDClose(ids);
    EXPECT_NEAR(px, (f.x0 + f.x1) / 2, 0.5f);
    EXPECT_NEAR(py, (f.y0 + f.y1) / 2, 0.5f);
    int sel = 0;
    if (int* sl = jSelCount(gdb, &sel))
        jObjIDClose(sl);
    EXPECT_EQ(2, sel);
    EXPECT_EQ("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", undoLabel());
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    n = 0;
    ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    jObjIDClose(ids);
    EXPECT_EQ(0, n);  // both pictures came in one step
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
    DeleteFileA(u.c_str());
}

}  // namespace
