// The division grid of the print dialog as numbers: the tile count, the set of selected tiles,
// each tile's rectangle on the paper as printed, the tile under a point, the guides at the tile
// edges and the tile size a drag of one of them gives. No windows here.
#pragma once

// Selected tile numbers.
struct IntSet {
    int capacity;
    int count;
    int* items;
};

// A set of that capacity (count 0), NULL when memory runs out; freed with intSetFree.
IntSet* intSetCreate(int capacity);
void intSetFree(IntSet* set);
// Count 0 and every item -1.
void intSetClear(IntSet* set);
// 1 added; 0 when full or already present.
int intSetAdd(IntSet* set, int value);
int intSetContains(const IntSet* set, int value);
// 1 removed (the later items move down over it), 0 when absent.
int intSetRemove(IntSet* set, int value);
// Adds an absent number; removes a present one only while at least two are selected, so the
// last selected tile stays selected. 1 when the set changed.
int intSetToggle(IntSet* set, int value);

// A tile count: columns, rows and tiles.
struct PrintDivCounts {
    int nX, nY, n;
};

// The grid of tiles tileW x tileH with overlap over a paper W x H: 1 counted, 0 no valid grid (an
// overlap at or past a tile size, more than 99 tiles a side), -1 a selected number lies outside
// the grid. out is {0, 0, 0} unless counted.
int printDivCount(float W, float H, float tileW, float tileH, float overlap, const IntSet* sel, PrintDivCounts* out);

// The grid as the paper is printed: W x H the paper as shown (turned with the image), divW x
// divH the tiles as shown, the two overlaps, the columns of the grid, and whether the image lies
// turned. The device numbers the tiles by rows from the top-left of the document; turned
// clockwise, its columns run down the shown paper and its rows leftwards from the right edge.
struct PrintDivGrid {
    float W, H;
    float divW, divH;
    float overX, overY;
    int nX;
    int turned;
};

// Tile t's rectangle, mm from the shown paper's top-left corner (y down): {x1, y1, x2, y2}.
void printDivTileRect(const PrintDivGrid* g, int t, float out[4]);
// The tile under a point (mm from the top-left, y down) of a grid of n tiles: a strip two tiles
// share belongs to the one of the smaller column (or row) number. -1 for none.
int printDivTileAt(const PrintDivGrid* g, int n, float x, float y);

// The guides along one side of the paper, counted from the edge the tiles start at: 0, the
// tile size, then one more each tile size less the overlap while within the length (at most 101
// guides), then the far edge. The number written into out (room for max).
int printDivGuideSteps(float length, float tile, float overlap, float* out, int max);

// The tile size a drag of a guide gives, all positions counted from the edge the tiles start
// at: guides[count] the guides of that side, at the index of the pressed guide, release where it
// was let go, length the side's length. 1 and the size: the release less the largest other guide
// below it; 0 when the pressed guide is an edge of the paper, the release lies outside it or no
// guide lies below.
int printDivSizeFromDrag(const float* guides, int count, int at, float release, float length, float* size);
