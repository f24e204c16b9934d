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
