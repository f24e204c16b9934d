// Rendering checked by pixels in a memory DC: placement at two scales, vertical writing,
// hidden layers, update clipping and the paint callbacks.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawtest.h"
#include "kvtest.h"

namespace {

// Draws small scenes into a bitmap of this size in memory and checks single pixels, inked areas or
// counts of inked pixels. The fixture owns the drawing, the DC and the bitmap. A test adds
// objects, calls draw to set the view and paint, then reads pixels with px or inkIn. Millimetres
// run upwards from the bottom while rows run downwards, so a height of y mm at scale s lands at
// row kH - y * s. Callback tests report through global counters, which they reset before drawing.
constexpr int kW = 200, kH = 200;

// SetUp and TearDown run around each test, so no drawing, view or pixel carries over from one test
// to the next.
class Render : public ::testing::Test {
protected:
    void SetUp() override
    {
        gdb = testOpenGdb(3);
        ASSERT_NE(gdb, nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;  // top-down: row y at bits + y * kW
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(NULL);
        // The section gives direct access to the pixels through bits; that memory belongs to bmp
        // and goes with it.
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
        ASSERT_NE(bmp, nullptr);
        old = SelectObject(dc, bmp);
    }
    void TearDown() override
    {
        // GDI does not delete a bitmap while it is selected into a DC, so the original one goes
        // back first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        jDrawGDBClose(gdb);
    }
    // Sets a view with its origin at 0, 0 and a black background, then paints into the bitmap. The
    // black lets tests tell the background from the white paper. By default selection marks stay
    // off so that they don't disturb pixel checks, and a null update rectangle sets no limit.
    void draw(float scale, const RECT* update = nullptr, DWORD flags = DVIEW_NOSELMARKS)
    {
        // Copies the current view so that the fields not set here keep their values.
        ViewRecord v = *jViewGetView(gdb);
        v.fScaleX = v.fScaleY = scale;
        v.fOriginX = v.fOriginY = 0;
        v.crBack = RGB(0, 0, 0);
        v.dwFlags = flags;
        jViewSetView(gdb, &v);
        DrawCtx ctx;
        // A failed ASSERT returns from draw only; the calling test carries on to its own checks.
        ASSERT_EQ(jViewCtxInit(&ctx, dc, gdb, NULL, kW, kH), 1);
        ASSERT_EQ(jViewDrawGDB(&ctx, update), 1);
        // GDI may hold drawing calls back in a batch, and the tests read the memory directly, so
        // the batch is flushed first.
        GdiFlush();
    }
    COLORREF px(int x, int y) const
    {
        // The bitmap stores red in bits 16 to 23 while COLORREF keeps it in the lowest byte, so
        // the channels are taken apart and put together again.
        DWORD p = bits[y * kW + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // True if the area holds a pixel that isn't white; r and b are exclusive. Black background
    // counts as ink too, so the area has to lie on the paper.
    bool inkIn(int l, int t, int r, int b) const
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (px(x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    }
    HGDB gdb = nullptr;
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
};

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

// The callbacks are plain functions, so they leave their results in globals. A test zeroes the
// ones it counts with before it draws.
int g_objCalls, g_preCalls, g_postCalls;
float g_paperW;

// Answering 1 tells the view the object has been dealt with, so it is not drawn; answering 0
// leaves the drawing to the view.
int __cdecl objProc(DrawCtx*, DrawObjRec* obj, void*)
{
    ++g_objCalls;
    return obj->wKind == 1 ? 1 : 0;  // swallow shapes
}

int __cdecl preProc(HWND, DrawCtx*, PaintPaper* p)
{
    ++g_preCalls;
    // Reads the paper width by raw byte position, as an outside caller would: paper starts at 16
    // in PaintPaper and w lies 8 bytes into it, making 24.
    g_paperW = *reinterpret_cast<float*>(reinterpret_cast<char*>(p) + 24);
    return 1;
}

int __cdecl postProc(HWND, DrawCtx*, PaintPaper*)
{
    ++g_postCalls;
    return 1;
}

}  // namespace

TEST_F(Render, RedRectangleLandsOnItsMillimetresAtTwoScales)
{
    testRect(gdb, 10, 20, 30, 40, kRed);
    for (float s : {2.0f, 4.0f}) {
        SCOPED_TRACE(s);
        draw(s);
        int l = static_cast<int>(10 * s), r = static_cast<int>(30 * s);
        // At scale 2 the heights 20 to 40 mm become rows 120 to 160. The top row comes from the
        // larger height because the axis is flipped.
        int t = kH - static_cast<int>(40 * s), b = kH - static_cast<int>(20 * s);
        EXPECT_EQ(px(l, t), kRed);
        EXPECT_EQ(px(r - 1, b - 1), kRed);
        EXPECT_EQ(px((l + r) / 2, (t + b) / 2), kRed);
        EXPECT_EQ(px(l - 1, (t + b) / 2), kWhite) << "paper left of it";
        // The checks right, above and below stand a pixel or so clear of the edge, which leaves
        // room for how the edge itself is rounded.
        EXPECT_EQ(px(r + 1, (t + b) / 2), kWhite);
        EXPECT_EQ(px((l + r) / 2, t - 2), kWhite);
        EXPECT_EQ(px((l + r) / 2, b + 1), kWhite);
    }
}

TEST_F(Render, PaperAndBackground)
{
    ViewPaper p = *jViewGetPaper(gdb);
    // Paper from 10 to 60 mm covers columns 20 to 120 at scale 2, so column 40 is on it while 10
    // and 130 are off it.
    p.x = 10;
    p.y = 10;
    p.w = 50;
    p.h = 50;
    jViewSetPaper(gdb, &p);
    draw(2.0f);
    EXPECT_EQ(px(40, kH - 40), kWhite);
    EXPECT_EQ(px(10, kH - 40), RGB(0, 0, 0)) << "background outside the paper";
    EXPECT_EQ(px(130, kH - 40), RGB(0, 0, 0));
}

TEST_F(Render, VerticalJapaneseTextRunsTopToBottom)
{
    // "日本" written vertically in one column of 20 mm cells at (10, 90), scale 2.
    testText(gdb, "\x93\xfa\x96\x7b", 10, 90, 20, 20, 1);
    draw(2.0f);
    // The column from 10 to 30 mm covers pixels 20 to 60. Its top at 90 mm is row 20, and each 20
    // mm cell is 40 pixels high, so the cells meet at row 60 and end at row 100.
    int colL = 20, colR = 60;
    int cell1T = kH - 180, cell2T = kH - 140, cell2B = kH - 100;
    EXPECT_TRUE(inkIn(colL, cell1T, colR, cell2T)) << "first character in the upper cell";
    EXPECT_TRUE(inkIn(colL, cell2T, colR, cell2B)) << "second character below it";
    // The 2 pixels of slack allow for soft glyph edges at the column's border.
    EXPECT_FALSE(inkIn(colR + 2, cell1T, kW, cell2B)) << "nothing to the right: not horizontal";
    EXPECT_FALSE(inkIn(colL, cell2B + 2, colR, kH - 60)) << "nothing below the column";
    // The same text horizontally puts the second character to the right instead.
    jEditDelete(gdb, -1);
    testText(gdb, "\x93\xfa\x96\x7b", 10, 90, 20, 20, 0);
    draw(2.0f);
    // Written across, the second character fills the cell to the right, and the cell that was used
    // below must now be empty.
    EXPECT_TRUE(inkIn(colR, cell1T, colR + 40, cell2T));
    EXPECT_FALSE(inkIn(colL, cell2T + 2, colR, cell2B));
}

TEST_F(Render, HiddenLayersAndHiddenObjectsDrawNothing)
{
    // New objects go to the write layer, so it is chosen before the rectangle is made.
    jViewSetWriteLayer(gdb, 1);
    int a = testRect(gdb, 10, 20, 30, 40, kRed);
    draw(2.0f);
    // Proves that the rectangle shows before anything is hidden; without this the blank checks
    // below could pass for the wrong reason.
    ASSERT_EQ(px(40, 140), kRed);
    jViewSetLayerFlg(gdb, 1, 0);
    draw(2.0f);
    EXPECT_FALSE(inkIn(0, 0, 120, kH)) << "the hidden layer leaves bare paper";
    // The layer is shown again so that the last check depends on the object's own flag alone.
    jViewSetLayerFlg(gdb, 1, DLAYER_SHOWN);
    jObjDownFlg(gdb, a, DFLG_VISIBLE);
    draw(2.0f);
    EXPECT_FALSE(inkIn(0, 0, 120, kH));
}

TEST_F(Render, UpdateRectangleClipsTheDrawing)
{
    testRect(gdb, 10, 20, 30, 40, kRed);
    RECT fill = {0, 0, kW, kH};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Green appears nowhere in the scene, so a pixel that is still green was not touched by the
    // drawing, not even by the white paper.
    FillRect(dc, &fill, green);
    DeleteObject(green);
    // The rectangle covers columns 20 to 59 and the update area ends before column 40: column 30
    // is redrawn and column 50 is not.
    RECT left = {0, 0, 40, kH};
    draw(2.0f, &left);
    EXPECT_EQ(px(30, 140), kRed);
    EXPECT_EQ(px(50, 140), RGB(0, 255, 0)) << "outside the update rectangle nothing changes";
}

TEST_F(Render, ImagesAndSelectionMarks)
{
    int img = testImage(gdb, 2, 2, RGB(0, 0, 255), 50, 50, 70, 60);
    draw(2.0f);
    // The image's 50 to 70 mm are columns 100 to 140 and its 50 to 60 mm are rows 80 to 100, so
    // (120, 90) is its middle and column 98 is just outside.
    EXPECT_EQ(px(120, kH - 110), RGB(0, 0, 255));
    EXPECT_EQ(px(98, kH - 110), kWhite);
    jObjUpFlg(gdb, img, DFLG_SELECTED);
    // Flags of 0 drop DVIEW_NOSELMARKS, which draw passes by default. The top-left corner at (50,
    // 60) mm is pixel (100, 80).
    draw(2.0f, nullptr, 0);
    EXPECT_EQ(px(100, kH - 120), RGB(0, 0, 255)) << "a handle at the top-left corner";
}

namespace {

// A picture of four coloured quarters: red top-left, green top-right, blue bottom-left, yellow
// bottom-right (4 x 2 pixels, so each quarter is 2 x 1).
const COLORREF kQuarter[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(255, 255, 0)}};

// Builds the picture at 24 or 32 bits and hands it to the caller, or returns NULL if it can't be
// made or read. Alpha is set to 255 throughout, so a 32-bit picture starts out opaque.
HDBMP quarters(int bits)
{
    HDBMP bmp = jDbmpCreate(4, 2, bits, 0);
    DbmpDetail d;
    if (!bmp || !jDbmpGetDetail(bmp, &d))
        return NULL;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = kQuarter[y][x / 2];
            jDIBitsSetColor(&d, x, y, GetRValue(c), GetGValue(c), GetBValue(c), 255);
        }
    return bmp;
}

}  // namespace

// An image object's corners are its picture's bottom-left, top-left, top-right and bottom-right:
// however they lie, the picture's top-left corner is drawn at the second, its top edge along
// the second to the third, its left edge along the second to the first, each quarter where the
// corners put it and nothing outside them. Drawn by the view's pass and on its own.
TEST_F(Render, PicturesLieAsTheirCornersSayTurnedMirroredOrSheared)
{
    // Half the square root of 2: an edge of 40 mm turned by an eighth has components of 40 * r,
    // which keeps its length at 40.
    const float r = 0.70710678f;
    // A case is one corner and two edge vectors; the other three corners follow from them.
    // Mirrored cases differ from turned ones in the order of the edges around the corner, not in
    // their lengths.
    struct Case {
        const char* name;
        DPOINT topLeft, across, down;  // mm, y up: the top edge and the left edge from the top-left corner
    } cases[] = {
        {"upright", {20, 60}, {40, 0}, {0, -20}},
        {"a quarter turn clockwise", {60, 80}, {0, -40}, {-20, 0}},
        {"a quarter turn anticlockwise", {20, 30}, {0, 40}, {20, 0}},
        {"half a turn", {60, 40}, {-40, 0}, {0, 20}},
        {"an eighth of a turn anticlockwise", {20, 50}, {40 * r, 40 * r}, {20 * r, -20 * r}},
        {"an eighth of a turn clockwise", {30, 80}, {40 * r, -40 * r}, {-20 * r, -20 * r}},
        {"mirrored across", {60, 60}, {-40, 0}, {0, -20}},
        {"mirrored and turned", {20, 80}, {0, -40}, {20, 0}},
        {"sheared", {20, 60}, {40, 0}, {10, -20}},
    };
    const float s = 2.0f;
    // Maps a position within the picture (u along the top edge, v down the left edge, 0 to 1
    // inside) to a pixel. For the upright case, u = v = 0.25 gives (30, 55) mm, which is pixel
    // (60, 90).
    auto screen = [&](const Case& c, float u, float v) {
        const float x = c.topLeft.x + u * c.across.x + v * c.down.x, y = c.topLeft.y + u * c.across.y + v * c.down.y;
        return POINT{static_cast<LONG>(floorf(x * s)), static_cast<LONG>(floorf(kH - y * s))};
    };
    // Both ways of drawing an image must agree: 0 goes through the view's pass over the drawing, 1
    // calls jViewDrawBmp directly.
    for (int road = 0; road < 2; ++road) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (road ? ", drawn on its own" : ", drawn by the pass"));
            jEditDelete(gdb, -1);
            HDBMP bmp = quarters(24);
            ASSERT_NE(bmp, nullptr);
            const int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
            ASSERT_NE(id, -1);
            auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
            place->pt[1] = c.topLeft;
            // The corner at pt[3] is built from this one, so this one must be set first.
            place->pt[2] = {c.topLeft.x + c.across.x, c.topLeft.y + c.across.y};
            place->pt[0] = {c.topLeft.x + c.down.x, c.topLeft.y + c.down.y};
            place->pt[3] = {place->pt[2].x + c.down.x, place->pt[2].y + c.down.y};
            // The stored extent still describes the old corners until it is reset.
            jObjMinMaxReset(gdb, id);
            if (road == 0) {
                draw(s);
            } else {
                // This draw puts the scale into the drawing's view, from which jViewCtxInit sets
                // up the context below. The white fill then wipes its picture, so only the direct
                // call can supply the ink.
                draw(s);
                RECT all = {0, 0, kW, kH};
                FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                DrawCtx ctx;
                ASSERT_EQ(jViewCtxInit(&ctx, dc, gdb, NULL, kW, kH), 1);
                ASSERT_EQ(jViewDrawBmp(&ctx, place, 0), 1);
                GdiFlush();
            }
            for (int q = 0; q < 4; ++q) {
                const int qx = q % 2, qy = q / 2;
                // The middle and the inner corner of each quarter.
                for (float f : {0.5f, 0.85f}) {
                    // For f = 0.5 the probe is at 0.25 or 0.75, the middle of a quarter; for 0.85
                    // it is at 0.425 or 0.575, close to where the four colours meet.
                    const float u = qx ? 1 - f / 2 : f / 2, v = qy ? 1 - f / 2 : f / 2;
                    const POINT p = screen(c, u, v);
                    EXPECT_EQ(px(p.x, p.y), kQuarter[qy][qx]) << "quarter " << q << " at " << u << ", " << v;
                }
            }
            // Beyond each edge, and the corners of the frame around a turned one: the paper.
            for (const auto& uv : {std::make_pair(0.5f, -0.15f), std::make_pair(0.5f, 1.3f), std::make_pair(-0.1f, 0.5f),
                                   std::make_pair(1.1f, 0.5f)}) {
                const POINT p = screen(c, uv.first, uv.second);
                EXPECT_EQ(px(p.x, p.y), kWhite) << "outside at " << uv.first << ", " << uv.second;
            }
            // As many pixels inked as the parallelogram covers.
            int inked = 0;
            // Counting ink over the whole bitmap catches gaps and stray pixels that the chosen
            // probes would miss.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    inked += px(x, y) != kWhite;
            // The cross product of the edges is the parallelogram's area. The upright case gives
            // 40 * 20 = 800 square mm, or 3200 pixels at scale 2, and 3% leaves 96 pixels for
            // rounding along the edges.
            const float area = fabsf(c.across.x * c.down.y - c.across.y * c.down.x) * s * s;
            EXPECT_NEAR(inked, area, area * 0.03f);
        }
    }
}

// A 32-bit picture keeps its alpha turned: a clear quarter shows what lies under it.
TEST_F(Render, ATurnedPictureKeepsItsAlpha)
{
    // With black under the picture, a clear quarter shows neither the white paper nor a colour of
    // its own.
    testRect(gdb, 0, 0, 100, 100, RGB(0, 0, 0));
    HDBMP bmp = quarters(32);
    ASSERT_NE(bmp, nullptr);
    DbmpDetail d;
    ASSERT_TRUE(jDbmpGetDetail(bmp, &d));
    // Columns 2 and 3 of the top row are the whole green quarter; the colour stays and only alpha
    // drops to 0.
    jDIBitsSetColor(&d, 2, 0, 0, 255, 0, 0);  // the green quarter clear
    jDIBitsSetColor(&d, 3, 0, 0, 255, 0, 0);
    const int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    ASSERT_NE(id, -1);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    // A quarter turn clockwise: the top edge from (60, 80) down to (60, 40), the left edge to (40, 80).
    place->pt[1] = {60, 80};
    place->pt[2] = {60, 40};
    place->pt[0] = {40, 80};
    place->pt[3] = {40, 40};
    jObjMinMaxReset(gdb, id);
    draw(2.0f);
    // Pixel (115, 50) is (57.5, 75) mm, next to the picture's own top-left corner, which the turn
    // has put at (60, 80).
    EXPECT_EQ(px(115, kH - 150), kQuarter[0][0]) << "red: top right";
    EXPECT_EQ(px(115, kH - 90), RGB(0, 0, 0)) << "the clear quarter, bottom right, shows the black under it";
    EXPECT_EQ(px(85, kH - 150), kQuarter[1][0]) << "blue: top left";
    EXPECT_EQ(px(85, kH - 90), kQuarter[1][1]) << "yellow: bottom left";
}

TEST_F(Render, CallbacksSeeTheirObjectsAndThePaper)
{
    testRect(gdb, 10, 20, 30, 40, kRed);
    int b = testRect(gdb, 50, 20, 70, 40, kRed);
    jViewSetPaintProcs(gdb, NULL, preProc, postProc, objProc, NULL);
    g_objCalls = g_preCalls = g_postCalls = 0;
    // Only the second rectangle gets the flag; the first is there to show what happens to an
    // unflagged object.
    jObjUpFlg(gdb, b, DFLG_RIBBON);
    draw(2.0f, nullptr, DVIEW_NOSELMARKS | DVIEW_RIBBON);
    EXPECT_EQ(g_objCalls, 1) << "only ribbon-flagged objects in the ribbon preview";
    // The unflagged rectangle skips the callback, and the view still draws it itself.
    EXPECT_EQ(px(40, 140), kRed);
    EXPECT_EQ(px(120, 140), kWhite) << "the callback drew (here: swallowed) it";
    EXPECT_EQ(g_preCalls, 1);
    EXPECT_EQ(g_postCalls, 1);
    // 210 mm is the width of the default paper, the short side of A4.
    EXPECT_EQ(g_paperW, 210.0f);
    draw(2.0f, nullptr, DVIEW_NOSELMARKS);
    // The counter was not reset, so the 2 rectangles of this draw come on top of the 1 from
    // before.
    EXPECT_EQ(g_objCalls, 3) << "every object otherwise";
}

TEST_F(Render, ConversionsRoundTrip)
{
    DrawCtx ctx;
    DPOINT origin = {5, 7};
    ASSERT_EQ(jViewInit(&ctx, dc, RGB(1, 1, 1), 3.0f, &origin), 1);
    // Screen rows are measured from the bottom of the region, so its height has to be known before
    // a Y is converted.
    ASSERT_EQ(jViewSetRgn(&ctx, 0, 0, kW, kH), 1);
    // The origin comes off before scaling: (15 - 5) * 3 = 30. For Y, (17 - 7) * 3 = 30 is taken
    // from the height.
    EXPECT_EQ(jViewConvScrnPointX(&ctx, 15), 30);
    EXPECT_EQ(jViewConvScrnPointY(&ctx, 17), kH - 30);
    EXPECT_FLOAT_EQ(jViewConvRealPointX(&ctx, 30), 15);
    EXPECT_FLOAT_EQ(jViewConvRealPointY(&ctx, kH - 30), 17);
    // A length ignores the origin: 2 * 3 = 6.
    EXPECT_EQ(jViewConvScrnVectX(&ctx, 2), 6);
    // Takes the clip region off the DC, which the fixture still uses in TearDown.
    SelectClipRgn(dc, NULL);
}

TEST_F(Render, GradationsAndTranslucentFills)
{
    int g = testRect(gdb, 10, 20, 90, 40, kRed);
    FILLINFO f;
    jObjGetFillInfo(gdb, g, &f);
    f.dwKind = DFILL_GRAD;
    f.fGradAngle = 0;
    // One stop besides crFill makes a run from red at the left to blue at the right for an angle
    // of 0.
    f.nStops = 1;
    jCref2SetRGB(&f.crStops[0], RGB(0, 0, 255));
    ASSERT_EQ(jEditSetFillInfo(gdb, g, &f), 1);
    int t = testRect(gdb, 10, 60, 30, 80, kRed);
    jObjGetFillInfo(gdb, t, &f);
    jCref2SetAlpha(&f.crFill, 128);
    jEditSetFillInfo(gdb, t, &f);
    draw(2.0f);
    // The rectangle covers columns 20 to 180: 22 and 178 lie about 1% from the ends, and 100 is
    // the halfway point, where red and blue are near 128.
    COLORREF left = px(22, 140), right = px(178, 140), mid = px(100, 140);
    EXPECT_GT(GetRValue(left), 230);
    EXPECT_LT(GetBValue(left), 25);
    EXPECT_GT(GetBValue(right), 230);
    EXPECT_LT(GetRValue(right), 25);
    EXPECT_NEAR(GetRValue(mid), 128, 12);
    EXPECT_NEAR(GetBValue(mid), 128, 12);
    EXPECT_EQ(px(18, 140), kWhite) << "the gradation stays inside its outline";
    COLORREF half = px(40, 60);
    EXPECT_EQ(GetRValue(half), 255);
    // Red at alpha 128 over white leaves 255 - 128 = 127 of the green.
    EXPECT_NEAR(GetGValue(half), 127, 2) << "half of white shows through";
}

TEST_F(Render, TextsStillDrawAfterTheLibraryWasClosedAndOpenedAgain)
{
    testText(gdb, "AB", 10, 90, 20, 20, 0);
    draw(2.0f);
    ASSERT_TRUE(inkIn(20, 20, 100, 60));
    jDrawOpen(NULL, NULL);
    jDrawClose();  // empties the font caches
    RECT all = {0, 0, kW, kH};
    // Wipes the first drawing, so the last check can pass only on text drawn after the caches were
    // emptied.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(2.0f);
    EXPECT_TRUE(inkIn(20, 20, 100, 60));
}

TEST_F(Render, ItalicTextLeansByItsAngle)
{
    int id = testText(gdb, "I", 10, 90, 40, 40, 0);
    auto* r = static_cast<TextRec*>(jObjGetPos(gdb, id));
    // Finds the leftmost inked column within a band of rows, or kW if the band is blank; the
    // ASSERT below rules that out for the upper band.
    auto leftInk = [&](int y0, int y1) {
        int l = kW;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x)
                if (px(x, y) != kWhite && x < l)
                    l = x;
        return l;
    };
    draw(2.0f);
    int uprightTop = leftInk(30, 40), uprightBottom = leftInk(85, 95);
    ASSERT_LT(uprightTop, kW);
    // An upright stem starts at the same column at the top and the bottom, which gives the lean a
    // base to compare with.
    EXPECT_NEAR(uprightTop, uprightBottom, 2);
    r->ti.fItalic = 30;
    // The angle is written straight into the record, so the extent must be worked out again before
    // the frame is read.
    jObjMinMaxReset(gdb, id);
    RECT all = {0, 0, kW, kH};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(2.0f);
    int top = leftInk(30, 40), bottom = leftInk(85, 95);
    // 55 pixels up at tan 30 degrees: about 32 pixels further right.
    EXPECT_NEAR(top - bottom, 32, 6);
    MinMax f;
    jObjGetFrame(gdb, id, &f);
    EXPECT_GT(f.x1 - f.x0, 40) << "the frame takes the lean in";
}

TEST_F(Render, AStrayPointFigureDoesNotStopTheFill)
{
    DrawVect* v = jdxVectOpen(8);
    // The second DPT_START opens a new figure, which leaves the first with one point and nothing
    // to fill.
    jVectAddPoint(v, 80, 80, DPT_START);  // a lone point first
    jVectAddPoint(v, 10, 20, DPT_START);
    jVectAddPoint(v, 30, 20, DPT_LINE);
    jVectAddPoint(v, 30, 40, DPT_LINE);
    jVectAddPoint(v, 10, 40, DPT_LINE);
    jVectSetLoop(v);
    v->fill.dwKind = DFILL_SOLID;
    jCref2SetRGB(&v->fill.crFill, kRed);
    v->pen.nLineType = 0;
    ASSERT_NE(jVectCreate(gdb, v), -1);
    // The vector is closed before drawing, so the object has to manage without it.
    jdxVectClose(v);
    draw(2.0f);
    EXPECT_EQ(px(40, 140), kRed);
}

TEST_F(Render, DisplayRecordDrawsScrollsAndCopies)
{
    testRect(gdb, 10, 20, 30, 40, kRed);
    ViewRecord v = *jViewGetView(gdb);
    v.fScaleX = v.fScaleY = 2.0f;
    v.fOriginX = v.fOriginY = 0;
    v.dwFlags = DVIEW_NOSELMARKS;
    jViewSetView(gdb, &v);
    ASSERT_EQ(jViewDisplaySize(gdb, kW, kH), 1);
    ASSERT_EQ(jViewDisplayDraw(gdb, NULL), 1);
    EXPECT_EQ(gdb->disp.nHeight, kH) << "the display record keeps the window height";
    // jViewDisplayDraw paints into the display record's own image; this copy brings it into the
    // bitmap that px reads.
    ASSERT_EQ(jViewBitBlt(&gdb->disp, dc, 0, 0, kW, kH, 0, 0), 1);
    GdiFlush();
    EXPECT_EQ(px(40, 140), kRed);
    ASSERT_EQ(jViewScroll(&gdb->disp, 10, 0), 1);
    jViewBitBlt(&gdb->disp, dc, 0, 0, kW, kH, 0, 0);
    GdiFlush();
    // The rectangle moves from columns 20 to 60 to columns 30 to 70, so 65 is now inside it and 21
    // is bare paper.
    EXPECT_EQ(px(65, 140), kRed) << "the image moved right by 10 pixels";
    EXPECT_EQ(px(21, 140), kWhite);
    // Moving the image right by 10 pixels at scale 2 shifts the origin by 10 / 2 = 5 mm to the
    // left.
    EXPECT_FLOAT_EQ(gdb->disp.view.fOriginX, -5.0f) << "the display record holds the new position";
    EXPECT_FLOAT_EQ(jViewGetView(gdb)->fOriginX, 0.0f) << "the database's view waits for the view";
    jViewSetView(gdb, &gdb->disp.view);  // what the view does when handed the display record
    // Draws afresh from the new origin, so the pixels scrolled by copying are compared with
    // properly drawn ones.
    jViewDisplayDraw(gdb, NULL);
    jViewBitBlt(&gdb->disp, dc, 0, 0, kW, kH, 0, 0);
    GdiFlush();
    EXPECT_EQ(px(65, 140), kRed) << "a full redraw agrees with the scrolled image";
    EXPECT_EQ(px(21, 140), kWhite);
    // A size of 0 by 0 is accepted and gives up the image, after which drawing answers 0.
    EXPECT_EQ(jViewDisplaySize(gdb, 0, 0), 1);
    EXPECT_EQ(jViewDisplayDraw(gdb, NULL), 0) << "no image, nothing drawn";
}

TEST_F(Render, OffscreenViewAndGuides)
{
    struct {
        int size;
        HWND wnd;
        float scale;
        int w, h;
    } open = {20, NULL, 1.0f, 64, 32};
    DrawCtx* off = jdxViewOpenCompatible(&open);
    ASSERT_NE(off, nullptr);
    SIZE sz;
    jdxViewGetSize(off, &sz);
    EXPECT_EQ(sz.cx, 64);
    EXPECT_EQ(sz.cy, 32);
    EXPECT_NE(jdxViewGetDC(off), nullptr);
    EXPECT_EQ(jdxViewClose(off), 1);
    open.size = 16;
    EXPECT_EQ(jdxViewOpenCompatible(&open), nullptr) << "a record of the wrong size";

    jGDBGuideAdd(gdb, 0, 50);  // a vertical guide at x = 50 mm
    jGDBGuideAdd(gdb, 1, 25);
    // The second argument picks the direction, 0 for guides at an x and 1 for guides at a y. 50.4
    // is within 1.0 of the guide at 50, so its index 0 comes back; the only y guide is at 25, so
    // 50 finds none.
    EXPECT_EQ(jGDBGuideFind(gdb, 0, 50.4f, 1.0f), 0);
    EXPECT_EQ(jGDBGuideFind(gdb, 1, 50.0f, 1.0f), -1);
    GuideStyle st = {8, RGB(0, 0, 255)};
    draw(2.0f);
    DrawCtx ctx;
    jViewCtxInit(&ctx, dc, gdb, NULL, kW, kH);
    ASSERT_EQ(jViewDrawXYG(&ctx, jGDBPointXYG(gdb), &st), 1);
    GdiFlush();
    // At scale 2 the x guide is column 100 and the y guide lies 50 rows up from the bottom; both
    // probes are taken far from where the guides cross.
    EXPECT_EQ(px(100, 10), RGB(0, 0, 255));
    EXPECT_EQ(px(10, kH - 50), RGB(0, 0, 255));
    EXPECT_EQ(jGDBGuideDelete(gdb, 0), 1);
    EXPECT_EQ(jGDBPointXYG(gdb)->nCount, 1);
}

namespace {
int g_textKind, g_textPoints;
// Notes the kind and the number of outline points for text objects only, counting 0 if no vector
// came along.
int __cdecl textProc(DrawCtx*, DrawObjRec* obj, void*)
{
    if (obj->wType == DOBJ_TEXT) {
        g_textKind = obj->wKind;
        g_textPoints = obj->pData ? static_cast<DrawVect*>(obj->pData)->nCount : 0;
    }
    return 0;  // let the view draw it
}
}  // namespace

TEST_F(Render, TextsReachTheObjectDrawCallbackAsOutlines)
{
    int t = testText(gdb, "AB", 10, 90, 20, 20, 0);
    jObjUpFlg(gdb, t, DFLG_RIBBON);
    jViewSetPaintProcs(gdb, NULL, NULL, NULL, textProc, NULL);
    g_textKind = g_textPoints = 0;
    // The preview passes flagged objects to the callback, so both the object's flag and the view's
    // flag are needed.
    draw(2.0f, nullptr, DVIEW_NOSELMARKS | DVIEW_RIBBON);
    EXPECT_EQ(g_textKind, 2);
    // Two plain boxes would already have 8 points, so more than that means the letters' real
    // outlines arrived.
    EXPECT_GT(g_textPoints, 8);
    EXPECT_TRUE(inkIn(20, 20, 100, 60)) << "answered 0: the view drew the text itself";
}

namespace {

// The rows (top-down) a column of ink runs over, split where a blank row parts them.
std::vector<std::pair<int, int>> inkRuns(const std::vector<bool>& rowInked)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < static_cast<int>(rowInked.size()); ++y)
        if (rowInked[y]) {
            // Runs hold their first and last row, both inclusive. A row extends the last run only
            // if that run ended on the row just before: inked rows 3, 4 and 7 give {3, 4} and {7,
            // 7}.
            if (runs.empty() || runs.back().second != y - 1)
                runs.push_back({y, y});
            else
                runs.back().second = y;
        }
    return runs;
}

}  // namespace

// A vertical "1" (a serial number, a typed digit) of 10 mm characters was an object of
// 10 x 5 mm whose glyph hung below it, and the digits of "12" stood half an em apart, one over
// the other. Each character of vertical writing stands upright in an em of its column: the
// extent covers what is drawn, character by character, and the EPS export's box holds it.
TEST_F(Render, VerticalTextLiesInsideItsExtent)
{
    // Heights count characters, not bytes: the fifth case has three bytes but two characters, so
    // 20 mm. Cases with kanji leave the run count out, since one such glyph can itself be split by
    // blank rows.
    const struct {
        const char* text;
        float height;   // mm: an em for each character
        size_t glyphs;  // separate runs of ink down the column (0: not counted)
    } cases[] = {{"1", 10, 1}, {"12", 20, 2}, {"001", 30, 3}, {"A1", 20, 2}, {"1\x93\xfa", 20, 0},
                 {"\x93\xfa\x96\x7b", 20, 0}};
    // At 4 pixels per mm the bitmap shows 50 mm, which holds the longest column, from 48 mm down
    // to 18.
    const float s = 4.0f;  // pixels per mm
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        jEditDelete(gdb, -1);
        const int id = testText(gdb, c.text, 5, 48, 10, 10, 1);
        MinMax f;
        ASSERT_EQ(1, jObjGetFrame(gdb, id, &f));
        EXPECT_NEAR(10, f.x1 - f.x0, 1e-3) << "one column";
        EXPECT_NEAR(c.height, f.y1 - f.y0, 1e-3) << "an em for each character";
        draw(s);
        // Starts with an inside-out box so that the first inked pixel sets all four sides; if
        // nothing was drawn, r stays below l and the ASSERT stops the test.
        int l = kW, r = -1, t = kH, b = -1;
        std::vector<bool> rows(kH, false);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px(x, y) != kWhite) {
                    l = std::min(l, x);
                    r = std::max(r, x);
                    t = std::min(t, y);
                    b = std::max(b, y);
                    rows[y] = true;
                }
        ASSERT_GE(r, l) << "it draws";
        // The ink in mm, y upwards: within the extent (a pixel's rounding allowed).
        const float tol = 1.0f / s;
        EXPECT_GE(l / s, f.x0 - tol);
        // A pixel covers the space up to the next column, so the right edge of the ink is r + 1.
        // For the same reason the lower edge uses kH - b - 1: ink in the last row, 199, reaches
        // down to 0 mm.
        EXPECT_LE((r + 1) / s, f.x1 + tol);
        EXPECT_GE((kH - b - 1) / s, f.y0 - tol) << "the glyph hangs below its extent";
        EXPECT_LE((kH - t) / s, f.y1 + tol);
        if (c.glyphs)
            EXPECT_EQ(c.glyphs, inkRuns(rows).size()) << "each character in an em of its own";

        // The export's box holds the glyphs' outlines: read back, they lie inside it.
        const std::string path = kvNarrow(kvTempDir()) + "\\vertical.eps";
        ASSERT_EQ(1, jFileSave(gdb, 0, 1, path.c_str(), -1));
        // The export is read into a second drawing, so the original text can't mix with the
        // outlines that come back.
        HGDB back = testOpenGdb(1);
        ASSERT_EQ(1, jEpsfLoadAI(back, path.c_str(), 0, 0));
        MinMax all, one;
        int n = 0;
        int* ids = jObjIDOpen(back, &n);
        // Joins the frames of the loaded objects into one; the first frame starts it off because
        // there is no empty value to begin from.
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(1, jObjGetFrame(back, ids[i], &one));
            all = i == 0 ? one : MinMax{std::min(all.x0, one.x0), std::min(all.y0, one.y0), std::max(all.x1, one.x1),
                                        std::max(all.y1, one.y1)};
        }
        jObjIDClose(ids);
        jDrawGDBClose(back);
        // With no objects, the joined frame would never have been set, so this has to hold before
        // it is used.
        ASSERT_GT(n, 0);
        const float pt = 25.4f / 72;  // the box is in whole points
        // The loaded drawing starts at its box's corner, not at (5, 48) mm, so the outlines are
        // compared with 0 and with the extent's width and height, give or take one point of about
        // 0.35 mm.
        EXPECT_GE(all.y0, -pt) << "the export cuts the glyph's foot";
        EXPECT_LE(all.y1, f.y1 - f.y0 + pt);
        EXPECT_GE(all.x0, -pt);
        EXPECT_LE(all.x1, f.x1 - f.x0 + pt);
    }
}
