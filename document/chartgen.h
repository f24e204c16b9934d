// Generators that draw into a drawing: crop marks and the outline primitives they share, ruled
// tables, colour charts around a reference colour and the labels they carry. Coordinates are
// millimetres of the drawing, y growing upwards. No windows here: the commands and dialogs that
// ask for these live with the frame and in chartdlg.h.
#pragma once

#include <windows.h>

#include "jdraw.h"

// ---- crop marks and outline primitives -------------------------------------------------------
typedef struct CropRect {
    float x0, y0, x1, y1;  // left, bottom, right, top
} CropRect;
static_assert(sizeof(CropRect) == 16, "rectangle record: four floats");

// -1 for a NULL drawing or rectangle, else 1. Form 0: double corner marks and centre marks;
// any other form: simple corner marks; form 1 also gives each mark a 0.4 mm flat-capped pen.
int jCropMarkCreate(HGDB gdb, const CropRect* rc, int form);
int cropCornerMark(HGDB gdb, float x, float y, int form, int orientation);
int cropCenterMark(HGDB gdb, float x, float y, int orientation);
// The new object id or -1.
int cropPolyline(HGDB gdb, float x, float y, const DPOINT* pts, int count, int form, int orientation);
// A closed rectangle object through the four corners; its id or -1.
int jPolyCreate(HGDB gdb, float x0, float y0, float x1, float y1);
int jVectAddRect(DrawVect* v, float x0, float y0, float x1, float y1);
int jPolyAddPoints(DrawVect* v, const DPOINT* pts, int count);
// Margins between an outer and an inner rectangle: left, top, right, bottom.
int rectMargins(float out[4], const CropRect* outer, const CropRect* inner);
int rectSet(CropRect* rc, float x0, float y0, float x1, float y1);

// ---- default palettes and screen marks (spare utilities: no command uses them) -------------
// A 14 x 18 chart of palette entries (entry = row x 14 + column), every entry white first; 1, 0
// for a NULL palette or one that cannot hold the 252 entries. CMYK: column 0 a grey ramp of 18
// steps, column 13 rows 0 and 1 the registration colour (every ink 100 %), six 6 x 6 blocks of
// CMYK percentages in steps of 20 (C by column, M by row, Y 0, 20, 40 in the row bands of
// columns 1-6 and 60, 80, 100 in those of columns 7-12) converted to RGB.
int palDefaultCmyk(HDPALETTE pal);
// RGB: column 13 a grey ramp, column 0 sixteen basic colours, six 6 x 6 blocks of R by column and
// G by row in steps of 0x33 and B 0x00 to 0xFF in steps of 0x33 by block; the first two black.
int palDefaultRgb(HDPALETTE pal);
// jrRectangle drawn with the raster operation (SetROP2), the previous one restored; its result.
int drawRectRop(HDC dc, int rop, int l, int t, int r, int b, COLORREF outline, COLORREF fill, int width, int reserved);
// The outline through four corners (drawing coordinates) and its two diagonals in a solid red
// one-pixel pen on the view's context; 0 for a NULL record, else 1.
int drawMarkedQuad(DrawCtx* ctx, const BmpPlace* corners);

// ---- ruled tables -----------------------------------------------------------------------------
#pragma pack(push, 4)
typedef struct TableParam {
    float fX, fY;  // not used by the builder: the command places the table
    float fWidth, fHeight;
    float fLineWidth;
    int nCols, nRows;
} TableParam;
#pragma pack(pop)
static_assert(sizeof(TableParam) == 28, "seven 32-bit fields");

// Cell size of a table record; 0 when a count is below 1 or a size or cell is not above 0.
int tableCellSize(const TableParam* p, float* cw, float* ch);
// The box of the new group of ruling lines, or NULL (bad record, no room for a cell, no memory).
HBOX jTableCreate(HGDB gdb, const TableParam* p);
// The outline and one closed rectangle per cell in a new vector buffer, or NULL.
DrawVect* vectLattice(const TableParam* p);

// ---- colour charts ----------------------------------------------------------------------------
typedef struct ColorChartParam {
    DWORD crBase;  // R | G << 8 | B << 16
    double dHueRange;    // degrees
    double dLightRange;  // 0 to 1
    double dSatRange;    // 0 to 1
    float fWidth, fHeight;  // usable sheet size, mm; fHeight is the vertical reference
    float fChipW, fChipH;
    float fGap, fBlockGap;
} ColorChartParam;

typedef struct ChartLabel {
    float x, y;
    float width, height;  // character size, mm
    const char* text;
    const char* fonts;  // comma-separated font names
    DWORD colour;
} ChartLabel;

// Progress of a long build: code 0 status, 1 percentage and text, 2 lets the window handle its
// messages (0 back: the user cancelled), 3 closes it. Passed to the builders by pointer or NULL.
typedef int (*ProgressFunc)(int code, int value, const char* text, void* data);
typedef struct ProgressCallbackRec {
    ProgressFunc fn;
    void* data;  // the progress window of jdxProgressStart
} ProgressCallbackRec;

// 1 after building, also when no chip could be made (the caller tells the user); 0 for a NULL
// argument or when the chips' vector buffer cannot be opened (the labels alone are no chart).
int jChartMakeColorSpan(HGDB gdb, const ColorChartParam* p);
// The same with progress and the number of chips made (chips may be NULL): -1 when the user
// cancelled (every object the build made, the labels among them, is deleted again: flag 0x10 is
// cleared on the drawing first and marks them).
int chartMakeColorSpanEx(HGDB gdb, const ColorChartParam* p, const ProgressCallbackRec* cb, int* chips = NULL);
// Deletes every top-level object flagged 0x10; the number deleted.
int chartDeleteNew(HGDB gdb);
// Colour of the chip in block b (hue step b - 4), row r, column c of a chart.
DWORD chartChipColour(const ColorChartParam* p, int b, int r, int c);
// The id of the new text object or -1.
int jChartAddText(HGDB gdb, const ChartLabel* label);
// Non-zero when a name was written into name (32 bytes).
int jFontPickFirst(char* name, const char* fonts);

// ---- palette target chart ---------------------------------------------------------------------
typedef struct PalChartParam {
    HDPALETTE hPalette;
    float fX, fY;  // reference corner: the chart grows right and down from it
    int nRange;    // 1 the second range (entries 816-916), else the first (0-815)
} PalChartParam;

// A numbered registration cross at (x, y): 1 when the cross was made (the number is added anyway).
int paletteTargetMark(HGDB gdb, float x, float y, int number);
// The palette's chips as a measurement target with three numbered crosses; 0 for a NULL argument.
int framePaletteTargetChart(HGDB gdb, const PalChartParam* p);
