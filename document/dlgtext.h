// Shift-JIS texts in dialogs of either interface language: the dialogs are Unicode windows and
// every text passes through code page 932 explicitly, so Japanese data shows under any locale.
#pragma once

#include <windows.h>

#include <string>

std::wstring dlgWide(const char* sjis);
std::string dlgSjis(const wchar_t* text);
// The control's whole text as Shift-JIS.
std::string dlgGetText(HWND ctl);
std::string dlgGetItemText(HWND dlg, int id);
int dlgSetText(HWND ctl, const char* sjis);
int dlgSetItemText(HWND dlg, int id, const char* sjis);
// A message box of Shift-JIS texts.
int dlgMessage(HWND owner, const char* text, const char* caption, UINT type);
// A dialog resource by name (translated through the table), run as a Unicode window.
INT_PTR dlgRun(HWND owner, const char* name, DLGPROC proc, LPARAM param);
// List view rows and columns with Shift-JIS texts.
int dlgListAddColumn(HWND lv, int index, const char* text, int width);
int dlgListInsertRow(HWND lv, int row, const char* text);
int dlgListSetText(HWND lv, int row, int column, const char* text);
std::string dlgListGetText(HWND lv, int row, int column);

// Where a dialog stood when it last closed, so that the next one opens there.
struct DlgPlace {
    POINT pt;
    int bKnown;
};
// Moves the dialog (keeping its size and z-order) to where it last stood; 0 and nothing moved
// while it has never closed.
int dlgPlaceRestore(HWND dlg, const DlgPlace* place);
// Keeps where the dialog stands now (its WM_DESTROY); 0 when that cannot be read.
int dlgPlaceKeep(HWND dlg, DlgPlace* place);
// The text of a number with two decimals, or of a whole number, into a dialog item.
int dlgSetItemFixed2(HWND dlg, int id, double v);
int dlgSetItemNumber(HWND dlg, int id, int v);
// Reads the edit being typed into (if the focus is inside the dialog) through take, then moves
// the focus to OK: the step before a dialog copies its values out.
void dlgTakeFocused(HWND dlg, void (*take)(HWND dlg, int id));
