// Palette sheets: every colour of a palette (or a numbered range of it) laid out as chips on the
// printable area of a drawing, so that the palette can be printed and compared. Two kinds: framed
// chips with a three-line label, and square or text chips with optional labels. The builders take
// buffers and records only; the dialogs and commands that run them are at the end.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "chartgen.h"
#include "jdraw.h"

// Settings of the first kind (IDD_COLORLIST edits them in place).
typedef struct ColorListParam {
    HDPALETTE hPalette;
    int bRange;       // 0 every colour, 1 nFrom to nTo
    int nFrom, nTo;   // counted from 1
    float fCellW;     // always 6 x fChipH
    float fChipH;
    float fGapX, fGapY;
    float fPaperW, fPaperH;  // printable area, shown only
    HWND hPreview;           // set by the dialog
} ColorListParam;
static_assert(sizeof(ColorListParam) == 44, "eleven 32-bit fields");

// Settings of the second kind (IDD_COLORLIST2 works on a copy, given back on OK).
typedef struct ColorList2Param {
    HDPALETTE hPalette;
    float fPaperW, fPaperH;
    int nShape;  // 0 square chip, 1 text chip
    char szSample[256];
    float fChipW, fChipH;
    int bLabelName, bLabelValue, bLabelKind;
    float fFontSize;
    int nLabelPos;  // 0 below, 1 to the right
    float fGapX, fGapY;
    int nPerRow;
    int bRange, nFrom, nTo;
} ColorList2Param;
static_assert(offsetof(ColorList2Param, fChipW) == 272 && sizeof(ColorList2Param) == 324, "record layout");

// A framed text of jTextBoxCreate.
#pragma pack(push, 1)
typedef struct TextBoxDef {
    float fLeft, fBottom, fRight, fTop;  // the text frame, mm
    DWORD colour;                        // R | G << 8 | B << 16
    float fCharW, fCharH;
    const char* text;
    const char* fonts;  // comma-separated
    WORD wLayout;       // justification code (0x20 front, 0x30 centred)
    int bFit;           // non-zero adds 0x3000 to the layout code
    float fPhrasePitch;
} TextBoxDef;
#pragma pack(pop)
static_assert(sizeof(TextBoxDef) == 46 && offsetof(TextBoxDef, wLayout) == 36, "packed framed-text record");

// The box of the new framed text, NULL when no font of the list is known or creation fails.
HBOX jTextBoxCreate(HGDB gdb, const TextBoxDef* def);

// The progress window behind a ProgressCallbackRec: data is the HPROGRESS of jdxProgressStart.
int jProgressCallback(int code, int value, const char* text, void* data);

// First colour (from 0) and count of a record's range; the count is 0 or less for nTo < nFrom.
int palChartRange(HDPALETTE pal, int bRange, int nFrom, int nTo, int* first);
// Cells per row of each kind: 0 when none fits (the builders then return -1).
int palChartColumns(const ColorListParam* p);
int palChartColumns2(const ColorList2Param* p);
// 1 every chip made, 0 cancelled (what the build made is deleted), -1 NULL or no cell fits.
int palChartBuild(HGDB gdb, const ColorListParam* p, const ProgressCallbackRec* cb);
int palChartBuild2(HGDB gdb, const ColorList2Param* p, const ProgressCallbackRec* cb);
// The value label of a colour: "%d,%d,%d" RGB or "%d,%d,%d,%d" CMYK, with the kind when asked.
int palChartValueText(const Cref2* c, int withKind, char* out, int size);

// Cell of the second kind: chip plus labels; 0 for a NULL record.
int jColorListCellSize(const ColorList2Param* p, float* w, float* h);
// Fit to page of IDD_COLORLIST: chip height and cell width so that n chips fit a W x H page.
// 0 (nothing changed) for n < 1, a page of no size or when no try fits.
int colorListFit(int n, float pageW, float pageH, float* chipH, float* cellW);
// Fit to page of IDD_COLORLIST2: chips, labels and gaps scaled together and the chips per row
// chosen so that n labelled cells fit the page; 0 (record unchanged) when none fits before the
// chips or the labels would fall below 1 mm.
int colorList2Fit(ColorList2Param* p, int n);

// ---- dialogs and commands --------------------------------------------------------------------
#define IDC_CL_PAPERW 1022
#define IDC_CL_PAPERH 1203
#define IDC_CL_COUNT 1021
#define IDC_CL_ALL 1257
#define IDC_CL_RANGE 1258
#define IDC_CL_FROM 1211
#define IDC_CL_TO 1213
#define IDC_CL_CHIPH 1256
#define IDC_CL_GAPX 1209
#define IDC_CL_GAPY 1210
#define IDC_CL_FIT 1255
#define IDC_CL_PLACEHOLDER 1023
#define IDC_CL_CHIPW 1260
#define IDC_CL_SQUARE 1229
#define IDC_CL_TEXT 1230
#define IDC_CL_SAMPLE 1232
#define IDC_CL_NAME 1011
#define IDC_CL_VALUE 1012
#define IDC_CL_KIND 1013
#define IDC_CL_FONTSIZE 1024
#define IDC_CL_BELOW 1231
#define IDC_CL_RIGHT 1233
#define IDC_CL_PERROW 1025
#define IDC_CL_PREVIEW 380
#define IDC_CL_ENABLERANGE 1259
#define IDC_CL_ENABLESAMPLE 1261
#define IDC_CL_ENABLEKIND 1262
#define IDC_CL_DRAWPREVIEW 350

#ifndef RC_INVOKED
int jColorListDlg(HWND parent, ColorListParam* p);
int jColorList2Dlg(HWND parent, ColorList2Param* p);
INT_PTR CALLBACK ColorListDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ColorList2DlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The sheet commands on the frame's active document (the palette window asks for them).
int jPalChartCreate(HWND frame);
int jPalChartCreate2(HWND frame);
// The same on a given view and palette (second: the labelled kind): 1 built, 0 nothing made
// (Cancel in the dialog or the progress window, nothing fits), -1 the build refused.
int palSheetCommand(HWND frame, HWND view, HDPALETTE palette, int second);
// The kept records of the two commands, for tests and the next opening.
ColorListParam* palChartKept(void);
ColorList2Param* palChartKept2(void);
#endif
