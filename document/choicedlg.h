// Small modal choice dialogs: each lets the user pick one value for its caller (how an import is
// sized, whether the internet functions are available, the paper's background colour, the
// clipboard format to paste, the colour mode of the drawing, the rotation of a dropped image,
// what a save does with a file that another user saved meanwhile).
// Every dialog works on the caller's 32-bit value: OK writes the choice through the pointer and
// returns 1; Cancel (or Escape) returns 0 and leaves the value as it was.
#pragma once

#include <windows.h>

// Template and control ids (RC-includable).
#define IDC_IS_KEEP 1248
#define IDC_IS_FIT 1249
#define IDC_NE_ON 1251
#define IDC_NE_OFF 1252
#define IDC_RP_CHIP 1117
#define IDC_PT_LIST 1305
#define IDC_CM_RGB 1229
#define IDC_CM_CMYK 1230
#define IDC_CM_CONVERT 1011
#define IDC_RO_NONE 1229
#define IDC_RO_LEFT 1230
#define IDC_RO_RIGHT 1231
#define IDC_RO_HALF 1232
#define IDC_DC_ICON 1340
#define IDC_DC_PATH 1341

#ifndef RC_INVOKED
// value: 1 keep the imported data's own size, 0 fit it to the paper.
int jImportSizeDlg(HWND parent, int* value);
// value: 1 internet functions available, 0 not (any other value shows as available).
int jNetEnvDlg(HWND parent, int* value);
// colour: PackedRgb of the paper's background.
int jRgbPicDlg(HWND parent, DWORD* colour);
// value: on entry the offered formats as bits (1 own drawings, 2 bitmap, 4 metafile); after OK
// the one chosen bit (0 when the list was empty).
int jSelectPasteTypeDlg(HWND parent, int* value);
// value: bit 1 CMYK (clear: RGB), bit 2 convert the colours.
int jChgClrModeDlg(HWND parent, int* value);
// value: 0 none, 1 90 degrees anticlockwise, 2 180 degrees, 3 90 degrees clockwise.
int jIilRotateDlg(HWND parent, int* value);
// The document's file at path was saved by another program or user since the document read or
// last wrote it. value: kDocChangedOverwrite (button IDYES) or kDocChangedSaveAs (IDNO, the
// default button); Cancel returns 0.
enum { kDocChangedOverwrite = 0, kDocChangedSaveAs = 1 };
int jDocChangedDlg(HWND parent, const char* path, int* value);

INT_PTR CALLBACK ImportSizeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NetEnvDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RgbPicDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SelectPasteTypeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ChgClrModeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IilRotateDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DocChangedDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
