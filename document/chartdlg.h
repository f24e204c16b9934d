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

#ifndef RC_INVOKED
// 1 after OK (the record holds the new values), 0 after Cancel (record untouched).
int jKeisenDlg(HWND parent, TableParam* p);
INT_PTR CALLBACK KeisenDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The cell size as the dialog shows it: "%.2f", or "-" when no cell fits.
int keisenCellText(const TableParam* p, char* w, char* h, int size);
#endif

#ifndef RC_INVOKED
// The generator commands on a document view (the frame's rows call these). Crop marks around the
// selection or the printable area, grouped, one undo step; ctrl picks the thin simple form.
int jCropMarkCommand(HWND view, int ctrl);
// The table dialog, then one group of rulings centred in the view and selected.
int jTableCommand(HWND owner, HWND view, TableParam* kept);
#endif
