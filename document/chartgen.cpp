// Crop marks, outline primitives, ruled tables and colour charts (see chartgen.h).
#include "chartgen.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "colourmath.h"
#include "csv.h"
#include "trans.h"

namespace {

// Mark templates, relative to the corner or side point, orientation 0.
constexpr DPOINT kCornerStd1[] = {{-12, 0}, {-3, 0}, {-3, -12}};
// Together with kCornerStd1 this makes a double corner: the arms lie at 0 and at -3 on both axes,
// so the two bends are 3 apart and the lines cross at -3, -3.
constexpr DPOINT kCornerStd2[] = {{-12, -3}, {0, -3}, {0, -12}};
// A single angle with its bend right on the corner and arms 11 long.
constexpr DPOINT kCornerSimple[] = {{-11, 0}, {0, 0}, {0, -11}};
// The stem points away from the side, starting 3 outside it; kCenter2 is the bar of length 24 that
// crosses it 7 outside.
constexpr DPOINT kCenter1[] = {{-3, 0}, {-12, 0}};
constexpr DPOINT kCenter2[] = {{-7, -12}, {-7, 12}};

constexpr float kFlatPenWidth = 0.4f;
constexpr short kCapFlat = 3;

// Quarter turns about 0, 0; only the low two bits of the orientation count. The corner point -12,
// -3 becomes -3, 12 at 1, then 12, 3 at 2 and 3, -12 at 3, so it always lies outside the corner it
// is used for.
DPOINT turn(DPOINT p, int orientation)
{
    switch (orientation & 3) {
    case 1: return {p.y, -p.x};
    case 2: return {-p.x, -p.y};
    case 3: return {-p.y, p.x};
    default: return p;
    }
}

}  // namespace

// Uses five points, since the start is repeated before the loop is closed. vectLattice reckons its
// buffer by this number.
int jVectAddRect(DrawVect* v, float x0, float y0, float x1, float y1)
{
    if (!v)
        return 0;
    jVectAddPoint(v, x0, y0, DPT_START);
    jVectAddPoint(v, x1, y0, DPT_LINE);
    jVectAddPoint(v, x1, y1, DPT_LINE);
    jVectAddPoint(v, x0, y1, DPT_LINE);
    jVectAddPoint(v, x0, y0, DPT_LINE);
    return jVectSetLoop(v);
}

// The first point is a DPT_START, so a second call on the same vector begins a separate line in
// it. On a failure the points already added stay in the vector.
int jPolyAddPoints(DrawVect* v, const DPOINT* pts, int count)
{
    if (!v || !pts || count < 1)
        return 0;
    for (int i = 0; i < count; ++i)
        if (!jVectAddPoint(v, pts[i].x, pts[i].y, i == 0 ? DPT_START : DPT_LINE))
            return 0;
    return 1;
}

int jPolyCreate(HGDB gdb, float x0, float y0, float x1, float y1)
{
    if (!gdb)
        return -1;
    DrawVect* v = jdxVectOpen(10);
    if (!v)
        return -1;
    jVectAddRect(v, x0, y0, x1, y1);
    const int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    return id;
}

// The limit of 8 points is the size of the local array. Returns the object's id, or -1 when
// nothing was made.
int cropPolyline(HGDB gdb, float x, float y, const DPOINT* pts, int count, int form, int orientation)
{
    if (!gdb || !pts || count < 1 || count > 8)
        return -1;
    DPOINT moved[8];
    for (int i = 0; i < count; ++i) {
        // Turned first and shifted afterwards: the other way round the mark would swing about the
        // drawing's origin and not about its own corner.
        const DPOINT t = turn(pts[i], orientation);
        moved[i] = {x + t.x, y + t.y};
    }
    const int id = jVectPolyline(gdb, moved, count, 0);
    if (id < 0)
        return -1;
    jEditSetPaint(gdb, id, 1, 0);
    jEditSetColorRGB(gdb, id, 0);
    if (form == 1) {
        // A shape's position record is its pen record.
        auto* pen = static_cast<PENINFO*>(jObjGetPos(gdb, id));
        if (pen) {
            pen->fWidth = kFlatPenWidth;
            pen->nCap = kCapFlat;
        }
    }
    return id;
}

// Form 0 draws the double corner, any other form the single angle; the flat pen is set by
// cropPolyline for form 1 alone.
int cropCornerMark(HGDB gdb, float x, float y, int form, int orientation)
{
    if (form == 0) {
        cropPolyline(gdb, x, y, kCornerStd1, 3, form, orientation);
        cropPolyline(gdb, x, y, kCornerStd2, 3, form, orientation);
    } else {
        cropPolyline(gdb, x, y, kCornerSimple, 3, form, orientation);
    }
    return 1;
}

int cropCenterMark(HGDB gdb, float x, float y, int orientation)
{
    cropPolyline(gdb, x, y, kCenter1, 2, 0, orientation);
    cropPolyline(gdb, x, y, kCenter2, 2, 0, orientation);
    return 1;
}

// The orientation goes up by one from corner to corner, x0 y0 to x0 y1 to x1 y1 to x1 y0, matching
// the turns in turn(). Another order would point the marks into the rectangle.
int jCropMarkCreate(HGDB gdb, const CropRect* rc, int form)
{
    if (!gdb || !rc)
        return -1;
    const float x0 = rc->x0, y0 = rc->y0, x1 = rc->x1, y1 = rc->y1;
    cropCornerMark(gdb, x0, y0, form, 0);
    cropCornerMark(gdb, x0, y1, form, 1);
    cropCornerMark(gdb, x1, y1, form, 2);
    cropCornerMark(gdb, x1, y0, form, 3);
    if (form == 0) {
        // For 0, 0 to 210, 297 the middles are 105 and 148.5. The stem on the left side then runs
        // from -3 to -12 at height 148.5, the one at y1 from 300 to 309 at 105.
        const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        cropCenterMark(gdb, x0, my, 0);
        cropCenterMark(gdb, mx, y1, 1);
        cropCenterMark(gdb, x1, my, 2);
        cropCenterMark(gdb, mx, y0, 3);
    }
    return 1;
}

// Order of the results: the x0, y1, x1 and y0 side. Each is positive while inner lies within
// outer: 0, 0, 210, 297 around 10, 20, 200, 280 gives 10, 17, 10, 20.
int rectMargins(float out[4], const CropRect* outer, const CropRect* inner)
{
    if (!out || !outer || !inner)
        return 0;
    out[0] = inner->x0 - outer->x0;
    out[1] = outer->y1 - inner->y1;
    out[2] = outer->x1 - inner->x1;
    out[3] = inner->y0 - outer->y0;
    return 1;
}

// The corners are stored as given; swapped ones are not put in order.
int rectSet(CropRect* rc, float x0, float y0, float x1, float y1)
{
    if (!rc)
        return 0;
    *rc = {x0, y0, x1, y1};
    return 1;
}

// ---- default palettes and screen marks ------------------------------------------------------

namespace {

constexpr int kPalCols = 14, kPalRows = 18;

// Entries run along the rows, 14 to a row: row 2, column 3 is entry 31.
void palSet(HDPALETTE pal, int row, int col, DWORD rgb)
{
    Cref2 c;
    jCref2Init(&c);
    jCref2SetRGB(&c, rgb);
    jPaletteSetItem(pal, row * kPalCols + col, &c);
}

// Every entry of the chart white: the palette then holds its 252 entries in order.
int palChartWhite(HDPALETTE pal)
{
    if (!pal)
        return 0;
    for (int i = 0; i < kPalCols * kPalRows; ++i)
        palSet(pal, i / kPalCols, i % kPalCols, RGB(255, 255, 255));
    return jPaletteGetNum(pal) >= kPalCols * kPalRows;
}

// A grey ramp of 18 steps down the column, black at the top.
void palGreyRamp(HDPALETTE pal, int col)
{
    // 17 is the last row, so the steps are exactly 15: row 1 gives 15, row 17 gives 255.
    for (int row = 0; row < kPalRows; ++row) {
        const int v = row * 255 / 17;
        palSet(pal, row, col, RGB(v, v, v));
    }
}

// The six 6 x 6 blocks: columns 1-6 and 7-12, row bands 0-5, 6-11, 12-17; colour(column step,
// row step, block 0 to 5 in the order band 0, 1, 2 of the first columns, then of the second).
template <typename Colour>
void palBlocks(HDPALETTE pal, Colour colour)
{
    for (int row = 0; row < kPalRows; ++row)
        for (int col = 1; col <= 12; ++col) {
            // Column 8, row 13 falls in the second column group and the third band: block 3 + 2 =
            // 5, with column step 1 and row step 1. Columns 0 and 13 are left to the caller.
            const int block = (col > 6 ? 3 : 0) + row / 6;
            palSet(pal, row, col, colour((col - 1) % 6, row % 6, block));
        }
}

// Percent becomes a byte by whole-number division, 20 to 51 and 100 to 255. Cyan goes in the top
// byte and black in the lowest, the order the conversion is given.
DWORD cmykPercent(int c, int m, int y, int k)
{
    auto v = [](int pct) { return static_cast<DWORD>(pct * 255 / 100); };
    return jCol2CMYKtoRGB(v(c) << 24 | v(m) << 16 | v(y) << 8 | v(k));
}

}  // namespace

int palDefaultCmyk(HDPALETTE pal)
{
    if (!palChartWhite(pal))
        return 0;
    // Grey ramp, registration colour and blocks use separate columns (0, 13 and 1 to 12), so none
    // overwrites another. Below its two registration cells, column 13 stays white.
    palGreyRamp(pal, 0);
    // The registration colour: every ink at 100 %.
    for (int row = 0; row < 2; ++row)
        palSet(pal, row, 13, cmykPercent(100, 100, 100, 100));
    // Cyan grows with the column, magenta with the row and yellow with the block, each in steps of
    // 20 %: column step 5, row step 0, block 2 is cyan 100, yellow 40.
    palBlocks(pal, [](int cs, int rs, int block) { return cmykPercent(cs * 20, rs * 20, block * 20, 0); });
    return 1;
}

int palDefaultRgb(HDPALETTE pal)
{
    if (!palChartWhite(pal))
        return 0;
    // Here the ramp takes the last column, because the first one holds the sixteen basic colours;
    // rows 16 and 17 of that column stay white.
    palGreyRamp(pal, 13);
    static const COLORREF kBasic[16] = {RGB(0, 0, 0),     RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255),
                                        RGB(255, 0, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),
                                        RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(128, 0, 0),     RGB(128, 128, 0),
                                        RGB(0, 128, 0),   RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 0, 128)};
    for (int row = 0; row < 16; ++row)
        palSet(pal, row, 0, kBasic[row]);
    // 0x33 is 51, so the steps 0 to 5 reach exactly 255. Red follows the column, green the row and
    // blue the block, which gives 216 different colours.
    palBlocks(pal, [](int cs, int rs, int block) { return static_cast<DWORD>(RGB(cs * 0x33, rs * 0x33, block * 0x33)); });
    // The palette's two leading references, the first two entries, end black.
    palSet(pal, 0, 0, RGB(0, 0, 0));
    palSet(pal, 0, 1, RGB(0, 0, 0));
    return 1;
}

// The mode belongs to the DC and would affect whatever is drawn next, so it is put back. SetROP2
// returns 0 on failure; there is then no old mode to restore.
int drawRectRop(HDC dc, int rop, int l, int t, int r, int b, COLORREF outline, COLORREF fill, int width, int reserved)
{
    if (!dc)
        return 0;
    const int old = SetROP2(dc, rop);
    const int drawn = jrRectangle(dc, l, t, r, b, outline, fill, width, reserved);
    if (old)
        SetROP2(dc, old);
    return drawn;
}

// Missing corners give 0, but a missing context or DC gives 1 with nothing drawn.
int drawMarkedQuad(DrawCtx* ctx, const BmpPlace* corners)
{
    if (!corners)
        return 0;
    if (!ctx || !ctx->hdc)
        return 1;
    POINT p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {jViewConvScrnPointX(ctx, corners->pt[i].x), jViewConvScrnPointY(ctx, corners->pt[i].y)};
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(ctx->hdc, red);
    // Polyline does not close a figure, so the first corner is repeated. The corners must come in
    // order round the shape, or the diagonals 0-2 and 1-3 would lie on its sides.
    const POINT outline[5] = {p[0], p[1], p[2], p[3], p[0]};
    Polyline(ctx->hdc, outline, 5);
    const POINT diagonals[2][2] = {{p[0], p[2]}, {p[1], p[3]}};
    for (const auto& d : diagonals)
        Polyline(ctx->hdc, d, 2);
    // The old pen goes back in first, because a pen must not be deleted while it is selected into
    // a DC.
    SelectObject(ctx->hdc, old);
    DeleteObject(red);
    return 1;
}

// ---- ruled tables -----------------------------------------------------------------------------

int tableCellSize(const TableParam* p, float* cw, float* ch)
{
    // With a count below 1 the outputs are left untouched, as the division would fail. With merely
    // unusable sizes they are written although the result is 0; keisenCellText relies on this to
    // show such cells.
    if (!p || p->nCols < 1 || p->nRows < 1)
        return 0;
    const float w = (p->fWidth - p->fLineWidth) / p->nCols - p->fLineWidth;
    const float h = (p->fHeight - p->fLineWidth) / p->nRows - p->fLineWidth;
    if (cw)
        *cw = w;
    if (ch)
        *ch = h;
    // NaN fails every comparison: refuse it with the sizes that are not above 0.
    return p->fWidth > 0 && p->fHeight > 0 && p->fLineWidth > 0 && w > 0 && h > 0 && std::isfinite(w) &&
           std::isfinite(h);
}

namespace {
constexpr int kTablePoints = 100000;

// Clears the shared vector first, so that each ruling becomes an object of its own; the list keeps
// it for the grouping or for taking it back.
bool tableLine(HGDB gdb, DrawVect* v, HBOXS list, float x0, float y0, float x1, float y1)
{
    jVectVecClear(v);
    jVectAddPoint(v, x0, y0, DPT_START);
    jVectAddPoint(v, x1, y1, DPT_LINE);
    HBOX b = jdxGDB_VectCopyRegist(gdb, -1, 0, DPLACE_LAST, reinterpret_cast<intptr_t>(v));
    return b && jBoxsAddBox(list, b);
}
}  // namespace

HBOX jTableCreate(HGDB gdb, const TableParam* p)
{
    float cw = 0, ch = 0;
    if (!gdb || !tableCellSize(p, &cw, &ch))
        return NULL;
    // The rulings run along the middle of each line so that the pen covers fWidth x fHeight.
    const float w = p->fWidth - p->fLineWidth, h = p->fHeight - p->fLineWidth;
    // Collects what has been made so far. The same list serves for building the group on success
    // and for deleting the pieces on failure, so it is closed only at the very end.
    HBOXS list = jBoxsOpen();
    if (!list)
        return NULL;
    DrawVect* v = jdxVectOpen(kTablePoints);
    if (!v) {
        jBoxsClose(list);
        return NULL;
    }
    bool ok = true;
    // The table is built from 0, 0 and does not use fX and fY; putting it in its place is left to
    // the caller.
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 0, h, DPT_LINE);
    jVectAddPoint(v, w, h, DPT_LINE);
    jVectAddPoint(v, w, 0, DPT_LINE);
    jVectAddPoint(v, 0, 0, DPT_LINE);
    jVectSetLoop(v);
    HBOX outline = jdxGDB_VectCopyRegist(gdb, -1, 0, DPLACE_LAST, reinterpret_cast<intptr_t>(v));
    ok = outline && jBoxsAddBox(list, outline);
    for (int i = 1; ok && i < p->nCols; ++i)
        ok = tableLine(gdb, v, list, (cw + p->fLineWidth) * i, 0, (cw + p->fLineWidth) * i, h);
    for (int j = 1; ok && j < p->nRows; ++j)
        ok = tableLine(gdb, v, list, 0, (ch + p->fLineWidth) * j, w, (ch + p->fLineWidth) * j);
    HBOX group = ok ? jdxGDB_BoxsBuiltGroup(gdb, list) : NULL;
    if (group) {
        jEditSetPaint(gdb, reinterpret_cast<DOBJ>(group), 1, 0);
        jdxGDB_SetColorRGB(gdb, reinterpret_cast<DOBJ>(group), 0);
        PenChange pc;
        memset(&pc, 0, sizeof pc);
        // The mask limits the change to the width; the zeroed rest of the record is not meant as
        // pen settings.
        pc.dwMask = DPEN_WIDTH;
        pc.pen.fWidth = p->fLineWidth;
        jObjTreeSetPenInfoEx(group, &pc);
    } else {
        // Half a table is no table: take back the lines already made.
        for (int i = jBoxsGetNum(list) - 1; i >= 0; --i)
            jdxGDB_BoxDelete(gdb, jBoxsGetBox(list, i));
    }
    jdxVectClose(v);
    jBoxsClose(list);
    return group;
}

// Draws the lines as areas: one outer rectangle and one for each cell, all in a single vector
// placed at fX, fY. The caller owns the result and must close it; NULL means unusable sizes, too
// many cells or no memory for the vector.
DrawVect* vectLattice(const TableParam* p)
{
    float cw = 0, ch = 0;
    if (!tableCellSize(p, &cw, &ch))
        return NULL;
    // Five points per rectangle: refuse before the buffer would overflow.
    const double rects = 1.0 + static_cast<double>(p->nCols) * p->nRows;
    // Reckoned in double since the product of two large counts could overflow an int. 19999 cells
    // need exactly 100000 points and pass; 20000 are refused.
    if (rects * 5 > kTablePoints)
        return NULL;
    DrawVect* v = jdxVectOpen(kTablePoints);
    if (!v)
        return NULL;
    jVectAddRect(v, p->fX, p->fY, p->fX + p->fWidth, p->fY + p->fHeight);
    for (int r = 0; r < p->nRows; ++r)
        for (int c = 0; c < p->nCols; ++c) {
            const float x = p->fX + p->fLineWidth + c * (cw + p->fLineWidth);
            const float y = p->fY + p->fLineWidth + r * (ch + p->fLineWidth);
            jVectAddRect(v, x, y, x + cw, y + ch);
        }
    return v;
}

// ---- colour charts ----------------------------------------------------------------------------

int jFontPickFirst(char* name, const char* fonts)
{
    // The name buffer must hold 32 bytes, terminator included. The list is tried from left to
    // right and the first font known to the system wins; without one the current font is taken,
    // and 0 means not even that has a name.
    if (!name)
        return 0;
    if (fonts) {
        CsvFields* f = jCsvSplit(fonts);
        if (f) {
            for (int i = 0; i < f->nCount; ++i) {
                const char* n = f->pszField[i];
                if (n && jFontGetFontNum(n) != -1) {
                    // Copied before the fields are freed, because n points into them.
                    lstrcpynA(name, n, 32);
                    jCsvFree(f);
                    return 1;
                }
            }
            jCsvFree(f);
        }
    }
    const char* cur = jFontGetFontName(jFontGetCurrent());
    if (!cur || !cur[0])
        return 0;
    lstrcpynA(name, cur, 32);
    return 1;
}

int jChartAddText(HGDB gdb, const ChartLabel* label)
{
    if (!gdb || !label || !label->text)
        return -1;
    char font[32] = "";
    if (!jFontPickFirst(font, label->fonts))
        return -1;
    // The length is in bytes, not characters, so double-byte text gets enough room; the extra one
    // is for the terminator.
    const int len = static_cast<int>(strlen(label->text));
    TextRec* rec = jTextOpen(len + 1);
    if (!rec)
        return -1;
    jTextSetText(rec, label->text);
    // A reference into the record, not a copy: what is set through it is what jTextCreate reads.
    // The record is closed only after that.
    TextInfo& ti = rec->ti;
    lstrcpynA(ti.szFont, font, sizeof ti.szFont);
    ti.x = label->x;
    ti.y = label->y;
    ti.fCharW = label->width;
    ti.fCharH = label->height;
    ti.bAutoWrap = 0;
    ti.fFrameX0 = ti.fFrameY0 = ti.fFrameX1 = ti.fFrameY1 = 0;
    ti.bFit = 1;
    ti.fLetterPitch = 0;
    ti.fPhrasePitch = 100;
    ti.fLinePitch = 0;
    ti.bVertical = 0;
    ti.wReserved = 0;
    ti.fItalic = 0;
    ti.wLayout = 0;
    ti.paint.pen.nLineType = 0;
    ti.paint.fill.dwKind = DFILL_SOLID;
    jCref2SetRGB(&ti.paint.fill.crFill, label->colour);
    const int id = jTextCreate(gdb, rec);
    jTextClose(rec);
    return id;
}

namespace {
// Rounds to the nearest byte, 0.5 to 128 and 1 to 255. The argument must lie within 0 to 1, or the
// result would spill into the neighbouring channel when packed.
int unitToByte(double x)
{
    return static_cast<int>(x * 255.0 + 0.5);
}
double clamp01(double x)
{
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}
}  // namespace

// b, r and c run from 0 to 8 with 4 as the middle: the block shifts the hue, the row the
// lightness, the column the saturation. Chip 4, 4, 4 is therefore the base colour itself, apart
// from rounding.
DWORD chartChipColour(const ColorChartParam* p, int b, int r, int c)
{
    const DWORD cr = p->crBase;
    double h0 = 0, l0 = 0, s0 = 0;
    jColorRgbToHls((cr & 0xFF) / 255.0, ((cr >> 8) & 0xFF) / 255.0, ((cr >> 16) & 0xFF) / 255.0, &h0, &l0, &s0);
    const int i = b - 4, j = r - 4, k = c - 4;
    // Four steps to either side cover the whole range. With base hue 20 and range 40, block 0
    // gives -20, which wraps to 340. One wrap is enough because the range is at most 180.
    double h = h0 + i * (p->dHueRange / 4);
    if (h < 0)
        h += 360;
    else if (h > 360)
        h -= 360;
    // Subtracted, so row 0 is the lightest and row 8 the darkest.
    const double l = clamp01(l0 - j * (p->dLightRange / 4));
    // A grey base has no hue of its own; raising its saturation would bring in an arbitrary tint,
    // so its chips all stay grey.
    const double s = s0 == 0 ? 0 : clamp01(s0 + k * (p->dSatRange / 4));
    double rr = 0, gg = 0, bb = 0;
    jColorHlsToRgb(&rr, &gg, &bb, h, l, s);
    return static_cast<DWORD>(unitToByte(rr) | unitToByte(gg) << 8 | unitToByte(bb) << 16);
}

// Deletes whatever carries DFLG_NEW, no matter who made it. Lower the flag on older objects before
// starting work that may be taken back with this. Returns the number deleted.
int chartDeleteNew(HGDB gdb)
{
    HBOXS list = gdb ? jBoxsOpenFromGDB(gdb) : NULL;
    if (!list)
        return 0;
    BoxSelectInfo sel = {};
    sel.dwSize = sizeof sel;
    sel.dwMask = 0x01 | 0x40;
    sel.wFlags = DFLG_NEW;
    sel.nLayer = -1;
    sel.nScopeId = -1;
    sel.nScopeMode = 2;
    jBoxsSelect(list, &sel);
    // Collected first: a deletion must not shift the list being walked.
    std::vector<HBOX> boxes;
    for (int i = 0, n = jBoxsGetNum(list); i < n; ++i)
        if (HBOX b = jBoxsGetBox(list, i))
            boxes.push_back(b);
    jBoxsClose(list);
    int deleted = 0;
    for (HBOX b : boxes)
        deleted += jdxGDB_BoxDelete(gdb, b) ? 1 : 0;
    return deleted;
}

int jChartMakeColorSpan(HGDB gdb, const ColorChartParam* p)
{
    return chartMakeColorSpanEx(gdb, p, NULL) == 1 ? 1 : 0;
}

// Returns 1 when the build ran through, 0 on failure and -1 when cancelled. A chip that can't be
// made is passed over, so 1 does not promise a full chart: the caller must look at chips.
int chartMakeColorSpanEx(HGDB gdb, const ColorChartParam* p, const ProgressCallbackRec* cb, int* chips)
{
    if (chips)
        *chips = 0;
    if (!gdb || !p)
        return 0;
    const bool progress = cb && cb->fn;
    if (progress) {
        // Only a build with progress can be cancelled, and chartDeleteNew then goes by this flag.
        // Without this line a cancel could also remove older objects still marked new.
        jObjDownFlg(gdb, -1, DFLG_NEW);
        cb->fn(1, 0, jTransText("ﾃﾞｰﾀ作成中", NULL), cb->data);
    }
    const char* fonts = jTransText("Arial,ＭＳ ゴシック,ＭＳ 明朝", NULL);
    // Red, green and blue of the base, then the hue range in degrees and the two other ranges in
    // percent; 0.5 is added for rounding. The order must match the heights in ys.
    const int values[6] = {static_cast<int>(p->crBase & 0xFF), static_cast<int>((p->crBase >> 8) & 0xFF),
                           static_cast<int>((p->crBase >> 16) & 0xFF), static_cast<int>(p->dHueRange + 0.5),
                           static_cast<int>(p->dLightRange * 100 + 0.5), static_cast<int>(p->dSatRange * 100 + 0.5)};
    constexpr float ys[6] = {254.5f, 250.5f, 246.5f, 236.5f, 232.5f, 228.5f};
    for (int n = 0; n < 6; ++n) {
        char text[32];
        // Padded to four places, so that numbers of different length end in the same column in a
        // fixed-pitch font.
        snprintf(text, sizeof text, "% 4d", values[n]);
        ChartLabel lab = {51.64f, ys[n], 4.0f, 4.0f, text, fonts, 0};
        jChartAddText(gdb, &lab);
    }
    DrawVect* v = jdxVectOpen(8);
    if (!v)
        return 0;  // the labels alone are no chart: report it
    double m[9];
    jMtxIdentity(m);
    jMtxMirror(m, 1);
    jMtxTranslate(m, 0, p->fHeight);
    // Nine chips have eight gaps between them: chips of 6 with a gap of 0.5 make a block of 58,
    // and a block gap of 2 sets the blocks 60 apart.
    const float bw = 9 * p->fChipW + 8 * p->fGap, bh = 9 * p->fChipH + 8 * p->fGap;
    int made = 0;
    for (int b = 0; b < 9; ++b) {
        if (progress) {
            // Asked once before each block, so a cancel takes effect after at most 81 more chips.
            // The vector is closed and the labels and chips already made are removed before
            // returning.
            if (!cb->fn(2, 0, NULL, cb->data)) {
                jdxVectClose(v);
                chartDeleteNew(gdb);
                return -1;
            }
            char text[64];
            // Whole-number division gives 0, 11, 22 and so on up to 88; 100 is never reported, as
            // the window is closed after the last block.
            snprintf(text, sizeof text, jTransText("作成中 %d%%", NULL), b * 100 / 9);
            cb->fn(1, b * 100 / 9, text, cb->data);
        }
        // Blocks fill a 3 x 3 grid row by row: block 5 is column 2, row 1, which is 120 across and
        // 60 down at a block pitch of 60.
        const float bx = (b % 3) * (bw + p->fBlockGap), by = (b / 3) * (bh + p->fBlockGap);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                const float x = 10.0f + bx + c * (p->fChipW + p->fGap);
                const float y = 90.0f + by + r * (p->fChipH + p->fGap);
                float X0, Y0, X1, Y1;
                jMtxMapPoint(m, x, y, &X0, &Y0);
                jMtxMapPoint(m, x + p->fChipW, y + p->fChipH, &X1, &Y1);
                // Taken from the mapped corners, so the middle is right even though the mirroring
                // may swap which of Y0 and Y1 is larger.
                const float mx = (X0 + X1) / 2, my = (Y0 + Y1) / 2;
                jVectVecClear(v);
                // Two arcs make the round chip: from the left middle over Y0 to the right middle,
                // then back over Y1. Unequal chip sides give an oval.
                jVectAddPoint(v, X0, my, DPT_START);
                jVectAddPoint(v, mx, Y0, DPT_ARCMID);
                jVectAddPoint(v, X1, my, DPT_ARCEND);
                jVectAddPoint(v, mx, Y1, DPT_ARCMID);
                jVectAddPoint(v, X0, my, DPT_ARCEND);
                jVectSetLoop(v);
                const int id = jVectCreate(gdb, v);
                if (id < 0)
                    continue;
                jEditSetPaint(gdb, id, 0, 1);
                jEditSetColorRGB(gdb, id, chartChipColour(p, b, r, c));
                ++made;
            }
    }
    jdxVectClose(v);
    // The finished chart must not look new to a later chartDeleteNew, which would delete it.
    if (progress)
        jObjDownFlg(gdb, -1, DFLG_NEW);
    if (chips)
        *chips = made;
    return 1;
}

// ---- palette target chart ---------------------------------------------------------------------

namespace {
constexpr float kTgtChip = 6.575f;
constexpr float kTgtPitch = 7.225f;  // chip plus 0.65 mm gap
constexpr float kTgtMargin = 3.5f;
constexpr int kTgtPerColumn = 34;
constexpr float kTgtCross = 6.8f;
constexpr float kTgtMark2Down = 252.5f;
constexpr float kTgtMark3Right = 180.0f;
}  // namespace

// Both strokes go into one vector, so the cross is a single object. The result speaks of the cross
// alone; the number beside it is tried in either case.
int paletteTargetMark(HGDB gdb, float x, float y, int number)
{
    if (!gdb)
        return 0;
    int made = 0;
    DrawVect* v = jdxVectOpen(10);
    if (v) {
        const float h = kTgtCross / 2;
        const DPOINT across[2] = {{x - h, y}, {x + h, y}};
        const DPOINT down[2] = {{x, y - h}, {x, y + h}};
        jPolyAddPoints(v, across, 2);
        jPolyAddPoints(v, down, 2);
        const int id = jVectCreate(gdb, v);
        if (id >= 0) {
            jEditSetPaint(gdb, id, 1, 0);
            jdxGDB_SetColorRGB(gdb, id, 0);
            made = 1;
        }
        jdxVectClose(v);
    }
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    // The number sits to the right of the upright stroke, half the cross size in width and height:
    // 1.7 right of the centre, 3.4 below it and 3.4 large.
    ChartLabel lab = {x + kTgtCross / 4, y - kTgtCross / 2, kTgtCross / 2, kTgtCross / 2, text,
                      jTransText("ＭＳ ゴシック,ＭＳ 明朝", NULL), 0};
    jChartAddText(gdb, &lab);
    return made;
}

// Sets three numbered marks, then the chips in columns running down from the first mark. Returns 1
// once the arguments are valid, even if the palette has no entry in the chosen range and only the
// marks appear.
int framePaletteTargetChart(HGDB gdb, const PalChartParam* p)
{
    if (!gdb || !p || !p->hPalette)
        return 0;
    const float X = p->fX, Y = p->fY;
    paletteTargetMark(gdb, X, Y, 1);
    paletteTargetMark(gdb, X, Y - kTgtMark2Down, 2);
    paletteTargetMark(gdb, X + kTgtMark3Right, Y, 3);
    // Range 1 takes entries 816 to 916, which is 101 chips; any other value takes 0 to 815,
    // exactly 24 columns of 34. The loop also stops at the palette's end.
    const int first = p->nRange == 1 ? 816 : 0, last = p->nRange == 1 ? 916 : 815;
    const int count = jPaletteGetNum(p->hPalette);
    for (int i = first; i <= last && i < count; ++i) {
        // Counted from the first entry of the range, so both ranges start in the top left place.
        // Entry 35 of the first range is column 1, row 1.
        const int k = i - first, c = k / kTgtPerColumn, r = k % kTgtPerColumn;
        // y grows upwards here, hence the subtraction. Column 1, row 1 lies 10.725 right of and
        // below the first mark; the last column ends at 176.25, short of the third mark at 180.
        const float x = X + kTgtMargin + kTgtPitch * c, y = Y - (kTgtMargin + kTgtPitch * r);
        const int id = jPolyCreate(gdb, x, y, x + kTgtChip, y - kTgtChip);
        if (id < 0)
            continue;
        Cref2* cr = jPaletteGetItem(p->hPalette, i);
        jEditSetPaint(gdb, id, 0, 1);
        if (cr)
            jEditSetColorCref2(gdb, id, cr, cr);
    }
    return 1;
}
