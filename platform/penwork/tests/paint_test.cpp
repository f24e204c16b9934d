// What the view puts on the screen: the drawing from the library's renderer, then its own marks.
#include "viewtest.h"

#include <vector>

namespace {

// Draws through view messages and pointer input, makes the view paint, and reads colours back from
// the window with pixelAt or grab. UpdateWindow has to come before a read, because it runs the
// pending paint at once; otherwise the window still shows the earlier image. The callback tests
// count renders in static variables, since a lambda without captures is what converts to the plain
// procedure pointer the view takes. Positions are given in millimetres and turned into pixels by
// px and py, with y growing upwards.
COLORREF pixelAt(HWND w, int x, int y)
{
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

}  // namespace

TEST_F(ViewTest, PaintShowsTheDrawingAndTheSelectionHandles)
{
    Cref2 red;
    jCref2Init(&red);
    jCref2SetRGB(&red, RGB(255, 0, 0));
    send(JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&red));
    send(JM_VIEW_SETFILLUSE, 1);
    send(JM_VIEW_TOOL_RECT);
    drag(px(50), py(50), px(100), py(100));
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    InvalidateRect(view(), NULL, FALSE);
    UpdateWindow(view());
    EXPECT_EQ(pixelAt(view(), px(75), py(75)), RGB(255, 0, 0)) << "the filled rectangle";
    // A handle at the top-left corner of the selection: white inside a blue frame.
    EXPECT_EQ(pixelAt(view(), px(50) - 3, py(100) - 3), RGB(0, 120, 215));
    // No InvalidateRect follows here: the message itself has to mark the view for repainting, or
    // UpdateWindow does nothing and the blue pixel stays.
    send(JM_VIEW_SELECTNONE);
    UpdateWindow(view());
    EXPECT_NE(pixelAt(view(), px(50) - 3, py(100) - 3), RGB(0, 120, 215)) << "no handles without a selection";
}

TEST_F(ViewTest, PaintCallbacksRunAroundEachRender)
{
    static int pre, post;
    // Statics keep their values between runs in one process, so they are reset before the
    // callbacks are set.
    pre = post = 0;
    DrawPaintProc p1 = [](HWND, DrawCtx*, PaintPaper*) -> int { return ++pre, 1; };
    DrawPaintProc p2 = [](HWND, DrawCtx*, PaintPaper* pp) -> int {
        ++post;
        // Reads the float at byte 16 + 2 * 4 = 24 of the record, expected to be 210, the width of
        // A4 paper in millimetres.
        EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(reinterpret_cast<const BYTE*>(pp) + 16)[2], 210.0f);
        return 1;
    };
    send(JM_VIEW_SETPREPAINTPROC, 0, reinterpret_cast<LPARAM>(p1));
    send(JM_VIEW_SETPOSTPAINTPROC, 0, reinterpret_cast<LPARAM>(p2));
    send(JM_VIEW_REDRAWALL);
    UpdateWindow(view());
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(post, 1);
    // A repaint without a change reuses the image.
    InvalidateRect(view(), NULL, FALSE);
    // This paint comes from the kept image, so the count stays at 1; a second render would make it
    // 2.
    UpdateWindow(view());
    EXPECT_EQ(post, 1);
    send(JM_VIEW_SETPREPAINTPROC, 0, 0);
    send(JM_VIEW_SETPOSTPAINTPROC, 0, 0);
}

TEST_F(ViewTest, GuidesShowOverTheDrawingWhenSwitchedOn)
{
    GuideInfo g = {0, 100.0f};
    send(JM_VIEW_ADDGUIDE, 0, reinterpret_cast<LPARAM>(&g));
    GuideStyle gs = {8, RGB(255, 0, 255)};
    send(JM_VIEW_SETGUIDESTYLE, 0, reinterpret_cast<LPARAM>(&gs));
    UpdateWindow(view());
    // A guide that is added and styled stays hidden until JM_VIEW_SETSHOWGUIDE. The first value 0
    // gives a vertical line, so any y on the column px(100) would do.
    EXPECT_NE(pixelAt(view(), px(100), 300), RGB(255, 0, 255));
    send(JM_VIEW_SETSHOWGUIDE, 1);
    UpdateWindow(view());
    EXPECT_EQ(pixelAt(view(), px(100), 300), RGB(255, 0, 255));
}

namespace {

// The view's pixels, to compare a scrolled image with a fresh one.
std::vector<COLORREF> grab(HWND w)
{
    HDC dc = GetDC(w);
    std::vector<COLORREF> px;
    // Takes every seventh pixel row by row, 86 rows of 115 samples, so equal indexes in two
    // results mean the same place on the screen.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7)
            px.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return px;
}

}  // namespace

TEST_F(ViewTest, ScrolledImageMatchesAFreshRender)
{
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, RGB(0, 160, 0));
    send(JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&c));
    send(JM_VIEW_TOOL_ELLIPSE);
    drag(px(20), py(20), px(180), py(250));
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    send(JM_VIEW_SELECTNONE);
    send(JM_VIEW_SETSHOWGRID, 1);
    UpdateWindow(view());
    POINT pt = {400, 300};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages.
    ClientToScreen(view(), &pt);
    // One notch scrolls a twentieth of the view: 600 / 20 = 30 pixels down here, then 800 / 20 =
    // 40 pixels sideways with Shift.
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    send(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    UpdateWindow(view());
    std::vector<COLORREF> scrolled = grab(view());
    // Renders everything anew at the same scroll position, so any difference from the first grab
    // comes from how scrolling reused the image.
    send(JM_VIEW_REDRAWALL);
    UpdateWindow(view());
    std::vector<COLORREF> fresh = grab(view());
    int differ = 0;
    for (size_t i = 0; i < fresh.size(); ++i)
        differ += scrolled[i] != fresh[i];
    // With 9890 samples the limit is 98 differing ones.
    EXPECT_LE(differ, static_cast<int>(fresh.size() / 100)) << "at most a seam of rounded pixels";
    // The ellipse's centre is at (100, 135) mm. The scroll moved the picture 40 pixels left and 30
    // up, which is taken off the unscrolled position.
    EXPECT_EQ(pixelAt(view(), px(100) - 40, py(135) - 30), RGB(0, 160, 0)) << "the ellipse moved with the view";
}

TEST_F(ViewTest, MoveDragShowsTheSelectionWhereThePointerIs)
{
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, RGB(200, 0, 0));
    send(JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&c));
    send(JM_VIEW_TOOL_RECT);
    drag(px(20), py(20), px(60), py(60));  // the one to drag
    jCref2SetRGB(&c, RGB(0, 0, 200));
    send(JM_VIEW_SETFILLCOLOR, 0, reinterpret_cast<LPARAM>(&c));
    // Drawn later, so it lies above the red one in the drawing order; the last checks rely on
    // that.
    drag(px(100), py(20), px(140), py(60));  // one that stays, over which the first passes
    post(WM_KEYDOWN, VK_ESCAPE, 0, 0);
    click(px(40), py(40));
    post(WM_LBUTTONDOWN, MK_LBUTTON, px(40), py(40));
    post(WM_MOUSEMOVE, MK_LBUTTON, px(40) + 20, py(40));
    // The red rectangle now spans 90 to 130 mm and the blue one 100 to 140. So 110 lies in both,
    // 135 only in the blue one and, after the release, 95 only in the red one.
    post(WM_MOUSEMOVE, MK_LBUTTON, px(110), py(40));  // 70 mm right: over the blue one
    UpdateWindow(view());
    EXPECT_EQ(pixelAt(view(), px(40), py(40)), RGB(255, 255, 255)) << "the paper where it was";
    EXPECT_EQ(pixelAt(view(), px(110), py(40)), RGB(200, 0, 0)) << "the dragged one on top";
    EXPECT_EQ(pixelAt(view(), px(135), py(40)), RGB(0, 0, 200)) << "the still one beside it";
    post(WM_LBUTTONUP, 0, px(110), py(40));
    UpdateWindow(view());
    EXPECT_EQ(pixelAt(view(), px(95), py(40)), RGB(200, 0, 0));
    EXPECT_EQ(pixelAt(view(), px(110), py(40)), RGB(0, 0, 200)) << "at rest it keeps its place behind";
    // The left edge started at 20 mm and moved by 110 - 40 = 70.
    EXPECT_FLOAT_EQ(frame(selected()[0]).x0, 90.0f);
}

TEST_F(ViewTest, RedrawRectDrawsOnlyThatArea)
{
    UpdateWindow(view());
    static int calls;
    static RECT seen;
    calls = 0;
    DrawPaintProc pre = [](HWND, DrawCtx* ctx, PaintPaper*) -> int {
        ++calls;
        // Copies the rectangle out, to be checked after the paint is over.
        seen = ctx->rcUpdate;
        return 1;
    };
    send(JM_VIEW_SETPREPAINTPROC, 0, reinterpret_cast<LPARAM>(pre));
    UpdateWindow(view());
    // Paints the view still owed are done by now, so the count below belongs to the one area
    // redraw.
    calls = 0;
    // Left, bottom, right and top in millimetres; the top, 30, becomes the smaller pixel y.
    float mm[4] = {10.0f, 10.0f, 20.0f, 30.0f};
    send(JM_VIEW_REDRAWRECT, 1, reinterpret_cast<LPARAM>(mm));
    UpdateWindow(view());
    EXPECT_EQ(calls, 1);
    EXPECT_LE(seen.left, px(10));
    EXPECT_GE(seen.right, px(20));
    // The area may be up to 4 pixels larger than asked on this side, but a render of the whole
    // view would fail here.
    EXPECT_LE(seen.right, px(20) + 4);
    EXPECT_LE(seen.top, py(30));
    EXPECT_GE(seen.top, py(30) - 4);
    send(JM_VIEW_SETPREPAINTPROC, 0, 0);
}

TEST_F(ViewTest, ObjectDrawCallbackSeesTheRibbonPreviewObjectsOnly)
{
    static int calls;
    static void* user;
    calls = 0;
    DrawObjProc proc = [](DrawCtx* ctx, DrawObjRec* obj, void* u) -> int {
        ++calls;
        user = u;
        EXPECT_NE(ctx->hdc, nullptr);
        EXPECT_EQ(obj->wKind, 1);  // a vector
        return 1;
    };
    int a = addRect(10, 10, 30, 30);
    addRect(50, 10, 70, 30);
    // Only the first rectangle gets the flag, so one full render makes one call although two
    // objects are drawn.
    jObjUpFlg(gdb(), a, DFLG_RIBBON);
    int owner = 0;
    send(JM_VIEW_SETOBJDRAWPROC, 0, reinterpret_cast<LPARAM>(proc));
    send(JM_VIEW_SETUSERDATA, reinterpret_cast<WPARAM>(&owner));
    send(JM_VIEW_REDRAWALL);
    UpdateWindow(view());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(user, &owner);
    // A drag shows the same picture: the callback still sees only the flagged object.
    calls = 0;
    click(px(20), py(20));
    drag(px(20), py(20), px(40), py(40));
    // How many paints a drag causes is left open; the full redraw after it must add exactly one
    // call.
    EXPECT_GE(calls, 1);
    int before = calls;
    send(JM_VIEW_REDRAWALL);
    UpdateWindow(view());
    EXPECT_EQ(calls, before + 1);
    send(JM_VIEW_SETOBJDRAWPROC, 0, 0);
}
