// Picture buttons, combo-box choice and number fields of dialogs.
#pragma once

#include <windows.h>

LRESULT CALLBACK PictureBtnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Subclasses a button with PictureBtnProc; 1.
int jBtnSubclassPicture(HWND btn);
int jBtnDrawPicture(const DRAWITEMSTRUCT* dis, const HBITMAP bitmaps[3]);
int jComboSelectString(HWND combo, int start, const char* text);
int jDlgSetFloat(HWND dlg, int id, double value, int decimals);
double jDlgGetFloat(HWND dlg, int id);
