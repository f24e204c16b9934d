// Dialogs of the generators: the ruled table (IDD_KEISEN). Control ids of their templates
// (chartdlg.rc2) are here so that the templates and the procedures share them.
#pragma once

#include <windows.h>

#include "chartgen.h"

#define IDC_KS_WIDTH 1190
#define IDC_KS_HEIGHT 1191
#define IDC_KS_LINEW 1192
#define IDC_KS_ROWS 1193
#define IDC_KS_COLS 1194
#define IDC_KS_CELLW 1306
#define IDC_KS_CELLH 1307
#define IDC_KS_PICTURE 1308
#define IDC_KS_RECALC 397

// The colour chart range dialog (IDD_COLORSPAN).
#define IDC_CS_R 1123
#define IDC_CS_RSPIN 1124
#define IDC_CS_G 1127
#define IDC_CS_GSPIN 1128
#define IDC_CS_B 1125
#define IDC_CS_BSPIN 1126
#define IDC_CS_HUE 1129
#define IDC_CS_HUEBAR 1168
#define IDC_CS_LIGHT 1133
#define IDC_CS_LIGHTBAR 1169
#define IDC_CS_SAT 1131
#define IDC_CS_SATBAR 1170
#define IDC_CS_BASE 1081
#define IDC_CS_HUELO 1082
#define IDC_CS_HUEMID 1087
#define IDC_CS_HUEHI 1083
#define IDC_CS_LIGHTLO 1088
#define IDC_CS_LIGHTMID 1084
#define IDC_CS_LIGHTHI 1089
#define IDC_CS_SATLO 1090
#define IDC_CS_SATMID 1085
#define IDC_CS_SATHI 1091
#define IDC_CS_PAINT 122
#define IDC_CS_COMMIT 179

#ifndef RC_INVOKED
// Settings of the colour chart, kept by the command for the run of the program.
typedef struct ColorSpanParam {
    DWORD crBase;  // R | G << 8 | B << 16
    double dHueRange;    // degrees, 0 to 180
    double dLightRange;  // 0 to 1
    double dSatRange;    // 0 to 1
    HDPALETTE pPalette;  // for choosing the reference colour
} ColorSpanParam;

// 1 after OK, 0 after Cancel (ranges committed while open stay; crBase keeps its value).
int jColorSpanDlg(HWND parent, ColorSpanParam* p);
INT_PTR CALLBACK ColorSpanDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// (int)(x * 255 + 0.5)
int colorUnitToByte(double x);
// The ten chip colours of the dialog for a working colour and the record's ranges, in the order
// of the chip ids: base, hue low / mid / high, lightness low / mid / high, saturation low / mid / high.
int colorSpanChips(DWORD work, const ColorSpanParam* p, DWORD out[10]);
extern const int kColorSpanChipIds[10];

// 1 after OK (the record holds the new values), 0 after Cancel (record untouched). OK refuses,
// naming it, a field whose own value makes no table and stays open with that field selected.
int jKeisenDlg(HWND parent, TableParam* p);
INT_PTR CALLBACK KeisenDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The cell size as the dialog shows it: "%.2f" of what the sizes give (also 0 or below), "-"
// when a count is below 1, an overall size is not above 0 or the line width is negative; 1 when
// numbers were written.
int keisenCellText(const TableParam* p, char* w, char* h, int size);
#endif

#ifndef RC_INVOKED
// The generator commands on a document view (the frame's rows call these). Crop marks around the
// selection or the printable area, grouped, one undo step; ctrl picks the thin simple form.
int jCropMarkCommand(HWND view, int ctrl);
// The table dialog, then one group of rulings centred in the view and selected.
int jTableCommand(HWND owner, HWND view, TableParam* kept);
// The colour chart: the range dialog on the kept record (reference colour from the view's
// selection), then the chart template in a new document with the chart built into it under a
// progress window. A cancelled or failed build closes the new document again. The new document
// window, or NULL.
HWND jColorChartCommand(HWND frame, HWND mdiClient, HWND view, HDPALETTE palette, ColorSpanParam* kept);
// The template's path: the program's folder and the file name of the translation table.
int colorChartTemplatePath(char* out, int size);
#endif
