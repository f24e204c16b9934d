// The division grid of the print dialog: tile counts, the selection's rules, the tile under a
// point, the guides at the tile edges and the tile size a ruler drag gives.
#include <gtest/gtest.h>

#include <vector>

#include "printtiles.h"

namespace {

struct Set {
    IntSet* s = intSetCreate(10000);
    ~Set() { intSetFree(s); }
};

}  // namespace

TEST(PrintTiles, CountsTheGridAndRefusesWhatCannotBeCut)
{
    struct Case {
        float W, H, tw, th, ov;
        int result, nx, ny;
    } cases[] = {
        {297, 420, 210, 297, 10, 1, 2, 2},   // (297 - 10) / 200 and (420 - 10) / 287: one more each
        {297, 420, 210, 297, 0, 1, 2, 2},
        {210, 297, 210, 297, 0, 1, 1, 1},    // exactly one tile
        {297, 420, 210, 297, 210, 0, 0, 0},  // the overlap is the tile
        {297, 420, 210, 297, 250, 0, 0, 0},
        {99, 10, 1, 10, 0, 1, 99, 1},        // 99 across is a grid
        {100, 10, 1, 10, 0, 0, 0, 0},        // 100 is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " / " << c.tw << " x " << c.th << " - " << c.ov);
        PrintDivCounts out = {7, 7, 7};
        EXPECT_EQ(printDivCount(c.W, c.H, c.tw, c.th, c.ov, NULL, &out), c.result);
        EXPECT_EQ(out.nX, c.nx);
        EXPECT_EQ(out.nY, c.ny);
        EXPECT_EQ(out.n, c.nx * c.ny);
    }
    // A selected tile outside the grid: -1, so the dialog empties the selection.
    Set sel;
    intSetAdd(sel.s, 5);
    PrintDivCounts out;
    EXPECT_EQ(printDivCount(210, 630, 110, 220, 10, sel.s, &out), 1);  // 2 x 3 tiles hold tile 5
    EXPECT_EQ(printDivCount(210, 420, 110, 220, 10, sel.s, &out), -1);  // 2 x 2 do not
}

TEST(PrintTiles, TheLastSelectedTileStaysSelected)
{
    Set sel;
    EXPECT_EQ(intSetToggle(sel.s, 3), 1);  // into an empty set
    EXPECT_EQ(intSetToggle(sel.s, 3), 0);  // the only one stays
    EXPECT_TRUE(intSetContains(sel.s, 3));
    EXPECT_EQ(intSetToggle(sel.s, 1), 1);
    EXPECT_EQ(sel.s->count, 2);
    EXPECT_EQ(intSetToggle(sel.s, 3), 1);  // one of two goes
    EXPECT_EQ(sel.s->count, 1);
    EXPECT_EQ(sel.s->items[0], 1);
    EXPECT_EQ(sel.s->items[1], -1);
    EXPECT_EQ(intSetAdd(sel.s, 1), 0);  // never twice
    intSetClear(sel.s);
    EXPECT_EQ(sel.s->count, 0);
    IntSet* two = intSetCreate(2);
    intSetAdd(two, 1);
    intSetAdd(two, 2);
    EXPECT_EQ(intSetAdd(two, 3), 0);  // full
    intSetFree(two);
}

TEST(PrintTiles, APointInAnOverlapBelongsToTheEarlierTile)
{
    // A4 in 110 x 160 tiles with 10 mm overlap: 2 x 2.
    PrintDivGrid g = {210, 297, 110, 160, 10, 10, 2, 0};
    EXPECT_EQ(printDivTileAt(&g, 4, 50, 50), 0);
    EXPECT_EQ(printDivTileAt(&g, 4, 105, 50), 0);   // in the strip 100..110 shared by columns 0 and 1
    EXPECT_EQ(printDivTileAt(&g, 4, 115, 50), 1);
    EXPECT_EQ(printDivTileAt(&g, 4, 50, 155), 0);   // the strip 150..160 shared by rows 0 and 1
    EXPECT_EQ(printDivTileAt(&g, 4, 200, 200), 3);
    EXPECT_EQ(printDivTileAt(&g, 4, 250, 50), -1);  // beyond the paper's tiles
    // Turned clockwise: the document's columns run down the shown paper, its rows leftwards from
    // the right edge.
    PrintDivGrid t = {297, 210, 160, 110, 10, 10, 2, 1};
    float r[4];
    printDivTileRect(&t, 0, r);
    EXPECT_FLOAT_EQ(r[0], 297 - 160);
    EXPECT_FLOAT_EQ(r[1], 0);
    EXPECT_FLOAT_EQ(r[2], 297);
    EXPECT_FLOAT_EQ(r[3], 110);
    printDivTileRect(&t, 1, r);  // the document's second column: below the first
    EXPECT_FLOAT_EQ(r[1], 100);
    printDivTileRect(&t, 2, r);  // its second row: left of the first
    EXPECT_FLOAT_EQ(r[2], 297 - 150);
    EXPECT_EQ(printDivTileAt(&t, 4, 290, 105), 0);  // the strip shared by columns 0 and 1
    EXPECT_EQ(printDivTileAt(&t, 4, 140, 50), 0);   // the strip shared by rows 0 and 1
    EXPECT_EQ(printDivTileAt(&t, 4, 130, 50), 2);
}

TEST(PrintTiles, OneGuideATileStepAndTheSizeADragGives)
{
    float g[110];
    ASSERT_EQ(printDivGuideSteps(210, 110, 10, g, 110), 4);
    EXPECT_EQ(std::vector<float>(g, g + 4), (std::vector<float>{0, 110, 210, 210}));
    ASSERT_EQ(printDivGuideSteps(420, 110, 10, g, 110), 6);
    EXPECT_EQ(std::vector<float>(g, g + 6), (std::vector<float>{0, 110, 210, 310, 410, 420}));
    EXPECT_EQ(printDivGuideSteps(10000, 2, 1, g, 110), 102);  // 101 steps at most, then the edge
    EXPECT_EQ(g[101], 10000);
    EXPECT_EQ(printDivGuideSteps(210, 10, 10, g, 110), 0);    // no grid

    const float guides[] = {0, 110, 210, 210};
    float size = 0;
    // Dragged 8 or 112 mm past the guide before it (the paper's edge).
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 1, 8, 210, &size), 1);
    EXPECT_FLOAT_EQ(size, 8);  // the dialog keeps sizes of 10 mm and more
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 1, 112, 210, &size), 1);
    EXPECT_FLOAT_EQ(size, 112);
    const float wide[] = {0, 110, 210, 310, 410, 420};
    EXPECT_EQ(printDivSizeFromDrag(wide, 6, 2, 222, 420, &size), 1);  // measured from 110
    EXPECT_FLOAT_EQ(size, 112);
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 2, 180, 210, &size), 0);  // the far edge stays
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 0, 30, 210, &size), 0);   // so does the near one
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 1, 230, 210, &size), 0);  // let go past the paper
    EXPECT_EQ(printDivSizeFromDrag(guides, 4, 1, -5, 210, &size), 0);
}
