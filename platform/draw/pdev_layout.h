// Draw, print device: the pages of a print and where each piece of the drawing lies on them.
// Pure geometry (no windows), shared by the two print roads and their tests.
#pragma once

#include <vector>

#include "jdrawpdev.h"

// One piece of the drawing placed on a page: the drawing's rectangle (mm, y up), the page
// point (mm from the page's top-left, y down) of its placed top-left corner, page mm per
// drawing mm, and a clockwise quarter turn (the drawing's top edge then lies on the right).
struct PdevPlace {
    float sx0, sy0, sx1, sy1;
    float px, py;
    float scX, scY;
    int rot;
    float placedW() const { return rot ? (sy1 - sy0) * scY : (sx1 - sx0) * scX; }
    float placedH() const { return rot ? (sx1 - sx0) * scX : (sy1 - sy0) * scY; }
};

struct PdevPage {
    float w, h;  // mm
    int tile;    // tile number in division, else -1
    std::vector<PdevPlace> places;
};

// Crop marks stand in a margin of this width round every placed piece.
constexpr float kPdevCropMargin = 10.0f;

struct PdevLayoutIn {
    float area[4];     // drawing area x1, y1, x2, y2 (normalised: x1 < x2, y1 < y2)
    PdevDevInfo di;    // scale, rotation, division, tiles, crop marks
    double matrix[9];  // quarter turns, scales and shifts applied to every piece
};

// Tile grid of a division: columns and rows for an area w x h cut into tiles tw x th with
// overlaps; 0 when there is no grid (an overlap at or past a tile size, more than 99 a side).
int pdevTileGrid(float w, float h, float tw, float th, float ov, int* cols, int* rows);

// Whole (one page) or divided (a page per selected tile).
int pdevLayoutPages(const PdevLayoutIn& in, std::vector<PdevPage>* pages);

// A strip run: copies of the (scaled, possibly turned) area laid across a roll of the usable
// width, `across` to a row, rows along it; one page, or a page per row when byRow is set.
struct PdevStripIn {
    int copies;
    int rows;         // -1 = as many as the copies need
    int turned;       // each copy turned by a quarter
    float rollWidth;  // usable width, mm
    float left;       // margin before the first column, mm
    float lead;       // length before the first row, mm
    float spaceX, spaceY;
    int crop;
    int byRow;
    int rowsPerPage;  // > 0: a page every so many rows (byRow is one); 0: byRow decides
};
int pdevLayoutStrip(const PdevLayoutIn& in, const PdevStripIn& s, std::vector<PdevPage>* pages);
// The strip of a strip-run record (a document's or a job's) as the strip print lays it out.
void pdevStripFromSrun(const STRIPRUN& sr, PdevStripIn* s);

// 1 when the matrix is made of quarter turns, scales and shifts only.
int pdevMatrixPrintable(const double* m);
