// Shift-JIS texts in Unicode controls, menus and status bars (through code page 932).
#pragma once

#include <windows.h>

// The installation's list files and the device modules' names are Shift-JIS in every locale:
// these show and read such texts in Unicode windows through code page 932, so the English
// interface shows them as they are instead of as code page 1252 garbage.
int jWinSetTextSjis(HWND w, const char* sjis);
// A tool of a Unicode tooltip window (TOOLTIPS_CLASSW) over area of owner, its Shift-JIS text
// converted through code page 932; 1 when added.
int jTipAddToolSjis(HWND tips, HWND owner, UINT_PTR id, const RECT* area, const char* sjis);
LRESULT jComboAddSjis(HWND combo, const char* sjis);
LRESULT jListAddSjis(HWND list, const char* sjis);
// A part of a status bar set to a Shift-JIS text (SB_SETTEXTW through code page 932); 1 when set.
int jStatusSetTextSjis(HWND bar, int part, const char* sjis);
// A menu item whose Shift-JIS text (installation data such as the wizard list's names) is put
// in through code page 932 (AppendMenuW); 1 when added.
int jMenuAppendSjis(HMENU menu, UINT flags, UINT_PTR id, const char* sjis);
// A window's text as Shift-JIS, cut at a character boundary to fit out; 1, or 0 (out empty).
int jWinGetTextSjis(HWND w, char* out, int size);
// The Shift-JIS text of a combo item; 0 (out empty) for a bad index or a text that does not fit.
int jComboGetTextSjis(HWND combo, int index, char* out, int size);
// Selects the item whose Shift-JIS text equals text exactly (case counts); its index or -1.
int jComboSelectSjis(HWND combo, const char* text);
