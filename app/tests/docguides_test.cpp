// Guides made, moved and removed on the rulers (each one undo step), the origin shift, and the
// values a document window relays to other windows and its text attributes.
#include "docextras.h"

namespace {

using namespace docextras;

// Takes one guide through its whole life on the horizontal ruler. The gestures build on each
// other: each press must land where the previous step left the guide, so changing one pixel value
// means changing the ones after it.
TEST_F(DocExtrasTest, RulerClickAddsDragMovesDragOffRemovesEachOneUndoStep)
{
    ASSERT_EQ(0, guideCount());
    rulerGesture(hRuler_, 120, 121);  // less than 3 pixels: a click
    ASSERT_EQ(1, guideCount());
    GuideInfo g = guide(0);
    EXPECT_EQ(0, g.wKind);
    float added = g.fPos;
    EXPECT_EQ("ｶﾞｲﾄﾞ追加", undoLabel());
    EXPECT_EQ(1, info(hRuler_).nMarks);
    EXPECT_FLOAT_EQ(added, info(hRuler_).fMark[0]);
    EXPECT_EQ(0, info(vRuler_).nMarks);  // made on the horizontal ruler: never a vertical mark

    // The press at 120 hits the guide the click put there, so this drag moves it instead of adding
    // a second one.
    rulerGesture(hRuler_, 120, 200);
    ASSERT_EQ(1, guideCount());
    float moved = guide(0).fPos;
    EXPECT_GT(moved, added + 1.0f);
    EXPECT_EQ("ｶﾞｲﾄﾞ移動", undoLabel());
    EXPECT_FLOAT_EQ(moved, info(hRuler_).fMark[0]);

    // The guide now stands near pixel 200, so a press at 300 misses it. A drag that starts on
    // empty ruler neither adds a guide nor moves the existing one.
    rulerGesture(hRuler_, 300, 360);  // no guide where the drag starts: nothing
    ASSERT_EQ(1, guideCount());
    EXPECT_FLOAT_EQ(moved, guide(0).fPos);

    // Starts at 200, where the earlier drag let the guide go. The last argument makes the release
    // fall off the ruler, so the end position 230 does not become a new place for the guide.
    rulerGesture(hRuler_, 200, 230, true);  // released off the ruler: removed
    EXPECT_EQ(0, guideCount());
    EXPECT_EQ("ｶﾞｲﾄﾞ削除", undoLabel());
    EXPECT_EQ(0, info(hRuler_).nMarks);

    // Three steps are taken back in reverse order: the removal, the move, the addition. The drag
    // that missed must have left no step of its own, or the third undo would still find one guide.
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
    // The notification is built by hand and sent straight to the document, so the guide's position
    // is exactly 42.5 and does not depend on pixels or the view's scale. Fields left at zero make
    // it a plain click, with bDrag 0.
    ScaleNotify n = {};
    n.hWnd = vRuler_;
    n.nMsg = WM_LBUTTONUP;
    n.nDir = 1;
    n.fValue = 42.5f;
    // Counted after the gesture above, so the checks hold whether or not that gesture made a
    // guide. The new guide is then the one at index before.
    int before = guideCount();
    EXPECT_EQ(1, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    ASSERT_EQ(before + 1, guideCount());
    EXPECT_EQ(1, guide(before).wKind);
    EXPECT_FLOAT_EQ(42.5f, guide(before).fPos);
    EXPECT_EQ(0, info(hRuler_).nMarks);

    // The answer is still 1 here, so 1 does not mean that a guide was changed; the count has to be
    // checked separately.
    n.nMsg = WM_RBUTTONUP;  // right releases change nothing
    n.bDrag = 1;
    EXPECT_EQ(1, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    EXPECT_EQ(before + 1, guideCount());

    // With the guides hidden, the same left release that made a guide above is answered with 0 and
    // adds nothing. A null notification gets 0 as well.
    SendMessageA(view_, JM_VIEW_SETSHOWGUIDE, 0, 0);
    n.nMsg = WM_LBUTTONUP;
    n.bDrag = 0;
    EXPECT_EQ(0, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)));
    EXPECT_EQ(before + 1, guideCount());
    EXPECT_EQ(0, SendMessageA(doc_, JM_SCALE_NOTIFY, 0, 0));
}

// Moving the origin by d lowers the coordinates of everything by d: objects, paper, view origin
// and guides. The test draws a rectangle, adds a guide of each kind, shifts by (10, 20) and
// compares each of them before and after.
TEST_F(DocExtrasTest, OriginShiftKeepsObjectsAndGuidesOnThePaperInOneStep)
{
    HGDB gdb = jDocGetGdb(doc_);
    SendMessageA(view_, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    // The last step, i = 4, reaches (200, 180), the same point where the button is released.
    for (int i = 1; i <= 4; ++i)
        SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100 + 25 * i, 100 + 20 * i));
    SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(200, 180));
    pump();
    GuideInfo gx = {0, 50.0f}, gy = {1, 70.0f};
    SendMessageA(view_, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&gx));
    SendMessageA(view_, JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&gy));
    // jObjSelectByScope narrows the id list in place and returns the new count, which is what the
    // frame call must be given. An empty selection counts as failure, and the list is closed on
    // both paths.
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
    // Paper and view are copied by value because the same getters are read again after the shift;
    // a kept pointer could show the new values and make the comparison empty.
    ViewPaper paper = *jViewGetPaper(gdb);
    ViewRecord vr = *jViewGetView(gdb);

    float d[2] = {10.0f, 20.0f};
    // The message answers 0 here and also for a null pointer further down, so the answer proves
    // nothing about the shift. The checks below read the state instead.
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

    // A single undo has to bring back the objects, the guides and the paper together; a second
    // step for any of them would leave its check failing.
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    ASSERT_TRUE(frameOfAll(&after));
    EXPECT_NEAR(before.x0, after.x0, 0.01f);
    EXPECT_FLOAT_EQ(50.0f, guide(0).fPos);
    EXPECT_NEAR(paper.x, jViewGetPaper(gdb)->x, 0.01f);
    EXPECT_EQ(0, SendMessageA(doc_, JM_DOC_SHIFTORIGIN, 0, 0));
}

// The paper's place in the drawing and its place on screen are checked separately: undo and redo
// change the first by 10 mm and must leave the second alone.
TEST_F(DocExtrasTest, UndoAndRedoOfAnOriginShiftKeepThePaperWhereItShows)
{
    HGDB gdb = jDocGetGdb(doc_);
    // Where the paper's corner shows in the view, in millimetres from the view's origin.
    auto shown = [&] {
        // A shift takes the same amount from both terms, so the difference stays. With the paper
        // at 0 and the view origin at -5 it is 5; after a shift of 10 it is -10 - (-15), again 5.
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
    // WM_MOUSEWHEEL carries screen coordinates, hence the window rectangle taken first. The scroll
    // makes the view differ from the one at the time of the shift, so an undo that merely restored
    // the old view origin would fail.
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

// Keeps the relayed value in the window's own user data, where the test can read it once the send
// has returned.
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
    // RelayInfo takes a pointer to the window handle, not the handle itself, so the handle needs a
    // variable that outlives the send.
    struct {
        HWND w;
        int pad;
    } named = {target, 0};
    RelayInfo ri = {&named.w, 0x1234};
    // The answer is 0 with or without a record; delivery is proved by the value found in the
    // target window.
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

}  // namespace
