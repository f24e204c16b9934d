// Palette sheets: the builders of both kinds, the framed text they label with, and the progress
// window's callback.
#include "palsheet.h"

#include <stdio.h>
#include <string.h>

#include <cmath>

#include "jdrawpdev.h"
#include "trans.h"

// The text record lives for this call only: it is opened, filled from def, made into a drawing
// object and closed whether or not that worked. The box returned is looked up in the drawing by
// the new object's id.
HBOX jTextBoxCreate(HGDB gdb, const TextBoxDef* def)
{
    if (!gdb || !def || !def->text)
        return NULL;
    char font[32] = "";
    if (!jFontPickFirst(font, def->fonts))
        return NULL;
    TextRec* rec = jTextOpen(static_cast<int>(strlen(def->text)) + 1);
    if (!rec)
        return NULL;
    jTextSetText(rec, def->text);
    TextInfo& ti = rec->ti;
    lstrcpynA(ti.szFont, font, sizeof ti.szFont);
    ti.fCharW = def->fCharW;
    ti.fCharH = def->fCharH;
    // The drawing library places a text by its top-left corner and takes only the frame's width
    // for fitting, so the text stands at the frame's top-left corner.
    ti.x = def->fLeft;
    ti.y = def->fTop;
    ti.bAutoWrap = 0;
    ti.fFrameX0 = def->fLeft;
    ti.fFrameY0 = def->fBottom;
    ti.fFrameX1 = def->fRight;
    ti.fFrameY1 = def->fTop;
    ti.bFit = 1;
    ti.fLetterPitch = 0;
    ti.fPhrasePitch = def->fPhrasePitch;
    ti.fLinePitch = 0;
    ti.bVertical = 0;
    ti.wReserved = 0;
    ti.fItalic = 0;
    // A centred text that is to be fitted gets 0x30 + 0x3000 = 0x3030.
    ti.wLayout = static_cast<WORD>(def->wLayout + (def->bFit ? 0x3000 : 0));
    ti.paint.pen.nLineType = 0;
    ti.paint.fill.dwKind = DFILL_SOLID;
    jCref2SetRGB(&ti.paint.fill.crFill, def->colour);
    const int id = jTextCreate(gdb, rec);
    HBOX box = id >= 0 ? jObjGetBox(gdb, id) : NULL;
    jTextClose(rec);
    return box;
}

// The builders below send code 1 with a percentage and code 2 before each colour; a 0 from code 2
// makes them stop and delete their work.
int jProgressCallback(int code, int value, const char* text, void* data)
{
    HPROGRESS p = static_cast<HPROGRESS>(data);
    switch (code) {
    case 0: return jdxProgressGetStatus(p);
    case 1: return jdxProgressSetText(p, value, text);
    case 2: return jdxProgressPeekMsg(p);
    case 3: return jdxProgressEnd(p);
    default: return 0;
    }
}

// nFrom 3 and nTo 7 on a palette of 5 colours give first 2 and a count of 3. A range turned round,
// such as 4 to 2, gives -1, so that the loops over it do not run at all.
int palChartRange(HDPALETTE pal, int bRange, int nFrom, int nTo, int* first)
{
    const int count = pal ? jPaletteGetNum(pal) : 0;
    if (bRange == 1) {
        if (first)
            *first = nFrom - 1;
        // Colours past the palette's end are no chips: the count stops there.
        const int last = nTo < count ? nTo : count;
        return last - nFrom + 1;
    }
    if (first)
        *first = 0;
    return count;
}

int palChartColumns(const ColorListParam* p)
{
    return p ? jStripRunChk(p->fPaperW, p->fCellW, p->fGapX) : 0;
}

int palChartColumns2(const ColorList2Param* p)
{
    return p && p->nPerRow > 0 ? p->nPerRow : 0;
}

int palChartValueText(const Cref2* c, int withKind, char* out, int size)
{
    if (!c || !out || size < 1)
        return 0;
    // Flag 1 marks a CMYK colour, packed as jPalParseLine packs it: 0x640A0032 prints as
    // 100,10,0,50. Text too long for size is cut, and the result is still 1.
    if (jCref2GetFlg(c) == 1) {
        const DWORD k = jCref2GetCMYK(c);
        const int C = (k >> 24) & 0xFF, M = (k >> 16) & 0xFF, Y = (k >> 8) & 0xFF, K = k & 0xFF;
        snprintf(out, static_cast<size_t>(size), withKind ? "CMYK(%d,%d,%d,%d)" : "%d,%d,%d,%d", C, M, Y, K);
    } else {
        const DWORD rgb = jCref2GetRGB(c);
        snprintf(out, static_cast<size_t>(size), withKind ? "RGB(%d,%d,%d)" : "%d,%d,%d", int(rgb & 0xFF),
                 int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    }
    return 1;
}

int jColorListCellSize(const ColorList2Param* p, float* w, float* h)
{
    if (!p)
        return 0;
    float cw = p->fChipW, ch = p->fChipH;
    // At the right, both labels share one column: half a character of gap plus ten characters, as
    // palChartBuild2 lays them. Below, each label adds a gap of half a line and a line. A 20 x 20
    // chip with 4 mm type and both labels makes a 62 x 20 cell at the right and a 20 x 32 cell
    // below.
    if (p->nLabelPos == 1) {
        if (p->bLabelName || p->bLabelValue)
            cw += 10.5f * p->fFontSize;
    } else {
        if (p->bLabelName)
            ch += 1.5f * p->fFontSize;
        if (p->bLabelValue)
            ch += 1.5f * p->fFontSize;
    }
    if (w)
        *w = cw;
    if (h)
        *h = ch;
    return 1;
}

int colorListFit(int n, float pageW, float pageH, float* chipH, float* cellW)
{
    // n below 1 would divide by zero (or give negative sizes); a page of no size fits nothing.
    if (n < 1 || !(pageW > 0) || !(pageH > 0))
        return 0;
    double s = double(pageW) * pageH / (double(n) * 150.0) * 1.8;
    // Each try shrinks the chips by 5 %, and the first that fits wins. The cells stand without
    // gaps. 10 chips in 3 columns take (10 + 2) / 3 = 4 rows.
    for (int i = 0; i < 1025; ++i, s *= 0.95) {
        const float h = static_cast<float>(5.0 * s), w = 6.0f * h;
        const int cols = jStripRunChk(pageW, w, 0);
        if (cols <= 0)
            continue;
        const int rows = (n + cols - 1) / cols;
        if (rows * h <= pageH) {
            if (chipH)
                *chipH = h;
            if (cellW)
                *cellW = w;
            return 1;
        }
    }
    return 0;
}

namespace {

// One colour per call; false when the user cancelled.
struct SheetRun {
    HGDB gdb;
    const ProgressCallbackRec* cb;
    int n;
    bool begin()
    {
        // The new mark is taken off what the drawing already holds, because cancel deletes objects
        // by that mark.
        jObjDownFlg(gdb, -1, DFLG_NEW);
        if (cb && cb->fn)
            cb->fn(1, 0, jTransText("ﾃﾞｰﾀ作成中", NULL), cb->data);
        return true;
    }
    bool step(int k)
    {
        if (!cb || !cb->fn)
            return true;
        if (!cb->fn(2, 0, NULL, cb->data))
            return false;
        // n is at least 1 here, as step is called from inside the builders' loops only. The third
        // colour of 8 shows 3 * 100 / 8 = 37.
        const int pc = (k + 1) * 100 / n;
        char text[64];
        snprintf(text, sizeof text, jTransText("作成中 %d%%", NULL), pc);
        cb->fn(1, pc, text, cb->data);
        return true;
    }
    int cancel()
    {
        chartDeleteNew(gdb);
        return 0;
    }
    int finish()
    {
        jObjDownFlg(gdb, -1, DFLG_NEW);
        return 1;
    }
};

// Top-left corner of cell k: columns across from the printable area's left edge, rows down from
// its top edge.
void cellCorner(HGDB gdb, int k, int perRow, float cw, float ch, float gx, float gy, float* x, float* y)
{
    // Drawing y grows upwards, so the top edge is iy + ih and the rows subtract. With 4 cells a
    // row, cell 5 is column 1 of row 1: one cell and one gap from the left edge and from the top.
    // perRow must not be 0, which the builders check.
    const ViewPaper* paper = jdxGDB_GetPaper(gdb);
    const float left = paper ? paper->ix : 0, top = paper ? paper->iy + paper->ih : 0;
    *x = left + (k % perRow) * (cw + gx);
    *y = top - (k / perRow) * (ch + gy);
}

}  // namespace

int palChartBuild(HGDB gdb, const ColorListParam* p, const ProgressCallbackRec* cb)
{
    if (!gdb || !p)
        return -1;
    const int perRow = palChartColumns(p);
    // The refusals come before begin, so a -1 leaves the drawing untouched.
    if (perRow <= 0)
        return -1;
    int first = 0;
    const int n = palChartRange(p->hPalette, p->bRange, p->nFrom, p->nTo, &first);
    SheetRun run = {gdb, cb, n};
    run.begin();
    // Faces that hold the palette's Japanese colour names, by the names the interface's system
    // knows them by (an English face would show the names as boxes).
    const char* fonts = jTransText("ＭＳ ゴシック,ＭＳ 明朝", NULL);
    const float h = p->fChipH;
    for (int k = 0; k < n; ++k) {
        if (!run.step(k))
            return run.cancel();
        const Cref2* c = jPaletteGetItem(p->hPalette, first + k);
        // Cells are placed by k, so a missing colour leaves its cell empty and the others keep
        // their places.
        if (!c)
            continue;
        float X, Y;
        cellCorner(gdb, k, perRow, p->fCellW, h, p->fGapX, p->fGapY, &X, &Y);
        const int frame = jPolyCreate(gdb, X, Y, X + p->fCellW, Y - h);
        if (frame >= 0) {
            jEditSetPaint(gdb, frame, 1, 0);
            jdxGDB_SetColorRGB(gdb, frame, 0);
        }
        // The chip is a square of 0.8 h set in by a tenth of h. For h = 10 that is 8 mm with 1 mm
        // around it, and the label has the 50 mm from X + h to the cell's right edge.
        const float cx = X + h / 10, cy = Y - h / 10;
        const int chip = jPolyCreate(gdb, cx, cy, cx + 8 * h / 10, cy - 8 * h / 10);
        if (chip >= 0) {
            jEditSetPaint(gdb, chip, 0, 1);
            jEditSetColorCref2(gdb, chip, c, c);
        }
        const DWORD rgb = jCref2GetRGB(c), cmyk = jCref2GetCMYK(c);
        char name[64];
        lstrcpynA(name, jCref2GetName(c) ? jCref2GetName(c) : "", sizeof name);
        // The name has at most 63 bytes and the two value lines with their breaks at most 39, so
        // 200 bytes hold the label.
        char text[200];
        snprintf(text, sizeof text, "%s\r\nRGB %d,%d,%d\r\nCMYK %d,%d,%d,%d", name, int(rgb & 0xFF),
                 int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF), int((cmyk >> 24) & 0xFF), int((cmyk >> 16) & 0xFF),
                 int((cmyk >> 8) & 0xFF), int(cmyk & 0xFF));
        // Three lines of h / 4 whose first baseline lies h / 3 below the cell's top: a text is
        // placed by its top, one line higher, so that the label stays inside its frame.
        ChartLabel label = {X + h, Y - h / 3 + h / 4, h / 4, h / 4, text, fonts, 0};
        jChartAddText(gdb, &label);
    }
    return run.finish();
}

int palChartBuild2(HGDB gdb, const ColorList2Param* p, const ProgressCallbackRec* cb)
{
    if (!gdb || !p)
        return -1;
    const int perRow = palChartColumns2(p);
    if (perRow <= 0)
        return -1;
    float cw = 0, ch = 0;
    jColorListCellSize(p, &cw, &ch);
    int first = 0;
    const int n = palChartRange(p->hPalette, p->bRange, p->nFrom, p->nTo, &first);
    SheetRun run = {gdb, cb, n};
    run.begin();
    const float fs = p->fFontSize;
    for (int k = 0; k < n; ++k) {
        if (!run.step(k))
            return run.cancel();
        const Cref2* c = jPaletteGetItem(p->hPalette, first + k);
        if (!c)
            continue;
        float X, Y;
        cellCorner(gdb, k, perRow, cw, ch, p->fGapX, p->fGapY, &X, &Y);
        if (p->nShape == 1) {
            // The sample text takes the square's place and frame; it is created black and then
            // given the colour. When no box comes back the chip is left out, but its labels are
            // still made.
            TextBoxDef def = {X, Y - p->fChipH, X + p->fChipW, Y, 0, p->fChipH, p->fChipH, p->szSample,
                              "MS UI Gothic,ＭＳ ゴシック,ＭＳ 明朝", 0x30, 1, 20.0f};
            if (HBOX box = jTextBoxCreate(gdb, &def)) {
                DOBJ obj = reinterpret_cast<DOBJ>(box);
                jEditSetPaint(gdb, obj, 0, 1);
                jEditSetColorCref2(gdb, obj, c, c);
            }
        } else {
            const int chip = jPolyCreate(gdb, X, Y - p->fChipH, X + p->fChipW, Y);
            if (chip >= 0) {
                jEditSetPaint(gdb, chip, 0, 1);
                jEditSetColorCref2(gdb, chip, c, c);
            }
        }
        char name[64];
        lstrcpynA(name, jCref2GetName(c) ? jCref2GetName(c) : "", sizeof name);
        char value[64];
        palChartValueText(c, p->bLabelKind, value, sizeof value);
        const char* texts[2] = {p->bLabelName ? name : NULL, p->bLabelValue ? value : NULL};
        float left, width, y;
        WORD layout;
        if (p->nLabelPos == 1) {
            // The label block is centred on the chip's middle. With both labels at 4 mm it is 4 +
            // 4 + 2 = 10 mm high, so the name starts 5 mm above the middle and the value ends 5 mm
            // below it.
            float block = 0;
            if (p->bLabelName)
                block += fs;
            if (p->bLabelValue)
                block += fs + (p->bLabelName ? 0.5f * fs : 0);
            left = X + p->fChipW + 0.5f * fs;
            width = 10 * fs;
            layout = 0x20;
            y = (Y - p->fChipH / 2) + block / 2;
        } else {
            left = X;
            width = p->fChipW;
            layout = 0x30;
            // This gap and the step of 1.5 fs after each label add up to the height
            // jColorListCellSize reserves, so the two must change together.
            y = Y - p->fChipH - 0.5f * fs;
        }
        for (const char* t : texts) {
            if (!t)
                continue;
            TextBoxDef def = {left, y - fs, left + width, y, 0, fs, fs, t,
                              "MS UI Gothic,Arial,ＭＳ ゴシック,ＭＳ 明朝", layout, 1, 20.0f};
            jTextBoxCreate(gdb, &def);
            y -= 1.5f * fs;
        }
    }
    return run.finish();
}
