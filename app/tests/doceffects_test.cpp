// The pixel effects of the developer menu on a selected image: white base, blur, colour part.
#include "docextras.h"

namespace {

using namespace docextras;

// ---- pixel effects of the developer menu ----------------------------------------------------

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

}  // namespace
