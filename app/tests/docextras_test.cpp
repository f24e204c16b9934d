// The document window's answers to its view and rulers: guides made, moved and removed on the
// rulers (each one undo step), the origin shift, values relayed to other windows, text attributes.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bmpfx.h"
#include "doccmds.h"
#include "docfile.h"
#include "docribbon.h"
#include "doctwain.h"
#include "docguides.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "frametest.h"
#include "choicedlg.h"
#include "imginlay.h"
#include "jpenwork.h"
#include "jscanbridge.h"
#include "kvapp.h"
#include "ltconv.h"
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

TEST_F(DocExtrasTest, UndoAndRedoOfAnOriginShiftKeepThePaperWhereItShows)
{
    HGDB gdb = jDocGetGdb(doc_);
    // Where the paper's corner shows in the view, in millimetres from the view's origin.
    auto shown = [&] {
        const ViewPaper* p = jViewGetPaper(gdb);
        const ViewRecord* v = jViewGetView(gdb);
        return std::array<float, 2>{p->x - v->fOriginX, p->y - v->fOriginY};
    };
    auto expectShown = [&](std::array<float, 2> at, const char* when) {
        SCOPED_TRACE(when);
        std::array<float, 2> now = shown();
        EXPECT_NEAR(at[0], now[0], 0.01f);
        EXPECT_NEAR(at[1], now[1], 0.01f);
        // The ruler's zero follows the view.
        EXPECT_NEAR(jViewGetView(gdb)->fOriginX, info(hRuler_).fOrigin, 0.01f);
    };
    float d[2] = {10.0f, 20.0f};
    SendMessageA(doc_, JM_DOC_SHIFTORIGIN, 0, reinterpret_cast<LPARAM>(d));
    pump();
    // The user scrolls (the wheel) after the shift: undo keeps the paper where it now shows.
    RECT rc;
    GetWindowRect(view_, &rc);
    SendMessageA(view_, WM_MOUSEWHEEL, MAKEWPARAM(0, -2 * WHEEL_DELTA), MAKELPARAM(rc.left + 50, rc.top + 50));
    pump();
    const std::array<float, 2> scrolled = shown();
    const float paperX = jViewGetPaper(gdb)->x;
    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_UNDO, 0);
    pump();
    EXPECT_NEAR(paperX + 10.0f, jViewGetPaper(gdb)->x, 0.01f) << "the paper is back at its place in the drawing";
    expectShown(scrolled, "undone");
    SendMessageA(frame_, WM_COMMAND, IDM_EDIT_REDO, 0);
    pump();
    EXPECT_NEAR(paperX, jViewGetPaper(gdb)->x, 0.01f);
    expectShown(scrolled, "redone");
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

// A small 24-bit picture file, w x h pixels; every byte 0x80, or low-contrast stripes.
std::string bmpBytes(int w, int h, bool stripes = false)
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
        b[i] = static_cast<char>(stripes ? 100 + (i / 3) % 40 : 0x80);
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

// ---- pixel effects of the developer menu ----------------------------------------------------

using Rgba = std::array<int, 4>;

// An image object of w x h pixels (32-bit) at 10 mm, 1 mm a pixel, selected alone.
int addImage(HGDB gdb, int w, int h, const std::function<Rgba(int, int)>& pixel)
{
    HDBMP bmp = jDbmpCreate(w, h, 32, 0);
    DbmpDetail d;
    if (!bmp || !jDbmpGetDetail(bmp, &d))
        return -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = pixel(x, y);
            jDIBitsSetColor(&d, x, y, c[0], c[1], c[2], c[3]);
        }
    int id = jObjBmpCreate(gdb, -1, 7, bmp);
    if (id == -1)
        return -1;
    BmpPlace* p = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    p->pt[0] = {10.0f, 10.0f};
    p->pt[1] = {10.0f, 10.0f + h};
    p->pt[2] = {10.0f + w, 10.0f + h};
    p->pt[3] = {10.0f + w, 10.0f};
    jObjBOXMinMaxReset(jObjGetBox(gdb, id));
    jObjDownFlg(gdb, -1, 0x18);
    jObjUpFlg(gdb, id, 0x08);
    return id;
}

std::vector<Rgba> pixelsOf(HGDB gdb, int id)
{
    std::vector<Rgba> out;
    const BmpPlace* p = static_cast<const BmpPlace*>(jObjGetPos(gdb, id));
    DbmpDetail d;
    if (!p || !jDbmpGetDetail(p->hBmp, &d))
        return out;
    for (int y = 0; y < d.nHeight; ++y)
        for (int x = 0; x < d.nWidth; ++x) {
            Rgba c = {};
            jDIBitsGetColor(&d, x, y, &c[0], &c[1], &c[2], &c[3]);
            out.push_back(c);
        }
    return out;
}

std::vector<int> topLevelIds(HGDB gdb)
{
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    std::vector<int> out(ids, ids + (n > 0 ? n : 0));
    jObjIDClose(ids);
    return out;
}

TEST(BitmapEffectRules, WhiteBaseAndColourPartOfOnePixel)
{
    struct Case {
        Rgba in, whiteBase, colourPart;
    } cases[] = {
        {{0, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},              // black: transparent black
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},  // white: opaque white
        {{255, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}},  // pure red
        {{200, 100, 50, 17}, {200, 200, 200, 200}, {150, 50, 0, 150}},
        {{90, 90, 90, 255}, {90, 90, 90, 90}, {0, 0, 0, 0}},         // any grey loses its colour part
        {{10, 240, 30, 0}, {240, 240, 240, 240}, {0, 230, 20, 230}},
    };
    for (const Case& c : cases) {
        Rgba w = c.in, r = c.in;
        bfxWhiteBaseOf(&w[0], &w[1], &w[2], &w[3]);
        bfxReduceOf(&r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ(c.whiteBase, w) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(c.colourPart, r) << c.in[0] << "," << c.in[1] << "," << c.in[2];
    }
}

// A pixel handed over without alpha: the offset, blur and grey rules leave it, the fill paints it.
TEST(BitmapEffectRules, PixelsWithoutAlphaOnlyTakeTheFill)
{
    BfxParam param = {};
    param.nRadius = 5;
    struct Rule {
        DibEffectProc proc;
        void* param;
        int changed;
    } rules[] = {{bfxOffsetPixel, &param, 0}, {bfxBlurPixel, &param, 0}, {pixAlphaToGrey, NULL, 0},
                 {bfxFillPixel, reinterpret_cast<void*>(0x3020FF), 1}};
    for (const Rule& rule : rules) {
        BYTE r = 1, g = 2, b = 3;
        EXPECT_EQ(rule.changed, rule.proc(&r, &g, &b, NULL, 0, 0, rule.param));
        if (rule.changed)
            EXPECT_EQ((std::array<int, 3>{0xFF, 0x20, 0x30}), (std::array<int, 3>{r, g, b}));
        else
            EXPECT_EQ((std::array<int, 3>{1, 2, 3}), (std::array<int, 3>{r, g, b}));
    }
    BYTE r = 1, g = 2, b = 3, a = 254;  // any transparency keeps the fill out
    EXPECT_EQ(0, bfxFillPixel(&r, &g, &b, &a, 0, 0, reinterpret_cast<void*>(0xFF)));
    EXPECT_EQ(1, r);
}

TEST_F(DocExtrasTest, EffectsWithoutOneSelectedImageDoNothing)
{
    HGDB gdb = jDocGetGdb(doc_);
    int a = addImage(gdb, 4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; });
    int b = addImage(gdb, 4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; });
    jObjUpFlg(gdb, a, 0x08);  // two images selected
    for (UINT id = IDM_W_ALPAH_BLUR; id < IDM_W_BK_MAKERAST; ++id) {
        EXPECT_EQ(0, jBfxCommand(frame_, id)) << id;
        EXPECT_EQ(2u, topLevelIds(gdb).size()) << id;
    }
    jObjDownFlg(gdb, -1, 0x08);
    for (UINT id = IDM_W_ALPAH_BLUR; id < IDM_W_BK_MAKERAST; ++id)
        EXPECT_EQ(0, jBfxCommand(frame_, id)) << id;
    EXPECT_EQ(1, jBfxCommand(frame_, IDM_W_BK_MAKERAST));  // nothing selected: nothing made
    EXPECT_EQ(2u, topLevelIds(gdb).size());
    (void)b;
}

// The white base grows 5 pixels around what is visible, not over the whole transparent area
// (the rule must not see pixels it already changed); visible pixels stay as they are.
TEST_F(DocExtrasTest, WhiteBaseOffsetGrowsFivePixelsFromTheOriginal)
{
    HGDB gdb = jDocGetGdb(doc_);
    int id = addImage(gdb, 20, 1, [](int x, int) { return x == 0 ? Rgba{10, 20, 30, 255} : Rgba{0, 0, 0, 0}; });
    ASSERT_EQ(1, jBfxWhiteBaseOffset(frame_));
    std::vector<Rgba> px = pixelsOf(gdb, id);
    ASSERT_EQ(20u, px.size());
    EXPECT_EQ((Rgba{10, 20, 30, 255}), px[0]);
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ((Rgba{255, 255, 255, 255}), px[x]) << x;
    for (int x = 6; x < 20; ++x)
        EXPECT_EQ((Rgba{0, 0, 0, 0}), px[x]) << x;

    int clear = addImage(gdb, 8, 8, [](int, int) { return Rgba{0, 0, 0, 0}; });
    ASSERT_EQ(1, jBfxWhiteBaseOffset(frame_));
    for (const Rgba& c : pixelsOf(gdb, clear))
        EXPECT_EQ((Rgba{0, 0, 0, 0}), c);
}

// Each pixel averages the original alpha of the neighbours that exist: a corner 36 of them.
TEST_F(DocExtrasTest, WhiteBaseBlurAveragesTheOriginalNeighbours)
{
    HGDB gdb = jDocGetGdb(doc_);
    int id = addImage(gdb, 20, 20, [](int x, int y) { return Rgba{9, 9, 9, x == 0 && y == 0 ? 252 : 0}; });
    ASSERT_EQ(1, jBfxWhiteBaseBlur(frame_));
    std::vector<Rgba> px = pixelsOf(gdb, id);
    ASSERT_EQ(400u, px.size());
    EXPECT_EQ((Rgba{7, 7, 7, 7}), px[0]);            // 252 / 36
    EXPECT_EQ((Rgba{2, 2, 2, 2}), px[5 * 20 + 5]);   // 252 / 121
    EXPECT_EQ((Rgba{0, 0, 0, 0}), px[6 * 20 + 6]);   // out of reach
    EXPECT_EQ((Rgba{3, 3, 3, 3}), px[0 * 20 + 5]);   // 252 / 66 at the top edge
}

// Every effect that changes the drawing is one undo step and undoing it gives the same pixels.
TEST_F(DocExtrasTest, EveryEffectIsOneUndoStepUndoneExactly)
{
    HGDB gdb = jDocGetGdb(doc_);
    auto pattern = [](int x, int y) {
        return Rgba{(x * 13) & 255, (y * 7) & 255, 60, (x + y) % 3 == 0 ? 0 : (x * 11 + y) & 255};
    };
    // The fill starts at (10, 100): an opaque area of one colour there.
    auto fillable = [](int x, int y) { return y > 90 ? Rgba{40, 40, 40, 255} : Rgba{x, y, 0, 255}; };
    struct Case {
        UINT id;
        std::function<Rgba(int, int)> pixels;
        bool newObject;
    } cases[] = {
        {IDM_W_ALPAH_BLUR, pattern, false},           {IDM_W_IMG_FLOODFILL, fillable, false},
        {IDM_W_WHITEBASE_OFFSET, pattern, false},     {IDM_W_WHITEBASE_BLUR, pattern, false},
        {IDM_W_MAKE_ALPHA_WHITEBASE, pattern, false}, {IDM_W_BK_MAKE_WHITEBASE, pattern, true},
        {IDM_W_BK_DOWN_COLOR, pattern, true},         {IDM_W_BK_MAKERAST, pattern, true},
    };
    for (const Case& c : cases) {
        jEditDelete(gdb, -1);
        int id = addImage(gdb, 16, 110, c.pixels);
        ASSERT_NE(-1, id);
        SendMessageA(view_, JM_VIEW_CLEARMODIFIED, 0, 0);
        std::vector<Rgba> before = pixelsOf(gdb, id);
        size_t objects = topLevelIds(gdb).size();
        ASSERT_EQ(1, jBfxCommand(frame_, c.id)) << c.id;
        if (c.newObject)
            EXPECT_EQ(objects + 1, topLevelIds(gdb).size()) << c.id;
        else
            EXPECT_NE(before, pixelsOf(gdb, id)) << c.id << " changed nothing";
        EXPECT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0)) << c.id;
        SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
        EXPECT_EQ(objects, topLevelIds(gdb).size()) << c.id;
        EXPECT_EQ(before, pixelsOf(gdb, id)) << c.id << " not undone exactly";
    }
}

// The colour part comes in as a new image over the source's frame.
TEST_F(DocExtrasTest, ColourReductionMakesANewImageOverTheSource)
{
    HGDB gdb = jDocGetGdb(doc_);
    int id = addImage(gdb, 2, 1, [](int x, int) { return x == 0 ? Rgba{200, 100, 50, 255} : Rgba{128, 128, 128, 255}; });
    MinMax src;
    ASSERT_TRUE(jObjGetFrame(gdb, id, &src));
    ASSERT_EQ(1, jBfxReduceColors(frame_));
    std::vector<int> ids = topLevelIds(gdb);
    ASSERT_EQ(2u, ids.size());
    int made = ids[0] == id ? ids[1] : ids[0];
    std::vector<Rgba> px = pixelsOf(gdb, made);
    ASSERT_EQ(2u, px.size());
    EXPECT_EQ((Rgba{150, 50, 0, 150}), px[0]);
    EXPECT_EQ((Rgba{0, 0, 0, 0}), px[1]);
    MinMax f;
    ASSERT_TRUE(jObjGetFrame(gdb, made, &f));
    EXPECT_FLOAT_EQ(src.x0, f.x0);
    EXPECT_FLOAT_EQ(src.y0, f.y0);
    EXPECT_FLOAT_EQ(src.x1, f.x1);
    EXPECT_FLOAT_EQ(src.y1, f.y1);
    EXPECT_EQ((Rgba{200, 100, 50, 255}), pixelsOf(gdb, id)[0]);  // the source is left alone
}

// ---- revert and trace ---------------------------------------------------------------------

void drawRect(HWND view, int x0, int y0, int x1, int y1)
{
    SendMessageA(view, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    pump();
}

// The document with one rectangle saved to a file and opened from it again (unchanged).
std::string saveAndReopen(HWND frame, HWND* doc, HWND* view)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + "kvrevert.dgx";
    drawRect(*view, 40, 40, 90, 90);
    EXPECT_EQ(1, jDocWriteFile(*doc, 0x10, 0, path.c_str()));
    SendMessageA(jFrameGetMdiClient(frame), WM_MDIDESTROY, reinterpret_cast<WPARAM>(*doc), 0);
    *doc = jDocOpenFile(frame, 0x10, 0, path.c_str());
    *view = jDocGetView(*doc);
    pump();
    return path;
}

// Revert of the document with every message box answered by button; the boxes' texts.
std::vector<std::wstring> revert(HWND frame, HWND doc, int button, DWORD wait = 3000)
{
    std::vector<std::wstring> texts;
    kvRunModal([&] { return jDocRestore(frame, doc); },
               [&] {
                   // The question, then a failure message when there is one.
                   for (int i = 0; i < 2; ++i)
                       if (HWND box = kvWaitDialog(0xFFFF, i ? 1500 : wait))
                           texts.push_back(kvAnswerBox(box, button).text);
               });
    pump();
    return texts;
}

int documentCount(HWND frame)
{
    int n = 0;
    for (HWND w = GetWindow(jFrameGetMdiClient(frame), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        ++n;
    return n;
}

TEST_F(DocExtrasTest, RevertShowsTheSavedStateInPlaceOfTheChangedOne)
{
    std::string path = saveAndReopen(frame_, &doc_, &view_);
    ASSERT_NE(nullptr, doc_);
    ASSERT_EQ(1u, topLevelIds(jDocGetGdb(doc_)).size());
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_EQ(2u, topLevelIds(jDocGetGdb(doc_)).size());
    HWND changed = doc_;

    std::vector<std::wstring> boxes = revert(frame_, doc_, IDCANCEL);  // Cancel: nothing
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"を保存されている状態に戻しますか ?"));
    EXPECT_TRUE(IsWindow(changed));
    EXPECT_EQ(2u, topLevelIds(jDocGetGdb(changed)).size());

    boxes = revert(frame_, doc_, IDOK);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_FALSE(IsWindow(changed));
    HWND back = jWinFindChildByText(jFrameGetMdiClient(frame_), path.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(back, jFrameGetActiveDoc(frame_));
    EXPECT_EQ(1u, topLevelIds(jDocGetGdb(back)).size());
    EXPECT_EQ(0, SendMessageA(jDocGetView(back), JM_VIEW_ISMODIFIED, 0, 0));
    doc_ = back;
    view_ = jDocGetView(back);
    // Nothing changed now: nothing to ask.
    EXPECT_TRUE(revert(frame_, doc_, IDOK, 600).empty());
    EXPECT_TRUE(IsWindow(back));
    DeleteFileA(path.c_str());
}

// The file is gone: the user is told and the changed document stays, changes and all.
TEST_F(DocExtrasTest, RevertOfAFileThatCannotBeReadKeepsTheWindow)
{
    std::string path = saveAndReopen(frame_, &doc_, &view_);
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    HWND changed = doc_;
    int windows = documentCount(frame_);
    std::vector<std::wstring> boxes = revert(frame_, doc_, IDOK);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(L"ﾌｧｲﾙの読込に失敗しました", boxes[1]);
    ASSERT_TRUE(IsWindow(changed));
    EXPECT_EQ(2u, topLevelIds(jDocGetGdb(changed)).size());
    EXPECT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));
    EXPECT_EQ(windows, documentCount(frame_));  // no half-made window left behind
}

TEST_F(DocExtrasTest, ANeverSavedDocumentIsNotAskedAbout)
{
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));
    EXPECT_TRUE(revert(frame_, doc_, IDOK, 600).empty());
    EXPECT_TRUE(IsWindow(doc_));
    EXPECT_EQ(1, isNewDocCaption(NULL, jDocNewFileText()));
    EXPECT_EQ(0, isNewDocCaption(NULL, "C:\\a.dgx"));
    EXPECT_EQ(0, isNewDocCaption(NULL, NULL));
    EXPECT_EQ(0, jDocRestore(NULL, doc_));
}

TEST_F(DocExtrasTest, TraceReplacesOneSelectedImageAndNothingElse)
{
    HGDB gdb = jDocGetGdb(doc_);
    auto disc = [](int x, int y) {
        int dx = x - 10, dy = y - 10;
        return dx * dx + dy * dy < 49 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    };
    int a = addImage(gdb, 20, 20, disc);
    int b = addImage(gdb, 20, 20, disc);
    jObjUpFlg(gdb, a, 0x08);
    EXPECT_EQ(0, jDocTrace(view_));  // two images
    EXPECT_EQ(2u, topLevelIds(gdb).size());

    jObjDownFlg(gdb, a, 0x08);
    // Cancelled: the image stays.
    EXPECT_EQ(0, kvRunModal([&] { return jDocTrace(view_); }, [] {}));
    EXPECT_EQ(2u, topLevelIds(gdb).size());
    int r = kvRunModal([&] { return jDocTrace(view_); },
                       [] {
                           if (HWND dlg = kvWaitDialog(IDOK))
                               kvClick(dlg, IDOK);
                       });
    pump();
    EXPECT_EQ(1, r);
    std::vector<int> ids = topLevelIds(gdb);
    ASSERT_EQ(2u, ids.size());
    EXPECT_TRUE(ids[0] == a || ids[1] == a);
    EXPECT_FALSE(ids[0] == b || ids[1] == b);  // the image is replaced by its outline
    HBOX shape = jSelGetFirstBox(gdb);
    ASSERT_NE(nullptr, shape);
    EXPECT_NE(3, jObjBOXGetType(shape));
    EXPECT_EQ(0, jObjBOXGetFlg(shape) & 0x10);
    EXPECT_EQ("ﾄﾚｰｽ", undoLabel());
}

// ---- corrected import (editions 2 and 3) -----------------------------------------------------

class EditionScope {
public:
    explicit EditionScope(int edition) : old_(jAppGetEdition()) { jAppSetEdition(edition); }
    ~EditionScope() { jAppSetEdition(old_); }

private:
    int old_;
};

std::string stripesFile()
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + "kvlt_stripes.bmp";
    EXPECT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bmpBytes(24, 16, true)));
    return path;
}

std::vector<Rgba> onlyImagePixels(HGDB gdb)
{
    std::vector<int> ids = topLevelIds(gdb);
    return ids.size() == 1 ? pixelsOf(gdb, ids[0]) : std::vector<Rgba>();
}

HGDB viewGdb(HWND view)
{
    return reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
}

// The question and the dialog as a user answers them; what the load answered.
struct LtRun {
    int loaded = 0;
    std::vector<std::wstring> boxes;
};
LtRun ltImport(HWND frame, HWND doc, const std::string& path, int answer, const std::function<void(HWND)>& inDialog)
{
    LtRun run;
    run.loaded = kvRunModal([&] { return jDocLoadFile(frame, doc, 0x100, 0, path.c_str(), 1); },
                            [&] {
                                HWND box = kvWaitDialog(0xFFFF, 8000);
                                if (!box)
                                    return;
                                run.boxes.push_back(kvAnswerBox(box, answer).text);
                                if (answer == IDYES && inDialog)
                                    if (HWND dlg = kvWaitDialog(IDC_LT_TRACK, 8000))
                                        inDialog(dlg);
                                if (HWND late = kvWaitDialog(0xFFFF, 800))  // a failure message, if any
                                    run.boxes.push_back(kvAnswerBox(late, IDOK).text);
                            });
    pump();
    return run;
}

TEST_F(DocExtrasTest, CorrectedImportAsksFirstAndNoLoadsThePicturePlainly)
{
    EditionScope lt(EDITION_LT);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    LtRun run = ltImport(frame_, doc_, path, IDNO, nullptr);
    EXPECT_EQ(1, run.loaded);
    ASSERT_EQ(1u, run.boxes.size());
    EXPECT_EQ(0u, run.boxes[0].find(L"Lumatuneによる読込みを行います。よろしいですか？\n「いいえ」"));
    std::vector<Rgba> plain = onlyImagePixels(gdb);
    ASSERT_EQ(24u * 16u, plain.size());

    // Corrected: the stripes are stretched over the whole range of levels.
    jEditDelete(gdb, -1);
    run = ltImport(frame_, doc_, path, IDYES, [](HWND dlg) { kvClick(dlg, IDOK); });
    EXPECT_EQ(1, run.loaded);
    std::vector<Rgba> corrected = onlyImagePixels(gdb);
    ASSERT_EQ(plain.size(), corrected.size());
    EXPECT_NE(plain, corrected);

    // Without the edition's correction nothing is asked.
    jEditDelete(gdb, -1);
    {
        EditionScope pro(EDITION_PRO);
        run = ltImport(frame_, doc_, path, IDNO, nullptr);
    }
    EXPECT_EQ(1, run.loaded);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(plain, onlyImagePixels(gdb));
    DeleteFileA(path.c_str());
}

TEST_F(DocExtrasTest, CorrectedImportCancelLoadsNothingAndReportsNoFailure)
{
    EditionScope lt(EDITION_STD);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    bool previews = false;
    LtRun run = ltImport(frame_, doc_, path, IDYES, [&](HWND dlg) {
        HWND before = GetDlgItem(dlg, IDC_LT_VIEWBEFORE), after = GetDlgItem(dlg, IDC_LT_VIEWAFTER);
        previews = before && after && topLevelIds(viewGdb(before)).size() == 1 && topLevelIds(viewGdb(after)).size() == 1 &&
                   pixelsOf(viewGdb(before), topLevelIds(viewGdb(before))[0]) !=
                       pixelsOf(viewGdb(after), topLevelIds(viewGdb(after))[0]);
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_TRUE(previews) << "the picture before and after the correction, side by side";
    EXPECT_EQ(-1, run.loaded);
    EXPECT_EQ(1u, run.boxes.size()) << "the question only: a cancel is not a failed load";
    EXPECT_TRUE(topLevelIds(gdb).empty());
    DeleteFileA(path.c_str());
}

// A 400 x 300 picture at 200 dpi comes in at its physical size, 50.80 x 38.10 mm, through the
// correction as plainly.
TEST_F(DocExtrasTest, CorrectedImportKeepsThePicturesPhysicalSize)
{
    EditionScope lt(EDITION_LT);
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    const std::string path = std::string(tmp) + "kvlt_200dpi.bmp";
    std::string bytes = bmpBytes(400, 300, true);
    const int perMetre = 7874;  // 200 dpi
    memcpy(&bytes[38], &perMetre, 4);
    memcpy(&bytes[42], &perMetre, 4);
    ASSERT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bytes));
    HGDB gdb = jDocGetGdb(doc_);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "corrected" : "plain");
        jEditDelete(gdb, -1);
        LtRun run = ltImport(frame_, doc_, path, answer, [](HWND dlg) { kvClick(dlg, IDOK); });
        EXPECT_EQ(1, run.loaded);
        std::vector<int> ids = topLevelIds(gdb);
        ASSERT_EQ(1u, ids.size());
        MinMax mm;
        ASSERT_EQ(1, jObjGetMinMax(gdb, ids[0], &mm));
        EXPECT_NEAR(50.80, mm.x1 - mm.x0, 0.01);
        EXPECT_NEAR(38.10, mm.y1 - mm.y0, 0.01);
    }
    jEditDelete(gdb, -1);
    DeleteFileA(path.c_str());
}

// The English interface runs the English twin of the dialog.
TEST_F(DocExtrasTest, CorrectedImportDialogInEnglish)
{
    std::string path = stripesFile();
    jTransSetLang(0);
    LtConvParam p = {path.c_str(), 0x100, 0, 1, 10};
    std::wstring import, convert, sharp;
    bool focusOnImport = false;
    int r = kvRunModal([&] { return ltConvDlg(frame_, &p); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_LT_TRACK);
                           if (!dlg)
                               return;
                           import = kvItemText(dlg, IDOK);
                           convert = kvItemText(dlg, IDC_LT_CONVERT);
                           sharp = kvItemText(dlg, IDC_LT_SHARPLABEL);
                           GUITHREADINFO gi = {sizeof gi};
                           focusOnImport = GetGUIThreadInfo(GetWindowThreadProcessId(dlg, NULL), &gi) && gi.hwndFocus == GetDlgItem(dlg, IDOK);
                           kvClick(dlg, IDOK);
                       });
    jTransSetLang(1);
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"Import", import);
    EXPECT_EQ(L"Convert", convert);
    EXPECT_EQ(L"Sharpness:", sharp);
    EXPECT_TRUE(focusOnImport) << "Escape and Enter reach the dialog";
    DeleteFileA(path.c_str());
}

// Clearing "convert" disables the sharpness and imports plainly; the number typed is kept in
// 0-20; the track bar shows its number while dragged and recomputes only at the drag's end.
TEST_F(DocExtrasTest, CorrectedImportDialogControls)
{
    EditionScope lt(EDITION_LT);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    struct Seen {
        std::wstring typed35, typedMinus3, dragged;
        bool recomputedWhileDragging = true, recomputedAtEnd = false, disabled = false;
    } seen;
    LtRun run = ltImport(frame_, doc_, path, IDYES, [&](HWND dlg) {
        auto type = [&](const wchar_t* text) {
            SetDlgItemTextW(dlg, IDC_LT_SHARPEDIT, text);
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LT_SHARPEDIT, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_LT_SHARPEDIT)));
            return kvItemText(dlg, IDC_LT_SHARPEDIT);
        };
        seen.typed35 = type(L"35");
        seen.typedMinus3 = type(L"-3");
        HWND after = GetDlgItem(dlg, IDC_LT_VIEWAFTER), track = GetDlgItem(dlg, IDC_LT_TRACK);
        int shown = topLevelIds(viewGdb(after)).at(0);
        SendMessageW(track, TBM_SETPOS, TRUE, 7);
        SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 7), reinterpret_cast<LPARAM>(track));
        seen.dragged = kvItemText(dlg, IDC_LT_SHARPEDIT);
        seen.recomputedWhileDragging = topLevelIds(viewGdb(after)).at(0) != shown;
        SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(track));
        seen.recomputedAtEnd = topLevelIds(viewGdb(after)).at(0) != shown;
        kvClick(dlg, IDC_LT_CONVERT);
        seen.disabled = !IsWindowEnabled(GetDlgItem(dlg, IDC_LT_TRACK)) && !IsWindowEnabled(GetDlgItem(dlg, IDC_LT_SHARPEDIT));
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(L"20", seen.typed35);
    EXPECT_EQ(L"0", seen.typedMinus3);
    EXPECT_EQ(L"7", seen.dragged);
    EXPECT_FALSE(seen.recomputedWhileDragging);
    EXPECT_TRUE(seen.recomputedAtEnd);
    EXPECT_TRUE(seen.disabled);
    EXPECT_EQ(1, run.loaded);
    std::vector<Rgba> got = onlyImagePixels(gdb);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ((Rgba{118, 118, 118, 255}), got[got.size() - 24]) << "plain: the file's own first pixel";
    DeleteFileA(path.c_str());
}

// ---- image inlay ----------------------------------------------------------------------------

// A picture frame of a template: a shape of fill kind 2 over the rectangle with a small image
// inside it, grouped. extra adds a text-less third child (no frame then).
HBOX addInlayFrame(HGDB gdb, MinMax r, bool extra = false)
{
    DrawVect* v = jdxVectOpen(64);
    jVectRect(v, r.x0, r.y0, r.x1, r.y1);
    v->fill.dwKind = 2;
    HBOX shape = jdxGDB_VectRegist(gdb, v, NULL, 7);
    int img = addImage(gdb, 2, 2, [](int, int) { return Rgba{0, 0, 255, 255}; });
    jEditMove(gdb, img, r.x0 + 1.0f - 10.0f, r.y0 + 1.0f - 10.0f);
    HBOXS list = jBoxsOpen();
    jBoxsAddBox(list, shape);
    jBoxsAddBox(list, jObjGetBox(gdb, img));
    if (extra) {
        DrawVect* w = jdxVectOpen(64);
        jVectRect(w, r.x0 + 2, r.y0 + 2, r.x0 + 4, r.y0 + 4);
        jBoxsAddBox(list, jdxGDB_VectRegist(gdb, w, NULL, 7));
    }
    HBOX group = jdxGDB_BoxsBuiltGroup(gdb, list);
    jBoxsClose(list);
    jObjDownFlg(gdb, -1, 0x18);
    return group;
}

struct InlayDrop {
    LRESULT result = 0;
    std::vector<std::wstring> boxes;
    bool asked = false;
};

// Files dropped on the single window at the point (mm); the rotation question answered with
// the radio button (0: Cancel).
InlayDrop dropOnInlay(HWND frame, HWND doc, const std::vector<std::string>& files, float x, float y, int radio)
{
    HWND view = jDocGetView(doc);
    const ViewRecord* v = jViewGetView(jDocGetGdb(doc));
    RECT rc;
    GetClientRect(view, &rc);
    POINT at = {static_cast<LONG>((x - v->fOriginX) * v->fScaleX), static_cast<LONG>(rc.bottom - (y - v->fOriginY) * v->fScaleY)};
    DropNotify dn = {doc, ID_SINGLEDOC, 0, WM_DROPFILES, makeDrop(files, at)};
    InlayDrop out;
    out.result = kvRunModal([&] { return jImgInlayDrop(frame, 0, &dn); },
                            [&] {
                                // A message box or the rotation question, whichever comes.
                                HWND dlg = NULL;
                                for (int waited = 0; !dlg && waited < 2000; waited += 20) {
                                    dlg = kvFindDialog(IDC_RO_LEFT);
                                    if (!dlg)
                                        dlg = kvFindDialog(0xFFFF);
                                    if (!dlg)
                                        Sleep(20);
                                }
                                if (!dlg)
                                    return;
                                if (!GetDlgItem(dlg, IDC_RO_LEFT)) {
                                    out.boxes.push_back(kvAnswerBox(dlg, IDOK).text);
                                    return;
                                }
                                out.asked = true;
                                if (radio) {  // else left to be cancelled
                                    kvClick(dlg, radio);
                                    kvClick(dlg, IDOK);
                                }
                            });
    pump();
    return out;
}

std::string tempFile(const char* name, const std::string& bytes)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + name;
    EXPECT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bytes));
    return path;
}

TEST_F(DocExtrasTest, InlayTakesOnePictureFileAtATime)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX group = addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    int old = jObjBOXGetId(jObjBOXGetChild(group, 1));
    std::string a = tempFile("kvinlay_a.bmp", bmpBytes(40, 20)), b = tempFile("kvinlay_b.bmp", bmpBytes(20, 40)),
                t = tempFile("kvinlay_c.qqz", "not a picture");
    struct Case {
        std::vector<std::string> files;
        const wchar_t* message;
    } cases[] = {{{a, b}, L"一つずつﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟして下さい"}, {{t}, L"画像ﾌｧｲﾙのみﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟ可能です"}};
    for (const Case& c : cases) {
        InlayDrop d = dropOnInlay(frame_, doc_, c.files, 35, 45, IDC_RO_NONE);
        EXPECT_EQ(1, d.result);
        EXPECT_FALSE(d.asked);
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(c.message, d.boxes[0]);
        EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1)));
    }
    // Outside every frame: nothing, quietly.
    InlayDrop d = dropOnInlay(frame_, doc_, {a}, 120, 200, IDC_RO_NONE);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_FALSE(d.asked);
    EXPECT_EQ(1u, topLevelIds(gdb).size()) << "the frame alone";
    // Another sender than the single window: not the inlay's.
    DropNotify other = {doc_, ID_VIEW, 0, WM_DROPFILES, makeDrop({a}, POINT{1, 1})};
    EXPECT_EQ(0, jImgInlayDrop(frame_, 0, &other));
    DragFinish(other.hDrop);
    for (const std::string& f : {a, b, t})
        DeleteFileA(f.c_str());
}

// A landscape photograph turned a quarter onto a portrait frame covers it, centred; Cancel in
// the rotation question leaves the template as it was.
TEST_F(DocExtrasTest, InlayTurnsScalesAndCentresThePictureInTheFrame)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX group = addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    int old = jObjBOXGetId(jObjBOXGetChild(group, 1));
    std::string photo = tempFile("kvinlay_land.bmp", bmpBytes(40, 20));

    InlayDrop d = dropOnInlay(frame_, doc_, {photo}, 35, 45, 0);
    EXPECT_TRUE(d.asked);
    EXPECT_TRUE(d.boxes.empty());
    ASSERT_EQ(2, jdxBoxGetChildNum(group));
    EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1))) << "cancelled: the old picture stays";
    EXPECT_EQ(1u, topLevelIds(gdb).size());

    d = dropOnInlay(frame_, doc_, {photo}, 35, 45, IDC_RO_LEFT);
    EXPECT_TRUE(d.asked);
    ASSERT_EQ(2, jdxBoxGetChildNum(group));
    HBOX image = jObjBOXGetChild(group, 1);
    EXPECT_EQ(3, jObjBOXGetType(image));
    EXPECT_NE(old, jObjBOXGetId(image));
    MinMax f;
    ASSERT_TRUE(jObjBOXGetFrame(image, &f));
    // Turned: now portrait, 1:2; scaled to cover 30 x 50 it is 30 x 60 about the frame's centre.
    EXPECT_NEAR(30.0f, f.x1 - f.x0, 0.05f);
    EXPECT_NEAR(60.0f, f.y1 - f.y0, 0.05f);
    EXPECT_NEAR(35.0f, (f.x0 + f.x1) / 2, 0.05f);
    EXPECT_NEAR(45.0f, (f.y0 + f.y1) / 2, 0.05f);
    EXPECT_EQ("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", undoLabel());
    EXPECT_EQ(1u, topLevelIds(gdb).size());
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    group = jObjGetBox(gdb, topLevelIds(gdb).at(0));
    EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1))) << "one step, undone";
    DeleteFileA(photo.c_str());
}

TEST_F(DocExtrasTest, InlayFrameUnderThePoint)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX first = addInlayFrame(gdb, MinMax{20, 20, 60, 60});
    HBOX second = addInlayFrame(gdb, MinMax{40, 40, 80, 80});
    HBOX third = addInlayFrame(gdb, MinMax{100, 20, 140, 60}, true);
    struct Case {
        float x, y;
        HBOX want;
    } cases[] = {{30, 30, first}, {50, 50, second}, {70, 70, second}, {120, 40, NULL}, {90, 90, NULL}};
    for (const Case& c : cases) {
        const float pt[2] = {c.x, c.y};
        EXPECT_EQ(c.want, imgInlayFindFrame(gdb, pt)) << c.x << "," << c.y;
    }
    EXPECT_EQ(1, imgInlayIsFrame(first));
    EXPECT_EQ(0, imgInlayIsFrame(third)) << "a third child: no frame";
    EXPECT_EQ(nullptr, imgInlayFindFrame(NULL, NULL));
}

// "To editing" carries the drawing into a new document at the inlay paper's size, portrait,
// without machine or paper name.
TEST_F(DocExtrasTest, InlayToEditingMakesANewDocumentOfTheDrawing)
{
    HWND single = jFrameGetSingleDoc(frame_);
    if (!single)
        GTEST_SKIP() << "this frame has no image-inlay window";
    HGDB inlay = jDocGetGdb(single);
    jEditDelete(inlay, -1);
    addInlayFrame(inlay, MinMax{20, 20, 50, 70});
    ViewPaper p = *jViewGetPaper(inlay);
    p.w = 150.0f;
    p.h = 100.0f;
    jViewSetPaper(inlay, &p);
    HWND before = jFrameGetActiveDoc(frame_);
    ASSERT_EQ(1, jImgInlayCommand(frame_, IDM_INLAY_TOEDIT));
    pump();
    HWND made = jFrameGetActiveDoc(frame_);
    ASSERT_NE(before, made);
    EXPECT_EQ(1u, topLevelIds(jDocGetGdb(made)).size());
    DocInfo* di = jDocGetInfo(made);
    EXPECT_FLOAT_EQ(150.0f, di->paper.fWidth);
    EXPECT_FLOAT_EQ(100.0f, di->paper.fHeight);
    EXPECT_EQ(0, di->paper.bLandPaper);
    EXPECT_STREQ("", di->paper.szMcn);
    EXPECT_STREQ("", di->paper.szName);
    EXPECT_FLOAT_EQ(150.0f, jViewGetPaper(jDocGetGdb(made))->w);
    jEditDelete(inlay, -1);
    EXPECT_EQ(0, jImgInlayCommand(NULL, IDM_INLAY_BACK));
}

// ---- ribbon preview -------------------------------------------------------------------------

// A rectangle with a solid fill and a solid pen of 1.5 mm, each colour named.
int addRect(HGDB gdb, MinMax r, COLORREF fill, const char* fillName, COLORREF pen, const char* penName)
{
    DrawVect* v = jdxVectOpen(64);
    jVectRect(v, r.x0, r.y0, r.x1, r.y1);
    v->fill.dwKind = DFILL_SOLID;
    jCref2SetRGB(&v->fill.crFill, fill);
    jCref2SetName(&v->fill.crFill, fillName);
    v->pen.nLineType = 1;
    v->pen.fWidth = 1.5f;
    jCref2SetRGB(&v->pen.crPen, pen);
    jCref2SetName(&v->pen.crPen, penName);
    HBOX b = jdxGDB_VectRegist(gdb, v, NULL, 7);
    return b ? jObjBOXGetId(b) : -1;
}

// The colour the view shows at a point of the drawing (mm).
COLORREF shownAt(HWND view, float x, float y)
{
    const ViewRecord* v = jViewGetView(reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)));
    RECT rc;
    GetClientRect(view, &rc);
    int px = static_cast<int>((x - v->fOriginX) * v->fScaleX), py = static_cast<int>(rc.bottom - (y - v->fOriginY) * v->fScaleY);
    HDC dc = GetDC(view);
    COLORREF c = GetPixel(dc, px, py);
    ReleaseDC(view, dc);
    return c;
}

void repaint(HWND view)
{
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    RedrawWindow(view, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
}

TEST(RibbonPreview, SpotColourNames)
{
    RibbonState rs = {};
    strcpy(rs.entA.szLongName, "ﾚｯﾄﾞ");
    strcpy(rs.entB.szLongName, "");
    struct Case {
        const char* name;
        int spot;
    } cases[] = {{"ﾚｯﾄﾞ", 1}, {"ﾌﾞﾙｰ", 0}, {"", 0} /* even though ribbon B's name is empty */, {NULL, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.spot, docIsSpotColorName(&rs, c.name)) << (c.name ? c.name : "NULL");
    EXPECT_EQ(0, docIsSpotColorName(NULL, "ﾚｯﾄﾞ"));
}

// A spot fill with a black pen shows the fill and no outline; a plain fill with a spot pen
// shows bare paper inside and the outline; an image is white. Off again: all as drawn.
TEST_F(DocExtrasTest, RibbonPreviewShowsOnlyTheSpotColours)
{
    FrameInfo* fi = jFrameGetInfo(frame_);
    ASSERT_TRUE(fi && fi->pRibbon);
    RibbonEntry keep = fi->pRibbon->entA;
    strcpy(fi->pRibbon->entA.szLongName, "ﾚｯﾄﾞ");
    HGDB gdb = jDocGetGdb(doc_);
    SendMessageA(view_, JM_VIEW_VIEWALL, 0, 0);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    addRect(gdb, MinMax{20, 150, 80, 250}, red, "ﾚｯﾄﾞ", black, "ﾌﾞﾗｯｸ");
    addRect(gdb, MinMax{110, 150, 170, 250}, blue, "ﾌﾞﾙｰ", red, "ﾚｯﾄﾞ");
    int img = addImage(gdb, 8, 8, [](int, int) { return Rgba{0, 0, 255, 255}; });
    jEditMove(gdb, img, 40.0f, 40.0f);  // 50-58 mm
    jEditResize(gdb, img, 50.0f, 50.0f, 5.0f, 5.0f, NULL);  // 50-90 mm
    jObjDownFlg(gdb, -1, 0x18);
    repaint(view_);
    struct Point {
        float x, y;
        COLORREF drawn, preview;
    } points[] = {
        {50, 200, red, red},     // spot fill: shown
        {20, 200, black, white}, // its black outline: blanked
        {140, 200, blue, white}, // plain fill: bare paper
        {110, 200, red, red},    // spot pen: shown
        {70, 70, blue, white},   // the image
    };
    for (const Point& p : points)
        EXPECT_EQ(p.drawn, shownAt(view_, p.x, p.y)) << "drawn " << p.x << "," << p.y;
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    repaint(view_);
    EXPECT_EQ(1, jDocGetInfo(doc_)->nPreview);
    for (const Point& p : points)
        EXPECT_EQ(p.preview, shownAt(view_, p.x, p.y)) << "preview " << p.x << "," << p.y;
    SendMessageA(frame_, WM_COMMAND, IDM_VIEW_RIBBONPREVIEW, 0);
    repaint(view_);
    EXPECT_EQ(0, jDocGetInfo(doc_)->nPreview);
    for (const Point& p : points)
        EXPECT_EQ(p.drawn, shownAt(view_, p.x, p.y)) << "drawn again " << p.x << "," << p.y;
    fi->pRibbon->entA = keep;
}

// ---- TWAIN import and bitmap capture ----------------------------------------------------------

TEST(TwainScanSize, PhysicalSizeFromTheResolution)
{
    struct Case {
        long w, h, rx, ry;
        float mmW, mmH;
    } cases[] = {
        {2480, 3508, 11811, 11811, 209.97f, 297.01f},    // 300 dpi A4
        {100, 50, 0, 0, 100.0f, 50.0f},                  // no resolution: a millimetre a pixel
        {100, 50, 11811, 0, 100.0f, 50.0f},              // half a resolution is none
        {2480, -3508, -11811, -11811, 209.97f, 297.01f}, // top-down and negative values
    };
    for (const Case& c : cases) {
        float w = 0, h = 0;
        twainScanSize(c.w, c.h, c.rx, c.ry, &w, &h);
        EXPECT_NEAR(c.mmW, w, 0.005f) << c.w << "x" << c.h;
        EXPECT_NEAR(c.mmH, h, 0.005f) << c.w << "x" << c.h;
    }
}

// A packed DIB of w x h pixels, 24 bits; rows given top first; stored top-down when asked.
HGLOBAL packedDib(int w, int h, long ppm, bool topDown, const std::function<Rgba(int, int)>& pixel)
{
    int stride = (w * 3 + 3) & ~3;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
    auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem));
    bi->biSize = sizeof *bi;
    bi->biWidth = w;
    bi->biHeight = topDown ? -h : h;
    bi->biPlanes = 1;
    bi->biBitCount = 24;
    bi->biXPelsPerMeter = bi->biYPelsPerMeter = ppm;
    BYTE* bits = reinterpret_cast<BYTE*>(bi + 1);
    if (pixel)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = pixel(x, y);
                BYTE* p = bits + static_cast<size_t>(topDown ? y : h - 1 - y) * stride + x * 3;
                p[0] = static_cast<BYTE>(c[2]);
                p[1] = static_cast<BYTE>(c[1]);
                p[2] = static_cast<BYTE>(c[0]);
            }
    GlobalUnlock(mem);
    return mem;
}

// The stand-in source of the tests: hands over what the test put in, once.
struct TestScanner {
    std::function<HGLOBAL()> next;
    int calls = 0;
};
HGLOBAL __cdecl testAcquire(HWND, void* user)
{
    auto* t = static_cast<TestScanner*>(user);
    ++t->calls;
    return t->next ? t->next() : NULL;
}

struct SourceScope {
    SourceScope(TestScanner* t) { jTwainRegisterSource("Kavira test scanner", testAcquire, t); }
    ~SourceScope() { jTwainUnregisterAll(); }
};

std::vector<std::wstring> twainCommand(HWND frame)
{
    std::vector<std::wstring> boxes;
    kvRunModal([&] { return static_cast<int>(SendMessageA(frame, WM_COMMAND, IDM_FILE_TWAIN, 0)); },
               [&] {
                   if (HWND box = kvWaitDialog(0xFFFF, 1500))
                       boxes.push_back(kvAnswerBox(box, IDOK).text);
               });
    pump();
    return boxes;
}

TEST_F(DocExtrasTest, TwainWithoutASourceSaysThereIsNone)
{
    jTwainUnregisterAll();
    std::string label = undoLabel();
    std::vector<std::wstring> boxes = twainCommand(frame_);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"このｺﾝﾋﾟｭｰﾀにはTWAINｿｰｽがありません", boxes[0]);
    EXPECT_TRUE(topLevelIds(jDocGetGdb(doc_)).empty());
    EXPECT_EQ(label, undoLabel());
}

TEST_F(DocExtrasTest, TwainScanComesInAtItsPhysicalSizeSelected)
{
    TestScanner scanner;
    SourceScope source(&scanner);
    HGDB gdb = jDocGetGdb(doc_);
    scanner.next = [] { return packedDib(2480, 3508, 11811, false, nullptr); };
    EXPECT_TRUE(twainCommand(frame_).empty());
    EXPECT_EQ(1, scanner.calls);
    std::vector<int> ids = topLevelIds(gdb);
    ASSERT_EQ(1u, ids.size());
    MinMax f;
    ASSERT_TRUE(jObjGetFrame(gdb, ids[0], &f));
    EXPECT_NEAR(209.97f, f.x1 - f.x0, 0.01f);
    EXPECT_NEAR(297.01f, f.y1 - f.y0, 0.01f);
    EXPECT_EQ(ids[0], jObjBOXGetId(jSelGetFirstBox(gdb)));
    EXPECT_EQ("Twainｲﾝﾎﾟｰﾄ", undoLabel());
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    EXPECT_TRUE(topLevelIds(gdb).empty());

    // Cancelled at the source: nothing changed, nothing said, no step.
    std::string label = undoLabel();
    scanner.next = [] { return static_cast<HGLOBAL>(NULL); };
    EXPECT_TRUE(twainCommand(frame_).empty());
    EXPECT_TRUE(topLevelIds(gdb).empty());
    EXPECT_EQ(label, undoLabel());

    // A DIB the library cannot read is reported.
    scanner.next = [] {
        HGLOBAL m = packedDib(4, 4, 0, false, nullptr);
        static_cast<BITMAPINFOHEADER*>(GlobalLock(m))->biBitCount = 7;
        GlobalUnlock(m);
        return m;
    };
    std::vector<std::wstring> boxes = twainCommand(frame_);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"TWAINｿｰｽからの「画像生成」に失敗しました", boxes[0]);
    EXPECT_TRUE(topLevelIds(gdb).empty());
}

// Bottom-up and top-down scans of one picture give the same image, the right way up.
TEST_F(DocExtrasTest, TwainTopDownAndBottomUpScansAgree)
{
    TestScanner scanner;
    SourceScope source(&scanner);
    HGDB gdb = jDocGetGdb(doc_);
    auto picture = [](int x, int y) { return Rgba{x * 60, y * 80, 200, 255}; };
    for (bool topDown : {false, true}) {
        jEditDelete(gdb, -1);
        scanner.next = [&] { return packedDib(3, 2, 0, topDown, picture); };
        EXPECT_TRUE(twainCommand(frame_).empty());
        std::vector<Rgba> px = onlyImagePixels(gdb);
        ASSERT_EQ(6u, px.size()) << topDown;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(picture(x, y), px[y * 3 + x]) << (topDown ? "top-down " : "bottom-up ") << x << "," << y;
    }
}

// A bitmap whose rows are padded (3 pixels: 9 bytes of 12) is copied pixel for pixel.
TEST(CaptureToDbmp, CopiesTheBitmapRowByRow)
{
    EXPECT_EQ(nullptr, jCaptureToDbmp(NULL));
    HDC screen = GetDC(NULL);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 3, 5);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(dc, x, y, RGB(x * 100, y * 50, 7));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    HDBMP copy = jCaptureToDbmp(bmp);
    ASSERT_NE(nullptr, copy);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(copy, &d));
    EXPECT_EQ(3, d.nWidth);
    EXPECT_EQ(5, d.nHeight);
    EXPECT_EQ(24, d.nBits);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            Rgba c = {};
            ASSERT_TRUE(jDIBitsGetColor(&d, x, y, &c[0], &c[1], &c[2], &c[3]));
            EXPECT_EQ((Rgba{x * 100, y * 50, 7, 255}), c) << x << "," << y;
        }
    jDBmpDelete(copy);
    DeleteObject(bmp);
}

// A DGX template picked in the source browser replaces the inlay window's drawing in one step
// (flags of the loaded objects cleared); another kind changes nothing.
TEST_F(DocExtrasTest, InlayTemplateFromTheSourceBrowser)
{
    HWND single = jFrameGetSingleDoc(frame_);
    if (!single)
        GTEST_SKIP() << "this frame has no image-inlay window";
    HGDB inlay = jDocGetGdb(single);
    HGDB gdb = jDocGetGdb(doc_);
    addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    addInlayFrame(gdb, MinMax{60, 20, 90, 70});
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dgx = std::string(tmp) + "kvinlay_tmpl.dgx";
    ASSERT_EQ(1, jDocWriteFile(doc_, 0x10, 0, dgx.c_str()));
    jEditDelete(inlay, -1);
    addImage(inlay, 2, 2, [](int, int) { return Rgba{1, 2, 3, 255}; });
    std::string photo = tempFile("kvinlay_pick.bmp", bmpBytes(4, 4));

    EXPECT_EQ(0, jDocBrowseImport(frame_, photo.c_str(), 0x100, 0));
    EXPECT_EQ(1u, topLevelIds(inlay).size()) << "not a template: unchanged";
    EXPECT_EQ(1, jDocBrowseImport(frame_, dgx.c_str(), 0x10, 0));
    std::vector<int> ids = topLevelIds(inlay);
    ASSERT_EQ(2u, ids.size());
    for (int id : ids) {
        EXPECT_EQ(1, imgInlayIsFrame(jObjGetBox(inlay, id)));
        EXPECT_EQ(0, jObjGetFlg(inlay, id) & 0x18);
    }
    SendMessageA(jDocGetView(single), JM_VIEW_UNDO, 0, 0);
    EXPECT_EQ(1u, topLevelIds(inlay).size()) << "one step, undone";
    jEditDelete(inlay, -1);
    EXPECT_EQ(0, jDocBrowseImport(NULL, dgx.c_str(), 0x10, 0));
    DeleteFileA(dgx.c_str());
    DeleteFileA(photo.c_str());
}

}  // namespace
