// Editing dialogs of a document: the pen attributes, the grid and the guide set-up. Each is
// modal and works on the caller's record; OK returns 1, Cancel 0.
#pragma once

#include <windows.h>

#define IDC_PEN_LINETYPE 1280
#define IDC_PEN_WIDTH 1277
#define IDC_PEN_DASH1 1147
#define IDC_PEN_GAP1 1149
#define IDC_PEN_DASH2 1148
#define IDC_PEN_GAP2 1150
#define IDC_PEN_DASH3 1151
#define IDC_PEN_GAP3 1152
#define IDC_PEN_MITER 1271
#define IDC_PEN_JROUND 1272
#define IDC_PEN_BEVEL 1273
#define IDC_PEN_MITERLIMIT 1278
#define IDC_PEN_SQUARE 1274
#define IDC_PEN_CROUND 1275
#define IDC_PEN_FLAT 1276
#define IDC_PEN_JOINPIC 1019
#define IDC_PEN_CAPPIC 1020
#define IDB_PEN_JOIN 137
#define IDB_PEN_CAP 136

#define IDC_GRID_SIZE 1078
#define IDC_GRID_DOTS 1115
#define IDC_GRID_LATTICE 1116
#define IDC_GRID_COLOUR 1117
#define IDC_GRID_SHOW 1135
#define IDC_GRID_SNAP 1012
#define IDC_GUIDE_COLOUR 1117
#define IDC_GUIDE_SHOW 1211
#define IDC_GUIDE_SNAP 1212

#ifndef RC_INVOKED
#include "jdraw.h"

// The view's grid record (as JM_VIEW_GETGRID fills it) followed by what the dialog shows.
struct GridDlgParam {
    float fOriginX, fOriginY;  // the view's own grid data
    float fSize;               // spacing in millimetres, at least 1.0
    float fSize2;              // always equal to fSize after the dialog
    DWORD crColor;             // PackedRgb
    int nDivide;               // the view's own grid data
    int nStyle;                // 0 dots, 1 lattice
    int bShow;
    int bSnap;
    HDPALETTE pPalette;        // the view's colours, for the colour choice
};
static_assert(offsetof(GridDlgParam, fSize) == offsetof(GridInfo, fSpaceX), "grid record");
static_assert(offsetof(GridDlgParam, crColor) == offsetof(GridInfo, cr), "grid record");
static_assert(offsetof(GridDlgParam, nStyle) == offsetof(GridInfo, dwStyle), "grid record");
static_assert(offsetof(GridDlgParam, bShow) == sizeof(GridInfo), "grid record first");

struct GuideDlgParam {
    DWORD crColor;
    int bShow;
    int bSnap;
    HDPALETTE pPalette;
};

int jPenDlg(HINSTANCE instance, HWND parent, PENINFO* pen);
int jGridSetupDlg(HWND parent, GridDlgParam* param);
int jGuideSetupDlg(HWND parent, GuideDlgParam* param);
INT_PTR CALLBACK PenDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GridSetupDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GuideSetupDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// What the dialogs' number fields do with a typed text: the leading decimal number of at most
// 17 characters (none: 0), held within [lo, hi] (hi < lo: no upper bound), as the field then
// shows it with two decimals.
double jDlgNumberText(const char* text, double lo, double hi, char* shown, int shownSize);
#endif
