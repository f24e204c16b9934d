// The view's messages as its callers send them, each read back from the drawing.
#include "viewtest.h"

#include <cmath>

// Drives the view with the messages a host would send and checks the result through a matching
// query, the answer code, or the objects read straight from the drawing library. Objects mostly
// come from addRect, which goes around the view, or from simulated drags, clicks and typing.
// Selection is set by message or by raising DFLG_SELECTED on an object directly. For the dialog
// tests a timer is armed before the message goes out, because that send does not return until the
// dialog closes; the timer callbacks read the texts in g_fill1 and g_fill2.
TEST_F(ViewTest, SwitchesRoundTrip)
{
    struct Pair {
        UINT set, get;
    } pairs[] = {
        {JM_VIEW_SETSNAPGRID, JM_VIEW_GETSNAPGRID},   {JM_VIEW_SETSNAPGUIDE, JM_VIEW_GETSNAPGUIDE},
        {JM_VIEW_SETSHOWGRID, JM_VIEW_GETSHOWGRID},   {JM_VIEW_SETSHOWGUIDE, JM_VIEW_GETSHOWGUIDE},
        {JM_VIEW_SETPENUSE, JM_VIEW_GETPENUSE},       {JM_VIEW_SETFILLUSE, JM_VIEW_GETFILLUSE},
        {JM_VIEW_SETPAPERMODE, JM_VIEW_GETPAPERMODE}, {JM_VIEW_SETSELECTAREA, JM_VIEW_GETSELECTAREA},
        {JM_VIEW_SETUNDOMAX, JM_VIEW_GETUNDOMAX},
    };
    // Each switch goes to 1 and then to 0, so a query that answers a constant fails on one of the
    // two.
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.set);
        send(p.set, 1);
        EXPECT_EQ(send(p.get), 1);
        send(p.set, 0);
        EXPECT_EQ(send(p.get), 0);
    }
    // WPARAM is unsigned, so -5 arrives as a huge value. The view has to read it as signed and
    // clamp it to 0, or it would count as an enormous depth.
    send(JM_VIEW_SETUNDOMAX, static_cast<WPARAM>(-5));
    EXPECT_EQ(send(JM_VIEW_GETUNDOMAX), 0) << "a negative depth means no undo";
}

// Checks who owns the paper record: the query hands out a pointer to the view's record, while
// setting copies the caller's record, which may then change or go out of scope.
TEST_F(ViewTest, PaperGetAndSetAdoptsACopy)
{
    const ViewPaper* p = reinterpret_cast<const ViewPaper*>(send(JM_VIEW_GETPAPER));
    ASSERT_NE(p, nullptr);
    // Edits happen on a copy of the whole record, so fields the test does not touch go back with
    // the values the view reported.
    ViewPaper np = *p;
    np.w = 297.0f;
    np.h = 210.0f;
    np.crPaper = RGB(255, 255, 200);
    ASSERT_EQ(send(JM_VIEW_SETPAPER, reinterpret_cast<WPARAM>(&np)), 1);
    np.w = 1.0f;  // the view kept its own copy
    // The pointer is asked for again after the set instead of relying on the one from before it.
    p = reinterpret_cast<const ViewPaper*>(send(JM_VIEW_GETPAPER));
    EXPECT_FLOAT_EQ(p->w, 297.0f);
    EXPECT_FLOAT_EQ(p->h, 210.0f);
    EXPECT_EQ(p->crPaper, RGB(255, 255, 200));
    // Also taken from lParam when wParam is 0.
    ViewPaper lp = *p;
    // Only the width differs from the paper in force, so reading 100 back proves this second
    // record was taken and not the first one again.
    lp.w = 100.0f;
    ASSERT_EQ(send(JM_VIEW_SETPAPER, 0, reinterpret_cast<LPARAM>(&lp)), 1);
    EXPECT_FLOAT_EQ(reinterpret_cast<const ViewPaper*>(send(JM_VIEW_GETPAPER))->w, 100.0f);
}

// Each of the three settings follows the same path: query into a record, change some fields, set
// it, then query into a fresh record. The second record starts without the new values, so they can
// only have come from the view.
TEST_F(ViewTest, GridGuideStyleAndResizeOptions)
{
    GridInfo g = {};
    ASSERT_NE(send(JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&g)), 0);
    g.fSpaceX = g.fSpaceY = 10.0f;
    g.cr = 0x858585;
    g.dwStyle = 1;
    send(JM_VIEW_SETGRID, 0, reinterpret_cast<LPARAM>(&g));
    GridInfo back = {};
    send(JM_VIEW_GETGRID, 0, reinterpret_cast<LPARAM>(&back));
    EXPECT_FLOAT_EQ(back.fSpaceX, 10.0f);
    EXPECT_EQ(back.cr, 0x858585u);

    // The first field is the record's size in bytes, filled in by the caller before the query as
    // well as before the set; it must come back unchanged as 8.
    GuideStyle gs = {8, 0};
    ASSERT_NE(send(JM_VIEW_GETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs)), 0);
    gs.cr = 0xFF6642;
    send(JM_VIEW_SETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs));
    GuideStyle gs2 = {8, 0};
    send(JM_VIEW_GETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs2));
    EXPECT_EQ(gs2.dwSize, 8u);
    EXPECT_EQ(gs2.cr, 0xFF6642u);

    // Both messages carry 1 in wParam, and the set and the query have to use the same value to
    // reach the same options.
    ResizeOptions ro = {};
    ASSERT_NE(send(JM_VIEW_GETRESIZEOPT, 1, reinterpret_cast<LPARAM>(&ro)), 0);
    ro.bPenX = ro.bPenY = 1;
    send(JM_VIEW_SETRESIZEOPT, 1, reinterpret_cast<LPARAM>(&ro));
    ResizeOptions ro2 = {};
    send(JM_VIEW_GETRESIZEOPT, 1, reinterpret_cast<LPARAM>(&ro2));
    EXPECT_EQ(ro2.bPenX, 1u);
    EXPECT_EQ(ro2.bPenY, 1u);
    // bText was never changed here, so this catches a set that overwrites more than the two pen
    // words.
    EXPECT_EQ(ro2.bText, ro.bText) << "the third word stays as reported";
}

// Guides are addressed by an index in order of adding: a becomes 0 and b becomes 1. The index is
// not a lasting handle, as the deletion at the end shows.
TEST_F(ViewTest, GuidesAddFindMoveDelete)
{
    GuideInfo a = {0, 50.0f}, b = {1, 80.0f};
    ASSERT_NE(send(JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&a)), 0);
    ASSERT_NE(send(JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&b)), 0);
    EXPECT_EQ(send(JM_VIEW_GETGUIDECOUNT), 2);
    // The position is 0.4 mm away from guide b at 80.0, well inside the 1.5 mm reach. nIndex
    // starts at -1, so the 1 found afterwards was written by the view.
    GuideFind f = {1, 80.4f, -1};  // within 3 pixels (1.5 mm)
    ASSERT_NE(send(JM_VIEW_FINDGUIDE, 0, reinterpret_cast<LPARAM>(&f)), 0);
    EXPECT_EQ(f.nIndex, 1);
    // Position 80.0 matches guide b exactly but the direction does not, and the only guide of
    // direction 0 lies at 50. The search must compare direction as well as distance.
    GuideFind wrongDir = {0, 80.0f, -1};
    EXPECT_EQ(send(JM_VIEW_FINDGUIDE, 0, reinterpret_cast<LPARAM>(&wrongDir)), 0);
    GuideInfo g = {};
    // Reading the guide first keeps its direction in the record, so the set below changes the
    // position alone.
    ASSERT_NE(send(JM_VIEW_GETGUIDE, 1, reinterpret_cast<LPARAM>(&g)), 0);
    g.fPos = 120.0f;
    send(JM_VIEW_SETGUIDE, 1, reinterpret_cast<LPARAM>(&g));
    GuideInfo g2 = {};
    send(JM_VIEW_GETGUIDE, 1, reinterpret_cast<LPARAM>(&g2));
    EXPECT_EQ(g2.wKind, 1);
    EXPECT_FLOAT_EQ(g2.fPos, 120.0f);
    EXPECT_EQ(send(JM_VIEW_GETGUIDE, 7, reinterpret_cast<LPARAM>(&g2)), 0) << "no guide 7";
    // Deleting guide 0 moves the later ones down by one: the guide at 120 was index 1 and now
    // answers to index 0. A caller deleting several should go from the highest index to the
    // lowest.
    send(JM_VIEW_DELETEGUIDE, 0);
    EXPECT_EQ(send(JM_VIEW_GETGUIDECOUNT), 1);
    send(JM_VIEW_GETGUIDE, 0, reinterpret_cast<LPARAM>(&g2));
    EXPECT_FLOAT_EQ(g2.fPos, 120.0f);
}

// The colours and switches are defaults for objects drawn later. They are checked twice, in the
// view's own parameters and then in a rectangle drawn with them.
TEST_F(ViewTest, ColoursAndSwitchesForNewObjects)
{
    Cref2 red, blue;
    jCref2Init(&red);
    jCref2SetRGB(&red, RGB(255, 0, 0));
    jCref2Init(&blue);
    jCref2SetRGB(&blue, RGB(0, 0, 255));
    send(JM_VIEW_SETPENCOLOR, 0, reinterpret_cast<LPARAM>(&red));
    send(JM_VIEW_SETPENUSE, 1);
    send(JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&blue));
    // The fill colour stays stored although filling is off, which is why crFill can still be read
    // as blue below.
    send(JM_VIEW_SETFILLUSE, 0);
    Cref2 out;
    send(JM_VIEW_GETPENCOLOR, 0, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(jCref2GetRGB(&out), static_cast<DWORD>(RGB(255, 0, 0)));
    const DrawParam* dp = reinterpret_cast<const DrawParam*>(send(JM_VIEW_GETDRAWPARAM));
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(jCref2GetRGB(&dp->crFill), static_cast<DWORD>(RGB(0, 0, 255)));
    // A rectangle drawn now has a red pen and no fill.
    send(JM_VIEW_TOOL_RECT);
    drag(px(10), py(10), px(30), py(30));
    // A freshly drawn object is the selection, which gives the test its id.
    std::vector<int> sel = selected();
    ASSERT_EQ(sel.size(), 1u);
    PENINFO pen;
    FILLINFO fill;
    ASSERT_TRUE(jObjGetPenInfo(gdb(), sel[0], &pen));
    ASSERT_TRUE(jObjGetFillInfo(gdb(), sel[0], &fill));
    EXPECT_NE(pen.nLineType, 0);
    EXPECT_EQ(jCref2GetRGB(&pen.crPen), static_cast<DWORD>(RGB(255, 0, 0)));
    // The low four bits of dwKind hold the kind of fill, and 0 there means none, so the mask is
    // needed before comparing.
    EXPECT_EQ(fill.dwKind & 0x0F, 0u);
}

// Walks the queries through three states: nothing selected, two objects, and one object.
TEST_F(ViewTest, SelectionQueries)
{
    int a = addRect(10, 10, 30, 20);
    int b = addRect(50, 40, 60, 80);
    EXPECT_EQ(send(JM_VIEW_GETSELCOUNT), 0);
    MinMax r = {};
    // With nothing selected the answer is 0 and the rectangle is not to be used.
    EXPECT_EQ(send(JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(send(JM_VIEW_GETSELTYPE), 0);
    // The answer for no selection is -1, because 0 is a real layer, as the single selection below
    // shows.
    EXPECT_EQ(send(JM_VIEW_GETSELLAYER), -1);
    // The record comes from the drawing library's allocator, so it has to go back through jMemFree
    // and not through delete or free.
    PAINTINFO* paint = static_cast<PAINTINFO*>(jMemAlloc(sizeof(PAINTINFO)));
    EXPECT_EQ(send(JM_VIEW_GETSELPAINT, 0, reinterpret_cast<LPARAM>(paint)), -1) << "nothing selected";
    send(JM_VIEW_SELECTALL);
    EXPECT_EQ(send(JM_VIEW_GETSELCOUNT), 2);
    ASSERT_EQ(send(JM_VIEW_GETSELRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
    // The rectangle is the union of both frames: x from 10 (a) to 60 (b), y from 10 (a) to 80 (b).
    EXPECT_FLOAT_EQ(r.x0, 10.0f);
    EXPECT_FLOAT_EQ(r.y0, 10.0f);
    EXPECT_FLOAT_EQ(r.x1, 60.0f);
    EXPECT_FLOAT_EQ(r.y1, 80.0f);
    // A type of 0 stands for several objects as well as for none; GETSELCOUNT tells the two apart.
    EXPECT_EQ(send(JM_VIEW_GETSELTYPE), 0) << "several";
    send(JM_VIEW_SELECTNONE);
    // The flag is raised in the drawing behind the view's back, and UPDATESEL then makes the view
    // take its selection from the flags.
    jObjUpFlg(gdb(), b, DFLG_SELECTED);
    send(JM_VIEW_UPDATESEL);
    EXPECT_EQ(send(JM_VIEW_GETSELTYPE), DOBJ_SHAPE);
    EXPECT_EQ(send(JM_VIEW_GETSELLAYER), 0);
    EXPECT_EQ(send(JM_VIEW_ISMASKSEL), 0);
    EXPECT_EQ(send(JM_VIEW_GETSELPAINT, 0, reinterpret_cast<LPARAM>(paint)), 1);
    jMemFree(paint);
    send(JM_VIEW_CLEARFLAGS, DFLG_SELECTED);
    EXPECT_EQ(send(JM_VIEW_GETSELCOUNT), 0);
    (void)a;
}

// A step opened by BEGINUNDO collects what the following messages do, so one undo takes all of it
// back.
TEST_F(ViewTest, CallerUndoStepsGatherTheirChanges)
{
    addRect(10, 10, 20, 20);
    addRect(30, 10, 40, 20);
    // The rectangles went in through the drawing library with no step open, so the view counts
    // them neither as a modification nor as something to undo.
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0);
    EXPECT_EQ(send(JM_VIEW_CANUNDO), 0);
    // ENDINPUT comes before BEGINUNDO so that input still in progress is finished outside the new
    // step.
    send(JM_VIEW_ENDINPUT);
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("delete"));
    send(JM_VIEW_SELECTALL);
    send(JM_VIEW_DELETE);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_NE(send(JM_VIEW_ISMODIFIED), 0);
    EXPECT_NE(send(JM_VIEW_CANUNDO), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(send(JM_VIEW_GETUNDOLABEL, 0)), "delete");
    ASSERT_NE(send(JM_VIEW_UNDO), 0);
    EXPECT_EQ(objectCount(), 2) << "select-all and delete were one step";
    EXPECT_NE(send(JM_VIEW_CANREDO), 0);
    send(JM_VIEW_REDO);
    EXPECT_EQ(objectCount(), 0);
    send(JM_VIEW_CLEARMODIFIED);
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0);
    // Undo off: no steps.
    send(JM_VIEW_SETUNDOMAX, 0);
    // The redone "delete" step was still available before the depth went to 0, so the 0 from
    // CANUNDO shows that old steps are gone as well as that no new one is kept.
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(send(JM_VIEW_CANUNDO), 0);
}

// Changes made directly in the drawing library send the view no message. The view still has to
// notice them if they happen inside an open step, yet must not report a step in which nothing
// changed.
TEST_F(ViewTest, CodeChangesInsideAStepMarkTheDrawingModified)
{
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("gen"));
    addRect(0, 0, 5, 5);  // a generator adds through the drawing library
    // The redraw request after the change gives the view its chance to notice the added object
    // before the query.
    send(JM_VIEW_REDRAWALL);
    EXPECT_NE(send(JM_VIEW_ISMODIFIED), 0);
    send(JM_VIEW_CLEARMODIFIED);
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("copy"));
    send(JM_VIEW_COPY);  // copying changes nothing
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0);
}

// Aligning works against the frame around the whole selection, here x 10 to 100 and y 10 to 90.
// ALIGNRIGHT puts a at 100 - 10 = 90 and leaves b at 80. ALIGNHCENTER uses the middle 55, giving
// 55 - 5 = 50 and 55 - 10 = 45. ALIGNVCENTER uses 50, giving 45 and 30.
TEST_F(ViewTest, AlignAndPlaceTable)
{
    struct Case {
        UINT msg;
        float ax0, ay0, bx0, by0;  // lower-left corners afterwards of a (10x10) and b (20x40)
    } cases[] = {
        {JM_VIEW_ALIGNLEFT, 10, 10, 10, 50},     {JM_VIEW_ALIGNRIGHT, 90, 10, 80, 50},
        {JM_VIEW_ALIGNHCENTER, 50, 10, 45, 50},  {JM_VIEW_ALIGNBOTTOM, 10, 10, 80, 10},
        {JM_VIEW_ALIGNTOP, 10, 80, 80, 50},      {JM_VIEW_ALIGNVCENTER, 10, 45, 80, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // Every case starts again from the same two rectangles, as the previous message has moved
        // them.
        send(JM_VIEW_DELETEALL);
        int a = addRect(10, 10, 20, 20);
        int b = addRect(80, 50, 100, 90);
        send(JM_VIEW_SELECTALL);
        send(c.msg);
        EXPECT_FLOAT_EQ(frame(a).x0, c.ax0);
        EXPECT_FLOAT_EQ(frame(a).y0, c.ay0);
        EXPECT_FLOAT_EQ(frame(b).x0, c.bx0);
        EXPECT_FLOAT_EQ(frame(b).y0, c.by0);
    }
    // Placing moves the whole selection against the paper (A4 at 0, 0).
    send(JM_VIEW_DELETEALL);
    int a = addRect(10, 10, 20, 20);
    send(JM_VIEW_SELECTALL);
    send(JM_VIEW_PLACERIGHT);
    EXPECT_FLOAT_EQ(frame(a).x1, 210.0f);
    send(JM_VIEW_PLACETOP);
    EXPECT_FLOAT_EQ(frame(a).y1, 297.0f);
    // Centring gives (210 - 10) / 2 = 100 and (297 - 10) / 2 = 143.5, whatever the two placements
    // before it did.
    send(JM_VIEW_PLACECENTER);
    EXPECT_FLOAT_EQ(frame(a).x0, 100.0f);
    EXPECT_FLOAT_EQ(frame(a).y0, 143.5f);
}

// One set of three rectangles goes through all the steps, so the positions and the selection left
// by one step are the input of the next.
TEST_F(ViewTest, DistributeMirrorGroupLockHide)
{
    int a = addRect(0, 0, 10, 10);
    int b = addRect(15, 0, 25, 10);
    int c = addRect(60, 0, 70, 10);
    send(JM_VIEW_SELECTALL);
    // Distributing evens out the gaps and keeps the outer two in place. The span is 70 and the
    // widths add up to 30, which leaves 40 for two gaps of 20, so b starts at 10 + 20 = 30.
    send(JM_VIEW_DISTRIBUTEH);
    EXPECT_FLOAT_EQ(frame(b).x0, 30.0f);
    EXPECT_FLOAT_EQ(frame(a).x0, 0.0f);
    EXPECT_FLOAT_EQ(frame(c).x0, 60.0f);
    // Mirroring maps x to 70 - x: a at 0 to 10 lands on 60 to 70 and c the other way round, while
    // b at 30 to 40 maps onto itself.
    send(JM_VIEW_MIRRORH);  // about the selection's centre 35
    EXPECT_FLOAT_EQ(frame(a).x0, 60.0f);
    EXPECT_FLOAT_EQ(frame(c).x0, 0.0f);

    send(JM_VIEW_GROUP);
    EXPECT_EQ(objectCount(), 1);
    EXPECT_EQ(send(JM_VIEW_GETSELTYPE), DOBJ_GROUP);
    send(JM_VIEW_UNGROUP);
    EXPECT_EQ(objectCount(), 3);

    send(JM_VIEW_SELECTNONE);
    // Only a is selected when LOCK arrives, so SELECTALL afterwards finds just b and c.
    jObjUpFlg(gdb(), a, DFLG_SELECTED);
    send(JM_VIEW_LOCK);
    EXPECT_TRUE(jObjGetFlg(gdb(), a) & DFLG_LOCKED);
    send(JM_VIEW_SELECTALL);
    EXPECT_EQ(send(JM_VIEW_GETSELCOUNT), 2) << "locked objects are not selected";
    send(JM_VIEW_UNLOCK);
    send(JM_VIEW_SELECTNONE);
    jObjUpFlg(gdb(), b, DFLG_SELECTED);
    send(JM_VIEW_HIDE);
    EXPECT_FALSE(jObjGetFlg(gdb(), b) & DFLG_VISIBLE);
    // SHOWALL takes no selection into account here beyond what HIDE left; it has to bring back b,
    // which is hidden.
    send(JM_VIEW_SHOWALL);
    EXPECT_TRUE(jObjGetFlg(gdb(), b) & DFLG_VISIBLE);
}

TEST_F(ViewTest, OrderAndFitToPageAndNudge)
{
    int a = addRect(0, 0, 10, 10);
    int b = addRect(5, 5, 15, 15);
    jObjUpFlg(gdb(), a, DFLG_SELECTED);
    send(JM_VIEW_TOTOP);
    int n = 0;
    // The id list runs from back to front, so the last entry is the front object. The list is
    // opened and has to be closed again with jObjIDClose.
    int* ids = jObjIDOpen(gdb(), &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[1], a) << "a is in front now";
    jObjIDClose(ids);
    (void)b;

    // The factor is the smaller of 210 / 10 = 21 and 297 / 10 = 29.7, which keeps the proportions.
    // The height of 210 then lies around the middle of the paper, 297 / 2 = 148.5.
    send(JM_VIEW_FITTOPAGE2);  // 10 x 10 into A4: 210 x 210, centred
    MinMax f = frame(a);
    EXPECT_NEAR(f.x1 - f.x0, 210.0f, 1e-3);
    EXPECT_NEAR(f.y1 - f.y0, 210.0f, 1e-3);
    EXPECT_NEAR((f.y0 + f.y1) / 2.0f, 148.5f, 1e-3);

    // The offset is horizontal, then vertical, with y pointing up: a step of 1 raises the lower
    // edge from 43.5 to 44.5.
    NudgeOffset up = {0, 1};
    float y0 = frame(a).y0;
    send(JM_VIEW_NUDGE, 0, reinterpret_cast<LPARAM>(&up));
    EXPECT_NEAR(frame(a).y0, y0 + 1.0f, 1e-4);
}

// A row is changed by copying it out of the view's table, editing the copy and sending it back
// with its index. The table itself is only read.
TEST_F(ViewTest, LayerTableAndWriteLayer)
{
    const LayerTable* t = reinterpret_cast<const LayerTable*>(send(JM_VIEW_GETLAYERTABLE));
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->nCount, 2);
    LayerRow row = t->pRows[1];
    std::strcpy(row.szName, "front");
    // Setting the current flag on a row has a second effect: that layer becomes the one new
    // objects are written to.
    row.wFlags |= DLAYER_CURRENT;
    ASSERT_EQ(send(JM_VIEW_SETLAYERINFO, 1, reinterpret_cast<LPARAM>(&row)), 1);
    EXPECT_STREQ(jViewGetLayerName(gdb(), 1), "front");
    EXPECT_EQ(jViewGetWriteLayer(gdb()), 1);
    send(JM_VIEW_SETWRITELAYER, 0);
    EXPECT_EQ(jViewGetWriteLayer(gdb()), 0);
}

TEST_F(ViewTest, UnknownViewMessagesAreAcceptedAndDialogsAnswerZero)
{
    // With nothing selected these must answer 0 without opening a dialog. No timer is armed here
    // to close one, so an open dialog would hang the test.
    EXPECT_EQ(send(JM_VIEW_MOVEDLG), 0);
    EXPECT_EQ(send(JM_VIEW_SERIALCOPY), 0);
    EXPECT_EQ(send(JM_VIEW_CMD124), 0);
    send(JM_VIEW_SETSERIESINDEX, 4);
    EXPECT_EQ(send(JM_VIEW_CMD471), 4);
    ViewSaveInfo si = {};
    EXPECT_NE(send(JM_VIEW_SAVEFILE, 0, reinterpret_cast<LPARAM>(&si)), 1) << "no path, nothing written";
}

// Both conversions replace the selected object by a shape, so the object count stays at 1 and the
// type tells whether it happened.
TEST_F(ViewTest, TextAndPenToOutlines)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeBytes("HI");
    send(JM_VIEW_ENDINPUT);
    ASSERT_EQ(objectCount(), 1);
    MinMax before = frame(selected()[0]);
    // The typing was ended before this step opens, so the undo below takes back only the
    // conversion and leaves the text in the drawing.
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("outline"));
    send(JM_VIEW_TEXTTOOUTLINE);
    ASSERT_EQ(objectCount(), 1);
    std::vector<int> sel = selected();
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(jObjGetType(gdb(), sel[0]), DOBJ_SHAPE);
    MinMax after = frame(sel[0]);
    EXPECT_GT(after.x1 - after.x0, 1.0f);
    EXPECT_LE(after.x0, before.x1);
    send(JM_VIEW_UNDO);
    EXPECT_EQ(jObjGetType(gdb(), selected()[0]), DOBJ_TEXT);

    send(JM_VIEW_DELETEALL);
    // The pointer leads to the view's live parameters; writing through it changes how the next
    // line is drawn, with no set message.
    DrawParam* dp = reinterpret_cast<DrawParam*>(send(JM_VIEW_GETDRAWPARAM));
    dp->fPenWidth = 2.0f;
    dp->bFill = 0;
    send(JM_VIEW_TOOL_LINE);
    drag(px(10), py(10), px(60), py(10));
    send(JM_VIEW_PENTOOUTLINE);
    ASSERT_EQ(objectCount(), 1);
    int id = 0;
    int n = 0;
    int* ids = jObjIDOpen(gdb(), &n);
    // The id is read from the drawing's list, not from the selection, because the shape takes the
    // line's place.
    id = ids[0];
    jObjIDClose(ids);
    MinMax f = frame(id);
    EXPECT_NEAR(f.y1 - f.y0, 2.0f, 0.1f) << "the pen's width became the shape's height";
    FILLINFO fill;
    ASSERT_TRUE(jObjGetFillInfo(gdb(), id, &fill));
    // Filling was off for the line, yet the shape has a solid fill, since its area is what the pen
    // used to draw.
    EXPECT_EQ(fill.dwKind & 0x0F, static_cast<DWORD>(DFILL_SOLID));
}

namespace {

// Counts the undo steps by taking them back until none is left and then redoing as many, which
// returns the drawing to where it was. The limit of 100 ends the loop if CANUNDO never answers 0.
int undoDepthOf(HWND view)
{
    int n = 0;
    while (SendMessageA(view, JM_VIEW_CANUNDO, 0, 0) && n < 100) {
        SendMessageA(view, JM_VIEW_UNDO, 0, 0);
        ++n;
    }
    for (int i = 0; i < n; ++i)
        SendMessageA(view, JM_VIEW_REDO, 0, 0);
    return n;
}

// Fills the view's dialog when it comes up and presses OK.
const char* g_fill1;
// NULL means the dialog's second field is left alone. Both texts must be set before the timer is
// armed.
const char* g_fill2;

// A dialog of this thread (other test programs on the display have theirs).
BOOL CALLBACK findDialog(HWND w, LPARAM lp)
{
    // Class names longer than 15 characters are cut to the buffer, which cannot turn another class
    // into "#32770", the system's dialog class.
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(lp) = w;
    // FALSE ends the enumeration, so the first dialog found is the one used; TRUE above goes on to
    // the next window.
    return FALSE;
}

// Answers NULL while no dialog is up, because found keeps its starting value.
HWND ownDialog()
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs from the dialog's own message loop. If the dialog is not there yet it returns with the
// timer still running and tries again at the next tick. Once it is found the timer is stopped
// first, so the fields are filled only once.
void CALLBACK answerDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = ownDialog();
    if (!dlg)
        return;
    KillTimer(NULL, id);
    SetDlgItemTextA(dlg, 101, g_fill1);
    if (g_fill2)
        SetDlgItemTextA(dlg, 102, g_fill2);
    // Not every dialog has field 103; where there is one it is set to 0 so that its preset cannot
    // influence the expected numbers.
    if (GetDlgItem(dlg, 103))
        SetDlgItemTextA(dlg, 103, "0");
    // Posted, not sent, so that the callback returns before the dialog handles OK.
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

void CALLBACK cancelDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(NULL, id);
    PostMessageA(ownDialog(), WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

// The three cases build on each other and cannot be reordered. Moving 10..30 by 5 gives 15..35;
// doubling the width of 20 about 25 gives 5..45; the quarter turn about (25, 12.5) swaps the 40 x
// 10 frame into 10 x 40, so x is 20..30 and y is -7.5..32.5.
TEST_F(ViewTest, MoveResizeAndRotateDialogs)
{
    int a = addRect(10, 10, 30, 20);
    send(JM_VIEW_SELECTALL);
    struct Case {
        UINT msg;
        const char* v1;
        const char* v2;
        float x0, y0, x1, y1;
    } cases[] = {
        {JM_VIEW_MOVEDLG, "5", "-2.5", 15, 7.5f, 35, 17.5f},
        {JM_VIEW_RESIZEDLG, "200", "100", 5, 7.5f, 45, 17.5f},  // about the centre 25
        {JM_VIEW_ROTATEDLG, "90", NULL, 20, -7.5f, 30, 32.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        g_fill1 = c.v1;
        g_fill2 = c.v2;
        // Modified flag, change count and update region are all reset or noted before the dialog,
        // so what is seen afterwards comes from this dialog alone.
        send(JM_VIEW_CLEARMODIFIED);
        const int changes = eventCount(JM_DOC_NOTIFYCHANGE);
        ValidateRect(view(), NULL);
        SetTimer(NULL, 0, 50, answerDialog);
        EXPECT_EQ(send(c.msg), 1);
        // What the dialog changed shows, counts as a change of the document and is reported.
        EXPECT_TRUE(GetUpdateRect(view(), NULL, FALSE)) << "the view repaints";
        EXPECT_NE(send(JM_VIEW_ISMODIFIED), 0);
        EXPECT_GT(eventCount(JM_DOC_NOTIFYCHANGE), changes);
        MinMax f = frame(a);
        EXPECT_NEAR(f.x0, c.x0, 1e-3);
        EXPECT_NEAR(f.y0, c.y0, 1e-3);
        EXPECT_NEAR(f.x1, c.x1, 1e-3);
        EXPECT_NEAR(f.y1, c.y1, 1e-3);
    }
    // Serial copy: two copies 5 mm apart to the right.
    g_fill1 = "2";
    g_fill2 = "5";
    SetTimer(NULL, 0, 50, answerDialog);
    EXPECT_EQ(send(JM_VIEW_SERIALCOPY), 1);
    EXPECT_EQ(objectCount(), 3);
    EXPECT_EQ(selected(), std::vector<int>{a});
    // Three cases and the serial copy make four steps, although the host opened none.
    EXPECT_EQ(undoDepthOf(view()), 4) << "each dialog is one step of its own";
    // A field without a number keeps the dialog open; Cancel then changes nothing.
    g_fill1 = "abc";
    g_fill2 = "1";
    SetTimer(NULL, 0, 50, answerDialog);
    // Both timers run while the one dialog is open. OK with "abc" comes at about 50 ms and is
    // refused, then Cancel at 400 ms closes it; the later time leaves room for the refusal.
    SetTimer(NULL, 0, 400, cancelDialog);
    EXPECT_EQ(send(JM_VIEW_MOVEDLG), 0);
    EXPECT_NEAR(frame(a).x0, 20.0f, 1e-3);
    EXPECT_EQ(undoDepthOf(view()), 4) << "a cancelled dialog leaves no step";

    // Rotate everything: a quarter turn about the middle of the A4 paper (105, 148.5).
    send(JM_VIEW_DELETEALL);
    int b = addRect(0, 0, 10, 20);
    g_fill1 = "90";
    g_fill2 = NULL;
    SetTimer(NULL, 0, 50, answerDialog);
    EXPECT_EQ(send(JM_VIEW_ROTATEALL), 1);
    MinMax f = frame(b);
    // The turn is counter-clockwise and takes (x, y) to (253.5 - y, x + 43.5). For y from 0 to 20
    // the new x runs from 233.5 to 253.5, and x = 0 gives the lower edge 43.5.
    EXPECT_NEAR(f.x0, 233.5f, 1e-3);
    EXPECT_NEAR(f.y0, 43.5f, 1e-3);
    EXPECT_NEAR(f.x1 - f.x0, 20.0f, 1e-3);

    // Line pattern: dashed, 1.5 mm, inside the host's step.
    send(JM_VIEW_SELECTALL);
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("pattern"));
    g_fill1 = "2";
    g_fill2 = "1.5";
    SetTimer(NULL, 0, 50, answerDialog);
    EXPECT_EQ(send(JM_VIEW_LINEPATTERNDLG), 1);
    PENINFO pen;
    ASSERT_TRUE(jObjGetPenInfo(gdb(), b, &pen));
    EXPECT_EQ(pen.nLineType, 2);
    EXPECT_FLOAT_EQ(pen.fWidth, 1.5f);
    // The label is still the host's, so the dialog joined the open step and did not start its own.
    EXPECT_STREQ(reinterpret_cast<const char*>(send(JM_VIEW_GETUNDOLABEL, 0)), "pattern");

    // Tool settings: a pentagon, no change of the drawing.
    send(JM_VIEW_CLEARMODIFIED);
    g_fill1 = "5";
    g_fill2 = "8";
    SetTimer(NULL, 0, 50, answerDialog);
    EXPECT_EQ(send(JM_VIEW_TOOL_SETTING), 1);
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0);

    // Gradation: radial, from the fill colour to white.
    g_fill1 = "1";
    g_fill2 = "0";
    SetTimer(NULL, 0, 50, answerDialog);
    EXPECT_EQ(send(JM_VIEW_GRADIENTDLG), 1);
    FILLINFO fill;
    ASSERT_TRUE(jObjGetFillInfo(gdb(), b, &fill));
    EXPECT_EQ(fill.dwKind & 0x0F, static_cast<DWORD>(DFILL_GRAD));
    EXPECT_EQ(fill.wGradKind, 1);
    EXPECT_EQ(jCref2GetRGB(&fill.crStops[0]), static_cast<DWORD>(RGB(255, 255, 255)));
}

// Needs two functions that a Draw.dll may lack, so it looks them up by name and skips itself when
// either is absent.
TEST_F(ViewTest, CopyCutAndSaveThroughTheDrawingLibrary)
{
    HMODULE draw = GetModuleHandleA("Draw.dll");
    if (!GetProcAddress(draw, "jObjClipCopy") || !GetProcAddress(draw, "jFileSave"))
        GTEST_SKIP() << "this Draw.dll has no clipboard or file writer yet";
    int a = addRect(10, 10, 20, 20);
    addRect(30, 10, 40, 20);
    EXPECT_EQ(send(JM_VIEW_COPY), 0) << "nothing selected, nothing copied";
    jObjUpFlg(gdb(), a, DFLG_SELECTED);
    EXPECT_NE(send(JM_VIEW_COPY), 0);
    send(JM_VIEW_CUT);
    EXPECT_EQ(objectCount(), 1);
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    std::strcat(path, "penwork_save.dgx");
    // A file left from an earlier run would make the existence check below pass without anything
    // being written.
    DeleteFileA(path);
    ViewSaveInfo si = {};
    si.dwKindLo = 0x10;
    std::strcpy(si.szPath, path);
    si.nMinusOne = -1;
    EXPECT_EQ(send(JM_VIEW_SAVEFILE, 0, reinterpret_cast<LPARAM>(&si)), 1);
    EXPECT_EQ(send(JM_VIEW_ISMODIFIED), 0) << "saved";
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(path);
}

// The log has one line per view message, with wParam and lParam in hex. Messages whose lParam
// points to data are written out by content: the undo label in quotes, the nudge as its two
// numbers. Addresses would differ from run to run and could not be compared.
TEST_F(ViewTest, RecordingModeLogsTheMessagesInOrder)
{
    jPenworkTestRecord(1);
    send(JM_VIEW_ENDINPUT);
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("\x8d\xed\x8f\x9c"));  // "削除"
    send(JM_VIEW_DELETE);
    NudgeOffset up = {0, 1};
    send(JM_VIEW_NUDGE, 0, reinterpret_cast<LPARAM>(&up));
    send(JM_VIEW_SETSHOWGRID, 1);
    send(WM_USER + 5);  // not a view message: not logged
    char log[512];
    int n = jPenworkTestLog(log, sizeof log);
    EXPECT_EQ(n, static_cast<int>(std::strlen(log)));
    EXPECT_STREQ(log,
                 "JM_VIEW_ENDINPUT 0x0 0x0\n"
                 "JM_VIEW_BEGINUNDO \"\x8d\xed\x8f\x9c\"\n"
                 "JM_VIEW_DELETE 0x0 0x0\n"
                 "JM_VIEW_NUDGE 0 1\n"
                 "JM_VIEW_SETSHOWGRID 0x1 0x0\n");
    // Eight bytes hold seven characters and the closing zero, so "JM_VIEW" is what fits. The
    // answer is still n, which lets a caller size its buffer, and reading does not empty the log.
    char small[8];
    EXPECT_EQ(jPenworkTestLog(small, sizeof small), n) << "cut to the buffer, full length answered";
    EXPECT_STREQ(small, "JM_VIEW");
    jPenworkTestRecord(0);
    send(JM_VIEW_DELETE);
    // After recording is switched off the log is empty and the DELETE before this adds nothing. A
    // NULL buffer of size 0 just asks for the length.
    EXPECT_EQ(jPenworkTestLog(NULL, 0), 0);
}

// The two messages differ only in what counts as the order: stacking for the first, left to right
// for the second. The ends keep their colours and those between are interpolated.
TEST_F(ViewTest, ColourBlendRunsFromTheFirstToTheLast)
{
    int ids[3];
    COLORREF cols[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    float xs[3] = {100, 10, 50};  // stacking order differs from the left-to-right order
    for (int i = 0; i < 3; ++i) {
        ids[i] = addRect(xs[i], 10, xs[i] + 20, 30);
        Cref2 c;
        jCref2Init(&c);
        jCref2SetRGB(&c, cols[i]);
        jEditSetColorCref2(gdb(), ids[i], &c, NULL);
    }
    send(JM_VIEW_SELECTALL);
    send(JM_VIEW_COLORBLEND1);  // stacking: red .. blue, the green one in the middle
    FILLINFO f;
    jObjGetFillInfo(gdb(), ids[1], &f);
    // Halfway from red to blue with rounding up: (255 + 0 + 1) / 2 = 128 for red and the same for
    // blue, while the green object's own colour plays no part.
    EXPECT_EQ(jCref2GetRGB(&f.crFill), static_cast<DWORD>(RGB(128, 0, 128)));
    send(JM_VIEW_COLORBLEND2);  // left to right: ids[1] .. ids[0], the middle one is ids[2]
    jObjGetFillInfo(gdb(), ids[1], &f);
    // The first blend left ids[1] at (128, 0, 128), and it is now the left end. The middle one
    // becomes (128 + 255 + 1) / 2 = 192 red and (128 + 0 + 1) / 2 = 64 blue.
    DWORD left = jCref2GetRGB(&f.crFill);
    jObjGetFillInfo(gdb(), ids[2], &f);
    EXPECT_EQ(jCref2GetRGB(&f.crFill),
              static_cast<DWORD>(RGB((GetRValue(left) + 255 + 1) / 2, 0, (GetBValue(left) + 0 + 1) / 2)));
}

// Breaking has to split by character and not by byte, because the last character takes two bytes,
// and it must leave each piece where it stood in the whole text.
TEST_F(ViewTest, BreakTextGivesOneTextPerCharacterInPlace)
{
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(20), py(100));
    typeBytes("AB C\r\x82\xa0");  // "AB C", new line, "あ"
    send(JM_VIEW_ENDINPUT);
    ASSERT_EQ(objectCount(), 1);
    MinMax whole = frame(selected()[0]);
    send(JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("break"));
    send(JM_VIEW_BREAKTEXT);
    std::vector<int> sel = selected();
    ASSERT_EQ(sel.size(), 4u) << "A, B, C and the second line's character; the blank goes";
    const char* expect[4] = {"A", "B", "C", "\x82\xa0"};
    // Starts left of any expected position, so the first comparison holds.
    float lastX = -1.0f;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TextRec* r = static_cast<const TextRec*>(jObjGetPos(gdb(), sel[i]));
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->ti.pszText, expect[i]);
        MinMax f = frame(sel[i]);
        EXPECT_GE(f.x0, whole.x0 - 1e-3f);
        EXPECT_LE(f.x1, whole.x1 + 1e-3f);
        // Only the first line's three characters must advance to the right; the fourth begins a
        // new line back at the left.
        if (i < 3) {
            EXPECT_GT(f.x0, lastX);
            lastX = f.x0;
        }
    }
    EXPECT_FLOAT_EQ(frame(sel[0]).x0, whole.x0) << "the first character stays where it was";
    EXPECT_LT(frame(sel[3]).y1, frame(sel[0]).y1) << "the second line lies below";
    send(JM_VIEW_UNDO);
    EXPECT_EQ(objectCount(), 1);
}
