// The dialog kit of the editing dialogs: Shift-JIS texts in dialogs of either interface language
// (the dialogs are Unicode windows and every text passes through code page 932 explicitly, so
// Japanese data shows under any locale), running a dialog by its resource name, and where a
// dialog stands when it opens again.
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
// Runs a dialog resource by name (translated through the table when asked: the English
// interface gets its _ENG twin) as a Unicode window, from the parent's module when it holds the
// resource, else from the program; the dialog's result.
INT_PTR jDlgRunNamed(HWND parent, const char* name, int translate, DLGPROC proc, LPARAM param);
// List view rows and columns with Shift-JIS texts.
int dlgListAddColumn(HWND lv, int index, const char* text, int width);
int dlgListInsertRow(HWND lv, int row, const char* text);
int dlgListSetText(HWND lv, int row, int column, const char* text);
std::string dlgListGetText(HWND lv, int row, int column);

// Where a dialog of one kind stood when it last closed, kept for the run of the program, so that
// the next one opens there.
struct DlgPlace {
    int shown;  // 1 once a dialog of the kind has closed
    RECT rc;
};
// Where a dialog opens the first time: centred over its owner, centred on the screen, or where
// its template puts it.
enum : int { kDlgFirstOverOwner = 0, kDlgFirstOnScreen = 1, kDlgFirstAsTemplate = 2 };
// Moves the dialog to where it last stood (its top-left corner; with withSize its size too), or
// for its first opening by first; then keeps it inside its monitor's work area (a place kept on a
// larger screen, or centred over a window near the edge, would leave it partly off the screen).
// 1 when the kept place was used.
int jDlgPlaceRestoreAt(HWND dlg, const DlgPlace* place, int first, int withSize);
// The same with a first opening centred over the owner, the size unchanged.
void jDlgPlaceRestore(HWND dlg, const DlgPlace* place);
// Keeps where the dialog stands now (at its close or WM_DESTROY).
void jDlgPlaceRemember(HWND dlg, DlgPlace* place);
// The text of a number with two decimals, or of a whole number, into a dialog item.
int dlgSetItemFixed2(HWND dlg, int id, double v);
int dlgSetItemNumber(HWND dlg, int id, int v);
// Reads the edit being typed into (if the focus is inside the dialog) through take, then moves
// the focus to OK: the step before a dialog copies its values out.
void dlgTakeFocused(HWND dlg, void (*take)(HWND dlg, int id));
// Gives an edit field the focus with its whole text selected, ready to be typed over (a value
// the dialog refused before it closes).
void dlgSelectField(HWND dlg, int id);
