// Colour transforms of whole drawings, rasters of objects and pixel effects.
#include <gtest/gtest.h>

#include <string.h>

#include "drawtest.h"

// Runs colour conversion, rasterising, pixel effects and tracing on tiny drawings and bitmaps
// whose expected pixels can be worked out by hand. Each test builds its own drawing or bitmap,
// makes the library calls, and reads the outcome back through fill records, bitmap details or
// object frames. A DbmpDetail gives direct access to a bitmap's pixels, so it is read before that
// bitmap is deleted.
TEST(ColourTransforms, ReverseGreyToneAndMonotone)
{
    // A threshold of -1 asks for a scale between c1 (dark end) and c2 (light end), while 128 sends
    // a colour to one end or the other. Swapping the ends therefore reverses a drawing. Pure red
    // becomes 0.299 * 255 = 76.2, so 76 in each channel.
    struct Case {
        const char* what;
        int threshold;
        COLORREF c1, c2, in, out;
    } cases[] = {
        {"reverse black", -1, 0xFFFFFF, 0, RGB(0, 0, 0), RGB(255, 255, 255)},
        {"reverse white", -1, 0xFFFFFF, 0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {"grey tone of red", -1, 0, 0xFFFFFF, RGB(255, 0, 0), RGB(76, 76, 76)},
        {"monotone dark", 128, 0, 0xFFFFFF, RGB(100, 100, 100), RGB(0, 0, 0)},
        {"monotone light", 128, 0, 0xFFFFFF, RGB(130, 130, 130), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh drawing for each case keeps one conversion from feeding the next.
        HGDB gdb = testOpenGdb();
        int a = testRect(gdb, 0, 0, 10, 10, c.in);
        int img = testImage(gdb, 2, 2, c.in, 20, 0, 30, 10);
        // With -1 and NULL instead of one object, the rectangle's fill and the image's pixels are
        // both converted.
        ASSERT_EQ(jdxGDB_BoxRGBtoGray(gdb, -1, NULL, c.threshold, c.c1, c.c2), 1);
        FILLINFO f;
        jObjGetFillInfo(gdb, a, &f);
        EXPECT_EQ(jCref2GetRGB(&f.crFill), c.out);
        // The position record is fetched after the conversion, so the handle read is the one the
        // image holds now.
        auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, img));
        int r, g, b;
        jDBmpGetColor(place->hBmp, NULL, 0, 0, &r, &g, &b, 0);
        EXPECT_EQ(RGB(r, g, b), c.out) << "image pixels too";
        EXPECT_EQ(jColRGBtoGray(1, c.in, c.threshold, c.c1, c.c2), c.out);
        jDrawGDBClose(gdb);
    }
    // A first argument of 0 returns the colour untouched, whatever the other arguments say.
    EXPECT_EQ(jColRGBtoGray(0, RGB(1, 2, 3), -1, 0, 0xFFFFFF), static_cast<COLORREF>(RGB(1, 2, 3)));
}

TEST(ColourTransforms, ColourModeChange)
{
    HGDB gdb = testOpenGdb();
    int a = testRect(gdb, 0, 0, 10, 10, RGB(255, 0, 0));
    ASSERT_EQ(jdxGDB_BoxChgColMode(gdb, -1, NULL, 1, 1), 1);
    FILLINFO f;
    jObjGetFillInfo(gdb, a, &f);
    EXPECT_EQ(jCref2GetFlg(&f.crFill), 1);
    // Pure red is full magenta and full yellow with no cyan or black, hence FF in the two middle
    // bytes only.
    EXPECT_EQ(jCref2GetCMYK(&f.crFill), 0x00FFFF00u);
    // Going back to mode 0 must restore exactly the red that was put in.
    jdxGDB_BoxChgColMode(gdb, -1, NULL, 0, 1);
    jObjGetFillInfo(gdb, a, &f);
    EXPECT_EQ(jCref2GetFlg(&f.crFill), 0);
    EXPECT_EQ(jCref2GetRGB(&f.crFill), static_cast<DWORD>(RGB(255, 0, 0)));
    jDrawGDBClose(gdb);
}

TEST(Rasters, ObjectsBecomeBitmapsWithTransparencyOrOnWhite)
{
    HGDB gdb = testOpenGdb();
    int a = testRect(gdb, 0, 0, 25.4f, 12.7f, RGB(255, 0, 0));
    // The requested area is twice as wide as the object, so the right half of the raster has
    // nothing in it.
    RastRequest rq = {1, &a, 1, {0, 0, 50.8f, 12.7f}};
    RastInfo info;
    jRastInfoInit(&info);
    // At 10 dots per inch, 50.8 mm is 2 inches or 20 pixels, and 12.7 mm is half an inch or 5
    // pixels.
    info.fResX = info.fResY = 10;
    HDBMP bmp = jDBmpCreateRastEx(gdb, &rq, &info, 0);
    ASSERT_NE(bmp, nullptr);
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    EXPECT_EQ(d.nWidth, 20);
    EXPECT_EQ(d.nHeight, 5);
    EXPECT_EQ(d.nBits, 32);
    int r, g, b, al;
    // The object covers columns 0 to 9, so column 5 is inside it and column 15 below is not.
    jDIBitsGetColor(&d, 5, 2, &r, &g, &b, &al);
    EXPECT_EQ(RGB(r, g, b), static_cast<COLORREF>(RGB(255, 0, 0)));
    EXPECT_EQ(al, 255);
    jDIBitsGetColor(&d, 15, 2, &r, &g, &b, &al);
    EXPECT_EQ(al, 0) << "outside the object the raster is transparent";
    jDBmpDelete(bmp);

    DevsOutput out;
    jDevsOutputInit(&out);
    // Left at -1 after initialisation, the request names no objects, and the raster below takes
    // its size from the paper.
    EXPECT_EQ(out.nCount, -1);
    // Works on a copy of the paper record; the drawing changes only through jViewSetPaper.
    ViewPaper p = *jViewGetPaper(gdb);
    p.w = 50.8f;
    p.h = 25.4f;
    jViewSetPaper(gdb, &p);
    // An opaque raster needs no alpha, so the bitmap has 24 bits instead of 32.
    info.bOpaque = info.bPaper = 1;
    bmp = jDBmpCreateRastEx(gdb, &out, &info, 0);
    ASSERT_NE(bmp, nullptr);
    jDbmpGetDetail(bmp, &d);
    EXPECT_EQ(d.nWidth, 20);
    EXPECT_EQ(d.nHeight, 10);
    EXPECT_EQ(d.nBits, 24);
    // Rows count from the top while millimetres count from the bottom: the object's 12.7 mm fill
    // rows 5 to 9 of 10, so row 8 is red.
    jDIBitsGetColor(&d, 5, 8, &r, &g, &b, &al);
    EXPECT_EQ(RGB(r, g, b), static_cast<COLORREF>(RGB(255, 0, 0))) << "bottom left holds the object";
    jDIBitsGetColor(&d, 15, 2, &r, &g, &b, &al);
    EXPECT_EQ(RGB(r, g, b), static_cast<COLORREF>(RGB(255, 255, 255)));
    jDBmpDelete(bmp);
    // The first argument lands in the low byte and the second in the byte above it.
    EXPECT_EQ(jMAKE_BMPINFOSTYLE(2, 0xFF), 0xFF02);
    jDrawGDBClose(gdb);
}

TEST(PixelEffects, AlphaBlurAveragesTheNeighboursThatExist)
{
    HDBMP bmp = jDbmpCreate(20, 20, 32, 0);
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    // Only the corner pixel has any alpha, so whatever appears elsewhere was spread by the blur.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            jDIBitsSetColor(&d, x, y, 0, 0, 0, x == 0 && y == 0 ? 255 : 0);
    ASSERT_EQ(jDibBitsEffectAlphaBlur(NULL, d.pBits, d.w0, d.nWidth, d.nHeight, 10), 1);
    int r, g, b, a;
    jDIBitsGetColor(&d, 0, 0, &r, &g, &b, &a);
    // The window reaches 5 pixels each way. At the corner only 6 x 6 pixels exist, so the sum is
    // divided by 36 and rounded: 273 / 36 gives 7.
    EXPECT_EQ(a, (255 + 18) / 36) << "a corner pixel averages 36";
    // The window around column 6 begins at column 1 and misses the corner.
    jDIBitsGetColor(&d, 6, 0, &r, &g, &b, &a);
    EXPECT_EQ(a, 0) << "beyond the window";
    jDBmpDelete(bmp);
}

TEST(PixelEffects, FloodFillStaysInsideItsArea)
{
    HDBMP bmp = jDbmpCreate(10, 10, 24, 0);
    for (int y = 0; y < 10; ++y) {
        jDBmpSetColor(bmp, 5, y, RGB(0, 0, 0));  // a wall
        for (int x = 0; x < 10; ++x)
            if (x != 5)
                jDBmpSetColor(bmp, x, y, RGB(250, 250, 250));
    }
    DbmpDetail d;
    jDbmpGetDetail(bmp, &d);
    // The callback gets the channels by pointer and recolours the pixel in place.
    auto paint = [](BYTE* r, BYTE* g, BYTE* b, BYTE*, int, int, void*) -> int {
        *r = 255;
        *g = *b = 0;
        return 1;
    };
    // The result counts the painted pixels: 5 columns left of the wall times 10 rows is 50.
    EXPECT_EQ(jDibBitsFloodFill(d.pBits, d.w0, d.nWidth, d.nHeight, 1, 1, 50, 0, paint, 0xFF, 0), 50);
    int r, g, b, a;
    // The far corner of the seed's side shows that the fill reached the whole area.
    jDIBitsGetColor(&d, 0, 9, &r, &g, &b, &a);
    EXPECT_EQ(RGB(r, g, b), static_cast<COLORREF>(RGB(255, 0, 0)));
    jDIBitsGetColor(&d, 7, 1, &r, &g, &b, &a);
    EXPECT_EQ(RGB(r, g, b), static_cast<COLORREF>(RGB(250, 250, 250))) << "the far side of the wall";
    jDBmpDelete(bmp);
}

TEST(Trace, DarkPixelsBecomeAnOutlineWithItsHole)
{
    HGDB gdb = testOpenGdb();
    // 10 x 10 pixels over 0..100 mm: a black ring from pixel 2 to 8 with a white hole 4 to 6.
    HDBMP bmp = jDbmpCreate(10, 10, 24, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool ring = x >= 2 && x < 8 && y >= 2 && y < 8 && !(x >= 4 && x < 6 && y >= 4 && y < 6);
            jDBmpSetColor(bmp, x, y, ring ? 0 : RGB(255, 255, 255));
        }
    // The test stops deleting bmp from here on; it belongs to the image object.
    int img = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, img));
    // The corners go bottom-left, top-left, top-right, bottom-right, which makes one pixel 10 mm
    // wide and high.
    place->pt[0] = {0, 0};
    place->pt[1] = {0, 100};
    place->pt[2] = {100, 100};
    place->pt[3] = {100, 0};
    // The corners were written straight into the record, so the stored extent has to be worked out
    // again.
    jObjMinMaxReset(gdb, img);
    // Clearing the flag everywhere first means that finding it on the result proves the trace set
    // it.
    jObjDownFlg(gdb, -1, DFLG_NEW);
    int id = jVctrTrace(gdb, img, 128);
    ASSERT_NE(id, -1);
    EXPECT_EQ(jObjGetType(gdb, id), DOBJ_SHAPE);
    EXPECT_NE(jObjGetFlg(gdb, id) & DFLG_NEW, 0);
    MinMax f;
    jObjGetFrame(gdb, id, &f);
    // Ring pixels 2 to 7 cover 20 to 80 mm, out to the far edge of the last pixel.
    EXPECT_NEAR(f.x0, 20, 1e-3);
    EXPECT_NEAR(f.x1, 80, 1e-3);
    EXPECT_NEAR(f.y0, 20, 1e-3);
    EXPECT_NEAR(f.y1, 80, 1e-3);
    DrawVect* v = jdxVectOpen(100);
    ASSERT_EQ(jVectCopyObject(gdb, id, v), 1);
    int starts = 0;
    // The low byte of nCode holds the kind of point, so other bits are masked off before
    // comparing.
    for (int i = 0; i < v->nCount; ++i)
        starts += (v->pPt[i].nCode & 0xFF) == DPT_START;
    EXPECT_EQ(starts, 2) << "the outside and the hole";
    // Two squares of four corners each make 8 points.
    EXPECT_EQ(v->nCount, 8) << "straight runs are merged";
    jdxVectClose(v);
    EXPECT_EQ(jObjHitTest(gdb, 30, 30, 0, 1), id) << "on the ring";
    EXPECT_EQ(jObjHitTest(gdb, 50, 50, 0, 1), img) << "the hole shows the image below";
    EXPECT_EQ(jVctrTrace(gdb, id, 128), -1) << "only images trace";

    // The cut covers the left half of the image, pixel columns 0 to 4, so column 2 stays opaque
    // and column 7 turns clear.
    int cut = testRect(gdb, 0, 0, 50, 100, 0);
    HBOX t = jdxGDB_TransparentBmp(NULL, gdb, jObjGetBox(gdb, img), jObjGetBox(gdb, cut), NULL);
    ASSERT_NE(t, nullptr);
    auto* tp = static_cast<BmpPlace*>(jObjBOXGetPos(t));
    DbmpDetail d;
    jDbmpGetDetail(tp->hBmp, &d);
    int r, g, b, a;
    jDIBitsGetColor(&d, 2, 5, &r, &g, &b, &a);
    EXPECT_EQ(a, 255) << "inside the cut";
    jDIBitsGetColor(&d, 7, 5, &r, &g, &b, &a);
    EXPECT_EQ(a, 0) << "outside the cut";
    jDrawGDBClose(gdb);
}
