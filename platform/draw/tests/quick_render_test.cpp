// The quick drawing roads against the plain one, pixel for pixel: texts sent out together in one
// call per run, layouts and small stretched pictures kept with their objects, fill and outline
// in one call, upright rectangles filled (and outlined one pixel wide) as blocks, written
// straight into the pixels of a 32-bit DIB, objects wholly under opaque blocks left out. The plain road (jDrawTestPlainRender) draws every object on its
// own with the plain calls; both must leave the same pixels, and nothing kept may ever show an
// object as it was before an edit.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "drawtest.h"
#include "jbase.h"

namespace {

constexpr int kW = 320, kH = 240;

struct Dib {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    Dib()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(NULL);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
        old = SelectObject(dc, bmp);
    }
    ~Dib()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    std::vector<DWORD> pixels() const { return std::vector<DWORD>(bits, bits + kW * kH); }
};

class QuickRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        gdb = testOpenGdb(3, 20);
        ASSERT_NE(gdb, nullptr);
    }
    void TearDown() override
    {
        jDrawTestPlainRender(0);
        jDrawGDBClose(gdb);
    }
    // The drawing at 4 px/mm (the sheet's corner at the bottom left), by the road asked for.
    std::vector<DWORD> draw(int plain, const RECT* update = nullptr)
    {
        jDrawTestPlainRender(plain);
        ViewRecord v = *jViewGetView(gdb);
        v.fScaleX = v.fScaleY = 4.0f;
        v.fOriginX = v.fOriginY = 0;
        v.crBack = RGB(200, 200, 200);
        v.dwFlags = DVIEW_NOSELMARKS;
        jViewSetView(gdb, &v);
        DrawCtx ctx;
        EXPECT_EQ(jViewCtxInit(&ctx, dib.dc, gdb, NULL, kW, kH), 1);
        RECT all = {0, 0, kW, kH};
        FillRect(dib.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(jViewDrawGDB(&ctx, update), 1);
        GdiFlush();
        jDrawTestPlainRender(0);
        return dib.pixels();
    }
    // Both roads, and where they first differ ("" when they do not).
    std::string difference(const RECT* update = nullptr)
    {
        std::vector<DWORD> plain = draw(1, update), quick = draw(0, update);
        for (size_t i = 0; i < plain.size(); ++i)
            if (plain[i] != quick[i]) {
                char m[96];
                snprintf(m, sizeof m, "pixel (%d, %d): plain %06lx, quick %06lx", static_cast<int>(i % kW),
                         static_cast<int>(i / kW), plain[i] & 0xFFFFFFul, quick[i] & 0xFFFFFFul);
                return m;
            }
        return "";
    }
    int text(const char* s, float x, float y, float size, int vertical = 0, DWORD rgb = 0)
    {
        int id = testText(gdb, s, x, y, size, size, vertical);
        if (rgb)
            jEditSetColorRGB(gdb, id, rgb);
        return id;
    }
    int outlined(float x0, float y0, float x1, float y1, DWORD rgb, float width)
    {
        int id = testRect(gdb, x0, y0, x1, y1, rgb);
        jEditSetPaint(gdb, id, 1, 1);
        PenChange pc = {};
        pc.dwMask = DPEN_WIDTH | DPEN_COLOR;
        jObjGetPenInfo(gdb, id, &pc.pen);
        pc.pen.fWidth = width;
        jCref2SetRGB(&pc.pen.crPen, RGB(0, 0, 160));
        jEditSetPenInfoEx(gdb, id, &pc);
        return id;
    }
    // Shapes with and without outline, texts both ways and in two colours, images.
    void denseMix()
    {
        unsigned seed = 99;
        auto rnd = [&](int m) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(m));
        };
        for (int i = 0; i < 600; ++i) {
            float x = static_cast<float>(rnd(75)), y = static_cast<float>(rnd(56));
            switch (i % 4) {
            case 0: {
                int id = testRect(gdb, x, y, x + 2 + rnd(10), y + 2 + rnd(10), RGB(rnd(256), rnd(256), rnd(256)));
                if (i % 8 == 4)
                    jEditSetPaint(gdb, id, 1, 1);
                break;
            }
            case 1: {
                char s[16];
                snprintf(s, sizeof s, "Kavira %d", i);
                text(s, x, y + 3, 2.0f + static_cast<float>(i % 3), i % 6 == 1, i % 5 == 0 ? RGB(200, 0, 0) : 0);
                break;
            }
            case 2:
                testImage(gdb, 6, 6, RGB(rnd(256), 0, 128), x, y, x + 4, y + 4);
                break;
            default:
                outlined(x, y, x + 3 + rnd(8), y + 3 + rnd(8), RGB(rnd(256), 255, 0), 0.3f + rnd(3) * 0.4f);
                break;
            }
        }
        jObjDownFlg(gdb, -1, DFLG_NEW);
    }
    Dib dib;
    HGDB gdb = nullptr;
};

// Small drawings where the order of drawing decides pixels: a waiting text must go out before
// anything drawn over it, and not be held back under what comes after.
struct OrderCase {
    const char* name;
    void (*build)(QuickRender* t);
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickRenderOrder : public QuickRender, public ::testing::WithParamInterface<OrderCase> {
public:
    using QuickRender::outlined;
    using QuickRender::text;
    HGDB db() const { return gdb; }
};

const OrderCase kOrder[] = {
    {"ARectangleDrawnAfterATextCoversIt",
     [](QuickRender* t) {
         static_cast<QuickRenderOrder*>(t)->text("Kavira", 10, 40, 6);
         testRect(static_cast<QuickRenderOrder*>(t)->db(), 14, 30, 30, 42, RGB(255, 0, 0));
     }},
    {"ATextDrawnAfterARectangleStandsOnIt",
     [](QuickRender* t) {
         testRect(static_cast<QuickRenderOrder*>(t)->db(), 14, 30, 30, 42, RGB(255, 0, 0));
         static_cast<QuickRenderOrder*>(t)->text("Kavira", 10, 40, 6);
     }},
    {"AFarRectangleLetsTheRunGoOnAndTheNextTextStillCoversAnImage",
     [](QuickRender* t) {
         auto* q = static_cast<QuickRenderOrder*>(t);
         q->text("Kavira", 2, 50, 5);
         testRect(q->db(), 60, 2, 75, 10, RGB(0, 255, 0));  // nowhere near the texts
         testImage(q->db(), 4, 4, RGB(0, 0, 255), 20, 38, 40, 56);
         q->text("Roll", 22, 52, 5);  // over the image, which is over the first text
     }},
    {"OverlappingTextsOfTwoColoursKeepTheirOrder",
     [](QuickRender* t) {
         auto* q = static_cast<QuickRenderOrder*>(t);
         q->text("AAAA", 10, 40, 8, 0, RGB(255, 0, 0));
         q->text("BBBB", 12, 41, 8, 0, RGB(0, 128, 0));
         q->text("CCCC", 14, 42, 8, 0, RGB(255, 0, 0));
     }},
    {"AnOutlineOverAVerticalText",
     [](QuickRender* t) {
         auto* q = static_cast<QuickRenderOrder*>(t);
         q->text("\x93\xfa\x96\x7b\x8c\xea", 30, 55, 6, 1);  // vertical Japanese
         q->outlined(28, 20, 40, 45, RGB(255, 255, 0), 0.8f);
         q->text("\x89\xa1", 50, 55, 6, 0);
     }},
    {"TextsInsideAMaskShowOnlyThroughItsShape",
     [](QuickRender* t) {
         auto* q = static_cast<QuickRenderOrder*>(t);
         q->text("Before", 2, 58, 4);
         int ids[3] = {q->text("Masked text", 5, 45, 6), q->text("Second line", 5, 38, 6),
                       testRect(q->db(), 8, 30, 30, 44, RGB(0, 0, 0))};
         int g = jEditBuiltGroup(q->db(), 3, ids);
         ASSERT_NE(g, -1);
         ASSERT_EQ(jEditSetMask(q->db(), g, 2), 1);
         q->text("After", 6, 36, 5);
     }},
    {"RotatedAndSlantedTextsAmongUprightOnes",
     [](QuickRender* t) {
         auto* q = static_cast<QuickRenderOrder*>(t);
         q->text("Upright", 5, 50, 5);
         int r = q->text("Rotated", 10, 45, 5);
         jEditRotate(q->db(), r, 20, 40, 30);
         int s = q->text("Slanted", 8, 30, 5);
         static_cast<TextRec*>(jObjGetPos(q->db(), s))->ti.fItalic = 15;
         jTextRelocate(q->db(), s);
         q->text("Upright", 6, 48, 5);
     }},
};

TEST_P(QuickRenderOrder, DrawsAsEachObjectInTurn)
{
    GetParam().build(this);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    EXPECT_EQ(difference(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickRenderOrder, ::testing::ValuesIn(kOrder),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

// A dense mix like the speed measurement's (shapes with and without outline, texts both ways
// and in two colours, images) where nearly everything overlaps something; whole and through an
// update rectangle.
TEST_F(QuickRender, ADenseMixDrawsAsEachObjectInTurn)
{
    denseMix();
    EXPECT_EQ(difference(), "");
    RECT part = {37, 21, 211, 190};
    EXPECT_EQ(difference(&part), "");
}

// Objects wholly under opaque blocks drawn later are left out: only where every pixel they could
// set is painted over. An earlier object (a text, a thick outline, a miter's spike, a picture)
// under something that is not such a block, or that it outreaches, still shows.
struct HiddenCase {
    const char* name;
    void (*build)(QuickRender* t);
};

void PrintTo(const HiddenCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickRenderHidden : public QuickRender, public ::testing::WithParamInterface<HiddenCase> {
public:
    using QuickRender::outlined;
    using QuickRender::text;
    HGDB db() const { return gdb; }
};

QuickRenderHidden* hq(QuickRender* t)
{
    return static_cast<QuickRenderHidden*>(t);
}

// What lies under the cover in most cases: texts both ways, a picture and an outlined block.
void underneath(QuickRender* t)
{
    hq(t)->text("Kavira", 12, 40, 5);
    hq(t)->text("\x93\xfa\x96\x7b", 30, 44, 4, 1);
    testImage(hq(t)->db(), 4, 4, RGB(0, 0, 255), 14, 24, 20, 30);
    hq(t)->outlined(22, 22, 28, 28, RGB(0, 200, 0), 0.8f);
}

int cover(QuickRender* t, DWORD rgb = RGB(250, 250, 0))
{
    return testRect(hq(t)->db(), 8, 16, 40, 50, rgb);
}

int wedge(HGDB gdb)
{
    // Its tip at (40, 31) is 15 degrees wide: a two-millimetre mitred outline runs 7.6 mm beyond it.
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 10, 27, DPT_START);
    jVectAddPoint(v, 40, 31, DPT_LINE);
    jVectAddPoint(v, 10, 35, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    jEditSetPaint(gdb, id, 1, 1);
    jEditSetColorRGB(gdb, id, RGB(0, 0, 200));
    PenChange pc = {};
    pc.dwMask = DPEN_WIDTH | DPEN_CAPJOIN;
    jObjGetPenInfo(gdb, id, &pc.pen);
    pc.pen.fWidth = 2.0f;
    pc.pen.nJoin = 1;
    pc.pen.fMiterLimit = 10;
    jEditSetPenInfoEx(gdb, id, &pc);
    return id;
}

const HiddenCase kHidden[] = {
    {"UnderAnOpaqueBlock", [](QuickRender* t) { underneath(t), cover(t); }},
    {"UnderAPicture",
     [](QuickRender* t) {
         underneath(t);
         testImage(hq(t)->db(), 8, 8, RGB(0, 90, 90), 8, 16, 40, 50);
     }},
    {"UnderSeveralBlocksTogether",
     [](QuickRender* t) {
         underneath(t);
         testRect(hq(t)->db(), 8, 16, 25, 50, RGB(250, 0, 250));
         testRect(hq(t)->db(), 24, 16, 40, 50, RGB(0, 250, 250));
     }},
    {"UnderBlocksWithAGapBetween",
     [](QuickRender* t) {
         underneath(t);
         testRect(hq(t)->db(), 8, 16, 24, 50, RGB(250, 0, 250));
         testRect(hq(t)->db(), 24.3f, 16, 40, 50, RGB(0, 250, 250));
     }},
    {"UnderATranslucentBlock",
     [](QuickRender* t) {
         underneath(t);
         int id = cover(t);
         FILLINFO f;
         jObjGetFillInfo(hq(t)->db(), id, &f);
         jCref2SetAlpha(&f.crFill, 128);
         jEditSetFillInfo(hq(t)->db(), id, &f);
     }},
    {"UnderAHatchedBlock",
     [](QuickRender* t) {
         underneath(t);
         int id = cover(t);
         FILLINFO f;
         jObjGetFillInfo(hq(t)->db(), id, &f);
         f.dwKind = DFILL_PATTERN | (HS_CROSS << 4);
         jEditSetFillInfo(hq(t)->db(), id, &f);
     }},
    {"UnderAnOutlineOnly",
     [](QuickRender* t) {
         underneath(t);
         int id = cover(t);
         jEditSetPaint(hq(t)->db(), id, 1, 0);
     }},
    {"UnderATurnedBlock",
     [](QuickRender* t) {
         underneath(t);
         hq(t)->text("Kv", 8, 49, 2);  // within the turned block's bounds, outside its corner
         jEditRotate(hq(t)->db(), cover(t), 24, 33, 45);
     }},
    {"UnderAMirroredPicture",
     [](QuickRender* t) {
         underneath(t);
         int id = testImage(hq(t)->db(), 8, 8, RGB(0, 90, 90), 8, 16, 40, 50);
         jEditFlip(hq(t)->db(), id, 24, 33, 0);
     }},
    {"UnderAHiddenBlock",
     [](QuickRender* t) {
         underneath(t);
         jObjDownFlg(hq(t)->db(), cover(t), DFLG_VISIBLE);
     }},
    {"UnderABlockOnAHiddenLayer",
     [](QuickRender* t) {
         underneath(t);
         jViewSetWriteLayer(hq(t)->db(), 1);
         cover(t);
         jViewSetLayerFlg(hq(t)->db(), 1, 0);
     }},
    {"AThickOutlineReachingOutFromUnderABlock",
     [](QuickRender* t) {
         hq(t)->outlined(12, 22, 36, 44, RGB(0, 200, 0), 2.0f);  // one millimetre beyond the block
         testRect(hq(t)->db(), 11.5f, 21.5f, 36.5f, 44.5f, RGB(250, 250, 0));
     }},
    {"AMiterReachingOutFromUnderABlock",
     [](QuickRender* t) {
         wedge(hq(t)->db());
         testRect(hq(t)->db(), 3, 20, 46, 42, RGB(250, 250, 0));  // 6 mm beyond the tip
     }},
    {"ATextHalfOutsideTheUpdate",
     [](QuickRender* t) {
         hq(t)->text("Kavira roll printer", 2, 40, 5);
         testRect(hq(t)->db(), 1, 30, 40, 45, RGB(250, 250, 0));  // under the update rectangle's part
     }},
};

TEST_P(QuickRenderHidden, DrawsAsEachObjectInTurn)
{
    GetParam().build(this);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    EXPECT_EQ(difference(), "");
    RECT part = {0, 0, 160, 240};  // the left half
    EXPECT_EQ(difference(&part), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickRenderHidden, ::testing::ValuesIn(kHidden),
                         [](const ::testing::TestParamInfo<HiddenCase>& i) { return std::string(i.param.name); });

// A picture wholly under a block is never drawn: it gets no kept pixels; uncovered, it does.
TEST_F(QuickRender, AHiddenPictureIsNotDrawn)
{
    testImage(gdb, 4, 4, RGB(0, 0, 255), 14, 24, 20, 30);
    int block = testRect(gdb, 10, 20, 24, 34, RGB(250, 250, 0));
    jObjDownFlg(gdb, -1, DFLG_NEW);
    const int before = jMemLiveCount();
    draw(0);
    EXPECT_EQ(jMemLiveCount(), before);
    ASSERT_EQ(jEditMove(gdb, block, 20, 0), 1);
    draw(0);
    EXPECT_GT(jMemLiveCount(), before);
}

// The pass writes fills and kept pictures into the pixels of a 32-bit DIB itself, either way up;
// any other target, a clip of more than one rectangle or a moved origin is left to GDI.
struct TargetCase {
    const char* name;
    int height;  // negative: top-down
    WORD bits;
    bool twoRects;  // a clip region of two rectangles
    POINT origin;   // of the viewport
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

const TargetCase kTargets[] = {
    {"TopDown", -kH, 32, false, {0, 0}},
    {"BottomUp", kH, 32, false, {0, 0}},
    {"TwentyFourBits", kH, 24, false, {0, 0}},
    {"ClipOfTwoRectangles", kH, 32, true, {0, 0}},
    {"ViewportMoved", -kH, 32, false, {7, -5}},
};

class QuickRenderTarget : public QuickRender, public ::testing::WithParamInterface<TargetCase> {
protected:
    // The drawing's bytes in a target of the case's kind, by the road asked for.
    std::vector<BYTE> drawInto(int plain, const RECT* update)
    {
        const TargetCase& c = GetParam();
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = c.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = c.bits;
        BYTE* bits = nullptr;
        HDC dc = CreateCompatibleDC(NULL);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), NULL, 0);
        EXPECT_NE(bmp, nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        const size_t n = static_cast<size_t>((kW * c.bits / 8 + 3) & ~3) * kH;
        memset(bits, 0x40, n);
        if (c.twoRects) {
            HRGN a = CreateRectRgn(10, 10, 150, 120), b = CreateRectRgn(100, 90, 300, 230);
            CombineRgn(a, a, b, RGN_OR);
            SelectClipRgn(dc, a);
            DeleteObject(a);
            DeleteObject(b);
        }
        SetViewportOrgEx(dc, c.origin.x, c.origin.y, NULL);
        jDrawTestPlainRender(plain);
        DrawCtx ctx;
        EXPECT_EQ(jViewCtxInit(&ctx, dc, gdb, NULL, kW, kH), 1);
        EXPECT_EQ(jViewDrawGDB(&ctx, update), 1);
        GdiFlush();
        jDrawTestPlainRender(0);
        std::vector<BYTE> out(bits, bits + n);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        return out;
    }
};

TEST_P(QuickRenderTarget, DrawsAsThePlainRoad)
{
    denseMix();
    draw(0);  // the view set up, and pictures and layouts kept
    const RECT part = {37, 21, 211, 190};
    for (const RECT* update : {static_cast<const RECT*>(nullptr), &part}) {
        SCOPED_TRACE(update ? "update rectangle" : "whole");
        std::vector<BYTE> plain = drawInto(1, update), quick = drawInto(0, update);
        size_t at = 0;
        while (at < plain.size() && plain[at] == quick[at])
            ++at;
        EXPECT_EQ(at, plain.size()) << "first difference at byte " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, QuickRenderTarget, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<TargetCase>& i) { return std::string(i.param.name); });

// A mask group's clip is saved and restored around its members, and with it the DC's brush
// colour and pen: what the pass last chose inside must not stand for what the DC has after it.
TEST_F(QuickRender, AfterAMaskGroupTheNextShapesKeepTheirColours)
{
    testRect(gdb, 2, 2, 10, 10, RGB(0, 0, 255));  // the brush and pen in the DC when the group begins
    outlined(2, 12, 10, 20, RGB(0, 0, 255), 1.0f);
    int ids[3] = {testRect(gdb, 20, 2, 30, 10, RGB(255, 0, 0)), outlined(20, 12, 30, 20, RGB(0, 255, 0), 2.0f),
                  testRect(gdb, 18, 0, 32, 22, RGB(0, 0, 0))};
    int g = jEditBuiltGroup(gdb, 3, ids);
    ASSERT_NE(g, -1);
    ASSERT_EQ(jEditSetMask(gdb, g, 2), 1);
    testRect(gdb, 40, 2, 50, 10, RGB(0, 255, 0));  // the brush and pen last chosen inside the group
    outlined(40, 12, 50, 20, RGB(0, 255, 0), 2.0f);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    for (int plain = 0; plain < 2; ++plain) {
        // At 4 px/mm, y from the top: each rectangle's middle, and the 8-pixel outline after the group.
        std::vector<DWORD> px = draw(plain);
        EXPECT_EQ(px[216 * kW + 24] & 0xFFFFFF, 0x0000FFu) << "plain " << plain;
        EXPECT_EQ(px[216 * kW + 100] & 0xFFFFFF, 0xFF0000u) << "plain " << plain;
        EXPECT_EQ(px[216 * kW + 180] & 0xFFFFFF, 0x00FF00u) << "plain " << plain;
        EXPECT_EQ(px[176 * kW + 180] & 0xFFFFFF, 0x00FF00u) << "plain " << plain;
        EXPECT_EQ(px[176 * kW + 157] & 0xFFFFFF, 0x0000A0u) << "plain " << plain;
    }
}

// Upright rectangles outlined one pixel wide go out as blocks of the outline's and the fill's
// colour; the rest still take a pen. At 4 px/mm, a pen under 0.375 mm is one pixel wide.
struct OutlineCase {
    const char* name;
    float x0, y0, x1, y1;  // mm
    float width;           // mm
    DWORD pen;             // 0: the fill's colour
    short lineType;
};

void PrintTo(const OutlineCase& c, std::ostream* os)
{
    *os << c.name;
}

const OutlineCase kOutlines[] = {
    {"InTheFillColour", 10, 10, 30, 22, 0.0f, 0, 1},
    {"InAnotherColour", 10, 10, 30, 22, 0.0f, RGB(0, 0, 160), 1},
    {"OffTheGrid", 10.13f, 9.91f, 29.62f, 22.38f, 0.2f, RGB(0, 0, 160), 1},
    {"OnePixelWide", 10, 10, 10.25f, 22, 0.0f, RGB(0, 0, 160), 1},
    {"TwoPixelsSquare", 10, 10, 10.5f, 10.5f, 0.0f, RGB(0, 0, 160), 1},
    {"ThreePixelsSquare", 10, 10, 10.75f, 10.75f, 0.0f, RGB(0, 0, 160), 1},
    {"NoWiderThanAPixelAndAHalf", 10, 10, 30, 22, 0.37f, RGB(0, 0, 160), 1},
    {"TwoPixelsWide", 10, 10, 30, 22, 0.38f, RGB(0, 0, 160), 1},
    {"Dashed", 10, 10, 30, 22, 0.0f, RGB(0, 0, 160), 2},
};

class QuickRenderOutline : public QuickRender, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(QuickRenderOutline, DrawsAsWithAPen)
{
    const OutlineCase& c = GetParam();
    testRect(gdb, 5, 5, 40, 30, RGB(250, 250, 0));  // under it, so every pixel of the ring shows
    int id = testRect(gdb, c.x0, c.y0, c.x1, c.y1, RGB(200, 40, 40));
    ASSERT_EQ(jEditSetPaint(gdb, id, 1, 1), 1);
    PenChange pc = {};
    pc.dwMask = DPEN_WIDTH | DPEN_PATTERN | (c.pen ? DPEN_COLOR : 0);
    ASSERT_EQ(jObjGetPenInfo(gdb, id, &pc.pen), 1);
    pc.pen.fWidth = c.width;
    pc.pen.nLineType = c.lineType;
    if (c.pen)
        jCref2SetRGB(&pc.pen.crPen, c.pen);
    ASSERT_EQ(jEditSetPenInfoEx(gdb, id, &pc), 1);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    EXPECT_EQ(difference(), "");
    RECT part = {25, 160, 100, 230};  // cutting through it
    EXPECT_EQ(difference(&part), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickRenderOutline, ::testing::ValuesIn(kOutlines),
                         [](const ::testing::TestParamInfo<OutlineCase>& i) { return std::string(i.param.name); });

// Each edit of a text whose layout the last pass kept: the next drawing shows the text as laid
// out afresh (the plain road keeps nothing), and the edit did change what shows.
struct EditCase {
    const char* name;
    void (*edit)(HGDB gdb, int id, TextRec* r);
    bool undoable;  // an edit call of the library (one step of undo), not the record changed in place
};

const EditCase kEdits[] = {
    {"SameLengthOtherCharacters", [](HGDB, int, TextRec* r) { memcpy(r->ti.pszText, "Kivara", 6); }, false},
    {"LongerText", [](HGDB, int, TextRec* r) { jTextSetText(r, "Kavira roll printer"); }, false},
    {"OtherFace", [](HGDB, int, TextRec* r) { strcpy(r->ti.szFont, "Century"); }, false},
    {"CharacterSize", [](HGDB, int, TextRec* r) { r->ti.fCharW = r->ti.fCharH = 9.0f; }, false},
    {"NarrowerCharacters", [](HGDB, int, TextRec* r) { r->ti.fCharW = 3.0f; }, false},
    {"LetterSpacing", [](HGDB, int, TextRec* r) { r->ti.fLetterPitch = 60.0f; }, false},
    {"VerticalWriting", [](HGDB, int, TextRec* r) { r->ti.bVertical = 1; }, false},
    {"NarrowFrameWrapsTheLines",
     [](HGDB, int, TextRec* r) {
         r->ti.bAutoWrap = 1;
         r->ti.fFrameX1 = r->ti.fFrameX0 + 14.0f;
     },
     false},
    {"Move", [](HGDB gdb, int id, TextRec*) { jEditMove(gdb, id, 7.5f, -3.25f); }, true},
    {"Resize", [](HGDB gdb, int id, TextRec*) { jEditResize(gdb, id, 5, 40, 1.5f, 1.25f, NULL); }, true},
    {"Rotate", [](HGDB gdb, int id, TextRec*) { jEditRotate(gdb, id, 10, 40, 20); }, true},
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickRenderEdit : public QuickRender, public ::testing::WithParamInterface<EditCase> {};

TEST_P(QuickRenderEdit, KeptLayoutNeverShowsTheTextAsItWas)
{
    int id = text("Kavira", 5, 45, 5);
    text("Roll", 5, 20, 5);  // a second text in the same run
    const std::vector<DWORD> before = draw(0);
    ASSERT_TRUE(draw(0) == before);  // drawn again from the kept layout
    auto* r = static_cast<TextRec*>(jObjGetPos(gdb, id));
    ASSERT_NE(r, nullptr);
    jUndoBegin(gdb, "edit");
    GetParam().edit(gdb, id, r);
    if (!GetParam().undoable)
        jTextRelocate(gdb, id);
    EXPECT_EQ(difference(), "");
    EXPECT_FALSE(draw(0) == before) << "the edit shows";
    if (!GetParam().undoable)
        return;
    // Undo brings the first picture back, by either road.
    ASSERT_EQ(jUndoUndo(gdb), 1);
    EXPECT_TRUE(draw(0) == before);
    EXPECT_TRUE(draw(1) == before);
}

INSTANTIATE_TEST_SUITE_P(Edits, QuickRenderEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// The same for a small picture whose stretched pixels the last pass kept.
struct PictureCase {
    const char* name;
    void (*edit)(HGDB gdb, int id);
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

const PictureCase kPictures[] = {
    {"OnePixelRepainted",
     [](HGDB gdb, int id) {
         auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
         jDBmpSetColor(place->hBmp, 2, 3, RGB(255, 255, 0));
     }},
    {"Move", [](HGDB gdb, int id) { jEditMove(gdb, id, 3.25f, -2.0f); }},
    {"Resize", [](HGDB gdb, int id) { jEditResize(gdb, id, 20, 30, 1.5f, 1.25f, NULL); }},
    {"Flip", [](HGDB gdb, int id) { jEditFlip(gdb, id, 25, 35, 0); }},
    {"Rotate", [](HGDB gdb, int id) { jEditRotate(gdb, id, 25, 35, 90); }},
};

class QuickRenderPicture : public QuickRender, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(QuickRenderPicture, KeptPictureNeverShowsItAsItWas)
{
    int id = testImage(gdb, 6, 6, RGB(0, 0, 255), 20, 30, 30, 40);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    ASSERT_NE(place, nullptr);
    for (int i = 0; i < 6; ++i)
        jDBmpSetColor(place->hBmp, i, i, RGB(255, 40 * i, 0));  // a diagonal, so a mirror shows
    testImage(gdb, 4, 4, RGB(0, 160, 0), 40, 30, 46, 36);
    const std::vector<DWORD> before = draw(0);
    ASSERT_TRUE(draw(0) == before);  // copied from the kept pixels
    GetParam().edit(gdb, id);
    EXPECT_EQ(difference(), "");
    EXPECT_FALSE(draw(0) == before) << "the edit shows";
}

INSTANTIATE_TEST_SUITE_P(Edits, QuickRenderPicture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

// What a pass keeps is the counted allocator's and goes with its objects.
TEST_F(QuickRender, KeptLayoutsAndPicturesGoWithTheirObjects)
{
    const int start = jMemLiveCount();
    int ids[20];
    for (int i = 0; i < 20; ++i) {
        float x = 2.0f + (i % 5) * 15.0f, y = 10.0f + (i / 5) * 12.0f;
        ids[i] = i % 2 ? text("Kavira", x, y, 4) : testImage(gdb, 4, 4, RGB(0, 0, 255), x, y, x + 5, y + 5);
    }
    const int made = jMemLiveCount();
    draw(0);
    const int kept = jMemLiveCount();
    EXPECT_GT(kept, made);
    draw(0);
    EXPECT_EQ(jMemLiveCount(), kept);  // drawing again keeps no more
    for (int id : ids)
        ASSERT_EQ(jEditDelete(gdb, id), 1);
    EXPECT_EQ(jMemLiveCount(), start);
}

}  // namespace

// Big upright pictures are stretched into the pixels directly, each axis mapped as GDI maps it:
// the same pixels as StretchDIBits at any scale up or down, any place (partly off the picture
// or past its edges), mirrored, and inside a smaller update rectangle.
struct BigPictureCase {
    const char* name;
    int w, h;                // the picture's pixels
    float x0, y0, x1, y1;    // where it lies, mm (4 px a mm)
    bool flip;               // mirrored left to right
    RECT update;             // {0, 0, 0, 0}: the whole DIB
};

void PrintTo(const BigPictureCase& c, std::ostream* os)
{
    *os << c.name;
}

const BigPictureCase kBigPictures[] = {
    {"UpAtOddRatios", 97, 61, 0, 0, 80, 60, false, {0, 0, 0, 0}},
    {"DownAtOddRatios", 1033, 777, 0.3f, 0.7f, 79.1f, 59.6f, false, {0, 0, 0, 0}},
    {"PastEveryEdge", 400, 300, -13.3f, -9.9f, 95.7f, 71.2f, false, {0, 0, 0, 0}},
    {"LongAndThin", 40, 3000, 10, -500, 70, 300, false, {0, 0, 0, 0}},
    {"Mirrored", 211, 157, 2, 3, 77, 58, true, {0, 0, 0, 0}},
    {"InAnUpdateRectangle", 500, 400, -5, -5, 85, 65, false, {37, 21, 301, 199}},
};

class QuickRenderBigPicture : public QuickRender, public ::testing::WithParamInterface<BigPictureCase> {};

TEST_P(QuickRenderBigPicture, StretchesAsGdiDoes)
{
    const BigPictureCase& c = GetParam();
    HDBMP bmp = jDbmpCreate(c.w, c.h, 24, 0);
    ASSERT_NE(bmp, nullptr);
    unsigned seed = 7;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            seed = seed * 1103515245u + 12345u;
            jDBmpSetColor(bmp, x, y, seed >> 8 & 0xFFFFFF);
        }
    int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    ASSERT_NE(id, -1);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    place->pt[0] = {c.x0, c.y0};
    place->pt[1] = {c.x0, c.y1};
    place->pt[2] = {c.x1, c.y1};
    place->pt[3] = {c.x1, c.y0};
    jObjMinMaxReset(gdb, id);
    if (c.flip)
        jEditFlip(gdb, id, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, 0);
    text("Kavira", 20, 30, 6, 0, RGB(200, 0, 0));  // drawn through GDI over it
    const bool part = c.update.right > 0;
    EXPECT_EQ(difference(part ? &c.update : nullptr), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickRenderBigPicture, ::testing::ValuesIn(kBigPictures),
                         [](const ::testing::TestParamInfo<BigPictureCase>& i) { return std::string(i.param.name); });
