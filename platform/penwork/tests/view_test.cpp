// The view under a real window: messages set it up and change the drawing; the drawing is read
// back through the drawing library.
#include "viewtest.h"

#include <cmath>

#include "viewmath.h"

TEST(ViewCreate, ChildWithItsOwnDatabaseFreedOnDestroy)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KV_PLAIN_PARENT";
    RegisterClassA(&wc);
    EXPECT_EQ(jCreatePenwork(NULL), nullptr);
    PenworkCreate bad = {GetModuleHandleA(NULL), NULL, 1.0f, 0};
    EXPECT_EQ(jCreatePenwork(&bad), nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The first round may leave the drawing library's lasting caches; the second must not grow.
        int live = jMemLiveCount();
        HWND parent = CreateWindowA("KV_PLAIN_PARENT", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent, nullptr);
        PenworkCreate pc = {GetModuleHandleA(NULL), parent, 2.0f, 0};
        HWND v = jCreatePenwork(&pc);
        ASSERT_NE(v, nullptr);
        char cls[64] = {};
        GetClassNameA(v, cls, sizeof cls);
        EXPECT_STREQ(cls, PENWORK_CLASS);
        EXPECT_EQ(GetParent(v), parent);
        EXPECT_TRUE(GetWindowLongA(v, GWL_STYLE) & WS_CHILD);
        EXPECT_NE(GetPropA(v, "VELLO_PROP"), nullptr);
        HGDB g = gdbOf(v);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(*reinterpret_cast<HWND*>(g), v) << "the database's first field is the view";
        EXPECT_FLOAT_EQ(jViewGetView(g)->fQuality, 2.0f);
        DPOINT sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        EXPECT_GE(jVectPolyline(g, sq, 4, 1), 0);
        SendMessageA(v, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>("x"));
        SendMessageA(v, JM_VIEW_SELECTALL, 0, 0);
        SendMessageA(v, JM_VIEW_DELETE, 0, 0);
        DestroyWindow(parent);
        EXPECT_FALSE(IsWindow(v));
        if (round == 1) {
            EXPECT_EQ(jMemLiveCount(), live) << "the view freed its record, database and history";
        }
    }
}

TEST_F(ViewTest, ViewRecordMapsMillimetresToPixels)
{
    const ViewRecord* v = reinterpret_cast<const ViewRecord*>(send(JM_VIEW_REFRESH));
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->fScaleX, 2.0f);
    EXPECT_EQ(v->nWidth, 800);
    EXPECT_EQ(v->nHeight, 600);
    // The cursor report at a pixel gives its millimetres (y upwards).
    post(WM_MOUSEMOVE, 0, 200, 500);
    const HostEvent* e = lastEvent(JM_DOC_NOTIFYCURSOR);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->f[0], 100.0f);
    EXPECT_FLOAT_EQ(e->f[1], 50.0f);
}

TEST_F(ViewTest, ZoomMessagesKeepTheCentreAndWheelZoomKeepsThePointer)
{
    ASSERT_EQ(send(JM_VIEW_ZOOMIN), 1);
    const ViewRecord* v = jViewGetView(gdb());
    EXPECT_FLOAT_EQ(v->fScaleX, 2.0f * kPwZoomStep);
    // The centre pixel (400, 300) still shows 200, 150 mm.
    EXPECT_NEAR(v->fOriginX + 400.0f / v->fScaleX, 200.0f, 1e-3);
    EXPECT_NEAR(v->fOriginY + 300.0f / v->fScaleY, 150.0f, 1e-3);
    EXPECT_GE(eventCount(JM_DOC_UPDATERULERS), 1) << "rulers and scroll bars follow";
    send(JM_VIEW_ZOOMOUT);
    EXPECT_NEAR(jViewGetView(gdb())->fScaleX, 2.0f, 1e-4);

    // Ctrl + wheel over the pixel (100, 500), i.e. 50, 50 mm.
    POINT pt = {100, 500};
    ClientToScreen(view(), &pt);
    send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    v = jViewGetView(gdb());
    EXPECT_GT(v->fScaleX, 2.0f);
    EXPECT_NEAR(v->fOriginX + 100.0f / v->fScaleX, 50.0f, 1e-3);
    EXPECT_NEAR(v->fOriginY + 100.0f / v->fScaleY, 50.0f, 1e-3);
}

TEST_F(ViewTest, WheelScrollsAndShiftWheelScrollsSideways)
{
    POINT pt = {400, 300};
    ClientToScreen(view(), &pt);
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));  // towards the user: down
    const ViewRecord* v = jViewGetView(gdb());
    EXPECT_FLOAT_EQ(v->fOriginX, 0.0f);
    EXPECT_FLOAT_EQ(v->fOriginY, -30.0f / 2.0f) << "one twentieth of the height, 30 pixels";
    send(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    EXPECT_FLOAT_EQ(v->fOriginX, 40.0f / 2.0f);
    // Nothing moves while an input is open.
    send(JM_VIEW_TOOL_NEWTEXT);
    click(px(10), py(10));
    ASSERT_NE(send(JM_VIEW_ISBUSY), 0);
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    EXPECT_FLOAT_EQ(v->fOriginY, -15.0f);
}

TEST_F(ViewTest, ViewAllFitsPaperAndObjects)
{
    addRect(-100.0f, 0.0f, -50.0f, 20.0f);
    ASSERT_EQ(send(JM_VIEW_VIEWALL), 1);
    const ViewRecord* v = jViewGetView(gdb());
    // A4 from 0, 0 and an object to the left: -100 .. 210 across, 0 .. 297 up, 16 pixels margin.
    EXPECT_NEAR(v->fScaleX, (600.0f - 32.0f) / 297.0f, 1e-4);
    EXPECT_LE(v->fOriginX, -100.0f);
}
